// What the rest of the program uses of the structure import.
#pragma once

#include <string>

// The path of the file of the current import.
extern std::string import_file_name;

// The format id (0..19, the first in id order) whose default extension
// equals the upper-cased extension ext (".CIF"), or -1.
int ImportFormatForExtension(const std::string& ext);

// Imports file_name by its upper-cased extension ext. False without a
// message when no format has the extension; "Import file open failed" when
// the file cannot be opened.
bool ImportFileByExtension(const std::string& ext, const std::string& file_name);

// Asks for a file of format id (0..26) and reads it; false on cancel or
// failure.
bool ImportStructureFile(int format_id);

// Reads a QUELTAN motion file (.mot) as an imported structure (format id
// 17); false while there is no reader for it.
bool ImportMotionFile(bool file_open, bool second_flag);

// The "Import a File" chooser: the format id of the chosen list position, or
// -1 on Cancel.
int RunImportChooser();
