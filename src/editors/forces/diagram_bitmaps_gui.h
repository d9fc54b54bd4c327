// The explanatory pictures of the force-constant editors as bitmaps.
#pragma once

#include <wx/bitmap.h>

// A new bitmap of picture kind (DiagramKind, diagram_pictures.h): 0 psi,
// 1 tau, 2 the interaction types. Any other kind gives the null bitmap.
wxBitmap GetDiagramBitmap(int kind);
