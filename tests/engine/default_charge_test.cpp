// The default atomic charge through a whole calculation: water with only
// oxygen's charge set gives the same IR intensities and dipole derivatives
// as water with both charges set to the neutral pair.
#include "calculation_stages_fixture.h"
#include "secular_test_support.h"

#include "document/data_file.h"
#include "document/model_reset.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct ModeIntensities {
    std::vector<double> ir;
    std::vector<double> dipole;   // 3 per mode
};

class DefaultChargeTest : public WholeCalculationTest {
protected:
    // Water (O -0.8 set) with hydrogen's type as given, calculated.
    ModeIntensities Water(int hydrogen_uses_charge, double hydrogen_charge)
    {
        const std::string path = dir.Write("water.qnr", hand::ReadText(SourcePath("data/samples/water.qnr")));
        ClearModelForLoad();
        EXPECT_TRUE(ReadDataFile(path)) << recorder.All();
        current_file_path = path;
        program_folder = dir.path();
        for (int t = 0; t < atom_type_count; ++t) {
            AtomType& type = atom_types[t];
            if (type.type_number == 8) {
                type.charge = -0.8;
                type.use_charge = 1;
            } else {
                type.charge = hydrogen_charge;
                type.use_charge = hydrogen_uses_charge;
            }
        }
        std::string listing;
        EXPECT_TRUE(RunCalculation(listing)) << recorder.All();
        ModeIntensities m;
        const auto count = static_cast<size_t>(mode_counts[0]);
        m.ir.assign(ir_intensities[0].begin(), ir_intensities[0].begin() + static_cast<std::ptrdiff_t>(count));
        m.dipole.assign(dipole_derivatives[0].begin(),
                        dipole_derivatives[0].begin() + static_cast<std::ptrdiff_t>(3 * count));
        return m;
    }
};

TEST_F(DefaultChargeTest, UnsetHydrogenChargeBalancesOxygen)
{
    const ModeIntensities both = Water(1, 0.4);
    ASSERT_EQ(both.ir.size(), 3u);
    // A charge stored in the type but not used plays no part.
    const ModeIntensities default_h = Water(0, 7.5);
    EXPECT_NEAR(default_atomic_charge, 0.4, 1e-15);
    double sum = 0.0;
    for (int n = 0; n < primary_atom_count; ++n) {
        const AtomType& t = atom_types[genat[n].type_index - 1];
        sum += t.use_charge ? t.charge : default_atomic_charge;
    }
    EXPECT_NEAR(sum, 0.0, 1e-15);

    ASSERT_EQ(default_h.ir.size(), both.ir.size());
    for (size_t k = 0; k < both.ir.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(both.ir[k], 0.0);
        EXPECT_NEAR(default_h.ir[k], both.ir[k], 1e-12 * both.ir[k]);
        const double largest = std::max({std::fabs(both.dipole[3 * k]), std::fabs(both.dipole[3 * k + 1]),
                                         std::fabs(both.dipole[3 * k + 2])});
        for (size_t u = 3 * k; u < 3 * k + 3; ++u) EXPECT_NEAR(default_h.dipole[u], both.dipole[u], 1e-12 * largest);
    }
}

}  // namespace
