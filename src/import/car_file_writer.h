// The Cartesian force-matrix file (.car) that an import writes beside the
// imported file: the packed lower triangle of the symmetric matrix by rows,
// in mdyn/A. It is written to a temporary file that takes the place of the
// .car file only when it is complete and the import succeeds, so that a
// failed import never leaves a partial matrix behind.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class FileReplacement;

// The problem of a force constant of an import file, given by word in
// field and value in mdyn/A as the .car file would hold it, that the
// reader of the .car file does not take back (not finite, or larger in
// size than the program's files hold): "force constant "1.0E+13" in mdyn/A
// holds 1.55691e+14, outside -1e12 to 1e12"; empty when it does.
std::string CarValueProblem(const std::string& word, const std::string& field, double value);

class CarFileWriter {
public:
    enum class Layout {
        kRowPerLine,   // " %14.6e", one row per line, then an empty line
        kSixPerLine,   // " %e", six values per line, then one line end
    };

    // A matrix of order (3 x the atoms) in the given layout.
    CarFileWriter(Layout layout, int order);
    ~CarFileWriter();
    CarFileWriter(const CarFileWriter&) = delete;
    CarFileWriter& operator=(const CarFileWriter&) = delete;

    // Starts the file that will be final_path; false after "File open
    // failed" (caption "Error").
    bool Open(const std::string& final_path);
    // The next element, row i holding (i,1) ... (i,i).
    void Put(double value);
    // Elements the file holds: order (order + 1) / 2.
    long long Count() const { return count_; }
    // Ends the file. True when it holds every element and was written
    // without error (else "File write failed", caption "Error"): then the
    // import session renames it to its final path when the import succeeds.
    bool Finish();
    // Drops the file.
    void Discard();

private:
    Layout layout_;
    int order_;
    long long count_;
    long long written_ = 0;
    int row_ = 1;          // row being written (from 1)
    int in_row_ = 0;       // elements of it written
    FILE* file_ = nullptr;
    std::unique_ptr<FileReplacement> replacement_;
    std::string final_;
};
