// Windows metafiles written on a system that has none: the records of a
// standard metafile (.wmf, 16-bit coordinates) or of an enhanced metafile
// (.emf), built from the drawing calls, with the file headers. Colours are
// packed red in the low byte, then green, then blue.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class MetafileFormat { kWindows, kEnhanced };

// Mapping modes of a standard metafile.
enum { kMetafileIsotropic = 7, kMetafileAnisotropic = 8 };
// Pen styles.
enum { kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3, kPenNull = 5 };
// Brush styles and hatches.
enum { kBrushSolid = 0, kBrushNull = 1, kBrushHatched = 2 };

struct MetafileFont {
    int height = 0;          // negative: the character height in logical units
    int weight = 400;
    bool italic = false;
    bool underline = false;
    std::string face;        // 8-bit name, at most 31 bytes kept
    bool operator==(const MetafileFont& o) const
    {
        return height == o.height && weight == o.weight && italic == o.italic && underline == o.underline && face == o.face;
    }
};

// The rectangle of an enhanced metafile's header: the frame in hundredths
// of a millimetre, the description, and the reference device in pixels and
// millimetres (its micrometres follow from them).
struct EnhancedHeader {
    int frame_right = 0;
    int frame_bottom = 0;
    std::string description;
    int device_pixels_x = 0;
    int device_pixels_y = 0;
    int device_mm_x = 0;
    int device_mm_y = 0;
};

// The reference device of records drawn at dots_per_inch: a metre square
// at that resolution (100000 pixels over 1000 mm at 2540 dots an inch), so
// that its pixels a millimetre are the records' units.
void SetReferenceDevice(EnhancedHeader& header, double dots_per_inch);

class MetafileRecorder {
public:
    using Point = std::pair<int, int>;

    explicit MetafileRecorder(MetafileFormat format) : format_(format) {}
    MetafileFormat Format() const { return format_; }

    void SetMapMode(int mode);
    void SetWindowOrg(int x, int y);
    void SetWindowExt(int x, int y);
    void SetBackgroundOpaque(bool opaque);
    void SetBackgroundColour(std::uint32_t rgb);
    void SetTextColour(std::uint32_t rgb);
    // Each selection is recorded only when it differs from the selected one.
    void SelectPen(int style, int width, std::uint32_t rgb);
    void SelectBrush(int style, std::uint32_t rgb, int hatch = 0);
    void SelectFont(const MetafileFont& font);

    void Line(int x1, int y1, int x2, int y2);
    void Polyline(const std::vector<Point>& points);
    void Polygon(const std::vector<Point>& points);
    // Corners inclusive left and top, exclusive right and bottom.
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    // 8-bit text with its top-left corner at (x, y); advances are the
    // widths of its characters (the enhanced form records them).
    void Text(int x, int y, const std::string& text, const std::vector<int>& advances);
    void IntersectClip(int left, int top, int right, int bottom);
    void SaveState();
    void RestoreState();

    // The whole metafile: standard header, records and end record; or the
    // enhanced header, records and end-of-file record.
    std::vector<unsigned char> StandardBytes() const;
    std::vector<unsigned char> EnhancedBytes(const EnhancedHeader& header) const;
    // The bounds of everything drawn (inclusive), or false when nothing was.
    bool DrawnBounds(int& left, int& top, int& right, int& bottom) const;

private:
    struct Record {
        std::uint32_t type;                  // function (standard) or record type (enhanced)
        std::vector<unsigned char> params;   // without size and type
    };
    void Add(std::uint32_t standard_type, std::uint32_t enhanced_type, std::vector<unsigned char> params);
    void Add16(unsigned function, std::initializer_list<int> words);
    void AddColour(unsigned function, std::uint32_t rgb);
    void Add32(std::uint32_t type, std::initializer_list<std::int32_t> values);
    void Include(int x, int y);
    std::vector<unsigned char> BoundsOf(const std::vector<Point>& points);
    void Poly(bool closed, const std::vector<Point>& points);
    // Creates an object in the lowest free slot, selects it and deletes the
    // one it replaces.
    void Replace(int& slot, const std::vector<unsigned char>& standard_params, unsigned standard_function,
                 std::vector<unsigned char> enhanced_params, std::uint32_t enhanced_type);
    int FreeSlot();

    MetafileFormat format_;
    std::vector<Record> records_;
    std::vector<bool> slots_;
    int pen_slot_ = -1, brush_slot_ = -1, font_slot_ = -1;
    bool has_pen_ = false, has_brush_ = false, has_font_ = false;
    int pen_[3] = {};
    int brush_[3] = {};
    MetafileFont font_;
    bool drawn_ = false;
    int bounds_[4] = {};
};

// The 22-byte header in front of a placeable metafile: the picture's box
// (0, 0, right, bottom) in units of units_per_inch, with its checksum.
std::vector<unsigned char> PlaceableHeader(int right, int bottom, int units_per_inch);
