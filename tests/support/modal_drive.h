// Drives a modal dialog that a command of the program opens: the test
// queues the drive, then gives the command; the drive runs inside the
// dialog's modal loop, and a dialog it leaves open is cancelled so that the
// test never hangs.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/utils.h>

#include <functional>

// The modal dialog of class Dialog that is open, or null.
template <class Dialog>
Dialog* FindModal()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(w); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Queues `drive` for the next modal Dialog (looked for again while it has
// not opened yet, for about two seconds of events).
template <class Dialog>
void DriveNextModal(std::function<void(Dialog&)> drive, int attempts = 200)
{
    wxTheApp->CallAfter([drive, attempts] {
        Dialog* dialog = FindModal<Dialog>();
        if (!dialog) {
            if (attempts > 0) {
                wxMilliSleep(10);
                DriveNextModal<Dialog>(drive, attempts - 1);
            } else {
                ADD_FAILURE() << "no modal dialog opened";
            }
            return;
        }
        drive(*dialog);
        if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    });
}
