// TextFrame: the window of text files (calculation listing, coordination
// and mean-square listings, a listing named on the command line). One
// editable text field loaded from a file, saved to it or under a new name,
// printed page by page, with a font of its own and the edit commands. The
// caller owns the geometry record (x, y, width, height, state) and the open
// flag, which is true while the window exists.
#pragma once

#include <wx/frame.h>

#include <functional>
#include <string>

class TextView;

// Menu ids of the text window.
enum {
    ID_TEXT_CLOSE = 18449,
    ID_TEXT_SAVE = 18450,
    ID_TEXT_SAVE_AS = 18451,
    ID_TEXT_PRINT = 18444,
    ID_TEXT_PAGE_SETUP = 18441,
    ID_TEXT_CUT = 18445,
    ID_TEXT_COPY = 18446,
    ID_TEXT_PASTE = 18447,
    ID_TEXT_SELECT_ALL = 18448,
    ID_TEXT_FONT = 18455,
    ID_TEXT_HELP = 18439,
    ID_TEXT_ABOUT = 24561,
};

class TextFrame : public wxFrame {
public:
    TextFrame(int* geometry, bool* open_flag, const std::string& path, wxWindow* parent, wxWindowID id,
              const wxString& title);
    ~TextFrame() override;

    // Loads another file into the window and makes it the window's path.
    void LoadFile(const std::string& path);
    // Writes the text to the window's path; false when it cannot (the
    // failure is reported).
    bool SaveText();
    // The question before the window's typed text would be lost ("Save
    // changes to file: <path>?", Yes, No and, with can_cancel, Cancel):
    // true when the text may go (unchanged, saved, or No, which drops the
    // typing: the window shows its file again); false on Cancel or, with
    // can_cancel, when Yes could not save. Without can_cancel a failed save
    // loses the text.
    bool SettleEdits(bool can_cancel);
    // The question before a command writes anew the file the window shows
    // (the typing could not stay there): Yes saves the text under another
    // name, chosen as Save As chooses it; No drops the typing. True when
    // the command may go on; false on Cancel, a name not chosen, or a save
    // that failed (the window keeps its typing).
    bool SettleEditsBeforeRewrite();
    // The program ends without asking (the system asked it to end): the
    // typing, if any, goes into a new file beside the window's file (in the
    // home folder where that cannot be made), which the next start names;
    // the window then shows its file again. False when it could be kept
    // nowhere.
    bool KeepEdits();

    const std::string& Path() const { return path_; }
    TextView* TextField() const { return text_; }

    void OnCloseCommand(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnFont(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnUpdateCut(wxUpdateUIEvent& event);
    void OnUpdateCopy(wxUpdateUIEvent& event);
    void OnUpdatePaste(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnActivate(wxActivateEvent& event);

private:
    void BuildMenus();
    // The Save As file selector; an empty path when none was chosen.
    std::string ChooseSaveName();
    // After the text was saved to path: the window's file and title.
    void TakeSavedPath(const std::string& path);
    bool SaveTextTo(const std::string& path);
    // The window's place and size into the caller's record.
    void StorePlacement();

    TextView* text_ = nullptr;
    std::string path_;
    // The window's file could not be read: its text is not the file's, and
    // nothing of the window may be written over it.
    bool file_unread_ = false;
    // The group and mode of the window's file as it was read or saved: what
    // typing kept at an end may grant (another file put at the path since
    // grants nothing to it).
    bool access_known_ = false;
    unsigned access_group_ = 0;
    unsigned access_mode_ = 0;
    std::string access_list_;   // its access list beyond the mode; empty: none
    std::string access_path_;   // the file itself, its links followed
    void NoteAccess();
    int placement_[5] = {0, 0, 0, 0, 0};
    int* geometry_;
    bool* open_flag_;
};

// Shows the file path in the text window that window and open keep: an
// open window reloads it (typed text is asked about first: Cancel keeps the
// window's text and path); otherwise a new window (parent, placement record
// geometry, title) is made, kept in window and shown. A command that writes
// the file an open window shows asks SettleTextWindow first, before it
// writes: a question here would come too late to keep both.
void ShowTextWindow(TextFrame*& window, bool& open, int* geometry, const std::string& path, wxWindow* parent,
                    const wxString& title);

// Before a command writes anew the file that the text window of window and
// open shows: the question about the window's typing, with Cancel
// (TextFrame::SettleEditsBeforeRewrite). True when the command may go on
// (nothing typed, the typing saved elsewhere, or dropped by No); false on
// Cancel, or when the save asked for did not happen (the window keeps its
// typing).
bool SettleTextWindow(TextFrame* window, bool open);

// Ended without asking (a signal): every text window's typing is kept as
// TextFrame::KeepEdits keeps it, and noted for the next start.
void KeepTextWindowsTyping();
// At start-up: names the typing kept at the last end, where it is.
void TellKeptTyping();

// Before windows close: the question about the typing of every text window
// that closes with owner (its own and those of the windows it owns; every
// text window when owner is null), one after the other while they are all
// still there. False at the first Cancel, or save that failed: nothing
// should close then.
bool SettleTextWindows(wxWindow* owner);

// The file selector of Save As, replaceable so that tests can answer it.
struct SaveFileRequest {
    wxString title;
    wxString folder;
    wxString name;
    wxString extension;
    wxString wildcard;
    long flags;
};
using SaveFileSelector = std::function<wxString(const SaveFileRequest&, wxWindow* parent)>;
// Installs selector (an empty one restores the toolkit's file selector).
void SetTextSaveSelector(SaveFileSelector selector);

// Sets text_font, the text windows' font: the normal font, upright, with the
// face and size of text_font_settings (a negative size is a character
// height; the font takes its magnitude, no smaller than SmallestPointSize
// of the face).
void RebuildTextFont();
