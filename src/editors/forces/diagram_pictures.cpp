#include "editors/forces/diagram_pictures.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

enum Ink : unsigned char { kWhite = 0, kBlack = 1, kBlue = 2, kRed = 3 };

// A glyph five pixels wide, seven high above the base line and two below
// (rows left out are empty), one string of five '#' or '.' per row.
constexpr int kGlyphRows = 9;
struct Glyph {
    char c;
    const char* rows[kGlyphRows];
};

// Only the characters the pictures write.
const Glyph kGlyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'d', {"....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####"}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'g', {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'/', {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."}},
};

struct Point {
    int x, y;
};

class Canvas {
public:
    Canvas(int width, int height, std::vector<std::array<unsigned char, 3>> palette)
    {
        picture_.width = width;
        picture_.height = height;
        picture_.palette = std::move(palette);
        picture_.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kWhite);
    }

    void Set(int x, int y, unsigned char ink)
    {
        if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height)
            return;
        picture_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_.width) +
                        static_cast<std::size_t>(x)] = ink;
    }

    // A straight line; thick lines are three pixels wide.
    void Line(Point a, Point b, bool thick = false, unsigned char ink = kBlack)
    {
        int x = a.x, y = a.y;
        const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
        const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            Dot(x, y, thick ? 1 : 0, ink);
            if (x == b.x && y == b.y)
                break;
            const int e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y += sy;
            }
        }
    }

    // An atom: a disc of fill inside a black ring.
    void Atom(Point c, int radius, unsigned char fill = kWhite)
    {
        for (int y = -radius; y <= radius; ++y)
            for (int x = -radius; x <= radius; ++x) {
                const int r2 = x * x + y * y;
                if (r2 <= radius * radius)
                    Set(c.x + x, c.y + y, r2 > (radius - 1) * (radius - 1) ? static_cast<unsigned char>(kBlack) : fill);
            }
    }

    // The small cross of an atom that both coordinates share.
    void Cross(Point c)
    {
        for (int d = -2; d <= 2; ++d) {
            Set(c.x + d, c.y + d, kBlack);
            Set(c.x + d, c.y - d, kBlack);
        }
    }

    // The arc of the angle at apex between the directions to a and b (the
    // smaller side).
    void Arc(Point apex, Point a, Point b, int radius)
    {
        double from = std::atan2(a.y - apex.y, a.x - apex.x);
        double to = std::atan2(b.y - apex.y, b.x - apex.x);
        double span = to - from;
        while (span > kPi)
            span -= 2 * kPi;
        while (span < -kPi)
            span += 2 * kPi;
        const int steps = 4 * radius;
        for (int i = 0; i <= steps; ++i) {
            const double t = from + span * i / steps;
            Set(apex.x + static_cast<int>(std::lround(radius * std::cos(t))),
                apex.y + static_cast<int>(std::lround(radius * std::sin(t))), kBlack);
        }
    }

    // Text in the glyphs above, its top left corner at (x, y).
    void Text(int x, int y, const char* text)
    {
        for (; *text; ++text, x += 6)
            for (const Glyph& g : kGlyphs)
                if (g.c == *text)
                    for (int row = 0; row < kGlyphRows && g.rows[row]; ++row)
                        for (int col = 0; col < 5; ++col)
                            if (g.rows[row][col] == '#')
                                Set(x + col, y + row, kBlack);
    }

    // A digit centred on c.
    void Digit(Point c, int digit)
    {
        const char text[2] = {static_cast<char>('0' + digit), '\0'};
        Text(c.x - 2, c.y - 3, text);
    }

    PixelPicture Take() { return std::move(picture_); }

private:
    void Dot(int x, int y, int half, unsigned char ink)
    {
        for (int j = -half; j <= half; ++j)
            for (int i = -half; i <= half; ++i)
                Set(x + i, y + j, ink);
    }

    PixelPicture picture_;
};

const std::vector<std::array<unsigned char, 3>> kBlackOnWhite = {{255, 255, 255}, {0, 0, 0}};

// Numbered atoms joined by bonds: the bonds first, then the atoms over
// their ends.
void NumberedAtoms(Canvas& canvas, const std::vector<Point>& atoms, const std::vector<std::pair<int, int>>& bonds,
                   const std::vector<unsigned char>& fills)
{
    for (const auto& [a, b] : bonds)
        canvas.Line(atoms[static_cast<std::size_t>(a)], atoms[static_cast<std::size_t>(b)]);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        canvas.Atom(atoms[i], 6, fills[i]);
        canvas.Digit(atoms[i], static_cast<int>(i) + 1);
    }
}

// Atom 1 bonded to the centre 2, which is bonded to 3 and 4.
PixelPicture PsiPicture()
{
    Canvas canvas(52, 47, kBlackOnWhite);
    NumberedAtoms(canvas, {{26, 7}, {26, 24}, {9, 38}, {43, 38}}, {{0, 1}, {1, 2}, {1, 3}},
                  {kWhite, kWhite, kWhite, kWhite});
    return canvas.Take();
}

// The chain 1-2-3-4.
PixelPicture TauPicture()
{
    Canvas canvas(65, 45, {{255, 255, 255}, {0, 0, 0}, {170, 200, 255}, {255, 190, 170}});
    NumberedAtoms(canvas, {{8, 36}, {22, 10}, {42, 34}, {57, 8}}, {{0, 1}, {1, 2}, {2, 3}},
                  {kBlue, kRed, kRed, kBlue});
    return canvas.Take();
}

// One sketch of the interaction picture, in a cell of 73 by 72 pixels: the
// legs of its angles (apex first), its bond, the atoms, the shared ones.
struct Sketch {
    std::vector<std::array<Point, 3>> angles;   // apex, end, end
    std::vector<std::array<Point, 2>> bonds;    // drawn thick
    std::vector<Point> atoms;
    std::vector<Point> shared;
    int label;
};

void DrawSketch(Canvas& canvas, Point origin, const Sketch& sketch)
{
    auto at = [origin](Point p) { return Point{origin.x + p.x, origin.y + p.y}; };
    for (const auto& angle : sketch.angles) {
        canvas.Line(at(angle[0]), at(angle[1]));
        canvas.Line(at(angle[0]), at(angle[2]));
    }
    for (const auto& bond : sketch.bonds)
        canvas.Line(at(bond[0]), at(bond[1]), true);
    for (Point p : sketch.atoms)
        canvas.Atom(at(p), 4);
    // Two angles at one apex: two arcs apart.
    for (std::size_t i = 0; i < sketch.angles.size(); ++i) {
        const auto& angle = sketch.angles[i];
        const bool apex_again = i > 0 && sketch.angles[i - 1][0].x == angle[0].x && sketch.angles[i - 1][0].y == angle[0].y;
        canvas.Arc(at(angle[0]), at(angle[1]), at(angle[2]), apex_again ? 15 : 10);
    }
    for (Point p : sketch.shared)
        canvas.Cross(at(p));
    canvas.Digit(at({36, 64}), sketch.label);
}

// How a bond meets an angle (labels 0, 0, 1) and how two angles meet
// (0, 1, 0, 1, 2); shared atoms carry a cross.
PixelPicture InteractionPicture()
{
    Canvas canvas(447, 164, kBlackOnWhite);
    const Sketch bond_angle[] = {
        // The bond is a leg of the angle.
        {{{{{36, 12}, {12, 48}, {60, 48}}}}, {{{{36, 12}, {12, 48}}}}, {{36, 12}, {12, 48}, {60, 48}},
         {{36, 12}, {12, 48}}, 0},
        // The bond at the apex.
        {{{{{36, 30}, {12, 52}, {60, 52}}}}, {{{{36, 30}, {36, 6}}}}, {{36, 30}, {12, 52}, {60, 52}, {36, 6}},
         {{36, 30}}, 0},
        // The bond at an end atom.
        {{{{{24, 12}, {8, 48}, {44, 48}}}}, {{{{44, 48}, {66, 20}}}}, {{24, 12}, {8, 48}, {44, 48}, {66, 20}},
         {{44, 48}}, 1},
    };
    const Sketch angle_angle[] = {
        // A common apex and a common end atom.
        {{{{{36, 10}, {8, 48}, {36, 54}}}, {{{36, 10}, {36, 54}, {64, 48}}}}, {},
         {{36, 10}, {8, 48}, {36, 54}, {64, 48}}, {{36, 10}, {36, 54}}, 0},
        // A shared bond between different apices.
        {{{{{22, 20}, {8, 50}, {50, 20}}}, {{{50, 20}, {22, 20}, {64, 50}}}}, {},
         {{22, 20}, {50, 20}, {8, 50}, {64, 50}}, {{22, 20}, {50, 20}}, 1},
        // A common apex only.
        {{{{{36, 30}, {8, 8}, {8, 52}}}, {{{36, 30}, {64, 8}, {64, 52}}}}, {},
         {{36, 30}, {8, 8}, {8, 52}, {64, 8}, {64, 52}}, {{36, 30}}, 0},
        // The shared atom is the apex of one angle.
        {{{{{24, 30}, {6, 8}, {6, 52}}}, {{{54, 10}, {24, 30}, {64, 52}}}}, {},
         {{24, 30}, {6, 8}, {6, 52}, {54, 10}, {64, 52}}, {{24, 30}}, 1},
        // The shared atom is the apex of neither.
        {{{{{16, 10}, {6, 50}, {36, 44}}}, {{{56, 10}, {36, 44}, {66, 50}}}}, {},
         {{16, 10}, {6, 50}, {36, 44}, {56, 10}, {66, 50}}, {{36, 44}}, 2},
    };
    constexpr int kCellLeft = 78;
    constexpr int kCellWidth = 73;
    canvas.Text(4, 36, "Bond/Angle");
    for (int i = 0; i < 3; ++i)
        DrawSketch(canvas, {kCellLeft + i * kCellWidth, 6}, bond_angle[i]);
    canvas.Line({2, 82}, {444, 82});
    canvas.Text(4, 116, "Angle/Angle");
    for (int i = 0; i < 5; ++i)
        DrawSketch(canvas, {kCellLeft + i * kCellWidth, 88}, angle_angle[i]);
    return canvas.Take();
}

} // namespace

PixelPicture DiagramPicture(int kind)
{
    switch (kind) {
    case kPsiDiagram: return PsiPicture();
    case kTauDiagram: return TauPicture();
    case kInteractionDiagram: return InteractionPicture();
    default: return {};
    }
}
