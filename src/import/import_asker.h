// What an import asks the user besides messages and questions: the import
// options, the file, and the data set of a file that holds several.
//
// Readers are core code and never open a window: they ask through the one
// installed ImportAsker. The program installs the dialogs
// (InstallImportDialogs, import/import_dialogs_gui.h); tests and fuzz
// targets install a script. With none installed every question is
// cancelled.
#pragma once

#include <string>

class ImportAsker {
public:
    virtual ~ImportAsker() = default;
    // The "Import File" options of import_format; true on OK, after the
    // options and the format's default extension were stored.
    virtual bool AskImportOptions() = 0;
    // The file to import (of import_format); true with its path, false on
    // Cancel.
    virtual bool ChooseImportFile(std::string& path) = 0;
    // The data set to read, 1..import_data_set_count; 0 for Cancel.
    virtual int ChooseDataSet() = 0;
};

// Installs asker (nullptr: the one that cancels); returns the previous one.
ImportAsker* SetImportAsker(ImportAsker* asker);

// The options dialog for import_format: true on OK, false on Cancel.
bool RunImportOptions();

// Asks for the import file: Cancel gives false. The chosen path goes to
// import_file_name; with open set the file is opened as import_file, and a
// file that cannot be opened shows "File open failed" and gives false.
bool OpenImportFile(bool open);

// The data set chosen (from 1), or 0 on Cancel.
int ChooseImportDataSet();

// The options that an extension typed into the options dialog stores: the
// text with a dot in front when it has none, cut to the dot and three
// characters (an empty text stores a lone dot).
std::string NormalizeImportExtension(const std::string& typed);
