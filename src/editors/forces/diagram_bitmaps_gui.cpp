/*
 * Turns the pixel picture drawn for a diagram kind into a wxBitmap by copying its colours through
 * a wxImage.
 */
#include "editors/forces/diagram_bitmaps_gui.h"

#include "editors/forces/diagram_pictures.h"

#include <wx/image.h>

wxBitmap GetDiagramBitmap(int kind)
{
    const PixelPicture picture = DiagramPicture(kind);
    if (picture.Empty())
        return wxNullBitmap;
    // Not cleared to black first, since the loops below overwrite every byte.
    wxImage image(picture.width, picture.height, false);
    // The image keeps ownership of this buffer: rows from the top, three bytes per pixel, so the
    // loop order must stay y, x, c.
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const auto& colour = picture.Colour(x, y);
            for (int c = 0; c < 3; ++c)
                *rgb++ = colour[static_cast<std::size_t>(c)];
        }
    return wxBitmap(image);
}
