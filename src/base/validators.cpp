/*
 * Turns typed text into numbers and bytes, and builds the messages that refuse it. The readers
 * return false and leave the caller's variable as it was when the text does not fit, so test the
 * result before using the value. The invalid-text and limit messages compare nothing themselves:
 * the caller decides that a value is out of bounds and picks the message.
 */
#include "base/validators.h"

#include "base/program_identity.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

// The extern declarations in the header give these const pointers external linkage; without them
// they would be local to this source file.
const char* const kIntFieldCaption = "Error retrieving integer from input box";
const char* const kNumberFieldCaption = "Error retrieving number from input box";

bool ReadIntText(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    // This pass settles the form, so a sign or point in the wrong place is refused before any
    // conversion. It lets a lone "-" through, which the conversion then rejects.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '-' && i == 0)
            continue;
        if (c < '0' || c > '9')
            return false;
    }
    long long v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last)
        return false; // a lone "-", or too large for the reader
    // The wider type holds numbers just beyond an int: 3000000000 converts without error and is
    // refused here, not cut down by the cast.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(v);
    return true;
}

namespace {

// The formatted read's rule: white space, an optional sign, then the
// longest decimal number; the rest of the text is not looked at.
// whole: the number must be all the text holds, white space aside.
template <class T>
bool ReadLeadingNumber(const std::string& text, T& value, bool whole = false)
{
    const char* p = text.data();
    const char* last = p + text.size();
    while (p < last && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    // std::from_chars takes no plus sign, so one is skipped here. It stays in place before a
    // minus, otherwise "+-5" would read as -5.
    if (p < last && *p == '+' && p + 1 < last && *(p + 1) != '-')
        ++p;
    T v{};
    auto [end, ec] = std::from_chars(p, last, v, std::chars_format::general);
    // std::from_chars accepts "inf" and "nan" as numbers, so the finite test has to refuse them.
    if (ec != std::errc() || end == p || !std::isfinite(v))
        return false;
    if (whole) {
        while (end < last && std::isspace(static_cast<unsigned char>(*end)))
            ++end;
        if (end != last)
            return false;
    }
    value = v;
    return true;
}

std::string Format(const char* format, double a, double b)
{
    // The conversions in format must match the overload: %g for this one, %d for the int one. A
    // longer result would be cut at 127 characters.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

std::string Format(const char* format, int a, int b)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

} // namespace

bool ReadFloatText(const std::string& text, float& value) { return ReadLeadingNumber(text, value); }

bool ReadDoubleText(const std::string& text, double& value) { return ReadLeadingNumber(text, value); }

// The number is converted directly to the field's own type, so "1e39" is refused for a float but
// reads as a double.
bool ReadFloatField(const std::string& text, float& value) { return ReadLeadingNumber(text, value, true); }

bool ReadDoubleField(const std::string& text, double& value) { return ReadLeadingNumber(text, value, true); }

bool TypedTextBytes(const wxString& text, std::string& bytes)
{
    const wxScopedCharBuffer eight_bit = text.To8BitData();
    // The toolkit's 8-bit form of a text with a character beyond Latin-1
    // is empty, as that of an empty text is.
    if (!text.empty() && eight_bit.length() == 0)
        return false;
    bytes.assign(eight_bit.data(), eight_bit.length());
    return true;
}

std::string NumberFieldText(const wxString& text)
{
    std::string bytes;
    return TypedTextBytes(text, bytes) ? bytes : text.utf8_string();
}

std::string UnstorableTextProblem(const wxString& text, const std::string& field)
{
    for (const wxUniChar c : text) {
        if (c.GetValue() <= 0xFF)
            continue;
        const wxString name = field.empty() ? wxString("The field") : wxString::From8BitData(field.data(), field.size());
        // The field name is 8-bit and the program name UTF-8, so the parts are joined as wxString
        // and converted to UTF-8 once, at the end.
        return (name + " holds \"" + wxString(c) + "\", which a " + wxString::FromUTF8(GetProgramName().c_str()) +
                " file cannot hold")
            .utf8_string();
    }
    return std::string();
}

std::string InvalidTextMessage(const std::string& text) { return "'" + text + "' is invalid"; }

std::string InvalidFieldMessage(const std::string& text, const std::string& field, bool whole_number)
{
    if (field.empty())
        return InvalidTextMessage(text);
    return InvalidTextMessage(text) + ": " + field + (whole_number ? " takes a whole number" : " takes one number");
}

std::string BelowOneMessage(const std::string& text, const std::string& field)
{
    if (field.empty())
        return InvalidTextMessage(text);
    return InvalidTextMessage(text) + ": " + field + " takes a number of 1 or more";
}

namespace {

// The limit message, then what the named field takes.
template <class T>
std::string LimitMessage(const char* format, T value, T limit, const std::string& field, const char* side)
{
    // T chooses the Format and FormatFieldValue overloads, so format must suit it. Value 0, limit
    // 1 and field "Atom1" with " or more" give "Value of 0 is lower than limit of 1: Atom1 takes a
    // number of 1 or more".
    std::string message = Format(format, value, limit);
    if (!field.empty())
        message += ": " + field + " takes a number of " + FormatFieldValue(limit) + side;
    return message;
}

} // namespace

std::string LowerLimitMessage(int value, int minimum, const std::string& field)
{
    return LimitMessage("Value of %d is lower than limit of %d", value, minimum, field, " or more");
}

std::string HigherLimitMessage(int value, int maximum, const std::string& field)
{
    return LimitMessage("Value of %d is higher than limit of %d", value, maximum, field, " or less");
}

std::string LowerLimitMessage(double value, double minimum, const std::string& field)
{
    return LimitMessage("Value of %g is lower than limit of %g", value, minimum, field, " or more");
}

std::string HigherLimitMessage(double value, double maximum, const std::string& field)
{
    return LimitMessage("Value of %g is higher than limit of %g", value, maximum, field, " or less");
}

std::string FormatFieldValue(int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string FormatFieldValue(double value)
{
    // %g keeps six significant digits, so the text can differ from the value: 1234567 shows as
    // 1.23457e+06, which reads back as 1234570.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}
