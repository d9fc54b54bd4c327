// The NRVS parameters as the program starts and as a data file leaves
// them: the orientation rows of every configuration, the limits of the
// "NRPR" and "NRP2" records, the copy of the main configuration's rows,
// and the orientation factors of the angles read.
#include "document/data_file_fixture.h"

#include "spectra/nrvs_scaling.h"

#include <cmath>

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

void ExpectFactorsOf(const NrvsOrientation& o, const std::string& where)
{
    const double st = std::sin(o.theta * kDegree), ct = std::cos(o.theta * kDegree);
    const double sp = std::sin(o.phi * kDegree), cp = std::cos(o.phi * kDegree);
    EXPECT_NEAR(o.sin2_theta, st * st, 1e-9) << where;
    EXPECT_NEAR(o.cos2_theta, ct * ct, 1e-9) << where;
    EXPECT_NEAR(o.sin2_phi, sp * sp, 1e-9) << where;
    EXPECT_NEAR(o.cos2_phi, cp * cp, 1e-9) << where;
}

class NrvsParametersTest : public DataFileTest {
protected:
    bool Load(const std::string& records)
    {
        recorder.Clear();
        ClearModelForLoad();
        return ReadDataFile(folder_.Write("nrvs.qnr", "NRVS model\nVERS 0.905000 \n" + records));
    }
};

TEST_F(NrvsParametersTest, EveryConfigurationStartsOnTheStandardAxes)
{
    const double angles[4][2] = {{0, 0}, {90, 0}, {90, 90}, {0, 90}};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 4; ++k) {
            const std::string where = "configuration " + std::to_string(c) + " row " + std::to_string(k);
            const NrvsOrientation& o = nrvs_orientations[c][k];
            EXPECT_EQ(o.theta, angles[k][0]) << where;
            EXPECT_EQ(o.phi, angles[k][1]) << where;
            EXPECT_EQ(o.fixed_scale, 1.0) << where;
            EXPECT_EQ(o.computed_scale, 0.0) << where;
            EXPECT_EQ(o.refine, 0) << where;
            if (k > 0)
                ExpectFactorsOf(o, where);
        }
    EXPECT_EQ(nrvs_nonstandard_orientation, 0);
    EXPECT_EQ(current_isotope_config, 0);
}

TEST_F(NrvsParametersTest, RecordsOfTheDataFile)
{
    // A normalisation above 2 becomes 2; the fixed factor is the main
    // configuration's average scale.
    ASSERT_TRUE(Load("NRPR 1 0 7.5 1.0 0.5 31 1\nNRP2 5 2 0 0.01 0.001 1 10 400 2.5\n")) << recorder.All();
    EXPECT_EQ(NrvsParameters.normalization, 2);
    EXPECT_EQ(NrvsParameters.active_atom_type, 31);
    EXPECT_EQ(NrvsParameters.width, 7.5);
    EXPECT_EQ(nrvs_orientations[0][0].fixed_scale, 2.5);
    EXPECT_EQ(nrvs_low_frequency, 10.0);
    EXPECT_EQ(nrvs_high_frequency, 400.0);

    // A short "NRPR" leaves the active type at 26, whatever came before.
    ASSERT_TRUE(Load("NRPR 2 0 3.0 1.0 0.25\n")) << recorder.All();
    EXPECT_EQ(NrvsParameters.active_atom_type, 26);
    EXPECT_EQ(NrvsParameters.line_shape, 2);
    EXPECT_EQ(NrvsParameters.gaussian_fraction, 0.25);
    EXPECT_EQ(nrvs_normalization_factor, 1.0);
}

TEST_F(NrvsParametersTest, MainRowsAreCopiedAndTheirFactorsFollowTheAnglesRead)
{
    // The angles come in "NRVD" records after "ORIE"; configuration 2's
    // own records are replaced by the main configuration's rows.
    // (The file keeps orientations beside their points: two of them.)
    ASSERT_TRUE(Load("ORIE 0 0\n"
                     "NRVD 1 1 1.5 0 0 1 2 2 avg.dos\n"
                     "NRVD 1 2 2.0 60 30 0 2 2 x.dos\n"
                     "NRVD 1 3 1.0 90 90 1 2 2 y.dos\n"
                     "NRVD 1 4 1.0 10 90 0 2 2 z.dos\n"
                     "NRVO 1 10 1 1 1 1\nNRVO 1 20 2 2 2 2\n"
                     "NRVD 2 2 9.0 45 45 1 0 0 other.dos\n"))
        << recorder.All();
    for (int c = 1; c < 3; ++c)
        for (int k = 0; k < 4; ++k) {
            const NrvsOrientation& main = nrvs_orientations[0][k];
            const NrvsOrientation& copy = nrvs_orientations[c][k];
            const std::string where = "configuration " + std::to_string(c) + " row " + std::to_string(k);
            EXPECT_EQ(copy.fixed_scale, main.fixed_scale) << where;
            EXPECT_EQ(copy.theta, main.theta) << where;
            EXPECT_EQ(copy.phi, main.phi) << where;
            EXPECT_EQ(copy.refine, main.refine) << where;
            EXPECT_EQ(copy.sin2_theta, main.sin2_theta) << where;
        }
    EXPECT_EQ(nrvs_orientations[0][1].theta, 60.0);
    EXPECT_EQ(nrvs_orientations[0][1].fixed_scale, 2.0);
    for (int k = 1; k < 4; ++k)
        ExpectFactorsOf(nrvs_orientations[0][k], "row " + std::to_string(k));
    EXPECT_NEAR(nrvs_orientations[0][1].sin2_theta, 0.75, 1e-10);
    EXPECT_NEAR(nrvs_orientations[0][1].cos2_phi, 0.75, 1e-10);
    EXPECT_EQ(nrvs_nonstandard_orientation, 1);

    // Standard angles read back: the flag clears.
    ASSERT_TRUE(Load("NRVD 1 2 1 90 0 0 0 0 x.dos\nNRVD 1 4 1 0 90 0 0 0 z.dos\n")) << recorder.All();
    EXPECT_EQ(nrvs_nonstandard_orientation, 0);
}

} // namespace
