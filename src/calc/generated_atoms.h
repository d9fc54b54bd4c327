// The atoms of a calculation: every distinct image of every input atom under
// the symmetry operators (the primary atoms), followed by the secondary atoms
// that the internal coordinates reach into neighbouring cells.
#pragma once

#include "model/growable_table.h"

// One generated atom. Numbers are 1-based in listings and in
// InputAtom::images; record g sits at index g - 1.
struct GeneratedAtom {
    double coordinates[3];   // fractional after generation; the driver makes them Cartesian
    double fractional[3];    // a copy kept fractional
    int type_number;         // the input atom's atom-type number
    int type_index;          // 1-based position of that type in atom_types
    int unused;
    int source;              // number of the input atom it came from
    char label[8];           // the input atom's label
};

extern GrowableTable<GeneratedAtom> genat;
// Primary atom of every secondary atom.
extern GrowableTable<int> iprim;
// Number of primary atoms (the first records of genat).
extern int primary_atom_count;
// Per Cartesian axis after the pre-calculation rotation: 1 = no lattice
// translation along it, 0 = periodic.
extern int rotated_translation_axes[3];
