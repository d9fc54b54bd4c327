// The spectra window: the control strip along its top (isotope
// configuration, the Infrared, Raman and NRVS curve choices, PED, the
// parameters, the outputs and help) and below it the spectra of the
// current isotope configuration, painted from a kept bitmap. A click in
// the plot reports the wavenumber there.
#pragma once

#include <wx/frame.h>
#include <wx/panel.h>

class wxBitmap;
class wxCheckBox;
class wxChoice;
class wxFlexGridSizer;
class wxMenu;
class wxMenuBar;
class wxSpinCtrl;
class wxSpinEvent;
struct WindowRect;

// The kept picture of the client area; replaced at each plot, not deleted
// with the window.
extern wxBitmap* spectra_bitmap;

// The control strip ("DialogBar"); the frame handles its controls' events.
class UpperPanel : public wxPanel {
public:
    enum {
        ID_LABEL = 8710,
        ID_CONFIGURATION = 8926,
        ID_TEXT = 9021,
        ID_PARAMETERS = 8910,
        ID_OUTPUT = 8233,
        ID_INFRARED = 8122,
        ID_RAMAN = 8232,
        ID_NRVS = 8234,
        ID_PED = 8985,
        ID_HELP = 18435,
    };
    UpperPanel(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style, const wxString& name);

    wxChoice* infrared_choice = nullptr;
    wxChoice* raman_choice = nullptr;
    wxChoice* nrvs_choice = nullptr;
    wxChoice* output_choice = nullptr;
    wxCheckBox* ped_check = nullptr;
    wxSpinCtrl* configuration_spin = nullptr;
    wxFlexGridSizer* grid = nullptr;
    int output_selection = 0;
    int configuration_number = 1;   // 1-based
};

class SpecFrame : public wxFrame {
public:
    SpecFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size);
    ~SpecFrame() override;
    // Stores the window's place first: the next spectra window may be made
    // before this one is deleted.
    bool Destroy() override;

    UpperPanel* upper_panel = nullptr;

    // Every change of a selection, the configuration, the size or the
    // parameters: plot anew at the next paint.
    void RequestRedraw();

    void OnIsotopeConfiguration(wxSpinEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnPedCheck(wxCommandEvent& event);
    void OnInfraredChoice(wxCommandEvent& event);
    void OnRamanChoice(wxCommandEvent& event);
    void OnNrvsChoice(wxCommandEvent& event);
    void OnParameters(wxCommandEvent& event);
    void OnOutputChoice(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnCloseMenu(wxCommandEvent& event);
    void OnRasterFile(wxCommandEvent& event);
    void OnPostScript(wxCommandEvent& event);
    void OnMetafile(wxCommandEvent& event);
    void OnSpectralTextFile(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnSaveScreen(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnHelpTopics(wxCommandEvent& event);

private:
    void BuildMenus();
    void LayoutStrip();
    // Row 2 of window_geometry, once: a window being replaced must not
    // overwrite its successor's place.
    void StorePlacement();
    bool placement_stored_ = false;
    // The strip's controls from the selections; the strip is refreshed
    // only when one of them changed.
    void ShowSelections();
};

// Makes the spectra window (not yet shown) over parent at rect, maximised
// when row 2 of window_geometry says so.
SpecFrame* MakeSpectraWindow(wxWindow* parent, const wxString& title, const WindowRect& rect);
