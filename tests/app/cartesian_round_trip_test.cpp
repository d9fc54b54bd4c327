// A matrix written by Write Cartesian File and read back by a calculation on
// a Cartesian force matrix gives the wavenumbers of the valence field that
// made it: water (C2v) and rock salt (a crystal in Fm-3m).
#include "support/cartesian_runs.h"

#include "app/file_commands.h"
#include "model/force_specs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CartesianRoundTrip : public CartesianRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CartesianRoundTrip, SameMatrixSameWavenumbers)
{
    ASSERT_NO_FATAL_FAILURE(Load(ReadWholeFile(SourcePath(std::string("data/samples/") + GetParam() + ".qnr"))));
    Run();
    const std::vector<double> field = cartesian_test::Wavenumbers();
    ASSERT_FALSE(field.empty());
    const std::string car = dir.File("written.car");
    ASSERT_TRUE(WriteCartesianForceFile(car)) << recorder.All();

    // Only the file can give the wavenumbers back.
    for (int i = 0; i < bond_spec_count; ++i) bond_specs[i].force *= 0.5;
    for (int i = 0; i < angle_spec_count; ++i) angle_specs[i].force *= 0.5;
    cartesian_force_file = car;
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        cartesian_force_mode = mode;
        Run();
        const std::vector<double> nu = cartesian_test::Wavenumbers();
        ASSERT_EQ(nu.size(), field.size());
        for (std::size_t k = 0; k < nu.size(); ++k) EXPECT_NEAR(nu[k], field[k], 0.01) << k;
    }
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

INSTANTIATE_TEST_SUITE_P(Samples, CartesianRoundTrip, ::testing::Values("water", "rock_salt"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
