// The check of the model's cell before anything is calculated from it: a
// table of cells with the reason each is refused (or none), the defaults of
// zero values, and the vectors of a fixed-orientation model.
#include "base/app_globals.h"
#include "model/siesta_cell.h"
#include "support/recorder.h"
#include "symmetry/cell_check.h"
#include "symmetry/crystal_system.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <ostream>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The cell and the fixed orientation as the test found them, put back after it.
class CellCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitConstants();
        saved_[0] = cell_a;
        saved_[1] = cell_b;
        saved_[2] = cell_c;
        saved_[3] = cell_alpha;
        saved_[4] = cell_beta;
        saved_[5] = cell_gamma;
        saved_fixed_ = siesta_fixed_orientation;
        std::memcpy(saved_vectors_, siesta_cell_vectors, sizeof saved_vectors_);
        std::memcpy(saved_inverse_, siesta_cell_inverse, sizeof saved_inverse_);
        siesta_fixed_orientation = 0;
    }
    void TearDown() override
    {
        cell_a = saved_[0];
        cell_b = saved_[1];
        cell_c = saved_[2];
        cell_alpha = saved_[3];
        cell_beta = saved_[4];
        cell_gamma = saved_[5];
        siesta_fixed_orientation = saved_fixed_;
        std::memcpy(siesta_cell_vectors, saved_vectors_, sizeof saved_vectors_);
        std::memcpy(siesta_cell_inverse, saved_inverse_, sizeof saved_inverse_);
    }
    // Edges in Angstrom, angles in degrees.
    static void SetCell(const double cell[6])
    {
        cell_a = cell[0];
        cell_b = cell[1];
        cell_c = cell[2];
        cell_alpha = cell[3] * deg_to_rad;
        cell_beta = cell[4] * deg_to_rad;
        cell_gamma = cell[5] * deg_to_rad;
    }

private:
    double saved_[6] = {};
    int saved_fixed_ = 0;
    double saved_vectors_[3][3] = {};
    double saved_inverse_[3][3] = {};
};

struct CellCase {
    const char* name;
    double cell[6];
    const char* problem;   // "" when the cell is accepted
};
// Case names in the test list, not byte dumps.
inline void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

// Whether three angles close into a cell: the factor
// 1 - cos^2 a - cos^2 b - cos^2 g + 2 cos a cos b cos g, computed apart in
// Python (math.cos of math.radians): 60/60/120 gives 0.0, 100/100/170 gives
// -0.0895, 100/100/150 gives 0.137 and 30/30/30 gives 0.049. These agree with
// the textbook rule that each angle is below the sum of the other two and
// the three together below 360 degrees.
const CellCase kCellCases[] = {
    {"rock_salt", {5.64, 5.64, 5.64, 90, 90, 90}, ""},
    {"hexagonal", {4.5, 4.5, 7.3, 90, 90, 120}, ""},
    {"obtuse_triclinic", {3, 4, 5, 100, 100, 150}, ""},
    {"sharp_rhombohedron", {3, 3, 3, 30, 30, 30}, ""},
    {"longest_edge", {1.0e6, 1, 1, 90, 90, 90}, ""},
    {"shortest_edge", {1, 1.0e-3, 1, 90, 90, 90}, ""},
    // Saved as 0.000000, which would read back as the 1 A default.
    {"edge_below_what_the_file_keeps", {5, 5, 1.0e-7, 90, 90, 90}, "Cell edge c = 1e-07 is shorter than 0.001 A"},
    {"negative_a", {-4, 5.64, 5.64, 90, 90, 90}, "Cell edge a = -4 is not a positive length"},
    {"zero_b", {5, 0, 5, 90, 90, 90}, "Cell edge b = 0 is not a positive length"},
    {"nan_c", {5, 5, kNaN, 90, 90, 90}, "Cell edge c = nan is not a positive length"},
    {"infinite_a", {kInf, 5, 5, 90, 90, 90}, "Cell edge a = inf is not a positive length"},
    {"edge_beyond_limit", {5, 5, 5.29e7, 90, 90, 90}, "Cell edge c = 5.29e+07 is longer than 1e+06 A"},
    {"zero_alpha", {5, 5, 5, 0, 90, 90}, "Cell angle alpha = 0 is not between 0 and 180 degrees"},
    {"straight_beta", {5, 5, 5, 90, 180, 90}, "Cell angle beta = 180 is not between 0 and 180 degrees"},
    {"reflex_gamma", {5, 5, 5, 90, 90, 200}, "Cell angle gamma = 200 is not between 0 and 180 degrees"},
    {"negative_gamma", {5, 5, 5, 90, 90, -90}, "Cell angle gamma = -90 is not between 0 and 180 degrees"},
    {"nan_alpha", {5, 5, 5, kNaN, 90, 90}, "Cell angle alpha = nan is not between 0 and 180 degrees"},
    {"flat_cell", {5, 5, 5, 60, 60, 120}, "Cell angles alpha = 60, beta = 60, gamma = 120 give no real cell"},
    // A cell as given, but its angles saved with six decimals (1.221730 twice
    // and 2.443461 radians) put gamma beyond alpha + beta.
    {"angles_a_hair_from_flat_as_saved", {5, 5, 5, 70, 70, 139.99999},
     "Cell angles alpha = 70, beta = 70, gamma = 140 give no real cell"},
    {"angles_further_from_flat", {5, 5, 5, 70, 70, 139.999}, ""},
    {"angles_beyond_360", {5, 5, 5, 100, 100, 170}, "Cell angles alpha = 100, beta = 100, gamma = 170 give no real cell"},
};

class CellCases : public CellCheck, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellCases, RefusedWithTheValueNamedOrAccepted)
{
    const CellCase& c = GetParam();
    SetCell(c.cell);
    EXPECT_EQ(ModelCellProblem(), c.problem);
    ReportRecorder recorder;
    EXPECT_EQ(CheckModelCell(), c.problem[0] == '\0');
    EXPECT_EQ(recorder.All(), c.problem[0] ? "[Error] " + std::string(c.problem) + "\n" : std::string());

    // The same cell checked before it is stored (as a dialog does), while
    // the model still holds another one.
    const UnitCell typed = ModelCell();
    const double other[6] = {7, 8, 9, 90, 90, 90};
    SetCell(other);
    EXPECT_EQ(CellProblem(typed), c.problem);
    EXPECT_EQ(cell_a, 7.0);
}

INSTANTIATE_TEST_SUITE_P(Cells, CellCases, ::testing::ValuesIn(kCellCases),
                         [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

TEST_F(CellCheck, ZeroValuesTakeTheirDefaultsAndOthersStay)
{
    const double cell[6] = {0, 5.5, 0, 0, 100, 0};
    SetCell(cell);
    cell_b = -3;   // not zero: left for the check to refuse
    ApplyCellDefaults();
    EXPECT_EQ(cell_a, 1.0);
    EXPECT_EQ(cell_b, -3.0);
    EXPECT_EQ(cell_c, 1.0);
    // Angles are held with the program's degree factor.
    EXPECT_DOUBLE_EQ(cell_alpha, 90 * deg_to_rad);
    EXPECT_DOUBLE_EQ(cell_beta, 100 * deg_to_rad);
    EXPECT_DOUBLE_EQ(cell_gamma, 90 * deg_to_rad);
}

TEST_F(CellCheck, FixedOrientationVectorsMustBeFiniteAndIndependent)
{
    const double cell[6] = {5, 5, 5, 90, 90, 90};
    SetCell(cell);
    siesta_fixed_orientation = 1;
    const double unit[3][3] = {{5, 0, 0}, {0, 5, 0}, {0, 0, 5}};
    const double inverse[3][3] = {{0.2, 0, 0}, {0, 0.2, 0}, {0, 0, 0.2}};
    std::memcpy(siesta_cell_vectors, unit, sizeof unit);
    std::memcpy(siesta_cell_inverse, inverse, sizeof inverse);
    EXPECT_EQ(ModelCellProblem(), "");

    siesta_cell_vectors[1][2] = kNaN;
    EXPECT_EQ(ModelCellProblem(), "Fixed cell vector 2 holds nan, which is no usable length");

    std::memcpy(siesta_cell_vectors, unit, sizeof unit);
    siesta_cell_vectors[2][0] = 5;   // c = (5, 0, 5) with a = (5, 0, 0) and b: independent
    EXPECT_EQ(ModelCellProblem(), "");
    siesta_cell_vectors[2][2] = 0;   // c = a
    EXPECT_EQ(ModelCellProblem(), "The fixed cell vectors are not independent");
}

} // namespace
