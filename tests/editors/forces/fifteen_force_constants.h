// Fifteen force constants of every place the overall list reads: six bonds
// (flags 0, 1, 0, ...), four angles (flag 1), three automatic interactions
// (flag 1) and two manual ones (flag 0); ten of them in the vector.
#pragma once

#include "model/force_specs.h"
#include "support/table_records.h"

inline void MakeFifteenForceConstants()
{
    for (int i = 0; i < 6; ++i) {
        BondSpec& b = NewRecord(bond_specs);
        SetTuples(b.pairs, {AtomPair{6 + i, 8}});
        b.force = 5.0 + i;
        b.lsq_fixed = i % 2;
    }
    for (int i = 0; i < 4; ++i) {
        AngleSpec& a = NewRecord(angle_specs);
        SetTuples(a.triples, {AtomTriple{8, 1, 1}});
        a.force = 0.5 + i;
        a.lsq_fixed = 1;
    }
    for (int i = 0; i < 3; ++i) {
        InteractionSpec& s = NewRecord(interaction_specs);
        SetTuples(s.entries, {InteractionEntry{0, 1, 2, 3, 4}});
        s.force = 0.1 * (i + 1);
        s.lsq_fixed = 1;
    }
    for (int i = 0; i < 2; ++i) {
        ManualInteractionSpec& s = NewRecord(manual_interaction_specs);
        s.pairs[0] = AtomPair{3, 7};
        s.pair_count = 1;
        s.force = -0.2 * (i + 1);
        s.lsq_fixed = 0;
    }
}
