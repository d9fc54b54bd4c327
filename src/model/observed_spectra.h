// Observed spectra of the model: per isotope configuration (3) and kind
// (0 infrared, 1 Raman, 2 NRVS, 3 IXS) one abscissa array in cm-1, and per
// configuration, kind and curve (0 average, 1 x, 2 y, 3 z) one ordinate
// array with its maximum and source name ("No data" when empty). The data
// file stores them; the spectra windows draw them.
#pragma once

#include <string>
#include <vector>

constexpr int kSpectrumConfigs = 3;
constexpr int kSpectrumKinds = 4;
constexpr int kSpectrumCurves = 4;

struct ObservedSpectrumTables {
    ObservedSpectrumTables();

    std::vector<double> abscissae[kSpectrumConfigs][kSpectrumKinds];
    int abscissa_counts[kSpectrumConfigs][kSpectrumKinds] = {};
    int abscissa_capacities[kSpectrumConfigs][kSpectrumKinds] = {};
    std::vector<double> ordinates[kSpectrumConfigs][kSpectrumKinds][kSpectrumCurves];
    int ordinate_counts[kSpectrumConfigs][kSpectrumKinds][kSpectrumCurves] = {};
    int capacities[kSpectrumConfigs][kSpectrumKinds][kSpectrumCurves] = {};
    double maxima[kSpectrumConfigs][kSpectrumKinds][kSpectrumCurves] = {};
    std::string file_names[kSpectrumConfigs][kSpectrumKinds][kSpectrumCurves];
    double nrvs_areas[kSpectrumConfigs][kSpectrumCurves] = {};
};

extern ObservedSpectrumTables observed_spectrum_tables;

// The tables' members under their usual names.
inline auto& observed_abscissae = observed_spectrum_tables.abscissae;
inline auto& observed_abscissa_counts = observed_spectrum_tables.abscissa_counts;
inline auto& observed_abscissa_capacities = observed_spectrum_tables.abscissa_capacities;
inline auto& observed_ordinates = observed_spectrum_tables.ordinates;
inline auto& observed_ordinate_counts = observed_spectrum_tables.ordinate_counts;
inline auto& observed_spectrum_capacities = observed_spectrum_tables.capacities;
inline auto& observed_maxima = observed_spectrum_tables.maxima;
inline auto& observed_file_names = observed_spectrum_tables.file_names;
inline auto& observed_nrvs_areas = observed_spectrum_tables.nrvs_areas;

// Replaces the ordinates of one curve by points zeroed values (count 0,
// capacity points); with_abscissa does the same for the configuration's
// abscissae of that kind. False when an index is out of range or memory is
// exhausted (nothing changed then).
bool AllocObservedSpectrum(int config, int kind, int curve, int points, bool with_abscissa);

// Every curve of (config, kind) that holds data (count above 0) and is
// shorter than the kind's frequency count grows to it, its values kept and
// the added points 0, so that a curve can be read up to the frequency
// count. False when memory is exhausted (that curve then left as it was).
bool CoverObservedFrequencies(int config, int kind);

// Frees every observed spectrum: counts and capacities 0, maxima 0, names
// "No data".
void FreeObservedSpectra();
