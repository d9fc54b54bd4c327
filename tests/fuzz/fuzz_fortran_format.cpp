// The FORMAT record reader alone: the input's first line is the FORMAT, its
// second the target list, the rest the record. The fields go to targets of
// every kind (arrays bounded by their length).
#include "import/fortran_unit.h"
#include "base/report.h"

#include <cstdint>
#include <string>

namespace {

class Quiet : public Reporter {
public:
    int Report(const std::string&, const std::string&, long) override { return wxOK; }
};

std::string NextLine(std::string& input)
{
    const std::size_t end = input.find('\n');
    std::string line = input.substr(0, end);
    input.erase(0, end == std::string::npos ? input.size() : end + 1);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Quiet quiet;
    Reporter* previous = SetReporter(&quiet);
    std::string input(reinterpret_cast<const char*>(data), size);
    const std::string format = NextLine(input);
    const std::string targets = NextLine(input);
    std::string text;
    int ints[64] = {};
    double reals[64] = {};
    short small = 0;
    long long wide = 0;
    signed char byte = 0;
    FortranReadString(input, input.size(), format);
    FortranReread(0, targets, &text, 64, ints, 64, reals, &small, &wide, &byte);
    // Whatever is left of the record, by the same targets.
    FortranReread(0, targets, &text, 64, ints, 64, reals, &small, &wide, &byte);
    FortranStatus(0);
    SetReporter(previous);
    return 0;
}
