// Runs one of the structure editors as the user meets it: its Run builds
// and shows the dialog, and each step of a script runs inside one showing
// (a dialog that shows itself again gets the next step). A showing that
// the script leaves open is ended with Cancel, so no test hangs.
#pragma once

#include "support/gui_harness.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

template <class Dialog>
using DialogStep = std::function<void(Dialog&)>;

// Runs dialog.Run(parent) with the steps; returns what Run returned.
// showings counts how often the dialog was shown.
template <class Dialog>
bool RunScripted(Dialog& dialog, wxWindow* parent, std::vector<DialogStep<Dialog>> steps, int* showings = nullptr)
{
    auto shown = std::make_shared<int>(0);
    dialog.Bind(wxEVT_INIT_DIALOG, [&dialog, steps, shown](wxInitDialogEvent& event) {
        event.Skip();   // the dialog's own handler fills the fields
        const int index = (*shown)++;
        dialog.CallAfter([&dialog, steps, index] {
            if (index < static_cast<int>(steps.size()) && steps[index])
                steps[index](dialog);
            if (dialog.IsModal())
                dialog.CallAfter([&dialog] {
                    if (dialog.IsModal())
                        dialog.EndModal(wxID_CANCEL);
                });
        });
    });
    const bool result = dialog.Run(parent);
    if (showings)
        *showings = *shown;
    return result;
}

inline wxTextCtrl* Field(wxWindow* dialog, int id) { return wxDynamicCast(dialog->FindWindow(id), wxTextCtrl); }
inline wxCheckBox* Box(wxWindow* dialog, int id) { return wxDynamicCast(dialog->FindWindow(id), wxCheckBox); }
inline std::string Text(wxWindow* dialog, int id)
{
    wxWindow* w = dialog->FindWindow(id);
    if (!w)
        return "<no control " + std::to_string(id) + ">";
    auto* field = wxDynamicCast(w, wxTextCtrl);
    const wxString text = field ? field->GetValue() : w->GetLabel();
    return std::string(text.To8BitData().data());
}

// A screenshot of a dialog without parent, moved to the origin first (the
// screenshot reads its place off the screen).
inline void Screenshot(wxDialog& dialog, const std::string& name)
{
    dialog.Move(0, 0);
    for (int i = 0; i < 10; ++i) {
        PumpEvents();
        wxMilliSleep(50);
    }
    SaveScreenshot(&dialog, name);
}
