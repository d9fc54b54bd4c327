// The net under commands that run readers and calculations: what escapes
// the work is told once, with its reason, and the work counts as failed;
// work that ends normally gives its own result and says nothing.
#include "base/exception_report.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each table row pairs a piece of work with the result and the one message expected when
// RunReportingExceptions runs it, and the parameterized test checks both against a ReportRecorder.
// The last test calls CurrentExceptionReason and ReportCurrentException directly inside catch
// blocks, because both speak of the exception being handled at that moment.
struct ThrowCase {
    const char* name;
    std::function<bool()> work;
    const char* message;   // "" when nothing escapes
    // False alone does not prove an escape: work_that_fails_by_itself also gives false, but must
    // leave the recorder empty.
    bool result;
};
inline void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

const ThrowCase kThrowCases[] = {
    {"runtime_error", [] () -> bool { throw std::runtime_error("atom count 7 beyond the 3 read"); },
     "Reading x.qnr failed: atom count 7 beyond the 3 read", false},
    {"bad_alloc", [] () -> bool { throw std::bad_alloc(); }, "Reading x.qnr failed: not enough memory", false},
    {"vector_beyond_its_largest_size",
     [] {
         std::vector<double> table;
         // One element beyond max_size() makes resize throw std::length_error, not std::bad_alloc,
         // yet the expected reason is the same as for exhausted memory.
         table.resize(table.max_size() + 1);
         return true;
     },
     "Reading x.qnr failed: not enough memory", false},
    {"not_a_standard_exception", [] () -> bool { throw 42; }, "Reading x.qnr failed: an unknown error", false},
    {"empty_what", [] () -> bool { throw std::runtime_error(""); }, "Reading x.qnr failed: an unknown error", false},
    {"work_that_succeeds", [] { return true; }, "", true},
    {"work_that_fails_by_itself", [] { return false; }, "", false},
};

class ExceptionReport : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(ExceptionReport, EscapedExceptionsAreToldOnceAndTheWorkFails)
{
    const ThrowCase& c = GetParam();
    ReportRecorder recorder;
    EXPECT_EQ(RunReportingExceptions("Reading x.qnr failed", c.work), c.result);
    // The whole record is compared, so a second report of the same exception would fail here as
    // surely as a missing one.
    EXPECT_EQ(recorder.All(), c.message[0] ? "[Error] " + std::string(c.message) + "\n" : std::string());
}

INSTANTIATE_TEST_SUITE_P(Work, ExceptionReport, ::testing::ValuesIn(kThrowCases),
                         [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

TEST(ExceptionReason, NamesTheExceptionBeingHandled)
{
    try {
        // This type derives from std::bad_alloc, so it must get the memory wording and not its own
        // what() text.
        throw std::bad_array_new_length();
    } catch (...) {
        EXPECT_EQ(CurrentExceptionReason(), "not enough memory");
    }
    try {
        throw std::invalid_argument("no number in \"abc\"");
    } catch (...) {
        EXPECT_EQ(CurrentExceptionReason(), "no number in \"abc\"");
        ReportRecorder recorder;
        // The reason was already asked for above; asking does not use up the exception, which
        // stays current until the handler ends.
        ReportCurrentException("Reading the Cartesian symmetry file failed");
        EXPECT_EQ(recorder.All(), "[Error] Reading the Cartesian symmetry file failed: no number in \"abc\"\n");
    }
}

} // namespace
