/*
 * Drives windows from within the test's own thread and saves what the screen shows as PNG files.
 * Events are sent or let run first, since a picture taken off the screen holds only what has been
 * drawn by then. Each picture is written under the name OwnTwin gives and then handed to
 * PutInPlace for its final name. The screen is read through ImageMagick's import where that is
 * installed, otherwise through a wxScreenDC.
 */
#include "support/gui_harness.h"

#include "base/validators.h"

#include "support/modal_script.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stopwatch.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

std::string ShownBytes(const wxString& text) { return NumberFieldText(text); }

// The handlers have run by the time this returns, as ProcessEvent does not queue. Without such a
// control the event goes to window itself, still with the id, so a handler bound there by id is
// reached.
void ClickButton(wxWindow* window, int id)
{
    wxWindow* control = window->FindWindow(id);
    wxCommandEvent ev(wxEVT_BUTTON, id);
    ev.SetEventObject(control ? control : window);
    (control ? control : window)->GetEventHandler()->ProcessEvent(ev);
}

int RunModalDriven(wxDialog& dialog, const std::function<void()>& drive)
{
    ModalScript script;
    // The dialog is matched by its title, and the script must stand before ShowModal enters the
    // loop. Holding drive by reference is enough, as the loop ends before this function returns.
    script.On(dialog.GetTitle().utf8_string(), [&drive](wxDialog&) { drive(); });
    return dialog.ShowModal();
}

void PumpEvents()
{
    // Several rounds, because handling one event may queue others; the pauses add up to at least
    // 50 ms for the X server to answer.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(10);
    }
}

bool RaiseUntilActive(wxTopLevelWindow* window, int milliseconds)
{
    const wxStopWatch clock;
    for (;;) {
        window->Raise();
        const long left = milliseconds - clock.Time();
        if (left <= 0)
            return window->IsActive();
        // Waits at most a second between requests: 2500 ms gives waits of about 1000, 1000 and
        // 500, each after a new Raise. With no time left the state is returned as it stands.
        if (WaitFor([window] { return window->IsActive(); }, static_cast<int>(left < 1000 ? left : 1000), PumpEvents))
            return true;
    }
}

std::string SaveScreenshot(wxWindow* window, const std::string& name)
{
    PumpEvents();
    window->Update();
    wxString dir = wxString::FromUTF8(QUELTAN_BIN_DIR) + "/../screenshots";
    // Makes missing parent folders as well; a folder already there is no error.
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxString path = dir + "/" + wxString::FromUTF8(name) + ".png";
    const wxString twin = wxString::FromUTF8(OwnTwin(path.utf8_string()));
    // Screen coordinates, since both ways of capturing cut the window out of the whole screen.
    wxRect r = window->GetScreenRect();
    if (r.width < 1 || r.height < 1)
        r.SetSize(wxSize(1, 1));
    // A fresh capture of the X server through ImageMagick: wxScreenDC on GTK 3
    // can hand back the pixels of an earlier capture within one process.
    if (wxFileName::FileExists("/usr/bin/import")) {
        wxString display;
        wxGetEnv("DISPLAY", &display);
        wxString geometry = wxString::Format("%dx%d+%d+%d", r.width, r.height, r.x, r.y);
        const wxString argv_strings[] = {"/usr/bin/import", "-display", display, "-window", "root",
                                         "-crop", geometry, "+repage", twin};
        // Nine words and the closing null. The pointers lead into argv_strings, which must outlive
        // the call; another word needs the array size, the loop bound and the index of the null
        // raised together.
        const wxChar* argv[10];
        for (int i = 0; i < 9; ++i)
            argv[i] = argv_strings[i].wc_str();
        argv[9] = nullptr;
        // wxEXEC_NODISABLE keeps the program's windows enabled during the wait, so they are not
        // drawn greyed in the picture. If any of the three conditions fails, the capture below is
        // used instead.
        if (wxExecute(argv, wxEXEC_SYNC | wxEXEC_NODISABLE) == 0 && wxFileName::FileExists(twin) &&
            PutInPlace(twin.utf8_string(), path.utf8_string()))
            return path.utf8_string();
    }
    wxScreenDC sdc;
    wxBitmap bmp(r.width, r.height);
    {
        // The inner block ends the memory context before the save, as a bitmap should not be used
        // elsewhere while selected into one.
        wxMemoryDC mdc(bmp);
        mdc.Blit(0, 0, r.width, r.height, &sdc, r.x, r.y);
    }
    bmp.SaveFile(twin, wxBITMAP_TYPE_PNG);
    PutInPlace(twin.utf8_string(), path.utf8_string());
    return path.utf8_string();
}

std::string SaveScreenshotAtOrigin(wxWindow* window, const std::string& name)
{
    window->Move(0, 0);
    // Above the windows of tests that share the X server.
    window->Raise();
    // Each round takes at least 100 ms, 50 of them in PumpEvents, so the window gets a second or
    // more to move and redraw.
    for (int i = 0; i < 10; ++i) {
        PumpEvents();
        wxMilliSleep(50);
    }
    return SaveScreenshot(window, name);
}

std::string SaveWholeScreen(const std::string& name)
{
    // At least two seconds, twice the wait for a single window, because other processes draw at
    // their own pace.
    for (int i = 0; i < 20; ++i) {
        PumpEvents();
        wxMilliSleep(50);
    }
    wxString dir = wxString::FromUTF8(QUELTAN_BIN_DIR) + "/../screenshots";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxString path = dir + "/" + wxString::FromUTF8(name) + ".png";
    const std::string twin = OwnTwin(path.utf8_string());
    // ImageMagick's import: a screen device context of this program may show
    // another program's window as it was earlier.
    if (wxFileName::FileExists("/usr/bin/import")) {
        // No display is named here: import takes it from the DISPLAY it inherits.
        const char* argv[] = {"/usr/bin/import", "-window", "root", twin.c_str(), nullptr};
        wxExecute(argv, wxEXEC_SYNC);
    } else {
        wxScreenDC screen;
        wxSize size = screen.GetSize();
        wxBitmap bmp(size.x, size.y);
        {
            wxMemoryDC mem(bmp);
            mem.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        }
        bmp.SaveFile(wxString::FromUTF8(twin), wxBITMAP_TYPE_PNG);
    }
    PutInPlace(twin, path.utf8_string());
    return path.utf8_string();
}

std::string ScreenshotFolder()
{
    wxString dir = wxString::FromUTF8(QUELTAN_BIN_DIR) + "/../screenshots";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return dir.utf8_string();
}

std::string SaveBitmapPicture(const wxBitmap& bitmap, const std::string& name)
{
    const std::string path = ScreenshotFolder() + "/" + name + ".png";
    const std::string twin = OwnTwin(path);
    // Needs no events pumped first, as the pixels come from the bitmap and not from the screen.
    bitmap.SaveFile(wxString::FromUTF8(twin), wxBITMAP_TYPE_PNG);
    PutInPlace(twin, path);
    return path;
}
