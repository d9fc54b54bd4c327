/*
 * Turns the command line into one action and gives the program's globals their starting values.
 * The arguments are joined into a single name, whose last four characters choose between data
 * file, listing and import. That choice compares against extensions InitProgramIdentity assigns,
 * so the identity has to be set first.
 */
#include "app/startup.h"

#include "base/app_globals.h"
#include "base/program_identity.h"
#include "base/utilities.h"
#include "document/defaults.h"
#include "import/import_formats.h"
#include "output/output_state.h"
#include "view/structure_view.h"

#include <cctype>

std::string JoinCommandLine(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2)
        return std::string();
    std::string text;
    for (std::size_t i = 1; i < arguments.size(); ++i)
        text += arguments[i] + " ";
    // At least one argument was appended, so text ends in a blank and is not empty here.
    text.pop_back();
    TrimBlanks(text, true, true);
    return text;
}

std::string CommandLineExtension(const std::string& name)
{
    std::string trimmed = name;
    TrimBlanks(trimmed, false, true);
    // A name of four characters or fewer is taken whole; "run.qnr" gives ".QNR" after the loop.
    std::string ext = trimmed.size() > 4 ? trimmed.substr(trimmed.size() - 4) : trimmed;
    // toupper is undefined for most negative values, which a plain char can hold, hence the cast.
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

CommandLineAction ClassifyCommandLineFile(const std::string& name)
{
    if (name.empty())
        return CommandLineAction::None;
    std::string ext = CommandLineExtension(name);
    if (ext == data_file_extension)
        return CommandLineAction::OpenDataFile;
    if (ext == listing_file_extension)
        return CommandLineAction::ShowListing;
    return CommandLineAction::Import;
}

void InitProgramIdentity(void (*create_cursors)())
{
    gaussian_use_input_orientation = 1;
    product_name = "QUELTAN";
    help_project_name = "Queltan.hhp";
    data_file_extension = ".QNR";
    listing_file_extension = ".QND";
    // Built from product_name, so it must follow that assignment.
    version_text = product_name + " V0.905 ";
    release_date_text = "(12/12/2026)";
    if (create_cursors)
        create_cursors();
    int listing[5] = {10, 10, 500, 400, 0};
    for (int i = 0; i < 5; ++i)
        listing_window_geometry[i] = listing[i];
    data_state = 0;
    SetIdentity3x3(work_rotation);
    SetIdentity3x3(view_orientation);
    raster_background_rgb = PackRgb(200, 200, 200);
    scaling_mode = 2;
    InitImportList();
    InitDefaults();
}

bool ShouldQuitAtStartup() { return false; }
bool KeepStartWindowOpen() { return false; }
void OnStartWindowClosing() {}
