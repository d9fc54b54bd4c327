/*
 * Streams a packed lower triangle to a temporary file held by a FileReplacement. Open resets the
 * counters, Put takes the elements row by row, and Finish hands a complete file to the import
 * session. Until then Discard, which the destructor also calls, drops it.
 */
#include "import/car_file_writer.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "import/import_model.h"
#include "platform/file_replacement.h"

#include <cerrno>
#include <utility>

std::string CarValueProblem(const std::string& word, const std::string& field, double value)
{
    return FileNumberProblem({value}, field + " \"" + word + "\" in mdyn/A");
}

// The cast comes before the product, which would overflow int from order 46341 on; order 3 gives 3
// * 4 / 2 = 6 elements.
CarFileWriter::CarFileWriter(Layout layout, int order)
    : layout_(layout), order_(order), count_(static_cast<long long>(order) * (order + 1) / 2)
{
}

CarFileWriter::~CarFileWriter() { Discard(); }

bool CarFileWriter::Open(const std::string& final_path)
{
    Discard();
    final_ = final_path;
    replacement_ = std::make_unique<FileReplacement>(final_path);
    file_ = replacement_->Stream();
    if (!file_) {
        ShowMessage(replacement_->Failure("File open failed: " + final_), "Error");
        replacement_.reset();
        return false;
    }
    written_ = 0;
    row_ = 1;
    in_row_ = 0;
    return true;
}

void CarFileWriter::Put(double value)
{
    // Surplus elements are ignored, so written_ never exceeds count_.
    if (!file_ || written_ >= count_)
        return;
    ++written_;
    if (layout_ == Layout::kRowPerLine) {
        std::fprintf(file_, " %14.6e", value);
        // Row i ends after i elements: order 3 gives lines of 1, 2 and 3 values.
        if (++in_row_ == row_) {
            std::fputc('\n', file_);
            ++row_;
            in_row_ = 0;
        }
    } else {
        std::fprintf(file_, " %e", value);
        if (written_ % 6 == 0)
            std::fputc('\n', file_);
    }
}

bool CarFileWriter::Finish()
{
    if (!file_)
        return false;
    // A short matrix is dropped without a message; the caller sees only false.
    if (written_ != count_) {
        Discard();
        return false;
    }
    std::fputc('\n', file_);
    // Cleared so that an older errno is not reported; ferror also catches failures of earlier Put
    // calls.
    errno = 0;
    const bool failed = std::fflush(file_) != 0 || std::ferror(file_) != 0;
    const int error = errno;
    file_ = nullptr;
    if (failed) {
        const std::string failure = replacement_->WriteFailure("File write failed: " + final_, error);
        replacement_.reset();
        ShowMessage(failure, "Error");
        return false;
    }
    // The stream stays with the replacement, which closes it when it is
    // put in its place.
    AddImportOutputFile(std::move(replacement_), final_);
    return true;
}

void CarFileWriter::Discard()
{
    // The replacement closes the stream and removes its file.
    file_ = nullptr;
    replacement_.reset();
}
