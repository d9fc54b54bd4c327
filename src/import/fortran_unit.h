// The reading unit for fixed-column card images written by Fortran
// programs: one line of a file is the current record, a Fortran FORMAT
// string ("(a6,i3,4x,3f7.5)") cuts it into fields, and a printf-like target
// list ("%s %d %Alf") says where the fields go.
//
// There is one unit for the whole program (the import readers of
// fixed-column files and the reader of legacy input decks use it in turn);
// the unit number every call takes is accepted and ignored. A typical read:
//
//     FortranRead(4, "(a6,i3,4x,3f7.5)", "%s %d %Alf", &label, &type, 3, xyz);
//     if (FortranStatus(4) > 0) ... the card could not be read
//
// or, field by field, FortranRead with an empty target list and then
// FortranReread.
//
// Target lists: each conversion is "%", an optional "A", an optional size
// letter ("l", "L" or "h") and a letter; anything between conversions is
// skipped. With "A" the target is preceded by a count n (an int) and
// receives n values in a row. The conversions and what they take:
//   %s %S        an A field, into a std::string (a count is not used)
//   %c           I fields, each into a signed char
//   %d %i %ld    I fields, into int
//   %Ld          I fields, into a 64-bit integer
//   %hd          I fields, into short
//   %f %lf %Lf   F or G fields, into double
// Another letter takes no field and no target. A target whose type does
// not fit its conversion, a missing target, or a count above the length of
// an array target ends the distribution with status 2 and writes nothing.
//
// Fields: I reads blanks after the first non-blank character as zeros
// (" 1 2" is 102); F and G read a field with a point as a decimal number,
// and a field without one with the descriptor's implied decimals
// ("-1234" as F5.2 is -12.34), an exponent written "E3", "D3" or "+3"
// honoured; a blank field reads 0 (blanks are blanks and tabs: a field
// that holds another control character, a NUL or a form feed, holds no
// number). A field that holds anything else ("1e",
// "1,5", "1.2.3", "0x10", a lone sign) reads 0 with status 2, and
// FortranProblem names it. So does a number field that does not hold the
// number written in it: an F or G field with an exponent but no point,
// whose implied decimals would shift it ("1e13" as F9.6), one whose value
// is larger in size than kLargestFileNumber (no file of the program keeps
// it), and one whose number runs on without a blank past the last column
// of the card (80, or the FORMAT's columns when they are more): fields may
// touch, but such a number was written past its columns. An F or G field
// without a point that is not longer than its decimals reads 0 with status
// 5, named too. A field that starts
// at or beyond the end of the record reads 0 (text: unchanged beyond the
// end, empty exactly at it). The record keeps its closing line feed, so an
// A field that reaches the end of a line ends with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// ---- status codes -------------------------------------------------------------
constexpr int kFortranOk = 0;
constexpr int kFortranEndOfFile = 1;       // a read found no further line
constexpr int kFortranWrongKind = 2;       // a field of another kind than the target's
constexpr int kFortranUnknownCharacter = 4;   // in a FORMAT string
// The FORMAT gave no items (or broke the limits below), a numeric field was
// too short to read, or a conversion came after the last item.
constexpr int kFortranNoField = 5;
constexpr int kFortranOpenFailed = -1;

// ---- FORMAT items ------------------------------------------------------------------
enum class FortranKind { Skip = 0, Text = 1, Integer = 2, Real = 3, Exponent = 4, Invalid = 5 };

struct FortranItem {
    FortranKind kind;
    int width;
    int decimals;
    bool operator==(const FortranItem& o) const
    {
        return kind == o.kind && width == o.width && decimals == o.decimals;
    }
};

// Most items on one level of a FORMAT, and groups nested inside the outer
// parentheses.
constexpr int kFortranMaxItems = 128;
constexpr int kFortranMaxGroupDepth = 3;
// Characters of a FORMAT string that are examined.
constexpr std::size_t kFortranMaxFormatLength = 128;

// Parses format into its flat item list. Returns 0, or 4 after an unknown
// descriptor letter (reported at once as "Unknown format character in
// string: \n" and the FORMAT, caption "Message"; the items keep a place of
// kind Invalid for it), or 5 when there are no items: an empty FORMAT, one
// without its outer parentheses, groups nested too deep or too many items.
int ParseFortranFormat(const std::string& format, std::vector<FortranItem>& items);

// ---- targets -----------------------------------------------------------------------
// One argument of a target list: a count (for "A") or the address of a
// variable or array. Built implicitly from the arguments of FortranRead and
// FortranReread (an array keeps its length, so that a count cannot overrun
// it).
class FortranTarget {
public:
    enum class Type { None, Count, Byte, Short, Int, Int64, Double, Text };

    FortranTarget() = default;
    FortranTarget(int count) : type(Type::Count), count(count) {}
    FortranTarget(signed char* p) : type(Type::Byte), address(p) {}
    FortranTarget(char* p) : type(Type::Byte), address(p) {}
    FortranTarget(short* p) : type(Type::Short), address(p) {}
    FortranTarget(int* p) : type(Type::Int), address(p) {}
    FortranTarget(long* p) : type(sizeof(long) == 8 ? Type::Int64 : Type::Int), address(p) {}
    FortranTarget(long long* p) : type(Type::Int64), address(p) {}
    FortranTarget(double* p) : type(Type::Double), address(p) {}
    FortranTarget(std::string* p) : type(Type::Text), address(p) {}

    Type type = Type::None;
    int count = 0;
    void* address = nullptr;
    long capacity = -1;   // -1: not known
};

// A target from one argument; an array keeps its length.
template <class T>
FortranTarget MakeFortranTarget(T&& argument)
{
    using Plain = std::remove_reference_t<T>;
    if constexpr (std::is_array_v<Plain>) {
        FortranTarget target(static_cast<std::remove_extent_t<Plain>*>(argument));
        target.capacity = static_cast<long>(std::extent_v<Plain>);
        return target;
    } else {
        return FortranTarget(std::forward<T>(argument));
    }
}

int FortranReadTargets(int unit, const std::string& format, const std::string& targets,
                       const FortranTarget* list, std::size_t count);
int FortranRereadTargets(int unit, const std::string& targets, const FortranTarget* list, std::size_t count);

// ---- the unit ------------------------------------------------------------------------
// Opens path for reading (mode, "OLD" or "RO", is not examined). Any file the
// unit still holds is closed first. Returns 1, or -1 when the file cannot be
// opened (status -1). The status becomes 0.
int FortranOpen(int unit, const std::string& path, const char* mode = "OLD");

// Reads the next line as the current record (the whole line, with its line
// feed) and parses format. Returns 0 with status 1 at the end of the file,
// 0 with status 5 when the FORMAT gives no items; otherwise, with an empty
// target list, the number of items, else the number of values stored.
template <class... T>
int FortranRead(int unit, const std::string& format, const std::string& targets, T&&... args)
{
    const FortranTarget list[] = {MakeFortranTarget(std::forward<T>(args))..., FortranTarget()};
    return FortranReadTargets(unit, format, targets, list, sizeof...(T));
}

// Distributes further fields of the current record, continuing at the
// current item and column; returns the number of values stored. The status
// is not reset.
template <class... T>
int FortranReread(int unit, const std::string& targets, T&&... args)
{
    const FortranTarget list[] = {MakeFortranTarget(std::forward<T>(args))..., FortranTarget()};
    return FortranRereadTargets(unit, targets, list, sizeof...(T));
}

// Makes the first length characters of text the current record and parses
// format (status 0, or that of the parse); returns the item count. Reads no
// file; FortranReread takes the fields.
int FortranReadString(const std::string& text, std::size_t length, const std::string& format);

// The status of the last operations (codes above).
int FortranStatus(int unit);
// The first field of the current record that was refused ("field 3
// "1.2.3" is not a number"; fields counted from 1 in the FORMAT, skips not
// counted), or empty.
const std::string& FortranProblem(int unit);
// The open file (null when none); callers test its error flag.
FILE* FortranFile(int unit);
// The current record as read.
const std::string& FortranRecord(int unit);
// Back to the start of the file.
void FortranRewind(int unit);
// Closes the file; nothing happens when none is open.
void FortranClose(int unit);

// Closes the unit when it goes out of scope, so that a reader leaves no
// file open on any way out.
class FortranUnitCloser {
public:
    explicit FortranUnitCloser(int unit) : unit_(unit) {}
    ~FortranUnitCloser() { FortranClose(unit_); }
    FortranUnitCloser(const FortranUnitCloser&) = delete;
    FortranUnitCloser& operator=(const FortranUnitCloser&) = delete;

private:
    int unit_;
};
