// The FORMAT record reader: FORMAT strings into items, fields into values,
// and the status of every way a read can go wrong. Expected values are
// worked out by hand from the Fortran conventions of card images.
#include "import/fortran_unit.h"

#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {

// FortranReadString takes no unit number, yet the tests pick up its fields and status through
// kUnit. The value must therefore stay the unit that string records land on, or those tests would
// look at another unit.
constexpr int kUnit = 4;

FortranItem A(int w) { return {FortranKind::Text, w, 0}; }
FortranItem I(int w) { return {FortranKind::Integer, w, 0}; }
FortranItem F(int w, int d) { return {FortranKind::Real, w, d}; }
FortranItem E(int w, int d) { return {FortranKind::Exponent, w, d}; }
FortranItem X(int w) { return {FortranKind::Skip, w, 0}; }
// Describes what the parser leaves for an unknown letter: an item that still has its width, so the
// fields after it keep their columns.
FortranItem Bad(int w) { return {FortranKind::Invalid, w, 0}; }

// Repeats the whole group in order, as a FORMAT group does: two times {A, I} gives A I A I, not A
// A I I.
std::vector<FortranItem> Repeat(int times, std::initializer_list<FortranItem> items)
{
    std::vector<FortranItem> out;
    for (int k = 0; k < times; ++k)
        out.insert(out.end(), items.begin(), items.end());
    return out;
}

std::vector<FortranItem> Join(std::initializer_list<std::vector<FortranItem>> parts)
{
    std::vector<FortranItem> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Turns items into text so that two lists compare with one EXPECT_EQ and a failure prints both
// readably. F(7, 5) becomes "F7.5 "; kinds without decimals show ".0", so A(6) becomes "A6.0 ".
std::string Describe(const std::vector<FortranItem>& items)
{
    std::string text;
    for (const FortranItem& item : items) {
        const char* letter = "?";
        switch (item.kind) {
        case FortranKind::Skip: letter = "X"; break;
        case FortranKind::Text: letter = "A"; break;
        case FortranKind::Integer: letter = "I"; break;
        case FortranKind::Real: letter = "F"; break;
        case FortranKind::Exponent: letter = "E"; break;
        case FortranKind::Invalid: letter = "?"; break;
        }
        text += std::string(letter) + std::to_string(item.width) + "." + std::to_string(item.decimals) + " ";
    }
    return text;
}

// Units are reached by number and outlive a test object, so each test has to give its unit back.
// Tests that read from strings use the same fixture without calling OpenText.
class FortranUnitTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the file is closed while dir_ still exists. It
    // also runs after a failed assertion, which keeps an open unit from reaching the next test.
    void TearDown() override { FortranClose(kUnit); }
    // Opens a file holding text as the unit.
    void OpenText(const std::string& text)
    {
        path_ = dir_.Write("cards.txt", text);
        // ASSERT_EQ returns from the enclosing function on failure, which is why this helper has
        // to return void.
        ASSERT_EQ(FortranOpen(kUnit, path_, "OLD"), 1);
        ASSERT_EQ(FortranStatus(kUnit), kFortranOk);
    }
    TempDir dir_;
    std::string path_;
    // Lives as long as the test, so reports made anywhere in the body land in it, including those
    // from reads that parse a FORMAT again.
    ReportRecorder recorder_;
};

// ---------------------------------------------------------------------------
// FORMAT strings
// ---------------------------------------------------------------------------

struct ParseCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and hold
    // only letters, digits and underscores.
    const char* name;
    const char* format;
    std::vector<FortranItem> items;
};
// GoogleTest finds this by argument type, so it has to stay in the namespace of ParseCase. Without
// it a failing parameter would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.format; }

class FormatParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FormatParsing, GivesTheItemsInOrder)
{
    // Set up before the parse, so that the check for no entries also proves that an accepted
    // FORMAT is parsed without a report.
    ReportRecorder rec;
    std::vector<FortranItem> items;
    EXPECT_EQ(ParseFortranFormat(GetParam().format, items), kFortranOk);
    EXPECT_EQ(Describe(items), Describe(GetParam().items));
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
}

// The number before X is a width, so 16X is one item, while 3f7.5 is three. OperatorRows has 5
// times 12 items plus the skip, which Repeat(15, four items) and X(5) spell out. A letter without
// a width counts as one column for A but makes no item for I. Parsing ends at the parenthesis that
// closes the first one, so a further one does no harm. Blanks, commas and slashes make no items.
// Three nested groups and 128 items are the largest accepted cases here.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatParsing,
    ::testing::Values(
        ParseCase{"AtomCard", "(a6,i3,4x,3f7.5)", {A(6), I(3), X(4), F(7, 5), F(7, 5), F(7, 5)}},
        ParseCase{"SixteenPairs", "(16(a2,i3))", Repeat(16, {A(2), I(3)})},
        ParseCase{"NestedRepeat", "(i1,f14.9,3f3.0,2(f15.9,3f3.0))",
                  Join({{I(1), F(14, 9)}, Repeat(3, {F(3, 0)}), Repeat(2, {F(15, 9), F(3, 0), F(3, 0), F(3, 0)})})},
        ParseCase{"ExtraClosingParenthesis", "(2i3))", {I(3), I(3)}},
        ParseCase{"LeadingSkip", "(2X,i2)", {X(2), I(2)}},
        ParseCase{"EightyLetters", "(80a1)", Repeat(80, {A(1)})},
        ParseCase{"OperatorRows", "(5(3i1,i2,3i1,i2,3i1,i2),5x)",
                  Join({Repeat(15, {I(1), I(1), I(1), I(2)}), {X(5)}})},
        ParseCase{"GeneralIsReal", "(G12.6)", {F(12, 6)}},
        ParseCase{"UpperCaseAndGroups", "(16X,5F8.0)", Join({{X(16)}, Repeat(5, {F(8, 0)})})},
        ParseCase{"BlanksAndSlashes", " ( 2 I 3 , / F8 . 3 ) ", {I(3), I(3), F(8, 3)}},
        ParseCase{"LetterWithoutWidth", "(1a,a8,2i1)", {A(1), A(8), I(1), I(1)}},
        ParseCase{"ExponentItems", "(e12.4,i2)", {E(12, 4), I(2)}},
        ParseCase{"IntegerWithoutWidthMakesNoItem", "(i,i2)", {I(2)}},
        ParseCase{"ThreeNestedGroups", "(2(2(2(i1))))", Repeat(8, {I(1)})},
        ParseCase{"FullLevel", "(128i1)", Repeat(128, {I(1)})}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

struct BadFormatCase {
    const char* name;
    // Holds a std::string because one case is put together at run time and its text must outlive
    // that expression.
    std::string format;
};
void PrintTo(const BadFormatCase& c, std::ostream* os) { *os << c.format; }

class BadFormat : public ::testing::TestWithParam<BadFormatCase> {};

TEST_P(BadFormat, GivesNoItemsAndStatusFive)
{
    ReportRecorder rec;
    // Starts with an item in the list, so that the empty list checked below shows that a refused
    // FORMAT clears earlier contents.
    std::vector<FortranItem> items{I(3)};
    EXPECT_EQ(ParseFortranFormat(GetParam().format, items), kFortranNoField);
    EXPECT_TRUE(items.empty());

    // Read through the unit: nothing is distributed, nothing written.
    int value = 77;
    // The same FORMAT now goes through a read: the item count is 0, and the status must reach the
    // unit and not only the parser's return value.
    EXPECT_EQ(FortranReadString("123456", 6, GetParam().format), 0);
    EXPECT_EQ(FortranStatus(kUnit), kFortranNoField);
    EXPECT_EQ(FortranReread(kUnit, "%d", &value), 0);
    EXPECT_EQ(value, 77);
}

// These sit just past the accepted limits. FourNestedGroups would give only 16 items, so it fails
// for its depth and not its length. TooManyFromAGroup reaches 130 items although no single repeat
// exceeds 128. HugeRepeat does not fit a 32-bit int and must be refused, not wrapped to a small
// count. In the last case the closing parenthesis is character 134, after 130 blanks.
INSTANTIATE_TEST_SUITE_P(Formats, BadFormat,
                         ::testing::Values(BadFormatCase{"Empty", ""}, BadFormatCase{"NoParentheses", "i3,i3"},
                                           BadFormatCase{"EmptyParentheses", "()"},
                                           BadFormatCase{"NotClosed", "(i3,i3"},
                                           BadFormatCase{"FourNestedGroups", "(2(2(2(2(i1)))))"},
                                           BadFormatCase{"TooManyItems", "(129i1)"},
                                           BadFormatCase{"TooManyFromAGroup", "(2(65i1))"},
                                           BadFormatCase{"HugeRepeat", "(99999999999i3)"},
                                           BadFormatCase{"ClosingBeyondTheExaminedPart",
                                                         "(" + std::string(130, ' ') + "i3)"}),
                         [](const ::testing::TestParamInfo<BadFormatCase>& info) { return info.param.name; });

TEST_F(FortranUnitTest, UnknownLetterIsReportedAndTheItemsBeforeItStayUsable)
{
    const std::string format = "(i3,q5,i3)";
    std::vector<FortranItem> items;
    EXPECT_EQ(ParseFortranFormat(format, items), kFortranUnknownCharacter);
    // The unknown letter becomes an item of width 5 instead of ending the parse, so the second i3
    // is still found.
    EXPECT_EQ(Describe(items), Describe({I(3), Bad(5), I(3)}));
    ASSERT_EQ(recorder_.entries.size(), 1u);
    EXPECT_EQ(recorder_.entries[0].text, "Unknown format character in string: \n(i3,q5,i3)");
    EXPECT_EQ(recorder_.entries[0].caption, "Message");

    // FortranReadString parses the FORMAT again and reports again. Clearing first makes the count
    // of one below belong to the read alone.
    recorder_.Clear();
    EXPECT_EQ(FortranReadString("  7xxxxx  9", 11, format), 3);
    EXPECT_EQ(FortranStatus(kUnit), kFortranUnknownCharacter);
    EXPECT_EQ(recorder_.Count("Unknown format character"), 1);
    // The starting values differ from what is expected, so a target left untouched would show:
    // second starts at -1 because a refused field must store 0.
    int first = 0, second = -1, third = 0;
    EXPECT_EQ(FortranReread(kUnit, "%d", &first), 1);
    EXPECT_EQ(first, 7);
    // The unknown descriptor holds its columns; no number comes from it.
    FortranReread(kUnit, "%d", &second);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(FortranStatus(kUnit), kFortranWrongKind);
    // The refused item has been passed all the same, so this conversion takes columns 9 to 11, "
    // 9".
    EXPECT_EQ(FortranReread(kUnit, "%d", &third), 1);
    EXPECT_EQ(third, 9);
}

// ---------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------

struct FieldCase {
    // Shared by two suites. NumericField takes format as a whole FORMAT, "(I5)", and compares
    // expected; RefusedField takes a bare descriptor, "I3", puts its own fields around it and
    // checks for 0 itself.
    const char* name;
    const char* format;
    const char* record;
    double expected;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.format << " on \"" << c.record << "\""; }

class NumericField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(NumericField, ReadsTheValue)
{
    const FieldCase& c = GetParam();
    ReportRecorder rec;
    std::vector<FortranItem> items;
    // Parsed separately only to learn the kind of the first item, which decides below between an
    // int and a double target.
    ASSERT_EQ(ParseFortranFormat(c.format, items), kFortranOk);
    ASSERT_EQ(FortranReadString(c.record, std::string(c.record).size(), c.format), 1);
    if (items[0].kind == FortranKind::Integer) {
        int value = 12345;
        EXPECT_EQ(FortranReread(kUnit, "%d", &value), 1);
        EXPECT_EQ(value, static_cast<int>(c.expected));
    } else {
        double value = 12345.0;
        EXPECT_EQ(FortranReread(kUnit, "%lf", &value), 1);
        EXPECT_DOUBLE_EQ(value, c.expected);
    }
    EXPECT_EQ(FortranStatus(kUnit), kFortranOk);
}

// Blanks after the first digit or sign of an integer count as zeros: "  1 2" is 102 and " - 7 " is
// -070. Without a point the last d digits are decimals, so "   12345" under F8.3 is 12.345; a
// written point overrides d. Trailing blanks of a real are not zeros, or "  1.25E2  " would become
// 1.25E200. D, d or a bare sign starts an exponent as E does: "1.5+3" is 1500. "15E2" is taken
// because F6.0 has no implied decimals to shift it.
INSTANTIATE_TEST_SUITE_P(
    Fields, NumericField,
    ::testing::Values(FieldCase{"BlankInsideIntegerIsZero", "(I5)", "  1 2", 102},
                      FieldCase{"NegativeInteger", "(I5)", "   -7", -7},
                      FieldCase{"SignThenBlanks", "(I5)", " - 7 ", -70},
                      FieldCase{"BlankInteger", "(I3)", "   ", 0},
                      FieldCase{"ImpliedDecimals", "(F8.3)", "   12345", 12.345},
                      FieldCase{"PointGiven", "(F8.3)", " 12.5   ", 12.5},
                      FieldCase{"SignedImpliedDecimals", "(F8.3)", "-0012345", -12.345},
                      FieldCase{"ShortImpliedDecimals", "(F5.2)", "-1234", -12.34},
                      FieldCase{"PointWithExponent", "(F10.3)", "  1.25E2  ", 125.0},
                      FieldCase{"NoDecimalsNoPoint", "(F8.0)", "      42", 42.0},
                      FieldCase{"LeadingPoint", "(F7.5)", "-.58588", -0.58588},
                      FieldCase{"BlankReal", "(F10.5)", "          ", 0.0},
                      FieldCase{"GeneralField", "(G12.6)", "   0.001234 ", 0.001234},
                      // Exponents as Fortran writes them.
                      FieldCase{"ExponentWithD", "(F10.3)", "   1.5D3  ", 1500.0},
                      FieldCase{"ExponentWithSmallD", "(F10.3)", "   1.5d-3 ", 0.0015},
                      FieldCase{"ExponentWithSignOnly", "(F10.3)", "    1.5+3 ", 1500.0},
                      FieldCase{"NegativeExponentWithSignOnly", "(F10.3)", "   -1.5-3 ", -0.0015},
                      FieldCase{"ExponentWithoutDecimals", "(F6.0)", "  15E2", 1500.0}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

// A field that holds something other than its number is refused as the
// formatted read refuses it: its target gets 0, the status is 2, the
// field (counted from 1 in the FORMAT, skips not counted) is named, and
// the fields after it are still taken.
class RefusedField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(RefusedField, IsNamedAndReadsZero)
{
    const FieldCase& c = GetParam();
    // Puts the tested field between two plain integers. The skip has no number in the problem
    // text, so the tested field is field 2 although it is the third item. Its record must be
    // exactly as wide as its descriptor, or " 12" would slide out of the last I3.
    const std::string format = std::string("(2X,I2,") + c.format + ",I3)";
    const std::string record = " 5 5" + std::string(c.record) + " 12";
    ASSERT_EQ(FortranReadString(record, record.size(), format), 4);   // the skip is an item
    int first = 0;
    EXPECT_EQ(FortranReread(kUnit, "%d", &first), 1);
    // The problem text quotes the field without its outer blanks but keeps inner ones, so " 1.5 E3
    // " is named as "1.5 E3".
    std::string word = c.record;
    word.erase(0, word.find_first_not_of(' '));
    word.erase(word.find_last_not_of(' ') + 1);
    // The descriptor's letter selects the target type and, with it, the wording: "whole number"
    // for integers, "number" for reals.
    if (c.format[0] == 'I') {
        int value = 99;
        EXPECT_EQ(FortranReread(kUnit, "%d", &value), 0);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(FortranProblem(kUnit), "field 2 \"" + word + "\" is not a whole number");
    } else {
        double value = 99.0;
        EXPECT_EQ(FortranReread(kUnit, "%lf", &value), 0);
        EXPECT_EQ(value, 0.0);
        EXPECT_EQ(FortranProblem(kUnit), "field 2 \"" + word + "\" is not a number");
    }
    EXPECT_EQ(FortranStatus(kUnit), kFortranWrongKind);
    int next = 0;
    // A refused field is still consumed, so the next conversion reads the I3 after it.
    EXPECT_EQ(FortranReread(kUnit, "%d", &next), 1);
    EXPECT_EQ(next, 12);
    // The next record starts without a problem.
    ASSERT_EQ(FortranReadString(" 7", 2, "(I2)"), 1);
    EXPECT_EQ(FortranProblem(kUnit), "");
}

// Hexadecimal, nan and inf are spellings that the C library's strtod accepts, so a conversion that
// merely succeeds is not enough to take a field. "1e" begins with a valid number, so the whole
// field has to be used up. A blank between 1.5 and E3 refuses a real, though a blank inside an
// integer counts as zero. 1.5E999 is well formed but exceeds the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedField,
    ::testing::Values(FieldCase{"IntegerWithExponent", "I3", " 1e", 0}, FieldCase{"IntegerWithComma", "I3", "1,5", 0},
                      FieldCase{"IntegerLoneMinus", "I3", "  -", 0}, FieldCase{"IntegerThenLetter", "I3", " 7b", 0},
                      FieldCase{"IntegerOfLetters", "I3", "abc", 0}, FieldCase{"IntegerHexadecimal", "I4", "0x10", 0},
                      FieldCase{"RealTwoPoints", "F8.3", "   1.2.3", 0}, FieldCase{"RealHexadecimal", "F8.3", "    0x10", 0},
                      FieldCase{"RealBareExponent", "F8.3", "      1e", 0}, FieldCase{"RealComma", "F8.3", "     1,5", 0},
                      FieldCase{"RealLoneMinus", "F8.3", "       -", 0}, FieldCase{"RealNotANumber", "F8.3", "     nan", 0},
                      FieldCase{"RealLonePoint", "F8.3", "   .    ", 0}, FieldCase{"RealSignAndPoint", "F8.3", "      -.", 0},
                      FieldCase{"RealInfinity", "F8.3", "     inf", 0},
                      FieldCase{"RealBlankInsideAfterPoint", "F8.3", " 1.5 E3 ", 0},
                      FieldCase{"RealExponentBeyondDouble", "F8.3", " 1.5E999", 0}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

// A number field that does not hold the number written in it is refused
// too, named with what is wrong: its target gets 0.
struct NotAsWritten {
    const char* name;
    const char* format;
    std::string record;
    // Differs between cases: a field too short for its decimals gives kFortranNoField, the other
    // refusals kFortranWrongKind.
    int status;
    std::string problem;
};
// Cuts the record to 40 characters because one case holds 5000.
void PrintTo(const NotAsWritten& c, std::ostream* os) { *os << c.format << " on \"" << c.record.substr(0, 40) << "\""; }

class NumberNotAsWritten : public ::testing::TestWithParam<NotAsWritten> {};

TEST_P(NumberNotAsWritten, IsRefusedAndNamed)
{
    const NotAsWritten& c = GetParam();
    // The formats hold different numbers of items, so only "at least one" can be asked of them
    // all.
    ASSERT_GE(FortranReadString(c.record, c.record.size(), c.format), 1);
    double real = 99.0;
    int integer = 99;
    // An F descriptor anywhere in the FORMAT selects the real target. The other variable keeps its
    // 99 and is not compared.
    const bool is_real = std::string(c.format).find_first_of("Ff") != std::string::npos;
    EXPECT_EQ(is_real ? FortranReread(kUnit, "%f", &real) : FortranReread(kUnit, "%d", &integer), 0);
    EXPECT_EQ(is_real ? real : integer, 0);
    EXPECT_EQ(FortranStatus(kUnit), c.status);
    EXPECT_EQ(FortranProblem(kUnit), c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, NumberNotAsWritten,
    ::testing::Values(
        // Implied decimals would shift the exponent: "1e13" would read 1e7.
        NotAsWritten{"ExponentWithoutPointAndDecimals", "(F9.6)", "     1e13", kFortranWrongKind,
                     "field 1 \"1e13\" has an exponent but no point: its 6 implied decimals would make it 1e+07"},
        NotAsWritten{"ShortExponentWithoutPoint", "(F6.1)", "  15E2", kFortranWrongKind,
                     "field 1 \"15E2\" has an exponent but no point: its 1 implied decimals would make it 150"},
        // No file of the program keeps it.
        NotAsWritten{"LargerThanAFileKeeps", "(F8.0)", "    1e13", kFortranWrongKind,
                     "field 1 \"1e13\" is out of range (-1e12 to 1e12)"},
        NotAsWritten{"NegativeLargerThanAFileKeeps", "(2X,F10.3)", "  -2.500E12", kFortranWrongKind,
                     "field 1 \"-2.500E12\" is out of range (-1e12 to 1e12)"},
        // Written past its columns, on past the card's last.
        NotAsWritten{"IntegerRunningPastTheCard", "(6i6)", std::string(5000, '1'), kFortranWrongKind,
                     "field 1 \"111111111111111111111111...\" runs past column 6"},
        NotAsWritten{"RealRunningPastTheCard", "(4x,6f8.4)", "C1   " + std::string(80, '2') + "\n",
                     kFortranWrongKind, "field 1 \"222222222222222222222222...\" runs past column 12"},
        NotAsWritten{"RunningOneColumnPastTheCard", "(10i8)", std::string(81, '3') + "\n", kFortranWrongKind,
                     "field 1 \"333333333333333333333333...\" runs past column 8"},
        NotAsWritten{"RunningPastAWideFormat", "(90x,f8.2)", std::string(90, ' ') + "12345.67890", kFortranWrongKind,
                     "field 1 \"12345.67890\" runs past column 98"},
        // Too short for its implied decimals.
        NotAsWritten{"ShorterThanItsDecimals", "(F8.3)", "84\n", kFortranNoField,
                     "field 1 \"84\" is not longer than its 3 implied decimals"}),
    [](const ::testing::TestParamInfo<NotAsWritten>& info) { return info.param.name; });

// The fields of a card touch one another, and the card may go on past its
// FORMAT (a sequence number in columns 73 to 80, text after the card):
// each field is read as it stands.
TEST_F(FortranUnitTest, TouchingFieldsAreRead)
{
    // Eighteen digits in a row are three full I6 fields. The run ends with the FORMAT, so touching
    // digits alone are no reason to refuse a field.
    const std::string cell = "500000600000700000";
    ASSERT_EQ(FortranReadString(cell, cell.size(), "(3i6)"), 3);
    int edges[3] = {};
    // %Ad takes a count and then an array, and each element stored counts in the result.
    EXPECT_EQ(FortranReread(kUnit, "%Ad", 3, edges), 3);
    EXPECT_EQ(edges[0], 500000);
    EXPECT_EQ(edges[2], 700000);
    // The value fills columns 65 to 72 and the sequence number 73 to 80. The digits run on past
    // the field but stop at the card's last column, which is what separates this from the refused
    // overruns.
    const std::string numbered = std::string(64, ' ') + "-1.00000" + "00010020\n";
    ASSERT_EQ(FortranReadString(numbered, numbered.size(), "(64x,f8.5)"), 2);
    double value = 0.0;
    EXPECT_EQ(FortranReread(kUnit, "%f", &value), 1);
    EXPECT_DOUBLE_EQ(value, -1.0);
    // The field ends exactly at column 80 and what follows is letters, so the number itself does
    // not run on.
    const std::string text_after = std::string(76, ' ') + "12.5" + std::string(40, 'x');
    ASSERT_EQ(FortranReadString(text_after, text_after.size(), "(76x,f4.1)"), 2);
    EXPECT_EQ(FortranReread(kUnit, "%f", &value), 1);
    EXPECT_DOUBLE_EQ(value, 12.5);
    EXPECT_EQ(FortranStatus(kUnit), kFortranOk);
    EXPECT_EQ(FortranProblem(kUnit), "");
}

TEST_F(FortranUnitTest, TwentySixIntegersOnAThirtyCharacterLine)
{
    OpenText("  1  2  3  4  5  6  7  8  9 10\n");
    int values[26];
    // Starts at -1 so that a stored 0 can be told from an element never written.
    for (int& v : values)
        v = -1;
    // The FORMAT asks for 78 columns and the line has 30 and a line feed. Number fields with
    // nothing in them read as 0 and still count, so the result is 26 with a good status.
    EXPECT_EQ(FortranRead(kUnit, "(26i3)", "%Ald", 26, values), 26);
    EXPECT_EQ(FortranStatus(kUnit), kFortranOk);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(values[k], k + 1) << k;
    // Field 11 holds only the line feed; the later ones start beyond the end.
    for (int k = 10; k < 26; ++k)
        EXPECT_EQ(values[k], 0) << k;
}

TEST_F(FortranUnitTest, CountedConversionFillsConsecutiveInts)
{
    OpenText(" 11 22 33 44\n");
    int values[4] = {-1, -1, -1, -1};
    // The count limits the read to 3 of the 26 items. The blank after the conversion has no
    // effect.
    EXPECT_EQ(FortranRead(kUnit, "(26i3)", "%Ald ", 3, values), 3);
    EXPECT_EQ(values[0], 11);
    EXPECT_EQ(values[1], 22);
    EXPECT_EQ(values[2], 33);
    EXPECT_EQ(values[3], -1);
    int next = 0;
    // FortranReread goes on after the last item taken, in the same record, so it gets the fourth
    // field and not the first.
    EXPECT_EQ(FortranReread(kUnit, "%d", &next), 1);
    EXPECT_EQ(next, 44);
}

TEST_F(FortranUnitTest, TextFieldKeepsTheLineFeedOfAShortLine)
{
    OpenText("abcde\n");
    std::string text = "old";
    // A text field wider than its record takes what is there, without padding to 80, and the line
    // feed belongs to the record.
    EXPECT_EQ(FortranRead(kUnit, "(A80)", "%s", &text), 1);
    EXPECT_EQ(text, "abcde\n");
}

TEST_F(FortranUnitTest, TextFieldsAtAndBeyondTheEnd)
{
    // The first field takes the whole record. The second starts exactly at its end, which stores
    // an empty string and counts. The last starts at column 8, beyond the end: it stores nothing
    // and does not count, yet the status stays good.
    EXPECT_EQ(FortranReadString("abc", 3, "(a3,a2,2x,a2)"), 4);
    std::string first, at_end = "kept", beyond = "kept";
    EXPECT_EQ(FortranReread(kUnit, "%s %s", &first, &at_end), 2);
    EXPECT_EQ(first, "abc");
    EXPECT_EQ(at_end, "");
    EXPECT_EQ(FortranReread(kUnit, "%s", &beyond), 0);
    EXPECT_EQ(beyond, "kept");
    EXPECT_EQ(FortranStatus(kUnit), kFortranOk);
}

TEST_F(FortranUnitTest, AtomCard)
{
    // Label, type, four skipped columns, three coordinates.
    OpenText(std::string("O1    ") + "  8" + "    " + "0.00000" + "0.75695" + "-.58588" + "\n");
    std::string label;
    int type = 0;
    double xyz[3] = {9, 9, 9};
    // The count 3 stands before its array among the arguments. The 4x item is passed without a
    // target, so the result is 1 + 1 + 3 = 5. %ld fills a plain int here.
    EXPECT_EQ(FortranRead(kUnit, "(a6,i3,4x,3f7.5)", "%S %ld %Alf", &label, &type, 3, xyz), 5);
    EXPECT_EQ(FortranStatus(kUnit), kFortranOk);
    // Text keeps its trailing blanks up to the field's width.
    EXPECT_EQ(label, "O1    ");
    EXPECT_EQ(type, 8);
    EXPECT_DOUBLE_EQ(xyz[0], 0.0);
    EXPECT_DOUBLE_EQ(xyz[1], 0.75695);
    EXPECT_DOUBLE_EQ(xyz[2], -0.58588);
}

TEST_F(FortranUnitTest, SmallAndWideIntegerTargets)
{
    EXPECT_EQ(FortranReadString(std::string(" -5") + "3000" + " 12345678901", 19, "(i3,i4,i12)"), 3);
    signed char byte = 0;
    short half = 0;
    long long wide = 0;
    // The conversion's size must match its target: %c stores the field's number in a byte, not its
    // character, %hd fills a short and %Ld a long long. 12345678901 does not fit 32 bits, so a
    // narrower step on the way would lose it.
    EXPECT_EQ(FortranReread(kUnit, "%c %hd %Ld", &byte, &half, &wide), 3);
    EXPECT_EQ(byte, -5);
    EXPECT_EQ(half, 3000);
    EXPECT_EQ(wide, 12345678901LL);
}

TEST_F(FortranUnitTest, LongLinesAreReadWhole)
{
    // 294 characters, with the number at columns 251 to 254. A line cut at a shorter buffer would
    // lose it or hand its remainder to the next read.
    const std::string line = std::string(250, ' ') + "  42" + std::string(40, 'x');
    OpenText(line + "\r\n" + "  7\r\n");
    int value = 0;
    EXPECT_EQ(FortranRead(kUnit, "(250x,i4)", "%d", &value), 1);
    EXPECT_EQ(value, 42);
    // The kept record ends in a single line feed, whichever line end the file has.
    EXPECT_EQ(FortranRecord(kUnit), line + "\n");
    // CR LF is one line end.
    EXPECT_EQ(FortranRead(kUnit, "(i3)", "%d", &value), 1);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(FortranRead(kUnit, "(i3)", "%d", &value), 0);
    EXPECT_EQ(FortranStatus(kUnit), kFortranEndOfFile);
}

// ---------------------------------------------------------------------------
// Status
// ---------------------------------------------------------------------------

TEST_F(FortranUnitTest, EndOfFile)
{
    OpenText("  1\n");
    int value = 0;
    EXPECT_EQ(FortranRead(kUnit, "(i3)", "%d", &value), 1);
    // Changed after the good read, so that 5 below proves that a read at the end of the file
    // leaves its target alone.
    value = 5;
    EXPECT_EQ(FortranRead(kUnit, "(i3)", "%d", &value), 0);
    EXPECT_EQ(FortranStatus(kUnit), kFortranEndOfFile);
    EXPECT_EQ(value, 5);
}

TEST_F(FortranUnitTest, EmptyTargetListReturnsTheItemCount)
{
    OpenText("  1  2\n");
    // Without conversions there are no stored values to count, so the result is the number of
    // items, 5 + 4. Nothing is consumed, and the next FortranReread starts at the first item.
    EXPECT_EQ(FortranRead(kUnit, "(5i3,4f8.0)", ""), 9);
    int n = 0, kind = 0;
    EXPECT_EQ(FortranReread(kUnit, "%d %d", &n, &kind), 2);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(kind, 2);
}

TEST_F(FortranUnitTest, NumberTargetOnTextFieldStoresZeroAndMovesOn)
{
    EXPECT_EQ(FortranReadString("ab 12", 5, "(a2,i3)"), 2);
    int value = 99;
    // A number conversion on a text item stores 0 and passes the item, which lets the next %d read
    // 12.
    FortranReread(kUnit, "%d", &value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(FortranStatus(kUnit), kFortranWrongKind);
    EXPECT_EQ(FortranReread(kUnit, "%d", &value), 1);
    EXPECT_EQ(value, 12);
    // The status stays until the next FORMAT.
    EXPECT_EQ(FortranStatus(kUnit), kFortranWrongKind);
}

// A number field that starts with no number (letters, a lone sign and
// letters) is of another kind, as in the formatted read it stands for: its
// target gets 0, the status says so, and the fields after it are read.
TEST_F(FortranUnitTest, NumberFieldOfTextIsOfAnotherKind)
{
    const struct {
        const char* format;
        const char* record;
    } cases[] = {{"(i3,i3)", " ab 12"}, {"(i3,i3)", " -x 12"}, {"(f6.2,i3)", " text  12"}, {"(f6.2,i3)", "  .e   12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        ASSERT_EQ(FortranReadString(c.record, std::string(c.record).size(), c.format), 2);
        // Character 1 of the FORMAT, after the parenthesis, is the descriptor's letter and selects
        // the target type.
        if (c.format[1] == 'i') {
            int value = 99;
            EXPECT_EQ(FortranReread(kUnit, "%d", &value), 0);
            EXPECT_EQ(value, 0);
        } else {
            double value = 99.0;
            EXPECT_EQ(FortranReread(kUnit, "%lf", &value), 0);
            EXPECT_EQ(value, 0.0);
        }
        EXPECT_EQ(FortranStatus(kUnit), kFortranWrongKind);
        int next = 0;
        EXPECT_EQ(FortranReread(kUnit, "%d", &next), 1);
        EXPECT_EQ(next, 12);
    }
}

TEST_F(FortranUnitTest, TextTargetOnNumberFieldIsLeftAlone)
{
    EXPECT_EQ(FortranReadString(" 12ab", 5, "(i3,a2)"), 2);
    std::string text = "kept";
    // A text target behaves the other way round from a number target: it is neither written nor is
    // the item passed.
    EXPECT_EQ(FortranReread(kUnit, "%s", &text), 0);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(FortranStatus(kUnit), kFortranWrongKind);
    // The field was not passed: the integer is still there.
    int value = 0;
    EXPECT_EQ(FortranReread(kUnit, "%d %s", &value, &text), 2);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(text, "ab");
}

TEST_F(FortranUnitTest, RealFieldNoLongerThanItsDecimalsIsNotRead)
{
    EXPECT_EQ(FortranReadString("125", 3, "(f3.3,i1)"), 2);
    double value = 7.0;
    // The width has to exceed the decimals, and here both are 3. The target gets 0, but unlike
    // other refused number fields this one stays in place.
    EXPECT_EQ(FortranReread(kUnit, "%f", &value), 0);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(FortranStatus(kUnit), kFortranNoField);
    // Not consumed: the next conversion meets the same real field.
    int digit = 4;
    // %d on a real item is a mismatch of kinds, so the status changes from kFortranNoField to
    // kFortranWrongKind. Had the item been passed, the i1 would have been met instead.
    FortranReread(kUnit, "%d", &digit);
    EXPECT_EQ(digit, 0);
    EXPECT_EQ(FortranStatus(kUnit), kFortranWrongKind);
}

TEST_F(FortranUnitTest, RealConversionOnExponentItemIsWrongKind)
{
    EXPECT_EQ(FortranReadString("  1.5E+02", 9, "(e9.2)"), 1);
    double value = 7.0;
    // An E item is a kind of its own that %lf does not accept, although the field holds a proper
    // number. G items are parsed as F and can be read this way.
    FortranReread(kUnit, "%lf", &value);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(FortranStatus(kUnit), kFortranWrongKind);
}

TEST_F(FortranUnitTest, ConversionPastTheLastItemWritesNothing)
{
    EXPECT_EQ(FortranReadString("  1  2", 6, "(2i3)"), 2);
    int values[3] = {-1, -1, -1};
    // The result counts the elements stored before the items ran out. The third element keeps its
    // -1; it is not set to 0.
    EXPECT_EQ(FortranReread(kUnit, "%Ad", 3, values), 2);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], -1);
    EXPECT_EQ(FortranStatus(kUnit), kFortranNoField);
}

TEST_F(FortranUnitTest, TargetsThatDoNotFitTheirConversionAreRefused)
{
    // Each part starts with a fresh read because the status stays until the next FORMAT, and an
    // earlier refusal would hide the result of a later one.
    EXPECT_EQ(FortranReadString("  1  2  3", 9, "(3i3)"), 3);
    double real = 5.0;
    EXPECT_EQ(FortranReread(kUnit, "%d", &real), 0);
    EXPECT_EQ(real, 5.0);
    EXPECT_EQ(FortranStatus(kUnit), kFortranWrongKind);

    // A count beyond the array: nothing is written.
    EXPECT_EQ(FortranReadString("  1  2  3", 9, "(3i3)"), 3);
    int two[2] = {-1, -1};
    // The count is checked against the array's length before anything is stored, so even the two
    // elements that would fit stay untouched.
    EXPECT_EQ(FortranReread(kUnit, "%Ad", 3, two), 0);
    EXPECT_EQ(two[0], -1);
    EXPECT_EQ(two[1], -1);
    EXPECT_EQ(FortranStatus(kUnit), kFortranWrongKind);

    // A missing target.
    EXPECT_EQ(FortranReadString("  1  2  3", 9, "(3i3)"), 3);
    int one = -1;
    // Conversions are worked through in turn, so the first is stored and counted before the second
    // finds no target.
    EXPECT_EQ(FortranReread(kUnit, "%d %d", &one), 1);
    EXPECT_EQ(one, 1);
    EXPECT_EQ(FortranStatus(kUnit), kFortranWrongKind);
}

TEST_F(FortranUnitTest, UnopenablePath)
{
    EXPECT_EQ(FortranOpen(kUnit, dir_.File("missing.dat"), "OLD"), -1);
    EXPECT_EQ(FortranStatus(kUnit), kFortranOpenFailed);
    EXPECT_EQ(FortranFile(kUnit), nullptr);
    int value = 3;
    // A read on a unit without a file reports the end of the file, replacing kFortranOpenFailed. A
    // caller who wants to know that the open failed has to ask before reading.
    EXPECT_EQ(FortranRead(kUnit, "(i3)", "%d", &value), 0);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(FortranStatus(kUnit), kFortranEndOfFile);
}

TEST_F(FortranUnitTest, RewindReadsFromTheStartAgain)
{
    OpenText("  1\n  2\n");
    int value = 0;
    FortranRead(kUnit, "(i3)", "%d", &value);
    FortranRead(kUnit, "(i3)", "%d", &value);
    EXPECT_EQ(value, 2);
    // After this the next read takes the first line again, although both lines were already used
    // up.
    FortranRewind(kUnit);
    FortranRead(kUnit, "(i3)", "%d", &value);
    EXPECT_EQ(value, 1);
}

TEST_F(FortranUnitTest, OpeningAgainClosesTheEarlierFile)
{
    const std::string first = dir_.Write("first.txt", "  1\n");
    const std::string second = dir_.Write("second.txt", "  2\n");
    // Taken after both files are written and before either is opened, so a difference later on
    // comes from the unit alone.
    const int before = OpenFileDescriptorCount();
    ASSERT_EQ(FortranOpen(kUnit, first), 1);
    ASSERT_EQ(FortranOpen(kUnit, second), 1);
    // One more than before, not two: the second open must have released the first file's
    // descriptor.
    EXPECT_EQ(OpenFileDescriptorCount(), before + 1);
    int value = 0;
    FortranRead(kUnit, "(i3)", "%d", &value);
    EXPECT_EQ(value, 2);
    {
        // Lives only for this block; leaving it closes the unit, which the null file and the
        // restored count confirm.
        FortranUnitCloser closer(kUnit);
    }
    EXPECT_EQ(FortranFile(kUnit), nullptr);
    EXPECT_EQ(OpenFileDescriptorCount(), before);
}

} // namespace
