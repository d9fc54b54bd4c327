// An image file as Pillow decodes it, as a toolkit image for the GUI tests
// that read back what the program wrote.
#pragma once

#include "support/image_oracle.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <string>

// The pixels Pillow reads from path; an invalid image (and a failure) when
// it cannot.
inline wxImage PillowDecoded(const std::string& path)
{
    RgbPixels pixels;
    std::string messages;
    if (!DecodeImage("pillow", path, pixels, messages)) {
        ADD_FAILURE() << messages;
        return wxImage();
    }
    wxImage image(pixels.width, pixels.height);
    std::copy(pixels.rgb.begin(), pixels.rgb.end(), image.GetData());
    return image;
}
