/*
 * Lets the user pick a symmetry option and runs the dialog that belongs to it. RunSymmetryDialogs
 * starts with the dialog of the option in force and, when shown_symmetry_option is 0, shows the
 * Csymdlg chooser, whose entry becomes the next option to show. Outcomes are read from the globals
 * jsymop and shown_symmetry_option, not from what the option dialogs return.
 */
#include "symmetry/symmetry_option_dialog.h"

#include "base/report.h"
#include "symmetry/custom_symmetry_dialog.h"
#include "symmetry/point_group_dialog.h"
#include "symmetry/space_group_dialog.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include "symmetry/symmetry_options.h"

#include <wx/radiobox.h>
#include <wx/sizer.h>

int Csymdlg::Run(wxWindow* parent)
{
    // Entries 0-3 stand for the options 1, 2 and 3, 4, 5.
    selection_ = jsymop > 2 ? jsymop - 2 : jsymop - 1;
    // Option 0 gives -1 and option 11 gives 9, so both start on "Space group".
    if (selection_ < 0 || selection_ > 3)
        selection_ = 0;
    if (!Create(parent, "Symmetry Option", "HIDD_INPUT1_SYMMETRY"))
        return 0;
    CreateControls(this, true);
    BindRadioBox(ID_SYMMETRY_OPTIONS, &selection_);
    if (RunModal() != wxID_OK)
        return 0;
    // Counted from 1, since 0 reports a cancelled dialog.
    const int entry = selection_ + 1;
    if (entry == 4) {
        ApplyNoSymmetryState();
        point_group_choice = 0;
    }
    return entry;
}

void Csymdlg::CreateControls(wxWindow* parent, bool fit)
{
    const wxString entries[] = {"Space group", "Point group", "Custom point or space group", "Use no symmetry"};
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxRadioBox(parent, ID_SYMMETRY_OPTIONS, "Symmetry options", wxDefaultPosition, wxDefaultSize, 4,
                            entries, 1, wxRA_SPECIFY_COLS),
             0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    AddButton(parent, buttons, wxID_OK, "OK");
    AddButton(parent, buttons, wxID_CANCEL, "Cancel");
    AddButton(parent, buttons, kHelpButtonId, "Help");
    row->Add(buttons, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    if (fit)
        parent->SetSizerAndFit(row);
    else
        parent->SetSizer(row);
}

namespace {

template <class Dialog>
void RunOptionDialog(wxWindow* parent)
{
    Dialog dialog;
    dialog.Run(parent);
}

} // namespace

bool RunSymmetryDialogs(wxWindow* parent)
{
    shown_symmetry_option = jsymop;
    for (;;) {
        switch (shown_symmetry_option) {
        case 1:
        case 11: RunOptionDialog<Csymsp>(parent); break;
        case 2:
        case 3: RunOptionDialog<Csympt>(parent); break;
        case 4: RunOptionDialog<Csymcu>(parent); break;
        case 5:
            if (AskQuestion("Current option is to use no symmetry - do you want to change ?", "", wxYES_NO) == wxYES)
                shown_symmetry_option = 0;
            break;
        default: break;
        }
        // Zero here, from a model without an option or a Yes above, leads on to the chooser.
        // Another value ends the loop, and the result tells whether the model has an option.
        if (shown_symmetry_option != 0)
            return jsymop != 0;
        Csymdlg chooser;
        const int entry = chooser.Run(parent);
        // Cancelled: the option stays as it was (a new model has none, and
        // New is then cancelled).
        if (entry == 0)
            return jsymop != 0;
        if ((entry == 1 && jsymop == 1) || (entry == 2 && jsymop == 2))
            return true;  // the option in force: its dialog is not shown again
        // Entry 0 has returned above, so its slot is filler. Option 3 is absent because it shares
        // the point-group dialog: entry 2 under option 3 opens that dialog again.
        const int option_of_entry[] = {0, 1, 2, 4, 5};
        shown_symmetry_option = option_of_entry[entry];
    }
}
