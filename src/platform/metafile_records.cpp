/*
 * Turns drawing calls into Windows metafile records held in memory, then serialises them as a
 * standard or an enhanced metafile. The format given to the recorder's constructor decides how a
 * call encodes its record, so the caller must finish with the byte function of the same format;
 * neither of them checks it. Shapes and text also widen a shared bounding box, which goes into the
 * enhanced header. Pens, brushes and fonts share one table of object slots that mirrors the table
 * a player builds while it reads the records, so the order in which objects are created and
 * deleted is part of the output.
 */
#include "platform/metafile_records.h"

#include "platform/little_endian.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Functions of standard metafile records.
enum : unsigned {
    kWmfSaveDc = 0x001E,
    kWmfSetBkMode = 0x0102,
    kWmfSetMapMode = 0x0103,
    kWmfRestoreDc = 0x0127,
    kWmfSelectObject = 0x012D,
    kWmfDeleteObject = 0x01F0,
    kWmfSetBkColor = 0x0201,
    kWmfSetTextColor = 0x0209,
    kWmfSetWindowOrg = 0x020B,
    kWmfSetWindowExt = 0x020C,
    kWmfLineTo = 0x0213,
    kWmfMoveTo = 0x0214,
    kWmfCreatePen = 0x02FA,
    kWmfCreateFont = 0x02FB,
    kWmfCreateBrush = 0x02FC,
    kWmfPolygon = 0x0324,
    kWmfPolyline = 0x0325,
    kWmfIntersectClip = 0x0416,
    kWmfEllipse = 0x0418,
    kWmfRectangle = 0x041B,
    kWmfTextOut = 0x0521,
};
// Types of enhanced metafile records.
enum : std::uint32_t {
    kEmrHeader = 1,
    kEmrPolygon = 3,
    kEmrPolyline = 4,
    kEmrSetWindowExt = 9,
    kEmrSetWindowOrg = 10,
    kEmrEof = 14,
    kEmrSetMapMode = 17,
    kEmrSetBkMode = 18,
    kEmrSetTextColor = 24,
    kEmrSetBkColor = 25,
    kEmrMoveTo = 27,
    kEmrIntersectClip = 30,
    kEmrSaveDc = 33,
    kEmrRestoreDc = 34,
    kEmrSelectObject = 37,
    kEmrCreatePen = 38,
    kEmrCreateBrush = 39,
    kEmrDeleteObject = 40,
    kEmrEllipse = 42,
    kEmrRectangle = 43,
    kEmrLineTo = 54,
    kEmrCreateFont = 82,
    kEmrExtTextOutW = 84,
};
constexpr std::uint32_t kEmfSignature = 0x464D4520;   // " EMF"
// Bytes of the fixed header fields, 88 + 12 + 8, up to and including the device size in
// micrometres. EnhancedBytes also writes this as the offset of the description, so a field added
// to the header has to change it.
constexpr int kEmfHeaderSize = 108;
constexpr int kFaceBytes = 32;

// Coordinates of a standard metafile are 16 bits wide.
unsigned Word(int value) { return static_cast<std::uint16_t>(std::clamp(value, -32768, 32767)); }

// Counts from the start of the vector. For record parameters that still aligns the finished
// record, because the prefix added later is 6 bytes in a standard record (padded to 2) and 8 bytes
// in an enhanced one (padded to 4). The multiple must not be zero.
void Pad(std::vector<unsigned char>& out, std::size_t multiple)
{
    while (out.size() % multiple)
        out.push_back(0);
}

// One byte of the field is given up so that a name of any length is still followed by a zero.
std::string Face(const std::string& face) { return face.substr(0, kFaceBytes - 1); }

} // namespace

void MetafileRecorder::Add(std::uint32_t standard_type, std::uint32_t enhanced_type, std::vector<unsigned char> params)
{
    records_.push_back({format_ == MetafileFormat::kWindows ? standard_type : enhanced_type, std::move(params)});
}

// The words are written in the order given, and standard records store the arguments of a call
// last one first, so callers pass y before x and bottom before left. Each word goes through Word
// and is held at the 16-bit limits.
void MetafileRecorder::Add16(unsigned function, std::initializer_list<int> words)
{
    std::vector<unsigned char> params;
    for (int word : words)
        AppendLittle16(params, Word(word));
    records_.push_back({function, std::move(params)});
}

// A colour is one 32-bit value (red in the low byte), not two coordinates:
// its words take every value and are never held at a limit.
void MetafileRecorder::AddColour(unsigned function, std::uint32_t rgb)
{
    std::vector<unsigned char> params;
    AppendLittle32(params, rgb);
    records_.push_back({function, std::move(params)});
}

// Enhanced records keep the arguments in call order at full 32-bit width. Colours pass through the
// signed type with their bits unchanged.
void MetafileRecorder::Add32(std::uint32_t type, std::initializer_list<std::int32_t> values)
{
    std::vector<unsigned char> params;
    for (std::int32_t value : values)
        AppendLittle32(params, static_cast<std::uint32_t>(value));
    records_.push_back({type, std::move(params)});
}

void MetafileRecorder::Include(int x, int y)
{
    // The stored box starts as zeros, so the first point has to replace it; merging would pull the
    // origin into every picture.
    if (!drawn_) {
        bounds_[0] = bounds_[2] = x;
        bounds_[1] = bounds_[3] = y;
        drawn_ = true;
        return;
    }
    bounds_[0] = std::min(bounds_[0], x);
    bounds_[1] = std::min(bounds_[1], y);
    bounds_[2] = std::max(bounds_[2], x);
    bounds_[3] = std::max(bounds_[3], y);
}

bool MetafileRecorder::DrawnBounds(int& left, int& top, int& right, int& bottom) const
{
    left = bounds_[0];
    top = bounds_[1];
    right = bounds_[2];
    bottom = bounds_[3];
    return drawn_;
}

// Does two jobs: returns the box of these points as the 16 bytes that begin an enhanced poly
// record, and widens the recorder's overall box through Include. An empty list would give an
// inverted box (INT_MAX to INT_MIN), which Poly prevents by returning early.
std::vector<unsigned char> MetafileRecorder::BoundsOf(const std::vector<Point>& points)
{
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (const Point& p : points) {
        l = std::min(l, p.first);
        t = std::min(t, p.second);
        r = std::max(r, p.first);
        b = std::max(b, p.second);
        Include(p.first, p.second);
    }
    std::vector<unsigned char> out;
    for (int v : {l, t, r, b})
        AppendLittle32(out, static_cast<std::uint32_t>(v));
    return out;
}

void MetafileRecorder::SetMapMode(int mode)
{
    if (format_ == MetafileFormat::kWindows)
        Add16(kWmfSetMapMode, {mode});
    else
        Add32(kEmrSetMapMode, {mode});
}

void MetafileRecorder::SetWindowOrg(int x, int y)
{
    // Standard order is y first; the enhanced record takes x first.
    if (format_ == MetafileFormat::kWindows)
        Add16(kWmfSetWindowOrg, {y, x});
    else
        Add32(kEmrSetWindowOrg, {x, y});
}

void MetafileRecorder::SetWindowExt(int x, int y)
{
    if (format_ == MetafileFormat::kWindows)
        Add16(kWmfSetWindowExt, {y, x});
    else
        Add32(kEmrSetWindowExt, {x, y});
}

void MetafileRecorder::SetBackgroundOpaque(bool opaque)
{
    const int mode = opaque ? 2 : 1;
    if (format_ == MetafileFormat::kWindows)
        Add16(kWmfSetBkMode, {mode});
    else
        Add32(kEmrSetBkMode, {mode});
}

void MetafileRecorder::SetBackgroundColour(std::uint32_t rgb)
{
    if (format_ == MetafileFormat::kWindows)
        AddColour(kWmfSetBkColor, rgb);
    else
        Add32(kEmrSetBkColor, {static_cast<std::int32_t>(rgb)});
}

void MetafileRecorder::SetTextColour(std::uint32_t rgb)
{
    if (format_ == MetafileFormat::kWindows)
        AddColour(kWmfSetTextColor, rgb);
    else
        Add32(kEmrSetTextColor, {static_cast<std::int32_t>(rgb)});
}

// Takes the lowest free slot because a player of a standard metafile does the same when it creates
// an object: those records carry no slot number, so both sides must reach the same one. The table
// never shrinks, so its size is the largest number of objects alive at once, which both headers
// need.
int MetafileRecorder::FreeSlot()
{
    for (std::size_t k = 0; k < slots_.size(); ++k)
        if (!slots_[k]) {
            slots_[k] = true;
            return static_cast<int>(k);
        }
    slots_.push_back(true);
    return static_cast<int>(slots_.size()) - 1;
}

void MetafileRecorder::Replace(int& slot, const std::vector<unsigned char>& standard_params, unsigned standard_function,
                               std::vector<unsigned char> enhanced_params, std::uint32_t enhanced_type)
{
    // The new slot is taken while the old one is still marked as used, since the old object is
    // deleted only after the new one is selected. With pen 0, brush 1 and font 2 in place, a
    // second pen gets slot 3 and frees 0, and the next new brush then gets 0.
    const int created = FreeSlot();
    if (format_ == MetafileFormat::kWindows) {
        // A standard metafile's object takes the lowest free slot by itself.
        records_.push_back({standard_function, standard_params});
        Add16(kWmfSelectObject, {created});
        // A slot of -1 means that nothing of this kind has been created yet, so there is nothing
        // to delete.
        if (slot >= 0)
            Add16(kWmfDeleteObject, {slot});
    } else {
        // Handle 0 is the metafile's own.
        std::vector<unsigned char> params;
        // Enhanced records name their handle, one above the slot: slot 0 is handle 1. The handle
        // comes before the object's own parameters.
        AppendLittle32(params, static_cast<std::uint32_t>(created + 1));
        params.insert(params.end(), enhanced_params.begin(), enhanced_params.end());
        records_.push_back({enhanced_type, std::move(params)});
        Add32(kEmrSelectObject, {created + 1});
        if (slot >= 0)
            Add32(kEmrDeleteObject, {slot + 1});
    }
    // Freed only now, in step with the delete record; freeing it before FreeSlot ran would hand
    // the new object the slot of one that still exists.
    if (slot >= 0)
        slots_[static_cast<std::size_t>(slot)] = false;
    slot = created;
}

void MetafileRecorder::SelectPen(int style, int width, std::uint32_t rgb)
{
    const int pen[3] = {style, width, static_cast<int>(rgb)};
    // The flag matters as well as the values: RestoreState clears it, so that an equal pen is
    // recorded again after a restore.
    if (has_pen_ && std::equal(pen, pen + 3, pen_))
        return;
    std::copy(pen, pen + 3, pen_);
    has_pen_ = true;
    std::vector<unsigned char> standard, enhanced;
    AppendLittle16(standard, static_cast<unsigned>(style));
    AppendLittle16(standard, Word(width));
    // The width is stored as a point whose y part is left at zero; the enhanced form does the same
    // with 32-bit values.
    AppendLittle16(standard, 0);
    AppendLittle32(standard, rgb);
    AppendLittle32(enhanced, static_cast<std::uint32_t>(style));
    AppendLittle32(enhanced, static_cast<std::uint32_t>(width));
    AppendLittle32(enhanced, 0);
    AppendLittle32(enhanced, rgb);
    Replace(pen_slot_, standard, kWmfCreatePen, enhanced, kEmrCreatePen);
}

void MetafileRecorder::SelectBrush(int style, std::uint32_t rgb, int hatch)
{
    // The hatch takes part in the comparison for every style, so a solid brush given another hatch
    // value is recorded as a new object.
    const int brush[3] = {style, static_cast<int>(rgb), hatch};
    if (has_brush_ && std::equal(brush, brush + 3, brush_))
        return;
    std::copy(brush, brush + 3, brush_);
    has_brush_ = true;
    std::vector<unsigned char> standard, enhanced;
    AppendLittle16(standard, static_cast<unsigned>(style));
    AppendLittle32(standard, rgb);
    AppendLittle16(standard, static_cast<unsigned>(hatch));
    AppendLittle32(enhanced, static_cast<std::uint32_t>(style));
    AppendLittle32(enhanced, rgb);
    AppendLittle32(enhanced, static_cast<std::uint32_t>(hatch));
    Replace(brush_slot_, standard, kWmfCreateBrush, enhanced, kEmrCreateBrush);
}

void MetafileRecorder::SelectFont(const MetafileFont& font)
{
    if (has_font_ && font == font_)
        return;
    // Kept for more than the comparison: Text reads the height from here to work out how far down
    // its box reaches.
    font_ = font;
    has_font_ = true;
    const std::string face = Face(font.face);
    // Quality: antialiased; pitch and family: default.
    const unsigned char flags[8] = {static_cast<unsigned char>(font.italic), static_cast<unsigned char>(font.underline),
                                    0, 0, 0, 0, 4, 0};
    std::vector<unsigned char> standard, enhanced;
    // Height, width, escapement, orientation and weight; the zeros leave the width to the font and
    // the text unrotated.
    for (int value : {font.height, 0, 0, 0, font.weight})
        AppendLittle16(standard, Word(value));
    standard.insert(standard.end(), flags, flags + 8);
    for (int k = 0; k < kFaceBytes; ++k)
        standard.push_back(k < static_cast<int>(face.size()) ? static_cast<unsigned char>(face[k]) : 0);
    for (int value : {font.height, 0, 0, 0, font.weight})
        AppendLittle32(enhanced, static_cast<std::uint32_t>(value));
    enhanced.insert(enhanced.end(), flags, flags + 8);
    // Each byte of the name is widened to one 16-bit character without any code page conversion,
    // so the field takes 64 bytes here against 32 in the standard record.
    for (int k = 0; k < kFaceBytes; ++k)
        AppendLittle16(enhanced, k < static_cast<int>(face.size()) ? static_cast<unsigned char>(face[k]) : 0);
    Replace(font_slot_, standard, kWmfCreateFont, enhanced, kEmrCreateFont);
}

void MetafileRecorder::Line(int x1, int y1, int x2, int y2)
{
    Include(x1, y1);
    Include(x2, y2);
    if (format_ == MetafileFormat::kWindows) {
        Add16(kWmfMoveTo, {y1, x1});
        Add16(kWmfLineTo, {y2, x2});
    } else {
        Add32(kEmrMoveTo, {x1, y1});
        Add32(kEmrLineTo, {x2, y2});
    }
}

// Fewer than two points leave neither a record nor a change to the bounds. Coordinates are x first
// in both formats, unlike the other standard records.
void MetafileRecorder::Poly(bool closed, const std::vector<Point>& points)
{
    if (points.size() < 2)
        return;
    if (format_ == MetafileFormat::kWindows) {
        // The count is a 16-bit word: long lines go in pieces that share
        // their end points.
        constexpr std::size_t kMost = 16000;
        // Only open lines are split, since each piece of a polygon would be closed on its own.
        if (!closed && points.size() > kMost) {
            // Stepping by one less than the piece size repeats the last point of a piece as the
            // first of the next, so no segment is lost. 16001 points give points 0 to 15999 and
            // then 15999 to 16000. The loop stops when fewer than two points remain. Each piece is
            // short enough not to be split again.
            for (std::size_t start = 0; start + 1 < points.size(); start += kMost - 1) {
                const std::size_t end = std::min(points.size(), start + kMost);
                Poly(false, std::vector<Point>(points.begin() + static_cast<long>(start),
                                               points.begin() + static_cast<long>(end)));
            }
            return;
        }
        // Called only to widen the overall box; a standard poly record has no bounds of its own,
        // so the returned bytes are dropped.
        BoundsOf(points);
        std::vector<unsigned char> params;
        const std::size_t count = std::min<std::size_t>(points.size(), 32767);
        AppendLittle16(params, static_cast<unsigned>(count));
        for (std::size_t k = 0; k < count; ++k) {
            AppendLittle16(params, Word(points[k].first));
            AppendLittle16(params, Word(points[k].second));
        }
        records_.push_back({closed ? kWmfPolygon : kWmfPolyline, std::move(params)});
        return;
    }
    std::vector<unsigned char> params = BoundsOf(points);
    AppendLittle32(params, static_cast<std::uint32_t>(points.size()));
    for (const Point& p : points) {
        AppendLittle32(params, static_cast<std::uint32_t>(p.first));
        AppendLittle32(params, static_cast<std::uint32_t>(p.second));
    }
    records_.push_back({closed ? kEmrPolygon : kEmrPolyline, std::move(params)});
}

void MetafileRecorder::Polyline(const std::vector<Point>& points) { Poly(false, points); }
void MetafileRecorder::Polygon(const std::vector<Point>& points) { Poly(true, points); }

void MetafileRecorder::Rectangle(int left, int top, int right, int bottom)
{
    Include(left, top);
    // Right and bottom are exclusive while the recorded box is inclusive: a rectangle from 0 to 10
    // reaches pixel 9.
    Include(right - 1, bottom - 1);
    if (format_ == MetafileFormat::kWindows)
        Add16(kWmfRectangle, {bottom, right, top, left});
    else
        Add32(kEmrRectangle, {left, top, right, bottom});
}

void MetafileRecorder::Ellipse(int left, int top, int right, int bottom)
{
    Include(left, top);
    Include(right - 1, bottom - 1);
    if (format_ == MetafileFormat::kWindows)
        Add16(kWmfEllipse, {bottom, right, top, left});
    else
        Add32(kEmrEllipse, {left, top, right, bottom});
}

void MetafileRecorder::Text(int x, int y, const std::string& text, const std::vector<int>& advances)
{
    if (text.empty())
        return;
    int width = 0;
    for (int advance : advances)
        width += advance;
    Include(x, y);
    // The box is as wide as the sum of the advances and as high as the font's negative height,
    // each at least one unit. Advances of 5, 6 and 5 at x = 10 reach x = 25. A font height of zero
    // or more counts as one row.
    Include(x + std::max(width, 1) - 1, y + std::max(-font_.height, 1) - 1);
    std::vector<unsigned char> params;
    if (format_ == MetafileFormat::kWindows) {
        const std::size_t length = std::min<std::size_t>(text.size(), 32767);
        AppendLittle16(params, static_cast<unsigned>(length));
        params.insert(params.end(), text.begin(), text.begin() + static_cast<long>(length));
        // Record sizes are counted in 16-bit words, so an odd number of characters needs a filler
        // byte. The length written above does not include it.
        Pad(params, 2);
        AppendLittle16(params, Word(y));
        AppendLittle16(params, Word(x));
        records_.push_back({kWmfTextOut, std::move(params)});
        return;
    }
    // Bounds left empty, compatible graphics mode, no scales; then the text
    // record: reference point, the characters and their advances.
    const std::uint32_t count = static_cast<std::uint32_t>(text.size());
    // Offsets count from the start of the record: 8 bytes of type and size, 28 of bounds, mode and
    // scales, 40 for the text description. The advances follow the characters at the next multiple
    // of 4: three characters take 6 bytes from 76, so the advances start at 84.
    const std::uint32_t string_at = 8 + 28 + 40;
    const std::uint32_t dx_at = string_at + ((2 * count + 3) / 4) * 4;
    for (std::uint32_t v : {0u, 0u, 0u, 0u, 1u, 0u, 0u})
        AppendLittle32(params, v);
    AppendLittle32(params, static_cast<std::uint32_t>(x));
    AppendLittle32(params, static_cast<std::uint32_t>(y));
    AppendLittle32(params, count);
    AppendLittle32(params, string_at);
    for (std::uint32_t v : {0u, 0u, 0u, 0u, 0u})
        AppendLittle32(params, v);
    AppendLittle32(params, dx_at);
    for (unsigned char c : text)
        AppendLittle16(params, c);
    Pad(params, 4);
    // One advance is written for each character whatever the length of the caller's list; missing
    // ones become 0 and extra ones are left out.
    for (std::uint32_t k = 0; k < count; ++k)
        AppendLittle32(params, static_cast<std::uint32_t>(k < advances.size() ? advances[k] : 0));
    records_.push_back({kEmrExtTextOutW, std::move(params)});
}

// Does not touch the drawn bounds: shapes recorded later count in full, even where the clip hides
// them.
void MetafileRecorder::IntersectClip(int left, int top, int right, int bottom)
{
    if (format_ == MetafileFormat::kWindows)
        Add16(kWmfIntersectClip, {bottom, right, top, left});
    else
        Add32(kEmrIntersectClip, {left, top, right, bottom});
}

void MetafileRecorder::SaveState()
{
    // An empty list gives a record of size and type alone.
    if (format_ == MetafileFormat::kWindows)
        Add16(kWmfSaveDc, {});
    else
        Add32(kEmrSaveDc, {});
}

void MetafileRecorder::RestoreState()
{
    if (format_ == MetafileFormat::kWindows)
        Add16(kWmfRestoreDc, {-1});
    else
        Add32(kEmrRestoreDc, {-1});
    // The objects selected before the saved state are back: select again.
    has_pen_ = has_brush_ = has_font_ = false;
}

// Sizes are in 16-bit words, and the file and largest-record sizes come before the records, so a
// first pass adds them up. Every record's parameters must have an even number of bytes, or the
// halved size would be one byte short.
std::vector<unsigned char> MetafileRecorder::StandardBytes() const
{
    std::vector<unsigned char> out;
    // The header's 9 words and the end record's 3. One polyline of two points has 5 words of
    // parameters and so a size of 8, which makes the total 20 words, or 40 bytes.
    std::uint32_t total_words = 9 + 3, largest = 3;
    for (const Record& r : records_) {
        const std::uint32_t words = 3 + static_cast<std::uint32_t>(r.params.size() / 2);
        total_words += words;
        largest = std::max(largest, words);
    }
    // Memory metafile, header of 9 words, version 3.0.
    AppendLittle16(out, 1);
    AppendLittle16(out, 9);
    AppendLittle16(out, 0x0300);
    AppendLittle32(out, total_words);
    AppendLittle16(out, static_cast<unsigned>(slots_.size()));
    AppendLittle32(out, largest);
    AppendLittle16(out, 0);
    for (const Record& r : records_) {
        AppendLittle32(out, 3 + static_cast<std::uint32_t>(r.params.size() / 2));
        AppendLittle16(out, r.type);
        out.insert(out.end(), r.params.begin(), r.params.end());
    }
    AppendLittle32(out, 3);
    AppendLittle16(out, 0);
    return out;
}

std::vector<unsigned char> MetafileRecorder::EnhancedBytes(const EnhancedHeader& h) const
{
    // The description: UTF-16, ending with two terminators.
    std::vector<unsigned char> description;
    for (unsigned char c : h.description)
        AppendLittle16(description, c);
    AppendLittle16(description, 0);
    AppendLittle16(description, 0);
    // Counted before padding, terminators included: a one-letter description is 3 characters in 6
    // bytes, padded to 8, which makes the header 116 bytes.
    const std::uint32_t description_chars = static_cast<std::uint32_t>(description.size() / 2);
    Pad(description, 4);
    const std::uint32_t header_size = kEmfHeaderSize + static_cast<std::uint32_t>(description.size());
    // The 20 bytes are the end-of-file record; each record adds 8 for its type and size. With no
    // records and an empty description the header is 112 bytes and the file 132. This sum is
    // written into the header, so it must match what is appended below.
    std::uint32_t total = header_size + 20;
    for (const Record& r : records_)
        total += 8 + static_cast<std::uint32_t>(r.params.size());
    int l = 0, t = 0, r = -1, b = -1;
    DrawnBounds(l, t, r, b);

    std::vector<unsigned char> out;
    out.reserve(total);
    AppendLittle32(out, kEmrHeader);
    AppendLittle32(out, header_size);
    for (int v : {l, t, r, b, 0, 0, h.frame_right, h.frame_bottom})
        AppendLittle32(out, static_cast<std::uint32_t>(v));
    AppendLittle32(out, kEmfSignature);
    AppendLittle32(out, 0x10000);
    AppendLittle32(out, total);
    // The header and the end-of-file record count too.
    AppendLittle32(out, static_cast<std::uint32_t>(records_.size() + 2));
    // One more than the slots, for handle 0.
    AppendLittle16(out, static_cast<unsigned>(slots_.size() + 1));
    AppendLittle16(out, 0);
    AppendLittle32(out, description_chars);
    AppendLittle32(out, kEmfHeaderSize);
    AppendLittle32(out, 0);   // palette entries
    for (int v : {h.device_pixels_x, h.device_pixels_y, h.device_mm_x, h.device_mm_y})
        AppendLittle32(out, static_cast<std::uint32_t>(v));
    AppendLittle32(out, 0);   // pixel format size and offset, no OpenGL
    AppendLittle32(out, 0);
    AppendLittle32(out, 0);
    // The same device size in micrometres, derived here so that it cannot disagree with the
    // millimetres.
    AppendLittle32(out, static_cast<std::uint32_t>(h.device_mm_x * 1000));
    AppendLittle32(out, static_cast<std::uint32_t>(h.device_mm_y * 1000));
    out.insert(out.end(), description.begin(), description.end());
    for (const Record& rec : records_) {
        AppendLittle32(out, rec.type);
        AppendLittle32(out, 8 + static_cast<std::uint32_t>(rec.params.size()));
        out.insert(out.end(), rec.params.begin(), rec.params.end());
    }
    // End of file: no palette, the palette offset, this record's size.
    for (std::uint32_t v : {static_cast<std::uint32_t>(kEmrEof), 20u, 0u, 16u, 20u})
        AppendLittle32(out, v);
    return out;
}

void SetReferenceDevice(EnhancedHeader& header, double dots_per_inch)
{
    constexpr int kMillimetres = 1000;
    const double pixels = kMillimetres * dots_per_inch / 25.4;
    // Zero, negative, NaN and very large resolutions all give 0 pixels; the range test also keeps
    // the rounded value within an int. At 96 dots an inch, 3779.53 becomes 3780.
    const int rounded = pixels > 0.0 && pixels < 1e9 ? static_cast<int>(std::lround(pixels)) : 0;
    header.device_pixels_x = header.device_pixels_y = rounded;
    header.device_mm_x = header.device_mm_y = kMillimetres;
}

std::vector<unsigned char> PlaceableHeader(int right, int bottom, int units_per_inch)
{
    std::vector<unsigned char> out;
    AppendLittle32(out, 0x9AC6CDD7u);
    for (int v : {0, 0, 0, right, bottom, units_per_inch, 0, 0})
        AppendLittle16(out, static_cast<unsigned>(v) & 0xFFFF);
    // XOR of the ten words written so far, so it must run before the checksum itself is appended.
    // The first two words give 0x5711; a box of 1000 by 500 at 1440 units an inch brings it to
    // 0x50AD.
    unsigned checksum = 0;
    for (std::size_t k = 0; k < out.size(); k += 2)
        checksum ^= GetLittle16(&out[k]);
    AppendLittle16(out, checksum);
    return out;
}
