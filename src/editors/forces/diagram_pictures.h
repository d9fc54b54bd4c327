// The explanatory pictures of the force-constant editors, drawn by the
// program itself into palette pixels (no fonts, no files): the bond-plane
// angle psi, the torsion angle tau and the types of interaction between
// two coordinates. The dialogs show them as bitmaps (GetDiagramBitmap,
// diagram_bitmaps_gui.h).
#pragma once

#include <array>
#include <vector>

enum DiagramKind {
    kPsiDiagram = 0,           // 52 x 47, black on white
    kTauDiagram = 1,           // 65 x 45, a few colours
    kInteractionDiagram = 2,   // 447 x 164, black on white
};

struct PixelPicture {
    int width = 0;
    int height = 0;
    std::vector<std::array<unsigned char, 3>> palette;   // red, green, blue
    std::vector<unsigned char> pixels;                    // palette index, row by row

    bool Empty() const { return width <= 0 || height <= 0; }
    const std::array<unsigned char, 3>& Colour(int x, int y) const
    {
        return palette[pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)]];
    }
};

// The picture of a kind above; any other kind gives an empty picture.
PixelPicture DiagramPicture(int kind);
