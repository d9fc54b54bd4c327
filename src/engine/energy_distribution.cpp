// Potential-energy distribution: group lines, species averages, ranked
// contributions and PED curves.
#include "engine/energy_distribution.h"

#include "engine/internal_coordinates.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_coordinates.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/listing_options.h"
#include "run/result_files.h"
#include "run/results.h"
#include "spectra/settings/spectra_params.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Works out what share of a mode's energy belongs to each force constant and passes the shares to
// the listing, the species sums, the ranked table and the PED curves. ListGroupEnergyLines does
// most of this: GroupLine calls its energy callback for each constant of a block, and that one
// call yields the printed share, adds it to fcon_species_energy and ranks it.
// ComputePedCurveEnergies forms its shares anew and does not depend on the listing.
// ListSpeciesEnergySummary divides the accumulated sums, so it has to follow the last mode of a
// species, and the sums have to start from zero for each species.
std::vector<RankedContribution> ranked_contributions;

namespace {

constexpr int kValuesPerGroupLine = 6;
constexpr int kValuesPerSummaryLine = 8;

// The result indexes the arrays kept per isotope configuration; a number outside their range falls
// back to 0.
int Config()
{
    const int c = current_isotope_config;
    return c >= 0 && c < kMaxIsotopeConfigs ? c : 0;
}

// fcon_vector is indexed by the 1-based number itself, so its size must exceed k. Interaction
// constants lie above valence_fcon_count and give null.
const ForceConstantEntry* Entry(int k)
{
    if (k < 1 || k > valence_fcon_count || k >= static_cast<int>(fcon_vector.size())) return nullptr;
    return &fcon_vector[static_cast<std::size_t>(k)];
}

double NetChange(int k)
{
    const ForceConstantEntry* e = Entry(k);
    return e ? e->mode_net_change : 0.0;
}
double AbsChange(int k)
{
    const ForceConstantEntry* e = Entry(k);
    return e ? e->mode_abs_change : 0.0;
}

// A mode without energy has no distribution to give.
double Fraction(int k, double total) { return total != 0.0 ? ForceConstantModeEnergy(k) / total : 0.0; }

// Writes one group line: label, one value per force constant of the block,
// six to a line.
template <class Value>
void GroupLine(FILE* f, const char* label, const ForceConstantBlock& b, const char* format, Value value)
{
    if (f) std::fprintf(f, "%s", label);
    int column = 0;
    for (int k = b.first; k <= b.last; ++k) {
        // Evaluated even without a listing file: the energy callback also fills the species sums
        // and the ranking, which would otherwise depend on whether a listing is written.
        const double v = value(k);
        if (f) {
            // The break comes before the seventh value rather than after the sixth, so a block of
            // exactly six ends without an empty continuation line. The 14 blanks match the width
            // of the labels.
            if (column > 0 && column % kValuesPerGroupLine == 0) std::fprintf(f, "\n%14s", "");
            std::fprintf(f, format, v);
        }
        ++column;
    }
    if (f) std::fprintf(f, "\n");
}

}  // namespace

void AllocateRankedContributions()
{
    // Emptied before the test, so that a run without contributions does not keep the records of an
    // earlier one.
    ranked_contributions.clear();
    if (ListingOptions.skip_fcon_contributions || cartesian_force_mode != 0) return;
    const std::size_t n = static_cast<std::size_t>(fcon_count > 0 ? fcon_count : 0) + 10;
    ranked_contributions.assign(n, RankedContribution{});
}

void FreeRankedContributions()
{
    // The swap gives the memory back; clear() alone would keep the capacity.
    std::vector<RankedContribution>().swap(ranked_contributions);
}

void RankModeContribution(int k, double fraction, const char* label, double frequency)
{
    if (frequency < 1.0 || k < 0) return;
    // Growing may move the records, so the reference below is taken only afterwards.
    if (static_cast<std::size_t>(k) >= ranked_contributions.size())
        ranked_contributions.resize(static_cast<std::size_t>(k) + 1, RankedContribution{});
    RankedContribution& r = ranked_contributions[static_cast<std::size_t>(k)];
    RankedContribution::Entry entry{};
    // The entry starts zero-filled and at most four characters are copied, so a shorter label is
    // also terminated.
    if (label) std::strncpy(entry.label, label, 4);
    entry.label[4] = '\0';
    entry.contribution = fraction;
    entry.frequency = frequency;
    if (r.count < 0 || r.count > kRankedModes) r.count = 0;
    // First entry of smaller size: the new mode goes before it (after any of
    // equal size).
    int i = 0;
    while (i < r.count && !(std::fabs(r.entries[i].contribution) < std::fabs(fraction))) ++i;
    // No smaller entry was found: the mode goes to the end, or is dropped when all twelve places
    // are taken. Among equal contributions the modes ranked earlier therefore stay.
    if (i == r.count) {
        if (r.count == kRankedModes) return;
        r.entries[r.count++] = entry;
        return;
    }
    // With 5 entries and i = 2, entries 4, 3 and 2 move to 5, 4 and 3. With 12 entries the last
    // slot is 11, whose old entry, the smallest, is overwritten.
    const int last = r.count < kRankedModes ? r.count : kRankedModes - 1;   // 0-based slot that receives the last moved
    for (int j = last; j > i; --j) r.entries[j] = r.entries[j - 1];
    r.entries[i] = entry;
    if (r.count < kRankedModes) ++r.count;
}

double ForceConstantModeEnergy(int k)
{
    if (k < 1) return 0.0;
    if (k <= valence_fcon_count) {
        const ForceConstantEntry* e = Entry(k);
        return e ? e->mode_energy : 0.0;
    }
    // Numbers run through the valence constants, then the automatic and then the manual
    // interactions. With 10 valence constants and 4 automatic ones, k = 12 gives r = 2 and
    // interaction_specs[1]; k = 16 gives r = 6, then 2, and manual_interaction_specs[1].
    int r = k - valence_fcon_count;
    if (r <= interaction_spec_count) return interaction_specs[r - 1].mode_energy;
    r -= interaction_spec_count;
    if (r <= manual_interaction_spec_count && k <= fcon_count) return manual_interaction_specs[r - 1].mode_energy;
    return 0.0;
}

void ListGroupEnergyLines(int m, double total_energy)
{
    FILE* f = listing_file;
    const ForceConstantBlocks b = CurrentForceConstantBlocks();
    const int c = Config();
    // Wraps to a huge value for m = 0, so each use below has to test m >= 1 first.
    const std::size_t mi = static_cast<std::size_t>(m - 1);
    char label[5] = {0, 0, 0, 0, 0};
    // Labels take six characters per mode, of which four are copied; the fifth byte of label stays
    // NUL.
    if (m >= 1 && mode_species_labels.size() >= 6 * (mi + 1)) std::memcpy(label, &mode_species_labels[6 * mi], 4);
    const double wavenumber =
        m >= 1 && mode_frequencies[c].size() > mi ? mode_frequencies[c][mi] : 0.0;
    const bool rank = !ListingOptions.skip_fcon_contributions && cartesian_force_mode == 0;
    auto energy = [&](int k) {
        const double x = Fraction(k, total_energy);
        if (k >= 1 && k <= static_cast<int>(fcon_species_energy.size()))
            fcon_species_energy[static_cast<std::size_t>(k - 1)] += x;
        if (rank) RankModeContribution(k - 1, x, label, wavenumber);
        return x;
    };
    const bool bonds_listed = cartesian_force_mode <= 1 && bond_spec_count > 0;
    const bool manual_bonds_listed = cartesian_force_mode <= 1 && manual_bond_spec_count > 0;
    const bool valence = cartesian_force_mode == 0;
    const bool ub = valence && ub_polyhedron_count > 0;

    if (bonds_listed) GroupLine(f, " Net Bds/Gp:  ", b.bonds, "%11.2E", NetChange);
    if (manual_bonds_listed) GroupLine(f, " Net MBds/Gp: ", b.manual_bonds, "%11.2E", NetChange);
    if (bonds_listed) GroupLine(f, " Av Bds/Gp:   ", b.bonds, "%11.2E", AbsChange);
    if (manual_bonds_listed) GroupLine(f, " Av MBds/Gp:  ", b.manual_bonds, "%11.2E", AbsChange);
    if (ub) GroupLine(f, " Av UB Bd/Gp: ", b.ub_f, "%11.2E", AbsChange);
    if (valence && angle_spec_count > 0) GroupLine(f, " Abs Ang/Gp:  ", b.angles, "%11.2E", NetChange);
    if (valence && manual_angle_spec_count > 0) GroupLine(f, " Abs MAng/Gp: ", b.manual_angles, "%11.2E", NetChange);
    if (valence && tau_spec_count > 0) GroupLine(f, " Abs Tau/Gp:  ", b.tau, "%11.2E", NetChange);
    if (valence && manual_tau_spec_count > 0) GroupLine(f, " Abs MTau/Gp: ", b.manual_tau, "%11.2E", NetChange);
    if (valence && psi_spec_count > 0) GroupLine(f, " Abs Psi/Gp:  ", b.psi, "%11.2E", NetChange);
    if (valence && manual_psi_spec_count > 0) GroupLine(f, " Abs MPsi/Gp: ", b.manual_psi, "%11.2E", NetChange);

    // From here on the callback has effects beyond printing: a group whose line is left out is
    // also missing from the species sums and the ranking. A constant must pass through only one
    // energy line per mode, or its share counts twice.
    if (bonds_listed) GroupLine(f, " Bnd En/Gp:   ", b.bonds, "%11.4f", energy);
    if (manual_bonds_listed) GroupLine(f, " MBnd En/Gp:  ", b.manual_bonds, "%11.4f", energy);
    // The tests on ub_fprime_model exclude each other, so a constant found in both blocks is still
    // counted once.
    if (ub && ub_fprime_model != 1) GroupLine(f, " UB f En/Gp:  ", b.ub_f, "%11.4f", energy);
    if (ub && ub_fprime_model == 1) GroupLine(f, " UB f' En/Gp: ", b.ub_f_and_fprime, "%11.4f", energy);
    if (ub && ub_kappa_count > 0) GroupLine(f, " UB Kappa En: ", b.ub_kappa, "%11.4f", energy);
    if (valence && angle_spec_count > 0) GroupLine(f, " Ang En/Gp:   ", b.angles, "%11.4f", energy);
    if (valence && manual_angle_spec_count > 0) GroupLine(f, " MAng En/Gp:  ", b.manual_angles, "%11.4f", energy);
    if (valence && located_tau_count > 0) GroupLine(f, " Tau En/Gp:   ", b.tau, "%11.4f", energy);
    if (valence && manual_tau_spec_count > 0) GroupLine(f, " MTau En/Gp:  ", b.manual_tau, "%11.4f", energy);
    if (valence && psi_spec_count > 0) GroupLine(f, " Psi En/Gp:   ", b.psi, "%11.4f", energy);
    if (valence && manual_psi_spec_count > 0) GroupLine(f, " MPsi En/Gp:  ", b.manual_psi, "%11.4f", energy);
    if (valence && interaction_spec_count > 0) GroupLine(f, " A Int En/Gp: ", b.interactions, "%11.4f", energy);
    if (valence && manual_interaction_spec_count > 0)
        GroupLine(f, " M Int En/Gp: ", b.manual_interactions, "%11.4f", energy);
}

void ListSpeciesEnergySummary(int)
{
    FILE* f = listing_file;
    if (!f || !print_results || ListingOptions.skip_mode_basic_data || cartesian_force_mode != 0 || frequencies_only)
        return;
    const int n = species_coordinate_count;
    std::fprintf(f, "\n Average Energy Contributions for Species from Each Force Constant\n    ");
    for (int k = 1; k <= fcon_count; ++k) {
        const double sum = k <= static_cast<int>(fcon_species_energy.size())
                               ? fcon_species_energy[static_cast<std::size_t>(k - 1)]
                               : 0.0;
        // A sum of 1.2 over 4 symmetry coordinates prints as 0.300; a species without coordinates
        // prints zeros.
        std::fprintf(f, "%8.3f", n > 0 ? sum / n : 0.0);
        if (k % kValuesPerSummaryLine == 0) std::fprintf(f, "\n    ");
    }
    std::fprintf(f, "\n");
}

void ComputePedCurveEnergies(int m, double total_energy)
{
    if (!show_ped_curves) return;
    std::vector<double>& out = ped_group_energies[Config()];
    // Four values per mode: mode 3 starts at 8.
    const std::size_t at = 4 * static_cast<std::size_t>(m - 1);
    if (m >= 1 && out.size() >= at + 4) {
        for (int j = 0; j < kPedCurves; ++j) {
            const int count = ped_curve_fcon_counts[j] < kMaxPedFcons ? ped_curve_fcon_counts[j] : kMaxPedFcons;
            // A curve without force constants leaves its slot as it was.
            if (count <= 0) continue;
            double sum = 0.0;
            for (int i = 0; i < count; ++i) {
                const int k = ped_curve_fcons[j][i];
                if (k >= 1 && k <= fcon_count) sum += Fraction(k, total_energy);
            }
            out[at + static_cast<std::size_t>(j)] = sum;
        }
    }
    // Cleared even when the mode had no slot; with the curves switched off, the early return
    // leaves the flag alone.
    ped_fcons_changed = 0;
}
