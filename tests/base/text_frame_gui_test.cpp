#include "base/app_globals.h"
#include "base/file_names.h"
#include "base/message_box_gui.h"
#include "base/text_frame.h"
#include "base/text_view_gui.h"
#include "base/text_printout.h"
#include "base/text_printout_pages.h"
#include "base/utilities_gui.h"
#include "document/defaults.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/other_user.h"
#include "support/print_backends.h"
#include "support/recorder.h"
#include "support/scoped_run_folder.h"
#include "support/scoped_variable.h"
#include "support/scoped_work_area.h"
#include "support/test_paths.h"
#include "support/wait_for.h"
#include "support/x_clipboard.h"

#include <gtest/gtest.h>
#include <wx/dcsvg.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The modes that the files this process makes new in a folder (O_EXCL)
// have, as strace sees the process make them (their mode less the umask)
// and change their mode, while the object lives: each mode such a file had
// at any moment.
class ModesSeenUnderStrace {
public:
    explicit ModesSeenUnderStrace(const std::string& folder) : folder_(folder + "/"), log_(dir_.File("calls"))
    {
        const std::string traced = std::to_string(::getpid());
        const char* program = "/usr/bin/strace";
        const char* const arguments[] = {program, "-f", "-qq", "-e", "trace=openat,fchmod,close", "-o",
                                         log_.c_str(), "-p", traced.c_str(), nullptr};
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execv(program, const_cast<char* const*>(arguments));
            ::_exit(127);
        }
        // Traced once strace holds the process (or has given up).
        EXPECT_TRUE(WaitFor([&] { return Traced() || Ended(); }, 30000)) << "strace did not start";
        EXPECT_TRUE(Traced()) << "strace could not trace the process";
    }
    ~ModesSeenUnderStrace() { Stop(); }
    ModesSeenUnderStrace(const ModesSeenUnderStrace&) = delete;
    ModesSeenUnderStrace& operator=(const ModesSeenUnderStrace&) = delete;

    // Ends the tracing: the modes seen.
    std::vector<unsigned> Stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        const mode_t mask = ::umask(022);
        ::umask(mask);
        std::vector<unsigned> modes;
        std::map<std::string, std::string> unfinished;
        std::set<int> made;   // the descriptors of files made in the folder
        std::istringstream lines(ReadWholeFile(log_));
        const std::regex opened(R"re(^openat\(AT_FDCWD, "([^"]*)", ([A-Z_|]+), (0[0-7]*)\) = (\d+))re");
        const std::regex changed(R"re(^fchmod\((\d+), (0[0-7]*)\) = 0)re");
        const std::regex closed(R"re(^close\((\d+)\) = 0)re");
        for (std::string line; std::getline(lines, line);) {
            const std::size_t space = line.find(' ');
            const std::string thread = line.substr(0, space);
            std::string call = space == std::string::npos ? std::string() : line.substr(space + 1);
            while (!call.empty() && call[0] == ' ')
                call.erase(0, 1);
            const std::size_t cut = call.find(" <unfinished ...>");
            if (cut != std::string::npos) {
                unfinished[thread] = call.substr(0, cut);
                continue;
            }
            if (call.rfind("<... ", 0) == 0) {
                const std::size_t resumed = call.find("resumed>");
                call = unfinished[thread] + call.substr(resumed + 8);
            }
            std::smatch m;
            if (std::regex_search(call, m, opened)) {
                if (m[1].str().rfind(folder_, 0) == 0 && m[2].str().find("O_EXCL") != std::string::npos) {
                    made.insert(std::stoi(m[4].str()));
                    modes.push_back(static_cast<unsigned>(std::stoul(m[3].str(), nullptr, 8)) & ~mask);
                }
            } else if (std::regex_search(call, m, changed)) {
                if (made.count(std::stoi(m[1].str())))
                    modes.push_back(static_cast<unsigned>(std::stoul(m[2].str(), nullptr, 8)));
            } else if (std::regex_search(call, m, closed)) {
                made.erase(std::stoi(m[1].str()));
            }
        }
        return modes;
    }

private:
    static bool Traced()
    {
        std::istringstream status(ReadWholeFile("/proc/self/status"));
        for (std::string line; std::getline(status, line);)
            if (line.rfind("TracerPid:", 0) == 0)
                return std::stol(line.substr(10)) != 0;
        return false;
    }
    bool Ended() const { return pid_ <= 0 || ::waitpid(pid_, nullptr, WNOHANG) != 0; }

    TempDir dir_;
    std::string folder_;
    std::string log_;
    pid_t pid_ = -1;
};

// The settings the text window reads, set for a test and put back after.
struct TextSettings {
    PlotFont font = text_font_settings;
    double margins[4] = {page_margins[0], page_margins[1], page_margins[2], page_margins[3]};
    int paper = paper_id;
    std::string folder = data_folder_string;
    TextSettings()
    {
        text_font_settings.point_size = 10;
        text_font_settings.weight = 40;
        text_font_settings.face = "Courier";
        paper_id = 1;
        for (double& m : page_margins)
            m = 0.5;
    }
    ~TextSettings()
    {
        text_font_settings = font;
        for (int i = 0; i < 4; ++i)
            page_margins[i] = margins[i];
        paper_id = paper;
        data_folder_string = folder;
        SetTextSaveSelector(nullptr);
    }
};

// Closes frame as the user does and lets its destruction happen.
void CloseAndFinish(wxFrame* frame)
{
    frame->Close();
    PumpEvents();
}

// The text windows' font from the settings: a face the system lacks shows
// in an installed face of its kind, and Courier, a bitmap face where the
// settings come from, no smaller than the 10 points it had there. The
// settings keep what they asked for.
TEST(TextFont, FaceOfItsKindAndNoSmallerThanTheFaceShowed)
{
    struct Case {
        const char* face;
        int point_size;
        int shown_points;
        bool fixed_pitch;
    };
    const Case cases[] = {
        {"Courier", -6, 10, true}, {"Courier", 12, 12, true}, {"Courier New", -6, 6, true},
        {"Times New Roman", 14, 14, false},
    };
    TextSettings settings;
    const wxFont saved_font = text_font;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.point_size));
        text_font_settings.face = c.face;
        text_font_settings.point_size = c.point_size;
        RebuildTextFont();
        ASSERT_TRUE(text_font.IsOk());
        EXPECT_EQ(text_font.GetPointSize(), c.shown_points);
        EXPECT_EQ(text_font.IsFixedWidth(), c.fixed_pitch) << text_font.GetFaceName();
        EXPECT_EQ(text_font_settings.face, c.face);
        EXPECT_EQ(text_font_settings.point_size, c.point_size);
    }
    text_font = saved_font;
}

TEST(TextFrame, OpensAtClampedPlacementAndGivesItBackAtClose)
{
    TextSettings settings;
    ReportRecorder rec;
    TempDir dir;
    std::string path = dir.Write("run1.qnd", "QUELTAN listing\r\nsecond line\n");
    // Stored left of a 1600 x 1100 screen and below it: pulled just inside.
    ScopedWorkArea area(wxRect(0, 0, 1600, 1100));
    int geometry[5] = {-5, 2000, 50, 5000, 7};
    bool open = false;
    auto* frame = new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "QUELTAN Text File: run1.qnd");
    PumpEvents();
    EXPECT_TRUE(open);
    EXPECT_EQ(frame->GetPosition(), wxPoint(0, 700));
    EXPECT_EQ(frame->GetSize(), wxSize(500, 400));
    EXPECT_EQ(frame->GetTitle(), "QUELTAN Text File: run1.qnd");
    EXPECT_EQ(frame->GetMenuBar()->GetMenuCount(), 4u);
    EXPECT_EQ(frame->TextField()->GetValue().find("second line"), wxString("QUELTAN listing\r\n").size());
    EXPECT_FALSE(frame->TextField()->IsModified());
    SaveScreenshot(frame, "text_frame");

    // Maximised, the frame gives back its normal placement. Without a window
    // manager Maximize() does nothing, so GTK's order is played: the large
    // size is reported first, then the maximise event.
    frame->SetSize(wxRect(0, 0, 1200, 1000));
    PumpEvents();
    EXPECT_EQ(frame->GetSize(), wxSize(1200, 1000));
    wxMaximizeEvent maximise(frame->GetId());
    maximise.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(maximise);
    CloseAndFinish(frame);
    EXPECT_FALSE(open);
    EXPECT_TRUE(rec.entries.empty()) << "unchanged text asks nothing: " << rec.All();
    const int expected[5] = {0, 700, 500, 400, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(geometry[i], expected[i]) << "field " << i;
}

TEST(TextFrame, ClosingChangedTextAsksWhetherToSave)
{
    TextSettings settings;
    TempDir dir;
    for (int answer : {wxYES, wxNO}) {
        std::string path = dir.Write("out.qnd", "old text\n");
        ReportRecorder rec;
        rec.Answer(answer);
        int geometry[5] = {10, 10, 600, 300, 0};
        bool open = false;
        auto* frame = new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "Output");
        frame->TextField()->SetInsertionPointEnd();
        frame->TextField()->WriteText("added\n");
        frame->TextField()->MarkDirty(); // as typing does
        CloseAndFinish(frame);
        ASSERT_EQ(rec.entries.size(), 1u) << rec.All();
        EXPECT_EQ(rec.entries[0].text, "Save changes to file: " + path + "?");
        EXPECT_EQ(rec.entries[0].caption, "Save changes to file:");
        EXPECT_EQ(ReadWholeFile(path), answer == wxYES ? "old text\nadded\n" : "old text\n");
    }
}

// The user at the save question: answers with the button of a message box
// (Esc and the close box give wxID_CANCEL) as the program's boxes read it,
// and notes whether the window was still on the screen when it was asked.
class UserAtTheBox : public ReportRecorder {
public:
    UserAtTheBox(int button, wxWindow* window) : button_(button), window_(window) {}
    int Report(const std::string& text, const std::string& caption, long style) override
    {
        window_shown_at_question.push_back(window_->IsShown() && !window_->IsBeingDeleted());
        entries.push_back({text, caption, style, MessageBoxAnswer(button_, style)});
        return entries.back().answer;
    }
    std::vector<bool> window_shown_at_question;

private:
    int button_;
    wxWindow* window_;
};

struct EditCase {
    const char* name;
    int button;            // the button the user ends the question with
    bool text_stays;       // the window keeps the typed text unsaved
    bool saved;            // the typed text is in the file
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

const EditCase kEditCases[] = {
    {"Yes", wxID_YES, false, true},
    {"No", wxID_NO, false, false},
    {"CancelOrEsc", wxID_CANCEL, true, false},
};

class TypedTextWindow : public ::testing::Test {
protected:
    // A window on a listing, with text typed into it.
    TextFrame* OpenTyped(const std::string& path)
    {
        auto* frame = new TextFrame(geometry_, &open_, path, nullptr, wxID_ANY, "Queltan Output");
        PumpEvents();
        frame->TextField()->SetInsertionPointEnd();
        frame->TextField()->WriteText("typed\n");
        frame->TextField()->MarkDirty(); // as typing does
        return frame;
    }
    TextSettings settings_;
    TempDir dir_;
    int geometry_[5] = {10, 10, 600, 300, 0};
    bool open_ = false;
};

class TypedText : public TypedTextWindow, public ::testing::WithParamInterface<EditCase> {};

// The question before a listing is written anew.
std::string RewriteQuestion(const std::string& path)
{
    return path + " is about to be written anew.\nSave the changes typed into it under another name?";
}

struct RewriteCase {
    const char* name;
    int button;           // the button the user ends the question with
    const char* chosen;   // the name chosen in the file selector after Yes ("": none)
    bool runs;            // the command goes on
    const char* refusal;  // a message after the question (null: none)
};
void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.name; }

class TypedTextRewritten : public TypedTextWindow, public ::testing::WithParamInterface<RewriteCase> {};

// A command that writes anew the listing a window shows (a run) asks about
// the typing before it writes, while the old listing is there: Yes saves
// the typing under a name chosen as Save As chooses it (never the listing,
// which is about to be replaced), No drops it, and the new listing then
// shows in the window; Cancel, or no name chosen, writes nothing and keeps
// the typing. The typing is never lost under the new listing.
TEST_P(TypedTextRewritten, ACommandThatWritesTheListingAnewAsksFirst)
{
    const RewriteCase& c = GetParam();
    const std::string path = dir_.Write("water.qnd", "old listing\n");
    const std::string chosen = c.chosen == std::string("=") ? path : c.chosen[0] ? dir_.File(c.chosen) : "";
    std::vector<std::string> offered;
    SetTextSaveSelector([&](const SaveFileRequest& r, wxWindow*) {
        offered.push_back(r.title.utf8_string() + " " + r.name.utf8_string() + " " + r.extension.utf8_string());
        return FromPath(chosen);
    });
    TextFrame* window = OpenTyped(path);
    bool ran = false;
    {
        UserAtTheBox user(c.button, window);
        if (SettleTextWindow(window, open_)) {
            EXPECT_FALSE(window->TextField()->IsModified());
            ran = true;
            EXPECT_EQ(ReadWholeFile(path), "old listing\n");
            // The run: its listing is written beside the old one and put in
            // its place.
            const std::string pending = dir_.Write("water.qnd.tmp~", "new listing\n");
            ASSERT_EQ(std::rename(pending.c_str(), path.c_str()), 0);
            ShowTextWindow(window, open_, geometry_, path, nullptr, "Queltan Output");
        }
        ASSERT_EQ(user.entries.size(), c.refusal ? 2u : 1u) << user.All();
        EXPECT_EQ(user.entries[0].text, RewriteQuestion(path));
        EXPECT_EQ(user.entries[0].caption, "Save changes to file:");
        EXPECT_TRUE(user.entries[0].style & wxCANCEL);
        EXPECT_TRUE(user.window_shown_at_question[0]);
        if (c.refusal) {
            EXPECT_EQ(user.entries[1].text, c.refusal + chosen + ": it is about to be written anew");
        }
    }
    EXPECT_EQ(offered.size(), c.button == wxID_YES ? 1u : 0u);
    if (!offered.empty()) {
        EXPECT_EQ(offered[0], "Save a Text File water txt");
    }
    ASSERT_TRUE(open_);
    EXPECT_EQ(ran, c.runs);
    EXPECT_EQ(ReadWholeFile(path), ran ? "new listing\n" : "old listing\n");
    if (c.button == wxID_YES && c.runs) {
        EXPECT_EQ(ReadWholeFile(chosen), "old listing\ntyped\n");
    }
    EXPECT_EQ(window->TextField()->GetValue(), ran ? "new listing\n" : "old listing\ntyped\n");
    EXPECT_EQ(window->TextField()->IsModified(), !ran);
    EXPECT_EQ(window->Path(), path);
    EXPECT_EQ(window->GetTitle(), "Queltan Output");
    window->TextField()->DiscardEdits();
    CloseAndFinish(window);
}

const RewriteCase kRewriteCases[] = {
    {"YesAndANameChosen", wxID_YES, "kept.txt", true, nullptr},
    {"YesAndNoNameChosen", wxID_YES, "", false, nullptr},
    {"YesAndTheListingItselfChosen", wxID_YES, "=", false, "The changes cannot be saved into "},
    {"No", wxID_NO, "", true, nullptr},
    {"CancelOrEsc", wxID_CANCEL, "", false, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Answers, TypedTextRewritten, ::testing::ValuesIn(kRewriteCases),
                         [](const ::testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

// Another file loaded into a window with typing: the typing is asked about
// first, and Yes saves it to the window's own file; Cancel keeps the
// window's text and path.
TEST_P(TypedText, LoadingAnotherFileAsksFirst)
{
    const EditCase& c = GetParam();
    const std::string path = dir_.Write("first.qnd", "first listing\n");
    const std::string other = dir_.Write("other.qnd", "other listing\n");
    TextFrame* window = OpenTyped(path);
    {
        UserAtTheBox user(c.button, window);
        ShowTextWindow(window, open_, geometry_, other, nullptr, "Queltan Output");
        ASSERT_EQ(user.entries.size(), 1u) << user.All();
        EXPECT_EQ(user.entries[0].text, "Save changes to file: " + path + "?");
        EXPECT_TRUE(user.entries[0].style & wxCANCEL);
    }
    EXPECT_EQ(ReadWholeFile(path), c.saved ? "first listing\ntyped\n" : "first listing\n");
    EXPECT_EQ(ReadWholeFile(other), "other listing\n");
    EXPECT_EQ(window->Path(), c.text_stays ? path : other);
    EXPECT_EQ(window->TextField()->GetValue(), c.text_stays ? "first listing\ntyped\n" : "other listing\n");
    EXPECT_EQ(window->TextField()->IsModified(), c.text_stays);
    window->TextField()->DiscardEdits();
    CloseAndFinish(window);
}

// The window's own Close command asks as its close box does, Cancel
// keeping the window with the typing.
TEST_P(TypedText, TheCloseCommandAsksWithCancel)
{
    const EditCase& c = GetParam();
    const std::string path = dir_.Write("out.qnd", "old text\n");
    TextFrame* window = OpenTyped(path);
    {
        UserAtTheBox user(c.button, window);
        wxCommandEvent close(wxEVT_MENU, ID_TEXT_CLOSE);
        window->ProcessWindowEvent(close);
        PumpEvents();
        ASSERT_EQ(user.entries.size(), 1u) << user.All();
        EXPECT_EQ(user.entries[0].text, "Save changes to file: " + path + "?");
        EXPECT_TRUE(user.entries[0].style & wxCANCEL);
        EXPECT_EQ(user.window_shown_at_question, std::vector<bool>{true});
    }
    EXPECT_EQ(ReadWholeFile(path), c.saved ? "old text\ntyped\n" : "old text\n");
    EXPECT_EQ(open_, c.text_stays);
    if (!open_)
        return;
    EXPECT_EQ(window->TextField()->GetValue(), "old text\ntyped\n");
    window->TextField()->DiscardEdits();
    CloseAndFinish(window);
}

// Closing a window with typing asks while the window is still there: Yes
// saves and closes, No closes, Cancel (Esc, the close box of the question)
// keeps the window with the typing.
TEST_P(TypedText, ClosingAsksWhileTheWindowIsThere)
{
    const EditCase& c = GetParam();
    const std::string path = dir_.Write("out.qnd", "old text\n");
    TextFrame* window = OpenTyped(path);
    {
        UserAtTheBox user(c.button, window);
        CloseAndFinish(window);
        ASSERT_EQ(user.entries.size(), 1u) << user.All();
        EXPECT_EQ(user.entries[0].text, "Save changes to file: " + path + "?");
        EXPECT_EQ(user.entries[0].caption, "Save changes to file:");
        EXPECT_EQ(user.window_shown_at_question, std::vector<bool>{true});
    }
    EXPECT_EQ(ReadWholeFile(path), c.saved ? "old text\ntyped\n" : "old text\n");
    EXPECT_EQ(open_, c.text_stays);
    if (!open_)
        return;
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->TextField()->GetValue(), "old text\ntyped\n");
    EXPECT_TRUE(window->TextField()->IsModified());
    window->TextField()->DiscardEdits();
    CloseAndFinish(window);
    EXPECT_FALSE(open_);
}

INSTANTIATE_TEST_SUITE_P(Answers, TypedText, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The file checks of this thread made as a plain user ("nobody") while it
// lives, when the test runs as root, whom no permission stops.
class PlainUserFileChecks {
public:
    PlainUserFileChecks()
    {
        if (geteuid() != 0)
            return;
        previous_group_ = setfsgid(65534);
        previous_user_ = setfsuid(65534);
    }
    ~PlainUserFileChecks()
    {
        if (previous_user_ < 0)
            return;
        setfsuid(previous_user_);
        setfsgid(previous_group_);
    }

private:
    int previous_user_ = -1;
    int previous_group_ = -1;
};

struct UnreadableFile {
    const char* name;
    // Makes the file at path; what the message says after its name.
    const char* (*make)(const std::string& path);
    // How the file is when the test looks again (its bytes, or its kind).
    const char* kind;
};
void PrintTo(const UnreadableFile& c, std::ostream* out) { *out << c.name; }

std::string KindOf(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return "missing";
    if (S_ISFIFO(st.st_mode))
        return "a named pipe";
    if (S_ISDIR(st.st_mode))
        return "a folder";
    // Read as its owner may, whoever runs the test.
    chmod(path.c_str(), 0600);
    const std::string bytes = ReadWholeFile(path);
    chmod(path.c_str(), st.st_mode & 07777);
    return "mode " + std::to_string(st.st_mode & 07777) + ": " + bytes;
}

const UnreadableFile kUnreadableFiles[] = {
    {"NoReadPermission",
     [](const std::string& path) {
         std::ofstream(path) << "listing\n";
         chmod(path.c_str(), 0);
         return " (Permission denied)";
     },
     "mode 0: listing\n"},
    {"NamedPipe",
     [](const std::string& path) {
         mkfifo(path.c_str(), 0666);
         return ": it is a named pipe, not a regular file";
     },
     "a named pipe"},
    {"Folder",
     [](const std::string& path) {
         mkdir(path.c_str(), 0777);
         return ": it is a folder, not a regular file";
     },
     "a folder"},
};

class UnreadableListing : public ::testing::TestWithParam<UnreadableFile> {};

// A listing that cannot be read opens an empty window that names the file
// and the reason, at once (a named pipe is not waited on); nothing of the
// window writes over the file: Save refuses, Print (which saves first)
// prints nothing, and the question at closing cannot save either.
TEST_P(UnreadableListing, IsNamedAndNeverWrittenOver)
{
    const UnreadableFile& c = GetParam();
    TextSettings settings;
    TempDir dir;
    // A folder a plain user may write into, as the user's own folder.
    std::filesystem::create_directories(dir.File("run"));
    chmod(dir.path().c_str(), 0711);
    chmod(dir.File("run").c_str(), 0777);
    const std::string path = dir.File("run/x.qnd");
    const std::string reason = c.make(path);
    // A writer on a named pipe, should the window wait for one: a window
    // that waits is let go again and then reads an empty pipe.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < end && c.kind == std::string("a named pipe")) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    ReportRecorder rec;
    int geometry[5] = {10, 10, 600, 300, 0};
    bool open = false;
    TextFrame* frame = nullptr;
    {
        PlainUserFileChecks plain_user;
        frame = new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "QUELTAN Text File: x.qnd");
    }
    done = true;
    writer.join();
    PumpEvents();
    EXPECT_EQ(rec.Shown(), (Lines{"[Error] Cannot read the file " + path + reason}));
    EXPECT_EQ(frame->TextField()->GetValue(), "");
    rec.Clear();

    frame->TextField()->WriteText("typed\n");
    frame->TextField()->MarkDirty();
    const std::string refusal =
        "[Error] The file " + path + " could not be read: the window's text is not saved over it - use Save As";
    {
        PlainUserFileChecks plain_user;
        ModalScript script(&rec);
        for (int command : {ID_TEXT_SAVE, ID_TEXT_PRINT}) {
            wxCommandEvent event(wxEVT_MENU, command);
            frame->GetEventHandler()->ProcessEvent(event);
        }
        PumpEvents();
        EXPECT_EQ(script.Trail(), (Lines{refusal, refusal}));
    }
    EXPECT_EQ(KindOf(path), c.kind);

    // Closing: Yes cannot save, and the window stays; No closes it.
    rec.Clear();
    rec.Answer(wxYES).Answer(wxNO);
    CloseAndFinish(frame);
    EXPECT_TRUE(open);
    if (open)
        CloseAndFinish(frame);
    EXPECT_FALSE(open);
    EXPECT_EQ(rec.Count(refusal.substr(8)), 1) << rec.All();
    EXPECT_EQ(KindOf(path), c.kind);
    chmod(path.c_str(), 0600);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableListing, ::testing::ValuesIn(kUnreadableFiles),
                         [](const ::testing::TestParamInfo<UnreadableFile>& info) { return std::string(info.param.name); });

// The ways another program writes the file a window shows anew: each
// gives "new listing\n" in place of "old listing\n", of the same size.
struct WrittenAnew {
    const char* name;
    void (*write)(const TempDir& dir, const std::string& path);
};
void PrintTo(const WrittenAnew& w, std::ostream* out) { *out << w.name; }

// The listing's bytes written over in place (its inode and size stay).
void WriteInPlace(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void SetModified(const std::string& path, const struct timespec& modified)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct stat StatusOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

const WrittenAnew kWrittenAnew[] = {
    // A run's new listing put in its place.
    {"ANewFilePutInItsPlace",
     [](const TempDir& dir, const std::string& path) {
         const std::string pending = dir.Write("water.qnd.tmp~", "new listing\n");
         ASSERT_EQ(std::rename(pending.c_str(), path.c_str()), 0);
     }},
    // An earlier run's listing of the same size copied over it with its
    // time (cp -p).
    {"AnEarlierListingOfTheSameSizeCopiedOverItWithItsTime",
     [](const TempDir&, const std::string& path) {
         struct timespec earlier = StatusOf(path).st_mtim;
         earlier.tv_sec -= 3600;
         WriteInPlace(path, "new listing\n");
         SetModified(path, earlier);
     }},
    // Written over and given back the very time of its last write: only
    // the change time tells.
    {"WrittenOverKeepingItsTimeOfWriting",
     [](const TempDir&, const std::string& path) {
         const struct stat before = StatusOf(path);
         WaitPastChangeTime(path);
         WriteInPlace(path, "new listing\n");
         SetModified(path, before.st_mtim);
         const struct stat after = StatusOf(path);
         ASSERT_EQ(after.st_ino, before.st_ino);
         ASSERT_EQ(after.st_size, before.st_size);
         ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
     }},
};

// What Save says of a window whose file was written anew under it.
std::string SaveRefusal(const std::string& path)
{
    return "[Error] The file " + path +
           " was written anew since the window read it: the window's text is not saved over it - use Save As";
}

class WindowOnAListingWrittenAnew : public ::testing::TestWithParam<WrittenAnew> {};

// A window whose file was written anew under it, whatever its size, no
// longer holds that file's text: its Save refuses to write the old text
// over the new, and Save As still keeps the typing.
TEST_P(WindowOnAListingWrittenAnew, SaveNeverWritesTheOldTextOverIt)
{
    TextSettings settings;
    TempDir dir;
    const std::string path = dir.Write("water.qnd", "old listing\n");
    int geometry[5] = {10, 10, 600, 300, 0};
    bool open = false;
    auto* frame = new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "Queltan Output");
    frame->TextField()->SetInsertionPointEnd();
    frame->TextField()->WriteText("typed\n");
    frame->TextField()->MarkDirty();
    GetParam().write(dir, path);
    ReportRecorder rec;
    wxCommandEvent save(wxEVT_MENU, ID_TEXT_SAVE);
    frame->GetEventHandler()->ProcessEvent(save);
    EXPECT_EQ(rec.Shown(), (Lines{SaveRefusal(path)}));
    EXPECT_EQ(ReadWholeFile(path), "new listing\n");
    EXPECT_TRUE(frame->TextField()->IsModified());

    const std::string kept = dir.File("kept.txt");
    SetTextSaveSelector([&](const SaveFileRequest&, wxWindow*) { return FromPath(kept); });
    wxCommandEvent save_as(wxEVT_MENU, ID_TEXT_SAVE_AS);
    frame->GetEventHandler()->ProcessEvent(save_as);
    EXPECT_EQ(ReadWholeFile(kept), "old listing\ntyped\n");
    EXPECT_EQ(ReadWholeFile(path), "new listing\n");
    EXPECT_FALSE(frame->TextField()->IsModified());
    EXPECT_EQ(rec.entries.size(), 1u) << rec.All();
    CloseAndFinish(frame);
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowOnAListingWrittenAnew, ::testing::ValuesIn(kWrittenAnew),
                         [](const ::testing::TestParamInfo<WrittenAnew>& info) { return std::string(info.param.name); });

// How another program saves the listing a window shows in place
// (truncates the same file and writes it anew, as GIO, Vim and Emacs
// save): other bytes, as many.
struct InPlaceSave {
    const char* name;
    void (*write)(const std::string& path, const std::string& bytes);
};
void PrintTo(const InPlaceSave& w, std::ostream* out) { *out << w.name; }

const InPlaceSave kInPlaceSaves[] = {
    // Its time of writing is now, an hour after the window read it.
    {"ItsTimeOfWritingChanges", [](const std::string& path, const std::string& bytes) { WriteInPlace(path, bytes); }},
    // Given a second name first, and its time of writing put back (touch
    // -r, rsync --inplace -t): only its bytes tell.
    {"ItsTimesPutBackWithASecondName",
     [](const std::string& path, const std::string& bytes) {
         ASSERT_EQ(::link(path.c_str(), (path + ".second").c_str()), 0);
         RewriteKeepingTimes(path, bytes);
     }},
};

class WindowOnAListingSavedInPlace : public ::testing::TestWithParam<InPlaceSave> {};

// The window shows the start of a listing larger than it has read, with
// typing, and another program saves the listing in place. None of Save,
// Save As, a paste of a stretch copied before and the typing kept at an
// end writes the mix of the two files: each says why, naming the listing,
// and the window keeps its path, its text as it showed it and its typing;
// nothing is kept beside the listing nor at home.
TEST_P(WindowOnAListingSavedInPlace, NeverWritesAMix)
{
    TextSettings settings;
    ClipboardTurn turn;
    TempDir dir;
    std::string listing;
    for (int i = 0; i < 40000; ++i)
        listing += "line " + std::to_string(i) + " of the listing\n";
    const std::string path = dir.Write("water.qnd", listing);
    // Written an hour ago: a new write changes its time, however coarse
    // the file system's clock.
    struct timespec earlier = StatusOf(path).st_mtim;
    earlier.tv_sec -= 3600;
    SetModified(path, earlier);
    std::filesystem::create_directories(dir.File("home"));
    ScopedVariable home("HOME", dir.File("home"));
    int geometry[5] = {10, 10, 600, 300, 0};
    bool open = false;
    auto* frame = new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "Queltan Output");
    PumpEvents();
    frame->TextField()->SetInsertionPoint(0);
    frame->TextField()->WriteText("typed\n");
    // A stretch far from what the window showed, copied.
    const long middle = static_cast<long>(listing.size() / 2);
    frame->TextField()->SetSelection(middle, middle + 100);
    frame->TextField()->Copy();
    frame->TextField()->SetInsertionPoint(0);
    std::string other = listing;
    std::replace(other.begin(), other.end(), 'l', 'L');
    const ino_t inode = StatusOf(path).st_ino;
    // After a step of the file system's clock: the change time tells of
    // the save, for the question of Save.
    WaitPastChangeTime(path);
    GetParam().write(path, other);
    ASSERT_EQ(StatusOf(path).st_ino, inode) << "the same file";
    const std::string unread = "[Error] Cannot read the file " + path + " (it was written anew since the window read it)";

    {
        ReportRecorder rec;
        wxCommandEvent save(wxEVT_MENU, ID_TEXT_SAVE);
        frame->GetEventHandler()->ProcessEvent(save);
        EXPECT_EQ(rec.Shown(), (Lines{SaveRefusal(path)}));
    }
    {
        ReportRecorder rec;
        frame->TextField()->Paste();
        EXPECT_EQ(rec.Shown(), (Lines{unread}));
    }
    const std::string chosen = dir.File("kept.txt");
    SetTextSaveSelector([&](const SaveFileRequest&, wxWindow*) { return FromPath(chosen); });
    {
        ReportRecorder rec;
        wxCommandEvent save_as(wxEVT_MENU, ID_TEXT_SAVE_AS);
        frame->GetEventHandler()->ProcessEvent(save_as);
        EXPECT_EQ(rec.Shown(), (Lines{unread}));
    }
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(frame->Path(), path);
    EXPECT_TRUE(frame->TextField()->IsModified());
    EXPECT_EQ(frame->TextField()->Document().Size(), listing.size() + 6) << "nothing pasted";
    EXPECT_EQ(frame->TextField()->GetLineText(0), "typed");
    EXPECT_EQ(frame->TextField()->GetLineText(1), "line 0 of the listing");

    {
        ReportRecorder rec;
        EXPECT_FALSE(frame->KeepEdits());
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".unsaved"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("home/water.qnd.unsaved")));
    EXPECT_TRUE(ReadWholeFile(path) == other);
    CloseAndFinish(frame);
    EXPECT_FALSE(open);
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowOnAListingSavedInPlace, ::testing::ValuesIn(kInPlaceSaves),
                         [](const ::testing::TestParamInfo<InPlaceSave>& info) { return std::string(info.param.name); });

// What the user does with a window whose listing another program renamed
// or gave another mode, its bytes left as they were.
enum class KeptBytesStep { kSave, kSaveAs, kKeepTyping };

struct KeptBytes {
    const char* name;
    bool renamed;   // else given the mode 640
    KeptBytesStep step;
};
void PrintTo(const KeptBytes& c, std::ostream* out) { *out << c.name; }

const KeptBytes kKeptBytes[] = {
    {"RenamedThenSaved", true, KeptBytesStep::kSave},
    {"RenamedThenSavedAs", true, KeptBytesStep::kSaveAs},
    {"RenamedThenTypingKeptAtAnEnd", true, KeptBytesStep::kKeepTyping},
    {"GivenAnotherModeThenSaved", false, KeptBytesStep::kSave},
    {"GivenAnotherModeThenSavedAs", false, KeptBytesStep::kSaveAs},
    {"GivenAnotherModeThenTypingKeptAtAnEnd", false, KeptBytesStep::kKeepTyping},
};

class WindowOnAListingRenamedOrGivenAnotherMode : public ::testing::TestWithParam<KeptBytes> {};

// A 5 MB listing shown, typed into and with a stretch copied and pasted; then
// it is renamed (mv) or given another mode (chmod 640), its bytes as they
// were. The window still holds the listing's text: Save writes it at the
// window's own name (a new file there after a rename, over the file after
// a mode change, which keeps its mode), Save As where chosen, the typing
// kept at an end beside the listing: each file holds the window's text,
// and nothing is said.
TEST_P(WindowOnAListingRenamedOrGivenAnotherMode, SavesWhatItShows)
{
    const KeptBytes& c = GetParam();
    TextSettings settings;
    ClipboardTurn turn;
    TempDir dir;
    std::string listing;
    for (int i = 0; listing.size() < 5 * 1024 * 1024; ++i)
        listing += "  " + std::to_string(i) + "   0.123456  -1.234567   mode " + std::to_string(i % 97) + "\n";
    const std::string path = dir.Write("water.qnd", listing);
    std::filesystem::create_directories(dir.File("home"));
    ScopedVariable home("HOME", dir.File("home"));
    int geometry[5] = {10, 10, 600, 300, 0};
    bool open = false;
    auto* frame = new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "Queltan Output");
    PumpEvents();
    frame->TextField()->SetInsertionPoint(0);
    frame->TextField()->WriteText("X");
    const long middle = static_cast<long>(listing.size() / 2);
    frame->TextField()->SetSelection(middle, middle + 1000);
    frame->TextField()->Copy();
    const std::string copied = listing.substr(static_cast<std::size_t>(middle - 1), 1000);
    const std::string expected = "X" + listing + copied;

    WaitPastChangeTime(path);
    const struct stat before = StatusOf(path);
    const std::string moved = dir.File("water.qnd.old");
    if (c.renamed)
        ASSERT_EQ(std::rename(path.c_str(), moved.c_str()), 0);
    else
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const struct stat after = StatusOf(c.renamed ? moved : path);
    ASSERT_FALSE(after.st_ctim.tv_sec == before.st_ctim.tv_sec && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec)
        << "the change time tells of the change";

    ReportRecorder rec;
    frame->TextField()->SetInsertionPointEnd();
    frame->TextField()->Paste();
    EXPECT_EQ(frame->TextField()->Document().Size(), expected.size());
    const std::string chosen = dir.File("kept.txt");
    std::string written;
    switch (c.step) {
    case KeptBytesStep::kSave: {
        wxCommandEvent save(wxEVT_MENU, ID_TEXT_SAVE);
        frame->GetEventHandler()->ProcessEvent(save);
        written = path;
        EXPECT_FALSE(frame->TextField()->IsModified());
        if (!c.renamed) {
            EXPECT_EQ(StatusOf(path).st_mode & 07777, 0640u) << "the file keeps its mode";
        }
        break;
    }
    case KeptBytesStep::kSaveAs: {
        SetTextSaveSelector([&](const SaveFileRequest&, wxWindow*) { return FromPath(chosen); });
        wxCommandEvent save_as(wxEVT_MENU, ID_TEXT_SAVE_AS);
        frame->GetEventHandler()->ProcessEvent(save_as);
        written = chosen;
        EXPECT_EQ(frame->Path(), chosen);
        EXPECT_FALSE(frame->TextField()->IsModified());
        break;
    }
    case KeptBytesStep::kKeepTyping:
        EXPECT_TRUE(frame->KeepEdits());
        written = path + ".unsaved";
        break;
    }
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    EXPECT_TRUE(ReadWholeFile(written) == expected) << written;
    if (c.renamed) {
        EXPECT_TRUE(ReadWholeFile(moved) == listing) << "the renamed file keeps its bytes";
    }
    if (c.step != KeptBytesStep::kSave) {
        EXPECT_TRUE(ReadWholeFile(c.renamed ? moved : path) == listing);
    }
    CloseAndFinish(frame);
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowOnAListingRenamedOrGivenAnotherMode, ::testing::ValuesIn(kKeptBytes),
                         [](const ::testing::TestParamInfo<KeptBytes>& info) { return std::string(info.param.name); });

// A listing of another user's that the user may write (0666), in a folder
// that takes no new file of the user's, is saved in place, its old contents
// kept in the user's data folder first. With typing at its start, a Save
// that the data folder cannot keep the old contents for (the user may not
// write it) is refused naming that folder, and leaves the listing as it
// was, its times too: the window still holds the listing's text, and once
// the folder has room, Save writes the window's whole text.
TEST(TextFrame, ASaveRefusedBeforeAByteLeavesTheListingAndSavesOnceTheDataFolderHasRoom)
{
    if (::geteuid() != 0)
        return;   // only root keeps a folder and a listing from the user
    TextSettings settings;
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ScopedRunFolder run;
    ASSERT_EQ(::chown(run.path().c_str(), 65534, 65534), 0);
    std::filesystem::create_directories(dir.File("theirs"));
    ASSERT_EQ(::chmod(dir.File("theirs").c_str(), 0755), 0);
    std::string listing;
    for (int i = 0; i < 40000; ++i)
        listing += "line " + std::to_string(i) + " of the listing\n";
    const std::string path = dir.Write("theirs/water.qnd", listing);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    // Written an hour ago: a write now changes its time, however coarse
    // the file system's clock.
    struct timespec earlier = StatusOf(path).st_mtim;
    earlier.tv_sec -= 3600;
    SetModified(path, earlier);
    const std::string data = dir.File("data");
    std::filesystem::create_directories(data);
    ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(data.c_str(), 0500), 0);
    int geometry[5] = {10, 10, 600, 300, 0};
    bool open = false;
    auto* frame = new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "Queltan Output");
    PumpEvents();
    frame->TextField()->SetInsertionPoint(0);
    frame->TextField()->WriteText("X");
    const struct stat before = StatusOf(path);
    {
        ActingAsUser user;
        ScopedVariable data_home("XDG_DATA_HOME", data);
        {
            ReportRecorder rec;
            wxCommandEvent save(wxEVT_MENU, ID_TEXT_SAVE);
            frame->GetEventHandler()->ProcessEvent(save);
            EXPECT_EQ(rec.Shown(), (Lines{"[Error] Cannot write the file " + path +
                                          " (its old contents cannot be kept in " + data +
                                          "/queltan/old-contents: Permission denied)"}));
        }
        const struct stat after = StatusOf(path);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_TRUE(after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
            << "its time of writing changed";
        EXPECT_TRUE(after.st_ctim.tv_sec == before.st_ctim.tv_sec && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec)
            << "its time of change changed";
        EXPECT_TRUE(ReadWholeFile(path) == listing) << "the listing's bytes changed";
        EXPECT_TRUE(frame->TextField()->IsModified());

        ASSERT_EQ(::chmod(data.c_str(), 0700), 0);
        {
            ReportRecorder rec;
            wxCommandEvent save(wxEVT_MENU, ID_TEXT_SAVE);
            frame->GetEventHandler()->ProcessEvent(save);
            EXPECT_TRUE(rec.entries.empty()) << rec.All();
        }
    }
    EXPECT_TRUE(ReadWholeFile(path) == "X" + listing) << "the window's text was not saved whole";
    EXPECT_FALSE(frame->TextField()->IsModified());
    {
        ReportRecorder rec;
        rec.Answer(wxNO);
        CloseAndFinish(frame);
    }
    EXPECT_FALSE(open);
}

// Typing kept at an end that asks nothing (a signal) goes beside its
// listing; where the user may not write the listing's folder, into the
// home folder. Either file grants no more than the listing: beside a
// listing of mode 600 nobody else reads the listing and the typing. In the
// home folder it is the user's alone where the listing is in a folder that
// only the user may enter: nobody else could read the listing there. The
// listing stays as it was.
TEST(TextFrame, TypingKeptAtAnEndGoesBesideOrHomeAndGrantsNoMoreThanTheListing)
{
    const struct {
        const char* name;
        unsigned folder_mode;
        unsigned listing_mode;
        const char* kept;
        unsigned kept_mode;
    } cases[] = {
        {"beside a private listing", 0755, 0600, "models/run.qnd.unsaved", 0600},
        {"home for a private listing", 0555, 0600, "home/run.qnd.unsaved", 0600},
        {"beside a listing the group reads", 0755, 0640, "models/run.qnd.unsaved", 0640},
        {"home for a listing in a private folder", 0500, 0644, "home/run.qnd.unsaved", 0600},
        {"home for a listing everybody may reach", 0555, 0644, "home/run.qnd.unsaved", 0644},
    };
    TextSettings settings;
    const mode_t mask = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::create_directories(dir.File("home"));
        std::filesystem::create_directories(dir.File("models"));
        const std::string path = dir.Write("models/run.qnd", "listing\n");
        ASSERT_EQ(::chmod(path.c_str(), c.listing_mode), 0);
        // The user's listing as the window reads it.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        wxString home;
        const bool had_home = wxGetEnv("HOME", &home);
        wxSetEnv("HOME", FromPath(dir.File("home")));
        int geometry[5] = {10, 10, 600, 300, 0};
        bool open = false;
        auto* frame = new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "Queltan Output");
        frame->TextField()->SetInsertionPoint(0);
        frame->TextField()->WriteText("x");
        bool kept = false;
        {
            ActingAsUser user({dir.path()});
            ASSERT_EQ(::chmod(dir.File("models").c_str(), c.folder_mode), 0);
            kept = frame->KeepEdits();
        }
        if (had_home)
            wxSetEnv("HOME", home);
        else
            wxUnsetEnv("HOME");
        EXPECT_TRUE(kept);
        EXPECT_EQ(ReadWholeFile(dir.File(c.kept)), "xlisting\n");
        struct stat status {};
        ASSERT_EQ(::stat(dir.File(c.kept).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.kept_mode);
        for (const char* other : {"models/run.qnd.unsaved", "home/run.qnd.unsaved"}) {
            if (std::string(other) != c.kept) {
                EXPECT_FALSE(std::filesystem::exists(dir.File(other))) << other;
            }
        }
        EXPECT_EQ(ReadWholeFile(path), "listing\n");
        EXPECT_FALSE(frame->TextField()->IsModified());
        ::chmod(dir.File("models").c_str(), 0755);
        CloseAndFinish(frame);
    }
    ::umask(mask);
}

// Gives path the list u::rw,u:nobody:r,g::-,m::r,o::- as its access list
// or, for a folder, its default list (attribute: "system.posix_acl_access"
// or "system.posix_acl_default"), in the system's own form: a version, then
// tag, permissions and id of each entry.
::testing::AssertionResult GiveShutOutGroupList(const std::string& path, const char* attribute)
{
    struct Entry {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    };
    const struct {
        std::uint32_t version;
        Entry entries[5];
    } list = {2, {{0x01, 6, 0xFFFFFFFF}, {0x02, 4, 65534}, {0x04, 0, 0xFFFFFFFF}, {0x10, 4, 0xFFFFFFFF},
                  {0x20, 0, 0xFFFFFFFF}}};
    if (::setxattr(path.c_str(), attribute, &list, sizeof list, 0) != 0)
        return ::testing::AssertionFailure() << attribute << " of " << path << ": " << std::strerror(errno);
    return ::testing::AssertionSuccess();
}

// The access list of file as the system keeps it; empty: none.
std::string AccessListOf(const std::string& file)
{
    char bytes[256];
    const ssize_t length = ::getxattr(file.c_str(), "system.posix_acl_access", bytes, sizeof bytes);
    return length < 0 ? std::string() : std::string(bytes, static_cast<std::size_t>(length));
}

// The window of the listing at path, "x" typed at its start and kept at an
// end without questions; the window goes with the object.
struct KeptTyping {
    int geometry[5] = {10, 10, 600, 300, 0};
    bool open = false;
    TextFrame* frame;
    explicit KeptTyping(const std::string& path)
        : frame(new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "Queltan Output"))
    {
        frame->TextField()->SetInsertionPoint(0);
        frame->TextField()->WriteText("x");
        EXPECT_TRUE(frame->KeepEdits());
    }
    ~KeptTyping() { CloseAndFinish(frame); }
};

// Typing kept beside a listing that grants everything, in a folder with a
// default access list, gets what the system gives any new file there: the
// list's entries and mode, not the umask's (which the list sets aside).
// Beside a listing without a list it grants nobody more than the list
// gives a new file there: not the list's mask to the owning group, which
// the list shuts out.
TEST(TextFrame, TypingKeptInAFolderWithADefaultAccessListGetsWhatANewFileGetsThere)
{
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "a listing with the folder's list" : "a listing without a list");
        TextSettings settings;
        TempDir dir;
        const std::string folder = dir.File("listed");
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(GiveShutOutGroupList(folder, "system.posix_acl_default"));
        const mode_t mask = ::umask(022);
        const std::string path = folder + "/run.qnd";
        const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ASSERT_GE(made, 0);
        ASSERT_EQ(::write(made, "listing\n", 8), 8);
        ::close(made);
        if (!listed) {
            ASSERT_EQ(::removexattr(path.c_str(), "system.posix_acl_access"), 0);
        }
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        // What the system gives a file made there, as the shell makes one.
        const std::string shell = folder + "/shell";
        const int shell_fd = ::open(shell.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ASSERT_GE(shell_fd, 0);
        ::close(shell_fd);
        KeptTyping typing(path);
        ::umask(mask);
        const std::string kept = path + ".unsaved";
        EXPECT_EQ(ReadWholeFile(kept), "xlisting\n");
        struct stat want {}, got {};
        ASSERT_EQ(::stat(shell.c_str(), &want), 0);
        ASSERT_EQ(::stat(kept.c_str(), &got), 0);
        EXPECT_EQ(want.st_mode & 07777, 0640u);
        EXPECT_FALSE(AccessListOf(shell).empty());
        if (listed) {
            EXPECT_EQ(got.st_mode & 07777, want.st_mode & 07777);
            EXPECT_EQ(AccessListOf(kept), AccessListOf(shell));
        } else {
            EXPECT_EQ(got.st_mode & 07777, 0600u);
            EXPECT_EQ(AccessListOf(kept), "");
        }
    }
}

// A name beside the listing that a file or a folder takes is passed over:
// the typing goes to the next ("run.qnd.unsaved2"), and what stands at the
// name stays as it was.
TEST(TextFrame, TypingKeptBesideATakenNameGoesToTheNext)
{
    TextSettings settings;
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a file");
        TempDir dir;
        const std::string path = dir.Write("run.qnd", "listing\n");
        const std::string taken = path + ".unsaved";
        if (folder)
            std::filesystem::create_directories(taken);
        else
            dir.Write("run.qnd.unsaved", "theirs\n");
        {
            KeptTyping typing(path);
        }
        EXPECT_EQ(ReadWholeFile(path + ".unsaved2"), "xlisting\n");
        EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"run.qnd", "run.qnd.unsaved", "run.qnd.unsaved2"}));
        EXPECT_EQ(std::filesystem::is_directory(taken), folder);
        if (!folder) {
            EXPECT_EQ(ReadWholeFile(taken), "theirs\n");
        }
    }
}

// A listing whose access list shuts its group out and lets one other user
// read it (shown as mode 0640, the group bits being the list's mask): the
// typing kept beside it keeps that list, so the group reads it no more
// than the listing.
TEST(TextFrame, TypingKeptBesideAListingWithAnAccessListKeepsTheList)
{
    TextSettings settings;
    TempDir dir;
    const std::string path = dir.File("run.qnd");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("listing\n", f);
        std::fclose(f);
    }
    ASSERT_TRUE(GiveShutOutGroupList(path, "system.posix_acl_access"));
    struct stat listing {};
    ASSERT_EQ(::stat(path.c_str(), &listing), 0);
    ASSERT_EQ(listing.st_mode & 07777, 0640u);
    const mode_t mask = ::umask(022);
    KeptTyping typing(path);
    ::umask(mask);
    const std::string kept = path + ".unsaved";
    EXPECT_EQ(ReadWholeFile(kept), "xlisting\n");
    EXPECT_EQ(AccessListOf(kept), AccessListOf(path));
    struct stat got {};
    ASSERT_EQ(::stat(kept.c_str(), &got), 0);
    EXPECT_EQ(got.st_mode & 07777, 0640u);
}

// The listing is opened through a link another user put in a folder where
// everybody may put links (another user's link, which Save refuses to
// follow); the typing kept at an end follows the same rule: it goes to the
// home folder, not through the link, and grants what the listing granted
// when the window read it, even when the link leads elsewhere by then, to
// a file there that grants more. The user's own link is followed.
TEST(TextFrame, TypingKeptAtAnEndFollowsOnlyTheLinksASaveFollows)
{
    if (::geteuid() != 0)
        return;   // only root gives a link away
    const struct {
        const char* name;
        bool others;       // the link is another user's
        bool repointed;    // it leads to another folder by the end
        const char* kept;
    } cases[] = {
        {"another user's link", true, false, "home/run.qnd.unsaved"},
        {"another user's link, led elsewhere", true, true, "home/run.qnd.unsaved"},
        {"the user's own link", false, false, "private/run.qnd.unsaved"},
    };
    TextSettings settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const char* folder : {"home", "private", "elsewhere", "shared"})
            std::filesystem::create_directories(dir.File(folder));
        ASSERT_EQ(::chmod(dir.File("shared").c_str(), 01777), 0);
        const std::string listing = dir.Write("private/run.qnd", "listing\n");
        ASSERT_EQ(::chmod(listing.c_str(), 0600), 0);
        const std::string elsewhere = dir.Write("elsewhere/run.qnd", "theirs\n");
        ASSERT_EQ(::chmod(elsewhere.c_str(), 0644), 0);
        const std::string link = dir.File("shared/d");
        ASSERT_EQ(::symlink(dir.File("private").c_str(), link.c_str()), 0);
        wxString home;
        const bool had_home = wxGetEnv("HOME", &home);
        wxSetEnv("HOME", FromPath(dir.File("home")));
        int geometry[5] = {10, 10, 600, 300, 0};
        bool open = false;
        auto* frame = new TextFrame(geometry, &open, link + "/run.qnd", nullptr, wxID_ANY, "Queltan Output");
        frame->TextField()->SetInsertionPoint(0);
        frame->TextField()->WriteText("x");
        // Given away once read: the system may refuse reading through it.
        if (c.others) {
            ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
        }
        if (c.repointed) {
            ASSERT_EQ(::unlink(link.c_str()), 0);
            ASSERT_EQ(::symlink(dir.File("elsewhere").c_str(), link.c_str()), 0);
            ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
        }
        const bool kept = frame->KeepEdits();
        if (had_home)
            wxSetEnv("HOME", home);
        else
            wxUnsetEnv("HOME");
        EXPECT_TRUE(kept);
        EXPECT_EQ(ReadWholeFile(dir.File(c.kept)), "xlisting\n");
        struct stat status {};
        ASSERT_EQ(::stat(dir.File(c.kept).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_EQ(NamesIn(dir.File("home")), std::string(c.kept).rfind("home/", 0) == 0
                                                 ? std::vector<std::string>{"run.qnd.unsaved"}
                                                 : std::vector<std::string>{});
        EXPECT_EQ(NamesIn(dir.File("elsewhere")), std::vector<std::string>{"run.qnd"});
        EXPECT_EQ(ReadWholeFile(listing), "listing\n");
        CloseAndFinish(frame);
    }
}

// A print to a file in a folder where everybody may put files (mode 1777)
// grants another user nothing the file itself does not, at any moment: the
// other user, opening each file as it appears there and reading it until
// the print is done, reads nothing of a private print. Through another
// user's link there the print is refused, naming the link and why, as a
// save is; the file it leads to stays as it was. Nothing of the print is
// left in the run's folder.
TEST(TextFrame, APrintToAFileIsAsPrivateAsASaveAndFollowsOnlyTheLinksASaveFollows)
{
    if (::geteuid() != 0)
        return;   // only root watches as another user and gives a link away
    TextSettings settings;
    TempDir dir;
    ScopedRunFolder run;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
    std::filesystem::create_directories(dir.File("shared"));
    std::filesystem::create_directories(dir.File("private"));
    ASSERT_EQ(::chmod(dir.File("shared").c_str(), 01777), 0);
    const std::string path = dir.Write("out.qnd", "listing\n");
    const std::string printed = dir.Write("shared/output.pdf", "old\n");
    ASSERT_EQ(::chmod(printed.c_str(), 0600), 0);
    const std::string target = dir.Write("private/target.pdf", "old\n");
    const std::string link = dir.File("shared/linked.pdf");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    int geometry[5] = {10, 10, 600, 300, 0};
    bool open = false;
    auto* frame = new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "Output");
    ReportRecorder rec;
    const auto print_to = [&](const std::string& file) {
        ModalScript script(&rec);
        script.On("Print");   // GTK's dialog, answered by the user below
        GtkPrinterDialogAnswer answer(true, "Print to File", "file://" + file);
        GtkReplaceAnswer replace;
        wxCommandEvent print(wxEVT_MENU, ID_TEXT_PRINT);
        frame->GetEventHandler()->ProcessEvent(print);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(answer.printer(), "Print to File");
    };
    {
        SCOPED_TRACE("a private file");
        ModesSeenUnderStrace seen(dir.File("shared"));
        print_to(printed);
        const std::vector<unsigned> modes = seen.Stop();
        EXPECT_FALSE(modes.empty()) << "no file made in the folder was seen";
        for (unsigned mode : modes)
            EXPECT_EQ(mode & ~0600u, 0u) << std::oct << mode;
        EXPECT_EQ(rec.Shown(), Lines{});
        EXPECT_EQ(ReadWholeFile(printed).rfind("%PDF", 0), 0u);
        struct stat status {};
        ASSERT_EQ(::stat(printed.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_EQ(NamesIn(dir.File("shared")), (std::vector<std::string>{"linked.pdf", "output.pdf"}));
    }
    {
        SCOPED_TRACE("another user's link");
        rec.Clear();
        print_to(link);
        EXPECT_EQ(rec.Shown(), Lines{"[Error] File open failed: " + link + " (the link " + link +
                                     " is not followed: it is another user's, in a folder where everybody may put "
                                     "links)"});
        EXPECT_EQ(ReadWholeFile(target), "old\n");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(NamesIn(dir.File("shared")), (std::vector<std::string>{"linked.pdf", "output.pdf"}));
    }
    EXPECT_EQ(NamesIn(run.path()), std::vector<std::string>{});
    CloseAndFinish(frame);
}

// A Save As that cannot write says so and changes nothing: the window keeps
// its path, title and typing. A save at closing that fails keeps the window
// open; No then closes it.
TEST(TextFrame, AFailedSaveChangesNeitherPathNorTitleAndKeepsTheWindow)
{
    TextSettings settings;
    TempDir dir;
    std::filesystem::create_directories(dir.File("run"));
    const std::string path = dir.Write("run/out.qnd", "listing\n");
    int geometry[5] = {10, 10, 600, 300, 0};
    bool open = false;
    auto* frame = new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "Queltan Output");
    frame->TextField()->SetInsertionPointEnd();
    frame->TextField()->WriteText("note\n");
    frame->TextField()->MarkDirty();

    const std::string unwritable = dir.File("no such folder/copy.txt");
    SetTextSaveSelector([&](const SaveFileRequest&, wxWindow*) { return FromPath(unwritable); });
    {
        ReportRecorder rec;
        wxCommandEvent save_as(wxEVT_MENU, ID_TEXT_SAVE_AS);
        frame->ProcessWindowEvent(save_as);
        EXPECT_EQ(rec.Shown(), (std::vector<std::string>{"[Error] Cannot write the file " + unwritable +
                                                          " (No such file or directory)"}));
    }
    EXPECT_EQ(frame->Path(), path);
    EXPECT_EQ(frame->GetTitle(), "Queltan Output");
    EXPECT_TRUE(frame->TextField()->IsModified());

    // The window's own folder goes: Yes at closing cannot save.
    std::filesystem::remove_all(dir.File("run"));
    {
        ReportRecorder rec;
        rec.Answer(wxYES);
        CloseAndFinish(frame);
        EXPECT_EQ(rec.Shown(), (std::vector<std::string>{
                                   "[Save changes to file:] Save changes to file: " + path + "?",
                                   "[Error] Cannot write the file " + path + " (No such file or directory)"}));
    }
    ASSERT_TRUE(open) << "the window stays with the typing";
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(frame->TextField()->IsModified());
    {
        ReportRecorder rec;
        rec.Answer(wxNO);
        CloseAndFinish(frame);
        EXPECT_EQ(rec.entries.size(), 1u) << rec.All();
    }
    EXPECT_FALSE(open);
}

// Print goes through the toolkit's own printer dialog: its file printer
// writes the text, a Cancel says nothing, and a print that starts and cannot
// write its file says so, as the picture windows' prints do.
TEST(TextFrame, PrintersDialogCancelledSaysNothingAndAFailedPrintSaysSo)
{
    TextSettings settings;
    TempDir dir;
    const std::string path = dir.Write("out.qnd", "listing\n");
    int geometry[5] = {10, 10, 600, 300, 0};
    bool open = false;
    auto* frame = new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "Output");
    ReportRecorder rec;
    ExpectPrinterDialogAnswersReported(rec, dir, nullptr, [&] {
        wxCommandEvent print(wxEVT_MENU, ID_TEXT_PRINT);
        frame->GetEventHandler()->ProcessEvent(print);
    });
    CloseAndFinish(frame);
}

// The listing holds bytes: UTF-8 shows as its characters (a folder named
// "Möbel" or "数据"), any other byte as one character; Save writes back
// every byte of the lines not edited, CR LF, NULs and all, and the window
// then shows what it saved.
TEST(TextFrame, ShowsUtf8AsCharactersAndSavesBackTheBytesNotEdited)
{
    TextSettings settings;
    ReportRecorder rec;
    TempDir dir;
    const std::string bytes = std::string("File: /home/M\xc3\xb6" "bel/\xe6\x95\xb0\xe6\x8d\xae/water.qnr\r\n") +
                              "Latin-1 M\xf6" "bel\r\n" + std::string("nul \0 byte\n", 11) + "last\n";
    const std::string path = dir.Write("bytes.qnd", bytes);
    int geometry[5] = {10, 10, 600, 300, 0};
    bool open = false;
    auto* frame = new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "Queltan Output");
    PumpEvents();
    auto* field = frame->TextField();
    const std::wstring shown = L"File: /home/M\u00f6bel/\u6570\u636e/water.qnr\r\nLatin-1 M\u00f6bel\r\n";
    EXPECT_EQ(field->GetValue().ToStdWstring().substr(0, shown.size()), shown);
    SaveScreenshot(frame, "text_frame_characters");

    field->SetInsertionPointEnd();
    field->WriteText(L"typed \u00e9\n");
    field->MarkDirty();
    wxCommandEvent save(wxEVT_MENU, ID_TEXT_SAVE);
    frame->ProcessWindowEvent(save);
    EXPECT_EQ(ReadWholeFile(path), bytes + "typed \xc3\xa9\n");
    EXPECT_FALSE(field->IsModified());
    EXPECT_EQ(field->GetValue().ToStdWstring().substr(0, shown.size()), shown);
    CloseAndFinish(frame);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
}

// A listing cut short by another program while it is shown: Save says that
// the listing cannot be read, naming it, and writes nothing; the window
// keeps the typing.
TEST(TextFrame, SavingAListingCutShortSaysSoAndWritesNothing)
{
    TextSettings settings;
    TempDir dir;
    std::string listing;
    for (int i = 0; i < 40000; ++i)
        listing += "line " + std::to_string(i) + " of the listing\n";
    const std::string path = dir.Write("cut.qnd", listing);
    int geometry[5] = {10, 10, 600, 300, 0};
    bool open = false;
    auto* frame = new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "Queltan Output");
    PumpEvents();
    frame->TextField()->SetInsertionPointEnd();
    frame->TextField()->WriteText("typed\n");
    std::filesystem::resize_file(path, 0);
    {
        ReportRecorder rec;
        wxCommandEvent save(wxEVT_MENU, ID_TEXT_SAVE);
        frame->ProcessWindowEvent(save);
        // Cut short, the file is another than the window read: its text is
        // not saved over it.
        EXPECT_EQ(rec.Shown(), (std::vector<std::string>{"[Error] The file " + path +
                                                          " was written anew since the window read it: the window's "
                                                          "text is not saved over it - use Save As"}));
    }
    EXPECT_EQ(ReadWholeFile(path), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1)
        << "nothing left beside it";
    EXPECT_TRUE(frame->TextField()->IsModified());
    {
        ReportRecorder rec;
        rec.Answer(wxNO);
        CloseAndFinish(frame);
    }
    EXPECT_FALSE(open);
}

TEST(TextFrame, SaveAsOffersTextFilesAndRetitlesTheWindow)
{
    TextSettings settings;
    ReportRecorder rec;
    TempDir dir;
    data_folder_string = dir.path();
    std::string path = dir.Write("run1.qnd", "listing\n");
    int geometry[5] = {10, 10, 600, 300, 0};
    bool open = false;
    auto* frame = new TextFrame(geometry, &open, path, nullptr, wxID_ANY, "Output");

    SaveFileRequest seen{};
    SetTextSaveSelector([&](const SaveFileRequest& r, wxWindow*) {
        seen = r;
        return wxString();
    });
    wxCommandEvent save_as(wxEVT_MENU, ID_TEXT_SAVE_AS);
    frame->ProcessWindowEvent(save_as);
    EXPECT_EQ(seen.title, "Save a Text File");
    EXPECT_EQ(seen.wildcard, "Text files (*.txt)|*.txt;*.TXT");
    EXPECT_EQ(seen.extension, "txt");
    EXPECT_EQ(seen.name, "run1");
    EXPECT_EQ(seen.folder, dir.path());
    EXPECT_EQ(seen.flags & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(frame->Path(), path) << "a cancelled selector changes nothing";
    EXPECT_EQ(frame->GetTitle(), "Output");

    std::string copy = dir.File("copy.txt");
    SetTextSaveSelector([&](const SaveFileRequest&, wxWindow*) { return wxString::FromUTF8(copy); });
    frame->TextField()->SetInsertionPointEnd();
    frame->TextField()->WriteText("note\n");
    frame->ProcessWindowEvent(save_as);
    EXPECT_EQ(frame->Path(), copy);
    EXPECT_EQ(frame->GetTitle(), "Text file [copy.txt]");
    EXPECT_EQ(ReadWholeFile(copy), "listing\nnote\n");
    EXPECT_EQ(ReadWholeFile(path), "listing\n");
    CloseAndFinish(frame);
    EXPECT_TRUE(rec.entries.empty()) << "saved text asks nothing at close: " << rec.All();
}

// Prints path through the PostScript back end into a file and returns the
// PostScript text.
std::string PrintToPostScript(TextPrintout& printout, const std::string& ps_path)
{
    ScopedPostScriptPrinting postscript;
    wxPrintData data;
    data.SetPaperId(static_cast<wxPaperSize>(paper_id));
    data.SetFilename(wxString::FromUTF8(ps_path));
    data.SetPrintMode(wxPRINT_MODE_FILE);
    wxPrintDialogData dialog_data(data);
    wxPrinter printer(&dialog_data);
    printer.Print(nullptr, &printout, false);
    return ReadWholeFile(ps_path);
}

int CountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string NumberedLines(int n)
{
    std::string text;
    char line[32];
    for (int i = 1; i <= n; ++i) {
        std::snprintf(line, sizeof line, "line %03d\n", i);
        text += line;
    }
    return text;
}

TEST(TextPrintout, PagesHoldEveryLineOnceWithTheirNumbers)
{
    TextSettings settings;
    ReportRecorder rec;
    TempDir dir;
    struct Case {
        const char* name;
        int lines;
    };
    for (const Case& c : {Case{"empty", 0}, Case{"short", 10}, Case{"long", 200}}) {
        std::string path = dir.Write(std::string(c.name) + ".txt", NumberedLines(c.lines));
        TextPrintout printout(path);
        std::string ps = PrintToPostScript(printout, dir.File(std::string(c.name) + ".ps"));
        ASSERT_FALSE(ps.empty()) << c.name;
        // Kept beside the screenshots, to look at (ghostscript renders it).
        std::ofstream(std::string(QUELTAN_BIN_DIR) + "/../screenshots/text_printout_" + c.name + ".ps",
                      std::ios::binary)
            << ps;
        int pages = CountOf(ps, "%%Page:");
        // A letter page with half-inch margins holds some tens of lines.
        EXPECT_GT(printout.LinesPerPage(), 30);
        EXPECT_LT(printout.LinesPerPage(), 90);
        EXPECT_EQ(printout.PageCount(), TextPageCount(c.lines + 1, printout.LinesPerPage())) << c.name;
        // The count is an upper bound that is at most one page high.
        EXPECT_LE(pages, printout.PageCount()) << c.name;
        EXPECT_GE(pages, printout.PageCount() - 1) << c.name;
        if (c.lines < printout.LinesPerPage()) {
            EXPECT_EQ(printout.PageCount(), 1) << c.name;
            EXPECT_EQ(pages, 1) << c.name;
        } else {
            EXPECT_GE(pages, 2) << c.name;
        }
        for (int p = 1; p <= pages; ++p)
            EXPECT_EQ(CountOf(ps, "(Page " + std::to_string(p) + ")"), 1) << c.name << " page " << p;
        for (int i = 1; i <= c.lines; ++i) {
            char line[32];
            std::snprintf(line, sizeof line, "(line %03d)", i);
            EXPECT_EQ(CountOf(ps, line), 1) << c.name << " " << line;
        }
    }
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
}

// A printed listing shows its text as the window does: UTF-8 as its
// characters, any other byte as one character. (A picture file records the
// text the page draws, in UTF-8.)
TEST(TextPrintout, PrintsUtf8AsItsCharacters)
{
    TextSettings settings;
    ReportRecorder rec;
    TempDir dir;
    const std::string path =
        dir.Write("listing.qnd", "File: /home/M\xc3\xb6" "bel/\xe6\x95\xb0\xe6\x8d\xae/water.qnr\nLatin-1 M\xf6" "bel\n");
    const std::string svg_path = dir.File("page.svg");
    {
        TextPrintout printout(path);
        wxSVGFileDC dc(wxString::FromUTF8(svg_path), 612, 792, 72);
        printout.SetDC(&dc);
        printout.SetPPIScreen(72, 72);
        printout.SetPPIPrinter(72, 72);
        printout.SetPageSizePixels(612, 792);
        printout.SetPageSizeMM(216, 279);
        int min_page = 0, max_page = 0, from = 0, to = 0;
        printout.GetPageInfo(&min_page, &max_page, &from, &to);
        ASSERT_TRUE(printout.OnBeginDocument(1, 1));
        printout.OnPrintPage(1);
        printout.OnEndDocument();
    }
    const std::string svg = ReadWholeFile(svg_path);
    EXPECT_NE(svg.find("File: /home/M\xc3\xb6" "bel/\xe6\x95\xb0\xe6\x8d\xae/water.qnr"), std::string::npos) << svg;
    EXPECT_NE(svg.find("Latin-1 M\xc3\xb6" "bel"), std::string::npos) << svg;
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
}

TEST(TextPrintout, PageTooSmallForOneLinePrintsOneLinePerPage)
{
    TextSettings settings;
    ReportRecorder rec;
    TempDir dir;
    page_margins[2] = 5.0;  // top
    page_margins[3] = 5.95; // bottom: 0.05 inch of an 11-inch page is left
    std::string path = dir.Write("three.txt", NumberedLines(3));
    TextPrintout printout(path);
    std::string ps = PrintToPostScript(printout, dir.File("three.ps"));
    EXPECT_EQ(printout.LinesPerPage(), 1);
    EXPECT_EQ(printout.PageCount(), 4);
    EXPECT_EQ(CountOf(ps, "%%Page:"), 3);
    for (const char* line : {"(line 001)", "(line 002)", "(line 003)"})
        EXPECT_EQ(CountOf(ps, line), 1) << line;
}

TEST(TextPrintout, MissingFileIsReportedAndGivesOnePage)
{
    TextSettings settings;
    ReportRecorder rec;
    TempDir dir;
    std::string path = dir.File("missing.qnd");
    TextPrintout printout(path);
    std::string ps = PrintToPostScript(printout, dir.File("missing.ps"));
    ASSERT_EQ(rec.entries.size(), 1u) << rec.All();
    EXPECT_EQ(rec.entries[0].text, "Printing - file open failed: " + path + " (No such file or directory)");
    EXPECT_EQ(rec.entries[0].caption, "Error");
    EXPECT_EQ(printout.PageCount(), 1);
    EXPECT_EQ(CountOf(ps, "%%Page:"), 1);
    EXPECT_EQ(CountOf(ps, "(Page 1)"), 1);
}

TEST(TextPrintoutPages, LinesPerPageAndPageCount)
{
    // Letter paper: 2794 tenths of a millimetre are 792.00009 points, 792 truncated.
    EXPECT_EQ(PaperHeightPoints(2794), 792);
    // A4: 2970 tenths of a millimetre, 841.89 points, truncated.
    EXPECT_EQ(PaperHeightPoints(2970), 841);
    // (792 - 72 - 3 * 12) / 12 = 57 lines.
    EXPECT_EQ(TextLinesPerPage(792, 0.5, 0.5, 12), 57);
    // round(72 * 0.75) = 54: (791 - 54 - 30) / 10 = 70.7 -> 70.
    EXPECT_EQ(TextLinesPerPage(791, 0.25, 0.5, 10), 70);
    // Not one line fits: one line per page, never a division by zero.
    EXPECT_EQ(TextLinesPerPage(100, 1.0, 0.5, 12), 1);
    EXPECT_EQ(TextLinesPerPage(792, 0.5, 0.5, 0), 717) << "a zero line height counts as 1";
    // pages = lines / lines per page + 1 (line total = lines + 1): an empty
    // file is one page, 55 lines of 56 per page one; 56 lines are counted
    // as two (the count is an upper bound: printing stops after the last
    // line, and a printed page holds one line more than the estimate).
    EXPECT_EQ(TextPageCount(1, 56), 1);
    EXPECT_EQ(TextPageCount(56, 56), 1);
    EXPECT_EQ(TextPageCount(57, 56), 2);
    EXPECT_EQ(TextPageCount(4, 1), 4);
    EXPECT_EQ(TextPageCount(4, 0), 4);
}

TEST(TextPrintoutPages, LinesOfAFileWithAnyLineEnds)
{
    TempDir dir;
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextFileLines(dir.Write("a", "one\r\ntwo\nthree\rfour"), lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
    ASSERT_TRUE(ReadTextFileLines(dir.Write("b", ""), lines));
    EXPECT_TRUE(lines.empty());
    ASSERT_TRUE(ReadTextFileLines(dir.Write("c", "\n\n"), lines));
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_FALSE(ReadTextFileLines(dir.File("none"), lines));
}

} // namespace
