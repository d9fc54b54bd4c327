#include "base/help_client.h"

#include "base/app_globals.h"
#include "base/file_names.h"
#include "base/program_identity.h"
#include "base/report.h"
#include "platform/run_folder.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

wxHelpConnection* help_client = nullptr;

std::string HelpServiceName()
{
    const std::string& folder = RunFolder();
    return folder.empty() ? std::string() : folder + "/" + product_name + "-helpview";
}

std::string HelpPageFromKey(const std::string& resource_key)
{
    std::string name = resource_key;
    size_t at = name.find("STR_");
    if (at != std::string::npos)
        name.replace(at, 4, "HIDD_");
    name += ".HTM";
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// The conversation with the viewer. Its life is the connected flag of the
// help client: true from its construction until it is disconnected or
// destroyed.
class MyConnection : public wxConnection {
public:
    MyConnection(bool* connected, MyConnection** slot) : connected_(connected), slot_(slot) { *connected_ = true; }
    ~MyConnection() override
    {
        *connected_ = false;
        if (*slot_ == this)
            *slot_ = nullptr;
    }
    bool OnAdvise(const wxString&, const wxString&, const void*, size_t, wxIPCFormat) override { return true; }
    bool OnDisconnect() override
    {
        *connected_ = false;
        return wxConnection::OnDisconnect(); // deletes this
    }

private:
    bool* connected_;
    MyConnection** slot_;
};

class MyClient : public wxClient {
public:
    MyClient(bool* connected, MyConnection** slot) : connected_(connected), slot_(slot) {}
    wxConnectionBase* OnMakeConnection() override
    {
        auto* c = new MyConnection(connected_, slot_);
        *slot_ = c;
        return c;
    }

private:
    bool* connected_;
    MyConnection** slot_;
};

// The viewer's process object. It outlives the client when the viewer does
// and deletes itself when the viewer ends, so no object is left pointing at
// a process id that the system may give to another program.
class ViewerProcess : public wxProcess {
public:
    ViewerProcess(wxProcess** slot, long* pid) : slot_(slot), pid_(pid) {}
    void Disown()
    {
        slot_ = nullptr;
        pid_ = nullptr;
    }
    void OnTerminate(int, int) override
    {
        if (slot_ && *slot_ == this)
            *slot_ = nullptr;
        if (pid_)
            *pid_ = 0;
        delete this;
    }

private:
    wxProcess** slot_;
    long* pid_;
};

namespace {

// True once the viewer with this process id has ended: it will never
// answer. The ended process is left for the toolkit to collect, which tells
// its process object.
bool ViewerHasEnded(long pid)
{
    if (pid < 1)
        return true;
    siginfo_t info{};
    int r;
    do
        r = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    while (r != 0 && errno == EINTR);
    if (r != 0)
        return true;   // already collected
    return info.si_pid == pid;
}

void ReportViewerNotStarted(const std::string& program)
{
    ShowMessage("The help viewer could not be started: " + program, "Help Connection Error");
}
} // namespace

wxHelpConnection::wxHelpConnection(const std::string& viewer, const std::string& service, const std::string& title,
                                   const std::string& book)
    : viewer_(viewer), service_(service), title_(title), book_(book)
{
    std::replace(title_.begin(), title_.end(), ' ', '_');
}

wxHelpConnection::~wxHelpConnection()
{
    if (connected_ && connection_) {
        MyConnection* c = connection_;
        c->Disconnect();
        delete c;
        KillViewer();
    }
    if (viewer_process_)
        static_cast<ViewerProcess*>(viewer_process_)->Disown();
    delete client_;
}

std::vector<std::string> wxHelpConnection::ViewerArguments() const
{
    std::string program = viewer_;
    if (program.find('/') == std::string::npos) {
        program = ToPath(wxGetCwd()) + "/" + program;
    }
    return {program, service_, title_, book_};
}

bool wxHelpConnection::TryConnection()
{
    client_->MakeConnection("localhost", FromPath(service_), "HELP");
    return connected_;
}

bool wxHelpConnection::Connect()
{
    if (!client_)
        client_ = new MyClient(&connected_, &connection_);
    {
        wxLogNull no_toolkit_messages;
        if (!connected_)
            TryConnection();
        if (!connected_) {
            // The viewer is started without a shell, from an argument vector.
            std::vector<std::string> args = ViewerArguments();
            // A viewer that cannot be run is known now, not after the
            // retries.
            if (!wxFileName::IsFileExecutable(FromPath(args[0]))) {
                ReportViewerNotStarted(args[0]);
                return false;
            }
            std::vector<const char*> argv;
            for (const std::string& a : args)
                argv.push_back(a.c_str());
            argv.push_back(nullptr);
            if (viewer_process_)
                static_cast<ViewerProcess*>(viewer_process_)->Disown();
            auto* process = new ViewerProcess(&viewer_process_, &viewer_pid_);
            viewer_process_ = process;
            // The viewer ends with the program that started it; it is told
            // which program that is, to see whether it was gone already
            // before it could watch it.
            wxExecuteEnv environment;
            wxGetEnvMap(&environment.env);
            environment.env[kHelpViewerParentVariable] = wxString::Format("%ld", static_cast<long>(getpid()));
            long pid = wxExecute(argv.data(), wxEXEC_ASYNC, process, &environment);
            if (pid < 1) {
                viewer_process_ = nullptr;
                delete process;
                viewer_pid_ = 0;
                ReportViewerNotStarted(args[0]);
                return false;
            }
            viewer_pid_ = pid;
            int retries = 0;
            while (!connected_) {
                wxMilliSleep(retry_interval_ms_);
                // A viewer that could not run (its program failed to load,
                // or it gave up at once) is not waited for.
                if (ViewerHasEnded(pid)) {
                    ReportViewerNotStarted(args[0]);
                    return false;
                }
                if (retries > 4 &&
                    AskQuestion("Failed to make connection to Help server.\nRetry?", "Help Connection Error",
                                wxYES_NO | wxCANCEL | wxICON_ERROR) != wxYES)
                    return false;
                ++retries;
                TryConnection();
            }
        }
    }
    if (!connection_ || !connection_->StartAdvise("Item")) {
        AskQuestion("StartAdvise failed", "Help Connection Error", wxOK | wxCENTRE);
        return false;
    }
    return true;
}

void wxHelpConnection::ShowPage(const std::string& page)
{
    if (!connected_ && !Connect())
        return;
    // Page names are short file names: at most 259 characters are sent.
    std::string name = page.substr(0, 259);
    if (!connection_ || !connection_->Execute(name.c_str()))
        AskQuestion("Help Connection Execute Failed", "wxHelpConnection Error", wxOK | wxCENTRE);
}

bool wxHelpConnection::KillViewer()
{
    // Only a viewer that this client started: a signal to process id 0
    // would reach the program's own process group.
    if (viewer_pid_ > 0) {
        long pid = viewer_pid_;
        if (wxKill(pid, wxSIGTERM) == 0)
            wxLogStatus("Process %ld killed with signal %d.", pid, 15);
    }
    return true;
}

void ShowHelpPage(const std::string& page)
{
    if (!program_folder.empty())
        wxSetWorkingDirectory(FromPath(program_folder));
    if (help_client)
        help_client->ShowPage(page);
}
