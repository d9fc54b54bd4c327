// The start window: File, Settings and Help menus and a panel of large
// buttons (New, Open, Import with its format choice, Quit, Help) above the
// program's picture. It is the top window for the whole run; closing it
// ends the program. It is hidden while a model is open in the main window.
#pragma once

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>

// Control and menu ids of the start window.
enum {
    ID_START_NEW_MENU = 18436,
    ID_START_EXIT_MENU = 18437,
    ID_START_OPEN_MENU = 18438,
    ID_HELP_TOPICS = 18439,
    ID_IMPORT_FILE_MENU = 18440,
    ID_PAGE_SETUP_MENU = 18441,
    ID_OPEN_RECENT_MENU = 18443,
    ID_START_QUIT_BUTTON = 18456,
    ID_START_NEW_BUTTON = 18457,
    ID_START_OPEN_BUTTON = 18458,
    ID_START_IMPORT_BUTTON = 18459,
    ID_START_HELP_BUTTON = 18460,
    ID_START_IMPORT_CHOICE = 18472,
    ID_ABOUT = 24561,
    ID_PARAMETER_MENU_FIRST = 24567,
    ID_PARAMETER_MENU_LAST = 24575,
    ID_RECENT_FILE_FIRST = 5051,
    ID_RECENT_FILE_LAST = 5059,
};

class InitPanel : public wxPanel {
public:
    InitPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
              const wxString& name);

    wxChoice* import_choice = nullptr;
};

class InitFrame : public wxFrame {
public:
    InitFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size);

    InitPanel* panel = nullptr;
    wxMenu* file_menu = nullptr;
    wxMenu* help_menu = nullptr;
    wxMenu* recent_menu = nullptr;
    wxMenu* parameter_menu = nullptr;
    wxMenuBar* menu_bar = nullptr;

    void OnHelpButton(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnHelpContents(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnShow(wxShowEvent& event);
    // Ends the program without asking: the caller has asked.
    void Quit();
    void OnParameterMenu(wxCommandEvent& event);
    void OnImportListed(wxCommandEvent& event);
};

// File > Exit once its questions are answered, and the end the system asks
// for: every window closes without asking more and the program ends.
void QuitProgram();

// Handlers and menu builders shared with the main window (those of every
// frame are in base/shared_menus_gui.h).
void OnOpenRecentFile(wxCommandEvent& event);
void OnImportFile(wxCommandEvent& event);
void ImportChosenFormat(int format_id);
wxMenu* BuildParameterMenu();
// n = menu id - 24567: 0 basic parameters, 1 listing, 2 atom plot,
// 3 spectra; anything else shows "Menu option out of range".
void DispatchParameterMenu(int n);

