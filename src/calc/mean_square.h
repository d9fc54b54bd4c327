// The mean-square listing of a calculation: how much the vibrations,
// thermally populated at MeanSquareParams.temperature, change the distances
// from one atom to its surroundings. The atoms within
// MeanSquareParams.max_distance of the reference atom (over lattice
// translations) are grouped by input atom and distance; every mode read
// back from the modes file adds its mean-square change of each group's
// distance, listed with its share of the group's total.
#pragma once

#include "base/growable_table.h"

#include <cstdio>

// One atom of the distance table; record 0 is the reference atom.
struct AmplitudeAtom {
    int type_number;
    int generated;               // its primary generated atom, 0-based in genat
    int group;                   // index in amplitude_groups
    double distance;             // from the reference atom, Angstrom
    double position[3];          // Cartesian, the lattice translation included
    double difference[3];        // Cartesian, from the reference atom
    double fractional[3];        // the atom's cell coordinates plus the translation
    double fractional_difference[3];
    char label[8];
};

// Atoms of one input atom at one distance.
struct AmplitudeGroup {
    double total;        // mean-square change over the counted modes, summed over the members
    double distance;
    double current;      // the current mode's sum over the members
    int input_atom;      // 1-based
    int members;
    int type_number;
    int sorted_slot;     // the group that stands at this place in order of distance
    char label[8];
};

extern GrowableTable<AmplitudeAtom> amplitude_atoms;
extern GrowableTable<AmplitudeGroup> amplitude_groups;
extern double amplitude_centre[3];

// The primary generated atom (0-based) the listing is centred on: the last
// one of input atom MeanSquareParams.atom whose Cartesian position lies
// within 10 Angstrom of the origin. -1, after a message naming the atom,
// when there is none (or no such input atom).
int FindAmplitudeReference();

// Collects the atoms within MeanSquareParams.max_distance of the reference
// atom into amplitude_atoms and amplitude_groups and writes the distance
// table to file. False (nothing written) without a reference atom.
bool ListAmplitudeDistances(FILE* file);

// Adds a group for the newest amplitude atom at distance, a copy of primary
// generated atom `generated` (0-based). False when the group list could not
// grow (a warning has been shown; the atom has no group).
bool AddAmplitudeGroup(double distance, int generated);

// Writes the mean-square changes per group and mode at the temperature of
// MeanSquareParams; needs ListAmplitudeDistances first and the modes file of
// the last calculation. The displacements of the mode shown before are
// loaded again afterwards.
void ListMeanSquareDistanceChanges(FILE* file);
