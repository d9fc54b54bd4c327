// The entry to structure import: the readers of the formats, the import of
// a chosen format, and the import of a file named on the command line by
// its extension.
//
// A reader is a function over the import frame. When it is called the
// format is set (SetImportFormat), the options have been asked and the
// file is open as import_file (import/import_state.h); the reader walks
// through it with the line readers (import/import_lines.h), asks for a data
// set when the file holds several (ChooseImportDataSet,
// import/import_asker.h) and builds the model through the model builder
// (import/import_model.h), ending with FinishImport. It returns true when
// it finished the import, false when it failed or the user cancelled:
// until FinishImport nothing of the user's model has changed, and the
// caller puts the model back when a reader fails after it. The frame closes
// import_file whichever way the reader ends. A reader plugs in by filling
// its format's slot of import_readers.
#pragma once

#include <functional>
#include <string>

class wxWindow;

using ImportReader = bool (*)();

// When the frame asks for the options and the file before the reader runs.
enum class ImportAsking {
    UnlessOpen,   // unless the file is already open (the start-up road)
    Always,       // also when a file was named on the command line
    Itself,       // the reader asks for its files itself
};

struct ImportReaderEntry {
    ImportReader read = nullptr;
    ImportAsking asking = ImportAsking::UnlessOpen;
};

// By format id 0..26; an empty slot imports nothing.
constexpr int kImportReaderSlots = 27;
extern ImportReaderEntry import_readers[kImportReaderSlots];

// The format id (0..19, the first in id order) whose default extension
// equals the upper-cased extension ext (".CIF"), or -1.
int ImportFormatForExtension(const std::string& ext);

// Imports file_name by its upper-cased extension ext (the start-up road).
// False, after a message naming the file, when no format has the
// extension; "Import file
// open failed" (caption "Error") and false when the file cannot be opened;
// otherwise the reader's result. The file is closed on every way out.
bool ImportFileByExtension(const std::string& ext, const std::string& file_name);

// Asks for the options and a file of format id (0..26) and reads it; false
// on cancel or failure (and for a format without a reader).
bool ImportStructureFile(int format_id);

// The reader of format id with the file already open (file_open) or to be
// asked for.
bool RunImportReader(int format_id, bool file_open);

// A last check of the model a reader built, run before the import counts
// (and before the files it wrote beside the import file take their places):
// why the model cannot be kept, as a message for the user, empty when it
// can. None unless the caller sets one (ImportKeepingModel: the values a
// data file keeps).
extern std::function<std::string()> imported_model_check;

// QUELTAN motion files (.mot, format id 17) are not read: false.
bool ImportMotionFile(bool file_open, bool second_flag);

// The "Import a File" chooser: the format id of the chosen list position,
// or -1 on Cancel (the dialog is in the GUI library).
int RunImportChooser(wxWindow* parent = nullptr);
