// The refinements a run may do instead of one plain solution: of the force
// constants against the observations (calc_type 2 and 3), and of the scale
// factor of a Cartesian force matrix. Each returns false when the run is to
// stop (Esc confirmed or a failure already reported).
#pragma once

bool RefineForceConstants();
bool RefineCartesianScale();
