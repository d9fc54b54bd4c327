// The readers of ICSD text exports. One entry reads all of them: it
// recognises which of five record layouts a file holds from the marker
// lines that open its data sets, offers the data sets of a multi-structure
// export by collection code and name, and hands the file to the reader of
// the layout.
//
// Layouts, by the marker line of a data set:
//   1 " COL  Collection Code" (or " COL  ICSD Collection Code" without "DATE=")
//   2 "*** COLL"
//   3 "ID:"
//   4 " COL  ICSD Collection Code ... DATE="
//   5 "*data for ... #code"
#pragma once

#include <string>

// Reads import_file (formats 6, 7, 8 and 19) into the model; false when
// nothing was imported (no layout recognised, the choice cancelled).
bool ImportIcsdFile();

// The layout (1..5) a line opens, with the data set's collection code; 0
// when the line is no marker line.
int IcsdMarkerKind(const std::string& line, int& code);

// The collection code on a line: the integer of word number word (from 1),
// or with word 0 of the word after "Code"; 0 when there is none.
int IcsdCollectionCode(const std::string& line, std::size_t word);

// The readers of the layouts. With chosen set, the reading skips to the
// data set whose collection code is code and stops at its end; otherwise it
// reads the file from where it stands. Each ends with FinishImport.
bool ReadIcsdColFormat(bool chosen, int code);
bool ReadIcsdColDateFormat(bool chosen, int code);
bool ReadIcsdCollFormat(bool chosen, int code);
bool ReadIcsdIdFormat(bool chosen, int code);
bool ReadIcsdDataForFormat(bool chosen, int code);
