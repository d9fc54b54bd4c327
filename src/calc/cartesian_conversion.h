// The conversion of a Cartesian force matrix into the internal force
// constants of the model's specifications: a calculation in conversion mode
// reads the Cartesian force file, locates the internal coordinates and fits
// the force constants to the matrix (engine/internal_constant_fit.h), which
// asks whether to copy them into the specifications.
#pragma once

#include <string>

// The run of the command: refused, with its warning, for a model without
// bond, angle, tau or psi specifications ("No primary forces (bonds and
// angles) - cannot do conversion") and without a Cartesian force file named
// ("No Cartesian force file listed - cannot do conversion\nBrowse for file
// with Set File button") or with one that cannot be opened ("Cartesian
// force file NAME cannot be opened (REASON) - cannot do conversion\nBrowse
// for file with Set File button"): nothing runs, the results of the last
// run and its files stay; then the calculation in conversion mode, with the
// motion and spectrum files, the result windows, the calculation type and
// symmetry-only off for its time (they come back afterwards). After a copy
// the model uses its valence force field (cartesian_force_mode 0), otherwise
// cartesian_force_mode is as before. listing_path receives the listing's
// path. True when the calculation ran (the caller then closes the result
// windows and shows the listing).
bool ConvertCartesianToInternal(std::string& listing_path);
