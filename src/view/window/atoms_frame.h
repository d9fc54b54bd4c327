// The atoms window ("Queltan Atoms Window"): the calculated structure with
// the displacements of the selected mode, drawn by the structure renderer
// through a kept back buffer right of the control bar (DBLPanel), with the
// menus File, Rotate, Settings, Window and Help. The model turns with the
// bar's buttons and with drags of the mouse (in Rotate mode, or with the
// right button in any mode). Commands it does not handle itself go on to
// its parent, the main window. One exists at a time (atoms_frame).
#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>
#include <memory>

class DBLPanel;
class wxBitmap;
class wxEventLoopBase;

// The atoms window, a child of the main window; null while there is none.
extern wxFrame* atoms_frame;
// The picture of the drawing area as the last full paint drew it (the
// window owns it).
extern wxBitmap* atoms_back_buffer;

// Redraws the structure and the axes indicator of the atoms window, when
// it is open.
void ReplotAtomsWindow();

class AtFrame : public wxFrame {
public:
    enum {
        ID_CLOSE = 18770,
        ID_PRINT = 18776,
        ID_PAGE_SETUP = 18778,
        ID_RASTER = 18784,
        ID_METAFILE = 18785,
        ID_POSTSCRIPT = 18782,
        ID_SAVE_SCREEN = 18791,
        ID_MOLEKEL = 18793,
        ID_CARTESIAN_AXES = 18900,
        ID_STRUCTURE_VECTOR = 18901,
        ID_ALIGN = 18903,
        ID_REMOVE_ROTATIONS = 18905,
        ID_CURRENT_ORIENTATION = 18906,
        ID_CONTINUOUS_ROTATION = 18907,
        ID_MODE_SETTINGS = 18852,
        ID_ATOM_PLOT_PARAMETERS = 18853,
        ID_HELP_TOPICS = 18863,
        ID_ABOUT = 24561,
        // The timer of the continuous rotation's frames.
        ID_ROTATION_TIMER = 18908,
    };

    AtFrame(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size);
    ~AtFrame() override;
    // The placement is stored at once: a window that replaces this one
    // opens where this one was.
    bool Destroy() override;

    // The structure is drawn anew at the next paint.
    void RequestRedraw();
    // Redraws the structure and the crystal-axes indicator.
    void Replot();
    // A turn button: code 0..5 = +x, -x, +y, -y, +z, -z by the angle of the
    // degree field (90 when it holds no positive number).
    void RotateByButton(int code);
    // A press in the drawing area: in Rotate mode, or with the right button,
    // the start of a drag; otherwise a pick of the atoms under the point.
    void PickOrStartDrag(int x, int y);
    // Marks the atoms under window point (x, y) (the marker of the last pick
    // removed first) and opens their data: "Generated Atom Data" for one,
    // "Atoms at Cursor" for several, the warning "No atoms at cursor" for
    // none.
    void PickAtoms(int x, int y);

    // The continuous rotation: the model turns by auto_rotation_step about
    // screen axis auto_rotation_axis, one frame every auto_rotation_interval
    // seconds (frames follow as fast as they draw when it is 0 or less), until
    // the user stops it. Menu commands, the bar's controls and clicks in the
    // window meanwhile only ask whether to stop. Returns when it stopped.
    void RunContinuousRotation();
    // While the continuous rotation runs: asks question; Yes stops it.
    void AskToStopRotation(const char* question);
    // Ends a running continuous rotation; then runs once its loop has
    // returned (at once when none runs). The main window closes this way:
    // the rotation's loop must not outlive the windows it draws in.
    void EndContinuousRotation(std::function<void()> then);

    DBLPanel* ControlBar() const { return bar_; }
    // The drawing area right of the bar, from the current client size.
    wxRect DrawingRect() const;

    void OnCloseMenu(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnRaster(wxCommandEvent& event);
    void OnPostScript(wxCommandEvent& event);
    void OnMetafile(wxCommandEvent& event);
    void OnSaveScreen(wxCommandEvent& event);
    void OnMolekelFile(wxCommandEvent& event);
    void OnRemoveRotations(wxCommandEvent& event);
    void OnCartesianAxes(wxCommandEvent& event);
    void OnStructureVector(wxCommandEvent& event);
    void OnAlign(wxCommandEvent& event);
    void OnCurrentOrientation(wxCommandEvent& event);
    void OnContinuousRotation(wxCommandEvent& event);
    void OnRotateButton(wxCommandEvent& event);
    void OnReplot(wxCommandEvent& event);
    void OnRevert(wxCommandEvent& event);
    void OnHelpButton(wxCommandEvent& event);
    void OnMode(wxCommandEvent& event);
    void OnParams(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

private:
    void BuildMenus();
    void EndDrag();
    // The cursor of a point in Rotate mode: the axis cursor in the strips,
    // the rotate cursor elsewhere (set only when it changes).
    void SetZoneCursor(int x, int y);
    // The drawing area, its centre and the scale of this window into the
    // plot globals, which the spectra window's paints also set.
    void TakePlotArea();
    // Draws the structure into a new back buffer and copies it to dc.
    void DrawIntoBackBuffer(wxDC& dc);
    // Puts back the pixels the last marker covered, when it is showing.
    void RestoreMarkedPixels();
    void CopyBackBuffer(wxDC& dc);
    // The window placement into row 0 of window_geometry, once.
    void StorePlacement();
    // One frame of the continuous rotation, or its end once asked to stop.
    void OnRotationFrame(wxTimerEvent& event);
    void NextRotationFrame();
    // Asks the running continuous rotation to end, as Yes to the question
    // of a click does.
    void HaltRotation();

    DBLPanel* bar_ = nullptr;
    std::unique_ptr<wxBitmap> back_buffer_;
    // The back-buffer pixels under the last pick's marker, and where.
    std::unique_ptr<wxBitmap> marker_bitmap_;
    wxRect marker_rect_;
    bool placement_stored_ = false;
    // The continuous rotation: the turn of one frame (by columns), the
    // loop that runs it, its timer, and a close that waits for its end.
    double rotation_step_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    wxEventLoopBase* rotation_loop_ = nullptr;
    wxTimer rotation_timer_;
    bool destroy_after_rotation_ = false;
    std::function<void()> after_rotation_;
};

// Pushed onto the atoms window while the continuous rotation runs: every
// command of its menus and controls (buttons, check boxes, choices, radio
// controls, text fields) asks whether to stop instead of being carried out.
class MyEvtHandler : public wxEvtHandler {
public:
    explicit MyEvtHandler(AtFrame* window);
    void OnCommand(wxCommandEvent& event);

private:
    AtFrame* window_;
};
