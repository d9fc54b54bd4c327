#include "base/file_chooser.h"

#include "base/app_globals.h"

#include <cctype>
#include <cerrno>
#include <unistd.h>

std::string ChooserWildcard(int mode, const std::string& ext, const std::string& description)
{
    std::string upper = ext;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // GTK patterns are case-sensitive: both cases are listed.
    std::string filter = description + " (*." + ext + ")|*." + ext + ";*." + upper;
    if (mode == 0)
        filter += "|All files (*.*)|*";
    return filter;
}

void EnterDataFolder()
{
    if (!data_folder.empty() && chdir(data_folder.c_str()) == 0)
        return;
    data_folder = program_folder + "/samples";
    data_folder_string = data_folder;
    if (chdir(data_folder.c_str()) != 0) {
        // No samples folder either: the dialog starts where the program is.
    }
}
