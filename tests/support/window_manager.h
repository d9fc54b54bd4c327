// A window manager on the test's X server, for the tests whose windows must
// be managed as on a user's desktop (activation, focus, the stacking of a
// dialog over its parent, a list's popup). The test programs of these
// tests run in an X server of their own (*_wm_gui_test.cpp).
#pragma once

#include <wx/gdicmn.h>

#include <string>
#include <sys/types.h>
#include <vector>

// While it lives a window manager manages the display: one that runs
// already is left alone; otherwise openbox is started, and stopped again
// when the object goes. A window manager that does not come up fails the
// test.
class WindowManagerRun {
public:
    WindowManagerRun();
    ~WindowManagerRun();
    WindowManagerRun(const WindowManagerRun&) = delete;
    WindowManagerRun& operator=(const WindowManagerRun&) = delete;

    // Whether a window manager has announced itself on the display (its
    // check window exists).
    static bool Running();

private:
    pid_t started_ = -1;
};

// The X windows titled exactly title that are mapped and viewable on the
// display (what a user can see), as the X server knows them, whatever the
// toolkit believes.
std::vector<std::string> ViewableWindowsTitled(const std::string& title);

// The window manager's frame round the X window id, as the X server and
// the manager tell it (its _NET_FRAME_EXTENTS): its rectangle, title bar
// and edges included, and the height of the part above the window (the
// title bar). A window not (yet) framed has a title height of 0.
struct ManagedFrame {
    wxRect outer;
    int title_height = 0;
};
ManagedFrame FrameOnTheDisplay(const std::string& id);

// The part of a frame by which the user knows the window and takes hold of
// it: its whole title bar, with the title and the buttons at its ends.
wxRect TitleBar(const ManagedFrame& frame);

// The screen rectangles of the popups on the display (lists and menus: the
// mapped windows that no window manager manages), as the X server knows
// them.
std::vector<wxRect> ViewablePopups();

// While it lives another program's window, titled title, is on the display
// and active, as when the user has turned to another program: none of the
// test program's windows is active. Its X window id is id().
class OtherProgramWindow {
public:
    explicit OtherProgramWindow(const std::string& title);
    ~OtherProgramWindow();
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;

    const std::string& id() const { return id_; }
    // Activates the window again; false when the window manager refused.
    bool Activate() const;

private:
    pid_t started_ = -1;
    std::string id_;
};
