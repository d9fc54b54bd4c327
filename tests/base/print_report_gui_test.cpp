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

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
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
    return GtkFunction<int (*)(void*, const char*)>("gtk_recent_manager_has_item")(manager, uri.c_str()) != 0;
}

// Records uri as the toolkit records a print's file, some moments later.
void RecordRecentFile(const std::string& uri)
{
    void* manager = GtkFunction<void* (*)()>("gtk_recent_manager_get_default")();
    GtkFunction<int (*)(void*, const char*)>("gtk_recent_manager_add_item")(manager, uri.c_str());
}

// A print to file.pdf through the dialog: printed, previewed, or printed
// and its file gone from the private folder before it is put in place.
struct PrintToFileCase {
    const char* name;
    bool preview;
    bool file_gone;
    bool written;
};
void PrintTo(const PrintToFileCase& c, std::ostream* os) { *os << c.name; }

class APrintToAFile : public ::testing::TestWithParam<PrintToFileCase> {};

// A print put in place is a PDF file at the name, and the recent files
// name it, not the private file (the toolkit records the file a print
// wrote, and the program removes the private one at once). A preview
// writes nothing and says nothing. A print whose file is gone says why,
// naming the file, and is not done, and the recent files name neither
// file.
TEST_P(APrintToAFile, StandsAtTheNameOrSaysWhyAndTheRecentFilesNameIt)
{
    const PrintToFileCase& c = GetParam();
    TempDir dir;
    ScopedRunFolder run;
    QuietPreviewer previewer;
    const std::string named = dir.File("named.pdf");
    const std::string uri = "file://" + named;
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
        if (c.preview)
            answer.PressPreview();
        wxPrintData data;
        wxPrintDialogData dialog_data(data);
        wxPrinter printer(&dialog_data);
        OnePage page;
        printed = PrintReportingFailure(printer, nullptr, page);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(answer.printer(), "Print to File");
    }
    EXPECT_EQ(printed, !c.file_gone);
    EXPECT_EQ(ReadWholeFile(named).rfind("%PDF", 0) == 0, c.written);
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
        const std::string recent = RecentFilesFile();
        ASSERT_FALSE(recent.empty());
        if (c.written) {
            EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(recent).find(uri + "\"") != std::string::npos; }, 120000,
                                PumpEvents))
                << ReadWholeFile(recent);
        } else {
            // A file recorded after the print ends shows that the
            // toolkit's record of the print has come too.
            const std::string after = "file://" + dir.Write("after.txt", "after");
            RecordRecentFile(after);
            EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(recent).find(after + "\"") != std::string::npos; }, 120000,
                                PumpEvents))
                << ReadWholeFile(recent);
            EXPECT_FALSE(InRecentFiles(uri));
            EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(recent).find(uri + "\"") == std::string::npos; }, 120000,
                                PumpEvents))
                << ReadWholeFile(recent);
            ForgetRecentFile(after);
        }
        EXPECT_EQ(ReadWholeFile(recent).find("file://" + run.path()), std::string::npos) << ReadWholeFile(recent);
        ForgetRecentFile(uri);
    }
}

INSTANTIATE_TEST_SUITE_P(PrintersDialog, APrintToAFile,
                         ::testing::Values(PrintToFileCase{"printed", false, false, true},
                                           PrintToFileCase{"previewed", true, false, false},
                                           PrintToFileCase{"file_gone", false, true, false}),
                         [](const ::testing::TestParamInfo<PrintToFileCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
