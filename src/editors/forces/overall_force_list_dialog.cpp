/*
 * Shows the force constants ten at a time and lets the user edit values and refinement flags.
 * LoadPage copies a page from the model into loaded_ and into values_ and checked_, to which the
 * controls are bound; ShowPage sets the heading and names, and StorePage writes the page back.
 * Moving to another page, or changing all flags at once, stores to the model straight away, while
 * OK stores the page on screen. The fields have to be read into the members before a store, and
 * page_start_ may change only after it.
 */
#include "editors/forces/overall_force_list_dialog.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities_gui.h"
#include "model/force_constant_vector.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

enum {
    kHeading = 9023,
    kNameHeader = 9043,
    kForceHeader = 8722,
    kLstsqHeader = 8723,
    // The names of the ten rows take this id and the nine after it, 9024 to 9033, so these must
    // stay free.
    kFirstRowName = 9024,
    kLast10 = 8152,
    kNext10 = 8153,
    kClearAll = 8922,
    kSetAll = 8923,
};
// These ids do not run in sequence. The place in the array is the row, so both arrays must keep
// the order of the page.
constexpr int kValueIds[kForceListPageRows] = {8136, 8149, 8150, 8151, 8917, 8918, 8919, 8920, 8921, 8916};
constexpr int kCheckIds[kForceListPageRows] = {8173, 8792, 8793, 8794, 8795, 8796, 8797, 8798, 8799, 8915};
// Room a group box's frame leaves beside its title on this platform.
constexpr int kBoxTitleRoom = 32;

}  // namespace

bool Cbiglist::Run(wxWindow* parent)
{
    page_start_ = 0;
    if (!Create(parent, "Overall Forces List", "HIDD_BIGLIST"))
        return false;
    LoadPage();

    const wxSize field(default_field_size.width, default_field_size.height);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    // Wide enough for four-digit numbers: the heading is never cut.
    auto* heading = new wxStaticText(this, kHeading, "text");
    const int heading_width = heading->GetTextExtent("Showing coordinates 9999 through 9999 of 9999").x;
    heading->SetMinSize(wxSize(std::max(200, heading_width), -1));
    head->Add(heading, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    AddPlaceholderRadioBox(this, head);
    head->Add(CreateButtonRow(this, {kHelpButtonId, wxID_CANCEL, wxID_OK}), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(head, 0, wxEXPAND);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* rows = new wxFlexGridSizer(3, 2, 4);
    auto header = [&](int id, const char* text) {
        auto* label = new wxStaticText(this, id, text, wxDefaultPosition, field);
        label->SetFont(list_font);
        rows->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    };
    header(kNameHeader, " No.  Type          Type numbers");
    header(kForceHeader, "Force");
    header(kLstsqHeader, "Lstsq");
    for (int r = 0; r < kForceListPageRows; ++r) {
        // A sample text; ShowPage puts in the number and name of the force constant after the
        // layout is done.
        auto* name = new wxStaticText(this, kFirstRowName + r, "999 Angle 999 999 999 999 999 999 999 999 999",
                                      wxDefaultPosition, field);
        name->SetFont(list_font);
        rows->Add(name, 0, wxALIGN_CENTER_VERTICAL);
        rows->Add(new wxTextCtrl(this, kValueIds[r], "IDC_EDIT1", wxDefaultPosition, wxSize(80, field.y)), 0,
                  wxALIGN_CENTER_VERTICAL);
        rows->Add(new wxCheckBox(this, kCheckIds[r], ""), 0, wxALIGN_CENTER);
    }
    body->Add(rows, 0, wxALL, 5);

    auto* side = new wxBoxSizer(wxVERTICAL);
    const wxSize step(70, control_height);
    const wxSize wide(80, control_height);
    side->Add(new wxButton(this, kLast10, "Last 10", wxDefaultPosition, step), 0, wxALIGN_CENTER | wxALL, 5);
    auto* lsq = new wxStaticBoxSizer(wxVERTICAL, this, "Least squares");
    // The box is as wide as its title and the frame round it, which its
    // buttons alone do not make it.
    wxStaticBox* lsq_box = lsq->GetStaticBox();
    lsq->SetMinSize(wxSize(lsq_box->GetTextExtent(lsq_box->GetLabelText()).x + kBoxTitleRoom, -1));
    lsq->Add(new wxButton(lsq_box, kClearAll, "Clear All", wxDefaultPosition, wide), 0, wxALIGN_CENTER | wxALL, 3);
    lsq->Add(new wxButton(lsq_box, kSetAll, "Set All", wxDefaultPosition, wide), 0, wxALIGN_CENTER | wxALL, 3);
    side->Add(lsq, 0, wxALIGN_CENTER | wxALL, 5);
    side->Add(new wxButton(this, kNext10, "Next 10", wxDefaultPosition, step), 0, wxALIGN_CENTER | wxALL, 5);
    body->Add(side, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(body);
    SetSizerAndFit(top);

    for (int r = 0; r < kForceListPageRows; ++r) {
        BindDouble(kValueIds[r], &values_[r]);
        BindCheckBox(kCheckIds[r], &checked_[r]);
    }
    Bind(wxEVT_BUTTON, &Cbiglist::OnLast10, this, kLast10);
    Bind(wxEVT_BUTTON, &Cbiglist::OnNext10, this, kNext10);
    Bind(wxEVT_BUTTON, &Cbiglist::OnSetAll, this, kSetAll);
    Bind(wxEVT_BUTTON, &Cbiglist::OnClearAll, this, kClearAll);
    ShowPage();

    // Cancel drops only the edits of the page on screen. Pages stored by MovePage and flags set by
    // SetAllFlags are in the model already.
    if (RunModal() != wxID_OK)
        return false;
    StorePage();
    return true;
}

void Cbiglist::LoadPage()
{
    loaded_ = LoadForceListPage(page_start_);
    for (int r = 0; r < kForceListPageRows; ++r) {
        values_[r] = loaded_[static_cast<size_t>(r)].value;
        checked_[r] = loaded_[static_cast<size_t>(r)].refined;
    }
}

void Cbiglist::ShowPage()
{
    SetControlLabel(kHeading, FromBytes(ForceListHeading(page_start_)));
    for (int r = 0; r < kForceListPageRows; ++r)
        SetControlLabel(kFirstRowName + r, FromBytes(loaded_[static_cast<size_t>(r)].name));
}

void Cbiglist::StorePage()
{
    // Starting from loaded_ keeps the names, which the controls do not edit.
    ForceListPage page = loaded_;
    for (int r = 0; r < kForceListPageRows; ++r) {
        page[static_cast<size_t>(r)].value = values_[r];
        page[static_cast<size_t>(r)].refined = checked_[r];
    }
    StoreForceListPage(page_start_, page);
    // The stored page becomes the one that later edits are compared with.
    loaded_ = page;
}

// Gives 0 to stay on the page, 1 to store it and move, 2 to move without storing. An unchanged
// page gives 1 without a question.
int Cbiglist::AskSavePage()
{
    TransferDataFromWindow();
    ForceListPage edited = loaded_;
    for (int r = 0; r < kForceListPageRows; ++r) {
        edited[static_cast<size_t>(r)].value = values_[r];
        edited[static_cast<size_t>(r)].refined = checked_[r];
    }
    if (!ForceListPageChanged(loaded_, edited))
        return 1;
    const int answer = AskQuestion("Save changes in current list?", "", wxYES_NO | wxCANCEL);
    return answer == wxYES ? 1 : answer == wxNO ? 2 : 0;
}

void Cbiglist::MovePage(int step)
{
    // Text that does not read is neither asked about nor dropped.
    if (!FieldsRead())
        return;
    const int answer = AskSavePage();
    if (answer == 0)
        return;
    // Storing uses page_start_, so it has to come before the step; otherwise these ten values
    // would land on the constants of the next page. After the answer No, LoadPage below replaces
    // the edits.
    if (answer == 1)
        StorePage();
    page_start_ = std::max(page_start_ + step, 0);
    LoadPage();
    TransferDataToWindow();
    ShowPage();
    Refresh();
}

void Cbiglist::OnLast10(wxCommandEvent&)
{
    if (page_start_ > 0)
        MovePage(-kForceListPageRows);
}

void Cbiglist::OnNext10(wxCommandEvent&)
{
    // With 25 constants the pages start at 0, 10 and 20: 10 is below 15 and moves on, 20 is not
    // and stays. With exactly 20, the page at 10 is the last.
    if (page_start_ < fcon_count - kForceListPageRows)
        MovePage(kForceListPageRows);
}

void Cbiglist::SetAllFlags(const char* question, int flag)
{
    // The question comes up only when the fields read, and anything but OK leaves the model as it
    // was.
    if (!FieldsRead() || AskQuestion(question, "", wxOK | wxCANCEL) != wxOK)
        return;
    TransferDataFromWindow();
    // The typed values are stored first because LoadPage below refills the fields from the model
    // and would lose them. The flags stored with them are then replaced by the common flag.
    StorePage();
    SetAllForceConstantFlags(flag);
    LoadPage();
    TransferDataToWindow();
    ShowPage();
    Refresh();
}

// The stored flag runs opposite to the tick: 0 means refined and gives a ticked box, so Set All
// passes 0 and Clear All passes 1.
void Cbiglist::OnSetAll(wxCommandEvent&) { SetAllFlags("Set all least-squares flags?", 0); }

void Cbiglist::OnClearAll(wxCommandEvent&) { SetAllFlags("Clear all least-squares flags?", 1); }

void RunOverallForceList(wxWindow* parent)
{
    Cbiglist dialog;
    dialog.Run(parent);
}
