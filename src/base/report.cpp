#include "base/report.h"

#include "base/utilities.h"

#include <cstdio>

namespace {

class StderrReporter : public Reporter {
public:
    int Report(const std::string& text, const std::string& caption, long style) override
    {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        if (style & wxCANCEL)
            return wxCANCEL;
        if (style & wxYES_NO)
            return wxNO;
        return wxOK;
    }
};

StderrReporter default_reporter;
Reporter* current_reporter = &default_reporter;

} // namespace

Reporter* SetReporter(Reporter* reporter)
{
    Reporter* previous = current_reporter;
    current_reporter = reporter ? reporter : &default_reporter;
    return previous == &default_reporter ? nullptr : previous;
}

Reporter* GetReporter() { return current_reporter; }

namespace {

long shown_errors = 0;

} // namespace

// A text of a file quoted in a message may hold control characters: they
// are shown by their names, so that a NUL does not end the message where
// the box prints it.
void ShowMessage(const std::string& text, const std::string& caption)
{
    if (caption == "Error")
        ++shown_errors;
    current_reporter->Report(VisibleText(text), VisibleText(caption), wxOK);
}

long ShownErrorCount() { return shown_errors; }

int AskQuestion(const std::string& text, const std::string& caption, long style)
{
    return current_reporter->Report(VisibleText(text), VisibleText(caption), style);
}

int AskSaveChanges(const std::string& file_name, long style)
{
    return AskQuestion("Save changes to file: " + file_name + "?", "Save changes to file:", style);
}

void ReportBell() { current_reporter->Bell(); }
