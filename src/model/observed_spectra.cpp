// Observed spectra of the model.
#include "model/observed_spectra.h"

#include <new>

ObservedSpectrumTables observed_spectrum_tables;

ObservedSpectrumTables::ObservedSpectrumTables()
{
    for (auto& config : file_names)
        for (auto& kind : config)
            for (std::string& name : kind) name = "No data";
}

bool AllocObservedSpectrum(int config, int kind, int curve, int points, bool with_abscissa)
{
    // Zero points are allowed: the curve then has an empty array and capacity 0.
    if (config < 0 || config >= kSpectrumConfigs || kind < 0 || kind >= kSpectrumKinds || curve < 0 ||
        curve >= kSpectrumCurves || points < 0)
        return false;
    ObservedSpectrumTables& t = observed_spectrum_tables;
    // Both arrays are built in locals first, so that running out of memory on the second leaves
    // the tables as they were. The swaps below cannot fail.
    std::vector<double> ordinates, abscissae;
    try {
        ordinates.assign(static_cast<size_t>(points), 0.0);
        if (with_abscissa) abscissae.assign(static_cast<size_t>(points), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    t.ordinates[config][kind][curve].swap(ordinates);
    // The array is full length but counts as empty: whoever fills in values must set the count.
    t.ordinate_counts[config][kind][curve] = 0;
    t.capacities[config][kind][curve] = points;
    if (with_abscissa) {
        t.abscissae[config][kind].swap(abscissae);
        t.abscissa_counts[config][kind] = 0;
        t.abscissa_capacities[config][kind] = points;
    }
    return true;
}

bool CoverObservedFrequencies(int config, int kind)
{
    if (config < 0 || config >= kSpectrumConfigs || kind < 0 || kind >= kSpectrumKinds)
        return false;
    ObservedSpectrumTables& t = observed_spectrum_tables;
    const int needed = t.abscissa_counts[config][kind];
    bool whole = true;
    for (int j = 0; j < kSpectrumCurves; ++j) {
        std::vector<double>& y = t.ordinates[config][kind][j];
        // A curve without data stays as it is, and so does one that is long enough. With 500
        // frequencies a curve of 300 values grows to 500 and one of 600 keeps its length.
        if (t.ordinate_counts[config][kind][j] <= 0 || static_cast<int>(y.size()) >= needed)
            continue;
        try {
            y.resize(static_cast<size_t>(needed), 0.0);
        } catch (const std::bad_alloc&) {
            // The remaining curves still get their turn after one has failed.
            whole = false;
            continue;
        }
        // The ordinate count is left alone, so it still tells how many values the curve had before
        // the added zeros.
        if (t.capacities[config][kind][j] < needed)
            t.capacities[config][kind][j] = needed;
    }
    return whole;
}

void FreeObservedSpectra()
{
    ObservedSpectrumTables& t = observed_spectrum_tables;
    for (int c = 0; c < kSpectrumConfigs; ++c) {
        for (int k = 0; k < kSpectrumKinds; ++k) {
            // The swap releases the memory, not just the contents.
            std::vector<double>().swap(t.abscissae[c][k]);
            t.abscissa_counts[c][k] = 0;
            t.abscissa_capacities[c][k] = 0;
            for (int j = 0; j < kSpectrumCurves; ++j) {
                std::vector<double>().swap(t.ordinates[c][k][j]);
                t.ordinate_counts[c][k][j] = 0;
                t.capacities[c][k][j] = 0;
                t.maxima[c][k][j] = 0.0;
                t.file_names[c][k][j] = "No data";
            }
        }
        for (double& area : t.nrvs_areas[c]) area = 0.0;
    }
}
