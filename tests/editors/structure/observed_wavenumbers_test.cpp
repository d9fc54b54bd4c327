// The observed-wavenumber file and the work copy of the observed-wavenumber
// editor, without a display: the file's records, the round trip, what a
// read does to the lists of the current configuration (and what a bad file
// leaves alone), and the row commands and store of one species.
#include "editors/structure/observed_edit.h"
#include "editors/structure/observed_file.h"

#include "base/app_globals.h"
#include "base/growable_table.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "observed_lists.h"
#include "support/allocation_limit.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Values = ObservedValues;

// Every list of every species, to compare before and after.
std::vector<Values> AllLists()
{
    std::vector<Values> all;
    // Species numbers start at 1, and the loop runs to kMaxSpecies rather than to the end of the
    // group, because the reader can fill records beyond the group; a stray change there or in the
    // other configuration shows in the comparison.
    for (int c = 0; c < kIsotopeConfigurations; ++c)
        for (int s = 1; s <= kMaxSpecies; ++s) all.push_back(CountedObservedValues(s, c));
    return all;
}

class ObservedWavenumbers : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* names[] = {"", "A1 ", "A2 ", "B1 ", "B2 "};
        for (int s = 1; s <= 4; ++s) {
            species_table[s].name = names[s];
            species_table[s].degeneracy = 1;
            species_table[s].mode_count = 5;
        }
    }

    SpeciesStateKeeper species_{4};
    ReportRecorder rec;
    TempDir dir;
};

// ---- the file ------------------------------------------------------------------

TEST_F(ObservedWavenumbers, RecordsHaveTheirColumnsAndWideValuesWidenTheField)
{
    // The species number takes five columns, then come a blank, the value with one decimal in
    // eight columns, a blank and the flag. For 1234.5 that leaves two blanks of padding after the
    // separator, for 0.0 five.
    EXPECT_EQ(FormatObservedRecord(3, 1234.5, 1), "    3   1234.5 1\n");
    EXPECT_EQ(FormatObservedRecord(12, 0.0, 0), "   12      0.0 0\n");
    // 1234567.8 needs nine characters where eight are set aside. The field grows instead of losing
    // digits, and the separating blank stays, which the reader needs because it splits at blanks
    // and not at columns.
    EXPECT_EQ(FormatObservedRecord(3, 1234567.8, 1), "    3 1234567.8 1\n");

    SetObservedList(3, 0, {{1234567.8, 1}});
    observed_frequency_count = 1;
    const std::string path = dir.File("wide.frq");
    ASSERT_TRUE(WriteObservedWavenumberFile(path, 0));
    EXPECT_EQ(ReadWholeFile(path), "    3 1234567.8 1\n");
    SetObservedList(3, 0, {});
    ASSERT_TRUE(ReadObservedWavenumberFile(path, 0, 0));
    EXPECT_EQ(CountedObservedValues(3, 0), (Values{{1234567.8, 1}}));
}

TEST_F(ObservedWavenumbers, WrittenListsReadBackTheSameWithTheirFlags)
{
    current_isotope_config = 1;
    SetObservedList(1, 1, {{3657.1, 1}, {1594.7, 0}, {0.0, 0}});
    SetObservedList(2, 1, {{1234.5, 0}});
    // 812.25 has an exact binary form and lies halfway between two one-decimal numbers, so
    // printing rounds it to the even digit, 812.2. The file keeps one decimal, hence the list read
    // back holds 812.2; the other values of this test survive unchanged.
    SetObservedList(4, 1, {{812.25, 1}, {433.0, 1}});
    SetObservedList(1, 0, {{99.0, 1}});   // another configuration, not in the file
    const std::string path = dir.File("round.frq");
    ASSERT_TRUE(WriteObservedWavenumberFile(path, 1));
    EXPECT_EQ(ReadWholeFile(path), "    1   3657.1 1\n    1   1594.7 0\n    1      0.0 0\n    2   1234.5 0\n"
                                   "    4    812.2 1\n    4    433.0 1\n");
    // Before the read, species 1 gets a different value and species 3, which has no record in the
    // file, gets one too. The read has to replace the first list rather than append to it, and
    // empty the second.
    SetObservedList(1, 1, {{1.0, 1}});
    SetObservedList(3, 1, {{2.0, 1}});
    ASSERT_TRUE(ReadObservedWavenumberFile(path, 1, 0));
    EXPECT_EQ(CountedObservedValues(1, 1), (Values{{3657.1, 1}, {1594.7, 0}, {0.0, 0}}));
    EXPECT_EQ(CountedObservedValues(2, 1), (Values{{1234.5, 0}}));
    EXPECT_TRUE(CountedObservedValues(3, 1).empty());
    EXPECT_EQ(CountedObservedValues(4, 1), (Values{{812.2, 1}, {433.0, 1}}));
    EXPECT_EQ(CountedObservedValues(1, 0), (Values{{99.0, 1}}));
    EXPECT_EQ(observed_frequency_count, 6);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
}

TEST_F(ObservedWavenumbers, NoValuesWriteAnEmptyFileWhichEmptiesTheLists)
{
    const std::string path = dir.File("empty.frq");
    ASSERT_TRUE(WriteObservedWavenumberFile(path, 0));
    EXPECT_EQ(ReadWholeFile(path), "");
    SetObservedList(2, 0, {{500.0, 1}});
    observed_frequency_count = 1;
    EXPECT_TRUE(ReadObservedWavenumberFile(dir.Write("blanks.frq", "  \n\n   \n"), 0, 0));
    EXPECT_TRUE(CountedObservedValues(2, 0).empty());
    EXPECT_EQ(observed_frequency_count, 0);
}

// How a record's flag is read.
struct FlagCase {
    std::string name;
    std::string text;
    Values expected;   // of species 1
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class ObservedFileFlags : public ObservedWavenumbers, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ObservedFileFlags, KeepTheFilesFlags)
{
    ASSERT_TRUE(ReadObservedWavenumberFile(dir.Write("flags.frq", GetParam().text), 0, 0)) << rec.All();
    EXPECT_EQ(CountedObservedValues(1, 0), GetParam().expected);
}

// A nonzero flag such as 7 is stored as 1. Of the small values, 0.01 and -0.005 lose their flag
// while 0.02 keeps it. A file that ends right after a wavenumber gives that record the flag 1. In
// the last case two records share a line and the second finds its flag on the next one, because
// fields are taken one after another, whatever blanks or line ends lie between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObservedFileFlags,
    ::testing::Values(FlagCase{"FlagZeroStaysZero", "1 1234.5 0\n", {{1234.5, 0}}},
                      FlagCase{"NonzeroFlagIsOne", "1 1234.5 7\n", {{1234.5, 1}}},
                      FlagCase{"SmallValueIsNeverRefined", "1 0.01 1\n1 -0.005 1\n1 0.02 1\n",
                               {{0.01, 0}, {-0.005, 0}, {0.02, 1}}},
                      FlagCase{"LastLineWithoutFlagIsRefined", "1 100.0 0\n1 200.0", {{100.0, 0}, {200.0, 1}}},
                      FlagCase{"WindowsLineEnds", "1 100.0 0\r\n1 200.0 1\r\n", {{100.0, 0}, {200.0, 1}}},
                      FlagCase{"AnyBlanksBetween", "\t1   100.0\t0 1 200.0\n 1\n1 300.0 1", {{100.0, 0}, {200.0, 1}, {300.0, 1}}}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

// Files that are not what the reader expects change nothing; the one
// message names the file, the line and what does not read there.
struct BadFileCase {
    std::string name;
    std::string text;
    int line;
    std::string why;
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class ObservedFileRefused : public ObservedWavenumbers, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(ObservedFileRefused, WithReadFailedAndTheListsUnchanged)
{
    // Species 1 and 2 start with values to catch a reader that stores records as it goes. In the
    // SpeciesSeventeen case the first record is good, yet it may not replace the two values of
    // species 1, since the second record is refused.
    SetObservedList(1, 0, {{3657.1, 1}, {1594.7, 0}});
    SetObservedList(2, 0, {{800.0, 1}});
    observed_frequency_count = 3;
    const std::vector<Values> before = AllLists();
    const std::string path = dir.Write("bad.frq", GetParam().text);
    EXPECT_FALSE(ReadObservedWavenumberFile(path, 0, 0));
    EXPECT_EQ(rec.Shown(), (std::vector<std::string>{"[Error] File read failed - line " +
                                                     std::to_string(GetParam().line) + " of " + path + ": " +
                                                     GetParam().why}));
    EXPECT_EQ(AllLists(), before);
    EXPECT_EQ(observed_frequency_count, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObservedFileRefused,
    ::testing::Values(BadFileCase{"HeadingLine", "Observed wavenumbers of water\n    1   3657.1 1\n", 1,
                                  "field 1 \"Observed\" is not a whole number"},
                      BadFileCase{"WordForWavenumber", "    1   3657.1 1\n3 abc\n", 2, "field 2 \"abc\" is not a number"},
                      BadFileCase{"WordForFlag", "    1   3657.1 x\n", 1, "field 3 \"x\" is not a whole number"},
                      BadFileCase{"SpeciesSeventeen", "    1   3657.1 1\n   17    100.0 1\n", 2,
                                  "field 1 \"17\" is no species number (1 to 16)"},
                      BadFileCase{"SpeciesZero", "    0   3657.1 1\n", 1, "field 1 \"0\" is no species number (1 to 16)"},
                      BadFileCase{"SpeciesNumberAlone", "    1   3657.1 1\n    2\n", 2,
                                  "the record ends after its species number"},
                      // The flag is taken from the next line, whose
                      // wavenumber then stands where a species number must.
                      BadFileCase{"TwoFieldLineInTheMiddle", "    1    567.8\n    2    100.0 1\n    2    200.0 1\n", 2,
                                  "field 2 \"100.0\" is not a whole number"},
                      BadFileCase{"WavenumberNoDataFileKeeps", "    1   2e12 1\n", 1,
                                  "field 2 \"2e12\" is out of range (-1e12 to 1e12)"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return info.param.name; });

TEST_F(ObservedWavenumbers, FileThatCannotBeOpenedChangesNothing)
{
    SetObservedList(1, 0, {{3657.1, 1}});
    observed_frequency_count = 1;
    const std::vector<Values> before = AllLists();
    EXPECT_FALSE(ReadObservedWavenumberFile(dir.File("missing/none.frq"), 0, 0));
    EXPECT_FALSE(WriteObservedWavenumberFile(dir.File("missing/none.frq"), 0));
    const std::string failed = "[Error] File open failed: " + dir.File("missing/none.frq") + " (No such file or directory)";
    EXPECT_EQ(rec.Shown(), (std::vector<std::string>{failed, failed}));
    EXPECT_FALSE(ReadObservedWavenumberFile("", 0, 0));
    EXPECT_EQ(rec.entries.size(), 2u);
    EXPECT_EQ(AllLists(), before);
    EXPECT_EQ(observed_frequency_count, 1);
}

TEST_F(ObservedWavenumbers, ThisSpeciesOnlyPassesOtherSpeciesOver)
{
    SetObservedList(1, 0, {{10.0, 1}});
    SetObservedList(2, 0, {{20.0, 1}, {21.0, 1}});
    SetObservedList(3, 0, {{30.0, 1}});
    observed_frequency_count = 4;
    const std::string path = dir.Write("mixed.frq", "1 110.0 1\n2 220.0 0\n16 160.0 1\n2 221.0 1\n3 330.0 1\n");
    // The last argument is the species to take, with 0 for all of them. Species 2 has its values
    // replaced by 220.0 and 221.0 with the flags of the file; species 1, 3 and 16 are passed over.
    // The count stays 4 since two values replace two.
    ASSERT_TRUE(ReadObservedWavenumberFile(path, 0, 2));
    EXPECT_EQ(CountedObservedValues(1, 0), (Values{{10.0, 1}}));
    EXPECT_EQ(CountedObservedValues(2, 0), (Values{{220.0, 0}, {221.0, 1}}));
    EXPECT_EQ(CountedObservedValues(3, 0), (Values{{30.0, 1}}));
    EXPECT_TRUE(CountedObservedValues(16, 0).empty());
    EXPECT_EQ(observed_frequency_count, 4);
}

TEST_F(ObservedWavenumbers, SpeciesBeyondTheGroupAreReadIntoTheUnusedRecordsAndCounted)
{
    // The group has four species, yet 5 and 16 are valid numbers up to the limit of 16. Their
    // values land in table records the group does not use and add to the count, giving 3.
    const std::string path = dir.Write("beyond.frq", "1 100.0 1\n5 500.0 1\n16 1600.0 0\n");
    ASSERT_TRUE(ReadObservedWavenumberFile(path, 0, 0));
    EXPECT_EQ(CountedObservedValues(5, 0), (Values{{500.0, 1}}));
    EXPECT_EQ(CountedObservedValues(16, 0), (Values{{1600.0, 0}}));
    EXPECT_EQ(observed_frequency_count, 3);
    // The writer stops at the species of the group.
    ASSERT_TRUE(WriteObservedWavenumberFile(dir.File("back.frq"), 0));
    EXPECT_EQ(ReadWholeFile(dir.File("back.frq")), "    1    100.0 1\n");
}

TEST_F(ObservedWavenumbers, NoRoomForAListChangesNothing)
{
    SetObservedList(1, 0, {{10.0, 1}});
    observed_frequency_count = 1;
    const std::vector<Values> before = AllLists();
    InjectGrowArrayFailure(1);
    EXPECT_FALSE(ReadObservedWavenumberFile(dir.Write("two.frq", "1 100.0 1\n2 200.0 1\n"), 0, 0));
    EXPECT_EQ(rec.Shown(), (std::vector<std::string>{"[Error] New allocation for fobs(pmode) failed"}));
    EXPECT_EQ(AllLists(), before);
    EXPECT_EQ(observed_frequency_count, 1);
}

// A file too long for the memory left (here no block above 64 KB) is told
// once, with the file, and the lists stay as they were.
TEST_F(ObservedWavenumbers, MemoryThatRunsOutChangesNothing)
{
    SetObservedList(1, 0, {{10.0, 1}});
    observed_frequency_count = 1;
    const std::vector<Values> before = AllLists();
    std::string text;
    // Numbers from 100.0 to 5099.0 make 900 records of ten characters and 4100 of eleven, 54,100
    // bytes of text. Five thousand pairs of a double and an int, at the usual 16 bytes each, come
    // to 80,000 bytes and do not fit in one block of 64 KB.
    for (int k = 0; k < 5000; ++k) text += "1 " + std::to_string(100 + k) + ".0 1\n";
    const std::string path = dir.Write("long.frq", text);
    {
        // The limit is set after the text has been built and written, and its scope ends before
        // the checks below, because the test's own strings and list copies need memory too.
        AllocationLimit limit(64 * 1024);
        EXPECT_FALSE(ReadObservedWavenumberFile(path, 0, 0));
    }
    EXPECT_EQ(rec.Shown(), (std::vector<std::string>{"[Error] Reading " + path + " failed: not enough memory"}));
    EXPECT_EQ(AllLists(), before);
    EXPECT_EQ(observed_frequency_count, 1);
    // With the memory back the same file reads.
    rec.Clear();
    ASSERT_TRUE(ReadObservedWavenumberFile(path, 0, 0)) << rec.All();
    EXPECT_EQ(observed_frequency_count, 5000);
}

// ---- the work copy of one species ------------------------------------------------

TEST_F(ObservedWavenumbers, SpeciesWithoutValuesGetsRefinedRowsOfItsModes)
{
    species_table[2].mode_count = 12;
    species_table[2].degeneracy = 3;
    ObservedSpeciesEdit edit;
    // Load takes the position in the list, counted from 0, while the table counts from 1: 1 here
    // means species 2.
    edit.Load(1);
    EXPECT_EQ(edit.Rows(), 12);
    EXPECT_EQ(edit.Title(), "Species no. 2 - A2  - 12 modes - degeneracy 3");
    const SpeciesRecord& s = species_table[2];
    // Load does more than read. For a species without values it makes room in the table and sets
    // the refine flags there, which the loop below checks beside the rows of the work copy.
    EXPECT_GE(s.fobs_capacity[0], 18);
    EXPECT_EQ(static_cast<int>(s.fobs[0].size()), s.fobs_capacity[0]);
    for (int r = 0; r < 12; ++r) {
        EXPECT_EQ(s.fobs[0][static_cast<size_t>(r)].refine, 1) << r;
        EXPECT_EQ(edit.Row(r).observed, 0.0);
        EXPECT_EQ(edit.Row(r).refine, 1);
    }
    // The title is built from the table when asked, so the new degeneracy shows without another
    // Load; a degeneracy of 1 is left out.
    species_table[2].degeneracy = 1;
    EXPECT_EQ(edit.Title(), "Species no. 2 - A2  - 12 modes");
}

TEST_F(ObservedWavenumbers, ValueTypedBelowTheCountIsStoredAfterTheQuestion)
{
    SetObservedList(1, 0, {{3657.1, 1}, {1594.7, 1}, {800.0, 0}});
    SetObservedList(2, 0, {{20.0, 1}});
    observed_frequency_count = 4;
    using Stored = ObservedSpeciesEdit::Stored;
    // Yes comes last because it changes the list; Cancel and No must both still find the three
    // values set above.
    const struct {
        int answer;
        Stored stored;
    } answers[] = {{wxCANCEL, Stored::Cancelled}, {wxNO, Stored::No}, {wxYES, Stored::Yes}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        rec.Clear();
        rec.Answer(a.answer);
        ObservedSpeciesEdit edit;
        edit.Load(0);
        // The fifth row gets a value while three are counted. The count rises to 5 to take in the
        // typed row, so row 3 in between is stored as an empty value with flag 0. The total then
        // goes from 4 to 6: five values of species 1 and one of species 2.
        edit.SetRow(4, 1234.5, 1);
        EXPECT_EQ(edit.ObservedCount(), 5);
        EXPECT_EQ(edit.Store(), a.stored);
        ASSERT_EQ(rec.entries.size(), 1u) << rec.All();
        EXPECT_EQ(rec.entries[0].text, "Save new values");
        EXPECT_EQ(rec.entries[0].style, wxYES_NO | wxCANCEL);
        if (a.stored != Stored::Yes) {
            EXPECT_EQ(species_table[1].fobs_count[0], 3);
        }
    }
    EXPECT_EQ(CountedObservedValues(1, 0), (Values{{3657.1, 1}, {1594.7, 1}, {800.0, 0}, {0.0, 0}, {1234.5, 1}}));
    EXPECT_EQ(observed_frequency_count, 6);
}

TEST_F(ObservedWavenumbers, UnchangedSpeciesIsStoredWithoutQuestionAndBitIdentical)
{
    // Both values have more decimals than the file format keeps. If the work copy rounded what it
    // loaded, Store would find a difference and ask, or write the rounded number.
    SetObservedList(1, 0, {{1234.56789, 1}, {0.0004, 0}});
    ObservedSpeciesEdit edit;
    edit.Load(0);
    EXPECT_EQ(edit.Store(), ObservedSpeciesEdit::Stored::Yes);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    EXPECT_EQ(species_table[1].fobs[0][0].observed, 1234.56789);
    // The empty value at the end stays counted inside the modes.
    EXPECT_EQ(species_table[1].fobs_count[0], 2);
}

TEST_F(ObservedWavenumbers, RowCommandsMoveValuesAndFlagsNotTheCount)
{
    SetObservedList(1, 0, {{500.0, 1}, {400.0, 0}, {300.0, 1}, {200.0, 1}, {100.0, 1}});
    ObservedSpeciesEdit edit;
    edit.Load(0);
    auto values = [&edit] {
        Values v;
        for (int r = 0; r < edit.Rows(); ++r) v.emplace_back(edit.Row(r).observed, edit.Row(r).refine);
        return v;
    };
    // Deleting row 1 takes 400.0 out together with its flag 0, moves the later rows up and leaves
    // an empty refined row at the end. The count stays 5, so that row is still counted.
    edit.Delete(1);
    EXPECT_EQ(values(), (Values{{500.0, 1}, {300.0, 1}, {200.0, 1}, {100.0, 1}, {0.0, 1}}));
    EXPECT_EQ(edit.ObservedCount(), 5);
    EXPECT_EQ(edit.MoveUp(0), -1);
    EXPECT_EQ(edit.MoveDown(4), -1);
    EXPECT_EQ(edit.MoveDown(0), 1);
    EXPECT_EQ(values(), (Values{{300.0, 1}, {500.0, 1}, {200.0, 1}, {100.0, 1}, {0.0, 1}}));
    // Inserting before the first row with every mode counted loses the last
    // value at the store.
    EXPECT_EQ(edit.Insert(0, false), 0);
    EXPECT_EQ(values(), (Values{{0.0, 1}, {300.0, 1}, {500.0, 1}, {200.0, 1}, {100.0, 1}}));
    // Inserting after row 4 gives position 5, one beyond the five counted rows, so the new row
    // takes no part in the store.
    EXPECT_EQ(edit.Insert(4, true), 5);
    edit.SetAllFlags(0);
    rec.Answer(wxYES);
    ASSERT_EQ(edit.Store(), ObservedSpeciesEdit::Stored::Yes);
    EXPECT_EQ(CountedObservedValues(1, 0), (Values{{0.0, 0}, {300.0, 0}, {500.0, 0}, {200.0, 0}, {100.0, 0}}));
}

TEST_F(ObservedWavenumbers, DeleteAllEmptiesTheStoredCountAtOnce)
{
    SetObservedList(1, 0, {{500.0, 1}, {400.0, 0}});
    SetObservedList(2, 0, {{20.0, 1}});
    observed_frequency_count = 3;
    ObservedSpeciesEdit edit;
    edit.Load(0);
    // Unlike the row commands, this writes to the table without Store: the count of species 1
    // becomes 0 and the total falls from 3 to the single value of species 2. The rows go back to
    // empty and refined, so row 1 loses its flag 0.
    edit.DeleteAll();
    EXPECT_EQ(species_table[1].fobs_count[0], 0);
    EXPECT_EQ(observed_frequency_count, 1);
    EXPECT_EQ(edit.Row(1).observed, 0.0);
    EXPECT_EQ(edit.Row(1).refine, 1);
}

TEST_F(ObservedWavenumbers, ListsLongerThanAnyBufferLoadInsertAndStore)
{
    // The second configuration holds 40 values for 5 modes, the first none.
    current_isotope_config = 1;
    Values long_list;
    for (int k = 1; k <= 40; ++k) long_list.emplace_back(10.0 * k, k % 2);
    SetObservedList(1, 1, long_list);
    ObservedSpeciesEdit edit;
    edit.Load(0);
    EXPECT_EQ(edit.ObservedCount(), 40);
    EXPECT_EQ(edit.Row(39).observed, 400.0);
    EXPECT_EQ(edit.Row(39).refine, 0);
    // Row 2 is 30.0, and the new row after it is empty and refined. So index 3 becomes 0.0, 40.0
    // moves to index 4, and the last counted index, 39, holds 390.0 with the flag of an odd k
    // instead of 400.0.
    edit.Insert(2, true);
    rec.Answer(wxYES);
    ASSERT_EQ(edit.Store(), ObservedSpeciesEdit::Stored::Yes);
    const Values stored = CountedObservedValues(1, 1);
    // As with any list, the last counted value moves beyond the count.
    ASSERT_EQ(stored.size(), 40u);
    EXPECT_EQ(stored[2], (std::pair<double, int>{30.0, 1}));
    EXPECT_EQ(stored[3], (std::pair<double, int>{0.0, 1}));
    EXPECT_EQ(stored[4], (std::pair<double, int>{40.0, 0}));
    EXPECT_EQ(stored[39], (std::pair<double, int>{390.0, 1}));
    EXPECT_EQ(CountedObservedValues(1, 0), Values{});
}

TEST_F(ObservedWavenumbers, RecordsTheListDoesNotHoldReadAsEmpty)
{
    // Two records for five modes, both counted.
    SpeciesRecord& s = species_table[1];
    // Size and capacity are set by hand, and together, because SetObservedList leaves room for
    // four records more than it has values, and then row 4 would have a record to read.
    s.fobs[0].assign(2, ObservedWavenumber{});
    s.fobs_capacity[0] = 2;
    s.fobs[0][0].observed = 100.0;
    s.fobs[0][0].refine = 1;
    s.fobs[0][1].observed = 200.0;
    s.fobs[0][1].refine = 1;
    s.fobs_count[0] = 2;
    ObservedSpeciesEdit edit;
    edit.Load(0);
    EXPECT_EQ(edit.Row(4).observed, 0.0);
    EXPECT_EQ(edit.Row(4).refine, 0);
    EXPECT_EQ(edit.Store(), ObservedSpeciesEdit::Stored::Yes);   // nothing differs
    EXPECT_GE(s.fobs_capacity[0], 5);
    EXPECT_EQ(CountedObservedValues(1, 0), (Values{{100.0, 1}, {200.0, 1}}));
}

TEST_F(ObservedWavenumbers, NoRoomStopsTheStepThatNeededIt)
{
    species_table[1].mode_count = 30;
    SetObservedList(1, 0, {{100.0, 1}});
    ObservedSpeciesEdit edit;
    edit.Load(0);
    rec.Answer(wxYES);
    edit.SetRow(0, 150.0, 1);
    // The failure is set up after Load and SetRow so that it strikes the growth in Store. There
    // are 30 modes but room for five records; the answer is Yes, yet Store returns No, and the
    // table keeps 100.0 and its old capacity.
    InjectGrowArrayFailure(0);
    EXPECT_EQ(edit.Store(), ObservedSpeciesEdit::Stored::No);
    EXPECT_TRUE(rec.Saw("New allocation for fobs(pmode) failed"));
    EXPECT_EQ(CountedObservedValues(1, 0), (Values{{100.0, 1}}));
    EXPECT_EQ(species_table[1].fobs_capacity[0], 5);

    // A species without values that cannot get room for its modes: its
    // flags are set where the list has room, and it shows empty rows.
    rec.Clear();
    species_table[2].mode_count = 8;
    SetObservedList(2, 0, {});   // room for 4
    InjectGrowArrayFailure(0);
    // Here the failure strikes in Load, since a species without values gets its room there. Four
    // of the eight rows have a record, so rows 0 to 3 are refined, while rows 4 to 7 read as empty
    // with flag 0.
    edit.Load(1);
    EXPECT_EQ(rec.Shown(), (std::vector<std::string>{"[Error] New allocation for fobs(pmode) failed"}));
    EXPECT_EQ(species_table[2].fobs_capacity[0], 4);
    EXPECT_EQ(edit.Rows(), 8);
    EXPECT_EQ(edit.Row(3).refine, 1);
    EXPECT_EQ(edit.Row(7).refine, 0);
}

}  // namespace
