// Minimal stand-in for the structure drawing until the view is written:
// draws nothing.
#include "view/structure_view.h"

void DrawStructure(int, int) {}
void ShowAtomPlotParametersDialog() {}
