// The one way core code talks to the user: message boxes and questions.
//
// Core code (model, symmetry, engine, calculation, readers) never opens a
// window. It calls ShowMessage / AskQuestion, which hand the text to the
// installed Reporter: the GUI installs one that shows toolkit message boxes,
// tests install a recorder with scripted answers.
#pragma once

#include <string>

// Button sets and answers use the toolkit's own values (wxOK, wxYES_NO,
// wxCANCEL; answers wxOK, wxYES, wxNO, wxCANCEL) so that a call reads like
// the message box it stands for.
#include <wx/defs.h>

class Reporter {
public:
    virtual ~Reporter() = default;
    // Shows text under caption with the buttons of style; returns the
    // button chosen (wxOK, wxYES, wxNO or wxCANCEL).
    virtual int Report(const std::string& text, const std::string& caption, long style) = 0;
    // The warning beep of the platform.
    virtual void Bell() {}
};

// Installs reporter (nullptr restores the default, which writes to stderr
// and answers every question with its negative button). Returns the
// previous reporter.
Reporter* SetReporter(Reporter* reporter);
Reporter* GetReporter();

// An OK box: caption is "Error", "Warning", "Message" or the caller's own.
// Control characters of the texts (but line feeds and tabs) reach the
// reporter by their names ("<NUL>"), as VisibleText shows them.
void ShowMessage(const std::string& text, const std::string& caption = "Message");
inline void ShowError(const std::string& text) { ShowMessage(text, "Error"); }
inline void ShowWarning(const std::string& text) { ShowMessage(text, "Warning"); }

// How many messages have been shown under the caption "Error" since the
// program started: a caller tells by it whether a step it ran reported an
// error.
long ShownErrorCount();

// A question with the buttons of style (wxYES_NO, wxOK | wxCANCEL,
// wxYES_NO | wxCANCEL); returns wxYES, wxNO, wxOK or wxCANCEL.
int AskQuestion(const std::string& text, const std::string& caption, long style);

// The question before the changes to a file would be lost, under the
// caption "Save changes to file:" and in the text as well ("Save changes to
// file: water.qnr?"), where a narrow box cannot cut it short.
int AskSaveChanges(const std::string& file_name, long style);

void ReportBell();
