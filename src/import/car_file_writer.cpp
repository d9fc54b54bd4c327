#include "import/car_file_writer.h"

#include "base/report.h"
#include "import/import_model.h"
#include "platform/system_reason.h"

#include <cerrno>

CarFileWriter::CarFileWriter(Layout layout, int order)
    : layout_(layout), order_(order), count_(static_cast<long long>(order) * (order + 1) / 2)
{
}

CarFileWriter::~CarFileWriter() { Discard(); }

bool CarFileWriter::Open(const std::string& final_path)
{
    Discard();
    final_ = final_path;
    temporary_ = final_path + ".part";
    file_ = std::fopen(temporary_.c_str(), "wb");
    if (!file_) {
        ShowMessage(WithSystemReason("File open failed: " + final_, errno), "Error");
        return false;
    }
    written_ = 0;
    row_ = 1;
    in_row_ = 0;
    return true;
}

void CarFileWriter::Put(double value)
{
    if (!file_ || written_ >= count_)
        return;
    ++written_;
    if (layout_ == Layout::kRowPerLine) {
        std::fprintf(file_, " %14.6e", value);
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
    if (written_ != count_) {
        Discard();
        return false;
    }
    std::fputc('\n', file_);
    const bool failed = std::ferror(file_) != 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed || !closed) {
        std::remove(temporary_.c_str());
        temporary_.clear();
        ShowMessage("File write failed: " + final_, "Error");
        return false;
    }
    AddImportOutputFile(temporary_, final_);
    temporary_.clear();
    return true;
}

void CarFileWriter::Discard()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        std::remove(temporary_.c_str());
        temporary_.clear();
    }
}
