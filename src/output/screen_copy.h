// The screen copy: the picture a window keeps (its off-screen bitmap) as a
// packed device-independent bitmap (the 40-byte bitmap header, the colour
// table, then the rows bottom-up, each padded to 4 bytes), written as a .bmp
// file or put on the clipboard.
#pragma once

#include <memory>
#include <string>
#include <vector>

using PackedDib = std::vector<unsigned char>;

// The colours of the colour table of a bitmap header (40 or 12 bytes): a
// nonzero colours-used field of a 40-byte header, otherwise 2, 16 or 256
// for 1, 4 or 8 bits a pixel and 0 for other depths.
int DibColorCount(const unsigned char* header);
// The bytes of that colour table: 4 a colour (3 with a 12-byte header).
int DibPaletteSize(const unsigned char* header);

// The packed bitmap of width x height pixels given as RGB rows top-down
// (3 bytes a pixel), at 1, 4, 8 or 24 bits a pixel; the smaller depths take
// the nearest entry of the raster writer's colour table.
std::unique_ptr<PackedDib> PackDib(int width, int height, int bit_count, const unsigned char* rgb);

// Writes the packed bitmap as a .bmp file at path: 0 when written, 1 after a
// failure (shown with caption "Error"); the file at path then stays as it
// was.
int saveDIB(const PackedDib* dib, const std::string& path);

// The last destination of the screen copy: 0 .BMP file, 1 clipboard.
extern int save_graphics_destination;
