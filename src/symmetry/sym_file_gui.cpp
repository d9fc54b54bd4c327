/*
 * Gives the .sym reader a file chooser; cancelling it returns an empty path, which ends the
 * reader's retries.
 */
#include "symmetry/sym_file_gui.h"

#include "base/file_chooser.h"
#include "symmetry/sym_file.h"

namespace {

std::string BrowseForSymFile() {
    std::string path;
    if (!ChooseFile(kChooseRead, "Read a Cartesian Symmetry File", "sym", "Symmetry Files", path)) return {};
    return path;
}

}  // namespace

void InstallSymFileBrowser() { SetSymFileBrowser(BrowseForSymFile); }
