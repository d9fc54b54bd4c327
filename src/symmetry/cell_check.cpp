#include "symmetry/cell_check.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/siesta_cell.h"
#include "symmetry/crystal_system.h"
#include "symmetry/state.h"

#include <cmath>
#include <cstdlib>

namespace {

// The factor under the square root of the cell volume: positive exactly
// when three angles, each in (0, 180) degrees, close into a cell.
double VolumeFactor(double alpha, double beta, double gamma)
{
    const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
    return 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
}

// Cells flatter than this are singular for the lattice inversion.
constexpr double kSmallestVolumeFactor = 1e-12;

// The index of each value that CellProblem names, beside the problem.
struct NamedProblem {
    std::string text;
    int value = -1;
};

std::string EdgeProblem(const char* name, double edge)
{
    if (!std::isfinite(edge) || edge <= 0.0)
        return FormatString("Cell edge %s = %g is not a positive length", name, edge);
    if (edge < kShortestCellEdge)
        return FormatString("Cell edge %s = %g is shorter than %g A", name, edge, kShortestCellEdge);
    if (edge > kLongestCellEdge)
        return FormatString("Cell edge %s = %g is longer than %g A", name, edge, kLongestCellEdge);
    return std::string();
}

std::string AngleProblem(const char* name, double radians)
{
    // Compared in degrees with a margin far below any typed value, so that
    // 180 turned into radians and back is still 180.
    const double degrees = CellAngleDegrees(radians);
    if (!(degrees > 1e-9 && degrees < 180.0 - 1e-9))
        return FormatString("Cell angle %s = %g is not between 0 and 180 degrees", name, degrees);
    return std::string();
}

std::string FixedVectorsProblem()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(siesta_cell_vectors[r][c]) || std::fabs(siesta_cell_vectors[r][c]) > kLongestCellEdge ||
                !std::isfinite(siesta_cell_inverse[r][c]))
                return FormatString("Fixed cell vector %d holds %g, which is no usable length", r + 1,
                                    siesta_cell_vectors[r][c]);
    const double(&v)[3][3] = siesta_cell_vectors;
    const double det = v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                       v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                       v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
    if (!(std::fabs(det) > 0.0))
        return "The fixed cell vectors are not independent";
    return std::string();
}

// A value as the data file keeps it: written with six decimals ("%f"), as
// the writer of the CELL record does, and read back.
double AsSaved(double value)
{
    if (!std::isfinite(value)) return value;
    return std::strtod(FormatString("%f", value).c_str(), nullptr);
}

// The problem of the cell exactly as given.
NamedProblem ExactCellProblem(const UnitCell& cell)
{
    const struct {
        const char* name;
        double value;
    } edges[] = {{"a", cell.a}, {"b", cell.b}, {"c", cell.c}},
      angles[] = {{"alpha", cell.alpha}, {"beta", cell.beta}, {"gamma", cell.gamma}};
    for (int k = 0; k < 3; ++k) {
        std::string problem = EdgeProblem(edges[k].name, edges[k].value);
        if (!problem.empty()) return {problem, k};
    }
    for (int k = 0; k < 3; ++k) {
        std::string problem = AngleProblem(angles[k].name, angles[k].value);
        if (!problem.empty()) return {problem, 3 + k};
    }
    if (!(VolumeFactor(cell.alpha, cell.beta, cell.gamma) > kSmallestVolumeFactor))
        return {FormatString("Cell angles alpha = %g, beta = %g, gamma = %g give no real cell",
                             CellAngleDegrees(cell.alpha), CellAngleDegrees(cell.beta), CellAngleDegrees(cell.gamma)),
                kCellAnglesTogether};
    return {};
}

}  // namespace

double CellAngleDegrees(double radians)
{
    return deg_to_rad > 0.0 ? radians / deg_to_rad : radians * 180.0 / M_PI;
}

void ApplyCellDefaults()
{
    if (cell_a == 0.0) cell_a = 1.0;
    if (cell_b == 0.0) cell_b = 1.0;
    if (cell_c == 0.0) cell_c = 1.0;
    if (cell_alpha == 0.0) cell_alpha = 90.0 * deg_to_rad;
    if (cell_beta == 0.0) cell_beta = 90.0 * deg_to_rad;
    if (cell_gamma == 0.0) cell_gamma = 90.0 * deg_to_rad;
}

UnitCell ModelCell() { return {cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma}; }

std::string CellProblem(const UnitCell& cell)
{
    int value = -1;
    return CellProblem(cell, value);
}

std::string CellProblem(const UnitCell& cell, int& value)
{
    // The cell is used as it is and saved with six decimals: both must be a
    // cell, or what opens would not open again (angles a hair from a flat
    // cell round onto or past it).
    const UnitCell saved{AsSaved(cell.a),     AsSaved(cell.b),    AsSaved(cell.c),
                         AsSaved(cell.alpha), AsSaved(cell.beta), AsSaved(cell.gamma)};
    value = -1;
    for (const UnitCell& c : {cell, saved}) {
        NamedProblem problem = ExactCellProblem(c);
        if (!problem.text.empty()) {
            value = problem.value;
            return problem.text;
        }
    }
    if (siesta_fixed_orientation) return FixedVectorsProblem();
    return std::string();
}

std::string ModelCellProblem() { return CellProblem(ModelCell()); }

bool CheckModelCell()
{
    const std::string problem = ModelCellProblem();
    if (problem.empty()) return true;
    ShowError(problem);
    return false;
}
