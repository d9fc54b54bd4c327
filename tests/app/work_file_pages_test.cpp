// The help pages say where each work file of a run is written: in the run's
// own folder, which the program removes as it ends, never the program folder
// (which the program does not write).
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "support/test_paths.h"

namespace {

struct WorkFilePage {
    const char* file;
    const char* page;
};

std::ostream& operator<<(std::ostream& out, const WorkFilePage& c) { return out << c.file << " in " << c.page; }

// The sentence of text that names file: from the full stop before it to the
// one after it.
std::string SentenceNaming(const std::string& text, const std::string& file)
{
    const std::size_t at = text.find(file);
    if (at == std::string::npos) return {};
    std::size_t begin = text.rfind(". ", at);
    begin = begin == std::string::npos ? 0 : begin + 2;
    std::size_t end = text.find(". ", at);
    if (end == std::string::npos) end = text.size();
    return text.substr(begin, end - begin);
}

class WorkFilePages : public ::testing::TestWithParam<WorkFilePage> {};

TEST_P(WorkFilePages, PlaceTheFileInTheRunsFolder)
{
    const WorkFilePage& c = GetParam();
    const std::string text = ReadWholeFile(SourcePath(std::string("data/html/") + c.page));
    const std::string sentence = SentenceNaming(text, c.file);
    ASSERT_FALSE(sentence.empty()) << c.page << " does not name " << c.file;
    EXPECT_NE(sentence.find("run's own folder"), std::string::npos) << sentence;
    EXPECT_EQ(sentence.find("program folder"), std::string::npos) << sentence;
}

const WorkFilePage kWorkFilePages[] = {
    {"BONDS.QND", "hidd_coord.htm"},
    {"MNSQ.QND", "hidd_meansquare.htm"},
    {"ZMAT.PXD", "zmatrix.htm"},
    {"IXSwork.FC", "ixsparams.htm"},
};

INSTANTIATE_TEST_SUITE_P(Help, WorkFilePages, ::testing::ValuesIn(kWorkFilePages),
                         [](const ::testing::TestParamInfo<WorkFilePage>& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
