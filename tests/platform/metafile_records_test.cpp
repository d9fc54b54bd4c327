// The records of standard and enhanced metafiles, walked record by record
// against the published layouts: sizes that add up, headers, the object
// slots of pens, brushes and fonts, and the placeable header's checksum.
#include "platform/metafile_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::uint32_t Little(const Bytes& b, std::size_t at, int width)
{
    std::uint32_t v = 0;
    for (int k = width - 1; k >= 0; --k)
        v = v << 8 | b.at(at + static_cast<std::size_t>(k));
    return v;
}
std::int16_t Signed16(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(Little(b, at, 2)); }

struct WmfRecord {
    unsigned function;
    std::size_t at;   // of the parameters
    std::uint32_t words;
};

// The records of a standard metafile after its 18-byte header; fails the
// test when the sizes do not end exactly at the end record.
std::vector<WmfRecord> WmfRecords(const Bytes& b)
{
    std::vector<WmfRecord> out;
    std::size_t at = 18;
    while (at + 6 <= b.size()) {
        const std::uint32_t words = Little(b, at, 4);
        const unsigned function = Little(b, at + 4, 2);
        EXPECT_GE(words, 3u);
        if (words < 3)
            break;
        out.push_back({function, at + 6, words});
        at += 2 * static_cast<std::size_t>(words);
        if (function == 0)
            break;
    }
    EXPECT_EQ(at, b.size()) << "records do not end at the end of the metafile";
    return out;
}

struct EmfRecord {
    std::uint32_t type;
    std::size_t at;   // of the record
    std::uint32_t size;
};

std::vector<EmfRecord> EmfRecords(const Bytes& b)
{
    std::vector<EmfRecord> out;
    std::size_t at = 0;
    while (at + 8 <= b.size()) {
        const std::uint32_t type = Little(b, at, 4), size = Little(b, at + 4, 4);
        EXPECT_EQ(size % 4, 0u) << "record " << type;
        if (size < 8)
            break;
        out.push_back({type, at, size});
        at += size;
    }
    EXPECT_EQ(at, b.size()) << "record sizes do not add up to the file";
    return out;
}

// A picture that uses every kind of record.
void DrawAll(MetafileRecorder& m)
{
    m.SetWindowOrg(0, 0);
    m.SetWindowExt(7620, 5080);
    m.SelectPen(kPenSolid, 3, 0x0000FF);
    m.SelectBrush(kBrushSolid, 0xFF9900);
    m.Rectangle(10, 20, 110, 220);
    m.SelectPen(kPenSolid, 3, 0x0000FF);   // the same pen: nothing recorded
    m.SelectPen(kPenDash, 1, 0x00FF00);
    m.Line(-5, 7, 300, 400);
    m.Polyline({{0, 0}, {10, 10}, {20, 0}});
    m.SelectBrush(kBrushHatched, 0x000000, 4);
    m.Polygon({{0, 0}, {10, 10}, {20, 0}});
    m.Ellipse(50, 60, 70, 80);
    MetafileFont font;
    font.height = -120;
    font.face = "Times New Roman";
    m.SelectFont(font);
    m.SetTextColour(0x123456);
    m.SetBackgroundOpaque(false);
    m.Text(100, 200, "Ab(c)", {30, 30, 20, 30, 20});
    m.SaveState();
    m.IntersectClip(0, 0, 50, 50);
    m.RestoreState();
}

} // namespace

TEST(PlaceableHeader, KeyBoxUnitsAndChecksum)
{
    struct Case {
        int right, bottom, units;
        unsigned checksum;
    } const cases[] = {
        {288, 192, 96, 0x5691},                                // 3 x 2 in at 96 dpi
        {0, 0, 0, 0x5711},                                     // the key's words alone
        {7620, 5080, 2540, 0x5711u ^ 7620u ^ 5080u ^ 2540u},   // a clipboard picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        const Bytes h = PlaceableHeader(c.right, c.bottom, c.units);
        ASSERT_EQ(h.size(), 22u);
        EXPECT_EQ((Bytes{h[0], h[1], h[2], h[3]}), (Bytes{0xD7, 0xCD, 0xC6, 0x9A}));
        EXPECT_EQ(Little(h, 4, 2), 0u);
        EXPECT_EQ(Little(h, 6, 2), 0u);
        EXPECT_EQ(Little(h, 8, 2), 0u);
        EXPECT_EQ(Little(h, 10, 2), static_cast<unsigned>(c.right));
        EXPECT_EQ(Little(h, 12, 2), static_cast<unsigned>(c.bottom));
        EXPECT_EQ(Little(h, 14, 2), static_cast<unsigned>(c.units));
        EXPECT_EQ(Little(h, 16, 4), 0u);
        EXPECT_EQ(Little(h, 20, 2), c.checksum);
    }
}

TEST(StandardMetafile, HeaderSizesRecordsAndObjectSlots)
{
    MetafileRecorder m(MetafileFormat::kWindows);
    DrawAll(m);
    const Bytes b = m.StandardBytes();
    EXPECT_EQ(Little(b, 0, 2), 1u);
    EXPECT_EQ(Little(b, 2, 2), 9u);
    EXPECT_EQ(Little(b, 4, 2), 0x0300u);
    EXPECT_EQ(2 * Little(b, 6, 4), b.size());
    const std::vector<WmfRecord> records = WmfRecords(b);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().function, 0u);
    std::uint32_t largest = 0;
    for (const WmfRecord& r : records)
        largest = std::max(largest, r.words);
    EXPECT_EQ(Little(b, 12, 4), largest);

    std::vector<unsigned> functions;
    for (const WmfRecord& r : records)
        functions.push_back(r.function);
    // Pens, brushes and the font take slots 0, 1 and 2; a replaced object
    // frees its slot for the next one.
    const std::vector<unsigned> expected = {
        0x020B, 0x020C,                   // window origin and extent
        0x02FA, 0x012D,                   // pen into slot 0
        0x02FC, 0x012D,                   // brush into slot 1
        0x041B,                           // rectangle
        0x02FA, 0x012D, 0x01F0,           // new pen: slot 2, old pen freed
        0x0214, 0x0213, 0x0325,           // move, line, polyline
        0x02FC, 0x012D, 0x01F0,           // hatched brush: slot 0, old brush freed
        0x0324, 0x0418,                   // polygon, ellipse
        0x02FB, 0x012D,                   // font into slot 1
        0x0209, 0x0102, 0x0521,           // text colour, background mode, text
        0x001E, 0x0416, 0x0127,           // save, clip, restore
        0x0000};
    EXPECT_EQ(functions, expected);
    EXPECT_EQ(Little(b, 10, 2), 3u) << "objects";
    auto params = [&](int k) { return records[static_cast<std::size_t>(k)].at; };
    // Window extent: y first.
    EXPECT_EQ(Little(b, params(1), 2), 5080u);
    EXPECT_EQ(Little(b, params(1) + 2, 2), 7620u);
    // Pen: style, width, colour.
    EXPECT_EQ(Little(b, params(2), 2), 0u);
    EXPECT_EQ(Little(b, params(2) + 2, 2), 3u);
    EXPECT_EQ(Little(b, params(2) + 6, 4), 0x0000FFu);
    // Rectangle: bottom, right, top, left.
    EXPECT_EQ(Little(b, params(6), 2), 220u);
    EXPECT_EQ(Little(b, params(6) + 6, 2), 10u);
    // The new pen goes to slot 2 and slot 0 is deleted.
    EXPECT_EQ(Little(b, params(8), 2), 2u);
    EXPECT_EQ(Little(b, params(9), 2), 0u);
    // Move to (-5, 7): y, x.
    EXPECT_EQ(Signed16(b, params(10)), 7);
    EXPECT_EQ(Signed16(b, params(10) + 2), -5);
    // Polyline: count, then x, y pairs.
    EXPECT_EQ(Little(b, params(12), 2), 3u);
    EXPECT_EQ(Little(b, params(12) + 6, 2), 10u);
    // Font: height, weight and the face.
    EXPECT_EQ(Signed16(b, params(18)), -120);
    EXPECT_EQ(Little(b, params(18) + 8, 2), 400u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[params(18) + 18])), "Times New Roman");
    // Text: length, the bytes padded to a word, y, x.
    const std::size_t text = params(22);
    EXPECT_EQ(Little(b, text, 2), 5u);
    EXPECT_EQ(std::string(b.begin() + static_cast<long>(text) + 2, b.begin() + static_cast<long>(text) + 7), "Ab(c)");
    EXPECT_EQ(Little(b, text + 8, 2), 200u);
    EXPECT_EQ(Little(b, text + 10, 2), 100u);
}

TEST(StandardMetafile, CoordinatesBeyondSixteenBitsAreHeldAtTheLimit)
{
    MetafileRecorder m(MetafileFormat::kWindows);
    m.SelectPen(kPenSolid, 1, 0);
    m.Line(40000, -40000, 0, 0);
    const Bytes b = m.StandardBytes();
    const std::vector<WmfRecord> records = WmfRecords(b);
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(Signed16(b, records[2].at), -32768);
    EXPECT_EQ(Signed16(b, records[2].at + 2), 32767);
}

TEST(EnhancedMetafile, HeaderFrameDescriptionRecordsAndEndOfFile)
{
    MetafileRecorder m(MetafileFormat::kEnhanced);
    DrawAll(m);
    EnhancedHeader h;
    h.frame_right = 7620;
    h.frame_bottom = 5080;
    h.description = "QUELTAN";
    h.device_pixels_x = 1280;
    h.device_pixels_y = 1024;
    h.device_mm_x = 338;
    h.device_mm_y = 270;
    const Bytes b = m.EnhancedBytes(h);
    const std::vector<EmfRecord> records = EmfRecords(b);
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.front().type, 1u);
    EXPECT_EQ(Little(b, 40, 4), 0x464D4520u);   // " EMF"
    EXPECT_EQ((std::string(b.begin() + 40, b.begin() + 44)), " EMF");
    EXPECT_EQ(Little(b, 48, 4), b.size());
    EXPECT_EQ(Little(b, 52, 4), records.size());
    // Frame in hundredths of a millimetre.
    EXPECT_EQ(Little(b, 24, 4), 0u);
    EXPECT_EQ(Little(b, 28, 4), 0u);
    EXPECT_EQ(Little(b, 32, 4), 7620u);
    EXPECT_EQ(Little(b, 36, 4), 5080u);
    // Bounds of what was drawn: the line from (-5, 7) to (300, 400) and
    // the rectangle down to 219.
    EXPECT_EQ(static_cast<std::int32_t>(Little(b, 8, 4)), -5);
    EXPECT_EQ(Little(b, 16, 4), 300u);
    EXPECT_EQ(Little(b, 20, 4), 400u);
    // Reference device and the description, in UTF-16 with two ends.
    EXPECT_EQ(Little(b, 72, 4), 1280u);
    EXPECT_EQ(Little(b, 80, 4), 338u);
    EXPECT_EQ(Little(b, 100, 4), 338000u);
    EXPECT_EQ(Little(b, 60, 4), 9u);
    const std::size_t description = Little(b, 64, 4);
    EXPECT_EQ(description, 108u);
    std::string text;
    for (std::size_t k = 0; k < 7; ++k)
        text += static_cast<char>(Little(b, description + 2 * k, 2));
    EXPECT_EQ(text, "QUELTAN");
    // Handles: the metafile's own and three objects.
    EXPECT_EQ(Little(b, 56, 2), 4u);
    // The last record ends the file.
    const EmfRecord& end = records.back();
    EXPECT_EQ(end.type, 14u);
    EXPECT_EQ(end.size, 20u);
    EXPECT_EQ(Little(b, end.at + 16, 4), 20u);

    // The text record: reference point, count, the string and its advances.
    const EmfRecord* text_record = nullptr;
    for (const EmfRecord& r : records)
        if (r.type == 84)
            text_record = &r;
    ASSERT_NE(text_record, nullptr);
    const std::size_t t = text_record->at;
    EXPECT_EQ(Little(b, t + 36, 4), 100u);
    EXPECT_EQ(Little(b, t + 40, 4), 200u);
    EXPECT_EQ(Little(b, t + 44, 4), 5u);
    const std::size_t chars = t + Little(b, t + 48, 4), dx = t + Little(b, t + 72, 4);
    EXPECT_EQ(Little(b, chars, 2), static_cast<unsigned>('A'));
    EXPECT_EQ(Little(b, chars + 6, 2), static_cast<unsigned>('c'));
    EXPECT_EQ(Little(b, dx + 8, 4), 20u);
    EXPECT_EQ(dx + 20, t + text_record->size);
}

// Every colour word holds the colour as drawn, whatever its green or blue:
// the bytes of a colour are red, green, blue and a zero, in both kinds.
TEST(MetafileColours, EveryColourIsRecordedAsDrawn)
{
    struct Rgb {
        unsigned char red, green, blue;
    };
    const Rgb colours[] = {{0, 255, 0}, {255, 127, 0}, {0, 128, 0}, {255, 255, 255}, {18, 52, 86}, {0, 0, 255}};
    struct Use {
        const char* name;
        unsigned standard;      // function of the standard record
        std::size_t standard_at;   // offset of the colour in its parameters
        std::uint32_t enhanced;    // type of the enhanced record
        std::size_t enhanced_at;   // offset of the colour in the record
    } const uses[] = {
        {"text", 0x0209, 0, 24, 8},
        {"background", 0x0201, 0, 25, 8},
        {"pen", 0x02FA, 6, 38, 24},
        {"brush", 0x02FC, 2, 39, 16},
    };
    for (const Rgb& c : colours) {
        const std::uint32_t rgb = c.red | c.green << 8 | static_cast<std::uint32_t>(c.blue) << 16;
        for (const Use& use : uses) {
            SCOPED_TRACE(std::string(use.name) + " " + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
                         std::to_string(c.blue));
            for (MetafileFormat format : {MetafileFormat::kWindows, MetafileFormat::kEnhanced}) {
                MetafileRecorder m(format);
                const std::string kind = use.name;
                if (kind == "text")
                    m.SetTextColour(rgb);
                else if (kind == "background")
                    m.SetBackgroundColour(rgb);
                else if (kind == "pen")
                    m.SelectPen(kPenSolid, 1, rgb);
                else
                    m.SelectBrush(kBrushSolid, rgb);
                std::size_t at = std::string::npos;
                Bytes b;
                if (format == MetafileFormat::kWindows) {
                    b = m.StandardBytes();
                    for (const WmfRecord& r : WmfRecords(b))
                        if (r.function == use.standard)
                            at = r.at + use.standard_at;
                } else {
                    EnhancedHeader h;
                    b = m.EnhancedBytes(h);
                    for (const EmfRecord& r : EmfRecords(b))
                        if (r.type == use.enhanced)
                            at = r.at + use.enhanced_at;
                }
                ASSERT_NE(at, std::string::npos);
                EXPECT_EQ((Bytes{b.at(at), b.at(at + 1), b.at(at + 2), b.at(at + 3)}),
                          (Bytes{c.red, c.green, c.blue, 0}))
                    << (format == MetafileFormat::kWindows ? "standard" : "enhanced");
            }
        }
    }
}
