// The atoms window on a calculated crystal (rock salt in P1, the cell
// shown), opened by the tests at a given place: mouse and menu events sent
// to it, waits for its redraws, and the check that its back buffer is the
// structure drawn directly.
#pragma once

#include "base/app_globals.h"
#include "base/utilities_gui.h"
#include "output/output_state.h"
#include "spectra/device_drawing_gui.h"
#include "support/gui_harness.h"
#include "support/wait_for.h"
#include "view/atoms_window.h"
#include "view/calculated_sample.h"
#include "view/structure_picture.h"
#include "view/turns.h"
#include "view/view_rotation.h"
#include "view/window/atoms_frame.h"
#include "view/window/control_bar_panel.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/eventfilter.h>
#include <wx/image.h>

#include <cstring>
#include <string>
#include <vector>

// Counts the paints of one window that find a redraw due.
class PaintCounter : public wxEventFilter {
public:
    // wxWidgets passes every event of the application through a registered filter, so the counter
    // works from construction until the destructor takes it off the list.
    explicit PaintCounter(wxWindow* window) : window_(window) { wxEvtHandler::AddFilter(this); }
    ~PaintCounter() override { wxEvtHandler::RemoveFilter(this); }
    // Filters run before the window's own handlers, so needs_redraw still holds 1 here for a paint
    // that is about to draw.
    int FilterEvent(wxEvent& event) override
    {
        // Paints that are to draw the structure (not the copies of the
        // back buffer that other windows' exposes ask for).
        if (event.GetEventType() == wxEVT_PAINT && event.GetEventObject() == window_ && needs_redraw == 1)
            ++count;
        // Event_Skip lets the event go on to its normal handlers; another result would end its
        // processing here and the counted paint would not be drawn.
        return Event_Skip;
    }
    int count = 0;

private:
    wxWindow* window_;
};

// A flat copy with three values per atom, atom j starting at index 3 * j; 8 atoms give 24 values.
// Later changes to genat leave it as it was, so two calls can be compared.
inline std::vector<double> Coordinates()
{
    std::vector<double> all;
    for (int j = 0; j < genat_count; ++j)
        all.insert(all.end(), genat[j].coordinates, genat[j].coordinates + 3);
    return all;
}

inline std::vector<double> ViewOrientation() { return std::vector<double>(view_orientation, view_orientation + 9); }

// A test calls Open first, then sends events, waits with WaitRedrawn and compares the picture. The
// window works on global state, which SetUp sets and TearDown partly puts back.
class AtomsWindow : public CalculatedSample {
protected:
    void SetUp() override
    {
        CalculatedSample::SetUp();
        ASSERT_NO_FATAL_FAILURE(Calculate("rock_salt.qnr", RockSaltInP1));
        // Saved after the calculation, so TearDown returns to the values it left, and before the
        // assignments below overwrite them.
        saved_state_ = data_state;
        saved_valid_ = results_valid;
        saved_geometry_ = {window_geometry[0][0], window_geometry[0][1], window_geometry[0][2],
                           window_geometry[0][3], window_geometry[0][4]};
        data_state = 2;
        results_valid = 1;
        CreateCursors();
        atoms_cursor_mode = cursor_mode_code = 0;
        AtomPlotParams.show_unit_cell = 1;
        AtomPlotParams.vector_rgb[0] = 255;
        AtomPlotParams.vector_rgb[1] = 0;
        AtomPlotParams.vector_rgb[2] = 255;
        arrow_scale = 50.0;
        initial_rotation_angle = 90.0;
        window_geometry[0][4] = 0;
        saved_product_ = product_name;
        product_name = "QUELTAN";
    }
    void TearDown() override
    {
        // window_ is still null in a test that never called Open. wxWidgets may delay the deletion
        // of a frame, so events are pumped before the globals are put back.
        if (window_) {
            window_->Destroy();
            PumpEvents();
        }
        data_state = saved_state_;
        results_valid = saved_valid_;
        for (int i = 0; i < 5; ++i)
            window_geometry[0][i] = saved_geometry_[static_cast<size_t>(i)];
        output_pass_running = 0;
        product_name = saved_product_;
        CalculatedSample::TearDown();
    }

    void Open(int x = 20, int y = 20, int width = 640, int height = 560)
    {
        window_ = new AtFrame(nullptr, "Queltan Atoms Window", wxPoint(x, y), wxSize(width, height));
        // Set before Show, so the global already points to this window when its first paint is
        // handled.
        atoms_frame = window_;
        window_->Show();
        ASSERT_NO_FATAL_FAILURE(WaitRedrawn("the first paint"));
        rec_.Clear();
    }

    DBLPanel* Bar() const { return window_->ControlBar(); }

    // Waits until a paint has drawn the structure anew.
    void WaitRedrawn(const std::string& what)
    {
        // Only the flag is tested, so the wait also succeeds when no redraw was due. Pumping
        // events lets the paint run while waiting.
        ASSERT_TRUE(WaitFor([] { return needs_redraw == 0; }, 5000, PumpEvents)) << what << ": no redraw";
    }

    void Mouse(wxEventType type, int x, int y)
    {
        // The event carries only type and position: no button or modifier key is marked as held.
        // ProcessEvent is synchronous, so the handler has run on return.
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.SetEventObject(window_);
        window_->GetEventHandler()->ProcessEvent(event);
    }

    void Menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window_);
        window_->GetEventHandler()->ProcessEvent(event);
    }

    // The structure drawn directly into a memory bitmap of the back
    // buffer's size, with the state the window's paint left.
    static wxImage DirectPicture(int width, int height)
    {
        wxBitmap bitmap(width, height);
        {
            // The inner block destroys the DC, which releases the bitmap, before the bitmap is
            // converted. current_dc is put back first so that it doesn't point to a dead DC.
            wxMemoryDC dc(bitmap);
            wxDC* previous = current_dc;
            current_dc = &dc;
            // Division by 2.0 keeps the half pixel: a width of 539 gives 269.5.
            plot_centre_x = width / 2.0;
            plot_centre_y = height / 2.0;
            drawing_area_height = height;
            DrawStructure(1, kPlotDeviceContext);
            current_dc = previous;
        }
        return bitmap.ConvertToImage();
    }

    void ExpectBackBufferIsTheStructure(const std::string& what)
    {
        ASSERT_NE(atoms_back_buffer, nullptr) << what;
        const wxSize client = window_->GetClientSize();
        EXPECT_EQ(atoms_back_buffer->GetWidth(), client.x - control_bar_width) << what;
        EXPECT_EQ(atoms_back_buffer->GetHeight(), client.y) << what;
        // Copied out before DirectPicture draws, so the comparison uses what the window itself had
        // painted.
        const wxImage kept = atoms_back_buffer->ConvertToImage();
        const wxImage direct = DirectPicture(kept.GetWidth(), kept.GetHeight());
        ASSERT_EQ(kept.GetWidth() * kept.GetHeight(), direct.GetWidth() * direct.GetHeight()) << what;
        // wxImage holds three bytes per pixel, so 540 by 560 compares 907200 bytes, and one
        // differing colour value fails the test.
        EXPECT_EQ(std::memcmp(kept.GetData(), direct.GetData(), 3 * static_cast<size_t>(kept.GetWidth()) *
                                                                 static_cast<size_t>(kept.GetHeight())),
                  0)
            << what << ": the back buffer differs from the structure drawn directly";
    }

    static int CountColour(const wxImage& image, unsigned char r, unsigned char g, unsigned char b)
    {
        int n = 0;
        const unsigned char* p = image.GetData();
        // Only exact matches add 1; a pixel blended with its neighbours' colour isn't counted.
        for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3)
            n += p[0] == r && p[1] == g && p[2] == b;
        return n;
    }

    AtFrame* window_ = nullptr;
    int saved_state_ = 0;
    int saved_valid_ = 0;
    std::vector<int> saved_geometry_;
    std::string saved_product_;
};

