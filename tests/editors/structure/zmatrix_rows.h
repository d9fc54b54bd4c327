// Z-matrix rows written straight into the builder's model, for the tests.
#pragma once

#include "editors/structure/zmatrix.h"

#include <gtest/gtest.h>

#include <vector>

inline ZMatrixRow Row(const char* label, int type, int bond_ref = 0, double distance = 0, int angle_ref = 0,
                      double angle = 0, int dihedral_ref = 0, double dihedral = 0)
{
    ZMatrixRow r{};
    r.label = label;
    r.atom_type = type;
    r.bond_ref = bond_ref;
    r.bond_length = distance;
    r.angle_ref = angle_ref;
    r.bond_angle = angle;
    r.dihedral_ref = dihedral_ref;
    r.dihedral_angle = dihedral;
    return r;
}

// The model holds exactly these rows, in a fresh allocation.
inline void SetRows(const std::vector<ZMatrixRow>& rows)
{
    zmatrix_rows.Free();
    zmatrix_atoms.Free();
    ASSERT_TRUE(AllocateZmatrix());
    ASSERT_TRUE(CountZmatrixRowsThrough(static_cast<int>(rows.size()) - 1));
    for (size_t i = 0; i < rows.size(); ++i)
        zmatrix_rows[static_cast<int>(i)] = rows[i];
    zmatrix_row_count = static_cast<int>(rows.size());
}

// O, H1 (bond 1, 0.96), H2 (bond 1, 0.96, angle 2, 104.5).
inline std::vector<ZMatrixRow> Water()
{
    return {Row("O", 8), Row("H1", 1, 1, 0.96), Row("H2", 1, 1, 0.96, 2, 104.5)};
}
