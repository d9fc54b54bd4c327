// What the atom-types editor does to the table apart from its window: the
// list rows, the new type, Delete and Delete Range with their questions.
#include "editors/structure/atom_types_edit.h"

#include "support/recorder.h"
#include "support/table_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests all work on one global table, atom_types, so it is emptied before and after each of
// them and nothing passes from test to test. A test fills the table with FillTypes, deletes
// through the editor's functions and reads with Numbers which types are left, in table order.
class AtomTypesEdit : public ::testing::Test {
protected:
    void SetUp() override { atom_types.Free(); }
    void TearDown() override { atom_types.Free(); }

    // n types numbered 11, 12, ... so that a removal shows which went.
    void FillTypes(int n)
    {
        // FillTypes(3) gives the numbers 11, 12, 13 with the masses 1, 2, 3. The number is always
        // 10 above the one-based row, so the two can't be mistaken for each other.
        for (int i = 0; i < n; ++i)
            AddAtomType(11 + i, 1.0 + i, 0.0, 1);
    }
    std::vector<int> Numbers() const
    {
        std::vector<int> numbers;
        for (const AtomType& t : atom_types)
            numbers.push_back(t.type_number);
        return numbers;
    }
};

TEST_F(AtomTypesEdit, RowsHaveTheFixedColumnsOfTheList)
{
    // The index handed to FormatAtomTypeRow counts from zero and the row shows it plus one: 4 is
    // printed as 5, and 99 further down as 100.
    AtomType iron{};
    iron.type_number = 26;
    iron.mass = 55.845;
    iron.charge = 2.0;
    iron.use_charge = 1;
    iron.radius = 1.25;
    iron.red = 224;
    iron.green = 102;
    iron.blue = 51;
    iron.shade = 9;
    iron.in_use = 0;
    // Written by hand from the columns of the header.
    EXPECT_EQ(FormatAtomTypeRow(4, iron), "  5   26   55.845   2.00  yes    1.25   224/102/ 51   9   no ");
    EXPECT_EQ(std::string(kAtomTypeListHeader), "  No. Type  Mass  Charge  UseCh Radius   Color(RGB)  Shade Used");

    // A value of any size is written in full.
    AtomType heavy = iron;
    // Written with three decimals this mass takes 17 characters, more than its column holds. It
    // pushes the columns after it to the right and loses no digits.
    heavy.mass = 1e12;
    heavy.use_charge = 0;
    heavy.in_use = 1;
    EXPECT_EQ(FormatAtomTypeRow(99, heavy),
              "100   26  1000000000000.000   2.00   no    1.25   224/102/ 51   9  yes ");
}

TEST_F(AtomTypesEdit, NewTypeAndTheGrowthOfAFullTable)
{
    const AtomType t = NewAtomType();
    EXPECT_EQ(t.type_number, 0);
    EXPECT_EQ(t.mass, 1.0);
    EXPECT_EQ(t.charge, 1.0);
    EXPECT_EQ(t.radius, 1.0);
    EXPECT_EQ(t.red + t.green + t.blue + t.shade + t.use_charge + t.in_use, 0);

    ReportRecorder rec;
    ASSERT_TRUE(AppendNewAtomType());
    EXPECT_EQ(atom_type_count, 1);
    EXPECT_EQ(atom_types.capacity(), 20);
    // Stops at 20 types with the table full, so the next append is the one that has to grow it,
    // from 20 to 40.
    while (!atom_types.full())
        ASSERT_TRUE(AppendNewAtomType());
    ASSERT_TRUE(AppendNewAtomType());
    EXPECT_EQ(atom_type_count, 21);
    EXPECT_EQ(atom_types.capacity(), 40);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();

    while (!atom_types.full())
        ASSERT_TRUE(AppendNewAtomType());
    // The failure is set up only now, with 40 types in 40 places, because only an append to a full
    // table asks for a new allocation. The count must stay at 40, and one report must appear.
    InjectGrowArrayFailure();
    EXPECT_FALSE(AppendNewAtomType());
    EXPECT_EQ(atom_type_count, 40);
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_EQ(rec.entries[0].text, "New allocation for atom types failed");
    EXPECT_EQ(rec.entries[0].caption, "Error");
}

TEST_F(AtomTypesEdit, DeleteAsksForTheRowAndBeepsWithoutOne)
{
    ReportRecorder rec;
    EXPECT_FALSE(DeleteAtomType(0));   // empty table
    EXPECT_EQ(rec.bells, 1);
    EXPECT_TRUE(rec.entries.empty());

    FillTypes(3);
    EXPECT_FALSE(DeleteAtomType(-1));   // no row selected
    EXPECT_EQ(rec.bells, 2);
    EXPECT_TRUE(rec.entries.empty());
    EXPECT_EQ(atom_type_count, 3);

    // The answer has to be given before the call, since the question is asked inside it. A refused
    // question is recorded too, so the one answered with OK below is entries[1]. Row 1 counts from
    // zero: the question says no. 2, and type 12 goes.
    rec.Answer(wxCANCEL);
    EXPECT_FALSE(DeleteAtomType(1));
    EXPECT_EQ(Numbers(), (std::vector<int>{11, 12, 13}));
    rec.Answer(wxOK);
    EXPECT_TRUE(DeleteAtomType(1));
    EXPECT_EQ(Numbers(), (std::vector<int>{11, 13}));
    ASSERT_EQ(rec.entries.size(), 2u);
    EXPECT_EQ(rec.entries[1].text, "Do you want to delete atom no. 2 ?");
    EXPECT_EQ(rec.entries[1].caption, "");
    EXPECT_EQ(rec.entries[1].style, wxOK | wxCANCEL);
}

// low and high are one-based and both inclusive. answer and message together tell what is
// expected: an answer with a message is a question, a message with answer 0 is an error report,
// and neither means that nothing is shown.
struct RangeCase {
    const char* name;
    int count;
    int low;
    int high;
    int answer;                       // 0: no question expected
    const char* message;              // the text shown, "" for none
    RangeDeletion result;
    std::vector<int> left;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages instead
// of the bytes of the struct.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class AtomTypeRange : public AtomTypesEdit, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(AtomTypeRange, DeletesTheRangeAfterItsQuestion)
{
    const RangeCase& c = GetParam();
    FillTypes(c.count);
    ReportRecorder rec;
    // A case without an answer expects no question, so none is prepared for it.
    if (c.answer)
        rec.Answer(c.answer);
    EXPECT_EQ(DeleteAtomTypeRange(c.low, c.high), c.result);
    EXPECT_EQ(Numbers(), c.left);
    if (c.message[0] == '\0') {
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
    } else {
        ASSERT_EQ(rec.entries.size(), 1u) << rec.All();
        EXPECT_EQ(rec.entries[0].text, c.message);
        // A question has an empty caption and a refusal has "Error"; this tells the two kinds of
        // message apart.
        EXPECT_EQ(rec.entries[0].caption, c.answer ? "" : "Error");
        if (c.answer) {
            EXPECT_EQ(rec.entries[0].style, wxYES_NO);
        }
    }
}

// With five types, 3 through 99 becomes 3 through 5 and leaves 11 and 12. For 7 through 9 the
// message about the low limit must win: lowering 9 to 5 would also put high below low, and that
// case, as 4 through 2 shows, ends without a word.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtomTypeRange,
    ::testing::Values(
        RangeCase{"LowLeftAtZero", 5, 0, 3, 0, "", RangeDeletion::NotAsked, {11, 12, 13, 14, 15}},
        RangeCase{"HighBeyondTheCountIsLowered", 5, 3, 99, wxYES, "Delete input types numbers 3 through 5 ?",
                  RangeDeletion::Deleted, {11, 12}},
        RangeCase{"AnsweredNo", 5, 2, 4, wxNO, "Delete input types numbers 2 through 4 ?", RangeDeletion::Kept,
                  {11, 12, 13, 14, 15}},
        RangeCase{"OneType", 5, 1, 1, wxYES, "Delete input types numbers 1 through 1 ?", RangeDeletion::Deleted,
                  {12, 13, 14, 15}},
        RangeCase{"LowAboveTheCount", 5, 7, 9, 0, "Low limit greater than number of input types",
                  RangeDeletion::NotAsked, {11, 12, 13, 14, 15}},
        RangeCase{"HighBelowLow", 5, 4, 2, 0, "", RangeDeletion::NotAsked, {11, 12, 13, 14, 15}},
        RangeCase{"EveryType", 5, 1, 5, wxYES, "Delete input types numbers 1 through 5 ?", RangeDeletion::Deleted,
                  {}}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

} // namespace
