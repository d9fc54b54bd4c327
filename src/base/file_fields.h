// The numbers of the program's own text files (the data file, force files,
// Z-matrix files), read strictly and written so that they read back: a
// field is a blank-separated word that holds its value whole, and no
// number is larger in size than a file line keeps.
#pragma once

#include "base/utilities.h"

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>
#include <utility>

// The largest size of a number these files hold. "%f" writes it in 20
// characters, so that the widest record of the data file still fits the
// line its reader takes; no quantity of a model comes near it.
constexpr double kLargestFileNumber = 1e12;

// What ScanFields read: the values converted (counted as ScanString counts
// them, the keyword included) and, when a field that is there holds no
// value of its conversion, what is wrong with it ("field 6 "abc" is not a
// number", fields counted from 1 with the keyword); empty when every field
// there was read.
struct FieldScan {
    int count = 0;
    std::string problem;
};

FieldScan ScanFieldTargets(const std::string& text, const std::string& format, const ScanTarget* targets,
                           std::size_t count);
// The same; without size_limited a real field holds any finite number.
FieldScan ScanFieldTargets(const std::string& text, const std::string& format, const ScanTarget* targets,
                           std::size_t count, bool size_limited);

// Reads the words of text (separated by blanks, tabs and line ends) into
// the addresses, one conversion of format ("%s", "%d", "%ld", "%f", "%lf",
// "%g") per word, as ScanString does but strictly: an integer field holds an
// optional sign and decimal digits within the range of its type; a real
// field holds one finite number ("1.5", "-2e3") of at most
// kLargestFileNumber in size; a "%s" field takes its word, one that holds
// no control character (TextFieldProblem). The reading stops at the first
// word that is missing (a short line: the rest of the addresses keep their
// values) or that holds no value of its conversion (the problem is told;
// that address keeps its value). Words after the last conversion are not
// looked at.
template <class... T>
FieldScan ScanFields(const std::string& text, const std::string& format, T&&... addresses)
{
    ScanTarget targets[] = {ScanTarget(std::forward<T>(addresses))..., ScanTarget(static_cast<int*>(nullptr))};
    return ScanFieldTargets(text, format, targets, sizeof...(T));
}

// ScanFields for the readers of outside files: a real field holds any
// finite number (the model they build is checked whole before it counts).
template <class... T>
FieldScan ScanFiniteFields(const std::string& text, const std::string& format, T&&... addresses)
{
    ScanTarget targets[] = {ScanTarget(std::forward<T>(addresses))..., ScanTarget(static_cast<int*>(nullptr))};
    return ScanFieldTargets(text, format, targets, sizeof...(T), false);
}

// The words of text (separated by blanks, tabs and line ends; any other
// control character stands in its word, a page break between words aside:
// IsFieldSeparator), in order.
std::vector<std::string> FieldWords(const std::string& text);

// The first word of text (FieldWords) that holds a control character, as
// a problem: "field 3 "0<NUL>.5" holds a control character" (words counted
// from 1); empty when none does. The program's own files refuse such a
// line: none of their records holds one.
std::string ControlCharacterProblem(const std::string& text);

// A word as the readers' messages quote it: in double quotes, a long one
// cut to its first 24 characters and "...", a control character shown by its
// name ("0<NUL>.5").
std::string QuotedWord(const std::string& word);

// The problem of a word read as text (a label, an element symbol, a type
// name): "label "O<ESC>1" holds a control character", the blanks and tabs
// around it left out of the quote; empty when it holds none. The fields
// of a file are split at blanks and tabs alone, so such a character
// stands in the word, and a name that dropped it or stopped at it would be
// another name.
std::string TextFieldProblem(const std::string& word, const std::string& field);
// The same with the field numbered ("field 1 ...").
std::string TextFieldProblem(const std::string& word, int field);

// "field 3 "abc" is not a number" (whole: "is not a whole number"), as the
// readers tell a field whose text is no number of its kind.
std::string NotANumberProblem(const std::string& word, int field, bool whole = false);

// The problem of an integer field whose value lies outside what it may
// hold ("field 3 "-1" is out of range (0 to 1000000)"), or, with what,
// outside what it numbers ("field 2 "99" is no species number (1 to
// 16)"); empty when it lies inside.
std::string RangeFieldProblem(long long value, int field, long long low, long long high,
                              const std::string& what = std::string());

// "field 3 "1e13" is out of range (-1e12 to 1e12)": a number larger in
// size than kLargestFileNumber, as the readers tell it.
std::string OutOfRangeProblem(const std::string& word, const std::string& field);

// The problem of one word read as the real of field number `field`, as
// ScanFields tells it; empty when the word is such a number (then stored in
// value).
std::string RealFieldProblem(const std::string& word, int field, double& value);
// The same for an integer field.
std::string IntegerFieldProblem(const std::string& word, int field, int& value);
// The same with the field named ("x "abc" is not a number").
std::string RealFieldProblem(const std::string& word, const std::string& field, double& value);
// The same without the size limit: any finite number is read (the readers
// of outside files, whose models are checked whole before they count).
std::string FiniteFieldProblem(const std::string& word, const std::string& field, double& value);
std::string IntegerFieldProblem(const std::string& word, const std::string& field, int& value);

// What the readers would refuse among values that holder holds (one not
// finite, or larger in size than kLargestFileNumber): "row 3 holds 1e+300,
// outside -1e12 to 1e12"; empty when nothing.
std::string FileNumberProblem(std::initializer_list<double> values, const std::string& holder);

// The blank-separated words of a file that is read as a stream of numbers
// (line ends count as blanks, lines ended as ReadTextLine ends them, words
// as FieldWords has them, a page break at the start of a line is none:
// DropPageBreaks; end-of-file bytes end the file: ReadEndOfFileBytes), one
// by one from where the file stands, each with the line it stands on and
// its place on that line, for a message.
class FileWords {
public:
    // first_line: the number of the line the file stands on, its reading
    // taken to start at the line's start (or at a blank between its words).
    explicit FileWords(FILE* file, long first_line = 1) : file_(file), line_(first_line), word_line_(first_line) {}

    // Reads the next word; false at the end of the file. The blank after
    // the word is left to be read.
    bool Next();
    // Reads the blanks that follow, line ends included: the file then stands
    // at the next word.
    void SkipBlanks();

    FILE* file() const { return file_; }
    const std::string& word() const { return word_; }
    long line() const { return word_line_; }
    int field() const { return field_; }
    // The line of the last word read, as far as it has been read.
    const std::string& line_text() const { return line_text_; }

private:
    FILE* file_;
    long line_;
    long word_line_;
    int fields_on_line_ = 0;
    int field_ = 0;
    bool at_line_start_ = true;
    LineEnds ends_;
    std::string word_;
    std::string text_;        // the current line as read so far
    std::string line_text_;
};

// The number (1-based) of the line of the file at path that holds the byte
// at offset (a line's end is of that line), lines ended as ReadTextLine
// ends them (LineEnds), for a message.
long LineNumberAt(const std::string& path, long offset);
// The number of the line that a reader, standing at end after reading it
// with ReadTextLine, read last.
long LineNumberEndingAt(const std::string& path, long end);
// The number of the line after the last of the file at path, as
// ReadTextLine reads its lines (1 for a file with none).
long LineAfterEnd(const std::string& path);

// The message of a line a reader refuses: "File read error: ", the first 20
// characters of the line (from its text on when the line opens with 20
// blanks or more; blanks at their end dropped, control characters shown by
// their names), " - line N of PATH" and, when given, ": " and the reason.
std::string ReadErrorText(const std::string& line, long number, const std::string& path,
                          const std::string& reason = std::string());

// Writes the lines of one of these files with printf's formats and notes
// the first value it writes that the readers would refuse (a real not
// finite, or larger in size than kLargestFileNumber; a text that holds a
// control character), so that the caller keeps no file that would not
// open again. Every value is written all the same.
class RecordWriter {
public:
    explicit RecordWriter(FILE* file) : file_(file) {}

    void operator()(const char* format, ...) __attribute__((format(printf, 2, 3)));

    FILE* file() const { return file_; }
    // "the ATOM record holds 1e+300, outside -1e12 to 1e12", or empty.
    const std::string& problem() const { return problem_; }

private:
    FILE* file_;
    std::string line_;   // what the current line holds so far
    std::string problem_;
};
