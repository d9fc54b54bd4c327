// The line readers with which the text readers walk through import_file,
// the scan targets they share, and the opening of the import file on the
// FORMAT record unit.
//
// Lines are read whole, however long (a reader that needs a column limit
// cuts the line itself), with their line end as one "\n"; CR LF, LF CR, CR
// and LF all end a line.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// The next line of import_file that is useful: lines whose first character
// is "!" and blank lines (IsBlankLine: blanks, tabs and page breaks) are
// skipped. False at the end of the file.
bool ReadNextImportLine(std::string& line);

// The next line of import_file that is not blank (IsBlankLine). False at
// the end of the file.
bool ReadNextNonBlankLine(std::string& line);

// Opens import_file_name on the FORMAT record unit, closing import_file
// first (the unit reads the file from its start); otherwise shows "File
// open failed" (caption "Error") and returns false.
bool OpenFortranImportFile(int unit);
// Whether the last record of the unit failed: a positive status (the end
// of the file among them) or the file's error flag.
bool FortranRecordFailed(int unit);
// Where the last record of the unit failed on a number field, for the
// reader's own message: " - line N of PATH: field K "abc" is not a number";
// empty when no field was refused (the end of the file, say).
std::string FortranRecordPlace(int unit);
// The same place of the last record read, with the reader's own problem.
std::string FortranRecordPlace(int unit, const std::string& problem);

// Column n (from 1) of a line; a blank past its end.
char LineColumn(const std::string& line, std::size_t n);
// Columns first to last (from 1) of a line, blanks past its end.
std::string LineColumns(const std::string& line, std::size_t first, std::size_t last);
// Whether text begins with prefix, letters compared without regard to case.
bool StartsWithNoCase(const std::string& text, const char* prefix);

// The next line of import_file without its line end; false at the end of
// the file.
bool ReadBareImportLine(std::string& line);

// Removes the line end (and any carriage returns before it) from line.
void DropLineEnd(std::string& line);

// Up to count numbers from text in free format: separated by blanks, or
// by nothing where a sign starts the next one ("1.0-0.5"). The number read
// (the first that is not a number ends the reading; so does one that a
// control character follows in its word, "0<NUL>.5").
int ReadFreeNumbers(const std::string& text, double* out, int count);

// The same, strictly, for number fields: a word (a run of characters up to
// a blank or to the sign that starts the next number) that is not wholly
// one finite number ("abc", "nan", "1.2.3", "1,5", "0x10", "1e", "-") is
// told in problem ("number 2 "1.2.3" is not a number", counted from 1 in
// text, field_name instead of "number" when given) and ends the reading.
// With kept (values the model keeps: coordinates, cell values) a number
// larger in size than a data file holds is told too ("out of range").
int ReadFreeNumberFields(const std::string& text, double* out, int count, std::string& problem,
                         const std::string& field_name = std::string(), bool kept = false);

// Strict number fields of the import readers: the problem of word read as
// the number of field ("x "abc" is not a number"), empty when it is one
// (then stored in value); kept as for ReadFreeNumberFields.
std::string ImportRealProblem(const std::string& word, const std::string& field, double& value,
                              bool kept = false);
std::string ImportIntegerProblem(const std::string& word, const std::string& field, int& value);
// A field of fixed columns, where blank columns mean zero; kept as for
// ReadFreeNumberFields.
std::string ImportColumnsRealProblem(const std::string& columns, const std::string& field, double& value,
                                     bool kept = false);
std::string ImportColumnsIntegerProblem(const std::string& columns, const std::string& field, int& value);

// Whether word is written as one decimal number: a sign, digits with at
// most one point, an exponent (however large its value).
bool IsOneNumber(const std::string& word);

// Where a number in columns first to last (from 1) of a fixed-column line
// runs on past last (the column after it is not blank either; a tab counts
// as a blank): the column it starts in; 0 when it does not. Such a number
// is not the one the columns hold.
std::size_t NumberRunsPast(const std::string& line, std::size_t first, std::size_t last);
// The same for columns whose values may fill them and touch the next
// field's ("10.000000100.000000" is two values of ten columns): the
// number runs past last only when what it runs into reads with it as one
// number, a value wider than its columns ("1111111111111").
std::size_t NumberOverflows(const std::string& line, std::size_t first, std::size_t last);
// The problem of that number of field, starting in column start: "x
// "1111..." runs past column 22".
std::string RunsPastProblem(const std::string& line, std::size_t start, std::size_t last, const std::string& field);

// The number (from 1) of the line of import_file read last. The file is
// read again from its start to count it: a reader asks only when it
// refuses a line (RefuseOnProblem without a number does so), or notes
// ImportLineEnd and counts later, never once a value.
long ImportLineNumber();
// Where import_file stands: past the line read last.
long ImportLineEnd();
// The number of the line that ends where ImportLineEnd (or the FORMAT
// unit's file) stood: LineNumberEndingAt.
long ImportLineNumberAt(long end);
// Refuses the import for a field of a line the reader cannot read: one
// message naming the file, the line and the field; false, for the reader
// to return.
bool RefuseImportLine(const std::string& line, long number, const std::string& problem,
                      const std::string& path);
bool RefuseImportLine(const std::string& line, long number, const std::string& problem);
// The same for the line of import_file read last.
bool RefuseImportLine(const std::string& line, const std::string& problem);

// Where a value stands that the model takes and may refuse later (a cell
// value): the line, its number (from 1; 0 when not known) and the file.
struct ValuePlace {
    std::string line;
    long number = 0;
    std::string path;
};
// The line of import_file read last, holding line.
ValuePlace LastLinePlace(const std::string& line);
// Line number of import_file, holding line.
ValuePlace LinePlace(const std::string& line, long number);
// The record of the FORMAT unit read last.
ValuePlace FortranRecordLine(int unit);
// RefuseImportLine at place.
bool RefuseImportLine(const ValuePlace& place, const std::string& problem);

// A number field that is not a number, thrown from deep in a reader: the
// import is refused as a failed read (RunImportReader shows the message,
// which names the file, the line and the field, as it stands).
class ImportFieldRefused : public std::runtime_error {
public:
    // Control characters the message quotes are shown by their names: a NUL
    // would end the text what() gives.
    explicit ImportFieldRefused(const std::string& message);
};
// Throws the refusal of the line of import_file read last when problem
// tells one; nothing when it is empty.
void RefuseOnProblem(const std::string& line, const std::string& problem);
// The same for a line whose number the reader knows.
void RefuseOnProblem(const std::string& line, long number, const std::string& problem);
// The number of word, or the refusal for the line of import_file read
// last.
double RealOrRefuse(const std::string& word, const std::string& field, const std::string& line, bool kept = false);
int IntegerOrRefuse(const std::string& word, const std::string& field, const std::string& line);

// Where line number (from 1) of the file at path stands, for the reader's
// own message: " - line N of PATH: problem".
std::string ImportLinePlace(long number, const std::string& problem, const std::string& path);
// The same for the line of import_file read last.
std::string ImportLinePlace(const std::string& problem);

// A file that ends before a record the reader needs: " - line N of PATH:
// the file ends before WHAT", N being the line after the last of the file
// at path (import_file_name when not given), for the reader's own message.
std::string FileEndPlace(const std::string& what);
std::string FileEndPlace(const std::string& what, const std::string& path);
// Throws the refusal of that file: "File read error: line N of PATH: the
// file ends before WHAT".
[[noreturn]] void RefuseFileEnd(const std::string& what);

// The blank-separated words of text (blanks, tabs and line ends separate;
// any other control character stands in its word: FieldWords).
std::vector<std::string> SplitWords(const std::string& text);

// Twelve doubles that the readers use as scan targets.
extern double scan_doubles[12];
void ClearScanDoubles();
