/*
 * Plots the spectra into a kept bitmap under a strip of controls, and routes the strip's and the
 * menus' commands to the outputs and dialogs. The selections live in globals such as ir_curve,
 * raman_curve and current_isotope_config: a handler changes them and calls RequestRedraw, and the
 * next paint plots anew and brings the strip back in line with them. A paint without a pending
 * request only copies the bitmap. The window's place goes back to row 2 of window_geometry once,
 * before the frame is destroyed.
 */
#include "spectra/window/spectra_frame.h"

#include "base/app_globals.h"
#include "base/control_layout_gui.h"
#include "base/help_client.h"
#include "base/report.h"
#include "base/shared_menus_gui.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "output/graphics_output_gui.h"
#include "output/graphics_printout.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "platform/window_placement.h"
#include "run/calc_settings.h"
#include "spectra/curve_selection.h"
#include "spectra/device_drawing_gui.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/spectra_parameters_dialog.h"
#include "spectra/spectra_plot.h"
#include "spectra/spectral_text_dialog.h"
#include "spectra/spectrum_plot.h"
#include "view/structure_plot.h"
#include "view/structure_view.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <cmath>
#include <string>
#include <vector>

// Null until the first paint with a client area that isn't empty. Since it outlives the window, a
// new frame may find the picture of an earlier one here.
wxBitmap* spectra_bitmap = nullptr;

namespace {

constexpr int kCellBorder = 2;
constexpr int kChoiceWidth = 100;
constexpr int kButtonWidth = 90;

// These tie the menu items of BuildMenus to the bindings in the frame's constructor.
enum {
    ID_CLOSE = 18770,
    ID_PRINT = 18776,
    ID_PAGE_SETUP = 18778,
    ID_RASTER = 18784,
    ID_METAFILE = 18785,
    ID_POSTSCRIPT = 18782,
    ID_SAVE_SCREEN = 18791,
    ID_TEXT_FILE = 18786,
    ID_SPECTRA_PARAMETERS = 18854,
    ID_NRVS_PARAMETERS = 18855,
    ID_IXS_PARAMETERS = 18856,
    ID_READ_OBSERVED = 18857,
    ID_ABOUT = 24561,
    ID_HELP_TOPICS = 18863,
};

// Keeps the order of the rows, so an index in the choice is the row number that the choice
// handlers pass on to the Select...Curve functions.
wxArrayString Items(const std::vector<std::string>& rows)
{
    wxArrayString items;
    for (const std::string& row : rows)
        items.Add(FromBytes(row));
    return items;
}

wxChoice* MakeChoice(wxWindow* parent, int id, const std::vector<std::string>& rows)
{
    return new wxChoice(parent, id, wxDefaultPosition, wxSize(kChoiceWidth, -1), Items(rows));
}

// True when the choice showed another item before.
bool SelectClamped(wxChoice* choice, int selection)
{
    // The pointer is null for nrvs_choice when the strip was built without NRVS.
    if (!choice || choice->GetCount() == 0)
        return false;
    // An out-of-range selection shows the first row, not the nearest: with 5 rows, 7 becomes 0 and
    // not 4. The caller's global keeps its value.
    if (selection < 0 || selection >= static_cast<int>(choice->GetCount()))
        selection = 0;
    if (choice->GetSelection() == selection)
        return false;
    // SetSelection sends no choice event, so showing a selection doesn't run the handlers and ask
    // for another plot.
    choice->SetSelection(selection);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The strip
// ---------------------------------------------------------------------------

UpperPanel::UpperPanel(wxWindow* parent, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, wxID_ANY, pos, size, style, name)
{
    // Read once: the NRVS column exists for the life of the strip or not at all, whatever
    // nrvs_enabled becomes later.
    const bool nrvs = nrvs_enabled != 0;
    const int centred = wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL | wxALL;
    auto* box = new wxBoxSizer(wxVERTICAL);
    // The sizer fills row by row, so each row must add exactly as many cells as there are columns:
    // 5, or 6 with NRVS. A cell added to or dropped from one row would shift those that follow.
    grid = new wxFlexGridSizer(nrvs ? 6 : 5, 0, 0);

    // First row: configuration, the three labels, an empty cell, Parameters.
    if (isotope_configs_defined >= 2) {
        // The spin control counts from 1 and current_isotope_config from 0, so configuration 0
        // shows as 1.
        configuration_number = current_isotope_config + 1;
        auto* cell = new wxBoxSizer(wxHORIZONTAL);
        cell->Add(new wxStaticText(this, ID_LABEL, "Isoconfig:"), 0, wxALIGN_CENTER_VERTICAL);
        configuration_spin = new wxSpinCtrl(this, ID_CONFIGURATION, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                            wxSP_ARROW_KEYS, 1, isotope_configs_defined, configuration_number);
        cell->Add(configuration_spin, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(cell, 0, centred, kCellBorder);
    } else {
        // With fewer than two configurations there is nothing to choose; the empty text holds the
        // cell so that the labels stay above their choices.
        grid->Add(new wxStaticText(this, ID_TEXT, ""), 0, centred, kCellBorder);
    }
    grid->Add(new wxStaticText(this, ID_TEXT, "Infrared:"), 0, centred, kCellBorder);
    grid->Add(new wxStaticText(this, ID_TEXT, "Raman:"), 0, centred, kCellBorder);
    if (nrvs)
        grid->Add(new wxStaticText(this, ID_TEXT, "NRVS:"), 0, centred, kCellBorder);
    grid->Add(new wxStaticText(this, ID_TEXT, ""), 0, centred, kCellBorder);
    grid->Add(new wxButton(this, ID_PARAMETERS, "Parameters", wxDefaultPosition, wxSize(kButtonWidth, control_height)),
              0, centred, kCellBorder);

    // Second row: Output, the curve choices, PED, Help.
    output_choice = MakeChoice(
        this, ID_OUTPUT, {"Output", "Raster", "Metafile", "PostScript", "Print Current", "Print All", "Text File"});
    // The first item is a heading, not an output; OnOutputChoice depends on the order of this
    // list.
    output_choice->SetSelection(0);
    grid->Add(output_choice, 0, centred, kCellBorder);
    infrared_choice = MakeChoice(this, ID_INFRARED, InfraredChoiceRows());
    SelectClamped(infrared_choice, ir_curve);
    grid->Add(infrared_choice, 0, centred, kCellBorder);
    raman_choice = MakeChoice(this, ID_RAMAN, RamanChoiceRows());
    SelectClamped(raman_choice, raman_curve);
    grid->Add(raman_choice, 0, centred, kCellBorder);
    if (nrvs) {
        nrvs_choice = MakeChoice(this, ID_NRVS, NrvsChoiceRows());
        SelectClamped(nrvs_choice, nrvs_curve);
        grid->Add(nrvs_choice, 0, centred, kCellBorder);
    }
    ped_check = new wxCheckBox(this, ID_PED, "PED");
    ped_check->SetValue(show_ped_curves != 0);
    grid->Add(ped_check, 0, centred, kCellBorder);
    grid->Add(new wxButton(this, ID_HELP, "Help", wxDefaultPosition, wxSize(kButtonWidth, control_height)), 0,
              centred, kCellBorder);

    box->Add(grid, 0, wxALL, 5);
    // The species-component rows are wider than the choices' given width.
    GrowControlsToContent(this);
    // Fitted after the controls have grown, because the frame takes its minimum width from the
    // size the strip has now.
    SetSizerAndFit(box);
}

// ---------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------

SpecFrame::SpecFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE, "frame")
{
    SetStandardFrameIcon(this);
    ApplyStoredPlacement(this, wxRect(pos, size));
    BuildMenus();
    upper_panel = new UpperPanel(this, wxPoint(0, 0), wxDefaultSize, wxSIMPLE_BORDER, "DialogBar");
    // The window is at least as wide as the whole strip.
    const wxSize strip(upper_panel->GetSize().x, spectra_strip_height);
    GrowAndKeepInWorkArea(this, strip);
    // Nor can the user make it too narrow for the strip.
    MinimumClientSizeInWorkArea(this, strip);
    LayoutStrip();

    // Command events of the strip's controls travel up from the panel to the frame, so they can be
    // bound here by id.
    Bind(wxEVT_SPINCTRL, &SpecFrame::OnIsotopeConfiguration, this, UpperPanel::ID_CONFIGURATION);
    // Mouse events don't travel up to the parent, so clicks on the strip never reach this handler.
    Bind(wxEVT_LEFT_DOWN, &SpecFrame::OnLeftDown, this);
    Bind(wxEVT_CHECKBOX, &SpecFrame::OnPedCheck, this, UpperPanel::ID_PED);
    Bind(wxEVT_CHOICE, &SpecFrame::OnInfraredChoice, this, UpperPanel::ID_INFRARED);
    Bind(wxEVT_CHOICE, &SpecFrame::OnRamanChoice, this, UpperPanel::ID_RAMAN);
    Bind(wxEVT_CHOICE, &SpecFrame::OnNrvsChoice, this, UpperPanel::ID_NRVS);
    Bind(wxEVT_BUTTON, &SpecFrame::OnParameters, this, UpperPanel::ID_PARAMETERS);
    Bind(wxEVT_CHOICE, &SpecFrame::OnOutputChoice, this, UpperPanel::ID_OUTPUT);
    Bind(wxEVT_BUTTON, &SpecFrame::OnHelp, this, UpperPanel::ID_HELP);
    Bind(wxEVT_MENU, &SpecFrame::OnCloseMenu, this, ID_CLOSE);
    Bind(wxEVT_MENU, &SpecFrame::OnRasterFile, this, ID_RASTER);
    Bind(wxEVT_MENU, &SpecFrame::OnPostScript, this, ID_POSTSCRIPT);
    Bind(wxEVT_MENU, &SpecFrame::OnMetafile, this, ID_METAFILE);
    Bind(wxEVT_MENU, &SpecFrame::OnSpectralTextFile, this, ID_TEXT_FILE);
    Bind(wxEVT_MENU, &SpecFrame::OnPrint, this, ID_PRINT);
    Bind(wxEVT_MENU, &OnPageSetup, ID_PAGE_SETUP);
    Bind(wxEVT_MENU, &SpecFrame::OnSaveScreen, this, ID_SAVE_SCREEN);
    Bind(wxEVT_PAINT, &SpecFrame::OnPaint, this);
    Bind(wxEVT_SIZE, &SpecFrame::OnSize, this);
    Bind(wxEVT_CLOSE_WINDOW, &SpecFrame::OnCloseWindow, this);
    Bind(wxEVT_MENU, &SpecFrame::OnHelpTopics, this, ID_HELP_TOPICS);
    Bind(wxEVT_MENU, &ShowAboutBox, ID_ABOUT);

    TrackNormalPlacement(this, [this] { StorePlacement(); });
    // Element 4 is the maximised flag that StorePlacement writes.
    if (window_geometry[2][4] != 0)
        OpenMaximised(this, wxRect(GetPosition(), size));
    // Makes the first paint plot; without it the paint could copy a bitmap left by an earlier
    // window.
    spectra_redraw = 1;
}

// Covers a frame deleted without a call to Destroy; after Destroy the flag makes this do nothing.
SpecFrame::~SpecFrame() { StorePlacement(); }

bool SpecFrame::Destroy()
{
    StorePlacement();
    return wxFrame::Destroy();
}

void SpecFrame::StorePlacement()
{
    if (placement_stored_)
        return;
    // Set before the attempt, so a failed store isn't tried again.
    placement_stored_ = true;
    int* row = window_geometry[2];
    // When the normal placement can't be stored, the maximised flag of the row is left as it was
    // too.
    if (StoreNormalPlacement(this, row))
        row[4] = StoredMaximised(this) ? 1 : 0;
}

void SpecFrame::BuildMenus()
{
    auto* file = new wxMenu;
    file->Append(ID_CLOSE, "&Close\tCtrl+W");
    file->AppendSeparator();
    file->Append(ID_PRINT, "&Print\tCtrl+P");
    file->Append(ID_PAGE_SETUP, "&Page Set&up...");
    file->AppendSeparator();
    file->Append(ID_RASTER, "&Raster File...");
    file->Append(ID_METAFILE, "&Metafile...");
    file->Append(ID_POSTSCRIPT, "&PostScript Output...");
    file->Append(ID_SAVE_SCREEN, "&Save Screen...");
    file->Append(ID_TEXT_FILE, "&Spectral Data Text File...");

    auto* settings = new wxMenu;
    settings->Append(ID_SPECTRA_PARAMETERS, "&Spectra Parameters...");
    settings->Append(ID_NRVS_PARAMETERS, "&NRVS Parameters...");
    settings->Append(ID_IXS_PARAMETERS, "&IXS Parameters...");
    settings->Append(ID_READ_OBSERVED, "Read &Observed Spectra...");

    auto* window = new wxMenu;
    BuildWindowMenu(window);

    auto* help = new wxMenu;
    help->Append(ID_ABOUT, "&About QUELTAN...\tAlt-A", "Show about dialog");
    help->Append(ID_HELP_TOPICS, "&QUELTAN Help Topics...\tAlt-H", "Show Help Topics");

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(settings, "&Settings");
    bar->Append(window, "&Window");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
}

void SpecFrame::LayoutStrip()
{
    // The strip spans the client width at the top, spectra_strip_height high.
    if (!upper_panel)
        return;
    const wxSize client = GetClientSize();
    upper_panel->SetSize(0, 0, client.GetWidth(), spectra_strip_height);
}

void SpecFrame::RequestRedraw()
{
    // The flag tells OnPaint to plot instead of copying the bitmap. Refresh only marks the window
    // for painting, so several requests before the next paint cost one plot.
    spectra_redraw = 1;
    Refresh(true);
}

void SpecFrame::ShowSelections()
{
    if (!upper_panel)
        return;
    bool changed = SelectClamped(upper_panel->raman_choice, raman_curve);
    // The call stands before "|| changed" on purpose: the other way round, a change in the Raman
    // choice would skip updating this one.
    changed = SelectClamped(upper_panel->infrared_choice, ir_curve) || changed;
    if (nrvs_enabled)
        changed = SelectClamped(upper_panel->nrvs_choice, nrvs_curve) || changed;
    if (upper_panel->ped_check && upper_panel->ped_check->GetValue() != (show_ped_curves != 0)) {
        upper_panel->ped_check->SetValue(show_ped_curves != 0);
        changed = true;
    }
    // The paint calls this: a strip refreshed unchanged would paint the
    // frame again, and so on for ever while the window is idle.
    if (changed)
        upper_panel->Refresh();
}

void SpecFrame::OnPaint(wxPaintEvent&)
{
    // A paint handler must create a wxPaintDC even if it draws nothing; on Windows the area
    // otherwise stays invalid and paint events keep coming.
    wxPaintDC dc(this);
    // current_dc is global and will point to objects local to this method, so both ways out put
    // the previous value back.
    wxDC* const previous_dc = current_dc;
    current_dc = &dc;
    plot_window_painted = 1;
    output_monochrome = draw_black_and_white ? 1 : 0;

    const wxSize client = GetClientSize();
    const int width = client.GetWidth();
    const int height = client.GetHeight();
    // Kept as halves so that an odd size isn't cut: a height of 701 gives a centre of 350.5 and a
    // drawing area height of 701 again.
    plot_centre_x = width / 2.0;
    plot_centre_y = height / 2.0;
    drawing_area_height = RoundHalfAway(2.0 * plot_centre_y);
    output_dots_per_inch = dc.GetPPI().x > 0 ? dc.GetPPI().x : output_dots_per_inch;

    if (spectra_redraw) {
        // An empty client area, as in a minimised window, can't have a bitmap. The old picture is
        // kept and the request dropped, since OnSize asks again when the size changes.
        if (width > 0 && height > 0) {
            delete spectra_bitmap;
            spectra_bitmap = new wxBitmap(width, height);
            wxMemoryDC memory(*spectra_bitmap);
            current_dc = &memory;
            memory.SetBackground(*wxWHITE_BRUSH);
            memory.Clear();
            // The bitmap covers the whole client area but the plot gets only the height below the
            // strip: with a client height of 700 and a strip of 60, that is 640.
            PlotSpectra(kPlotDeviceContext, width, height - spectra_strip_height, 0.0, output_dots_per_inch,
                        spectra_strip_height);
            if (!dc.Blit(0, 0, width, height, &memory, 0, 0))
                ReportBell();
            // The bitmap is released and current_dc moved off the memory context before that
            // context goes out of scope.
            memory.SelectObject(wxNullBitmap);
            current_dc = &dc;
        }
        spectra_redraw = 0;
    } else if (spectra_bitmap && spectra_bitmap->IsOk()) {
        // Nothing has changed since the last plot, so uncovering the window costs only a copy.
        wxMemoryDC memory(*spectra_bitmap);
        dc.Blit(0, 0, width, height, &memory, 0, 0);
    } else {
        // Reached when no request is pending and no usable bitmap exists, for example after a
        // first paint with an empty client area. Raising the flag makes the next paint plot.
        wxLogError("No bitmap exists");
        spectra_redraw = 1;
        current_dc = previous_dc;
        return;
    }
    ShowSelections();
    current_dc = previous_dc;
}

void SpecFrame::OnSize(wxSizeEvent&)
{
    // The event isn't skipped, so the default handling, which would stretch a frame's only child
    // over the whole client area, doesn't run and the strip keeps its height.
    LayoutStrip();
    RequestRedraw();
    if (upper_panel)
        upper_panel->Refresh();
}

void SpecFrame::OnIsotopeConfiguration(wxSpinEvent& event)
{
    upper_panel->configuration_number = event.GetPosition();
    // From the spin control's 1-based number to the 0-based index: 3 selects configuration 2.
    current_isotope_config = upper_panel->configuration_number - 1;
    RequestRedraw();
}

void SpecFrame::OnInfraredChoice(wxCommandEvent& event)
{
    SelectInfraredCurve(event.GetSelection());
    RequestRedraw();
}

void SpecFrame::OnRamanChoice(wxCommandEvent& event)
{
    SelectRamanCurve(event.GetSelection());
    RequestRedraw();
}

void SpecFrame::OnNrvsChoice(wxCommandEvent& event)
{
    SelectNrvsCurve(event.GetSelection());
    RequestRedraw();
}

void SpecFrame::OnPedCheck(wxCommandEvent& event)
{
    show_ped_curves = event.IsChecked() ? 1 : 0;
    RequestRedraw();
}

void SpecFrame::OnParameters(wxCommandEvent&)
{
    // The dialog's outcome isn't looked at; the spectra are plotted anew however it was left.
    RunSpectraParametersDialog(this);
    RequestRedraw();
}

void SpecFrame::OnOutputChoice(wxCommandEvent& event)
{
    // The choice works as a menu: an item runs its output, then the choice returns to its heading
    // at 0. Picking the heading itself runs nothing.
    const int selection = event.GetSelection();
    upper_panel->output_selection = selection;
    // The handlers called below ignore their event, so an empty one will do.
    wxCommandEvent none;
    switch (selection) {
    case 1: OnRasterFile(none); break;
    case 2: OnMetafile(none); break;
    case 3: OnPostScript(none); break;
    case 4:
        // Must be set before OnPrint, which takes no range itself. The Print menu item calls
        // OnPrint directly and leaves print_range as it stands.
        print_range = 1;
        OnPrint(none);
        break;
    case 5:
        print_range = 6;
        OnPrint(none);
        break;
    case 6: OnSpectralTextFile(none); break;
    default: return;
    }
    upper_panel->output_selection = 0;
    if (upper_panel->output_choice)
        upper_panel->output_choice->SetSelection(0);
}

void SpecFrame::OnPrint(wxCommandEvent&) { PrintWindowPicture(this, 3); }

void SpecFrame::OnRasterFile(wxCommandEvent&)
{
    Craster output;
    output.Run(1, this, "Spectra Window");
}

void SpecFrame::OnMetafile(wxCommandEvent&)
{
    Cmetafile output;
    output.Run(1, this, "Spectra Window");
}

void SpecFrame::OnPostScript(wxCommandEvent&)
{
    Cpostsc output;
    output.Run(0, 1, this, "Spectra Window");
}

void SpecFrame::OnSaveScreen(wxCommandEvent&)
{
    // Hands over the picture as last plotted; nothing is drawn anew for it.
    SaveGraphicsWindow(this, spectra_bitmap);
}

void SpecFrame::OnSpectralTextFile(wxCommandEvent&)
{
    const int remembered_raman = raman_curve;
    const int remembered_ir = ir_curve;
    const auto selection = [](wxChoice* choice) { return choice ? choice->GetSelection() : 0; };
    int raman = selection(upper_panel->raman_choice);
    // Row 0 isn't used for the text file: with Raman at row 0 and infrared at row 2, the dialog
    // starts from Raman 1 and infrared 2. The NRVS row is passed on as it is, 0 included.
    SelectRamanCurve(raman > 0 ? raman : 1);
    int ir = selection(upper_panel->infrared_choice);
    SelectInfraredCurve(ir > 0 ? ir : 1);
    if (nrvs_enabled)
        SelectNrvsCurve(selection(upper_panel->nrvs_choice));
    Cnrvsprint dialog;
    dialog.Run(this);
    // The curves come back; the species, components and the NRVS
    // orientation chosen for the file stay.
    raman_curve = remembered_raman;
    ir_curve = remembered_ir;
}

void SpecFrame::OnLeftDown(wxMouseEvent& event)
{
    const double scale = SpectraPlotParams.horizontal_scale;
    // Without a plotted range there is no wavenumber to report.
    if (!(scale > 0.0) || !std::isfinite(scale))
        return;
    // Pixels from the left edge of the plot, divided by pixels per wavenumber, plus the wavenumber
    // at that edge. With the edge at 80, a scale of 0.5 and a minimum of 100, a click at 280 gives
    // 200 / 0.5 + 100 = 500. There is no upper limit: a click right of the plot reports the
    // extrapolated value.
    double wavenumber = (event.GetX() - spectra_plot_left) / scale + SpectraPlotParams.min_wavenumber;
    // Clicks left of the plot can come out negative, and these are reported as 0.
    if (wavenumber < 0.1)
        wavenumber = 0.0;
    ShowMessage(FormatString("Frequency:%7.2f", wavenumber), "");
}

// Goes through OnCloseWindow like the title bar's close button.
void SpecFrame::OnCloseMenu(wxCommandEvent&) { Close(true); }

void SpecFrame::OnCloseWindow(wxCloseEvent&)
{
    // Hidden at once, because the deletion of a top-level window waits until pending events are
    // handled. This handler replaces the default one, so it has to call Destroy itself.
    Hide();
    Destroy();
}

void SpecFrame::OnHelp(wxCommandEvent&) { ShowHelpPage("hidd_dlgbar2.htm"); }

void SpecFrame::OnHelpTopics(wxCommandEvent&) { ShowHelpPage("hidd_formvw.htm"); }

SpecFrame* MakeSpectraWindow(wxWindow* parent, const wxString& title, const WindowRect& rect)
{
    // The frame destroys itself when closed, so the caller must not delete it, and a pointer kept
    // to it is stale after that.
    return new SpecFrame(parent, title, wxPoint(rect.x, rect.y), wxSize(rect.width, rect.height));
}
