// A work area of known size and place in place of the display's, for the
// time of a test (a screen smaller than a window would need, a desktop
// panel at the top); the display's own afterwards.
#pragma once

#include "base/control_layout_gui.h"

#include <wx/gdicmn.h>

#include <functional>

class ScopedWorkArea {
public:
    explicit ScopedWorkArea(const wxRect& area) : saved_(work_area_of)
    {
        work_area_of = [area](const wxWindow*) { return area; };
    }
    ~ScopedWorkArea() { work_area_of = saved_; }
    ScopedWorkArea(const ScopedWorkArea&) = delete;
    ScopedWorkArea& operator=(const ScopedWorkArea&) = delete;

private:
    std::function<wxRect(const wxWindow*)> saved_;
};
