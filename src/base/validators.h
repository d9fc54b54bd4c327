// Reading numbers and texts typed into dialog fields, and the messages that
// refuse them. The field validators (validators_gui.h) are thin wrappers round
// these rules, so the rules are tested without a display.
#pragma once

#include <wx/string.h>

#include <string>

// An int field holds decimal digits, with a minus sign allowed only in the
// first place; anything else ("+5", "1-2", "12.0", " 5", "-") is refused,
// and so is a number beyond the range of an int.
bool ReadIntText(const std::string& text, int& value);

// A float or double field is read as the formatted read does: leading white
// space, then the longest number that can be read; whatever follows is
// ignored ("2.5abc" reads 2.5). Text that starts with no number, and
// infinities or not-a-number, are refused.
bool ReadFloatText(const std::string& text, float& value);
bool ReadDoubleText(const std::string& text, double& value);

// What a float or double field takes: one number and nothing else but
// white space around it ("4,5" and "2.5abc" are refused, " 3 " reads 3).
bool ReadFloatField(const std::string& text, float& value);
bool ReadDoubleField(const std::string& text, double& value);

// The bytes a file of the program keeps of text typed into a field: one
// byte a character, the 8-bit text the files hold. False when a character
// has no such byte (one beyond Latin-1: "—", "€", "α"); bytes is then
// left as it was.
bool TypedTextBytes(const wxString& text, std::string& bytes);
// The text of a number field, to read the number from: its bytes, or, where
// a character has none, its UTF-8. The number reads the same either way
// (its characters are ASCII), and a message quoting the text shows it as
// typed, not empty.
std::string NumberFieldText(const wxString& text);
// Empty when every character of text has a byte; otherwise the refusal
// naming the field and the first character without one:
// "Title holds "—", which a QUELTAN file cannot hold" ("The field" when
// the field has no name). In UTF-8, which the message boxes show as such:
// the character has no 8-bit form.
std::string UnstorableTextProblem(const wxString& text, const std::string& field);

// "'%s' is invalid" with the field's text.
std::string InvalidTextMessage(const std::string& text);
// The same followed by the field's name and what it takes:
// "'4,5' is invalid: Force takes one number" ("... takes a whole number"
// for an int field); without a name, InvalidTextMessage.
std::string InvalidFieldMessage(const std::string& text, const std::string& field, bool whole_number);
// For a field of numbers that count from 1 (atom numbers, say):
// "'0' is invalid: Atom1 takes a number of 1 or more"; without a name,
// InvalidTextMessage.
std::string BelowOneMessage(const std::string& text, const std::string& field);

// "Value of %d is lower than limit of %d" and its "higher" twin; the float
// and double forms use "%g". With the field's name, what the field takes
// follows, as in the other messages: "Value of 9 is higher than limit of 8:
// Coordination number takes a number of 8 or less".
std::string LowerLimitMessage(int value, int minimum, const std::string& field = std::string());
std::string HigherLimitMessage(int value, int maximum, const std::string& field = std::string());
std::string LowerLimitMessage(double value, double minimum, const std::string& field = std::string());
std::string HigherLimitMessage(double value, double maximum, const std::string& field = std::string());

// The text a field shows for a value: "%d" and "%g".
std::string FormatFieldValue(int value);
std::string FormatFieldValue(double value);

// Message box captions of the int and of the float and double fields.
extern const char* const kIntFieldCaption;    // "Error retrieving integer from input box"
extern const char* const kNumberFieldCaption; // "Error retrieving number from input box"
