#include "app/startup.h"

#include "app/import_formats.h"
#include "app/utilities.h"

#include <wx/fileconf.h>

#include <cctype>

wxConfigBase* CreateConfiguration(const std::string& local_file)
{
    return new wxFileConfig(wxString::From8BitData(GetProgramName().c_str()), wxString(),
                            wxString::From8BitData(local_file.c_str(), local_file.size()), wxString(),
                            wxCONFIG_USE_LOCAL_FILE);
}

std::string JoinCommandLine(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2)
        return std::string();
    std::string text;
    for (std::size_t i = 1; i < arguments.size(); ++i)
        text += arguments[i] + " ";
    text.pop_back();
    TrimBlanks(text, true, true);
    return text;
}

std::string CommandLineExtension(const std::string& name)
{
    std::string trimmed = name;
    TrimBlanks(trimmed, false, true);
    std::string ext = trimmed.size() > 4 ? trimmed.substr(trimmed.size() - 4) : trimmed;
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
