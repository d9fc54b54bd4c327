#include "support/gui_harness.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

void ClickButton(wxWindow* window, int id)
{
    wxWindow* control = window->FindWindow(id);
    wxCommandEvent ev(wxEVT_BUTTON, id);
    ev.SetEventObject(control ? control : window);
    (control ? control : window)->GetEventHandler()->ProcessEvent(ev);
}

int RunModalDriven(wxDialog& dialog, const std::function<void()>& drive)
{
    dialog.CallAfter([&dialog, drive] {
        drive();
        if (dialog.IsModal())
            dialog.CallAfter([&dialog] {
                if (dialog.IsModal())
                    dialog.EndModal(wxID_CANCEL);
            });
    });
    return dialog.ShowModal();
}

void PumpEvents()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(10);
    }
}

std::string SaveScreenshot(wxWindow* window, const std::string& name)
{
    PumpEvents();
    wxString dir = wxString::FromUTF8(QUELTAN_BIN_DIR) + "/../screenshots";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxString path = dir + "/" + wxString::FromUTF8(name) + ".png";
    wxRect r = window->GetScreenRect();
    wxScreenDC sdc;
    wxBitmap bmp(r.width > 0 ? r.width : 1, r.height > 0 ? r.height : 1);
    {
        wxMemoryDC mdc(bmp);
        mdc.Blit(0, 0, r.width, r.height, &sdc, r.x, r.y);
    }
    bmp.SaveFile(path, wxBITMAP_TYPE_PNG);
    return path.utf8_string();
}
