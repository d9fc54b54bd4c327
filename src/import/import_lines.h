// The line readers with which the text readers walk through import_file,
// the scan targets they share, and the opening of the import file on the
// FORMAT record unit.
//
// Lines are read whole, however long (a reader that needs a column limit
// cuts the line itself), with their line end as one "\n"; CR LF, LF CR, CR
// and LF all end a line.
#pragma once

#include <string>

// The next line of import_file that is useful: lines whose first character
// is "!" and lines that hold only blanks are skipped (a tab counts as a
// character). False at the end of the file.
bool ReadNextImportLine(std::string& line);

// The next line of import_file that is not empty (a line of blanks counts).
// False at the end of the file.
bool ReadNextNonBlankLine(std::string& line);

// Opens import_file_name on the FORMAT record unit; otherwise shows "File
// open failed" (caption "Error") and returns false.
bool OpenFortranImportFile(int unit);

// Twelve doubles that the readers use as scan targets.
extern double scan_doubles[12];
void ClearScanDoubles();
