// The force-constant block ("FFLG" to "INTM" with their sub-lines), which
// stands inside the data file and alone in force files (.frc), and the two
// force-file commands.
#pragma once

#include <cstdio>
#include <string>

// The current file version, stored as its single-precision value
// ("VERS 0.905000").
double CurrentFileVersion();
// True when data_file_version is below the single-precision value of
// threshold (0.903, 0.904, 0.905 ...): the file has an older layout.
bool DataFileVersionBelow(double threshold);

// Writes the force block of the current tables to an open text file.
// Returns what the readers would refuse in it (RecordWriter::problem: a
// value that is not finite or too large in size), empty when nothing.
std::string WriteForceRecords(FILE* file);

// Starts reading a new block: companion lines ("BBDG", "BBGM", "UBDG") then
// apply only to records read after this call. Every reader of a file calls
// it before the first ReadForceRecord.
void BeginForceRecordBlock();

// Why ReadForceRecord refused a record: the sub-line at fault with where it
// starts in the file (offset -1 and no line when it is the main line, also
// when the sub-lines stop before their count), and what is wrong with it
// ("field 3 "x" is not a whole number"; empty when the line says it).
struct ForceRecordFault {
    std::string line;
    long offset = -1;
    std::string reason;
};

// line holds a main line already read from file; stores the record into its
// table (with its sub-lines read from file). Returns 0 when done, also for a
// line that is no force record (ignored); 1 after a reported allocation
// failure; -1 when a field of the line or of a sub-line that is there holds
// no number of its kind (ScanFields), a sub-line misses a field or does not
// come, or a count is impossible (the record is then not stored; fault,
// when given, says where and why).
// A short main line leaves the fields it does not give at their defaults.
int ReadForceRecord(FILE* file, const std::string& line, ForceRecordFault* fault = nullptr);

// Writes "VERS" and the force block to path. False after a reported failure.
bool WriteForceFileNamed(const std::string& path);

// Reads the force file at path whole, then asks "Delete old forces?" (Yes
// replaces the force specifications by the file's, No appends them, Cancel keeps
// the force field) and sizes the force-constant vector. A file that gives
// no specification, or holds a record that cannot be read, is refused with
// one message naming it and changes nothing. False when nothing was taken,
// also when something escaped the read (reported as "Reading <path> failed:
// ...", the force field then as it was).
bool ReadForceFileNamed(const std::string& path);

// The commands "Write a Force File" and "Read a Force File" (with the file
// chooser).
void WriteForceFile();
void ReadForceFile();
