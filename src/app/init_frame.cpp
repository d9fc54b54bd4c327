#include "app/init_frame.h"

#include "app/app_gui_globals_gui.h"
#include "app/basic_parameters.h"
#include "app/document_commands.h"
#include "app/main_frame.h"
#include "app/startup.h"
#include "base/app_globals.h"
#include "base/control_layout_gui.h"
#include "base/file_names.h"
#include "base/help_client.h"
#include "base/program_identity.h"
#include "base/report.h"
#include "base/shared_menus_gui.h"
#include "base/text_frame.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "calc/listing_options_dialog.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"
#include "platform/window_placement.h"
#include "spectra/spectra_plot.h"
#include "view/structure_view.h"

#include <wx/button.h>
#include <wx/cmndata.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

namespace {

// A one-line label at a fixed place, in the panel's font like the buttons
// beside it: at least width wide, wider where its text needs it. Returns
// its right edge.
int AddLabel(wxWindow* parent, const wxString& text, const wxPoint& pos, int width)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, pos, wxDefaultSize, wxST_NO_AUTORESIZE);
    label->SetSize(wxSize(std::max(width, label->GetBestSize().x), 20));
    return label->GetRect().GetRight();
}
} // namespace

// ---------------------------------------------------------------------------
// Panel
// ---------------------------------------------------------------------------

InitPanel::InitPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                     const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    const int left = 14;
    const wxSize button(80, 20);
    AddLabel(this, "No data present - select option below", wxPoint(left, 6), 260);
    new wxButton(this, ID_START_NEW_BUTTON, "New", wxPoint(left, 30), button);
    AddLabel(this, "Enter a new data set", wxPoint(104, 30), 116);
    new wxButton(this, ID_START_OPEN_BUTTON, "Open", wxPoint(left, 58), button);
    AddLabel(this, "Open an old data file", wxPoint(104, 58), 116);
    new wxButton(this, ID_START_IMPORT_BUTTON, "Import", wxPoint(left, 86), button);
    if (import_button_label.empty())
        import_button_label = "Import a structure file";
    const int import_label_right = AddLabel(this, FromBytes(import_button_label), wxPoint(104, 86), 116);
    wxArrayString labels;
    for (int i = 0; i < import_list_count && i < kImportListCount; ++i)
        labels.Add(FromBytes(import_list_labels[i]));
    // The choice follows its label, however wide the font makes that.
    import_choice = new wxChoice(this, ID_START_IMPORT_CHOICE, wxPoint(std::max(222, import_label_right + 3), 86),
                                 wxSize(120, -1), labels);
    if (import_list_choice >= 0 && import_list_choice < static_cast<int>(labels.size()))
        import_choice->SetSelection(import_list_choice);
    new wxButton(this, ID_START_QUIT_BUTTON, "Quit", wxPoint(left, 114), button);
    AddLabel(this, FromBytes("Exit " + product_name), wxPoint(104, 114), 120);
    new wxButton(this, ID_START_HELP_BUTTON, "Help", wxPoint(left, 142), button);

    // The picture beside the program; a missing or unreadable one leaves
    // the area empty.
    std::string picture = ProgramFilePath("DEFAULT.PNG");
    if (wxFileName::FileExists(FromPath(picture))) {
        wxLogNull quiet;
        wxImage image;
        if (image.LoadFile(FromPath(picture), wxBITMAP_TYPE_PNG) && image.IsOk())
            new wxStaticBitmap(this, wxID_ANY, wxBitmap(image), wxPoint(10, 180));
    }
    // GTK's buttons are taller than the places above allow for; the margin
    // of the picture's left edge goes round the whole.
    SetMinSize(SpreadFixedControls(this) + wxSize(10, 10));
}

// ---------------------------------------------------------------------------
// Frame
// ---------------------------------------------------------------------------

InitFrame::InitFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE, "frame")
{
    ApplyStoredPlacement(this, wxRect(pos, size));
    SetStandardFrameIcon(this);

    file_menu = new wxMenu;
    file_menu->Append(ID_START_NEW_MENU, "&New\tCtrl+N", FromBytes("Enter data for a new " + product_name + " file"));
    file_menu->Append(ID_START_OPEN_MENU, "&Open\tCtrl+O");
    file_menu->AppendSeparator();
    recent_menu = new wxMenu;
    file_menu->Append(ID_OPEN_RECENT_MENU, "&Open Recent File", recent_menu);
    file_history.UseMenu(recent_menu);
    file_history.AddFilesToMenu(recent_menu);
    file_menu->AppendSeparator();
    file_menu->Append(ID_IMPORT_FILE_MENU, "&Import File...", "Import a data file");
    file_menu->AppendSeparator();
    file_menu->Append(ID_PAGE_SETUP_MENU, "&Page Set&up...");
    file_menu->AppendSeparator();
    file_menu->Append(ID_START_EXIT_MENU, "E&xit\tCtrl+X");

    parameter_menu = BuildParameterMenu();

    help_menu = new wxMenu;
    help_menu->Append(ID_HELP_TOPICS, FromBytes("&" + product_name + " Help Topics...\tCtrl+H"), "Show Help Topics");
    help_menu->AppendSeparator();
    help_menu->Append(ID_ABOUT, FromBytes("&About " + product_name + "...\tCtrl+A"), "Show About dialog");

    menu_bar = new wxMenuBar;
    menu_bar->Append(file_menu, "&File");
    menu_bar->Append(parameter_menu, "&Settings");
    menu_bar->Append(help_menu, "&Help");
    SetMenuBar(menu_bar);

    Bind(wxEVT_BUTTON, &InitFrame::OnHelpButton, this, ID_START_HELP_BUTTON);
    Bind(wxEVT_MENU, &InitFrame::OnNew, this, ID_START_NEW_MENU);
    Bind(wxEVT_MENU, &InitFrame::OnExit, this, ID_START_EXIT_MENU);
    Bind(wxEVT_MENU, &InitFrame::OnOpen, this, ID_START_OPEN_MENU);
    Bind(wxEVT_MENU, &ShowAboutBox, ID_ABOUT);
    Bind(wxEVT_MENU, &InitFrame::OnHelpContents, this, ID_HELP_TOPICS);
    Bind(wxEVT_CLOSE_WINDOW, &InitFrame::OnClose, this);
    Bind(wxEVT_SHOW, &InitFrame::OnShow, this);
    Bind(wxEVT_BUTTON, &InitFrame::OnExit, this, ID_START_QUIT_BUTTON);
    Bind(wxEVT_MENU, &OnImportFile, ID_IMPORT_FILE_MENU);
    Bind(wxEVT_MENU, &OnPageSetup, ID_PAGE_SETUP_MENU);
    Bind(wxEVT_MENU, &OnOpenRecentFile, ID_RECENT_FILE_FIRST, ID_RECENT_FILE_LAST);
    Bind(wxEVT_MENU, &InitFrame::OnParameterMenu, this, ID_PARAMETER_MENU_FIRST, ID_PARAMETER_MENU_LAST);
    Bind(wxEVT_BUTTON, &InitFrame::OnNew, this, ID_START_NEW_BUTTON);
    Bind(wxEVT_BUTTON, &InitFrame::OnOpen, this, ID_START_OPEN_BUTTON);
    Bind(wxEVT_BUTTON, &InitFrame::OnImportListed, this, ID_START_IMPORT_BUTTON);

    TrackNormalPlacement(this, [this] { StoreNormalPlacement(this, start_window_geometry); });
}

void InitFrame::OnShow(wxShowEvent& event)
{
    // The start window shows only while no model is open. The toolkit
    // counts it shown again when the window manager's map of it arrives
    // after the main window has hidden it (a model opened at start-up), and
    // would then bring it up over the model.
    if (event.IsShown() && main_frame)
        CallAfter([this] {
            if (main_frame && IsShown())
                Hide();
        });
    event.Skip();
}

void InitFrame::OnHelpButton(wxCommandEvent&) { ShowHelpPage("index.htm"); }
void InitFrame::OnHelpContents(wxCommandEvent&) { ShowHelpPage("index.htm"); }
void InitFrame::OnNew(wxCommandEvent&) { NewDataSet(); }
void InitFrame::OnOpen(wxCommandEvent&) { OpenDataFile(); }
void InitFrame::OnExit(wxCommandEvent&)
{
    // Typing in the text windows first, then the open model's changes.
    if (SettleTextWindows(nullptr) && AskSaveChangesBeforeModelCloses())
        QuitProgram();
}

// A forced close, which asks nothing more.
void InitFrame::Quit() { Close(true); }

void QuitProgram()
{
    if (init_frame)
        init_frame->Quit();
    else if (main_frame)
        main_frame->Destroy();
}

void InitFrame::OnParameterMenu(wxCommandEvent& event) { DispatchParameterMenu(event.GetId() - ID_PARAMETER_MENU_FIRST); }

void InitFrame::OnImportListed(wxCommandEvent&)
{
    if (!panel || !panel->import_choice)
        return;
    int selection = panel->import_choice->GetSelection();
    int format_id = ImportListFormatId(selection);
    if (format_id < 0)
        return;   // nothing chosen: nothing to import
    import_list_choice = selection;
    ImportChosenFormat(format_id);
}

void InitFrame::OnClose(wxCloseEvent& event)
{
    if (KeepStartWindowOpen() && event.CanVeto()) {
        event.Veto();
        return;
    }
    // Closed by the window manager or the session: typing in the text
    // windows and the open model's unsaved changes first. A forced close
    // has been asked for already.
    if (event.CanVeto() && (!SettleTextWindows(nullptr) || !AskSaveChangesBeforeModelCloses())) {
        event.Veto();
        return;
    }
    // The program ends: every window open stores its place and size now.
    StoreEveryWindowPlacement();
    OnStartWindowClosing();
    file_history.RemoveMenu(recent_menu);
    Destroy();
    if (init_frame == this)
        init_frame = nullptr;
}

// ---------------------------------------------------------------------------
// Shared handlers
// ---------------------------------------------------------------------------

void OnOpenRecentFile(wxCommandEvent& event) { OpenRecentFile(event.GetId()); }

void OnImportFile(wxCommandEvent&)
{
    int format_id = RunImportChooser();
    if (format_id >= 0)
        ImportChosenFormat(format_id);
}

void ImportChosenFormat(int format_id) { ImportFileOfFormat(format_id); }

wxMenu* BuildParameterMenu()
{
    auto* menu = new wxMenu;
    menu->Append(24567, "&Basic Parameters...");
    menu->Append(24568, "&Listing...");
    menu->Append(24569, "&Atom Plot Parameters...");
    menu->Append(24570, "&Spectra Parameters...");
    return menu;
}

void DispatchParameterMenu(int n)
{
    switch (n) {
    case 0: ShowBasicParametersDialog(); break;
    case 1: ShowListingOptionsDialog(); break;
    case 2: ShowAtomPlotParametersDialog(); break;
    case 3: ShowSpectraParametersDialog(); break;
    default: ShowMessage("Menu option out of range", "Error"); break;
    }
}
