// helpview: the help viewer that the program starts when no viewer answers.
//
//   helpview SERVICE TITLE BOOK
//
// It opens the HTML help book BOOK (a .hhp project), serves the help
// conversation on the Unix socket SERVICE (topic "HELP": an advise loop on
// "Item", and execute requests that carry the file name of the page to
// show), and shows each requested page in the toolkit's HTML help window,
// titled TITLE (underscores shown as blanks). Closing the window ends the
// viewer; the program starts a new one on its next help request. The viewer
// also ends when the program that started it is gone.
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/ipc.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sysopt.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/prctl.h>
#include <unistd.h>

namespace helpview {

class HelpViewApp;

class HelpServerConnection : public wxConnection {
public:
    explicit HelpServerConnection(HelpViewApp* app) : app_(app) {}
    bool OnExecute(const wxString& topic, const void* data, size_t size, wxIPCFormat format) override;
    bool OnStartAdvise(const wxString&, const wxString& item) override { return item == "Item"; }
    bool OnStopAdvise(const wxString&, const wxString&) override { return true; }

private:
    HelpViewApp* app_;
};

class HelpServer : public wxServer {
public:
    explicit HelpServer(HelpViewApp* app) : app_(app) {}
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override
    {
        return topic == "HELP" ? new HelpServerConnection(app_) : nullptr;
    }

private:
    HelpViewApp* app_;
};

// Lays out every window under window that has a sizer, the window first.
void LayOutSizers(wxWindow* window)
{
    if (window->GetSizer())
        window->Layout();
    for (wxWindow* child : window->GetChildren())
        LayOutSizers(child);
}

// The toolkit's help frame is shown before the sizers of its panels have
// placed their controls: the index list, first given no room, has GTK print
// criticals of a scroll bar of negative size. Laid out before the first
// show, every control has its place from the start.
class LaidOutHelpController : public wxHtmlHelpController {
public:
    using wxHtmlHelpController::wxHtmlHelpController;

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override
    {
        wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
        if (frame)
            LayOutSizers(frame);
        return frame;
    }
};

class HelpViewApp : public wxApp {
public:
    bool OnInit() override
    {
        if (argc < 4) {
            std::fprintf(stderr, "usage: helpview SERVICE TITLE BOOK\n");
            return false;
        }
        // The viewer serves one run of the program: when that program is
        // gone (even by SIGKILL, which lets it stop nothing), the viewer is
        // sent SIGTERM and ends. One whose program was gone before it could
        // ask for that ends now.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // (The help client sets QUELTAN_HELP_PARENT, its kHelpViewerParentVariable.)
        if (const char* parent = std::getenv("QUELTAN_HELP_PARENT"))
            if (std::strtol(parent, nullptr, 10) != static_cast<long>(getppid()))
                return false;
        wxString service = argv[1];
        wxString title = argv[2];
        title.Replace("_", " ");
        wxFileName book(argv[3]);
        book.MakeAbsolute();

        // Debian's MIME table would make the HTML window show .htm pages
        // as source text.
        wxSystemOptions::SetOption("filesys.no-mimetypesmanager", 1);
        delete wxLog::SetActiveTarget(new wxLogStderr);

        // A viewer already serving this name keeps it: creating a server
        // would silently take the socket over.
        {
            wxLogNull quiet;
            wxClient probe;
            if (wxConnectionBase* other = probe.MakeConnection("localhost", service, "HELP")) {
                other->Disconnect();
                delete other;
                return false;
            }
        }

        book_folder_ = book.GetPath();
        help_ = new LaidOutHelpController(wxHF_DEFAULT_STYLE);
        help_->SetTitleFormat(title + ": %s");
        if (!help_->AddBook(book)) {
            wxMessageBox("Cannot open the help book " + book.GetFullPath(), title, wxOK | wxICON_ERROR);
            return false;
        }
        // The program stops the viewer with SIGTERM: leave through the
        // normal exit, which removes the socket file.
        SetSignalHandler(SIGTERM, [](int) {
            if (wxTheApp)
                wxTheApp->ExitMainLoop();
        });
        server_ = new HelpServer(this);
        if (!server_->Create(service)) {
            std::fprintf(stderr, "helpview: cannot serve %s\n", static_cast<const char*>(service.utf8_str()));
            return false;
        }
        return true;
    }

    int OnExit() override
    {
        delete server_; // removes the socket file
        server_ = nullptr;
        delete help_;
        help_ = nullptr;
        return wxApp::OnExit();
    }

    // Shows page, or the contents when the book has no such page.
    void ShowPage(const wxString& page)
    {
        if (!help_)
            return;
        if (!page.empty() && wxFileName::FileExists(book_folder_ + "/" + page))
            help_->Display(page);
        else
            help_->DisplayContents();
        if (wxFrame* frame = help_->GetFrame()) {
            frame->Show();
            frame->Raise();
        }
    }

private:
    wxHtmlHelpController* help_ = nullptr;
    HelpServer* server_ = nullptr;
    wxString book_folder_;
};

bool HelpServerConnection::OnExecute(const wxString&, const void* data, size_t size, wxIPCFormat format)
{
    wxString page = GetTextFromData(data, size, format);
    // The page name is sent with its terminating zero.
    page.Truncate(wxStrlen(page.wc_str()));
    // The request is answered first; the page is shown from the event loop.
    app_->CallAfter([app = app_, page] { app->ShowPage(page); });
    return true;
}

} // namespace helpview

wxIMPLEMENT_APP(helpview::HelpViewApp);
