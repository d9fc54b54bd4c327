// Helpers shared by the phases of the internal-coordinate location (not for
// use outside src/engine).
#pragma once

#include "engine/internal_coordinates.h"

#include <cmath>
#include <cstdio>

// Appends a zero record to totco (growing it by 20 when full, with the
// message on failure). Returns the new record's number (1-based), or 0 when
// the table could not grow.
int AppendCoordinate();

// The secondary atom within tolerance of x in each coordinate (the lowest
// number), else a new one copied from primary atom p and placed at x.
// Returns its number, or 0 when iprim or genat could not grow (the message
// has been shown).
int FindOrAddSecondaryAtom(const double x[3], int p, double tolerance);

// Forgets the search index of the secondary atoms (their coordinates moved).
void ResetSecondaryAtomIndex();

// The listing when it is open and the coordinate rows are wanted, else null.
FILE* CoordinateListing();

// A maximum distance of 0 or less becomes the default bond length (in the
// specification itself).
void DefaultMaxDistance(double& d_max);

// Cartesian position of generated atom n (1-based).
const double* AtomPosition(int n);

// Checks a manual atom number. A primary atom stays itself; a secondary
// atom, where allowed, puts its primary atom in primary; anything else
// writes "***Error" with what and where to the listing and gives false.
bool ManualAtom(int number, bool secondary_allowed, const char* kind, int spec, int entry,
                int& primary);

// S-vector rows times a factor.
void ScaleRows(InternalCoordinate& c, int rows, double factor);

// Checks the four atom numbers of a manual chain (secondary atoms allowed),
// stopping at the first bad one: used gets the numbers as given, primary
// their primary atoms. False when one is not a generated atom.
bool ManualChainAtoms(const int numbers[4], const char* kind, int spec, int entry, int used[4], int primary[4]);

// Appends a four-atom coordinate (torsion or bond-plane angle): primary
// numbers in slots 1-4, the atoms as used in 5-8, its value, unit scale and
// S-vector rows. kind_count counts every attempt; the specification's Nfound
// counts the records made. Returns the record number, 0 when totco could not
// grow.
int AppendChainCoordinate(int& kind_count, int fcon, int& found, const int primary[4], const int used[4],
                          double value, double scale, const double s[4][3]);

// Replaces, in the given order, the used-atom slot of each chain atom that
// lies under a translation other than zero by its secondary atom. False
// when iprim or genat could not grow.
bool UseSecondaryChainAtoms(int n, const int atoms[4], const int translations[4], const double* const positions[4],
                            const int order[3], int zero);

// Lists four-atom record n: number, force constant, the eight atom slots and
// three values.
void ListChainRow(int n, double angle1, double angle2, double value);

// ---- small vector algebra ----------------------------------------------------------------
inline void Cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
inline double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double Length(const double a[3]) { return std::sqrt(Dot(a, a)); }

// The sign rule that gives a direction one orientation whatever the order of
// the atoms: true when v must be negated, judged by its z component, or x
// when |z| <= 0.0001, or y when |x| is that small too.
inline bool PointsBackwards(const double v[3])
{
    if (std::fabs(v[2]) > 0.0001) return v[2] < 0.0;
    if (std::fabs(v[0]) > 0.0001) return v[0] < 0.0;
    return v[1] < 0.0;
}
inline void Orient(double v[3])
{
    if (PointsBackwards(v))
        for (int k = 0; k < 3; ++k) v[k] = -v[k];
}
