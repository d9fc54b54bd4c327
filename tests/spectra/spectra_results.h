// Made-up results of a calculation for the tests of the spectra picture:
// modes with their frequencies, species, infrared and Raman intensities,
// tensors, dipole derivatives, NRVS factors and PED energies, put into the
// result arrays of configuration 0; observed curves put into the store;
// and a fixture that gives every spectra setting and selection its start-up
// value and puts everything back afterwards.
#pragma once

#include "model/model_settings.h"
#include "model/observed_spectra.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/spectrum_plot.h"
#include "support/saved_globals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

struct MadeUpMode {
    double frequency = 0.0;
    double ir = 0.0;
    double raman = 0.0;
    int species = 1;
    double depolarization = 0.0;
    double nrvs = 0.0;                       // factor of every orientation
    double ped[4] = {0.0, 0.0, 0.0, 0.0};    // energies of the four groups
    double tensor[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double dipole[3] = {0.0, 0.0, 0.0};
};

// A mode at frequency with its infrared and Raman intensities.
inline MadeUpMode Band(double frequency, double ir, double raman = 0.0)
{
    MadeUpMode m;
    m.frequency = frequency;
    m.ir = ir;
    m.raman = raman;
    return m;
}

// Makes modes the results of configuration 0 (modes in the order given,
// mode_order ascending by position).
inline void SetModes(const std::vector<MadeUpMode>& modes)
{
    const std::size_t n = modes.size();
    mode_counts[0] = static_cast<int>(n);
    mode_frequencies[0].assign(n, 0.0);
    ir_intensities[0].assign(n, 0.0);
    raman_intensities[0].assign(n, 0.0);
    depolarization_ratios[0].assign(n, 0.0);
    mode_order[0].assign(n, 0);
    nrvs_factors[0].assign(4 * n, 0.0);
    ped_group_energies[0].assign(4 * n, 0.0);
    raman_tensors[0].assign(6 * n, 0.0);
    dipole_derivatives[0].assign(3 * n, 0.0);
    mode_species.assign(n, 0);
    for (std::size_t j = 0; j < n; ++j) {
        const MadeUpMode& m = modes[j];
        mode_frequencies[0][j] = m.frequency;
        ir_intensities[0][j] = m.ir;
        raman_intensities[0][j] = m.raman;
        depolarization_ratios[0][j] = m.depolarization;
        mode_order[0][j] = static_cast<int>(j) + 1;
        mode_species[j] = m.species;
        for (int k = 0; k < 4; ++k) {
            nrvs_factors[0][4 * j + k] = m.nrvs;
            ped_group_energies[0][4 * j + k] = m.ped[k];
        }
        for (int k = 0; k < 6; ++k)
            raman_tensors[0][6 * j + k] = m.tensor[k];
        for (int k = 0; k < 3; ++k)
            dipole_derivatives[0][3 * j + k] = m.dipole[k];
    }
}

// Puts (x, y) into curve of kind in configuration config, with the stored
// maximum the reader would keep (the largest value, at least 0).
inline void SetObserved(int config, int kind, int curve, const std::vector<double>& x, const std::vector<double>& y)
{
    ASSERT_TRUE(AllocObservedSpectrum(config, kind, curve, static_cast<int>(y.size()), true));
    observed_abscissae[config][kind] = x;
    observed_abscissa_counts[config][kind] = static_cast<int>(x.size());
    observed_ordinates[config][kind][curve] = y;
    observed_ordinate_counts[config][kind][curve] = static_cast<int>(y.size());
    double maximum = 0.0;
    for (double v : y)
        maximum = std::max(maximum, v);
    observed_maxima[config][kind][curve] = maximum;
    observed_file_names[config][kind][curve] = "made up";
}

// The Gaussian of half width w at f seen at x, from its definition (sigma
// w / 1.1774, nothing beyond 5 sigma).
inline double GaussianAt(double x, double f, double w)
{
    const double sigma = w / 1.1774;
    return std::fabs(x - f) <= 5.0 * sigma ? std::exp(-0.5 * (x - f) * (x - f) / (sigma * sigma)) : 0.0;
}

// Start-up spectra settings and selections, nothing drawn yet, no results,
// an empty observed store, one configuration; the settings and what a plot
// leaves put back afterwards.
class SpectraPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_.Keep(SpectraPlotParams, NrvsParameters, IxsParameters, nrvs_orientations, ir_curve, raman_curve,
                    nrvs_curve, nrvs_curve_index, ir_curve_component, raman_curve_component, ir_curve_species,
                    raman_curve_species, print_range, show_ped_curves, ped_curve_fcon_counts, ped_curve_fcons,
                    ped_fcons_changed, nrvs_enabled, ixs_enabled, nrvs_active_atom_count,
                    nrvs_no_active_atom_reported, nrvs_line_norm, current_isotope_config, model_title,
                    ixs_plot_tables, spectra_curve_maxima, spectra_plot_left);
        Reset();
    }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        SpectraPlotParams = SpectraPlotSettings{};
        SpectraPlotParams.font.point_size = 10;
        SpectraPlotParams.font.face = "Times New Roman";
        NrvsParameters = NrvsSettings{};
        IxsParameters = IxsSettings{};
        for (auto& config : nrvs_orientations)
            for (NrvsOrientation& o : config) {
                o.computed_scale = 0.0;
                o.fixed_scale = 1.0;
            }
        ir_curve = raman_curve = 1;
        nrvs_curve = 0;
        nrvs_curve_index = 0;
        ir_curve_component = raman_curve_component = 1;
        ir_curve_species = raman_curve_species = 0;
        print_range = 1;
        show_ped_curves = 0;
        for (int g = 0; g < kPedCurves; ++g) {
            ped_curve_fcon_counts[g] = 1;
            for (int k = 0; k < kMaxPedFcons; ++k)
                ped_curve_fcons[g][k] = k == 0 ? g + 1 : 0;
        }
        ped_fcons_changed = 0;
        nrvs_enabled = 0;
        ixs_enabled = 0;
        nrvs_active_atom_count = 1;
        nrvs_no_active_atom_reported = false;
        nrvs_line_norm = 0.0;
        current_isotope_config = 0;
        model_title = "Made-up model";
        ixs_plot_tables = IxsPlotTables{};
        // Nothing drawn: no curve of a last plot to scale by.
        for (double& maximum : spectra_curve_maxima)
            maximum = 0.0;
        spectra_plot_left = 0;
        FreeObservedSpectra();
        SetModes({});
    }

    SavedGlobals saved_;
};
