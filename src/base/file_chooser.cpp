/*
 * Builds the filter text of the file dialogs and sets the working folder of the process, falling
 * back to the samples folder.
 */
#include "base/file_chooser.h"

#include "base/app_globals.h"

#include <cctype>
#include <cerrno>
#include <unistd.h>

std::string ChooserWildcard(int mode, const std::string& ext, const std::string& description)
{
    std::string shown, patterns;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = ext.find(';', start);
        const std::string one = ext.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string upper = one;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // For "fch;fchk", shown becomes "*.fch;*.fchk" and patterns "*.fch;*.FCH;*.fchk;*.FCHK";
        // shown is only the label the user reads.
        shown += (shown.empty() ? "*." : ";*.") + one;
        // GTK patterns are case-sensitive: both cases are listed.
        patterns += (patterns.empty() ? "*." : ";*.") + one + ";*." + upper;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string filter = description + " (" + shown + ")|" + patterns;
    if (mode == 0)
        filter += "|All files (*.*)|*";
    return filter;
}

void EnterDataFolder()
{
    // The stored folder counts only if chdir really enters it. Otherwise both folder variables
    // change together, because the save dialog starts from data_folder_string and the read dialog
    // from data_folder.
    if (!data_folder.empty() && chdir(data_folder.c_str()) == 0)
        return;
    data_folder = program_folder + "/samples";
    data_folder_string = data_folder;
    if (chdir(data_folder.c_str()) != 0) {
        // No samples folder either: the dialog starts where the program is.
    }
}
