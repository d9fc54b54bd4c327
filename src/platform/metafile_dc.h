// A device context that records what is drawn on it as a Windows metafile
// (standard .wmf or enhanced .emf), for programs that draw on any wxDC. Its
// logical units are the metafile's units: a surface of width x height dots
// at dots_per_inch. Lines, polylines, polygons, rectangles, ellipses and
// text with solid or hatched brushes, pens, fonts, colours and clipping are
// recorded; bitmaps are not.
#pragma once

#include "platform/metafile_records.h"

#include <wx/dc.h>

class MetafileDC : public wxDC {
public:
    MetafileDC(MetafileFormat format, int width, int height, double dots_per_inch);
    // The records so far; the caller adds mapping records and takes the bytes.
    MetafileRecorder& Recorder();
};
