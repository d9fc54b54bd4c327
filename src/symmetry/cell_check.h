// The model's unit cell as a calculation can use it: the defaults of a zero
// value, and the check of a cell that a file or an import brought.
#pragma once

#include <string>

// Longest cell edge accepted (Angstrom): far beyond any crystal or model
// box, and short enough that lattice products stay finite.
constexpr double kLongestCellEdge = 1.0e6;
// Shortest cell edge accepted (Angstrom): far below any bond, and long
// enough that the six decimals of the data file keep it (a shorter one
// would be saved as 0, which reads back as the 1 A default).
constexpr double kShortestCellEdge = 1.0e-3;

// The rule of the data file and the deck: a zero edge is 1 Angstrom, a zero
// angle 90 degrees. Other values stay as they are.
void ApplyCellDefaults();

// A unit cell as the model keeps it: edges in Angstrom, angles in radians.
struct UnitCell {
    double a = 1.0, b = 1.0, c = 1.0;
    double alpha = 0.0, beta = 0.0, gamma = 0.0;
};

// An angle of the model in degrees, with the factor the angles were stored
// with, so that a typed 90 shows as 90.
double CellAngleDegrees(double radians);

// The model's cell (cell_a ... cell_gamma).
UnitCell ModelCell();

// Empty when the cell can be calculated and kept: every edge finite, from
// kShortestCellEdge to kLongestCellEdge, every angle finite and strictly between 0 and 180
// degrees, the three angles together a real cell, all of this both for the
// values as given and as the data file keeps them (six decimals, angles in
// radians), and the vectors of a fixed-orientation model finite and
// independent. Otherwise the reason, naming the value ("Cell edge a = -4 is
// not a positive length").
std::string CellProblem(const UnitCell& cell);

// Which value CellProblem names: 0-5 for a, b, c, alpha, beta, gamma;
// kCellAnglesTogether for three angles that close no cell; -1 for none (no
// problem, or the fixed cell vectors).
constexpr int kCellAnglesTogether = 6;
std::string CellProblem(const UnitCell& cell, int& value);

// CellProblem of the model's cell.
std::string ModelCellProblem();

// ModelCellProblem, shown as an error; false when the cell is refused.
bool CheckModelCell();
