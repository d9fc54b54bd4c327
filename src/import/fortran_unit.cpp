// The FORMAT record reader: FORMAT parsing, field conversion and the one
// reading unit of the program.
#include "import/fortran_unit.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/import_lines.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// ---------------------------------------------------------------------------
// FORMAT parsing
// ---------------------------------------------------------------------------

// Digits that would build a larger repeat count or width make the FORMAT
// unusable anyway (it cannot hold more than kFortranMaxItems items).
constexpr int kNumberCap = 1000000;

int AddDigit(int value, char digit)
{
    const int next = value * 10 + (digit - '0');
    return next > kNumberCap ? kNumberCap : next;
}

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A blank column of a record: a blank, a tab or the line end. Any other
// control character stands in its field, which then holds no number.
bool IsBlankColumn(char c) { return IsFieldSeparator(c); }

// One descriptor as it is being read: repeat count, letter, width, decimals.
struct Descriptor {
    int repeat = -1;
    bool has_letter = false;
    FortranKind kind = FortranKind::Invalid;
    int width = -1;
    int decimals = -1;
    bool after_point = false;

    bool Empty() const { return repeat < 0 && !has_letter; }
};

struct Level {
    std::vector<FortranItem> items;
    int repeat = 1;
};

class FormatParser {
public:
    explicit FormatParser(const std::string& format) : format_(format) {}

    // Returns the status; items holds the flat list.
    int Parse(std::vector<FortranItem>& items)
    {
        items.clear();
        const std::size_t end = format_.size() < kFortranMaxFormatLength ? format_.size() : kFortranMaxFormatLength;
        std::size_t i = 0;
        while (i < end && IsBlank(format_[i])) ++i;
        if (i >= end || format_[i] != '(') return kFortranNoField;
        levels_.assign(1, Level());
        for (++i; i < end; ++i) {
            const char c = format_[i];
            if (IsBlank(c) || c == '/') continue;
            if (std::isdigit(static_cast<unsigned char>(c))) {
                Digit(c);
            } else if (c == '.') {
                if (d_.has_letter) d_.after_point = true;
            } else if (c == '(') {
                if (d_.has_letter && !EndDescriptor()) return Fail(items);
                if (levels_.size() > static_cast<std::size_t>(kFortranMaxGroupDepth)) return Fail(items);
                Level group;
                group.repeat = d_.repeat < 0 ? 1 : d_.repeat;
                d_ = Descriptor();
                levels_.push_back(group);
            } else if (c == ',') {
                if (!EndDescriptor()) return Fail(items);
            } else if (c == ')') {
                if (!EndDescriptor()) return Fail(items);
                if (levels_.size() == 1) {
                    closed_ = true;
                    break;
                }
                Level group = std::move(levels_.back());
                levels_.pop_back();
                std::vector<FortranItem>& outer = levels_.back().items;
                const std::size_t total = outer.size() + group.items.size() * static_cast<std::size_t>(group.repeat);
                if (total > static_cast<std::size_t>(kFortranMaxItems)) return Fail(items);
                for (int r = 0; r < group.repeat; ++r) outer.insert(outer.end(), group.items.begin(), group.items.end());
            } else {
                Letter(c);
            }
        }
        if (!closed_) return Fail(items);
        items = std::move(levels_.front().items);
        if (items.empty()) return kFortranNoField;
        return status_;
    }

private:
    int Fail(std::vector<FortranItem>& items)
    {
        items.clear();
        return kFortranNoField;
    }

    void Digit(char c)
    {
        if (!d_.has_letter) {
            d_.repeat = AddDigit(d_.repeat < 0 ? 0 : d_.repeat, c);
        } else if (!d_.after_point) {
            d_.width = AddDigit(d_.width < 0 ? 0 : d_.width, c);
        } else {
            d_.decimals = AddDigit(d_.decimals < 0 ? 0 : d_.decimals, c);
        }
    }

    void Letter(char c)
    {
        // Once a descriptor has its letter, further letters are ignored.
        if (d_.has_letter) return;
        d_.has_letter = true;
        switch (c) {
        case 'A': case 'a': d_.kind = FortranKind::Text; break;
        case 'E': case 'e': d_.kind = FortranKind::Exponent; break;
        case 'F': case 'f': case 'G': case 'g': d_.kind = FortranKind::Real; break;
        case 'I': case 'i': d_.kind = FortranKind::Integer; break;
        case 'X': case 'x': d_.kind = FortranKind::Skip; break;
        default:
            d_.kind = FortranKind::Invalid;
            if (status_ == 0) status_ = kFortranUnknownCharacter;
            ShowMessage("Unknown format character in string: \n" + format_, "Message");
            break;
        }
    }

    // Ends the current descriptor at "," or ")"; false when the level would
    // hold too many items.
    bool EndDescriptor()
    {
        const Descriptor d = d_;
        d_ = Descriptor();
        if (d.Empty()) return true;
        FortranKind kind = d.kind;
        if (!d.has_letter) {
            // A descriptor without a letter keeps the kind of the one before.
            if (!have_last_kind_) return true;
            kind = last_kind_;
        } else {
            last_kind_ = kind;
            have_last_kind_ = true;
        }
        const int repeat = d.repeat < 0 ? 1 : d.repeat;
        const bool needs_width =
            kind == FortranKind::Integer || kind == FortranKind::Real || kind == FortranKind::Exponent;
        if (needs_width && d.width < 0) return true;
        std::vector<FortranItem>& items = levels_.back().items;
        if (kind == FortranKind::Skip) {
            // "5X" skips five columns in one item.
            if (items.size() + 1 > static_cast<std::size_t>(kFortranMaxItems)) return false;
            items.push_back({FortranKind::Skip, repeat, 0});
            return true;
        }
        if (items.size() + static_cast<std::size_t>(repeat) > static_cast<std::size_t>(kFortranMaxItems)) return false;
        const FortranItem item{kind, d.width < 0 ? 1 : d.width, d.decimals < 0 ? 0 : d.decimals};
        items.insert(items.end(), static_cast<std::size_t>(repeat), item);
        return true;
    }

    const std::string& format_;
    std::vector<Level> levels_;
    Descriptor d_;
    FortranKind last_kind_ = FortranKind::Invalid;
    bool have_last_kind_ = false;
    bool closed_ = false;
    int status_ = 0;
};

// ---------------------------------------------------------------------------
// Field conversion
// ---------------------------------------------------------------------------

// The field without its line end.
std::string NumberText(const std::string& field)
{
    std::size_t n = field.size();
    while (n > 0 && (field[n - 1] == '\n' || field[n - 1] == '\r')) --n;
    return field.substr(0, n);
}

// Blanks before the first non-blank character are dropped, blanks after it
// become zeros.
std::string BlanksAsZeros(const std::string& text)
{
    std::string out;
    bool started = false;
    for (char c : text) {
        if (IsBlankColumn(c)) {
            if (started) out.push_back('0');
        } else {
            started = true;
            out.push_back(c);
        }
    }
    return out;
}

// True when the field is blank or starts (after its blanks, and a sign)
// with a digit, or a point and a digit: text that gives a number.
bool StartsWithNumber(const std::string& field)
{
    const std::string text = BlanksAsZeros(NumberText(field));
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= text.size()) return true;
    const auto digit = [&](std::size_t k) { return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); };
    return digit(i) || (text[i] == '.' && (i + 1 == text.size() || digit(i + 1)));
}

// The value of an I field: blanks after the first non-blank character
// count as zeros, and what is left is an optional sign and digits (a blank
// field is 0); false for anything else ("1e", "1,5", a lone sign).
bool ReadInteger(const std::string& field, long long& value)
{
    const std::string text = BlanksAsZeros(NumberText(field));
    value = 0;
    if (text.empty()) return true;
    std::size_t i = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    if (i == text.size()) return false;
    constexpr long long kLimit = std::numeric_limits<long long>::max() / 10 - 10;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        if (value < kLimit) value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    return true;
}

// The digits of text from at on; at moves past them.
std::string DigitsAt(const std::string& text, std::size_t& at)
{
    const std::size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    return text.substr(start, at - start);
}

// How an F or G field read. An exponent in a field without a point,
// whose implied decimals would shift it ("1e13" as F9.6 is 1e7), is a
// number other than the one written.
enum class RealRead { Ok, TooShort, NotANumber, ShiftedExponent };

// Reads an F or G field: an optional sign, digits with or without a point,
// and an optional exponent as the card format writes it ("E3", "D-3", or a
// signed "+3" right after the digits). A field with a point is read as it
// stands (blanks around it dropped); in one without, blanks after the first
// non-blank character count as zeros and the last `decimals` digits of the
// mantissa are its fraction. A field without a point that is not longer
// than its decimals is too short; one with an exponent and decimals is
// refused (ShiftedExponent), its value read all the same.
RealRead ReadReal(const std::string& field, int decimals, double& value)
{
    value = 0.0;
    const std::string raw = NumberText(field);
    std::string text;
    const bool point = raw.find('.') != std::string::npos;
    if (point) {
        std::size_t first = 0;
        while (first < raw.size() && IsBlankColumn(raw[first])) ++first;
        std::size_t last = raw.size();
        while (last > first && IsBlankColumn(raw[last - 1])) --last;
        text = raw.substr(first, last - first);
    } else {
        text = BlanksAsZeros(raw);
        if (text.empty()) return RealRead::Ok;   // a blank field
        if (raw.size() <= static_cast<std::size_t>(decimals)) return RealRead::TooShort;
    }
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::string whole = DigitsAt(text, at);
    std::string fraction;
    if (point) {
        if (at >= text.size() || text[at] != '.') return RealRead::NotANumber;
        ++at;
        fraction = DigitsAt(text, at);
    }
    // A lone point or a lone sign holds no digit: no number.
    if (whole.empty() && fraction.empty()) return RealRead::NotANumber;
    std::string exponent;
    if (at < text.size()) {
        // A NUL is no exponent letter (strchr finds the terminator).
        if (text[at] != '\0' && std::strchr("EeDd", text[at])) ++at;
        else if (text[at] != '+' && text[at] != '-') return RealRead::NotANumber;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponent.push_back(text[at++]);
        const std::string digits = DigitsAt(text, at);
        if (digits.empty() || at != text.size()) return RealRead::NotANumber;
        exponent += digits;
    }
    if (!point) {
        // Implied decimals: the last `decimals` digits are the fraction.
        const std::size_t d = static_cast<std::size_t>(decimals);
        if (whole.size() < d + 1) whole.insert(0, d + 1 - whole.size(), '0');
        fraction = whole.substr(whole.size() - d);
        whole.erase(whole.size() - d);
    }
    const std::string number =
        (whole.empty() ? std::string("0") : whole) + "." + fraction + (exponent.empty() ? "" : "e" + exponent);
    const double v = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(v)) return RealRead::NotANumber;
    value = negative ? -v : v;
    return !point && decimals > 0 && !exponent.empty() ? RealRead::ShiftedExponent : RealRead::Ok;
}

// ---------------------------------------------------------------------------
// The unit
// ---------------------------------------------------------------------------

struct Unit {
    FILE* file = nullptr;
    int status = kFortranOk;
    std::string record;
    std::size_t column = 0;
    std::vector<FortranItem> items;
    std::size_t item = 0;
    std::size_t extent = 0;   // the columns the FORMAT describes
    std::string problem;   // the field of the record that was no number
};

Unit the_unit;

// Skip items are consumed as soon as they are the next item.
void ConsumeSkips(Unit& u)
{
    while (u.item < u.items.size() && u.items[u.item].kind == FortranKind::Skip) {
        u.column += static_cast<std::size_t>(u.items[u.item].width);
        ++u.item;
    }
}

void StartRecord(Unit& u, const std::string& format)
{
    u.column = 0;
    u.item = 0;
    u.problem.clear();
    u.status = ParseFortranFormat(format, u.items);
    u.extent = 0;
    for (const FortranItem& item : u.items) u.extent += static_cast<std::size_t>(item.width);
    ConsumeSkips(u);
}

// What taking one field gave: a field to convert, a zero for a field
// beyond the record, a zero after a failure (status set), nothing for a
// text target, or the end of the items.
enum class Take { Field, Beyond, FailedZero, Untouched, Stop };

// The number of the field of an item (from 1, skips not counted).
int FieldNumber(const Unit& u, std::size_t item)
{
    int number = 0;
    for (std::size_t k = 0; k <= item && k < u.items.size(); ++k)
        if (u.items[k].kind != FortranKind::Skip) ++number;
    return number;
}

// A field's text without its line end and the blanks around it.
std::string FieldWord(const std::string& field)
{
    const std::string text = NumberText(field);
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// A field the reading refuses: the status, and the first such field of the
// record is told.
void TellProblem(Unit& u, int status, const std::string& problem)
{
    u.status = status;
    if (u.problem.empty()) u.problem = problem;
}

// A field that holds no number of its kind: status 2.
void RefuseField(Unit& u, std::size_t item, const std::string& field, bool whole)
{
    TellProblem(u, kFortranWrongKind, NotANumberProblem(FieldWord(field), FieldNumber(u, item), whole));
}

// A digit, a point, a sign or an exponent letter.
bool IsNumberCharacter(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) || (c != '\0' && std::strchr(".+-EeDd", c));
}

// A card holds 80 columns, or those its FORMAT describes when they are
// more. The fields of a card may touch one another ("500000600000" is two
// I6 fields), but a number that runs on, without a blank and in
// characters a number holds, from the end of its field past the last
// column of the card is one number written past its columns, not the
// fields the FORMAT cuts from it: its problem ("field 3 "1111..." runs
// past column 24"), or empty.
std::string RunsPastCardProblem(const Unit& u, std::size_t item, std::size_t first, std::size_t width)
{
    constexpr std::size_t kCardColumns = 80;
    const std::size_t end = first + width;   // one past the field's last column
    if (width == 0 || end > u.record.size() || IsBlankColumn(u.record[end - 1])) return std::string();
    std::size_t stop = end;
    for (; stop < u.record.size() && !IsBlankColumn(u.record[stop]); ++stop)
        if (!IsNumberCharacter(u.record[stop])) return std::string();
    if (stop <= std::max(u.extent, kCardColumns)) return std::string();
    std::size_t start = end - 1;   // where the number starts in its field
    while (start > first && !IsBlankColumn(u.record[start - 1])) --start;
    return RunsPastProblem(u.record, start + 1, end, "field " + std::to_string(FieldNumber(u, item)));
}

// Takes the next field for a conversion of kind want. For numbers the
// value's text comes back in field (empty for a zero), and the column
// (from 0) where the field starts in first.
Take TakeField(Unit& u, FortranKind want, std::string& field, int& decimals, std::size_t& first)
{
    field.clear();
    first = u.column;
    if (u.item >= u.items.size()) {
        // Asked for more fields than the FORMAT describes.
        u.status = kFortranNoField;
        return Take::Stop;
    }
    const FortranItem& item = u.items[u.item];
    const bool text = want == FortranKind::Text;
    if (item.kind != want) {
        u.status = kFortranWrongKind;
        if (text) return Take::Untouched;
        // A number target stores 0 and the field is passed.
        const std::size_t left = u.column < u.record.size() ? u.record.size() - u.column : 0;
        u.column += static_cast<std::size_t>(item.width) < left ? static_cast<std::size_t>(item.width) : left;
        ++u.item;
        ConsumeSkips(u);
        return Take::FailedZero;
    }
    if (u.column >= u.record.size()) {
        const bool at_end = u.column == u.record.size();
        ++u.item;
        ConsumeSkips(u);
        if (text) return at_end ? Take::Field : Take::Untouched;
        return Take::Beyond;
    }
    const std::size_t left = u.record.size() - u.column;
    const std::size_t width = static_cast<std::size_t>(item.width) < left ? static_cast<std::size_t>(item.width) : left;
    field = u.record.substr(u.column, width);
    decimals = item.decimals;
    if (!text && !StartsWithNumber(field)) {
        // Letters where a number must stand: the field is of another kind.
        RefuseField(u, u.item, field, want == FortranKind::Integer);
        field.clear();
        u.column += width;
        ++u.item;
        ConsumeSkips(u);
        return Take::FailedZero;
    }
    if (want == FortranKind::Real && field.find('.') == std::string::npos) {
        const std::string number = NumberText(field);
        bool blank = true;
        for (char c : number) blank = blank && IsBlankColumn(c);
        double ignored = 0.0;
        if (!blank && ReadReal(field, 0, ignored) != RealRead::Ok) {
            // No number at all, short or not.
            RefuseField(u, u.item, field, false);
            field.clear();
            u.column += width;
            ++u.item;
            ConsumeSkips(u);
            return Take::FailedZero;
        }
        if (!blank && number.size() <= static_cast<std::size_t>(item.decimals)) {
            // Too short for its implied decimals: 0, and the field stays.
            TellProblem(u, kFortranNoField,
                        "field " + std::to_string(FieldNumber(u, u.item)) + " " + QuotedWord(FieldWord(field)) +
                            " is not longer than its " + std::to_string(item.decimals) + " implied decimals");
            field.clear();
            return Take::FailedZero;
        }
    }
    u.column += width;
    ++u.item;
    ConsumeSkips(u);
    return Take::Field;
}

template <class T>
void StoreInteger(void* address, long k, long long value)
{
    static_cast<T*>(address)[k] = static_cast<T>(value);
}

int Distribute(Unit& u, const std::string& targets, const FortranTarget* list, std::size_t count)
{
    int stored = 0;
    std::size_t next = 0;   // next argument
    std::size_t p = 0;
    while ((p = targets.find('%', p)) != std::string::npos) {
        ++p;
        bool array = false;
        char size = 0;
        if (p < targets.size() && targets[p] == 'A') {
            array = true;
            ++p;
        }
        if (p < targets.size() && (targets[p] == 'l' || targets[p] == 'L' || targets[p] == 'h')) size = targets[p++];
        if (p >= targets.size()) break;
        const char letter = targets[p++];

        FortranTarget::Type type;
        FortranKind kind;
        switch (letter) {
        case 's': case 'S': type = FortranTarget::Type::Text; kind = FortranKind::Text; break;
        case 'c': type = FortranTarget::Type::Byte; kind = FortranKind::Integer; break;
        case 'd': case 'i':
            type = size == 'L' ? FortranTarget::Type::Int64
                   : size == 'h' ? FortranTarget::Type::Short : FortranTarget::Type::Int;
            kind = FortranKind::Integer;
            break;
        case 'f': type = FortranTarget::Type::Double; kind = FortranKind::Real; break;
        default:
            ++stored;   // a conversion that reads nothing
            continue;
        }

        long n = 1;
        if (array) {
            if (next >= count || list[next].type != FortranTarget::Type::Count) {
                u.status = kFortranWrongKind;
                return stored;
            }
            n = list[next++].count;
        }
        if (next >= count || list[next].type != type) {
            u.status = kFortranWrongKind;
            return stored;
        }
        const FortranTarget& target = list[next++];
        if (kind == FortranKind::Text) n = 1;
        if (n < 0 || (target.capacity >= 0 && n > target.capacity)) {
            u.status = kFortranWrongKind;
            return stored;
        }

        for (long k = 0; k < n; ++k) {
            std::string field;
            int decimals = 0;
            std::size_t first = 0;
            const Take take = TakeField(u, kind, field, decimals, first);
            if (take == Take::Stop) return stored;
            if (take == Take::Untouched) continue;
            if (kind == FortranKind::Text) {
                *static_cast<std::string*>(target.address) = field;
                ++stored;
                continue;
            }
            // The item the field was taken from (skips after it are passed).
            std::size_t item = u.item;
            while (item > 0 && u.items[item - 1].kind == FortranKind::Skip) --item;
            bool read = true;
            // A number the fields do not hold as written is no value.
            const std::string runs_past =
                take == Take::Field ? RunsPastCardProblem(u, item - 1, first, field.size()) : std::string();
            if (kind == FortranKind::Real) {
                double value = 0.0;
                const RealRead how = take == Take::Field ? ReadReal(field, decimals, value) : RealRead::Ok;
                const std::string field_name = "field " + std::to_string(FieldNumber(u, item - 1));
                std::string problem;
                if (how == RealRead::NotANumber) {
                    RefuseField(u, item - 1, field, false);
                } else if (how == RealRead::ShiftedExponent) {
                    problem = field_name + " " + QuotedWord(FieldWord(field)) + " has an exponent but no point: its " +
                              std::to_string(decimals) + " implied decimals would make it " +
                              FormatString("%g", value);
                } else if (!runs_past.empty()) {
                    problem = runs_past;
                } else if (std::fabs(value) > kLargestFileNumber) {
                    // No file of the program keeps it: the model could not be saved.
                    problem = OutOfRangeProblem(FieldWord(field), field_name);
                }
                if (!problem.empty()) TellProblem(u, kFortranWrongKind, problem);
                read = how == RealRead::Ok && problem.empty();
                static_cast<double*>(target.address)[k] = read ? value : 0.0;
            } else {
                long long value = 0;
                if (take == Take::Field) read = ReadInteger(field, value);
                if (!read) {
                    RefuseField(u, item - 1, field, true);
                    value = 0;
                } else if (!runs_past.empty()) {
                    TellProblem(u, kFortranWrongKind, runs_past);
                    read = false;
                    value = 0;
                }
                switch (type) {
                case FortranTarget::Type::Byte: StoreInteger<signed char>(target.address, k, value); break;
                case FortranTarget::Type::Short: StoreInteger<short>(target.address, k, value); break;
                case FortranTarget::Type::Int64: StoreInteger<std::int64_t>(target.address, k, value); break;
                default: StoreInteger<int>(target.address, k, value); break;
                }
            }
            if (take != Take::FailedZero && read) ++stored;
        }
    }
    return stored;
}

} // namespace

int ParseFortranFormat(const std::string& format, std::vector<FortranItem>& items)
{
    return FormatParser(format).Parse(items);
}

int FortranOpen(int, const std::string& path, const char*)
{
    Unit& u = the_unit;
    // One file at a time: the earlier one is closed, not left behind.
    FortranClose(0);
    u.status = kFortranOk;
    u.record.clear();
    u.items.clear();
    u.column = u.item = 0;
    u.file = std::fopen(path.c_str(), "rb");
    if (!u.file) {
        u.status = kFortranOpenFailed;
        return -1;
    }
    return 1;
}

int FortranReadTargets(int, const std::string& format, const std::string& targets, const FortranTarget* list,
                       std::size_t count)
{
    Unit& u = the_unit;
    if (!ReadTextLine(u.record, u.file)) {
        u.record.clear();
        u.problem.clear();
        u.items.clear();
        u.column = u.item = 0;
        u.status = kFortranEndOfFile;
        return 0;
    }
    StartRecord(u, format);
    if (u.items.empty()) return 0;
    if (targets.empty()) return static_cast<int>(u.items.size());
    return Distribute(u, targets, list, count);
}

int FortranRereadTargets(int, const std::string& targets, const FortranTarget* list, std::size_t count)
{
    return Distribute(the_unit, targets, list, count);
}

int FortranReadString(const std::string& text, std::size_t length, const std::string& format)
{
    Unit& u = the_unit;
    u.record = text.substr(0, length < text.size() ? length : text.size());
    StartRecord(u, format);
    return static_cast<int>(u.items.size());
}

int FortranStatus(int) { return the_unit.status; }

const std::string& FortranProblem(int) { return the_unit.problem; }

FILE* FortranFile(int) { return the_unit.file; }

const std::string& FortranRecord(int) { return the_unit.record; }

void FortranRewind(int)
{
    if (the_unit.file) std::rewind(the_unit.file);
}

void FortranClose(int)
{
    if (the_unit.file) std::fclose(the_unit.file);
    the_unit.file = nullptr;
}
