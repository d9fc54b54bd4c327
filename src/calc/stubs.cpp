// Minimal stand-ins for the refinements until they are written: the run
// ends as if the refinement had nothing to do.
#include "calc/refinement.h"

bool RefineForceConstants() { return true; }
