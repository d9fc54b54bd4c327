#include "base/help_client.h"
#include "support/recorder.h"
#include "support/test_helpers.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/ipc.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kStandInName = "help-viewer-stand-in";

// A stand-in viewer served from a child process: it writes one line per
// thing it receives into a pipe, and ends when the last expected
// conversation is disconnected.
struct RecordingServer {
    pid_t pid = -1;
    int read_fd = -1;

    // drop_after_execute: the server ends each conversation itself after
    // an execute request (as a viewer closed by the user does).
    RecordingServer(const std::string& service, int conversations, bool drop_after_execute)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        // The stand-in runs as this test program started afresh, so that it
        // shares no toolkit state with the client.
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            setenv("QUELTAN_TEST_HELPER", kStandInName, 1);
            setenv("QUELTAN_STANDIN_SERVICE", service.c_str(), 1);
            setenv("QUELTAN_STANDIN_FD", std::to_string(fds[1]).c_str(), 1);
            setenv("QUELTAN_STANDIN_CONVERSATIONS", std::to_string(conversations).c_str(), 1);
            setenv("QUELTAN_STANDIN_DROP", drop_after_execute ? "1" : "0", 1);
            execl("/proc/self/exe", "base_tests", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        read_fd = fds[0];
        // Wait for "ready".
        std::string first = ReadLine();
        ready = first == "ready";
    }

    std::string ReadLine()
    {
        std::string line;
        char c;
        while (read(read_fd, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    // Everything the child wrote, after it ended; status of its end.
    std::string Finish(int& status)
    {
        std::string all;
        char buf[256];
        ssize_t n;
        while ((n = read(read_fd, buf, sizeof buf)) > 0)
            all.append(buf, static_cast<size_t>(n));
        close(read_fd);
        waitpid(pid, &status, 0);
        return all;
    }

    bool ready = false;

private:
    static void Write(int fd, const std::string& s)
    {
        std::string line = s + "\n";
        if (write(fd, line.data(), line.size()) < 0)
            _exit(3);
    }

    struct Connection : wxConnection {
        wxEvtHandler after; // runs the drop once the request is answered
        int fd;
        bool drop;
        int* left;
        wxEventLoopBase* loop;
        Connection(int f, bool d, int* l, wxEventLoopBase* lp) : fd(f), drop(d), left(l), loop(lp) {}
        bool OnStartAdvise(const wxString& topic, const wxString& item) override
        {
            Write(fd, "advise " + topic.ToStdString() + " " + item.ToStdString());
            return true;
        }
        bool OnExecute(const wxString&, const void* data, size_t size, wxIPCFormat format) override
        {
            std::string text(static_cast<const char*>(data), size);
            Write(fd, "execute format " + std::to_string(static_cast<int>(format)) + " size " +
                          std::to_string(size) + " text " + std::string(text.c_str()));
            if (drop)
                after.CallAfter([this] {
                    Disconnect();
                    Ended();
                    delete this;
                });
            return true;
        }
        bool OnDisconnect() override
        {
            Ended();
            return wxConnection::OnDisconnect();
        }
        void Ended()
        {
            Write(fd, "disconnect");
            if (--*left == 0)
                loop->Exit();
        }
    };

    struct Server : wxServer {
        int fd;
        bool drop;
        int* left;
        wxEventLoopBase* loop;
        Server(int f, bool d, int* l, wxEventLoopBase* lp) : fd(f), drop(d), left(l), loop(lp) {}
        wxConnectionBase* OnAcceptConnection(const wxString& topic) override
        {
            Write(fd, "connect " + topic.ToStdString());
            return new Connection(fd, drop, left, loop);
        }
    };

public:
    // announce: the service is told to the test after "ready" (a stand-in
    // that serves the name of its own run).
    static void RunChild(const std::string& service, int conversations, bool drop, int fd, bool announce = false)
    {
        wxConsoleEventLoop loop;
        wxEventLoopActivator active(&loop);
        int left = conversations;
        Server server(fd, drop, &left, &loop);
        if (!server.Create(service)) {
            Write(fd, "create failed");
            return;
        }
        Write(fd, "ready");
        if (announce)
            Write(fd, service);
        loop.Run();
    }
};

// The stand-in viewer's own process (started by RecordingServer): a helper
// process, not a test.
int ServeAsStandIn()
{
    const char* service = getenv("QUELTAN_STANDIN_SERVICE");
    const char* conversations = getenv("QUELTAN_STANDIN_CONVERSATIONS");
    const char* drop = getenv("QUELTAN_STANDIN_DROP");
    const char* fd = getenv("QUELTAN_STANDIN_FD");
    if (!service || !conversations || !drop || !fd)
        return 2;
    alarm(20); // never outlive a broken test
    // "own": the help service of this process's own run, as a program
    // started beside the test program would serve it.
    const bool own = std::string(service) == "own";
    RecordingServer::RunChild(own ? HelpServiceName() : std::string(service), atoi(conversations),
                              std::string(drop) == "1", atoi(fd), own);
    return 0;
}
const bool stand_in_registered = RegisterTestHelper(kStandInName, ServeAsStandIn);

// Lets the client's socket notifications (such as a disconnect) arrive:
// one dispatch of the console event loop.
void Dispatch()
{
    wxConsoleEventLoop loop;
    wxEventLoopActivator active(&loop);
    loop.DispatchTimeout(20);
    // The console application object: wxTheApp names the GUI class, which
    // a test without a display does not link.
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->ProcessPendingEvents();
}

TEST(HelpClient, TitleBlanksBecomeUnderscoresAndViewerArgumentsFollowTheProtocol)
{
    wxHelpConnection client("/opt/q/helpview", "/tmp/QUELTAN-helpview", "QUELTAN Help", "html/Queltan.hhp");
    EXPECT_EQ(client.Title(), "QUELTAN_Help");
    std::vector<std::string> expected = {"/opt/q/helpview", "/tmp/QUELTAN-helpview", "QUELTAN_Help",
                                         "html/Queltan.hhp"};
    EXPECT_EQ(client.ViewerArguments(), expected);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(client.ViewerProcessId(), 0);

    // A viewer named without a folder is the one in the working folder.
    wxHelpConnection local("helpview", "/tmp/x", "T", "b");
    EXPECT_EQ(local.ViewerArguments()[0], wxGetCwd().ToStdString() + "/helpview");
}

TEST(HelpClient, RunningViewerGetsAdviseAndPageAndIsNeverSignalled)
{
    TempDir dir;
    std::string service = dir.File("help");
    RecordingServer server(service, 1, false);
    ASSERT_TRUE(server.ready);
    {
        ReportRecorder rec;
        wxHelpConnection client(dir.File("no-viewer"), service, "QUELTAN Help", "html/Queltan.hhp");
        client.ShowPage("index.htm");
        EXPECT_TRUE(client.IsConnected());
        EXPECT_EQ(client.ViewerProcessId(), 0) << "the viewer was running: none was started";
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
        // The client goes away as at program exit: it ends the conversation
        // and sends no signal (process id 0 would be our own process group).
    }
    int status = 0;
    std::string log = server.Finish(status);
    EXPECT_EQ(log, "connect HELP\n"
                   "advise HELP Item\n"
                   "execute format 1 size 10 text index.htm\n"
                   "disconnect\n");
    EXPECT_TRUE(WIFEXITED(status)) << "the viewer was signalled";
}

TEST(HelpClient, ConnectsAgainAfterTheViewerEndedTheConversation)
{
    TempDir dir;
    std::string service = dir.File("help");
    RecordingServer server(service, 2, true);
    ASSERT_TRUE(server.ready);
    {
        ReportRecorder rec;
        wxHelpConnection client(dir.File("no-viewer"), service, "QUELTAN Help", "html/Queltan.hhp");
        client.ShowPage("index.htm");
        EXPECT_TRUE(WaitFor([&] { return !client.IsConnected(); }, 5000, Dispatch))
            << "the disconnect clears the flag";
        client.ShowPage("hidd_formvw.htm");
        EXPECT_TRUE(WaitFor([&] { return !client.IsConnected(); }, 5000, Dispatch));
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
    }
    int status = 0;
    std::string log = server.Finish(status);
    EXPECT_EQ(log, "connect HELP\n"
                   "advise HELP Item\n"
                   "execute format 1 size 10 text index.htm\n"
                   "disconnect\n"
                   "connect HELP\n"
                   "advise HELP Item\n"
                   "execute format 1 size 16 text hidd_formvw.htm\n"
                   "disconnect\n");
}

// Two programs of the same user (on two displays): the viewer that the
// other program started serves that program only. Help here does not reach
// it: it starts a viewer of its own (here one that cannot be started).
TEST(HelpClient, TheViewerOfAnotherRunIsNeverMet)
{
    TempDir dir;
    RecordingServer other("own", 1, false);
    ASSERT_TRUE(other.ready);
    const std::string other_service = other.ReadLine();
    ASSERT_FALSE(other_service.empty());
    EXPECT_NE(other_service, HelpServiceName());
    {
        ReportRecorder rec;
        wxHelpConnection client(dir.File("no-viewer"), HelpServiceName(), "QUELTAN Help", "html/Queltan.hhp");
        client.ShowPage("index.htm");
        EXPECT_FALSE(client.IsConnected());
        EXPECT_TRUE(rec.Saw("The help viewer could not be started: " + dir.File("no-viewer"))) << rec.All();
    }
    // The other program's viewer was there all along, and this test's own
    // visit is the only one it had.
    {
        wxLogNull quiet;
        wxClient probe;
        wxConnectionBase* visit = probe.MakeConnection("localhost", wxString::FromUTF8(other_service), "HELP");
        ASSERT_NE(visit, nullptr) << other_service;
        visit->Disconnect();
        delete visit;
    }
    int status = 0;
    EXPECT_EQ(other.Finish(status), "connect HELP\ndisconnect\n");
    EXPECT_TRUE(WIFEXITED(status));
}

// A viewer that cannot be started, or that ends before it answers: each
// help request says so once, naming the program, and asks nothing.
struct UnstartableViewer {
    const char* name;
    const char* content;   // nullptr: no such file
    mode_t mode;
};

void PrintTo(const UnstartableViewer& v, std::ostream* os) { *os << v.name; }

class HelpClientUnstartableViewer : public ::testing::TestWithParam<UnstartableViewer> {};

TEST_P(HelpClientUnstartableViewer, EachRequestSaysSoOnce)
{
    const UnstartableViewer& v = GetParam();
    TempDir dir;
    std::string viewer = dir.File("viewer");
    if (v.content) {
        dir.Write("viewer", v.content);
        chmod(viewer.c_str(), v.mode);
    }
    ReportRecorder rec;
    wxHelpConnection client(viewer, dir.File("help"), "QUELTAN Help", "html/Queltan.hhp");
    // Long enough for a viewer that ends at once to have ended before the
    // client would give up waiting and ask whether to retry.
    client.SetRetryInterval(200);
    for (int request = 1; request <= 2; ++request) {
        client.ShowPage("index.htm");
        EXPECT_FALSE(client.IsConnected());
        ASSERT_EQ(rec.entries.size(), static_cast<size_t>(request)) << rec.All();
        const ReportRecorder::Entry& e = rec.entries.back();
        EXPECT_EQ(e.text, "The help viewer could not be started: " + viewer);
        EXPECT_EQ(e.caption, "Help Connection Error");
        EXPECT_EQ(e.style & (wxYES_NO | wxCANCEL), 0) << "a message, not a question";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Viewers, HelpClientUnstartableViewer,
    ::testing::Values(UnstartableViewer{"Missing", nullptr, 0},
                      UnstartableViewer{"NotExecutable", "#!/bin/sh\nsleep 30\n", 0644},
                      UnstartableViewer{"EndsAtOnce", "#!/bin/sh\nexit 1\n", 0755},
                      UnstartableViewer{"MissingInterpreter", "#!/no/such/shell\n", 0755}),
    [](const ::testing::TestParamInfo<UnstartableViewer>& info) { return std::string(info.param.name); });

TEST(HelpClient, WithoutServerStartsViewerThenAsksAfterFiveRetries)
{
    TempDir dir;
    std::string args_file = dir.File("args");
    // A viewer that only notes its arguments and runs on, serving nothing.
    std::string viewer =
        dir.Write("viewer", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + args_file + "\nexec sleep 30\n");
    chmod(viewer.c_str(), 0755);
    std::string service = dir.File("help");

    ReportRecorder rec;
    rec.Answer(wxYES).Answer(wxNO);
    wxHelpConnection client(viewer, service, "QUELTAN Help", "html/Queltan.hhp");
    client.SetRetryInterval(20);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.Connect());
    auto elapsed = std::chrono::steady_clock::now() - start;
    const long first_viewer = client.ViewerProcessId();
    EXPECT_GT(first_viewer, 0);
    // Six waits before the first question, one more before the second.
    EXPECT_GE(elapsed, std::chrono::milliseconds(6 * 20));
    ASSERT_EQ(rec.entries.size(), 2u) << rec.All();
    for (const auto& e : rec.entries) {
        EXPECT_EQ(e.text, "Failed to make connection to Help server.\nRetry?");
        EXPECT_EQ(e.caption, "Help Connection Error");
        EXPECT_EQ(e.style & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL);
    }
    WaitFor([&] { return !ReadWholeFile(args_file).empty(); }, 2000);
    EXPECT_EQ(ReadWholeFile(args_file), service + "\nQUELTAN_Help\nhtml/Queltan.hhp\n");

    // A page request in this state is dropped after the same question.
    rec.Clear();
    rec.Answer(wxCANCEL);
    client.ShowPage("index.htm");
    EXPECT_EQ(rec.entries.size(), 1u) << rec.All();

    // The viewers never connected, so the client does not stop them.
    for (long pid : {first_viewer, client.ViewerProcessId()})
        if (pid > 0)
            kill(static_cast<pid_t>(pid), SIGTERM);
}

// The viewer of a program whose folder is named beyond ASCII, started in
// the C locale and in C.UTF-8: its program, socket and book reach it as
// the bytes the system names them by (an argument vector, no shell).
struct ViewerFolder {
    const char* name;
    const char* locale;
    const char* folder;   // UTF-8, as the system holds it
};
void PrintTo(const ViewerFolder& v, std::ostream* os) { *os << v.name; }

class HelpViewerFolders : public ::testing::TestWithParam<ViewerFolder> {
protected:
    void SetUp() override
    {
        const char* before = std::setlocale(LC_ALL, nullptr);
        saved_locale_ = before ? before : "C";
        saved_cwd_ = wxGetCwd();
        ASSERT_NE(std::setlocale(LC_ALL, GetParam().locale), nullptr) << GetParam().locale;
    }
    void TearDown() override
    {
        wxSetWorkingDirectory(saved_cwd_);
        std::setlocale(LC_ALL, saved_locale_.c_str());
    }

    std::string saved_locale_;
    wxString saved_cwd_;
};

TEST_P(HelpViewerFolders, TheViewerGetsThePathsIntact)
{
    TempDir dir;
    const std::string folder = dir.File(GetParam().folder);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string args_file = dir.File("args");
    // A viewer that only notes its own name and arguments and runs on.
    const std::string viewer = folder + "/helpview";
    dir.Write(std::string(GetParam().folder) + "/helpview",
              "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > " + args_file + "\nexec sleep 30\n");
    chmod(viewer.c_str(), 0755);
    // The program names its viewer and book relative to its own folder, the
    // working folder when help is asked for.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    const std::string service = folder + "/help";
    ReportRecorder rec;
    rec.Answer(wxNO);
    wxHelpConnection client("helpview", service, "QUELTAN Help", folder + "/html/Queltan.hhp");
    client.SetRetryInterval(20);
    EXPECT_FALSE(client.Connect());
    EXPECT_GT(client.ViewerProcessId(), 0);
    WaitFor([&] { return !ReadWholeFile(args_file).empty(); }, 2000);
    EXPECT_EQ(ReadWholeFile(args_file), viewer + "\n" + service + "\nQUELTAN_Help\n" + folder + "/html/Queltan.hhp\n");
    if (client.ViewerProcessId() > 0)
        kill(static_cast<pid_t>(client.ViewerProcessId()), SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HelpViewerFolders,
    ::testing::Values(ViewerFolder{"LatinInC", "C", "M\xC3\xB6" "bel"},
                      ViewerFolder{"ChineseInC", "C", "\xE6\x95\xB0\xE6\x8D\xAE"},
                      ViewerFolder{"LatinInCUtf8", "C.UTF-8", "M\xC3\xB6" "bel"},
                      ViewerFolder{"ChineseInCUtf8", "C.UTF-8", "\xE6\x95\xB0\xE6\x8D\xAE"}),
    [](const ::testing::TestParamInfo<ViewerFolder>& info) { return std::string(info.param.name); });

} // namespace
