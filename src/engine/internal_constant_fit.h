// Internal force constants derived from a Cartesian force matrix: every
// packed element of the matrix read from a Cartesian force file is an
// observation, linear in the force constants through the design terms that
// the force-matrix walk of a conversion run leaves
// (conversion_design_matrix); the constants follow by linear least squares
// without a constant term, as an element has no part that is not a force
// constant times its design term.
#pragma once

#include "engine/internal_coordinates.h"

#include <cstddef>
#include <vector>

// The groups of the force-constant numbering (model/force_constant_vector.h)
// in their order: automatic and manual bonds, angles, tau, psi, U-B f, U-B
// f' (model 1 only), U-B kappa, automatic and manual interactions.
constexpr int kConstantGroupCount = 13;
struct ConstantGroup {
    const char* label;   // the listing's label, 25 characters
    int count;           // force constants of the group
};
// The groups of the current model, from its specification counts.
void GetConstantGroups(ConstantGroup groups[kConstantGroupCount]);

struct InternalConstantFit {
    enum class Outcome { Derived, Singular, NoMemory };
    Outcome outcome = Outcome::NoMemory;
    std::vector<double> values;      // Derived: the value of column k at k - 1
    std::vector<int> undetermined;   // Singular: columns no observation depends on
    long observations = 0;
};

// The fit of columns 1..columns to the packed elements y[0..packed-1].
// Observations are the positions that carry a design term or whose element
// exceeds 0.0001 in size. terms are sorted by position and column on the
// way. Singular: a column on which no observation depends, or normal
// equations too ill-conditioned to solve.
InternalConstantFit FitInternalConstants(std::vector<ConversionTerm>& terms, const double* y, std::size_t packed,
                                         int columns);

// What cartesian_force_mode holds after the user agreed to the copy.
constexpr int kDerivedValuesCopied = -99;

// The last step of a conversion run (the species solver calls it right
// after the force-matrix walk): the fit of the fcon_count constants to
// cartesian_force_matrix, the question whether to copy the derived values
// into the force-constant specifications (Yes: copied, and
// cartesian_force_mode set to kDerivedValuesCopied), and their
// listing. A singular fit is listed and reported as a warning, and nothing
// is asked or copied; so is a conversion for which memory ran out.
void ListDerivedInternalConstants();
