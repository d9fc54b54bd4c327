/*
 * Checks how typed text becomes numbers or stored bytes, which messages explain a refusal, and how
 * a resource key becomes the name of a help page. The number tests run tables of texts through the
 * readers, where an empty expected value means that the text must be refused. Two families of
 * readers differ in strictness: the text readers for real numbers take a leading number and ignore
 * the rest, while the field readers refuse anything but one number with blanks around it. Output
 * variables start with a marker value, so that a refusal can be seen to leave them alone.
 */
#include "base/help_client.h"
#include "base/validators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

struct IntCase {
    const char* text;
    std::optional<int> value; // nullopt: refused
};

// Stricter than the readers for real numbers: blanks, a plus sign and trailing characters are each
// refused. Leading zeros do not make a number octal, so "007" is 7.
TEST(FieldReaders, IntReaderAcceptsOnlyDigitsWithLeadingMinus)
{
    const IntCase cases[] = {
        {"007", 7},   {"-12", -12},      {"0", 0},          {"2147483647", 2147483647},
        {"+5", {}},   {"1-2", {}},       {"12.0", {}},      {"1e3", {}},
        {" 5", {}},   {"5 ", {}},        {"-", {}},         {"", {}},
        {"--5", {}},  {"abc", {}},       {"2147483648", {}}, {"99999999999999999999", {}},
    };
    for (const IntCase& c : cases) {
        // -999 is in none of the cases, so finding it afterwards proves that nothing was stored.
        // 2147483648 is one past the largest int and must be refused, not wrapped round.
        int v = -999;
        bool ok = ReadIntText(c.text, v);
        EXPECT_EQ(ok, c.value.has_value()) << "'" << c.text << "'";
        if (c.value) {
            EXPECT_EQ(v, *c.value) << "'" << c.text << "'";
        } else {
            EXPECT_EQ(v, -999) << "refused text must not change the value: '" << c.text << "'";
        }
    }
}

struct RealCase {
    const char* text;
    std::optional<double> value;
};

// One table serves the double and the float reader, so both are held to the same rules. Reading
// stops where the number ends: "12,5" gives 12, and "1e" gives 1 because an exponent without
// digits is not part of the number.
const RealCase kRealCases[] = {
    {"2.5", 2.5},   {"2.5abc", 2.5}, {" 3", 3.0},     {"\t-0.25", -0.25}, {"1e3", 1000.0},
    {"+4", 4.0},    {".5", 0.5},     {"7.", 7.0},     {"1e", 1.0},        {"12,5", 12.0},
    {"abc", {}},    {"", {}},        {" ", {}},       {"-", {}},          {"+-1", {}},
    {"nan", {}},    {"inf", {}},     {".", {}},
};

TEST(FieldReaders, DoubleReaderTakesLeadingNumber)
{
    for (const RealCase& c : kRealCases) {
        double v = -999;
        bool ok = ReadDoubleText(c.text, v);
        EXPECT_EQ(ok, c.value.has_value()) << "'" << c.text << "'";
        if (c.value) {
            EXPECT_DOUBLE_EQ(v, *c.value) << "'" << c.text << "'";
        }
    }
}

TEST(FieldReaders, FloatReaderFollowsTheSameRules)
{
    for (const RealCase& c : kRealCases) {
        float v = -999;
        bool ok = ReadFloatText(c.text, v);
        EXPECT_EQ(ok, c.value.has_value()) << "'" << c.text << "'";
        if (c.value) {
            // The expected value is rounded to float first, since a float cannot hold each double
            // exactly.
            EXPECT_FLOAT_EQ(v, static_cast<float>(*c.value)) << "'" << c.text << "'";
        }
    }
    // The largest float is about 3.4e38, so 1e39 is refused here although a double could hold it.
    float v = 0;
    EXPECT_FALSE(ReadFloatText("1e39", v)) << "beyond the range of a float";
    EXPECT_TRUE(ReadFloatText("0.1", v));
    // An exact comparison, without the few units of tolerance that EXPECT_FLOAT_EQ allows.
    EXPECT_EQ(v, 0.1f) << "rounded straight from the decimal text to float";
}

// What a typed field takes: one number, blanks around it allowed, nothing
// else (a decimal comma would otherwise store the number before it).
TEST(FieldReaders, FieldsTakeOneNumberAndNothingElse)
{
    // "2.5abc", "12,5" and "1e" pass the text readers above and are refused here. So are
    // hexadecimal numbers, infinities and 1e400, which is beyond the range of a double.
    const RealCase cases[] = {
        {"2.5", 2.5},  {" 3", 3.0},   {"3 ", 3.0},    {"\t-0.25\t", -0.25}, {"1e3", 1000.0}, {"+4", 4.0},
        {"4,5", {}},   {"12,5", {}},  {"2.5abc", {}}, {"1 2", {}},         {"1e", {}},      {"", {}},
        {" ", {}},     {"nan", {}},   {"3 x", {}},    {"inf", {}},          {"-inf", {}},    {"infinity", {}},
        {"0x1p4", {}}, {"0x10", {}},  {"1e400", {}},  {"3400x", {}},
    };
    for (const RealCase& c : cases) {
        double d = -999;
        float f = -999;
        EXPECT_EQ(ReadDoubleField(c.text, d), c.value.has_value()) << "'" << c.text << "'";
        EXPECT_EQ(ReadFloatField(c.text, f), c.value.has_value()) << "'" << c.text << "'";
        if (c.value) {
            EXPECT_DOUBLE_EQ(d, *c.value) << "'" << c.text << "'";
            EXPECT_FLOAT_EQ(f, static_cast<float>(*c.value)) << "'" << c.text << "'";
        } else {
            EXPECT_EQ(d, -999) << "refused text must not change the value: '" << c.text << "'";
        }
    }
    // The last argument chooses between "one number" and "a whole number". Without a field name
    // the message ends after "is invalid", as there is nothing to say what takes the number.
    EXPECT_EQ(InvalidFieldMessage("4,5", "Force", false), "'4,5' is invalid: Force takes one number");
    EXPECT_EQ(InvalidFieldMessage("1.5", "Count", true), "'1.5' is invalid: Count takes a whole number");
    EXPECT_EQ(InvalidFieldMessage("x", "", false), "'x' is invalid");
}

TEST(FieldReaders, MessagesNameValueAndLimit)
{
    EXPECT_EQ(InvalidTextMessage("+5"), "'+5' is invalid");
    EXPECT_EQ(InvalidTextMessage(""), "'' is invalid");
    // The limit messages take integers as well as real numbers, and a real number without a
    // fraction prints like an integer: 5.0 gives 5.
    EXPECT_EQ(LowerLimitMessage(5, 6), "Value of 5 is lower than limit of 6");
    EXPECT_EQ(HigherLimitMessage(19, 18), "Value of 19 is higher than limit of 18");
    EXPECT_EQ(LowerLimitMessage(5.0, 6.0), "Value of 5 is lower than limit of 6");
    EXPECT_EQ(HigherLimitMessage(18.5, 18.0), "Value of 18.5 is higher than limit of 18");
    EXPECT_EQ(LowerLimitMessage(-1e-7, 0.0), "Value of -1e-07 is lower than limit of 0");
    // A named field says what it takes, as the other refusals do.
    EXPECT_EQ(HigherLimitMessage(9, 8, "Coordination number"),
              "Value of 9 is higher than limit of 8: Coordination number takes a number of 8 or less");
    EXPECT_EQ(LowerLimitMessage(0, 1, "Coordination number"),
              "Value of 0 is lower than limit of 1: Coordination number takes a number of 1 or more");
    EXPECT_EQ(HigherLimitMessage(1000.5, 1000.0, "a"), "Value of 1000.5 is higher than limit of 1000: a takes a number of 1000 or less");
    EXPECT_EQ(LowerLimitMessage(0.05, 0.1, "Beta"), "Value of 0.05 is lower than limit of 0.1: Beta takes a number of 0.1 or more");
    EXPECT_STREQ(kIntFieldCaption, "Error retrieving integer from input box");
    EXPECT_STREQ(kNumberFieldCaption, "Error retrieving number from input box");
}

// What a file of the program keeps of a typed text: one byte a character,
// and a character without one (beyond U+00FF) is named, never dropped with
// the whole text; a number field reads it as typed.
TEST(FieldReaders, ATypedTextIsKeptByteForByteOrRefusedNamingTheCharacter)
{
    // "\xb0" and "C" are separate literals because C is a hex digit and would otherwise become
    // part of the escape. With two characters that cannot be kept, as in FirstOfTwo, the refusal
    // names the first.
    const struct {
        const char* name;
        const char* utf8;      // the text as typed
        const char* bytes;     // what the file keeps; null: refused
        const char* refusal;   // for the field "Title"
    } cases[] = {
        {"Latin1", "Caf\u00e9 at 25 \u00b0C \u00bd \u00b5m \u00ff", "Caf\xe9 at 25 \xb0" "C \xbd \xb5m \xff", ""},
        {"Empty", "", "", ""},
        {"EmDash", "Caf\u00e9 at 25 \u00b0C \u2014 \u00bd \u00b5m", nullptr,
         "Title holds \"\u2014\", which a QUELTAN file cannot hold"},
        {"Euro", "Na\u20ac1", nullptr, "Title holds \"\u20ac\", which a QUELTAN file cannot hold"},
        {"FirstOfTwo", "Cl\u03b1\u03b2", nullptr, "Title holds \"\u03b1\", which a QUELTAN file cannot hold"},
        {"FirstPastLatin1", "\u0100", nullptr, "Title holds \"\u0100\", which a QUELTAN file cannot hold"},
        {"BeyondThePlane", "x\U0001F600", nullptr, "Title holds \"\U0001F600\", which a QUELTAN file cannot hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString typed = wxString::FromUTF8(c.utf8);
        // A refused text must leave the old bytes in place, which is what "kept" stands for in the
        // check below.
        std::string bytes = "kept";
        EXPECT_EQ(TypedTextBytes(typed, bytes), c.bytes != nullptr);
        EXPECT_EQ(bytes, c.bytes ? c.bytes : "kept");
        EXPECT_EQ(UnstorableTextProblem(typed, "Title"), c.refusal);
        // A number field's text is never emptied: a message quotes it whole.
        EXPECT_EQ(NumberFieldText(typed), c.bytes ? c.bytes : c.utf8);
    }
    // Without a name the field is still told of.
    EXPECT_EQ(UnstorableTextProblem(wxString::FromUTF8("\u20ac"), ""),
              "The field holds \"\u20ac\", which a QUELTAN file cannot hold");
}

TEST(FieldReaders, DisplayKeepsSixSignificantDigits)
{
    EXPECT_EQ(FormatFieldValue(0.1), "0.1");
    // Seven digits are cut to six, so a value shown in a field and read back is not always the
    // same: 1234567 comes back as 1234570.
    EXPECT_EQ(FormatFieldValue(1234567.0), "1.23457e+06");
    EXPECT_EQ(FormatFieldValue(static_cast<double>(2.5f)), "2.5");
    EXPECT_EQ(FormatFieldValue(-12), "-12");
    double back = 0;
    ASSERT_TRUE(ReadDoubleText(FormatFieldValue(1234567.0), back));
    EXPECT_EQ(back, 1234570.0);
}

TEST(HelpPages, PageNameFromResourceKey)
{
    // The first "STR" becomes "HIDD", then the key is put in lower case and ".htm" is added. A key
    // that already starts with HIDD goes through the last two steps alone, and an empty key leaves
    // just the ending.
    const std::pair<const char*, const char*> cases[] = {
        {"STR_OUTPUT_METAFILE", "hidd_output_metafile.htm"},
        {"HIDD_INPUT1_SYMMETRY", "hidd_input1_symmetry.htm"},
        {"HIDD_BASICPARAM", "hidd_basicparam.htm"},
        {"STR_SETTINGSFILES", "hidd_settingsfiles.htm"},
        {"X_STR_A", "x_hidd_a.htm"},           // not at the start: replaced all the same
        {"STR_STR_A", "hidd_str_a.htm"},       // only the first occurrence
        {"", ".htm"},
    };
    for (const auto& [key, page] : cases)
        EXPECT_EQ(HelpPageFromKey(key), page) << key;
}

} // namespace
