// Potential-energy distribution of the modes: each force constant's share
// of a mode's energy (its energy sum over the mode total T), the group lines
// of the mode listing, the species averages, the table of the (up to) twelve
// modes each force constant contributes most to, and the energy fractions of
// the four PED curves of the spectra window.
#pragma once

#include <vector>

constexpr int kRankedModes = 12;

// The modes a force constant contributes most to, by decreasing absolute
// contribution; every entry has a wavenumber of 1 or more.
struct RankedContribution {
    struct Entry {
        char label[8];        // the mode's four-character label and a NUL
        double contribution;  // energy fraction
        double frequency;     // wavenumber
    };
    Entry entries[kRankedModes];
    int count;                // 0..12
};
// Record k - 1 belongs to force constant k.
extern std::vector<RankedContribution> ranked_contributions;

// Zero-filled records for fcon_count + 10 force constants when the listing
// keeps the contributions (ListingOptions.skip_fcon_contributions not set)
// and cartesian_force_mode is 0; otherwise the table is emptied.
void AllocateRankedContributions();
void FreeRankedContributions();

// Inserts a mode (its fraction, label and wavenumber) into record k (force
// constant number minus 1). Modes below 1 cm-1 are not ranked.
void RankModeContribution(int k, double fraction, const char* label, double frequency);

// Energy of force constant k (1-based) in the current mode: the mode_energy
// of a valence entry, the mode energy of an automatic or manual interaction
// specification; 0 for numbers outside 1..fcon_count.
double ForceConstantModeEnergy(int k);

// The group lines of mode m (total_energy = T); adds the fractions to
// fcon_species_energy and ranks them.
void ListGroupEnergyLines(int m, double total_energy);

// After the last mode of a species: the average energy contribution of
// every force constant over the species' symmetry coordinates.
void ListSpeciesEnergySummary(int first_mode);

// Energies of the four PED curves of mode m (total_energy = T).
void ComputePedCurveEnergies(int m, double total_energy);
