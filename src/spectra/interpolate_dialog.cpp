/*
 * Builds a modal question, a wrapped message beside a column of three buttons, whose handlers each
 * end the dialog with the number that Run returns.
 */
#include "spectra/interpolate_dialog.h"

#include "base/utilities_gui.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

constexpr int kMessageWidth = 320;
constexpr int kMessageHeight = 150;
constexpr int kButtonWidth = 140;
constexpr int kBorder = 4;

} // namespace

int Cinterpolate::Run(wxWindow* parent, const std::string& message)
{
    if (!Create(parent, "Values Must Be Interpolated", "STR_INTERPOLATE"))
        return 0;
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* text = new wxStaticText(this, ID_MESSAGE, "text", wxDefaultPosition, wxSize(kMessageWidth, kMessageHeight),
                                  wxST_NO_AUTORESIZE);
    row->Add(text, 0, wxALL, kBorder);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, const char*> labels[] = {
        {ID_USE_OLD, "Use Old Frequencies"}, {ID_USE_NEW, "Use New Frequencies"}, {ID_ABORT, "Abort Reading"}};
    // The buttons are matched to their handlers by id, so their order here is free and differs
    // from the result codes: the first button gives 2, the second 1.
    for (const auto& [id, label] : labels)
        buttons->Add(new wxButton(this, id, label, wxDefaultPosition, wxSize(kButtonWidth, -1)), 0, wxALL, kBorder);
    row->Add(buttons, 0, wxALL, kBorder);
    // The label must be set before Wrap, which breaks the text held at that moment, and the height
    // measured below counts those breaks.
    text->SetLabel(FromBytes(message));
    text->Wrap(kMessageWidth);
    // The message keeps its place of 320 by 150; a larger font gets the
    // height it needs.
    const wxSize needed = text->GetBestSize();
    // A best height of 120 keeps 150, while 200 gives 204; this must precede SetSizerAndFit, which
    // sizes the dialog from these minimums.
    text->SetMinSize(wxSize(kMessageWidth, std::max(kMessageHeight, needed.y + kBorder)));
    SetSizerAndFit(row);
    Bind(wxEVT_BUTTON, &Cinterpolate::OnUseNew, this, ID_USE_NEW);
    Bind(wxEVT_BUTTON, &Cinterpolate::OnUseOld, this, ID_USE_OLD);
    Bind(wxEVT_BUTTON, &Cinterpolate::OnAbort, this, ID_ABORT);
    return RunModal();
}

void Cinterpolate::OnUseNew(wxCommandEvent&) { EndModal(1); }
void Cinterpolate::OnUseOld(wxCommandEvent&) { EndModal(2); }
void Cinterpolate::OnAbort(wxCommandEvent&) { EndModal(0); }

int AskInterpolation(const std::string& message)
{
    // Each question takes a new object, since Run creates the window and its controls.
    Cinterpolate dialog;
    return dialog.Run(nullptr, message);
}
