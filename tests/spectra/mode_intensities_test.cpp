// The intensity of a mode in the spectra window's selections: infrared
// (Average, a species and dipole component, None), Raman (Average and the
// ten tensor combinations, the NRVS code a data file may hold) and the
// PED energies with their four weightings.
#include "spectra/mode_intensities.h"

#include "spectra/nrvs_scaling.h"
#include "spectra/spectra_results.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ModeIntensities : public SpectraPictureTest {
protected:
    void SetUp() override
    {
        SpectraPictureTest::SetUp();
        MadeUpMode a;
        a.frequency = 500.0;
        a.ir = 12.5;
        a.raman = 3.0;
        a.species = 2;
        a.dipole[0] = 0.25;
        a.dipole[1] = -0.5;
        a.dipole[2] = 0.75;
        for (int k = 0; k < 6; ++k)
            a.tensor[k] = k + 1.0;
        a.ped[0] = 0.6;
        a.ped[1] = 0.4;
        a.nrvs = 0.3;
        MadeUpMode b = a;
        b.frequency = 800.0;
        b.species = 1;
        b.tensor[0] = 3.0;
        b.tensor[1] = 1.0;
        b.tensor[2] = 0.5;
        MadeUpMode low = a;   // a translation: never drawn
        low.frequency = 1.0;
        MadeUpMode just_above = a;
        just_above.frequency = 1.0001;
        SetModes({a, b, low, just_above});
    }

    struct Taken {
        double intensity;
        double frequency;
        int skip;
    };
    static Taken Ir(int mode)
    {
        Taken t{-99.0, -99.0, -1};
        GetIrIntensity(mode, t.intensity, t.frequency, t.skip);
        return t;
    }
    static Taken Raman(int mode)
    {
        Taken t{-99.0, -99.0, -1};
        compr(mode, t.intensity, t.frequency, t.skip);
        return t;
    }
    static Taken Ped(int mode, int group)
    {
        Taken t{-99.0, -99.0, -1};
        GetPedIntensity(mode, t.intensity, t.frequency, group, t.skip);
        return t;
    }
};

} // namespace

TEST_F(ModeIntensities, InfraredFollowsTheSelection)
{
    struct Case {
        const char* what;
        int curve, species, component, mode;
        int skip;
        double intensity;
    } cases[] = {
        {"None skips every mode", 0, 2, 1, 1, 1, 0.0},
        {"None skips every mode (other species)", 0, 0, 0, 2, 1, 0.0},
        {"Average takes the intensity", 1, 0, 0, 1, 0, 12.5},
        {"Average never looks at the species", 1, 7, 3, 2, 0, 12.5},
        {"a row takes the stored dipole value", 2, 2, 1, 1, 0, 0.25},
        {"negative as stored, not squared", 3, 2, 2, 1, 0, -0.5},
        {"third component", 4, 2, 3, 1, 0, 0.75},
        {"another species skips", 2, 2, 1, 2, 1, 0.0},
        {"1 cm-1 skips", 1, 0, 0, 3, 1, 0.0},
        {"just above 1 cm-1 counts", 1, 0, 0, 4, 0, 12.5},
        {"no such mode", 1, 0, 0, 5, 1, 0.0},
        {"no such component", 2, 2, 4, 1, 1, 0.0},
    };
    for (const Case& c : cases) {
        ir_curve = c.curve;
        ir_curve_species = c.species;
        ir_curve_component = c.component;
        const Taken t = Ir(c.mode);
        EXPECT_EQ(t.skip, c.skip) << c.what;
        if (!c.skip) {
            EXPECT_DOUBLE_EQ(t.intensity, c.intensity) << c.what;
            EXPECT_DOUBLE_EQ(t.frequency, mode_frequencies[0][static_cast<size_t>(c.mode - 1)]) << c.what;
        }
    }
}

TEST_F(ModeIntensities, RamanTensorCombinations)
{
    // Mode 1: t = 1 2 3 4 5 6 (species 2); mode 2: t = 3 1 0.5 4 5 6 (species 1).
    struct Case {
        int component, mode;
        double intensity;
    } cases[] = {
        {1, 1, 1.0},  {2, 1, 4.0},  {3, 1, 9.0},       {4, 1, 16.0},     {5, 1, 25.0},
        {6, 1, 36.0}, {7, 1, 5.0},  {8, 1, 0.0},       // 1 - 4 < 0 becomes 0
        {9, 1, 14.0}, {10, 1, 13.0},                    // 2 * 9 - 1 - 4
        {8, 2, 8.0},                                    // 9 - 1
        {10, 2, 0.0},                                   // 0.5 - 9 - 1 < 0 becomes 0
        {9, 2, 10.25},
    };
    for (const Case& c : cases) {
        raman_curve = 2;
        raman_curve_component = c.component;
        raman_curve_species = c.mode == 1 ? 2 : 1;
        const Taken t = Raman(c.mode);
        EXPECT_EQ(t.skip, 0) << "code " << c.component << " mode " << c.mode;
        EXPECT_DOUBLE_EQ(t.intensity, c.intensity) << "code " << c.component << " mode " << c.mode;
    }
}

TEST_F(ModeIntensities, RamanSelections)
{
    ReportRecorder rec;
    struct Case {
        const char* what;
        int curve, species, component, mode;
        int skip;
        double intensity;
    } cases[] = {
        {"None skips every mode", 0, 2, 1, 1, 1, 0.0},
        {"Average takes the intensity", 1, 0, 0, 2, 0, 3.0},
        {"another species skips", 2, 2, 1, 2, 1, 0.0},
        {"1 cm-1 skips", 1, 0, 0, 3, 1, 0.0},
        {"no such code", 2, 2, 12, 1, 1, 0.0},
        {"NRVS code: 0, whatever the species", 2, 5, 11, 2, 0, 0.0},
    };
    for (const Case& c : cases) {
        raman_curve = c.curve;
        raman_curve_species = c.species;
        raman_curve_component = c.component;
        const Taken t = Raman(c.mode);
        EXPECT_EQ(t.skip, c.skip) << c.what;
        if (!c.skip) {
            EXPECT_DOUBLE_EQ(t.intensity, c.intensity) << c.what;
        }
    }
}

TEST_F(ModeIntensities, TheNrvsCodeIsReportedOnceUntilReset)
{
    ReportRecorder rec;
    raman_curve = 3;
    raman_curve_component = 11;
    ResetIntensityMessages();
    for (int round = 0; round < 3; ++round)
        for (int m = 1; m <= 4; ++m)
            Raman(m);
    EXPECT_EQ(rec.Count("Calling compr for NRVS?"), 1) << rec.All();
    EXPECT_EQ(rec.entries.at(0).caption, "Message");
    ResetIntensityMessages();
    Raman(1);
    Raman(2);
    EXPECT_EQ(rec.Count("Calling compr for NRVS?"), 2) << rec.All();
}

TEST_F(ModeIntensities, PedEnergiesAndTheirWeights)
{
    nrvs_line_norm = 0.5;
    struct Case {
        const char* what;
        int ped_mode, nrvs_on, mode, group;
        double energy;
        int ir_after, raman_after;
    } cases[] = {
        {"raw fractions", 0, 0, 1, 0, 0.6, 0, 0},
        {"raw, second group", 0, 0, 2, 1, 0.4, 0, 0},
        {"by infrared: Average from now on", 1, 0, 1, 0, 0.6 * 12.5, 1, 0},
        {"by Raman: Average from now on", 2, 0, 1, 1, 0.4 * 3.0, 0, 1},
        {"by NRVS, NRVS off: raw", 3, 0, 1, 0, 0.6, 0, 0},
        {"by NRVS", 3, 1, 1, 0, 0.6 * 0.3 * 0.5, 0, 0},
    };
    for (const Case& c : cases) {
        ir_curve = raman_curve = 0;
        SpectraPlotParams.ped_mode = c.ped_mode;
        nrvs_enabled = c.nrvs_on;
        nrvs_curve_index = 0;
        const Taken t = Ped(c.mode, c.group);
        EXPECT_EQ(t.skip, 0) << c.what;
        EXPECT_NEAR(t.intensity, c.energy, 1e-12) << c.what;
        EXPECT_DOUBLE_EQ(t.frequency, mode_frequencies[0][static_cast<size_t>(c.mode - 1)]) << c.what;
        EXPECT_EQ(ir_curve, c.ir_after) << c.what;
        EXPECT_EQ(raman_curve, c.raman_after) << c.what;
    }
    // Skipped for the frequency, or without such a group.
    SpectraPlotParams.ped_mode = 0;
    EXPECT_EQ(Ped(3, 0).skip, 1);
    EXPECT_EQ(Ped(4, 0).skip, 0);
    EXPECT_EQ(Ped(1, 4).skip, 1);
}
