#include "app/queltan_app_gui.h"

#include "app/app_gui_globals_gui.h"
#include "app/calculate_command.h"
#include "app/document_commands.h"
#include "app/editor_commands.h"
#include "app/init_frame.h"
#include "app/main_frame.h"
#include "app/startup.h"
#include "base/app_globals.h"
#include "base/control_layout_gui.h"
#include "base/exception_report.h"
#include "base/file_names.h"
#include "base/help_client.h"
#include "base/message_box_gui.h"
#include "base/program_identity.h"
#include "base/report.h"
#include "base/text_frame.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "document/model_reset.h"
#include "document/preferences.h"
#include "editors/manual/pick_query_dialog.h"
#include "import/import_dialogs_gui.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"
#include "platform/end_request.h"
#include "platform/installed_faces.h"
#include "platform/kept_copies.h"
#include "platform/program_path.h"
#include "platform/run_folder.h"
#include "symmetry/sym_file_gui.h"
#include "symmetry/symmetry_option_dialog.h"
#include "view/structure_renderer_gui.h"
#include "view/window/atoms_frame.h"

#include <wx/confbase.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <clocale>
#include <unistd.h>

namespace {

std::vector<std::string> raw_arguments;

namespace {
// Where the program was started: a relative file name on the command line
// means a file there, not in the program folder that start-up moves to.
std::string start_folder;
} // namespace


std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (buffer.size() > (1u << 20))
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

} // namespace

void SetRawArguments(int argc, char** argv)
{
    raw_arguments.clear();
    for (int i = 0; i < argc; ++i)
        raw_arguments.emplace_back(argv[i] ? argv[i] : "");
}

bool StartUp(const std::vector<std::string>& arguments, const std::string& config_file)
{
    start_folder = CurrentFolder();
    // 1. The configuration, named after the product.
    config = CreateConfiguration(config_file);
    // 2. Every number read or written uses a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    // 3. Control sizes.
    default_control_size = {60, 20};
    default_field_size = {-1, 20};
    small_control_size = {40, 20};
    control_height = 20;
    // 4.
    help_client = nullptr;
    if (ShouldQuitAtStartup())
        return false;
    // 5. The program folder: where the executable really is.
    program_folder = ExecutableFolder();
    if (program_folder.empty())
        program_folder = CurrentFolder();
    // 6.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // 7. Page set-up.
    paper_id = 1;
    for (double& margin : page_margins)
        margin = 0.5;
    // 8. Tables, identity, defaults and preferences.
    InitImportTablesAndConstants();
    InitProgramIdentity(&CreateCursors);
    InstallSymFileBrowser();
    new_data_set_editors.symmetry = RunSymmetryDialogs;
    // The pick queries of the atoms window open the manual editors of the
    // main window's table.
    manual_editor_runner = [](ManualKind kind, wxWindow* parent) {
        RunEditor(static_cast<Editor>(static_cast<int>(Editor::ManualBonds) + static_cast<int>(kind)), parent);
    };
    result_window_makers.atoms = [](wxWindow* parent, const wxString& title, const WindowRect& r) -> wxFrame* {
        return new AtFrame(parent, title, wxPoint(r.x, r.y), wxSize(r.width, r.height));
    };
    // Until a file is opened the data folder is where the file chooser would
    // start anyway; an empty one could not be stored at exit.
    if (data_folder.empty()) {
        data_folder = program_folder + "/samples";
        data_folder_string = data_folder;
    }
    // 9.
    data_state = 0;
    // 10.
    if (wxTheApp) {
        wxTheApp->SetVendorName("PellamSystems");
        wxTheApp->SetAppName(FromBytes(product_name));
    }
    // 11.
    if (chdir(program_folder.c_str()) != 0) {
        // The folder came from the running executable; if it cannot be
        // entered the program still runs from where it was started.
    }
    // 12. The help client connects when help is first asked for, on a
    // socket of this run's own (its private folder holds the run's files).
    if (RunFolder().empty())
        ShowMessage("No private folder for this run's files could be made (" + RunFolderFailure() +
                        ") - calculations and help cannot be used",
                    "Error");
    help_client = new wxHelpConnection("helpview", HelpServiceName(), product_name + " Help",
                                       "html/" + help_project_name);
    // 13.
    file_history.Load(*config);
    // 14.
    data_modified = false;
    // 15. Fonts.
    list_font = *wxNORMAL_FONT;
    list_font.SetFamily(wxFONTFAMILY_MODERN);
    list_font.SetStyle(wxFONTSTYLE_NORMAL);
    list_font.SetWeight(wxFONTWEIGHT_NORMAL);
    SetInstalledFace(list_font, "Courier New");
    list_font.SetPointSize(list_font_point_size > 0 ? list_font_point_size : 10);
    RebuildTextFont();
    // 16. and 17. The start window at its corrected stored place.
    WindowRect r = ClampWindowGeometry(start_window_geometry);
    init_frame = new InitFrame(nullptr, FromBytes(product_name + " Startup Window"), wxPoint(r.x, r.y),
                               wxSize(r.width, r.height));
    init_frame->panel = new InitPanel(init_frame, wxID_ANY, wxPoint(0, 0), wxSize(800, 600), wxTAB_TRAVERSAL,
                                      "StartUp");
    GrowAndKeepInWorkArea(init_frame, init_frame->panel->GetMinSize());
    // A stored size, taken with another window frame's edges, never makes
    // it smaller than its controls once the window manager has framed it.
    MinimumClientSizeInWorkArea(init_frame, init_frame->panel->GetMinSize());
    init_frame->Show();
    // Typing kept when the last run was ended without asking.
    TellKeptTyping();
    // Saves in place that a crash or a lost power cut short: the old
    // contents of each file are kept, and the user is told where.
    const std::string unfinished = UnfinishedSavesText(TakeUnfinishedSaves());
    if (!unfinished.empty())
        ShowMessage(unfinished, "Warning");
    // 18.
    OpenCommandLineFile(arguments);
    return true;
}

void OpenCommandLineFile(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2)
        return;
    std::string name = JoinCommandLine(arguments);
    if (!name.empty() && name[0] != '/' && !start_folder.empty())
        name = start_folder + "/" + name;
    if (!CheckPathLength(name, "Command line"))
        return;
    TrimBlanks(name, false, true);
    switch (ClassifyCommandLineFile(name)) {
    case CommandLineAction::None:
        return;
    case CommandLineAction::OpenDataFile:
        // As File > Open: the document and its folder (where the choosers
        // and the printer's file start), the recent files, the title.
        if (ReadModelFile(name))
            ShowOpenedDataFile();
        return;
    case CommandLineAction::ShowListing:
        startup_text_frame =
            new TextFrame(text_window_geometry, &startup_text_frame_open, name, init_frame, wxID_ANY,
                          FromBytes(product_name) + " Text File: " + FromPath(FileNamePart(name)));
        return;
    case CommandLineAction::Import:
        if (ImportKeepingModel([&name] { return ImportFileByExtension(CommandLineExtension(name), name); })) {
            AdoptImportedModel(true);
            file_history.AddFileToHistory(FromPath(current_file_path));
            data_state = 1;
            RebuildMainWindow();
        }
        return;
    }
}

void ShutDown()
{
    delete help_client;
    help_client = nullptr;
    WriteScrptrConfig();
    if (config) {
        file_history.Save(*config);
        config->Flush();
        delete config;
        config = nullptr;
    }
}

void InstallProgramMessageBoxes()
{
    // The start window is the main window only while no model is open.
    InstallMessageBoxReporter([]() -> wxWindow* {
        if (main_frame)
            return main_frame;
        return init_frame;
    });
}

bool MyApp::OnInit()
{
    // Asked to end by the system, the program quits as File > Exit does
    // once its questions are answered: unsaved changes cannot be asked
    // about and are lost.
    RemoveRunFolderWhenDisplayIsLost();
    end_requests_ = WatchForEndRequests([] {
        // Typing in the text windows cannot be asked about: it is kept
        // beside its file, and the next start says where.
        KeepTextWindowsTyping();
        QuitProgram();
    });
    InstallProgramMessageBoxes();
    InstallImportDialogs();
    std::vector<std::string> arguments = raw_arguments;
    if (arguments.empty())
        for (int i = 0; i < argc; ++i)
            arguments.push_back(argv[i].utf8_string());
    return StartUp(arguments);
}

int MyApp::OnExit()
{
    end_requests_.reset();
    ShutDown();
    return 0;
}

bool MyApp::OnExceptionInMainLoop()
{
    ReportCurrentException("The command failed");
    return true;
}

void MyApp::OnUnhandledException() { ReportCurrentException("The program has to end"); }

MyApp::~MyApp()
{
    ResetModel();
    // The renderer's stipples are the toolkit's bitmaps, which the
    // display-free reset cannot reach.
    ReleaseHalftoneBitmaps();
}
