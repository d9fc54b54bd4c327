#include "base/text_frame.h"

#include "base/app_globals.h"
#include "base/control_layout_gui.h"
#include "base/file_names.h"
#include "base/help_client.h"
#include "base/print_report_gui.h"
#include "base/program_identity.h"
#include "base/report.h"
#include "base/shared_menus_gui.h"
#include "base/text_printout.h"
#include "base/text_view_gui.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "document/defaults.h"
#include "platform/end_request.h"
#include "platform/file_replacement.h"
#include "platform/installed_faces.h"
#include "platform/system_reason.h"
#include "platform/window_placement.h"

#include <wx/confbase.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/printdlg.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SaveFileSelector save_selector;

wxString ToolkitSaveSelector(const SaveFileRequest& r, wxWindow* parent)
{
    return wxFileSelector(r.title, r.folder, r.name, r.extension, r.wildcard, r.flags, parent);
}

bool OwnedBy(wxWindow* window, wxWindow* owner)
{
    for (wxWindow* w = window->GetParent(); w; w = w->GetParent())
        if (w == owner)
            return true;
    return false;
}

// Where the typing kept at an end without questions is noted for the
// next start.
const wxString kKeptTypingGroup = "/KeptTyping";

wxString KeptEntry(long n, const char* key) { return wxString::Format("%s/%ld/%s", kKeptTypingGroup, n, key); }

void NoteKeptTyping(const std::string& path, const std::string& kept)
{
    if (!config)
        return;
    long n = 1;
    while (config->HasEntry(KeptEntry(n, "file")))
        ++n;
    config->Write(KeptEntry(n, "file"), FromPath(path));
    config->Write(KeptEntry(n, "kept"), FromPath(kept));
    config->Flush();
}

// The group and mode a kept file may grant: those of the listing as the
// window read it, when known.
struct ListingAccess {
    bool known;
    unsigned group;
    unsigned mode;
    std::string list;   // the access list beyond the mode (empty: none)
    std::string path;   // the listing, its links followed
};

// Whether whoever may reach the folder kept (a path with no links) may
// reach the file listing (one too): each folder above the listing that is
// neither kept nor above it lets everybody through (its owner, its group
// and the others may search it, and no access list may shut one out).
bool ReachedAlike(const std::string& listing, const std::string& kept)
{
    std::string folder = listing;
    for (;;) {
        const std::size_t slash = folder.rfind('/');
        if (slash == std::string::npos)
            return false;
        folder = slash == 0 ? "/" : folder.substr(0, slash);
        if (folder == "/" || folder == kept || kept.rfind(folder + "/", 0) == 0)
            return true;
        struct stat status {};
        std::string list;
        if (::stat(folder.c_str(), &status) != 0 || (status.st_mode & 0111) != 0111 ||
            !ReadAccessList(folder, list) || !list.empty())
            return false;
    }
}

// Writes text into a new file named after base (base + ".unsaved", or with
// a number where that is taken) that grants no more than the listing, which
// the text is of, and no more than a new file made there gets; its name, or
// empty when none could be made. Where not all who may reach the new file's
// folder may reach the listing (one in a private folder, the typing kept in
// the home folder), it is the user's alone. The name is walked as every
// writer walks it: another user's link in a folder where everybody may put
// links is not followed, and nothing is made.
std::string WriteBesideAsNew(const std::string& base, const ListingAccess& listing, const TextDocument& text)
{
    for (int n = 1; n < 100; ++n) {
        const std::string name = base + ".unsaved" + (n > 1 ? std::to_string(n) : std::string());
        // The writers' own walk of the name finds the file it ends at, on
        // an empty file of its own that it then drops: made new there as
        // open(O_CREAT, 0666) makes one, its mode is what a new file gets
        // (the folder's default access list applied, or else the umask).
        std::string target;
        struct stat fresh {};
        unsigned within_list = 0;
        {
            FileReplacement walk(name);
            target = walk.Target();
            struct stat standing {};
            if (!target.empty() && ::lstat(target.c_str(), &standing) == 0)
                continue;
            if (!walk.Ready())
                return std::string();
            const int probe = walk.NewDescriptor();
            const bool seen = probe >= 0 && ::fstat(probe, &fresh) == 0 && ModeWithinAccessList(probe, within_list);
            if (probe >= 0)
                ::close(probe);
            if (!seen)
                return std::string();
        }
        const unsigned new_mode = static_cast<unsigned>(fresh.st_mode) & 07777;
        // Private until it grants what it may, before it holds a byte; made
        // where the walk ended, never through a link put there since. The
        // folder's default access list gives it its entries as to any new
        // file; the mode then sets what they may.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::string();
        }
        struct stat made {};
        bool given = ::fstat(fd, &made) == 0;
        // What the listing grants goes only to those who could reach it:
        // where others may reach the folder the file is made in, and not
        // the listing, the file is the user's alone.
        const std::string folder = target.substr(0, target.rfind('/') + 1);
        char* real_folder = given ? ::realpath(folder.empty() ? "." : folder.c_str(), nullptr) : nullptr;
        const bool reached = real_folder && ReachedAlike(listing.path, real_folder);
        std::free(real_folder);
        // Without a list, no more than the new file's list let anybody (the
        // mode alone would hand its mask to the owning group). A listing
        // with an access list: its list, under the mask its mode and the new
        // file's allow, so that nobody named in it gains by the copy.
        unsigned mode = within_list;
        std::string list;
        if (listing.known && !reached) {
            mode &= listing.mode & 07700;
        } else if (listing.known && listing.list.empty()) {
            mode &= listing.mode;
        } else if (listing.known) {
            mode = new_mode & listing.mode;
            list = listing.list;
        }
        if (given)
            given = GiveAccess(fd, made.st_uid, listing.known ? listing.group : made.st_gid, mode, list);
        std::FILE* out = given ? ::fdopen(fd, "wb") : nullptr;
        if (!out) {
            ::close(fd);
            std::remove(target.c_str());
            return std::string();
        }
        const bool written = text.WriteTo(out);
        if (std::fclose(out) != 0 || !written) {
            std::remove(target.c_str());
            return std::string();
        }
        return name;
    }
    return std::string();
}

} // namespace

// The text windows' font: the normal font, upright, with the face and
// size of text_font_settings (no smaller than the face ever showed).
void RebuildTextFont()
{
    wxFont font = *wxNORMAL_FONT;
    font.SetStyle(wxFONTSTYLE_NORMAL);
    const wxString face = FromBytes(text_font_settings.face);
    SetInstalledFace(font, face);
    int size = text_font_settings.point_size < 0 ? -text_font_settings.point_size : text_font_settings.point_size;
    size = std::max(size, SmallestPointSize(face));
    if (size > 0)
        font.SetPointSize(size);
    text_font = font;
}

void SetTextSaveSelector(SaveFileSelector selector) { save_selector = std::move(selector); }

TextFrame::TextFrame(int* geometry, bool* open_flag, const std::string& path, wxWindow* parent, wxWindowID id,
                     const wxString& title)
    : geometry_(geometry), open_flag_(open_flag)
{
    WindowRect r = ClampWindowGeometry(geometry, 500, 400);
    Create(parent, id, title, wxPoint(r.x, r.y), wxSize(r.width, r.height), wxDEFAULT_FRAME_STYLE, "frame");
    SetStandardFrameIcon(this);
    ApplyStoredPlacement(this, wxRect(r.x, r.y, r.width, r.height));
    BuildMenus();
    // A stored place or size beyond the screen's work area comes inside it,
    // and at a place the program chooses the window goes where it hides
    // none of the program's others.
    GrowAndKeepInWorkArea(this, wxSize(0, 0));
    PlaceStoredWindowInSight(this, geometry);
    TrackNormalPlacement(this, [this] { StorePlacement(); });

    path_ = path;

    // The text is read from the file as it is shown: a listing of any size
    // shows at once.
    text_ = new TextView(this, wxID_ANY, wxDefaultPosition, wxSize(504, 300), "text");
    RebuildTextFont();
    text_->SetFont(text_font);

    Bind(wxEVT_CLOSE_WINDOW, &TextFrame::OnClose, this);
    Bind(wxEVT_ACTIVATE, &TextFrame::OnActivate, this);
    LoadFile(path);
    Show();
    if (open_flag_)
        *open_flag_ = true;
    text_->DiscardEdits();
    text_->SetInsertionPoint(0);
}

void ShowTextWindow(TextFrame*& window, bool& open, int* geometry, const std::string& path, wxWindow* parent,
                    const wxString& title)
{
    if (open && window) {
        // Typing in the window is asked about first; Cancel keeps the
        // window as it is. Its own file, written anew already, cannot take
        // the typing.
        const bool settled =
            window->Path() == path ? window->SettleEditsBeforeRewrite() : window->SettleEdits(true);
        if (settled) {
            window->LoadFile(path);
            window->SetTitle(title);
        }
        return;
    }
    window = new TextFrame(geometry, &open, path, parent, wxID_ANY, title);
    window->Show();
    window->Raise();
}

bool SettleTextWindow(TextFrame* window, bool open) { return !open || !window || window->SettleEditsBeforeRewrite(); }

void KeepTextWindowsTyping()
{
    for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext())
        if (auto* window = dynamic_cast<TextFrame*>(node->GetData()))
            window->KeepEdits();
}

void TellKeptTyping()
{
    if (!config || !config->HasGroup(kKeptTypingGroup))
        return;
    std::string text;
    for (long n = 1; config->HasEntry(KeptEntry(n, "file")); ++n) {
        const std::string path = ToPath(config->Read(KeptEntry(n, "file"), wxString()));
        const std::string kept = ToPath(config->Read(KeptEntry(n, "kept"), wxString()));
        if (!text.empty())
            text += "\n";
        text += "The changes typed into " + path + " were not saved when the program was asked to end: " +
                (kept.empty() ? std::string("they could be kept nowhere.") : "they are kept in " + kept + ".");
    }
    config->DeleteGroup(kKeptTypingGroup);
    config->Flush();
    if (!text.empty())
        ShowMessage(text, "Message");
}

bool SettleTextWindows(wxWindow* owner)
{
    for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
        auto* window = dynamic_cast<TextFrame*>(node->GetData());
        if (!window || window->IsBeingDeleted() || (owner && !OwnedBy(window, owner)))
            continue;
        if (!window->SettleEdits(true))
            return false;
    }
    return true;
}

TextFrame::~TextFrame()
{
    // Closed by its owner without a close event: the last chance to save.
    SettleEdits(false);
    StorePlacement();
    if (open_flag_)
        *open_flag_ = false;
}

void TextFrame::StorePlacement()
{
    if (geometry_ && StoreNormalPlacement(this, placement_)) {
        for (int i = 0; i < 5; ++i)
            geometry_[i] = placement_[i];
    }
}

void TextFrame::BuildMenus()
{
    auto* file = new wxMenu;
    file->Append(ID_TEXT_CLOSE, "&Close");
    file->AppendSeparator();
    file->Append(ID_TEXT_SAVE, "&Save");
    file->Append(ID_TEXT_SAVE_AS, "&Save As");
    file->AppendSeparator();
    file->Append(ID_TEXT_PRINT, "&Print...", "Print");
    file->Append(ID_TEXT_PAGE_SETUP, "&Page Set&up");
    file->AppendSeparator();

    auto* edit = new wxMenu;
    edit->Append(ID_TEXT_CUT, "Cu&t\tCtrl+X", "Cut");
    edit->Append(ID_TEXT_COPY, "&Copy\tCtrl+C", "Copy");
    edit->Append(ID_TEXT_PASTE, "&Paste\tCtrl+V", "Paste");
    edit->Append(ID_TEXT_SELECT_ALL, "Select A&ll\tCtrl+A", "Select All");

    auto* window = new wxMenu;
    window->Append(ID_TEXT_FONT, "&Font...", "Change typeface and size");
    window->AppendSeparator();
    BuildWindowMenu(window);

    auto* help = new wxMenu;
    help->Append(ID_TEXT_HELP, "&Help Topics...\tCtrl+H", "Show Help Topics");
    help->AppendSeparator();
    help->Append(ID_TEXT_ABOUT, "&About " + FromBytes(product_name) + "...", "Show about dialog");

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(window, "&Window");
    bar->Append(help, "&Help");
    SetMenuBar(bar);

    Bind(wxEVT_MENU, &TextFrame::OnCloseCommand, this, ID_TEXT_CLOSE);
    Bind(wxEVT_MENU, &TextFrame::OnSave, this, ID_TEXT_SAVE);
    Bind(wxEVT_MENU, &TextFrame::OnSaveAs, this, ID_TEXT_SAVE_AS);
    Bind(wxEVT_MENU, &TextFrame::OnPrint, this, ID_TEXT_PRINT);
    Bind(wxEVT_MENU, &OnPageSetup, ID_TEXT_PAGE_SETUP);
    Bind(wxEVT_MENU, &TextFrame::OnCut, this, ID_TEXT_CUT);
    Bind(wxEVT_MENU, &TextFrame::OnCopy, this, ID_TEXT_COPY);
    Bind(wxEVT_MENU, &TextFrame::OnPaste, this, ID_TEXT_PASTE);
    Bind(wxEVT_MENU, &TextFrame::OnSelectAll, this, ID_TEXT_SELECT_ALL);
    Bind(wxEVT_MENU, &TextFrame::OnFont, this, ID_TEXT_FONT);
    Bind(wxEVT_MENU, &TextFrame::OnHelp, this, ID_TEXT_HELP);
    Bind(wxEVT_MENU, &ShowAboutBox, ID_TEXT_ABOUT);
    Bind(wxEVT_UPDATE_UI, &TextFrame::OnUpdateCut, this, ID_TEXT_CUT);
    Bind(wxEVT_UPDATE_UI, &TextFrame::OnUpdateCopy, this, ID_TEXT_COPY);
    Bind(wxEVT_UPDATE_UI, &TextFrame::OnUpdatePaste, this, ID_TEXT_PASTE);
    // The window list belongs to the main window: its commands go there.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (wxWindow* parent = GetParent())
            parent->GetEventHandler()->ProcessEvent(event);
    }, 18893, 18898);
}

void TextFrame::LoadFile(const std::string& path)
{
    path_ = path;
    file_unread_ = !text_->LoadFile(path);
    NoteAccess();
    if (!file_unread_)
        return;
    const int error = errno;
    if (const char* kind = NonTextFileKind(path))
        ShowError("Cannot read the file " + path + ": it is " + kind + ", not a regular file");
    else
        ShowError(WithSystemReason("Cannot read the file " + path, error));
}

bool TextFrame::SettleEdits(bool can_cancel)
{
    if (!text_ || !text_->IsModified())
        return true;
    // Asked to end by the system, the program asks nothing: the typing is
    // kept where the next start finds it.
    if (EndRequestSignal() != 0) {
        KeepEdits();
        return true;
    }
    const long buttons = can_cancel ? wxYES_NO | wxCANCEL : wxYES_NO;
    const int answer = AskSaveChanges(path_, buttons | wxICON_QUESTION);
    // The question closed by the program's end: its answer is no answer.
    if (EndRequestSignal() != 0) {
        KeepEdits();
        return true;
    }
    if (answer == wxCANCEL)
        return false;
    if (answer == wxYES && SaveText())
        return true;
    // A save that failed has said why; where the window can stay, it stays.
    if (answer == wxYES && can_cancel)
        return false;
    text_->Revert();
    return true;
}

bool TextFrame::SettleEditsBeforeRewrite()
{
    if (!text_ || !text_->IsModified())
        return true;
    if (EndRequestSignal() != 0) {
        KeepEdits();
        return false;
    }
    const int answer = AskQuestion(path_ + " is about to be written anew.\nSave the changes typed into it under "
                                           "another name?",
                                   "Save changes to file:", wxYES_NO | wxCANCEL | wxICON_QUESTION);
    // The question closed by the program's end: the command does not go on.
    if (EndRequestSignal() != 0) {
        KeepEdits();
        return false;
    }
    if (answer == wxCANCEL)
        return false;
    if (answer != wxYES) {
        text_->Revert();
        return true;
    }
    const std::string chosen = ChooseSaveName();
    if (chosen.empty())
        return false;
    if (wxFileName(FromPath(chosen)).SameAs(FromPath(path_))) {
        ShowError("The changes cannot be saved into " + chosen + ": it is about to be written anew");
        return false;
    }
    if (!SaveTextTo(chosen))
        return false;
    TakeSavedPath(chosen);
    return true;
}

bool TextFrame::KeepEdits()
{
    if (!text_ || !text_->IsModified())
        return true;
    const ListingAccess listing{access_known_, access_group_, access_mode_, access_list_, access_path_};
    std::string kept = WriteBesideAsNew(path_, listing, text_->Document());
    if (kept.empty())
        kept = WriteBesideAsNew(ToPath(wxGetHomeDir()) + "/" + FileNamePart(path_), listing, text_->Document());
    NoteKeptTyping(path_, kept);
    text_->Revert();
    return !kept.empty();
}

bool TextFrame::SaveText()
{
    // Writing over the file is refused when the window does not hold its
    // text: the file could not be read, or another file was put in its
    // place since (a run's new listing), or its bytes were written anew
    // there. A file renamed away leaves nothing at the name, where the text
    // is saved; one given another mode or name is saved over.
    if (file_unread_) {
        ShowError("The file " + path_ + " could not be read: the window's text is not saved over it - use Save As");
        return false;
    }
    if (text_->Document().OtherFileAt(path_)) {
        ShowError("The file " + path_ +
                  " was written anew since the window read it: the window's text is not saved over it - use Save As");
        return false;
    }
    return SaveTextTo(path_);
}

bool TextFrame::SaveTextTo(const std::string& path)
{
    // Written beside the file and then put in its place, so a failed write
    // leaves the old file whole; the window goes on reading the text from
    // there.
    FileReplacement replacement(path);
    std::FILE* out = replacement.Stream();
    errno = 0;
    const bool copied = out && text_->Document().WriteTo(out);
    const int copy_error = errno;
    if (!copied || !replacement.Place()) {
        replacement.Abandon();
        // A file shown that can no longer be read is named, not the one
        // written.
        const std::string& unread = text_->Document().ReadProblem();
        const std::string text = "Cannot write the file " + path;
        if (out && !unread.empty())
            ShowError(unread);
        else
            ShowError(out && !copied ? replacement.WriteFailure(text, copy_error) : replacement.Failure(text));
        return false;
    }
    text_->LoadSavedFile(path);
    // Save As goes on to show the saved file; Save shows it still.
    if (path == path_)
        NoteAccess();
    return true;
}

void TextFrame::OnCloseCommand(wxCommandEvent&)
{
    // Typing is asked about with Cancel, which keeps the window.
    if (SettleEdits(true))
        Close(true);
}

void TextFrame::OnSave(wxCommandEvent&) { SaveText(); }

std::string TextFrame::ChooseSaveName()
{
    SaveFileRequest request{"Save a Text File",
                            FromPath(data_folder_string),
                            wxFileName(FromPath(path_)).GetName(),
                            "txt",
                            "Text files (*.txt)|*.txt;*.TXT",
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT};
    wxString chosen = save_selector ? save_selector(request, this) : ToolkitSaveSelector(request, this);
    return chosen.empty() ? std::string() : ToPath(chosen);
}

void TextFrame::NoteAccess()
{
    struct stat status {};
    access_known_ = !file_unread_ && ::stat(path_.c_str(), &status) == 0;
    access_group_ = access_known_ ? static_cast<unsigned>(status.st_gid) : 0;
    access_mode_ = access_known_ ? static_cast<unsigned>(status.st_mode) & 07777 : 0;
    // The list of the file the name reaches; where it cannot be read, the
    // owner's bits alone are granted.
    access_list_.clear();
    access_path_.clear();
    if (access_known_) {
        char* real = ::realpath(path_.c_str(), nullptr);
        const bool read = real && ReadAccessList(real, access_list_);
        if (real)
            access_path_ = real;
        std::free(real);
        if (!read) {
            access_list_.clear();
            access_mode_ &= 07700;
        }
    }
}

void TextFrame::TakeSavedPath(const std::string& path)
{
    path_ = path;
    file_unread_ = false;
    NoteAccess();
    SetTitle("Text file [" + wxFileName(FromPath(path)).GetFullName() + "]");
    if (!data_folder.empty())
        wxSetWorkingDirectory(FromPath(data_folder));
}

void TextFrame::OnSaveAs(wxCommandEvent&)
{
    const std::string path = ChooseSaveName();
    if (path.empty())
        return;
    // The window takes the new name only once the text is there.
    if (!SaveTextTo(path))
        return;
    TakeSavedPath(path);
}

void TextFrame::OnPrint(wxCommandEvent&)
{
    // A window that could not read its file has nothing of it to print
    // (and a named pipe would hold the printout in its open); the file of
    // one written anew since the window read it holds another text than
    // the window shows (the refused save named it).
    if (!SaveText() && (file_unread_ || text_->Document().OtherFileAt(path_)))
        return;
    wxPrintData print_data;
    print_data.SetPaperId(static_cast<wxPaperSize>(PrintPaperId()));
    wxPrintDialogData dialog_data(print_data);
    wxPrinter printer(&dialog_data);
    TextPrintout printout(path_);
    PrintReportingFailure(printer, this, printout);
}

void TextFrame::OnCut(wxCommandEvent&) { text_->Cut(); }
void TextFrame::OnCopy(wxCommandEvent&) { text_->Copy(); }
void TextFrame::OnPaste(wxCommandEvent&) { text_->Paste(); }
void TextFrame::OnSelectAll(wxCommandEvent&) { text_->SelectAll(); }

void TextFrame::OnFont(wxCommandEvent&)
{
    ChoosePlotFont(text_font_settings, this);
    RebuildTextFont();
    text_->SetFont(text_font);
}

void TextFrame::OnHelp(wxCommandEvent&) { ShowHelpPage("main_index.htm"); }

void TextFrame::OnUpdateCut(wxUpdateUIEvent& event) { event.Enable(text_->CanCut()); }
void TextFrame::OnUpdateCopy(wxUpdateUIEvent& event) { event.Enable(text_->CanCopy()); }
void TextFrame::OnUpdatePaste(wxUpdateUIEvent& event) { event.Enable(text_->CanPaste()); }

void TextFrame::OnActivate(wxActivateEvent& event)
{
    // A window disabled while a run went on has lost its focus: active
    // again, the text takes the keys.
    if (event.GetActive() && text_ && !IsBeingDeleted()) {
        wxWindow* focus = FindFocus();
        if (!focus || wxGetTopLevelParent(focus) != this)
            text_->SetFocus();
    }
    event.Skip();
}

void TextFrame::OnClose(wxCloseEvent& event)
{
    // Asked while the window is still there: Cancel, or a save that
    // failed, keeps it open with the typing.
    if (!SettleEdits(event.CanVeto())) {
        event.Veto();
        return;
    }
    Hide();
    Destroy();
}
