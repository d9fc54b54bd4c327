// Shared by the tests of the observed-spectrum reader and the NRVS merge:
// files written into a private folder and read into the store, the merge
// question answered from a script, a dump of the whole store to compare
// before and after, and the store's invariant.
#pragma once

#include "base/app_globals.h"
#include "model/observed_spectra.h"
#include "run/calc_settings.h"
#include "spectra/observed_reader.h"
#include "spectra/settings/spectra_params.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

// Every value of the store, one line per array.
inline std::string DumpStore()
{
    std::string text;
    char buffer[64];
    for (int c = 0; c < kSpectrumConfigs; ++c)
        for (int k = 0; k < kSpectrumKinds; ++k) {
            std::snprintf(buffer, sizeof buffer, "x[%d][%d] n=%d cap=%d:", c, k, observed_abscissa_counts[c][k],
                          observed_abscissa_capacities[c][k]);
            text += buffer;
            for (double v : observed_abscissae[c][k]) {
                std::snprintf(buffer, sizeof buffer, " %.17g", v);
                text += buffer;
            }
            text += "\n";
            for (int j = 0; j < kSpectrumCurves; ++j) {
                std::snprintf(buffer, sizeof buffer, "y[%d][%d][%d] n=%d cap=%d max=%.17g ", c, k, j,
                              observed_ordinate_counts[c][k][j], observed_spectrum_capacities[c][k][j],
                              observed_maxima[c][k][j]);
                text += buffer + observed_file_names[c][k][j] + ":";
                for (double v : observed_ordinates[c][k][j]) {
                    std::snprintf(buffer, sizeof buffer, " %.17g", v);
                    text += buffer;
                }
                text += "\n";
            }
        }
    return text;
}

// Each curve that holds data reaches its kind's frequency count, and every
// array is as long as its capacity says.
inline void ExpectStoreInvariant(const std::string& where)
{
    for (int c = 0; c < kSpectrumConfigs; ++c)
        for (int k = 0; k < kSpectrumKinds; ++k) {
            const int frequencies = observed_abscissa_counts[c][k];
            EXPECT_LE(frequencies, observed_abscissa_capacities[c][k]) << where;
            EXPECT_EQ(static_cast<int>(observed_abscissae[c][k].size()), observed_abscissa_capacities[c][k]) << where;
            for (int j = 0; j < kSpectrumCurves; ++j) {
                const int capacity = observed_spectrum_capacities[c][k][j];
                EXPECT_EQ(static_cast<int>(observed_ordinates[c][k][j].size()), capacity) << where;
                EXPECT_LE(observed_ordinate_counts[c][k][j], capacity) << where;
                if (observed_ordinate_counts[c][k][j] > 0) {
                    EXPECT_GE(capacity, frequencies) << where << ": curve " << c << k << j << " shorter than the grid";
                }
            }
        }
}

class ObservedStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeObservedSpectra();
        current_isotope_config = 0;
        ObservedReadSettings = ObservedReadOptions{};
        ObservedReadSettings.units = 1;   // cm-1: no conversion
        data_modified = false;
    }
    void TearDown() override
    {
        FreeObservedSpectra();
        current_isotope_config = 0;
        ObservedReadSettings = ObservedReadOptions{};
        observed_read_orientation = 1;
        data_modified = false;
    }

    // Writes text to name and reads it into curve of kind.
    bool Read(int kind, int curve, const std::string& text, const std::string& name = "data.txt")
    {
        return ReadObservedSpectrumFile(kind, curve, dir_.Write(name, text), [this](const std::string& message) {
            questions_.push_back(message);
            EXPECT_FALSE(answers_.empty()) << "unexpected question: " << message;
            if (answers_.empty())
                return 0;
            const int answer = answers_.front();
            answers_.pop_front();
            return answer;
        });
    }
    // A grid from 0 in steps of interval with n points, each line
    // "frequency intensity" with the intensity from value(frequency).
    template <class Value>
    static std::string Grid(int n, double interval, Value value)
    {
        std::string text = "Frequency Intensity\n";
        char line[80];
        for (int i = 0; i < n; ++i) {
            std::snprintf(line, sizeof line, "%.10g %.17g\n", i * interval, value(i * interval));
            text += line;
        }
        return text;
    }
    std::vector<double> Curve(int config, int kind, int curve) const
    {
        const std::vector<double>& y = observed_ordinates[config][kind][curve];
        return std::vector<double>(y.begin(), y.begin() + observed_ordinate_counts[config][kind][curve]);
    }
    std::vector<double> Frequencies(int config, int kind) const
    {
        const std::vector<double>& x = observed_abscissae[config][kind];
        return std::vector<double>(x.begin(), x.begin() + observed_abscissa_counts[config][kind]);
    }

    ReportRecorder rec_;
    TempDir dir_;
    std::deque<int> answers_;
    std::vector<std::string> questions_;
};
