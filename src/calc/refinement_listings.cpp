// Refinement, frequency and ranked-contribution listings.
#include "calc/refinement_listings.h"

#include "base/fixed_point.h"

#include "engine/energy_distribution.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_analysis.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/observed_spectra.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/result_files.h"
#include "run/results.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/species.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kSeparator = "\n------------------------------------\n";
constexpr int kEntriesPerValueLine = 6;
constexpr int kEntriesPerRankedLine = 4;
constexpr double kNoObservation = 0.1;   // observed values up to this are none

// Writes to the listing when it is open.
template <class... Args>
void Out(const char* format, Args... args)
{
    if (listing_file) std::fprintf(listing_file, format, args...);
}
// Chosen over the template for a call with text alone, being the non-template overload. The text
// goes out as it stands, so a percent sign in it, as in the heading of the ranked contributions,
// is not taken for a conversion.
void Out(const char* text)
{
    if (listing_file) std::fputs(text, listing_file);
}

// A frequency column (one decimal) or a factor column: what rounds to zero
// is listed without a sign, whatever the order the sums were taken in.
double Column(double value, int decimals = 1) { return UnsignedWhenZero(value, decimals); }

// An array that is too short reads as 0.0, which for an observed frequency also means no
// observation, since it lies below kNoObservation.
double At(const std::vector<double>& v, std::size_t i) { return i < v.size() ? v[i] : 0.0; }

// The first four characters of the species label of mode index m.
std::string Label(std::size_t m)
{
    // Each mode owns six characters: mode index 2 uses 12 to 17 and needs a size of at least 18.
    // strnlen stops after four, so a label without a terminator does not run into the next one.
    if (mode_species_labels.size() < 6 * (m + 1)) return "";
    return std::string(&mode_species_labels[6 * m], strnlen(&mode_species_labels[6 * m], 4));
}

int Degeneracy(std::size_t m)
{
    // A mode without a stored species gets 0, and any species outside 1 to kMaxSpecies is listed
    // with degeneracy 0 without touching the table.
    const int s = m < mode_species.size() ? mode_species[m] : 0;
    return s >= 1 && s <= kMaxSpecies ? SecondDegeneracy(species_table[s]) : 0;
}

// The rows of the spectrum-plot file of mode index m of configuration c,
// rank r in the list.
void WriteSpectrumPlotRows(FILE* f, int r, int c, std::size_t m)
{
    const double w = At(mode_frequencies[c], m);
    const int s = m < mode_species.size() ? mode_species[m] : 0;
    // The f after the species number is a literal letter in the file, not part of the conversion.
    std::fprintf(f, "%4d%4s%4df%13.5f%13.5f%13.5f%13.5f\n", r, Label(m).c_str(), s, w, At(ir_intensities[c], m),
                 At(raman_intensities[c], m), At(depolarization_ratios[c], m));
    // A mode at or below 0.01 gets this one row, others get three, so a reader must tell from the
    // frequency how many rows follow. The negated test also stops at a NaN.
    if (!(w > 0.01)) return;
    // Six tensor values are stored per mode and three dipole values, so mode index 2 starts at
    // element 12 here and at element 6 below.
    const std::vector<double>& t = raman_tensors[c];
    std::fprintf(f, "%12.3f%12.3f%12.3f%12.3f%12.3f%12.3f\n", At(t, 6 * m), At(t, 6 * m + 1), At(t, 6 * m + 2),
                 At(t, 6 * m + 3), At(t, 6 * m + 4), At(t, 6 * m + 5));
    const std::vector<double>& d = dipole_derivatives[c];
    std::fprintf(f, "%12.3f%12.3f%12.3f\n", At(d, 3 * m), At(d, 3 * m + 1), At(d, 3 * m + 2));
}

// Mode indices of configuration c in listing order.
std::vector<std::size_t> ListedModes(int c)
{
    std::vector<std::size_t> out;
    // Both the mode count and the length of the order list bound the loop, so neither can lead
    // past the other.
    const int count = std::min(mode_counts[c], static_cast<int>(mode_order[c].size()));
    for (int n = 0; n < count; ++n) {
        // The order list holds 1-based numbers. An entry that is 0 or lies beyond the frequencies
        // is dropped, so the result may be shorter than the mode count.
        const int m = mode_order[c][static_cast<std::size_t>(n)] - 1;
        if (m >= 0 && m < static_cast<int>(mode_frequencies[c].size())) out.push_back(static_cast<std::size_t>(m));
    }
    return out;
}

void ListConfiguration(int c)
{
    Out(kSeparator);
    Out("\n");
    if (c == 0) {
        Out("     List of Frequencies\n\n Freq:  Calc.    Obs.   Delta   Spc. Deg.  IR-Int.   R-Int.    Depol\n\n");
    } else {
        const int subs = std::clamp(isotope_substitution_count[c], 0, kIsotopeSubstitutions);
        for (int k = 0; k < subs; ++k)
            Out("     Isotope Configuration %d: substitute weight %7.2f for atom type %d\n", c + 1, isotope_masses[c][k],
                isotope_types[c][k]);
        Out("     List of Frequencies for Isotope Configuration %d\n\n Freq:  Calc.    Obs.    Delta    Main   dIsoC    "
            "dIsoO  Spc. Deg.  IR-Int.   R-Int.    Depol\n\n",
            c + 1);
    }
    const std::vector<std::size_t> modes = ListedModes(c);
    int n = 0;
    for (std::size_t m : modes) {
        // The listed number is the place in the order list, not the mode index m, which addresses
        // the arrays.
        ++n;
        if (write_spectrum_plot && spectrum_plot_file) WriteSpectrumPlotRows(spectrum_plot_file, n, c, m);
        if (frequencies_only) {
            // The shared arrays themselves are reset, not just the printed columns, so code that
            // reads them after the listing finds the same values. Each array is checked by its own
            // length.
            if (m < ir_intensities[c].size()) ir_intensities[c][m] = 0.0;
            if (m < raman_intensities[c].size()) raman_intensities[c][m] = 0.0;
            if (m < depolarization_ratios[c].size()) depolarization_ratios[c][m] = kNoDepolarizationRatio;
        }
        const double calculated = At(mode_frequencies[c], m);
        const double observed = At(mode_observed_frequencies[c], m);
        // Calculated 412.3 against observed 410.0 gives 2.3; without an observation the column
        // shows 0 and not the whole frequency.
        const double delta = observed > kNoObservation ? calculated - observed : 0.0;
        Out(" %4d %7.1f %7.1f  %7.1f  ", n, Column(calculated), Column(observed), Column(delta));
        if (c >= 1) {
            // The match is a 0-based index into the modes of configuration 0 and is listed as j +
            // 1. A negative one is raised to 0 before it serves as an index, because the cast to
            // size_t would wrap.
            const int j = m < isotope_mode_match[c].size() ? isotope_mode_match[c][m] : 0;
            const std::size_t main = static_cast<std::size_t>(j > 0 ? j : 0);
            const double main_observed = At(mode_observed_frequencies[0], main);
            // A shift needs both observations: 405.0 here and 410.0 in the main configuration give
            // -5.0, while one missing value gives 0.
            const double observed_difference =
                observed > kNoObservation && main_observed > kNoObservation ? observed - main_observed : 0.0;
            Out(" %4d  %7.1f  %7.1f  ", j + 1, Column(calculated - At(mode_frequencies[0], main)),
                Column(observed_difference));
        }
        Out("%4s %1d  %10.1e%10.1e%10.1e\n", Label(m).c_str(), Degeneracy(m), At(ir_intensities[c], m),
            At(raman_intensities[c], m), At(depolarization_ratios[c], m));
    }
}

// Lists the modes of configuration 0 with four factors each, the average followed by x, y and z,
// and adds up each column for the totals per active atom.
void ListNrvsFactors()
{
    Out(kSeparator);
    Out("\n     List of Frequencies and NRVS Factors\n\n Freq:  Calc.    Obs.   Delta   Spc. Deg.  NRVS Av.   x      y      z "
        "\n\n");
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    int n = 0;
    for (std::size_t m : ListedModes(0)) {
        ++n;
        const double calculated = At(mode_frequencies[0], m);
        const double observed = At(mode_observed_frequencies[0], m);
        const double delta = observed > kNoObservation ? calculated - observed : 0.0;
        double factor[4];
        for (int j = 0; j < 4; ++j) {
            // The four factors of a mode are adjacent: mode index 3 uses elements 12 to 15.
            factor[j] = At(nrvs_factors[0], 4 * m + static_cast<std::size_t>(j));
            // The sums take the unrounded factors, so they can differ slightly from the sum of the
            // printed column.
            sums[j] += factor[j];
        }
        Out(" %4d %7.1f %7.1f  %7.1f  %4s %1d      %6.3f %6.3f %6.3f %6.3f\n", n, Column(calculated), Column(observed),
            Column(delta), Label(m).c_str(), Degeneracy(m), Column(factor[0], 3), Column(factor[1], 3),
            Column(factor[2], 3), Column(factor[3], 3));
    }
    // Called before the observed area is read for the line below, and also when there is no active
    // atom and that line is left out.
    IntegrateObservedSpectra();
    // Guards the divisions by the atom count.
    if (nrvs_active_atom_count > 0) {
        const double a = nrvs_active_atom_count;
        Out("\n Sum of NRVS factors per active atom - Average: %6.3f  x: %6.3f  y: %6.3f  z: %6.3f\n Observed area:  "
            "%6.3f\n",
            sums[0] / a, sums[1] / a, sums[2] / a, sums[3] / a, observed_nrvs_areas[0][0]);
    }
}

// Prints one line per configuration with the summed squared deviation divided by its count; a
// group without observations shows dashes, which also avoids a division by zero.
void ListContributionsByConfiguration()
{
    Out("\n Contributions from individual spectra - average squared deviations and number of observations\n\n");
    if (nrvs_enabled) {
        Out("      Frequencies\t\t\t\t\tNRVS components\n");
        Out(" Iso    Freq    N  *     Avg       N  *       x       N  *       y       N  *       z      N\n\n");
    } else {
        Out("      Frequencies\n");
        Out(" Iso    Freq    N\n\n");
    }
    const int configs = std::clamp(isotope_config_count, 0, kMaxIsotopeConfigs);
    for (int c = 0; c < configs; ++c) {
        char line[256];
        // at is the length written so far. Each piece is appended there and adds its own length,
        // so a line of ordinary values takes 19 + 4 * 19 = 95 of the 256 characters.
        int at = 0;
        const int count = freq_observation_count_by_config[c];
        if (count > 0)
            at += std::snprintf(line, sizeof line, "%2d %10.6f %4d ", c + 1, freq_sq_deviation_by_config[c] / count, count);
        else
            at += std::snprintf(line, sizeof line, "%2d    -         -  ", c + 1);
        if (nrvs_enabled) {
            // The components follow the heading: average, x, y, z.
            for (int k = 0; k < 4; ++k) {
                const std::size_t room = sizeof line - static_cast<std::size_t>(at);
                if (nrvs_observation_count_by_component[c][k] > 0)
                    at += std::snprintf(line + at, room, "* %10.6f %5d ", nrvs_sq_deviation_by_component[c][k],
                                        nrvs_observation_count_by_component[c][k]);
                else
                    at += std::snprintf(line + at, room, "    -          -  ");
            }
        }
        Out("%s\n", line);
    }
}

}  // namespace

void ListForceConstantValues(bool after_cycle, int cycle)
{
    if (after_cycle) Out(" --- Cycle %3d - New values of force constants:\n\n ", cycle);
    else Out(" Force constants selected and starting values:\n\n ");
    int column = 0;
    for (int k = 1; k <= fcon_count && k < static_cast<int>(fcon_descriptors.size()); ++k) {
        // Only constants with a nonzero word are listed. Under the least-squares words, where 0
        // means selected, this would list the others, so the words must already have the
        // refinement's meaning.
        if (fcon_descriptors[static_cast<std::size_t>(k)].refine == 0) continue;
        Out("%3d:%9.4f ", k, ForceConstantValue(k));
        // A row ends after six entries or at the last constant. If the last constant is not
        // listed, this test is skipped for it, and the newline that opens the closing rule ends
        // the row.
        if (++column == kEntriesPerValueLine || k == fcon_count) {
            Out("\n ");
            column = 0;
        }
    }
    Out("\n---------------------------------------------\n\n");
}

void ListFrequencies()
{
    // These two kinds of run list the main configuration alone. Otherwise the lower bound of 1
    // keeps it in the list even when the configuration count is 0.
    const int configs = calc_type == 1 || (calc_type == 3 && lsq_refine_target == 1)
                            ? 1
                            : std::clamp(isotope_config_count, 1, kMaxIsotopeConfigs);
    for (int c = 0; c < configs; ++c) {
        // A configuration that was not calculated has nothing to list.
        if (c > 0 && !isotope_calculate[c]) continue;
        // Set for the routines called from here that look at the current configuration, and
        // returned to 0 after the loop so that later code works on the main one again.
        current_isotope_config = c;
        ListConfiguration(c);
        if (c == 0 && nrvs_enabled) ListNrvsFactors();
    }
    current_isotope_config = 0;
    Out(kSeparator);
    const int n = freq_observation_count;
    // Each of the averages divides by n, so the line is left out without observations.
    if (n != 0)
        Out("\n Frequencies - Av Sq Dev:%8.2f  N-obs.: %3d  Av Dev: %7.2f  Percent: %6.2f  \n", freq_sum_sq_deviation / n,
            n, freq_sum_deviation / n, 100.0 * freq_sum_relative_deviation / n);
    if (calc_type == 3) {
        if (lsq_use_frequencies) {
            // The weighted mean square of the frequencies: a factor of 0.5 with a sum of 40 over
            // 10 observations adds 2.0 to the total deviation.
            const double frequency_term = n != 0 ? lsq_freq_deviation_factor * freq_sum_sq_deviation / n : 0.0;
            Out("\n NRVS - Average squared intensity deviation: %g  Total deviation: %g   N-obs.:  %d\n",
                nrvs_sq_deviation_total, nrvs_sq_deviation_total + frequency_term, nrvs_observation_count);
        } else {
            Out("\n NRVS - Average squared intensity deviation: %g   N-obs.:  %d\n", nrvs_sq_deviation_total,
                nrvs_observation_count);
        }
    }
    // In the second case the table appears although only the main configuration had its modes
    // listed above.
    if ((isotope_config_count > 1 && n != 0) || (calc_type == 3 && lsq_refine_target == 1))
        ListContributionsByConfiguration();
    Out(kSeparator);
}

// index is 0-based and listed as index + 1. An index outside the ranked table still gives a line
// with the number and the value, but no modes.
void PrintRankedContributionLine(int index, double value)
{
    Out("%3d %6.3f", index + 1, value);
    if (index >= 0 && static_cast<std::size_t>(index) < ranked_contributions.size()) {
        const RankedContribution& r = ranked_contributions[static_cast<std::size_t>(index)];
        // The stored count is limited to the size of the entries array before it drives the loop.
        const int count = std::clamp(r.count, 0, kRankedModes);
        for (int i = 0; i < count; ++i) {
            // Entries 4 and 8 open new lines. The ten blanks match the width of the number and
            // value at the start, 3 + 1 + 6, so the entries line up.
            if (i > 0 && i % kEntriesPerRankedLine == 0) Out("\n%10s", "");
            const RankedContribution::Entry& e = r.entries[i];
            // The contribution is a fraction listed as a whole percentage: 0.347 appears as 35.
            Out(" / %6.1f %4s %3d", e.frequency, e.label, static_cast<int>(std::lround(100.0 * e.contribution)));
        }
    }
    Out("\n");
}

void ListRankedContributions()
{
    // Closed here even when the table is skipped, so the callers of this listing need not do it
    // themselves.
    CloseSymmetryScratchFile();
    if (!ListingOptions.skip_fcon_contributions && cartesian_force_mode == 0) {
        Out("\n------------------------------------\n\n");
        Out(" Ranked contribution of force constants to modes (up to 12 modes)\n");
        Out(" Fcon number, force constant and for each mode, frequency, species, contribution (%) \n\n");
        const ForceConstantBlocks b = CurrentForceConstantBlocks();
        const auto section = [](const char* heading, const ForceConstantBlock& block) {
            // An empty block leaves out its heading as well.
            if (block.count() == 0) return;
            Out(heading);
            // Blocks and ForceConstantValue count from 1 while the ranked table counts from 0,
            // hence k - 1 for the first argument only.
            for (int k = block.first; k <= block.last; ++k) PrintRankedContributionLine(k - 1, ForceConstantValue(k));
        };
        section(" Bonds\n", b.bonds);
        section(" Bonds - Manual\n", b.manual_bonds);
        section(" Angles \n", b.angles);
        section(" Angles - Manual \n", b.manual_angles);
        section(" Tau angles\n", b.tau);
        section(" Tau angles - Manual\n", b.manual_tau);
        section(" Psi angles\n", b.psi);
        section(" Psi angles - Manual\n", b.manual_psi);
        if (ub_polyhedron_count != 0) {
            section(" UB f\n", b.ub_f);
            section(" UB f'\n", b.ub_fprime);
            section(" UB Kappa\n", b.ub_kappa);
        }
        section(" Automatic interactions\n", b.interactions);
        section(" Manual interactions\n", b.manual_interactions);
    }
    // Runs whether or not the table was printed, and only after the last section, because
    // PrintRankedContributionLine reads the ranked entries.
    FreeRankedContributions();
}
