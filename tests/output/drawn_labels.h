// What a written black-and-white structure picture shows of its atoms and
// their labels, read as the file's reader reads it: the discs in the order
// they are drawn (later ones over earlier ones) and the white boxes of the
// labels with the text drawn on each.
//   enhanced metafile   EMR_ELLIPSE, EMR_RECTANGLE with a white brush,
//                       EMR_EXTTEXTOUTW
//   standard metafile   META_ELLIPSE, META_RECTANGLE with a white brush,
//                       META_TEXTOUT (objects in the lowest free slot)
//   PostScript          run by Ghostscript with fill and show reporting
//                       what they draw in device space (the EPS file,
//                       pages printed as PostScript)
#pragma once

#include "support/ghostscript.h"
#include "support/test_paths.h"
#include "view/structure_plot.h"
#include "view/structure_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct DrawnDisc {
    double x = 0.0, y = 0.0, radius = 0.0;
};
struct DrawnBox {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    std::string text;   // the text drawn next after the box
};
struct DrawnLabels {
    std::vector<DrawnDisc> discs;   // in the order drawn
    std::vector<DrawnBox> boxes;
    double units_per_inch = 0.0;
};

namespace drawn_labels {

// The box of a label is smaller than an inch: a white rectangle larger
// than that is the background.
inline bool LabelSized(const DrawnBox& b, double units_per_inch)
{
    return b.right - b.left < units_per_inch && b.bottom - b.top < units_per_inch;
}

// Each box takes the first text drawn after it.
inline void PairTexts(DrawnLabels& d, std::vector<std::pair<std::size_t, std::string>>& texts,
                      const std::vector<std::size_t>& box_at)
{
    for (std::size_t b = 0; b < d.boxes.size(); ++b)
        for (const auto& t : texts)
            if (t.first > box_at[b]) {
                d.boxes[b].text = t.second;
                break;
            }
}

} // namespace drawn_labels

// Its units an inch from the header's reference device (its pixels and
// millimetres across).
inline DrawnLabels ReadEnhancedMetafileLabels(const std::string& bytes)
{
    DrawnLabels d;
    const auto at = [&](std::size_t k) {
        std::uint32_t v = 0;
        for (int b = 3; b >= 0; --b)
            v = v << 8 | static_cast<unsigned char>(bytes.at(k + static_cast<std::size_t>(b)));
        return v;
    };
    const auto value = [&](std::size_t k) { return static_cast<double>(static_cast<std::int32_t>(at(k))); };
    std::map<std::uint32_t, std::uint32_t> brushes = {{0x80000000u, 0xFFFFFFu}};
    std::uint32_t brush = 0;
    std::vector<std::pair<std::size_t, std::string>> texts;
    std::vector<std::size_t> box_at;
    if (bytes.size() < 88 || at(0) != 1 || at(40) != 0x464D4520u)
        return d;
    const double units_per_inch = static_cast<double>(at(72)) / at(80) * 25.4;
    d.units_per_inch = units_per_inch;
    std::size_t index = 0;
    for (std::size_t k = 0; k + 8 <= bytes.size(); ++index) {
        const std::uint32_t type = at(k), size = at(k + 4);
        if (size < 8 || k + size > bytes.size())
            break;
        if (type == 39) {   // EMR_CREATEBRUSHINDIRECT: handle, style, colour
            brushes[at(k + 8)] = at(k + 16);
        } else if (type == 38 || type == 40) {   // EMR_CREATEPEN, EMR_DELETEOBJECT
            brushes.erase(at(k + 8));
        } else if (type == 37) {   // EMR_SELECTOBJECT
            const auto found = brushes.find(at(k + 8));
            if (found != brushes.end())
                brush = found->second;
        } else if (type == 42) {   // EMR_ELLIPSE: its box
            const double l = value(k + 8), t = value(k + 12), r = value(k + 16), b = value(k + 20);
            d.discs.push_back({(l + r) / 2.0, (t + b) / 2.0, (r - l) / 2.0});
        } else if (type == 43) {   // EMR_RECTANGLE, inclusive-exclusive
            const DrawnBox b{value(k + 8), value(k + 12), value(k + 16), value(k + 20), ""};
            if ((brush & 0xFFFFFF) == 0xFFFFFF && drawn_labels::LabelSized(b, units_per_inch)) {
                d.boxes.push_back(b);
                box_at.push_back(index);
            }
        } else if (type == 84) {   // EMR_EXTTEXTOUTW: the characters at offString, 16 bits each
            const std::uint32_t count = at(k + 44), offset = at(k + 48);
            std::string text;
            for (std::uint32_t c = 0; c < count && k + offset + 2 * c + 1 < bytes.size(); ++c)
                text += static_cast<char>(bytes[k + offset + 2 * c]);
            texts.push_back({index, text});
        }
        k += size;
    }
    drawn_labels::PairTexts(d, texts, box_at);
    return d;
}

// Its units an inch from the placeable header (none without one).
inline DrawnLabels ReadStandardMetafileLabels(const std::string& bytes)
{
    DrawnLabels d;
    const auto word = [&](std::size_t k) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes.at(k)) |
                                     static_cast<unsigned char>(bytes.at(k + 1)) << 8);
    };
    const auto value = [&](std::size_t k) { return static_cast<double>(static_cast<std::int16_t>(word(k))); };
    const auto dword = [&](std::size_t k) { return word(k) | static_cast<std::uint32_t>(word(k + 2)) << 16; };
    std::size_t k = 0;
    if (bytes.size() < 22 || dword(0) != 0x9AC6CDD7u)   // a placeable header
        return d;
    const double units_per_inch = word(14);
    d.units_per_inch = units_per_inch;
    k = 22;
    if (k + 18 > bytes.size())
        return d;
    k += 2 * word(k + 2);   // the header's size in words
    // Objects: -1 a free slot, else the brush colour (or 0x1000000 for any
    // other object).
    std::vector<std::int64_t> slots;
    std::int64_t brush = -1;
    std::vector<std::pair<std::size_t, std::string>> texts;
    std::vector<std::size_t> box_at;
    const auto create = [&](std::int64_t object) {
        for (auto& slot : slots)
            if (slot == -1) {
                slot = object;
                return;
            }
        slots.push_back(object);
    };
    for (std::size_t index = 0; k + 6 <= bytes.size(); ++index) {
        const std::uint32_t size = dword(k);
        const unsigned function = word(k + 4);
        if (size < 3 || k + 2 * static_cast<std::size_t>(size) > bytes.size() || function == 0)
            break;
        const std::size_t p = k + 6;
        switch (function) {
        case 0x02FC:   // META_CREATEBRUSHINDIRECT: style, colour, hatch
            create(dword(p + 2) & 0xFFFFFF);
            break;
        case 0x02FA:   // pen
        case 0x02FB:   // font
        case 0x00F7:   // palette
        case 0x0142:   // pattern brush
        case 0x01F9:
        case 0x06FF:   // region
            create(0x1000000);
            break;
        case 0x01F0:   // META_DELETEOBJECT
            if (word(p) < slots.size())
                slots[word(p)] = -1;
            break;
        case 0x012D:   // META_SELECTOBJECT
            if (word(p) < slots.size() && slots[word(p)] >= 0 && slots[word(p)] != 0x1000000)
                brush = slots[word(p)];
            break;
        case 0x0418: {   // META_ELLIPSE: bottom, right, top, left
            const double b = value(p), r = value(p + 2), t = value(p + 4), l = value(p + 6);
            d.discs.push_back({(l + r) / 2.0, (t + b) / 2.0, (r - l) / 2.0});
            break;
        }
        case 0x041B: {   // META_RECTANGLE: bottom, right, top, left
            const DrawnBox b{value(p + 6), value(p + 4), value(p + 2), value(p), ""};
            if (brush == 0xFFFFFF && drawn_labels::LabelSized(b, units_per_inch)) {
                d.boxes.push_back(b);
                box_at.push_back(index);
            }
            break;
        }
        case 0x0521: {   // META_TEXTOUT: length, the bytes (to an even count), y, x
            const unsigned length = word(p);
            texts.push_back({index, bytes.substr(p + 2, length)});
            break;
        }
        default:
            break;
        }
        k += 2 * static_cast<std::size_t>(size);
    }
    drawn_labels::PairTexts(d, texts, box_at);
    return d;
}

// A PostScript page (the EPS file, or a page printed as PostScript) run
// by Ghostscript at 300 dots an inch, its fill and show reporting in
// device space each disc (a filled path of curves: its middle and radius
// from the box of its outline), each white fill of straight lines (a
// label's box) and each text shown. A text shown in pieces (kerned) is one
// text: a piece that starts where the last one ended goes on it.
inline DrawnLabels ReadPostScriptLabels(const std::string& path, std::string& messages)
{
    DrawnLabels d;
    const std::string prefix =
        "/queltan_fill /fill load def /queltan_show /show load def\n"
        "/queltan_print { 30 string cvs print ( ) print } bind def\n"
        "(DPI ) print 72 0 matrix defaultmatrix dtransform dup mul exch dup mul add sqrt queltan_print (\\n) print\n"
        "/fill { /queltan_curved false def\n"
        "  { pop pop } { pop pop } { 6 { pop } repeat /queltan_curved true def } { } pathforall\n"
        "  gsave 0.01 setflat flattenpath pathbbox grestore\n"
        "  transform /queltan_y1 exch def /queltan_x1 exch def transform /queltan_y0 exch def /queltan_x0 exch def\n"
        "  queltan_curved {\n"
        "    (DISC ) print queltan_x0 queltan_x1 add 2 div queltan_print queltan_y0 queltan_y1 add 2 div queltan_print\n"
        "    queltan_x1 queltan_x0 sub abs 2 div queltan_print (\\n) print\n"
        "  } { currentgray 1 eq {\n"
        "    (BOX ) print queltan_x0 queltan_print queltan_y0 queltan_print queltan_x1 queltan_print\n"
        "    queltan_y1 queltan_print (\\n) print } if\n"
        "  } ifelse\n"
        "  queltan_fill } def\n"
        "/show { currentpoint transform (TEXT ) print exch queltan_print queltan_print dup queltan_show\n"
        "  currentpoint transform exch queltan_print queltan_print print (\\n) print } def\n";
    TempDir dir;
    const std::string prefix_path = dir.Write("report.ps", prefix);
    const GhostscriptRun run = RunGhostscript("-sDEVICE=nullpage -r300 " + prefix_path + " " + path);
    messages = run.messages;
    if (!run.ok)
        return d;
    std::istringstream lines(run.messages);
    std::string line;
    std::vector<std::pair<std::size_t, std::string>> texts;
    std::vector<std::size_t> box_at;
    double text_end[2] = {0.0, 0.0};
    std::size_t last_text = static_cast<std::size_t>(-2);
    for (std::size_t index = 0; std::getline(lines, line); ++index) {
        double v[4];
        int used = 0;
        if (line.rfind("DPI ", 0) == 0 && std::sscanf(line.c_str() + 4, "%lf", &v[0]) == 1) {
            d.units_per_inch = v[0];
        } else if (line.rfind("DISC ", 0) == 0 &&
                   std::sscanf(line.c_str() + 5, "%lf %lf %lf", &v[0], &v[1], &v[2]) == 3) {
            d.discs.push_back({v[0], v[1], v[2]});
        } else if (line.rfind("BOX ", 0) == 0 &&
                   std::sscanf(line.c_str() + 4, "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) == 4) {
            // Two opposite corners, in either order.
            const DrawnBox b{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3]),
                             ""};
            if (drawn_labels::LabelSized(b, d.units_per_inch)) {
                d.boxes.push_back(b);
                box_at.push_back(index);
            }
        } else if (line.rfind("TEXT ", 0) == 0 &&
                   std::sscanf(line.c_str() + 5, "%lf %lf %lf %lf %n", &v[0], &v[1], &v[2], &v[3], &used) == 4) {
            const std::string text = line.substr(5 + static_cast<std::size_t>(used));
            if (last_text + 1 == index && std::hypot(v[0] - text_end[0], v[1] - text_end[1]) < 3.0)
                texts.back().second += text;
            else
                texts.push_back({index, text});
            text_end[0] = v[2];
            text_end[1] = v[3];
            last_text = index;
        }
    }
    drawn_labels::PairTexts(d, texts, box_at);
    return d;
}

// The share of each disc that no disc drawn after it covers, on a grid of
// 40 x 40 points over its box. A part within rounding of a later disc's
// rim does not show: discs at one place may stand a unit apart where the
// device's coordinates are rounded.
inline std::vector<double> ShownShares(const std::vector<DrawnDisc>& discs, double rounding)
{
    constexpr int kGrid = 40;
    std::vector<double> shown(discs.size(), 0.0);
    for (std::size_t i = 0; i < discs.size(); ++i) {
        const DrawnDisc& d = discs[i];
        std::vector<const DrawnDisc*> later;
        for (std::size_t k = i + 1; k < discs.size(); ++k) {
            const DrawnDisc& e = discs[k];
            if (std::hypot(e.x - d.x, e.y - d.y) < d.radius + e.radius + rounding)
                later.push_back(&e);
        }
        int inside = 0, free = 0;
        for (int a = 0; a < kGrid; ++a)
            for (int b = 0; b < kGrid; ++b) {
                const double x = d.x + d.radius * (-1.0 + (2 * a + 1.0) / kGrid),
                             y = d.y + d.radius * (-1.0 + (2 * b + 1.0) / kGrid);
                if (std::hypot(x - d.x, y - d.y) > d.radius)
                    continue;
                ++inside;
                bool covered = false;
                for (const DrawnDisc* e : later)
                    covered = covered || std::hypot(x - e->x, y - e->y) <= e->radius + rounding;
                free += !covered;
            }
        shown[i] = inside ? static_cast<double>(free) / inside : 0.0;
    }
    return shown;
}

// The plotted atoms' discs in the view (model units, across and up), from
// the back to the front, and the share of each that shows.
struct ViewDisc {
    int atom = 0;
    DrawnDisc disc;
    double depth = 0.0;
    double shown = 1.0;
};
inline std::vector<ViewDisc> ViewDiscs()
{
    std::vector<ViewDisc> view;
    for (int j = 1; j <= PlottedAtomCount(); ++j) {
        double x, y, z;
        if (AtomPosition(j, x, y, z))
            view.push_back({j, {y, z, AtomPlotParams.atom_radius}, x, 1.0});
    }
    std::stable_sort(view.begin(), view.end(), [](const ViewDisc& a, const ViewDisc& b) { return a.depth < b.depth; });
    std::vector<DrawnDisc> discs;
    for (const ViewDisc& v : view)
        discs.push_back(v.disc);
    const std::vector<double> shown = ShownShares(discs, 0.0);
    for (std::size_t i = 0; i < view.size(); ++i)
        view[i].shown = shown[i];
    return view;
}
