// The application object: start-up (configuration, locale, program folder,
// built-in tables, preferences, help client, recent files, fonts, the start
// window and a file named on the command line) and shut-down.
#pragma once

#include <wx/app.h>
#include <wx/timer.h>

#include <memory>
#include <string>
#include <vector>

class MyApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
    ~MyApp() override;
    // The last net under every command: an exception that escaped an event
    // handler is told in an error box ("The command failed: ...") and the
    // program goes on (the toolkit would end it).
    bool OnExceptionInMainLoop() override;
    // One that escaped outside the event loop (start-up): told the same
    // way before the program ends.
    void OnUnhandledException() override;

private:
    // Ends the program in order when a signal or the loss of the display
    // asks it to (platform/end_request.h).
    std::unique_ptr<wxTimer> end_requests_;
};

class RealApp : public MyApp {
public:
    ~RealApp() override = default;
};

wxDECLARE_APP(RealApp);

// The program's arguments as the system gave them (bytes, not converted).
void SetRawArguments(int argc, char** argv);

// Start-up steps 1 to 18 with arguments[0] the program path. config_file
// names the configuration file (empty: the toolkit's place). Returns false
// when the program is to end at once.
bool StartUp(const std::vector<std::string>& arguments, const std::string& config_file = std::string());

// Step 18: the file named on the command line (arguments after the program
// path): a data file is opened, a listing shown, anything else imported by
// its extension.
void OpenCommandLineFile(const std::vector<std::string>& arguments);

// The message boxes of the program, over the window the user works in
// (the main window while a model is open, else the start window).
void InstallProgramMessageBoxes();

// Shut-down after the start window is gone: help client, "scrptr/" group,
// recent files, configuration flushed and deleted.
void ShutDown();
