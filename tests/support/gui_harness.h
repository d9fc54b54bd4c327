// Helpers for tests that build and drive real windows under the X server
// that test.sh starts (Xvfb).
#pragma once

#include <functional>
#include <string>

class wxString;
class wxWindow;
class wxDialog;
class wxBitmap;
class wxTopLevelWindow;

// The bytes of a text the program shows, one a character as its files
// hold them; a character without a byte comes as UTF-8, so that the test
// sees it rather than an empty text.
std::string ShownBytes(const wxString& text);

// Sends a button-click event for control id inside window (as a user click).
void ClickButton(wxWindow* window, int id);

// Runs dialog modally; `drive` runs inside the dialog's loop (set controls,
// click buttons). Returns ShowModal's result. If drive leaves the dialog
// open, it is ended with wxID_CANCEL so the test never hangs. A dialog that
// its own run function shows, or that the code under test opens, is driven
// with a ModalScript (support/modal_script.h).
int RunModalDriven(wxDialog& dialog, const std::function<void()>& drive);

// Lets pending events run (paint, size, CallAfter).
void PumpEvents();

// Asks the window manager to activate window, as a user's click would, until
// it is active or milliseconds have passed; true when it became active. The
// request is repeated: a manager still framing a window just mapped (late on
// a loaded machine) drops a request for it.
bool RaiseUntilActive(wxTopLevelWindow* window, int milliseconds);

// Saves a PNG of window (drawn from the screen) to build/screenshots/name.png
// and returns the path; look at it to see what a user sees.
std::string SaveScreenshot(wxWindow* window, const std::string& name);
// The same for a window without parent: moved to the origin first (the
// screenshot reads its place off the screen), raised and given time to draw.
std::string SaveScreenshotAtOrigin(wxWindow* window, const std::string& name);

// Lets other programs (the help viewer) draw for a while, then saves a PNG
// of the whole screen to build/screenshots/name.png and returns the path.
std::string SaveWholeScreen(const std::string& name);

// The folder of the screenshots (build/screenshots), made when missing.
std::string ScreenshotFolder();

// Saves a picture drawn off the screen (a memory bitmap) as
// build/screenshots/name.png and returns the path.
std::string SaveBitmapPicture(const wxBitmap& bitmap, const std::string& name);
