/*
 * Lists how much the vibrations change the distances between one reference atom and its
 * neighbours. ListAmplitudeDistances picks the reference, collects the atoms within reach over the
 * lattice translations and sorts them into groups of equal distance. ListMeanSquareDistanceChanges
 * then loads the modes one by one, sums the squared distance changes per group and prints each
 * mode's share. The two share the global atom and group tables, so the first must have succeeded
 * before the second, and again before each repeat, because the second frees the atom table.
 */
#include "calc/mean_square.h"

#include "base/app_globals.h"
#include "base/physical_constants.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"
#include "run/results.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <cmath>
#include <cstring>
#include <vector>

// Entry 0 is the reference atom and belongs to no group; the neighbours start at 1, which is where
// the loops over the table begin.
GrowableTable<AmplitudeAtom> amplitude_atoms;
// Groups stand in order of creation. The sorted_slot of entry s is not a property of group s: it
// holds the index of the group at place s in the order of distance.
GrowableTable<AmplitudeGroup> amplitude_groups;
double amplitude_centre[3] = {0.0, 0.0, 0.0};

namespace {

constexpr double kReferenceReach2 = 100.0;   // squared: 10 Angstrom from the origin
// In the unit of the distances. JoinGroup compares with the distance of a group's first member, so
// a group cannot drift: one at 2.00000 takes an atom at 2.00009, but not one at 2.00018.
constexpr double kSameDistance = 0.0001;
constexpr int kGroupGrowth = 30;

const char* const kSeparator = "\n------------------------------------\n\n";

// The lattice translations of the run, the primitive ones: a centred cell
// holds only the atoms of its primitive cell, and its centring images are
// reached through them. Column k of cartesian / fractional is vector k.
struct Translations {
    double cartesian[3][3];
    double fractional[3][3];
    int ranges[3];
};

// Finds how many steps along each primitive vector are needed to reach every atom within the given
// radius. For a metric G of the vectors, a point within radius r has its k-th lattice coordinate
// no larger than r times the root of element kk of the inverse of G, which holds for oblique cells
// too.
Translations RunTranslations(double reach)
{
    Translations t{};
    std::memcpy(t.cartesian, primitive_cell_vectors, sizeof t.cartesian);
    std::memcpy(t.fractional, primitive_translations, sizeof t.fractional);
    // Metric of the primitive vectors; its inverse bounds the translations
    // that reach a sphere of the given radius.
    double metric[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0.0;
            for (int r = 0; r < 3; ++r)
                s += t.cartesian[r][i] * t.cartesian[r][j];
            metric[3 * i + j] = s;
        }
    double determinant = 0.0;
    InvertMatrix(metric, 3, determinant);
    const int closed[3] = {no_translation_a, no_translation_b, no_translation_c};
    for (int k = 0; k < 3; ++k) {
        // The inverse replaces the metric in the same array; its diagonal lies at 0, 4 and 8.
        const double inverse = metric[4 * k];
        // An axis without translation, or vectors that span no volume, gives 0, the home cell
        // only. Otherwise the bound is rounded up and one more step added, because two atoms may
        // sit at different places in their cells. For perpendicular vectors of length 5 and a
        // reach of 12, 2.4 + 1.99999 is cut to 4.
        t.ranges[k] = closed[k] || !(determinant > 0.0) || !(inverse > 0.0)
                          ? 0
                          : static_cast<int>(reach * std::sqrt(inverse) + 1.99999);
    }
    return t;
}

void CopyLabel(char (&to)[8], const char* from)
{
    std::snprintf(to, sizeof to, "%.*s", kMaxAtomLabel, from);
}

// The group of the newest amplitude atom: an existing one of the same input
// atom at the same distance, else a new one. False when it has none.
bool JoinGroup(AmplitudeAtom& atom)
{
    const int source = genat[atom.generated].source;
    for (int g = 0; g < amplitude_groups.count; ++g) {
        AmplitudeGroup& group = amplitude_groups[g];
        if (group.input_atom == source && std::fabs(atom.distance - group.distance) < kSameDistance) {
            atom.group = g;
            ++group.members;
            return true;
        }
    }
    // No group fits, so a new one is made. AddAmplitudeGroup sets the group index through the last
    // entry of amplitude_atoms, so atom has to be that entry.
    return AddAmplitudeGroup(atom.distance, atom.generated);
}

// Group indices in order of distance.
std::vector<int> GroupsByDistance()
{
    std::vector<int> order;
    // Reads the slots in sequence, so element 0 of the result is the nearest group.
    for (int g = 0; g < amplitude_groups.count; ++g)
        order.push_back(amplitude_groups[g].sorted_slot);
    return order;
}

double OccupationAmplitude(double frequency, double temperature)
{
    // At 0 K only the zero-point motion is left.
    const double occupation =
        temperature > 0.0 ? 1.0 / (std::exp(kSecondRadiationConstant * frequency / temperature) - 1.0) : 0.0;
    // Equals the root of (n + 1/2) / 2 for the occupation n. At 0 K this is 0.5; at a temperature
    // where the exponential is 3, n is 0.5 and the result 0.7071. Above 0 K the frequency must not
    // be 0, or the divisor vanishes.
    return std::sqrt(occupation + 0.5) / std::sqrt(2.0);
}

// Every group's current sum of weight times the squared change of its
// members' distances when the atoms move by amplitude times the mode's
// displacements (mode_vectors).
void AddModeToGroups(double amplitude, double weight)
{
    // Only current starts afresh for each mode; total goes on growing over the calls, so a second
    // pass over the same groups would add to the first.
    for (int g = 0; g < amplitude_groups.count; ++g)
        amplitude_groups[g].current = 0.0;
    // mode_vectors holds four values per generated atom, of which the first three are the
    // displacement used here. Translated images of an atom share its generated index and so its
    // displacement.
    const double* reference = &mode_vectors[static_cast<std::size_t>(4 * amplitude_atoms[0].generated)];
    for (int k = 1; k < amplitude_atoms.count; ++k) {
        const AmplitudeAtom& atom = amplitude_atoms[k];
        const double* v = &mode_vectors[static_cast<std::size_t>(4 * atom.generated)];
        // The difference first: atoms that move alike keep their distance
        // exactly.
        double d2 = 0.0;
        for (int c = 0; c < 3; ++c) {
            const double d = atom.difference[c] + amplitude * (v[c] - reference[c]);
            d2 += d * d;
        }
        // The change of the length, not the length of the displacement. For a neighbour at (2, 0,
        // 0) moving 0.1 along x against the reference, the change is 0.1, and a weight of 2 adds
        // 0.02; the same motion across the bond changes the length by only about 0.0025.
        const double change = std::sqrt(d2) - atom.distance;
        amplitude_groups[atom.group].current += weight * change * change;
    }
    for (int g = 0; g < amplitude_groups.count; ++g)
        amplitude_groups[g].total += amplitude_groups[g].current;
}

// Loads mode m (0-based) into mode_vectors; a failure is reported and the
// values read so far are used.
void ReadMode(int m)
{
    switch (LoadModeVectors(m)) {
    case ModeLoad::kSeekFailed: ShowError("Mode selection failed"); break;
    case ModeLoad::kReadFailed: ShowMessage("Mode data read failed", "Message"); break;
    case ModeLoad::kLoaded: break;
    }
}

}  // namespace

// Returns the index in genat of the generated atom that stands for the chosen input atom, or -1
// after telling the user why there is none.
int FindAmplitudeReference()
{
    const int atom = MeanSquareParams.atom;
    char text[120];
    if (atom < 1 || atom > input_atom_count) {
        std::snprintf(text, sizeof text, "Input atom number %d does not exist - no mean-square listing", atom);
        ShowError(text);
        return -1;
    }
    int reference = -1;
    // There is no break, so among several atoms of the input atom inside the sphere the last one
    // is taken. The second bound keeps the index inside the table.
    for (int q = 0; q < primary_atom_count && q < genat.capacity(); ++q) {
        const double* x = genat[q].coordinates;
        if (genat[q].source == atom && x[0] * x[0] + x[1] * x[1] + x[2] * x[2] < kReferenceReach2)
            reference = q;
    }
    if (reference < 0) {
        std::snprintf(text, sizeof text,
                      "No atom of input atom %d lies within 10 A of the origin - no mean-square listing", atom);
        ShowError(text);
    }
    return reference;
}

// Makes a group for the atom that was appended last to amplitude_atoms and puts it into the order
// of distance. That table must not be empty. On failure the user is warned, no group is added and
// the caller has to drop the atom.
bool AddAmplitudeGroup(double distance, int generated)
{
    const int index = amplitude_groups.count;
    if (amplitude_groups.capacity() < index + 1 &&
        !GrowArray(amplitude_groups, amplitude_groups.capacity() + kGroupGrowth)) {
        WarnLimitReached(index, "atom groups for amplitudes");
        return false;
    }
    const GeneratedAtom& g = genat[generated];
    AmplitudeGroup& group = amplitude_groups[index];
    // Also clears the sorted_slot of this entry, which is filled again by the shift or the
    // insertion below.
    group = AmplitudeGroup{};
    group.input_atom = g.source;
    group.type_number = g.type_number;
    group.distance = distance;
    group.members = 1;
    CopyLabel(group.label, g.label);
    amplitude_atoms[amplitude_atoms.count - 1].group = index;
    // The order of distance: after every group at this distance or nearer.
    int slot = index;
    for (int s = 0; s < index; ++s)
        if (amplitude_groups[amplitude_groups[s].sorted_slot].distance > distance) {
            slot = s;
            break;
        }
    // Shifts the later slots up by one, from the end so that none is overwritten. With groups at
    // 3.1 and 2.0 the slots are 1, 0; a new group at 2.5 goes to slot 1 and leaves 1, 2, 0.
    for (int s = index; s > slot; --s)
        amplitude_groups[s].sorted_slot = amplitude_groups[s - 1].sorted_slot;
    amplitude_groups[slot].sorted_slot = index;
    // Raised only now, since the search above must see just the groups that were already in the
    // order.
    ++amplitude_groups.count;
    return true;
}

bool ListAmplitudeDistances(FILE* file)
{
    const int reference = FindAmplitudeReference();
    if (reference < 0)
        return false;
    const GeneratedAtom& centre = genat[reference];
    std::memcpy(amplitude_centre, centre.coordinates, sizeof amplitude_centre);

    const double reach = MeanSquareParams.max_distance;
    // Estimates the first allocation from the reach, with terms for volume and surface. A reach of
    // 5 gives 837.875 / 8, cut to 104, plus 20, so 124 atoms. For the groups, 10 input atoms at
    // the same reach give room for 91.
    const int atom_room = static_cast<int>((4.189 * reach * reach * reach + 12.57 * reach * reach) / 8.0) + 20;
    const double extra = reach > 2.5 ? 4.189 * std::pow(reach - 2.5, 3) / 8.0 : 0.0;
    const int group_room = static_cast<int>(input_atom_count * (1.0 + extra));
    // Drops the tables of an earlier listing, whose atoms and totals would otherwise mix with the
    // new ones.
    amplitude_atoms.Free();
    amplitude_groups.Free();
    // At least one entry is needed, since the reference atom is stored without a further test.
    if (!GrowArray(amplitude_atoms, atom_room > 0 ? atom_room : 1)) {
        WarnLimitReached(0, "generated atoms for amplitudes");
        return false;
    }
    if (group_room > 0 && !GrowArray(amplitude_groups, group_room))
        amplitude_groups.Free();   // grown again with the first group

    AmplitudeAtom& first = amplitude_atoms[0];
    first = AmplitudeAtom{};
    first.type_number = centre.type_number;
    first.generated = reference;
    std::memcpy(first.position, centre.coordinates, sizeof first.position);
    std::memcpy(first.fractional, centre.fractional, sizeof first.fractional);
    CopyLabel(first.label, centre.label);
    amplitude_atoms.count = 1;

    const Translations t = RunTranslations(reach);
    // A break leaves only the innermost loop, so this flag ends the outer ones as well. The atoms
    // found until then are still listed and the function returns true.
    bool room = true;
    for (int ta = -t.ranges[0]; ta <= t.ranges[0] && room; ++ta)
        for (int tb = -t.ranges[1]; tb <= t.ranges[1] && room; ++tb)
            for (int tc = -t.ranges[2]; tc <= t.ranges[2] && room; ++tc) {
                const double n[3] = {double(ta), double(tb), double(tc)};
                const bool zero = ta == 0 && tb == 0 && tc == 0;
                for (int q = 0; q < primary_atom_count && room; ++q) {
                    // Only the reference atom itself is left out; its images in other cells are
                    // neighbours like the rest.
                    if (zero && q == reference)
                        continue;
                    const GeneratedAtom& g = genat[q];
                    double position[3], fractional[3], difference[3];
                    double r2 = 0.0;
                    for (int c = 0; c < 3; ++c) {
                        position[c] = g.coordinates[c];
                        fractional[c] = g.fractional[c];
                        for (int k = 0; k < 3; ++k) {
                            // Column k of each matrix is one translation, so the Cartesian and the
                            // fractional position move by the same lattice step.
                            position[c] += n[k] * t.cartesian[c][k];
                            fractional[c] += n[k] * t.fractional[c][k];
                        }
                        difference[c] = position[c] - amplitude_centre[c];
                        r2 += difference[c] * difference[c];
                    }
                    const double r = std::sqrt(r2);
                    if (r > reach)
                        continue;
                    if (amplitude_atoms.full() && !GrowArray(amplitude_atoms, amplitude_atoms.capacity())) {
                        WarnLimitReached(amplitude_atoms.count, "generated atoms for amplitudes");
                        room = false;
                        break;
                    }
                    // The atom is appended before JoinGroup runs, as a new group writes its index
                    // into the last entry. If no group takes it, the count goes back and the next
                    // atom reuses the entry, which is why the entry is cleared first.
                    AmplitudeAtom& atom = amplitude_atoms[amplitude_atoms.count++];
                    atom = AmplitudeAtom{};
                    atom.type_number = g.type_number;
                    atom.generated = q;
                    atom.distance = r;
                    for (int c = 0; c < 3; ++c) {
                        atom.position[c] = position[c];
                        atom.difference[c] = difference[c];
                        atom.fractional[c] = fractional[c];
                        atom.fractional_difference[c] = fractional[c] - first.fractional[c];
                    }
                    CopyLabel(atom.label, g.label);
                    // An atom that no group can take is left out.
                    if (!JoinGroup(atom))
                        --amplitude_atoms.count;
                }
            }

    std::fprintf(file, "%s Distances by group from generated atom %d %s at %8.4f %8.4f %8.4f (Cartesian)\n\n",
                 kSeparator, reference + 1, first.label, amplitude_centre[0], amplitude_centre[1], amplitude_centre[2]);
    std::fprintf(file, "     Group  No.  Label  Type   Distance    Gen. atom       Coordinates\n\n");
    const std::vector<int> order = GroupsByDistance();
    int line = 0;
    // Prints the groups from near to far and, within each, the atoms in the order found. The group
    // number shown is the place in this order, not the index in amplitude_groups.
    for (std::size_t g = 0; g < order.size(); ++g)
        for (int k = 1; k < amplitude_atoms.count; ++k) {
            const AmplitudeAtom& atom = amplitude_atoms[k];
            if (atom.group != order[g])
                continue;
            std::fprintf(file, " %3d  %3d  %3d  %6s  %3d  %9.4f      %3d       %8.4f %8.4f %8.4f\n", ++line,
                         static_cast<int>(g + 1), k, atom.label, atom.type_number, atom.distance, atom.generated + 1,
                         atom.position[0], atom.position[1], atom.position[2]);
        }
    return true;
}

void ListMeanSquareDistanceChanges(FILE* file)
{
    if (selected_mode == 0 || !modes_file) {
        ShowError("No modes file - you must calculate");
        return;
    }
    // An index outside the table falls back to configuration 1, at index 0.
    const int config = current_isotope_config >= 0 && current_isotope_config < kMaxIsotopeConfigs ? current_isotope_config : 0;
    const int modes = mode_counts[config];
    const std::vector<double>& frequencies = mode_frequencies[config];
    const int groups = amplitude_groups.count;
    const double temperature = MeanSquareParams.temperature;
    const double minimum = MeanSquareParams.min_frequency;
    // Mode by group; a mode that no species visits keeps zeros.
    std::vector<double> table(static_cast<std::size_t>(modes) * static_cast<std::size_t>(groups) + 20, 0.0);
    // ReadMode overwrites mode_vectors, so the displayed mode is copied before the first load.
    const std::vector<double> shown_mode = mode_vectors;

    // The species table is used from entry 1.
    for (int s = 1; s <= species_count && s <= kMaxSpecies; ++s) {
        const SpeciesRecord& species = species_table[s];
        // A species left out of the run has no modes of it.
        if (species.skip)
            continue;
        const int weight = SecondDegeneracy(species);
        // When the second degeneracy differs from the full one, only entries 0, 2, 4 and so on are
        // read, and the weight scales the contribution of each mode that is read.
        const int step = weight != species.degeneracy ? 2 : 1;
        const std::vector<ObservedWavenumber>& entries = species.fobs[config];
        for (int i = 0; i < species.mode_count && i < static_cast<int>(entries.size()); i += step) {
            const int m = entries[static_cast<std::size_t>(i)].mode_index;
            if (m < 0 || m >= modes || m >= static_cast<int>(frequencies.size()))
                continue;
            const double frequency = frequencies[static_cast<std::size_t>(m)];
            // A mode below the minimum is neither loaded nor added to the totals, so the fractions
            // printed later refer only to the modes that took part.
            if (frequency < minimum)
                continue;
            ReadMode(m);
            AddModeToGroups(OccupationAmplitude(frequency, temperature), weight);
            // Has to happen before the next mode, which resets current. The table has one row per
            // mode: with 5 groups, group 3 of mode 2 is at 13. A group has at least one member, so
            // the division is sound.
            for (int g = 0; g < groups; ++g)
                table[static_cast<std::size_t>(m) * static_cast<std::size_t>(groups) + static_cast<std::size_t>(g)] =
                    amplitude_groups[g].current / amplitude_groups[g].members;
        }
    }

    std::fprintf(file, "%s Mean-square distance changes per atom by group at %7.1f K\n\n", kSeparator, temperature);
    const std::vector<int> order = GroupsByDistance();
    for (std::size_t position = 0; position < order.size(); ++position) {
        const int g = order[position];
        const AmplitudeGroup& group = amplitude_groups[g];
        // The sum over the modes that were added, per atom, and the divisor for the fractions:
        // entries of 0.002 and 0.006 give 0.008 and the fractions 0.250 and 0.750.
        const double per_atom = group.total / group.members;
        std::fprintf(file,
                     " Group %3d  Label: %s  Type: %3d  Input: %3d   Distance: %8.5f  No. Atoms: %3d\n\n"
                     "               Frequency      Mean-Square       Fraction",
                     static_cast<int>(position + 1), group.label, group.type_number, group.input_atom, group.distance,
                     group.members);
        double sum = 0.0, fractions = 0.0;
        for (int m = 0; m < modes && m < static_cast<int>(frequencies.size()); ++m) {
            const double frequency = frequencies[static_cast<std::size_t>(m)];
            if (frequency < minimum) {
                std::fprintf(file, "\n    Mode %3d    %6.1f    ** Less than minimum frequency", m + 1, frequency);
                continue;
            }
            const double entry = table[static_cast<std::size_t>(m) * static_cast<std::size_t>(groups) + static_cast<std::size_t>(g)];
            // A group that no mode moves has no share to divide.
            const double fraction = per_atom > 0.0 ? entry / per_atom : 0.0;
            std::fprintf(file, "\n    Mode %3d    %6.1f       %12.8f      %8.3f", m + 1, frequency, entry, fraction);
            sum += entry;
            fractions += fraction;
        }
        std::fprintf(file, "\n\n    Totals:                  %12.8f      %8.3f\n\n", sum, fractions);
    }

    // The groups stay until the next ListAmplitudeDistances, but without the atoms they cannot be
    // used for another pass.
    amplitude_atoms.Free();
    // The result windows go on showing the mode they showed.
    mode_vectors = shown_mode;
}
