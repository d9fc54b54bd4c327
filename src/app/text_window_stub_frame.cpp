/*
 * Shows a file's bytes in a multi-line text control inside its own frame. The constructor places
 * the frame, fills it and raises the caller's flag; the destructor stores the last normal
 * rectangle and lowers the flag. Both pointers are kept for the frame's life, so what they point
 * to must outlive it.
 */
#include "app/text_window_stub.h"

#include "app/app_globals.h"
#include "app/app_gui_globals.h"
#include "platform/window_placement.h"

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sstream>

namespace {

class StubTextFrame : public wxFrame {
public:
    StubTextFrame(int* geometry, bool* open_flag, const std::string& path, wxWindow* parent, const wxString& title)
        : geometry_(geometry), open_flag_(open_flag)
    {
        // A stored width of 50 becomes 500 and a height of 4500 becomes 400.
        WindowRect r = ClampWindowGeometry(geometry, 500, 400);
        Create(parent, wxID_ANY, title, wxPoint(r.x, r.y), wxSize(r.width, r.height));
        text_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL);
        if (text_font.IsOk())
            text_->SetFont(text_font);
        // A file that cannot be opened yields no bytes, and the window opens empty.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string content = bytes.str();
        text_->ChangeValue(wxString::From8BitData(content.c_str(), content.size()));
        if (open_flag_)
            *open_flag_ = true;
        TrackNormalPlacement(this);
    }

    ~StubTextFrame() override
    {
        NormalPlacement p;
        if (geometry_ && GetNormalPlacement(this, p)) {
            geometry_[0] = p.left;
            geometry_[1] = p.top;
            // Edges 30 and 530 are stored as width 500.
            geometry_[2] = p.right - p.left;
            geometry_[3] = p.bottom - p.top;
            geometry_[4] = 0;
        }
        if (open_flag_)
            *open_flag_ = false;
    }

private:
    wxTextCtrl* text_ = nullptr;
    int* geometry_;
    bool* open_flag_;
};

} // namespace

wxFrame* OpenTextWindow(int* geometry, bool* open_flag, const std::string& path, wxWindow* parent,
                        const std::string& title)
{
    // wxWidgets deletes the frame once it is closed, which runs the destructor above.
    auto* frame = new StubTextFrame(geometry, open_flag, path, parent,
                                    wxString::From8BitData(title.c_str(), title.size()));
    frame->Show();
    return frame;
}
