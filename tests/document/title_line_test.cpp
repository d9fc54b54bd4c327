// The title of the model is one line of the data file: a title as the
// title editor stores it comes back from a saved file unchanged.
#include "document/data_file_fixture.h"

#include "document/model_reset.h"
#include "model/model_settings.h"

namespace {

// A case gives the text handed to OneLineTitle and the title expected from it; stored is checked
// twice, once on that result and once after the title has gone through a file.
struct TitleCase {
    const char* name;
    std::string typed;
    std::string stored;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class TitleLine : public DataFileTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleLine, StoredTitleReadsBackUnchanged)
{
    const TitleCase& c = GetParam();
    FillEveryRecord();
    model_title = OneLineTitle(c.typed);
    EXPECT_EQ(model_title, c.stored);
    ASSERT_TRUE(WriteDataFile(Path("t.qnr")));
    // With another title in the model, a read that left model_title alone could not pass the last
    // check.
    model_title = "something else";
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(Path("t.qnr"))) << recorder.All();
    EXPECT_EQ(model_title, c.stored);
}

// The cases put the limit at 252 characters: 251 letters and "bcd" keep the b, while 251 letters
// and " bcd" end at 251, since a blank left at the cut is trimmed. "\r\n" gives one blank and
// "\n\n" two. The explicit length 10 keeps the text behind the NUL.
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleLine,
    ::testing::Values(
        TitleCase{"plain", "Water H2O", "Water H2O"},
        TitleCase{"line_breaks", "Water\nH2O\r\ngas phase\n\nvapour", "Water H2O gas phase  vapour"},
        TitleCase{"blanks_at_the_ends", "  \n Water\t \n", "Water"},
        TitleCase{"tab_inside", "Water\tH2O", "Water\tH2O"},
        TitleCase{"longer_than_the_line", std::string(251, 'a') + "bcd", std::string(251, 'a') + "b"},
        TitleCase{"blank_at_the_cut", std::string(251, 'a') + " bcd", std::string(251, 'a')},
        TitleCase{"exactly_the_line", std::string(252, 'z'), std::string(252, 'z')},
        TitleCase{"empty", "", ""},
        TitleCase{"page_breaks_between_words", "Water\fH2O\v\fgas\f", "Water H2O  gas"},
        TitleCase{"control_characters", "\x01Wa\x05ter\x7f H2O\x1b", "Water H2O"},
        TitleCase{"nul_inside", std::string("Water\0 H2O", 10), "Water H2O"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

}  // namespace
