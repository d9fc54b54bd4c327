// The options of the SIESTA import, and how it asks for them and for its
// files. The options are plain settings, not kept in the data file or the
// preferences; File > New sets them to 1, 1, 1 and 1.
#pragma once

#include <functional>
#include <string>

// Per axis a, b, c: 1 = the structure is not periodic along it.
extern int siesta_no_translation[3];
// Also read a .FC force-constant file after the .XV file.
extern int siesta_read_force_matrix;

// The settings of File > New.
void ResetSiestaSettings();

// The questions of the SIESTA import. The program installs its dialog and
// the file chooser (InstallImportDialogs); tests install scripts. Unset,
// every question is cancelled.
struct SiestaAsker {
    // The options dialog "Import SIESTA File": true on OK, after storing the
    // options.
    std::function<bool()> options;
    // A file to read: true with its path, false on Cancel.
    std::function<bool(const std::string& title, const std::string& ext, const std::string& description,
                       std::string& path)>
        choose_file;
};
extern SiestaAsker siesta_asker;
