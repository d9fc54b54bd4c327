// The toolkit's printing back ends as the tests choose them: its own (GTK),
// whose "Print to File" printer writes PDF or PostScript files without a
// dialog, and its PostScript back end, whose printer dialog is one of the
// toolkit's own dialogs. The toolkit keeps one back end for the whole
// program, so a test that changes it puts the toolkit's own back.
#pragma once

#include "output/graphics_printout.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/log.h>
#include <wx/module.h>
#include <wx/print.h>
#include <wx/timer.h>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// The toolkit's own printing, as at start-up (its module installs it).
inline void UseToolkitPrinting()
{
    wxObject* made = wxCreateDynamicObject("wxGtkPrintModule");
    if (auto* module = wxDynamicCast(made, wxModule))
        module->Init();
    delete made;
}

// The PostScript back end for the scope.
class ScopedPostScriptPrinting {
public:
    ScopedPostScriptPrinting() { wxPrintFactory::SetPrintFactory(new wxNativePrintFactory); }
    ~ScopedPostScriptPrinting() { UseToolkitPrinting(); }
    ScopedPostScriptPrinting(const ScopedPostScriptPrinting&) = delete;
    ScopedPostScriptPrinting& operator=(const ScopedPostScriptPrinting&) = delete;
};

// GTK's functions, looked up in the running program, which the toolkit has
// linked with GTK (the tests are built without GTK's headers).
template <typename Function>
Function GtkFunction(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// The toolkit's visible top-level windows of the GTK type whose type
// function is named type_function (say "gtk_message_dialog_get_type").
inline std::vector<void*> VisibleGtkWindowsOfType(const char* type_function)
{
    struct List {
        void* data;
        List* next;
        List* prev;
    };
    static const auto toplevels = GtkFunction<List* (*)()>("gtk_window_list_toplevels");
    static const auto free_list = GtkFunction<void (*)(List*)>("g_list_free");
    static const auto is_a = GtkFunction<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    static const auto visible = GtkFunction<int (*)(void*)>("gtk_widget_get_visible");
    const auto type = GtkFunction<unsigned long (*)()>(type_function);
    std::vector<void*> found;
    if (!toplevels || !free_list || !is_a || !visible || !type)
        return found;
    List* windows = toplevels();
    for (List* w = windows; w; w = w->next)
        if (is_a(w->data, type()) && visible(w->data))
            found.push_back(w->data);
    free_list(windows);
    return found;
}

// Print data of the toolkit's own printing for its "Print to File" printer,
// writing path as format ("pdf" or "ps"); the printer's dialog shows them.
// The two settings that name the file have no counterpart in the print
// data.
inline wxPrintData PrintToFileData(const std::string& path, const char* format)
{
    wxPrintData data;
    data.SetPrinterName("Print to File");
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    auto set = GtkFunction<void (*)(GtkPrintSettings*, const char*, const char*)>("gtk_print_settings_set");
    if (native && set) {
        set(native->GetPrintConfig(), "output-uri", ("file://" + path).c_str());
        set(native->GetPrintConfig(), "output-file-format", format);
    }
    return data;
}

// Answers the toolkit's own printer dialog (GTK's, which runs a loop of its
// own) as a user does: once the dialog has chosen a printer, "Print" (print
// true) or "Cancel". With a printer named, the user first picks that one,
// and for a file printer names the file it writes (output_uri, when given).
// The dialog is looked for every 50 ms while the object lives.
class GtkPrinterDialogAnswer : public wxTimer {
public:
    explicit GtkPrinterDialogAnswer(bool print, std::string pick = {}, std::string output_uri = {})
        : print_(print), pick_(std::move(pick)), output_uri_(std::move(output_uri))
    {
        Start(50);
    }
    ~GtkPrinterDialogAnswer() override { Stop(); }
    // The dialog's "Preview" is pressed in place of "Print".
    void PressPreview() { preview_ = true; }
    bool answered() const { return answered_; }
    const std::string& printer() const { return printer_; }
    // The file the chosen printer proposes when it is a file printer (its
    // "output-uri"), as the dialog shows it when answered.
    const std::string& proposed_file() const { return proposed_file_; }

    void Notify() override
    {
        static const auto selected = GtkFunction<void* (*)(void*)>("gtk_print_unix_dialog_get_selected_printer");
        static const auto name_of = GtkFunction<const char* (*)(void*)>("gtk_printer_get_name");
        static const auto respond = GtkFunction<void (*)(void*, int)>("gtk_dialog_response");
        if (answered_ || !selected || !name_of || !respond)
            return;
        for (void* dialog : VisibleGtkWindowsOfType("gtk_print_unix_dialog_get_type")) {
            void* printer = selected(dialog);
            if (!pick_.empty() && (!printer || pick_ != name_of(printer))) {
                Pick(dialog);
                continue;   // chosen once the dialog has found the printer
            }
            if (!printer)
                continue;   // the printers are still being found
            printer_ = name_of(printer);
            proposed_file_ = ProposedFile(dialog);
            constexpr int kResponseOk = -5, kResponseCancel = -6, kResponsePreview = -10;
            respond(dialog, preview_ ? kResponsePreview : print_ ? kResponseOk : kResponseCancel);
            answered_ = true;
            break;
        }
    }

private:
    static std::string ProposedFile(void* dialog)
    {
        static const auto get = GtkFunction<void* (*)(void*)>("gtk_print_unix_dialog_get_settings");
        static const auto value = GtkFunction<const char* (*)(void*, const char*)>("gtk_print_settings_get");
        static const auto unref = GtkFunction<void (*)(void*)>("g_object_unref");
        if (!get || !value || !unref)
            return {};
        void* settings = get(dialog);
        if (!settings)
            return {};
        const char* uri = value(settings, "output-uri");
        std::string file = uri ? uri : "";
        unref(settings);
        return file;
    }

    struct TreeIter {
        int stamp;
        void* user_data;
        void* user_data2;
        void* user_data3;
    };

    // Clicks the printer's row in the dialog's list of printers, as a user
    // picks it: the dialog keeps the settings it was given.
    static bool Click(void* widget, const std::string& name)
    {
        static const auto is_a = GtkFunction<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
        static const auto tree_type = GtkFunction<unsigned long (*)()>("gtk_tree_view_get_type");
        static const auto container_type = GtkFunction<unsigned long (*)()>("gtk_container_get_type");
        static const auto children = GtkFunction<void* (*)(void*)>("gtk_container_get_children");
        static const auto free_list = GtkFunction<void (*)(void*)>("g_list_free");
        static const auto model_of = GtkFunction<void* (*)(void*)>("gtk_tree_view_get_model");
        static const auto first = GtkFunction<int (*)(void*, TreeIter*)>("gtk_tree_model_get_iter_first");
        static const auto next = GtkFunction<int (*)(void*, TreeIter*)>("gtk_tree_model_iter_next");
        static const auto columns = GtkFunction<int (*)(void*)>("gtk_tree_model_get_n_columns");
        static const auto column_type = GtkFunction<unsigned long (*)(void*, int)>("gtk_tree_model_get_column_type");
        static const auto value_of = GtkFunction<void (*)(void*, TreeIter*, ...)>("gtk_tree_model_get");
        static const auto g_free = GtkFunction<void (*)(void*)>("g_free");
        static const auto selection_of = GtkFunction<void* (*)(void*)>("gtk_tree_view_get_selection");
        static const auto select = GtkFunction<void (*)(void*, TreeIter*)>("gtk_tree_selection_select_iter");
        if (!is_a || !tree_type || !container_type || !children || !free_list || !model_of || !first || !next ||
            !columns || !column_type || !value_of || !g_free || !selection_of || !select)
            return false;
        constexpr unsigned long kStringType = 16 << 2;   // G_TYPE_STRING
        if (is_a(widget, tree_type())) {
            void* model = model_of(widget);
            TreeIter row{};
            for (bool more = model && first(model, &row); more; more = next(model, &row))
                for (int c = 0; c < columns(model); ++c) {
                    if (column_type(model, c) != kStringType)
                        continue;
                    char* text = nullptr;
                    value_of(model, &row, c, &text, -1);
                    const bool found = text && name == text;
                    g_free(text);
                    if (found) {
                        select(selection_of(widget), &row);
                        return true;
                    }
                }
            return false;
        }
        if (!is_a(widget, container_type()))
            return false;
        struct List {
            void* data;
            List* next;
            List* prev;
        };
        List* list = static_cast<List*>(children(widget));
        bool clicked = false;
        for (List* l = list; l && !clicked; l = l->next)
            clicked = Click(l->data, name);
        free_list(list);
        return clicked;
    }

    // The dialog's settings naming the printer (and its file) to pick; with
    // no file to name, the printer's row clicked.
    void Pick(void* dialog) const
    {
        if (output_uri_.empty()) {
            Click(dialog, pick_);
            return;
        }
        static const auto get = GtkFunction<void* (*)(void*)>("gtk_print_unix_dialog_get_settings");
        static const auto put = GtkFunction<void (*)(void*, void*)>("gtk_print_unix_dialog_set_settings");
        static const auto set = GtkFunction<void (*)(void*, const char*, const char*)>("gtk_print_settings_set");
        static const auto unref = GtkFunction<void (*)(void*)>("g_object_unref");
        if (!get || !put || !set || !unref)
            return;
        void* settings = get(dialog);
        if (!settings)
            return;
        set(settings, "printer", pick_.c_str());
        if (!output_uri_.empty())
            set(settings, "output-uri", output_uri_.c_str());
        put(dialog, settings);
        unref(settings);
    }

    bool print_;
    bool preview_ = false;
    std::string pick_;
    std::string output_uri_;
    bool answered_ = false;
    std::string printer_;
    std::string proposed_file_;
};

// Answers Replace to the question the toolkit's printer dialog asks before
// its file printer writes over a file that is there, as the user does; the
// question is looked for every 50 ms while the object lives, and asked()
// tells whether it came.
class GtkReplaceAnswer : public wxTimer {
public:
    GtkReplaceAnswer() { Start(50); }
    ~GtkReplaceAnswer() override { Stop(); }
    GtkReplaceAnswer(const GtkReplaceAnswer&) = delete;
    GtkReplaceAnswer& operator=(const GtkReplaceAnswer&) = delete;
    bool asked() const { return asked_; }

    void Notify() override
    {
        static const auto respond = GtkFunction<void (*)(void*, int)>("gtk_dialog_response");
        if (!respond)
            return;
        for (void* question : VisibleGtkWindowsOfType("gtk_message_dialog_get_type")) {
            constexpr int kResponseAccept = -3;
            respond(question, kResponseAccept);
            asked_ = true;
            break;
        }
    }

private:
    bool asked_ = false;
};

// A print of a window through the toolkit's own printer dialog, to its file
// printer writing file (in the test's folder): printed, cancelled, or
// printed and not put in place because the file's folder is missing. Only
// the print not put in place is reported, as every writer reports a file
// it cannot make.
struct WindowPrintCase {
    const char* name;
    bool print;
    const char* file;
    bool written;
    bool reported;
};
inline const WindowPrintCase kWindowPrintCases[] = {
    {"printed", true, "picture.pdf", true, false},
    {"cancelled", false, "cancelled.pdf", false, false},
    {"folder missing", true, "missing/picture.pdf", false, true},
};
// Catches what the toolkit logs while it lives (in the program each logged
// error is a box of its own), and puts the previous log target back.
class ToolkitLogLines : public wxLog {
public:
    ToolkitLogLines() : previous_(wxLog::SetActiveTarget(this)) {}
    ~ToolkitLogLines() override { wxLog::SetActiveTarget(previous_); }
    std::vector<std::string> lines;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
    {
        if (level <= wxLOG_Message)
            lines.push_back(text.utf8_string());
    }

private:
    wxLog* previous_;
};

// Answers the toolkit's printer dialog of a window's print command with each
// of kWindowPrintCases, after the window's print options (options_title,
// when it has them) are confirmed: only the failed print is reported, by the
// program alone.
inline void ExpectPrinterDialogAnswersReported(ReportRecorder& rec, TempDir& dir, const char* options_title,
                                               const std::function<void()>& print)
{
    for (const WindowPrintCase& c : kWindowPrintCases) {
        rec.Clear();
        const std::string path = dir.File(c.file);
        ModalScript script(&rec);
        if (options_title)
            script.On(options_title, Press(wxID_OK));
        script.On("Print");   // GTK's dialog, answered by the user below
        GtkPrinterDialogAnswer answer(c.print, "Print to File", "file://" + path);
        ToolkitLogLines logged;
        print();
        EXPECT_TRUE(script.Done()) << c.name;
        EXPECT_TRUE(answer.answered()) << c.name;
        EXPECT_EQ(answer.printer(), "Print to File") << c.name;
        EXPECT_EQ(logged.lines, std::vector<std::string>{}) << c.name;
        EXPECT_EQ(rec.Shown(), c.reported ? Lines{"[Error] File open failed: " + path + " (No such file or directory)"}
                                          : Lines{})
            << c.name;
        EXPECT_EQ(ReadWholeFile(path).rfind("%PDF", 0) == 0, c.written) << c.name;
    }
}

// The windows' printout, noting the resolution of its page.
class NotingPrintout : public MyPrintout {
public:
    NotingPrintout() : MyPrintout("My printout") {}
    bool OnPrintPage(int page) override
    {
        if (GetDC())
            dots_per_inch = GetDC()->GetPPI().GetWidth();
        return MyPrintout::OnPrintPage(page);
    }
    int dots_per_inch = 0;
};

// The roads a printout takes to a file.
enum class PrintRoad {
    kToolkitPdf,          // the toolkit's own printing, its file printer writing PDF
    kToolkitPostScript,   // the same writing PostScript
    kPostScriptBackEnd,   // the toolkit's PostScript back end
};

// Prints printout on letter paper in low quality, in colour or not,
// through road into path, as a user prints to a file; false when the
// printer reports that the print did not complete. The toolkit's own
// printing prints to a file only through its dialog, where the test picks
// the file printer and presses Print.
inline bool PrintToFile(wxPrintout& printout, PrintRoad road, const std::string& path, bool colour)
{
    wxPrintData data;
    std::unique_ptr<ScopedPostScriptPrinting> postscript;
    if (road == PrintRoad::kPostScriptBackEnd) {
        postscript = std::make_unique<ScopedPostScriptPrinting>();
        data.SetFilename(wxString::FromUTF8(path));
        data.SetPrintMode(wxPRINT_MODE_FILE);
    } else {
        UseToolkitPrinting();
        data = PrintToFileData(path, road == PrintRoad::kToolkitPdf ? "pdf" : "ps");
    }
    data.SetColour(colour);
    data.SetPaperId(wxPAPER_LETTER);
    data.SetQuality(wxPRINT_QUALITY_LOW);
    wxPrintDialogData dialog_data(data);
    wxPrinter printer(&dialog_data);
    if (road == PrintRoad::kPostScriptBackEnd)
        return printer.Print(nullptr, &printout, false);
    GtkPrinterDialogAnswer answer(true);
    return printer.Print(nullptr, &printout, true) && answer.printer() == "Print to File";
}

// A case of the printed-picture tests: the screen's picture, or the page
// printed through road; in colour, or black and white.
struct PrintedPictureCase {
    const char* name;
    bool screen;
    PrintRoad road;
    bool colour;
};
// Case names in the test list, not byte dumps.
inline void PrintTo(const PrintedPictureCase& c, std::ostream* os) { *os << c.name; }
inline std::string PrintedPictureCaseName(const ::testing::TestParamInfo<PrintedPictureCase>& info)
{
    return info.param.name;
}
