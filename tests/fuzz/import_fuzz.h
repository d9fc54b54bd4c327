// The shared part of the import fuzz targets: one input is the user's
// answers and an import file.
//
// The input's first line holds the answers, one character each: the
// options dialog, the file chooser, the data set, then the questions in
// turn. An even character ("0") is OK / Yes, an odd one ("1") Cancel / No;
// the data set is a digit ("2" chooses data set 2, "0" cancels; another
// character chooses its byte value modulo 10). The rest of the input is the
// file.
//
// Each input is imported by a program just started, as the Import command
// imports it; an imported model is saved, opened again, and must be the
// model that was saved (and save the same bytes again). The test suite
// imports every seed the same way after each sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One import fuzz target: its name (fuzz_<name>, seeds under
// tests/fuzz/seeds/<name>/) and how its inputs are imported.
struct ImportFuzzTarget {
    const char* name;
    int format;         // the format id imported
    bool serve_parts;   // the file is cut at lines "%%%%": the first piece is
                        // the import file, the others are written beside it
                        // as part1.ins, part2.ins, ... (the files it includes)
    bool made_up;       // the made-up reader of the tests in the format's slot
};

// Every import fuzz target.
const std::vector<ImportFuzzTarget>& ImportFuzzTargets();
// The target of that name; stops the program for a name that is none.
const ImportFuzzTarget& ImportFuzzTargetNamed(const std::string& name);

// What an input's import brought.
struct ImportedInput {
    bool imported = false;
    std::vector<std::string> messages;   // "[caption] text", shown and asked in turn
};

// Imports the input as the Import command does: a copy of an open model
// (data_state above 0) is taken, the reader runs with the input's answers,
// and an imported model becomes the document (AdoptImportedModel). The
// import file and its parts are written into folder; what the import wrote
// beside them stays there.
ImportedInput ImportFuzzInput(const ImportFuzzTarget& target, const std::string& input, const std::string& folder);

// The fuzz target named: the input imported by a program just started, an
// imported model saved and opened again.
void FuzzImportInput(const char* name, const std::uint8_t* data, std::size_t size);
