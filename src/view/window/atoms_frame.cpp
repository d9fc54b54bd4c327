#include "view/window/atoms_frame.h"

#include "base/app_globals.h"
#include "base/control_layout_gui.h"
#include "base/help_client.h"
#include "base/program_identity.h"
#include "base/report.h"
#include "base/shared_menus_gui.h"
#include "base/utilities_gui.h"
#include "base/validators.h"
#include "import/molekel_file.h"
#include "output/graphics_output_gui.h"
#include "output/graphics_printout.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "platform/end_request.h"
#include "platform/window_placement.h"
#include "spectra/device_drawing_gui.h"
#include "view/atom_picking.h"
#include "view/atom_plot_params.h"
#include "view/alignment_dialog.h"
#include "view/atom_plot_params_dialog.h"
#include "view/atoms_window.h"
#include "view/mode_selection_dialog.h"
#include "view/rotation_dialog.h"
#include "view/structure_plot.h"
#include "view/structure_view.h"
#include "view/view_rotation.h"
#include "view/window/control_bar_panel.h"
#include "view/window/generated_atom_dialog.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>

wxFrame* atoms_frame = nullptr;
wxBitmap* atoms_back_buffer = nullptr;

namespace {

const char kPictureName[] = "Atoms Window";
const char kStopQuestion[] =
    "Rotation/animation halted by mouse button/keypress -  Abort now? - YES to abort, NO to continue, ";
const char kStopByClickQuestion[] = "Rotation halted by mouse button -  Abort now? - YES to abort, NO to continue, ";

} // namespace

void ReplotAtomsWindow()
{
    if (auto* window = dynamic_cast<AtFrame*>(atoms_frame))
        window->Replot();
}

AtFrame::AtFrame(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE, "frame"),
      rotation_timer_(this, ID_ROTATION_TIMER)
{
    ForgetPickedAtoms();
    drag_active = 0;
    mouse_captured = 0;
    axis_cursor_shown = 0;
    atom_marker_shown = 0;
    // The first paint draws the structure.
    needs_redraw = 1;
    SetStandardFrameIcon(this);
    bar_ = new DBLPanel(this, wxID_ANY, wxPoint(0, 0), wxDefaultSize);
    SetCursor(atoms_cursor_mode == 1 ? rotate_cursor : pick_cursor);
    cursor_mode_code = atoms_cursor_mode == 1 ? kCursorModeRotate : 0;
    ApplyStoredPlacement(this, wxRect(position, size));
    BuildMenus();
    // The whole control bar shows at the size the window opens (where the
    // screen is high enough); the picture beside it needs no room of its own.
    bar_->SetSize(0, 0, control_bar_width, GetClientSize().y);
    const wxSize bar_need(control_bar_width, bar_->ClientToWindowSize(SpreadFixedControls(bar_)).y);
    // On a screen too low for it the bar scrolls.
    bar_->SetVirtualSize(bar_->WindowToClientSize(bar_need));
    bar_->SetScrollRate(0, 10);
    bar_->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
    // Nor can the user make it too small for the bar. Where the work area is
    // too low for the whole bar, the bar scrolls at any height: the window
    // keeps a lower stored size and may be made lower (it can then open
    // below the title bars of others, and comes back at the same size).
    wxSize least = bar_need;
    const int room = work_area_of(this).height - (GetSize().y - GetClientSize().y);
    if (least.y > room)
        least.y = room / 2;
    GrowAndKeepInWorkArea(this, wxSize(0, least.y));
    MinimumClientSizeInWorkArea(this, least);
    TrackNormalPlacement(this, [this] { StorePlacement(); });
    if (window_geometry[0][4] != 0)
        OpenMaximised(this, wxRect(GetPosition(), size));

    Bind(wxEVT_MENU, &AtFrame::OnCloseMenu, this, ID_CLOSE);
    Bind(wxEVT_MENU, &AtFrame::OnPrint, this, ID_PRINT);
    Bind(wxEVT_MENU, &OnPageSetup, ID_PAGE_SETUP);
    Bind(wxEVT_MENU, &AtFrame::OnRaster, this, ID_RASTER);
    Bind(wxEVT_MENU, &AtFrame::OnPostScript, this, ID_POSTSCRIPT);
    Bind(wxEVT_MENU, &AtFrame::OnMetafile, this, ID_METAFILE);
    Bind(wxEVT_MENU, &AtFrame::OnSaveScreen, this, ID_SAVE_SCREEN);
    Bind(wxEVT_MENU, &AtFrame::OnMolekelFile, this, ID_MOLEKEL);
    Bind(wxEVT_MENU, &AtFrame::OnRemoveRotations, this, ID_REMOVE_ROTATIONS);
    Bind(wxEVT_MENU, &AtFrame::OnCartesianAxes, this, ID_CARTESIAN_AXES);
    Bind(wxEVT_MENU, &AtFrame::OnStructureVector, this, ID_STRUCTURE_VECTOR);
    Bind(wxEVT_MENU, &AtFrame::OnAlign, this, ID_ALIGN);
    Bind(wxEVT_MENU, &AtFrame::OnCurrentOrientation, this, ID_CURRENT_ORIENTATION);
    Bind(wxEVT_MENU, &AtFrame::OnContinuousRotation, this, ID_CONTINUOUS_ROTATION);
    Bind(wxEVT_TIMER, &AtFrame::OnRotationFrame, this, ID_ROTATION_TIMER);
    Bind(wxEVT_BUTTON, &AtFrame::OnRotateButton, this, DBLPanel::ID_ROTATE_X_PLUS, DBLPanel::ID_ROTATE_Z_MINUS);
    Bind(wxEVT_BUTTON, &AtFrame::OnReplot, this, DBLPanel::ID_REPLOT);
    Bind(wxEVT_BUTTON, &AtFrame::OnRevert, this, DBLPanel::ID_REVERT);
    Bind(wxEVT_BUTTON, &AtFrame::OnHelpButton, this, DBLPanel::ID_HELP);
    Bind(wxEVT_BUTTON, &AtFrame::OnMode, this, DBLPanel::ID_MODE);
    Bind(wxEVT_BUTTON, &AtFrame::OnParams, this, DBLPanel::ID_PARAMS);
    Bind(wxEVT_BUTTON, &AtFrame::OnPrint, this, DBLPanel::ID_PRINT);
    Bind(wxEVT_BUTTON, &AtFrame::OnRaster, this, DBLPanel::ID_RASTER);
    Bind(wxEVT_BUTTON, &AtFrame::OnMetafile, this, DBLPanel::ID_METAFILE);
    Bind(wxEVT_PAINT, &AtFrame::OnPaint, this);
    Bind(wxEVT_SIZE, &AtFrame::OnSize, this);
    Bind(wxEVT_CLOSE_WINDOW, &AtFrame::OnCloseWindow, this);
    Bind(wxEVT_LEFT_DOWN, &AtFrame::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &AtFrame::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &AtFrame::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &AtFrame::OnRightUp, this);
    Bind(wxEVT_MOTION, &AtFrame::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &AtFrame::OnCaptureLost, this);
    Bind(wxEVT_MENU, &AtFrame::OnHelp, this, ID_HELP_TOPICS);
    Bind(wxEVT_MENU, &ShowAboutBox, ID_ABOUT);
}

AtFrame::~AtFrame()
{
    if (HasCapture())
        ReleaseMouse();
    if (atoms_back_buffer == back_buffer_.get())
        atoms_back_buffer = nullptr;
    back_buffer_.reset();
    StorePlacement();
    if (atoms_frame == this)
        atoms_frame = nullptr;
}

bool AtFrame::Destroy()
{
    // The continuous rotation runs in a handler of this window: it ends
    // first, and its end destroys the window.
    if (rotation_loop_) {
        destroy_after_rotation_ = true;
        HaltRotation();
        return true;
    }
    StorePlacement();
    if (atoms_frame == this)
        atoms_frame = nullptr;
    return wxFrame::Destroy();
}

void AtFrame::StorePlacement()
{
    // Once: a window being replaced must not overwrite its successor's place.
    if (placement_stored_)
        return;
    placement_stored_ = true;
    int placement[5];
    if (!StoreNormalPlacement(this, placement))
        return;
    placement[4] = StoredMaximised(this) ? 1 : 0;
    for (int i = 0; i < 5; ++i)
        window_geometry[0][i] = placement[i];
}

void AtFrame::BuildMenus()
{
    const wxString product = FromBytes(product_name);
    auto* file = new wxMenu;
    file->Append(ID_CLOSE, "&Close\tCtrl+W");
    file->AppendSeparator();
    file->Append(ID_PRINT, "&Print\tCtrl+P");
    file->Append(ID_PAGE_SETUP, "&Page Set&up...");
    file->AppendSeparator();
    file->Append(ID_RASTER, "&Raster File...");
    file->Append(ID_METAFILE, "&Metafile...");
    file->Append(ID_POSTSCRIPT, "&PostScript Output...");
    file->Append(ID_SAVE_SCREEN, "&Save Screen");
    file->Append(ID_MOLEKEL, "&Molekel File");

    auto* rotate = new wxMenu;
    rotate->Append(ID_CARTESIAN_AXES, "&Cartesian Axes...");
    rotate->Append(ID_STRUCTURE_VECTOR, "Structure &Vector...");
    rotate->Append(ID_ALIGN, "&Align Face or Vector...");
    rotate->Append(ID_REMOVE_ROTATIONS, "&Remove Rotations...");
    rotate->Append(ID_CURRENT_ORIENTATION, "C&urrent Orientation...");
    rotate->Append(ID_CONTINUOUS_ROTATION, "C&ontinuous Rotation...");

    // Settings and Window items go on to the main window.
    auto* settings = new wxMenu;
    settings->Append(ID_MODE_SETTINGS, "&Mode...");
    settings->Append(ID_ATOM_PLOT_PARAMETERS, "&Atom Plot Parameters...");
    auto* window = new wxMenu;
    BuildWindowMenu(window, "&Spectra Plot Window...");

    auto* help = new wxMenu;
    help->Append(ID_HELP_TOPICS, "&" + product + " Help Topics...\tCtrl+H", "Show Help Topics");
    help->AppendSeparator();
    help->Append(ID_ABOUT, "&About " + product + "...\tCtrl+A", "Show about dialog");

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(rotate, "&Rotate");
    bar->Append(settings, "&Settings");
    bar->Append(window, "&Window");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
}

wxRect AtFrame::DrawingRect() const
{
    const wxSize client = GetClientSize();
    return wxRect(drawing_left, 0, client.x - drawing_left, client.y);
}

void AtFrame::RequestRedraw()
{
    needs_redraw = 1;
    RefreshRect(DrawingRect(), false);
}

void AtFrame::Replot()
{
    RequestRedraw();
    if (bar_)
        bar_->RefreshRect(bar_->AxesRect(), true);
    axes_indicator_rotated = 0;
}

void AtFrame::RotateByButton(int code)
{
    const wxString degrees = bar_ ? bar_->DegreeText() : wxString();
    ::RotateByButton(code, ButtonRotationAngle(NumberFieldText(degrees).c_str()));
}

// ---- paint -----------------------------------------------------------------------

void AtFrame::OnPaint(wxPaintEvent& event)
{
    if (data_state < 2) {
        wxPaintDC dc(this);
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.Clear();
        return;
    }
    // The window's raster or metafile output is drawing.
    if (output_pass_running) {
        event.Skip();
        return;
    }
    wxPaintDC dc(this);
    arrow_scale = ArrowScaleFromField(bar_ ? NumberFieldText(bar_->ScaleText()).c_str() : "");
    plot_window_painted = 1;
    output_monochrome = 0;
    output_dots_per_inch = dc.GetPPI().x;
    TakePlotArea();

    if (needs_redraw == 1) {
        DrawIntoBackBuffer(dc);
        return;
    }
    CopyBackBuffer(dc);
}

void AtFrame::TakePlotArea()
{
    drawing_left = control_bar_width;
    const wxRect area = DrawingRect();
    drawing_width = area.width;
    drawing_height = area.height;
    plot_centre_x = drawing_width / 2.0;
    plot_centre_y = drawing_height / 2.0;
    drawing_area_height = drawing_height;
    rotate_margin = static_cast<int>(0.2 * plot_centre_x);
    // A window too small to have a drawing area draws nothing.
    if (drawing_width <= 0 || drawing_height <= 0) {
        FitPlotScale(plot_centre_x, plot_centre_y, &plot_scale);
        return;
    }
    // The scale and the centring offsets as the paint fits them (the caption
    // measured in the label font), so that a click finds what is drawn.
    wxBitmap probe(1, 1);
    wxMemoryDC measure(probe);
    wxDC* previous_dc = current_dc;
    current_dc = &measure;
    FitStructureToFrame(plot_centre_x, plot_centre_y);
    current_dc = previous_dc;
    measure.SelectObject(wxNullBitmap);
}

void AtFrame::DrawIntoBackBuffer(wxDC& dc)
{
    atom_marker_shown = 0;
    if (atoms_back_buffer == back_buffer_.get())
        atoms_back_buffer = nullptr;
    back_buffer_.reset();
    // A window too small to have a drawing area draws once it has one.
    if (drawing_width <= 0 || drawing_height <= 0)
        return;
    back_buffer_ = std::make_unique<wxBitmap>(drawing_width, drawing_height);
    atoms_back_buffer = back_buffer_.get();
    {
        wxMemoryDC back_buffer_dc(*back_buffer_);
        wxDC* previous_dc = current_dc;
        current_dc = &back_buffer_dc;
        DrawStructure(1, kPlotDeviceContext);
        current_dc = previous_dc;
        if (!dc.Blit(drawing_left, 0, drawing_width, drawing_height, &back_buffer_dc, 0, 0, wxCOPY))
            ReportBell();
        back_buffer_dc.SelectObject(wxNullBitmap);
    }
    needs_redraw = 0;
}

void AtFrame::CopyBackBuffer(wxDC& dc)
{
    if (!back_buffer_ || !back_buffer_->IsOk()) {
        ShowError("No bitmap exists");
        needs_redraw = 1;
        return;
    }
    wxMemoryDC copy(*back_buffer_);
    if (!dc.Blit(drawing_left, 0, back_buffer_->GetWidth(), back_buffer_->GetHeight(), &copy, 0, 0, wxCOPY))
        ReportBell();
    copy.SelectObject(wxNullBitmap);
}

void AtFrame::OnSize(wxSizeEvent&)
{
    // The bar runs down the left edge of the client area; the rest is the
    // drawing area, which the next paint fills anew.
    const wxSize client = GetClientSize();
    if (bar_) {
        // A bar that scrolls is wider by its scroll bar.
        const int scroll_bar = bar_->ClientToWindowSize(bar_->GetVirtualSize()).y > client.y
                                   ? wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, bar_)
                                   : 0;
        bar_->SetSize(0, 0, control_bar_width + scroll_bar, client.y);
    }
    RequestRedraw();
    if (bar_)
        bar_->Refresh(true);
}

void AtFrame::OnCloseWindow(wxCloseEvent&)
{
    Hide();
    Destroy();
}

void AtFrame::OnCloseMenu(wxCommandEvent&) { Close(true); }

// ---- turns -----------------------------------------------------------------------

void AtFrame::OnRotateButton(wxCommandEvent& event)
{
    RotateByButton(event.GetId() - DBLPanel::ID_ROTATE_X_PLUS);
    Replot();
}

void AtFrame::OnReplot(wxCommandEvent&) { Replot(); }

void AtFrame::OnRevert(wxCommandEvent&)
{
    ReturnToStandardOrientation();
    Replot();
}

void AtFrame::OnRemoveRotations(wxCommandEvent&)
{
    if (AskQuestion("Return to standard orientation (after PreCalculation Rotations)?", "", wxOK | wxCANCEL) !=
        wxOK)
        return;
    ReturnToStandardOrientation();
    Replot();
}

// ---- the dialogs of the Rotate menu ---------------------------------------------

void AtFrame::OnCartesianAxes(wxCommandEvent&)
{
    Ccartrot dialog;
    if (dialog.Run(this))
        Replot();
}

void AtFrame::OnStructureVector(wxCommandEvent&)
{
    Cvecrot dialog;
    if (dialog.Run(this))
        Replot();
}

void AtFrame::OnAlign(wxCommandEvent&)
{
    Calign dialog;
    if (dialog.Run(this))
        Replot();
}

void AtFrame::OnCurrentOrientation(wxCommandEvent&)
{
    Ccurorient dialog;
    if (dialog.Run(this))
        Replot();
}

void AtFrame::OnContinuousRotation(wxCommandEvent&)
{
    Cautorot dialog;
    if (!dialog.Run(this))
        return;
    continuous_rotation_active = 1;
    RunContinuousRotation();
    continuous_rotation_active = 0;
}

// ---- continuous rotation ---------------------------------------------------------

MyEvtHandler::MyEvtHandler(AtFrame* window) : window_(window)
{
    Bind(wxEVT_MENU, &MyEvtHandler::OnCommand, this);
    Bind(wxEVT_BUTTON, &MyEvtHandler::OnCommand, this);
    Bind(wxEVT_CHECKBOX, &MyEvtHandler::OnCommand, this);
    Bind(wxEVT_CHOICE, &MyEvtHandler::OnCommand, this);
    Bind(wxEVT_RADIOBOX, &MyEvtHandler::OnCommand, this);
    Bind(wxEVT_RADIOBUTTON, &MyEvtHandler::OnCommand, this);
    Bind(wxEVT_TEXT, &MyEvtHandler::OnCommand, this);
    Bind(wxEVT_TEXT_ENTER, &MyEvtHandler::OnCommand, this);
}

void MyEvtHandler::OnCommand(wxCommandEvent& event)
{
    if (!rotation_running) {
        event.Skip();
        return;
    }
    // The command itself is not carried out.
    window_->AskToStopRotation(kStopQuestion);
}

void AtFrame::RunContinuousRotation()
{
    if (rotation_loop_)
        return;
    const int kept_back_buffer = back_buffer_enabled;
    back_buffer_enabled = 1;
    mouse_captured = 1;
    rotation_running = 1;
    SetIdentity3x3(work_rotation);
    ComposeAxisTurn(auto_rotation_axis, auto_rotation_step);
    std::copy(work_rotation, work_rotation + 9, rotation_step_);
    SetIdentity3x3(work_rotation);
    rotation_abort_requested = 0;
    continuous_rotation_frames = 0;
    PushEventHandler(new MyEvtHandler(this));

    // Frames come from a timer: between them the program waits for events
    // and keeps no processor busy. Asked to end meanwhile, the program
    // stops the rotation as Yes to the stop question does and ends once it
    // has returned.
    wxGUIEventLoop loop;
    rotation_loop_ = &loop;
    rotation_timer_.StartOnce(1);
    {
        RunningWork rotation([this] { HaltRotation(); });
        loop.Run();
    }
    rotation_loop_ = nullptr;
    rotation_timer_.Stop();

    PopEventHandler(true);
    SetIdentity3x3(work_rotation);
    back_buffer_enabled = kept_back_buffer;
    mouse_captured = 0;
    rotation_running = 0;
    auto then = std::move(after_rotation_);
    after_rotation_ = nullptr;
    if (destroy_after_rotation_)
        Destroy();
    if (then)
        then();
}

void AtFrame::EndContinuousRotation(std::function<void()> then)
{
    if (!rotation_loop_) {
        if (then)
            then();
        return;
    }
    after_rotation_ = std::move(then);
    HaltRotation();
}

void AtFrame::HaltRotation()
{
    // The next frame's timer ends the loop.
    rotation_abort_requested = 1;
    rotation_timer_.StartOnce(1);
}

void AtFrame::OnRotationFrame(wxTimerEvent&)
{
    if (!rotation_loop_)
        return;
    if (rotation_abort_requested) {
        rotation_loop_->Exit();
        return;
    }
    NextRotationFrame();
    const int interval = auto_rotation_interval > 0 ? auto_rotation_interval : 0;
    rotation_timer_.StartOnce(interval > 0 ? 1000 * interval : 1);
}

void AtFrame::NextRotationFrame()
{
    std::copy(rotation_step_, rotation_step_ + 9, work_rotation);
    RotateStructureView();
    ++continuous_rotation_frames;
    RequestRedraw();
    if (bar_)
        bar_->RefreshRect(bar_->AxesRect(), false);
    // The frame is on the screen before the next one is timed.
    Update();
    if (bar_)
        bar_->Update();
}

void AtFrame::AskToStopRotation(const char* question)
{
    // No frame turns while the question is open.
    rotation_timer_.Stop();
    if (AskQuestion(question, "", wxYES_NO) == wxYES)
        rotation_abort_requested = 1;
    if (rotation_loop_)
        rotation_timer_.StartOnce(1);
}

// ---- mouse -----------------------------------------------------------------------

void AtFrame::SetZoneCursor(int x, int y)
{
    const bool in_strip = InLeftRotateStrip(x) || InTopRotateStrip(y);
    if (in_strip && !axis_cursor_shown) {
        SetCursor(axis_rotate_cursor);
        axis_cursor_shown = 1;
    } else if (!in_strip && axis_cursor_shown) {
        SetCursor(rotate_cursor);
        axis_cursor_shown = 0;
    }
}

void AtFrame::PickOrStartDrag(int x, int y)
{
    if (cursor_mode_code != kCursorModeRotate && !right_button_drag) {
        PickAtoms(x, y);
        return;
    }
    drag_last_point[0] = x;
    drag_last_point[1] = y;
    drag_active = 1;
    axis_cursor_shown = InLeftRotateStrip(x) || InTopRotateStrip(y) ? 1 : 0;
    SetCursor(axis_cursor_shown ? axis_rotate_cursor : rotate_cursor);
    if (!HasCapture())
        CaptureMouse();
    mouse_captured = 1;
}

void AtFrame::RestoreMarkedPixels()
{
    if (!atom_marker_shown)
        return;
    atom_marker_shown = 0;
    if (!marker_bitmap_ || !marker_bitmap_->IsOk()) {
        ShowError("bitblt - no atom marker bitmap exists");
        return;
    }
    if (!back_buffer_ || !back_buffer_->IsOk())
        return;
    wxMemoryDC target(*back_buffer_);
    target.DrawBitmap(*marker_bitmap_, marker_rect_.x, marker_rect_.y, false);
    target.SelectObject(wxNullBitmap);
}

void AtFrame::PickAtoms(int x, int y)
{
    // The spectra window may have painted since this window did.
    output_dots_per_inch = wxClientDC(this).GetPPI().x;
    TakePlotArea();
    // The origin of the drawing, the centring offsets included.
    const double origin_x = plot_centre_x + centering_offset_x * plot_scale,
                 origin_y = plot_centre_y - centering_offset_y * plot_scale;
    double model_y = 0.0, model_z = 0.0;
    ModelPointOfClick(x, y, control_bar_width, model_y, model_z);
    const double r = PickRadius();
    const PickHits hits = FindAtomsAt(model_y, model_z, r);

    // The marker is drawn into the back buffer, which the paints copy to
    // the window; the pixels under it are kept to be put back by the next
    // pick.
    RestoreMarkedPixels();
    if (!hits.atoms.empty() && back_buffer_ && back_buffer_->IsOk()) {
        const MarkerRect m = MarkerRectangle(hits, plot_scale, origin_x, origin_y);
        const wxRect whole(0, 0, back_buffer_->GetWidth(), back_buffer_->GetHeight());
        marker_rect_ = wxRect(m.left, m.top, m.width, m.height).Intersect(whole);
        marker_bitmap_.reset();
        if (!marker_rect_.IsEmpty()) {
            marker_bitmap_ = std::make_unique<wxBitmap>(back_buffer_->GetSubBitmap(marker_rect_));
            atom_marker_shown = 1;
        }
        wxMemoryDC dc(*back_buffer_);
        dc.SetPen(wxPen(wxColour(atom_marker_colour[0], atom_marker_colour[1], atom_marker_colour[2]), 2));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        for (int atom : hits.atoms) {
            // Back-buffer pixels: the drawing area starts right of the bar.
            const MarkerShape s = MarkerOf(atom, r, plot_scale, origin_x, origin_y, 0);
            dc.DrawEllipse(s.circle_x, s.circle_y, s.circle_size, s.circle_size);
            dc.DrawLine(s.horizontal[0], s.horizontal[1], s.horizontal[2], s.horizontal[3]);
            dc.DrawLine(s.vertical[0], s.vertical[1], s.vertical[2], s.vertical[3]);
        }
        dc.SetPen(wxNullPen);
        dc.SetBrush(wxNullBrush);
        dc.SelectObject(wxNullBitmap);
    } else if (!hits.atoms.empty()) {
        ShowError("Copy screen to bitmap failed");
    }
    RefreshRect(DrawingRect(), false);
    Update();

    if (hits.atoms.empty()) {
        ShowWarning("No atoms at cursor");
    } else if (hits.atoms.size() == 1) {
        Cgenat data;
        data.Run(hits.atoms.front(), this);
    } else {
        Catcurs list;
        list.Run(static_cast<int>(hits.atoms.size()), hits.atoms.data(), this);
    }
}

void AtFrame::OnLeftDown(wxMouseEvent& event)
{
    if (rotation_running) {
        AskToStopRotation(kStopByClickQuestion);
        return;
    }
    right_button_drag = 0;
    PickOrStartDrag(event.GetX(), event.GetY());
}

void AtFrame::OnRightDown(wxMouseEvent& event)
{
    if (rotation_running) {
        AskToStopRotation(kStopByClickQuestion);
        return;
    }
    right_button_drag = 1;
    PickOrStartDrag(event.GetX(), event.GetY());
}

void AtFrame::OnMotion(wxMouseEvent& event)
{
    const int x = event.GetX(), y = event.GetY();
    if (cursor_mode_code != kCursorModeRotate && !(drag_active && right_button_drag))
        SetCursor(pick_cursor);
    else
        SetZoneCursor(x, y);
    if (!drag_active)
        return;
    if (!RotateByDrag(x - drag_last_point[0], y - drag_last_point[1], InLeftRotateStrip(x), InTopRotateStrip(y)))
        return;
    drag_last_point[0] = x;
    drag_last_point[1] = y;
    RequestRedraw();
    if (bar_)
        bar_->RefreshRect(bar_->AxesRect(), false);
}

void AtFrame::EndDrag()
{
    if (HasCapture())
        ReleaseMouse();
    drag_active = 0;
    mouse_captured = 0;
    needs_redraw = 1;
}

void AtFrame::OnLeftUp(wxMouseEvent&)
{
    if (cursor_mode_code == kCursorModeRotate)
        EndDrag();
}

void AtFrame::OnRightUp(wxMouseEvent& event)
{
    EndDrag();
    if (cursor_mode_code == kCursorModeRotate) {
        axis_cursor_shown = InLeftRotateStrip(event.GetX()) || InTopRotateStrip(event.GetY()) ? 1 : 0;
        SetCursor(axis_cursor_shown ? axis_rotate_cursor : rotate_cursor);
    } else {
        SetCursor(pick_cursor);
    }
}

void AtFrame::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    drag_active = 0;
    mouse_captured = 0;
    needs_redraw = 1;
}

// ---- commands --------------------------------------------------------------------

void AtFrame::OnPrint(wxCommandEvent&) { PrintWindowPicture(this, 0); }

void AtFrame::OnRaster(wxCommandEvent&)
{
    Craster raster;
    raster.Run(0, this, kPictureName);
}

void AtFrame::OnPostScript(wxCommandEvent&)
{
    Cpostsc postscript;
    postscript.Run(0, 0, this, kPictureName);
}

void AtFrame::OnMetafile(wxCommandEvent&)
{
    output_pass_running = 1;
    Cmetafile metafile;
    metafile.Run(0, this, kPictureName);
    output_pass_running = 0;
}

void AtFrame::OnSaveScreen(wxCommandEvent&) { SaveGraphicsWindow(this, back_buffer_.get()); }

void AtFrame::OnMolekelFile(wxCommandEvent&) { WriteMolekelFile(); }

void AtFrame::OnMode(wxCommandEvent&)
{
    RunModeSelectionDialog(this);
    Replot();
}

void AtFrame::OnParams(wxCommandEvent&)
{
    RunAtomPlotParametersDialog(this);
    data_modified = true;
    Replot();
}

void AtFrame::OnHelpButton(wxCommandEvent&) { ShowHelpPage("hidd_dlgbar1.htm"); }

void AtFrame::OnHelp(wxCommandEvent&) { ShowHelpPage("hidd_formvw.htm"); }
