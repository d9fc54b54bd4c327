// The client of the help viewer. Help is an HTML help book shown by our own
// viewer program (helpview), which serves a small IPC conversation on a
// Unix socket: topic "HELP", an advise loop on "Item", and one execute
// request per page carrying the page's file name. The client starts the
// viewer when no viewer answers, and stops it at exit when it started it.
#pragma once

#include <wx/ipc.h>
#include <wx/object.h>

#include <string>
#include <vector>

class wxProcess;
class MyConnection;
class MyClient;

// Page name of a dialog's resource key: the first "STR_" becomes "HIDD_",
// ".HTM" is appended, and all is made lower case ("STR_OUTPUT_METAFILE"
// gives "hidd_output_metafile.htm").
std::string HelpPageFromKey(const std::string& resource_key);

class wxHelpConnection : public wxObject {
public:
    // viewer: program started when no viewer answers (a name without a
    // folder is looked up in the working folder); service: the socket path;
    // title: window title for the viewer (blanks become "_"); book: the
    // help project, relative to the working folder.
    wxHelpConnection(const std::string& viewer, const std::string& service, const std::string& title,
                     const std::string& book);
    ~wxHelpConnection() override;
    wxHelpConnection(const wxHelpConnection&) = delete;
    wxHelpConnection& operator=(const wxHelpConnection&) = delete;

    // Makes sure a conversation exists, starting the viewer when needed. A
    // viewer that cannot be started, or that ends before it answers, is
    // reported once and the attempt fails.
    bool Connect();
    // Connects if needed and asks the viewer to show page.
    void ShowPage(const std::string& page);
    // Stops the viewer that this client started (none started: nothing).
    bool KillViewer();

    bool IsConnected() const { return connected_; }
    long ViewerProcessId() const { return viewer_pid_; }
    const std::string& Title() const { return title_; }
    // The argument vector the viewer is started with.
    std::vector<std::string> ViewerArguments() const;

    // Waiting time between two connection attempts (one second by default)
    // and the attempts made before the user is asked whether to go on.
    void SetRetryInterval(int milliseconds) { retry_interval_ms_ = milliseconds; }

private:
    bool TryConnection();

    MyConnection* connection_ = nullptr;
    MyClient* client_ = nullptr;
    bool connected_ = false;
    wxProcess* viewer_process_ = nullptr;
    long viewer_pid_ = 0;
    std::string viewer_;
    std::string service_;
    std::string title_;
    std::string book_;
    int retry_interval_ms_ = 1000;
};

// The environment variable that gives the viewer the process id of the
// program that started it: the viewer ends when that program is gone.
inline constexpr const char kHelpViewerParentVariable[] = "QUELTAN_HELP_PARENT";

// The socket of this run's help conversation: product_name + "-helpview" in
// the run's private folder, so that neither another program of the user
// (on another display) nor another user's program meets this run's viewer.
// Empty when the run has no private folder.
std::string HelpServiceName();

// The application's help client: created by start-up, deleted at exit;
// null while there is none.
extern wxHelpConnection* help_client;

// Changes the working folder to the program folder and shows page through
// help_client. Every Help button and Help command ends here.
void ShowHelpPage(const std::string& page);
