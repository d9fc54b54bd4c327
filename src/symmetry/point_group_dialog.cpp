#include "symmetry/point_group_dialog.h"

#include "base/file_chooser.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include "symmetry/symmetry_options.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <iterator>

namespace {

// First choice of each of the nine columns, and the end of the last.
constexpr int kColumnStarts[] = {0, 3, 9, 15, 22, 28, 35, 41, 48, 55};

// What names the group in use, put back when a file or a group that was to
// replace it is refused.
struct SymmetryChoice {
    std::string file = symmetry_file_name;
    int choice = point_group_choice, option = jsymop, shown = shown_symmetry_option;
    int point_group = point_group_number;
    void PutBack() const
    {
        symmetry_file_name = file;
        point_group_choice = choice;
        jsymop = option;
        shown_symmetry_option = shown;
        point_group_number = point_group;
    }
};

} // namespace

bool Csympt::Run(wxWindow* parent)
{
    file_text_ = symmetry_file_name;
    choice_ = point_group_choice >= 0 && point_group_choice < kPointGroupButtonCount ? point_group_choice : 0;
    if (!Create(parent, "Symmetry - Point Group from Table", "HIDD_INPUT1_SYMPOINTS"))
        return false;
    CreateControls(this, true);
    BindPath(ID_POINT_FILE, &file_text_);
    ShowChoice();
    Bind(wxEVT_BUTTON, &Csympt::OnChangeOption, this, ID_POINT_CHANGE_OPTION);
    Bind(wxEVT_BUTTON, &Csympt::OnBrowse, this, ID_POINT_BROWSE);
    Bind(wxEVT_RADIOBUTTON, &Csympt::OnPointGroup, this, ID_POINT_FIRST_BUTTON,
         ID_POINT_FIRST_BUTTON + kPointGroupButtonCount - 1);
    if (RunModal() != wxID_OK)
        return false;

    // A file or a group that is refused leaves the symmetry as it was: the
    // option, the choice and the file name stay those of the group in use.
    const SymmetryChoice kept;
    point_group_choice = choice_;
    if (const int group = PointGroupOfChoice(choice_)) {
        point_group_number = group;
        jsymop = shown_symmetry_option = 2;
        selected_point_group = RepresentativeRow(group);
        if (!AssignPointGroupFromTable()) {
            kept.PutBack();
            return false;
        }
    } else {
        symmetry_file_name = choice_ == kReadSymFileChoice ? file_text_ : SymFileOfChoice(choice_);
        jsymop = shown_symmetry_option = 3;
        if (!ReadSymFile()) {
            kept.PutBack();
            return false;
        }
    }
    return true;
}

void Csympt::CreateControls(wxWindow* parent, bool fit)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(parent, ID_POINT_CHANGE_OPTION, "Change Symmetry Option", wxDefaultPosition,
                              wxSize(-1, 20)),
                 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    AddButton(parent, buttons, kHelpButtonId, "Help");
    AddButton(parent, buttons, wxID_CANCEL, "Cancel");
    AddButton(parent, buttons, wxID_OK, "OK");
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);

    // One radio group of all 58 buttons, starting at C1.
    auto radio = [parent](int choice) {
        return new wxRadioButton(parent, ID_POINT_FIRST_BUTTON + choice, PointGroupButtonLabel(choice),
                                 wxDefaultPosition, wxDefaultSize, choice == 0 ? wxRB_GROUP : 0);
    };
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    for (int c = 0; c + 1 < static_cast<int>(std::size(kColumnStarts)); ++c) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        for (int choice = kColumnStarts[c]; choice < kColumnStarts[c + 1]; ++choice)
            column->Add(radio(choice));
        columns->Add(column, 0, wxALL, 5);
    }
    top->Add(columns);

    auto* linear = new wxBoxSizer(wxHORIZONTAL);
    linear->Add(new wxStaticText(parent, wxID_ANY, "Linear groups -   "), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    linear->Add(radio(kNonCentricLinearChoice), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    linear->Add(radio(kCentricLinearChoice), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(linear);

    auto* file = new wxBoxSizer(wxHORIZONTAL);
    file->Add(radio(kReadSymFileChoice), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    AddLabelledField(parent, file, ID_POINT_FILE, "", 190);
    file->Add(new wxButton(parent, ID_POINT_BROWSE, "Browse", wxDefaultPosition, wxSize(60, 20)), 0,
              wxALL | wxALIGN_CENTER_VERTICAL, 5);
    file->Add(20, 20);
    top->Add(file);

    if (fit)
        parent->SetSizerAndFit(top);
    else
        parent->SetSizer(top);
}

void Csympt::ShowChoice()
{
    if (auto* button = wxDynamicCast(FindWindow(ID_POINT_FIRST_BUTTON + choice_), wxRadioButton))
        button->SetValue(true);
}

void Csympt::OnPointGroup(wxCommandEvent& event)
{
    const int choice = event.GetId() - ID_POINT_FIRST_BUTTON;
    if (choice < 0 || choice >= kPointGroupButtonCount)
        return;
    choice_ = choice;
    ShowChoice();
}

void Csympt::OnChangeOption(wxCommandEvent&)
{
    shown_symmetry_option = 0;
    EndModal(wxID_CANCEL);
}

void Csympt::OnBrowse(wxCommandEvent&)
{
    std::string path;
    if (!ChooseFile(kChooseRead, "Read a Symmetry File", "sym", "Symmetry Files", path))
        return;
    // The chosen file is read by its path, whichever group was selected. A
    // file that is refused changes nothing: the dialog shows the choice it
    // showed before, and Cancel or OK keep the group in use.
    TransferDataFromWindow();
    const SymmetryChoice kept;
    symmetry_file_name = path;
    point_group_choice = kReadSymFileChoice;
    if (!ReadSymFile()) {
        kept.PutBack();
        ShowChoice();
        return;
    }
    choice_ = kReadSymFileChoice;
    ShowChoice();
    file_text_ = symmetry_file_name;
    TransferDataToWindow();
    Refresh();
}
