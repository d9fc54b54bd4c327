// A print to a file through the toolkit's printer dialog and its "Print to
// File" printer, which writes into the run's private folder first: what
// stands at the file named, what the user is told, and what the user's
// recent files record.
#include "base/print_report_gui.h"

#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/print_backends.h"
#include "support/recorder.h"
#include "support/scoped_run_folder.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>
#include <wx/dc.h>
#include <wx/print.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One page with a line of text.
class OnePage : public wxPrintout {
public:
    OnePage() : wxPrintout("One page") {}
    bool OnPrintPage(int) override
    {
        if (GetDC())
            GetDC()->DrawText("page", 100, 100);
        return true;
    }
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* first, int* last, int* from, int* to) override { *first = *last = *from = *to = 1; }
};

// The toolkit's previewer for the scope: a command that only removes the
// preview's files (the toolkit's own would open a viewer).
class QuietPreviewer {
public:
    QuietPreviewer()
    {
        if (!settings_ || !get_ || !set_)
            return;
        get_(settings_, kProperty, &saved_, nullptr);
        set_(settings_, kProperty, "rm -f %f %s", nullptr);
    }
    ~QuietPreviewer()
    {
        if (!settings_ || !get_ || !set_)
            return;
        set_(settings_, kProperty, saved_, nullptr);
        GtkFunction<void (*)(void*)>("g_free")(saved_);
    }
    QuietPreviewer(const QuietPreviewer&) = delete;
    QuietPreviewer& operator=(const QuietPreviewer&) = delete;

private:
    static constexpr const char* kProperty = "gtk-print-preview-command";
    void* settings_ = GtkFunction<void* (*)()>("gtk_settings_get_default")();
    void (*get_)(void*, const char*, ...) = GtkFunction<void (*)(void*, const char*, ...)>("g_object_get");
    void (*set_)(void*, const char*, ...) = GtkFunction<void (*)(void*, const char*, ...)>("g_object_set");
    char* saved_ = nullptr;
};

// While it lives, every file in folder is removed as a print job of the
// toolkit finishes: the job has written its file, which is gone when the
// print is done.
class FilesGoneAsJobsFinish {
public:
    explicit FilesGoneAsJobsFinish(const std::string& folder) : folder_(folder)
    {
        const auto job_type = GtkFunction<unsigned long (*)()>("gtk_print_job_get_type");
        const auto class_ref = GtkFunction<void* (*)(unsigned long)>("g_type_class_ref");
        const auto class_unref = GtkFunction<void (*)(void*)>("g_type_class_unref");
        const auto lookup = GtkFunction<unsigned (*)(const char*, unsigned long)>("g_signal_lookup");
        const auto add = GtkFunction<unsigned long (*)(unsigned, unsigned, Hook, void*, void*)>(
            "g_signal_add_emission_hook");
        if (!job_type || !class_ref || !class_unref || !lookup || !add)
            return;
        void* type_class = class_ref(job_type());
        signal_ = lookup("status-changed", job_type());
        if (signal_ != 0)
            hook_ = add(signal_, 0, &OnStatus, this, nullptr);
        class_unref(type_class);
    }
    ~FilesGoneAsJobsFinish()
    {
        if (hook_ != 0)
            GtkFunction<void (*)(unsigned, unsigned long)>("g_signal_remove_emission_hook")(signal_, hook_);
    }
    FilesGoneAsJobsFinish(const FilesGoneAsJobsFinish&) = delete;
    FilesGoneAsJobsFinish& operator=(const FilesGoneAsJobsFinish&) = delete;
    bool hooked() const { return hook_ != 0; }

private:
    using Hook = int (*)(void*, unsigned, const void*, void*);
    static int OnStatus(void*, unsigned count, const void* values, void* data)
    {
        constexpr int kFinished = 7;   // GTK_PRINT_STATUS_FINISHED
        const auto object_of = GtkFunction<void* (*)(const void*)>("g_value_get_object");
        const auto status_of = GtkFunction<int (*)(void*)>("gtk_print_job_get_status");
        if (count > 0 && status_of(object_of(values)) == kFinished)
            for (const auto& entry : std::filesystem::directory_iterator(static_cast<FilesGoneAsJobsFinish*>(data)->folder_))
                std::filesystem::remove(entry.path());
        return 1;
    }

    std::string folder_;
    unsigned signal_ = 0;
    unsigned long hook_ = 0;
};

// The user's recent files as the toolkit keeps them: the file it writes
// them to.
std::string RecentFilesFile()
{
    void* manager = GtkFunction<void* (*)()>("gtk_recent_manager_get_default")();
    char* file = nullptr;
    GtkFunction<void (*)(void*, const char*, ...)>("g_object_get")(manager, "filename", &file, nullptr);
    const std::string path = file ? file : "";
    GtkFunction<void (*)(void*)>("g_free")(file);
    return path;
}

void ForgetRecentFile(const std::string& uri)
{
    void* manager = GtkFunction<void* (*)()>("gtk_recent_manager_get_default")();
    GtkFunction<int (*)(void*, const char*, void*)>("gtk_recent_manager_remove_item")(manager, uri.c_str(), nullptr);
}

bool InRecentFiles(const std::string& uri)
{
    void* manager = GtkFunction<void* (*)()>("gtk_recent_manager_get_default")();
    void* error = nullptr;
    void* info = GtkFunction<void* (*)(void*, const char*, void**)>("gtk_recent_manager_lookup_item")(
        manager, uri.c_str(), &error);
    if (error)
        GtkFunction<void (*)(void*)>("g_error_free")(error);
    if (info)
        GtkFunction<void (*)(void*)>("gtk_recent_info_unref")(info);
    return info != nullptr;
}

// Whether the toolkit holds no list of recent files: it read the file
// anew and could not (another program is writing it).
bool RecentFilesUnread()
{
    void* manager = GtkFunction<void* (*)()>("gtk_recent_manager_get_default")();
    void* items = GtkFunction<void* (*)(void*)>("gtk_recent_manager_get_items")(manager);
    if (!items)
        return true;
    GtkFunction<void (*)(void*, void (*)(void*))>("g_list_free_full")(
        items, GtkFunction<void (*)(void*)>("gtk_recent_info_unref"));
    return false;
}

// The entry of uri in the recent files' file list, as written there; empty
// when there is none.
std::string EntryOf(const std::string& list, const std::string& uri)
{
    const std::size_t start = list.find("<bookmark href=\"" + uri + "\"");
    const std::size_t end = list.find("</bookmark>", start);
    return start == std::string::npos || end == std::string::npos ? std::string() : list.substr(start, end - start);
}

// Another program writes the file anew, as one that truncates it first
// does: for a moment it is empty.
void EmptiedByAnotherProgram(const std::string& file)
{
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(file.c_str(), O_WRONLY | O_TRUNC);
        _exit(fd < 0 ? 1 : 0);
    }
    int status = 0;
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// While it lives, notes whether the recent files' file, as the toolkit
// writes it and tells of a change, ever held what seen looks for.
class RecentFilesWatch {
public:
    RecentFilesWatch(std::string file, std::function<bool(const std::string&)> seen)
        : file_(std::move(file)), seen_(std::move(seen))
    {
        manager_ = GtkFunction<void* (*)()>("gtk_recent_manager_get_default")();
        handler_ = GtkFunction<unsigned long (*)(void*, const char*, void (*)(void*, void*), void*, void*, int)>(
            "g_signal_connect_data")(manager_, "changed", &OnChanged, this, nullptr, 0);
    }
    ~RecentFilesWatch()
    {
        if (handler_ != 0)
            GtkFunction<void (*)(void*, unsigned long)>("g_signal_handler_disconnect")(manager_, handler_);
    }
    RecentFilesWatch(const RecentFilesWatch&) = delete;
    RecentFilesWatch& operator=(const RecentFilesWatch&) = delete;
    bool seen() const { return was_seen_; }

private:
    static void OnChanged(void*, void* data)
    {
        auto* watch = static_cast<RecentFilesWatch*>(data);
        if (watch->seen_(ReadWholeFile(watch->file_)))
            watch->was_seen_ = true;
    }

    std::string file_;
    std::function<bool(const std::string&)> seen_;
    void* manager_ = nullptr;
    unsigned long handler_ = 0;
    bool was_seen_ = false;
};

// Records uri as the toolkit records a print's file, some moments later.
void RecordRecentFile(const std::string& uri)
{
    void* manager = GtkFunction<void* (*)()>("gtk_recent_manager_get_default")();
    GtkFunction<int (*)(void*, const char*)>("gtk_recent_manager_add_item")(manager, uri.c_str());
}

// A print to named.pdf through the dialog: printed, previewed, or printed
// and its file gone from the private folder before it is put in place;
// the named file may be in the recent files from an earlier print, and
// the list may be in another program's hands (empty for a moment) as the
// print starts.
struct PrintToFileCase {
    const char* name;
    bool preview;
    bool file_gone;
    bool written;
    bool earlier_entry;
    bool list_being_written;
};
void PrintTo(const PrintToFileCase& c, std::ostream* os) { *os << c.name; }

class APrintToAFile : public ::testing::TestWithParam<PrintToFileCase> {};

// A print put in place is a PDF file at the name, and the recent files
// name it, never the private file. A preview writes nothing and says
// nothing. A print whose file is gone says why, naming the file, and is
// not done; the toolkit's record of it (of the private file) is taken out
// of the recent files once it is there, and an entry the named file had
// from an earlier print stays as it was. The program's own questions to
// the list raise no warning while the toolkit holds none.
TEST_P(APrintToAFile, StandsAtTheNameOrSaysWhyAndTheRecentFilesNameIt)
{
    const PrintToFileCase& c = GetParam();
    TempDir dir;
    ScopedRunFolder run;
    QuietPreviewer previewer;
    const std::string named = dir.File("named.pdf");
    const std::string uri = "file://" + named;
    const std::string private_files = "file://" + run.path() + "/";
    const std::string recent = RecentFilesFile();
    ASSERT_FALSE(recent.empty());
    std::string earlier;
    if (c.earlier_entry) {
        dir.Write("named.pdf", "earlier print");
        RecordRecentFile(uri);
        ASSERT_TRUE(WaitFor([&] { return !(earlier = EntryOf(ReadWholeFile(recent), uri)).empty(); }, 120000,
                            PumpEvents))
            << ReadWholeFile(recent);
    }
    const std::string other = "file://" + dir.File("other.txt");
    if (c.list_being_written) {
        dir.Write("other.txt", "other");
        RecordRecentFile(other);
        ASSERT_TRUE(WaitFor([&] { return ReadWholeFile(recent).find(other + "\"") != std::string::npos; }, 120000,
                            PumpEvents));
        EmptiedByAnotherProgram(recent);
        ASSERT_TRUE(WaitFor(RecentFilesUnread, 120000, PumpEvents));
    }
    // The toolkit's record of the print: the private file, or a change of
    // the named file's entry.
    RecentFilesWatch record(recent, [&](const std::string& list) {
        return list.find(private_files) != std::string::npos || EntryOf(list, uri) != earlier;
    });
    ReportRecorder rec;
    bool printed = false;
    {
        std::unique_ptr<FilesGoneAsJobsFinish> gone;
        if (c.file_gone) {
            gone = std::make_unique<FilesGoneAsJobsFinish>(run.path());
            ASSERT_TRUE(gone->hooked());
        }
        ModalScript script(&rec);
        script.On("Print");   // GTK's dialog, answered by the user below
        GtkPrinterDialogAnswer answer(true, "Print to File", uri);
        std::unique_ptr<GtkReplaceAnswer> replace;
        if (c.earlier_entry)
            replace = std::make_unique<GtkReplaceAnswer>();
        if (c.preview)
            answer.PressPreview();
        wxPrintData data;
        wxPrintDialogData dialog_data(data);
        wxPrinter printer(&dialog_data);
        OnePage page;
        printed = PrintReportingFailure(printer, nullptr, page);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(answer.printer(), "Print to File");
        if (replace) {
            EXPECT_TRUE(replace->asked());
        }
    }
    EXPECT_EQ(printed, !c.file_gone);
    EXPECT_EQ(ReadWholeFile(named).rfind("%PDF", 0) == 0, c.written);
    if (c.earlier_entry) {
        EXPECT_EQ(ReadWholeFile(named), "earlier print");
    }
    if (c.file_gone) {
        const std::vector<std::string> shown = rec.Shown();
        ASSERT_EQ(shown.size(), 1u) << rec.All();
        const std::string head = "[Error] There was a problem printing to " + named + ": the printed file " +
                                 run.path() + "/print-",
                          tail = " cannot be read (No such file or directory)";
        EXPECT_EQ(shown[0].rfind(head, 0), 0u) << shown[0];
        EXPECT_TRUE(shown[0].size() > head.size() + tail.size() &&
                    shown[0].compare(shown[0].size() - tail.size(), tail.size(), tail) == 0)
            << shown[0];
    } else {
        EXPECT_EQ(rec.Shown(), std::vector<std::string>{});
    }
    EXPECT_EQ(NamesIn(run.path()), std::vector<std::string>{});
    if (!c.preview) {
        if (c.written) {
            EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(recent).find(uri + "\"") != std::string::npos; }, 120000,
                                PumpEvents))
                << ReadWholeFile(recent);
        } else {
            EXPECT_TRUE(WaitFor([&] { return record.seen(); }, 120000, PumpEvents)) << ReadWholeFile(recent);
            std::string list;
            EXPECT_TRUE(WaitFor([&] { return (list = ReadWholeFile(recent)).find(private_files) == std::string::npos; },
                                120000, PumpEvents))
                << list;
            EXPECT_EQ(EntryOf(list, uri), earlier) << list;
            EXPECT_EQ(InRecentFiles(uri), c.earlier_entry);
        }
        EXPECT_EQ(ReadWholeFile(recent).find(private_files), std::string::npos) << ReadWholeFile(recent);
        ForgetRecentFile(uri);
        ForgetRecentFile(other);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PrintersDialog, APrintToAFile,
    ::testing::Values(PrintToFileCase{"printed", false, false, true, false, false},
                      PrintToFileCase{"previewed", true, false, false, false, false},
                      PrintToFileCase{"file_gone", false, true, false, false, false},
                      PrintToFileCase{"reprint_file_gone", false, true, false, true, false},
                      PrintToFileCase{"file_gone_list_being_written", false, true, false, false, true}),
    [](const ::testing::TestParamInfo<PrintToFileCase>& info) { return std::string(info.param.name); });

} // namespace
