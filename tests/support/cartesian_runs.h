// Support of the Cartesian force-file tests: models read from data files
// and calculated by the program's own stages, the closed-form wavenumbers of
// the water sample, and .car files written by the test.
#pragma once

#include "support/calc_fixture.h"

#include "calc/plain_calculation.h"
#include "document/data_file.h"
#include "engine/internal_coordinates.h"
#include "engine/secular_equation.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_coordinates.h"
#include "symmetry/species.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace cartesian_test {

// Water as in the sample: H 1.008, O 15.999, r 0.9572 A, angle 104.52 deg,
// f_r 8.4, f_alpha 0.76 (md-A), with a bond-bond interaction f_rr.
// Wavenumbers by species from the closed-form G and F blocks (C2v).
struct WaterWavenumbers {
    double a1_stretch, a1_bend, b2;
};
inline WaterWavenumbers WaterClosedForm(double fr = 8.4, double fa = 0.76, double frr = 0.0)
{
    const double mu_h = 1.0 / 1.008, mu_o = 1.0 / 15.999, r = 0.9572;
    const double alpha = 104.52 * std::acos(-1.0) / 180.0;
    const double g11 = mu_h + mu_o * (1.0 + std::cos(alpha));
    const double g12 = -std::sqrt(2.0) * mu_o * std::sin(alpha) / r;
    const double g22 = 2.0 / (r * r) * (mu_h + mu_o * (1.0 - std::cos(alpha)));
    const double f11 = fr + frr, f22 = fa;
    const double trace = f11 * g11 + f22 * g22;
    const double det = f11 * f22 * (g11 * g22 - g12 * g12);
    const double root = std::sqrt(trace * trace - 4.0 * det);
    const auto nu = [](double lambda) { return 1302.8 * std::sqrt(lambda); };
    return {nu((trace + root) / 2.0), nu((trace - root) / 2.0), nu((fr - frr) * (mu_h + mu_o * (1.0 - std::cos(alpha))))};
}

// The sample's text with its observed wavenumbers replaced: A1 (species 1)
// stretch and bend, B2 (species 4), with the least-squares flag given.
inline std::string WaterSampleText(double a1_stretch, double a1_bend, double b2, int flag = 1)
{
    std::string text = ReadWholeFile(SourcePath("data/samples/water.qnr"));
    const std::string old_block = "OBS0 1 3657.000000 1 \nOBS0 1 1595.000000 1 \nOBS0 4 3756.000000 1 \n";
    const std::size_t at = text.find(old_block);
    EXPECT_NE(at, std::string::npos) << "the sample's observed wavenumbers moved";
    if (at == std::string::npos) return text;
    char block[200];
    std::snprintf(block, sizeof block, "OBS0 1 %.6f %d \nOBS0 1 %.6f %d \nOBS0 4 %.6f %d \n", a1_stretch, flag, a1_bend,
                  flag, b2, flag);
    return text.replace(at, old_block.size(), block);
}

// The packed matrix of the last run, n(n+1)/2 elements.
inline std::vector<double> PackedMatrix()
{
    const std::size_t m = static_cast<std::size_t>(cartesian_coordinate_count);
    return std::vector<double>(cartesian_force_matrix.begin(),
                               cartesian_force_matrix.begin() + static_cast<std::ptrdiff_t>(m * (m + 1) / 2));
}

// Writes values times factor, one row of the triangle per line, at full
// precision.
inline std::string WriteCar(const TempDir& dir, const std::string& name, const std::vector<double>& values,
                            double factor = 1.0)
{
    std::string text;
    std::size_t k = 0;
    for (int row = 1; k < values.size(); ++row) {
        for (int c = 0; c < row && k < values.size(); ++c, ++k) {
            char number[40];
            std::snprintf(number, sizeof number, " %.17g", values[k] * factor);
            text += number;
        }
        text += "\n";
    }
    return dir.Write(name, text);
}

// The main configuration's wavenumbers above 1 cm-1, decreasing.
inline std::vector<double> Wavenumbers()
{
    std::vector<double> out;
    for (int k = 0; k < mode_counts[0]; ++k)
        if (mode_frequencies[0][static_cast<std::size_t>(k)] > 1.0)
            out.push_back(mode_frequencies[0][static_cast<std::size_t>(k)]);
    std::sort(out.rbegin(), out.rend());
    return out;
}

// The search of the factor worked out on the closed-form wavenumbers: with
// the file's matrix multiplied by f, every wavenumber is sqrt(f) times the
// file's own.
struct SearchResult {
    double factor;
    int cycles;
};
inline SearchResult SearchByHand(const std::vector<double>& observed, const std::vector<double>& unscaled)
{
    const auto deviation = [&](double f) {
        double sum = 0.0;
        for (size_t i = 0; i < observed.size(); ++i) {
            const double d = observed[i] - std::sqrt(f) * unscaled[i];
            sum += d * d;
        }
        return sum / static_cast<double>(observed.size());
    };
    double ratio = 0.0;
    for (size_t i = 0; i < observed.size(); ++i) ratio += observed[i] / unscaled[i];
    ratio /= static_cast<double>(observed.size());
    double factor = ratio * ratio, current = deviation(factor), last = current;
    int cycles = 0;
    for (double g : {1.01, 0.99}) {
        const double start = current;
        for (;;) {
            ++cycles;
            factor *= g;
            last = deviation(factor);
            if (current - last < 0.1) break;
            current = last;
        }
        if (last > current) factor /= g;
        if (g > 1.0 && start > last) break;
    }
    return {factor, cycles};
}

}  // namespace cartesian_test

// A model read from a data file and calculated by the program's own stages.
class CartesianRunTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        InstallCalculationStages(LocateInternalCoordinates);
        for (int s = 0; s <= kMaxSpecies; ++s) species_table[s] = SpeciesRecord();
    }
    void TearDown() override
    {
        cartesian_force_mode = refine_scale_factor = conversion_mode = 0;
        cartesian_scale_factor = 1.0;
        cartesian_force_file.clear();
        CalcTest::TearDown();
    }
    // Reads the data file text into the model.
    void Load(const std::string& text)
    {
        const std::string path = dir.Write("model.qnr", text);
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
        current_file_path = path;
        program_folder = dir.path();
    }
    // One run; returns the listing.
    std::string Run(bool expect_ok = true)
    {
        std::string listing_path;
        EXPECT_EQ(RunCalculation(listing_path), expect_ok) << recorder.All();
        return ReadWholeFile(listing_path);
    }
};
