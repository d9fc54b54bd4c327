// The reader of FullProf control files (.pcr): the file is walked line by
// line in the order of its layout, and the title, phase names, space-group
// symbol, operators, atoms and cell of one phase are taken; a file with
// several phases offers them as data sets.
#pragma once

#include <string>
#include <vector>

// Reads import_file (format 14) into the model; false on Cancel or failure.
bool ImportFullprofFile();

// One atom of a phase: its position and its occupancy as the file gives it
// (chemical occupancy times site multiplicity over general multiplicity).
struct PcrSite {
    double xyz[3];
    double occupancy;
};

// The origin choice (1 or 2) of symbol, a group with two origin choices
// in the table, under which the site multiplicities agree with the
// occupancies of sites; 0 when they do not decide (or the group has one
// origin).
int OriginChoiceOfSites(const std::string& symbol, const std::vector<PcrSite>& sites);
