// The reader of American Mineralogist crystal-structure database files
// (.amc): each structure is a name line and description lines, a line of
// the six cell values and the space-group symbol, an optional origin shift,
// a header line naming the atom columns and the atom lines. A file of
// several structures offers them as data sets.
#pragma once

// Reads import_file (format 13) into the model; false when the choice was
// cancelled or a required line is missing (after a message).
bool ImportAmMineralFile();
