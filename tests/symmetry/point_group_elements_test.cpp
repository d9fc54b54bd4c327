// The help page of the point-group table states where each group's axes
// and mirror planes lie. The table is checked against the Cartesian
// operators the program uses for each button: the crystallographic groups
// as the atom generation turns them for a molecule, the others as their
// files in SYM/ give them.
#include "base/app_globals.h"
#include "model/tables.h"
#include "run/generated_atoms.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/saved_settings.h"
#include "support/test_paths.h"
#include "symmetry/crystal_system.h"
#include "symmetry/operators.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include "symmetry/symmetry_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

// A direction up to its sign, written to three decimals: the first
// component that is not zero is positive; x, y and z by name.
std::string Direction(Vec v)
{
    const double norm = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (double& c : v) c /= norm;
    for (double c : v)
        if (std::fabs(c) > 5e-4) {
            if (c < 0)
                for (double& d : v) d = -d;
            break;
        }
    std::string parts[3];
    for (int k = 0; k < 3; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "%.3f", std::fabs(v[k]) < 5e-4 ? 0.0 : v[k]);
        std::string t = text;
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
        parts[k] = t;
    }
    if (parts[1] == "0" && parts[2] == "0") return "x";
    if (parts[0] == "0" && parts[2] == "0") return "y";
    if (parts[0] == "0" && parts[1] == "0") return "z";
    return "(" + parts[0] + ", " + parts[1] + ", " + parts[2] + ")";
}

// Orders directions: x, y, z first, then the others as written.
bool Before(const std::string& a, const std::string& b)
{
    auto rank = [](const std::string& d) { return d == "x" ? 0 : d == "y" ? 1 : d == "z" ? 2 : 3; };
    return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
}

std::string Join(std::vector<std::string> items, const char* separator)
{
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
    return out;
}

// The elements of a group of Cartesian 3 x 3 matrices, as the page's row
// gives them: group | rotation axes | mirror planes | rotoreflection axes
// and centre of inversion.
std::string Elements(const std::string& name, const std::vector<std::array<std::array<double, 3>, 3>>& ops)
{
    std::map<std::string, double> rotation, improper;   // direction -> smallest angle
    std::vector<std::string> mirrors;
    bool centre = false;
    for (const auto& m : ops) {
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        const double s = det > 0 ? 1.0 : -1.0;
        double r[3][3];   // the proper part
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r[i][j] = s * m[i][j];
        const double angle = std::acos(std::clamp((r[0][0] + r[1][1] + r[2][2] - 1.0) / 2.0, -1.0, 1.0));
        if (angle < 1e-6) {
            if (s < 0) centre = true;
            continue;
        }
        Vec axis;
        if (angle < M_PI - 1e-6) {
            axis = {r[2][1] - r[1][2], r[0][2] - r[2][0], r[1][0] - r[0][1]};
        } else {
            // A half turn: r + 1 = 2 a a^T.
            int k = 0;
            for (int i = 1; i < 3; ++i)
                if (r[i][i] > r[k][k]) k = i;
            axis = {r[0][k] + (k == 0), r[1][k] + (k == 1), r[2][k] + (k == 2)};
        }
        const std::string d = Direction(axis);
        if (s > 0) {
            auto it = rotation.find(d);
            if (it == rotation.end() || angle < it->second) rotation[d] = angle;
        } else if (angle > M_PI - 1e-6) {
            mirrors.push_back(d);
        } else {
            // -r turns by angle + pi: a reflection after a turn by pi - angle.
            const double turn = M_PI - angle;
            auto it = improper.find(d);
            if (it == improper.end() || turn < it->second) improper[d] = turn;
        }
    }
    auto by_order = [](const std::map<std::string, double>& axes, char letter) {
        std::map<int, std::vector<std::string>, std::greater<int>> orders;
        for (const auto& [d, a] : axes) orders[static_cast<int>(std::lround(2 * M_PI / a))].push_back(d);
        std::vector<std::string> out;
        for (auto& [n, ds] : orders) {
            std::sort(ds.begin(), ds.end(), Before);
            out.push_back(letter + std::to_string(n) + ": " + Join(ds, ", "));
        }
        return Join(out, "; ");
    };
    std::sort(mirrors.begin(), mirrors.end(), Before);
    std::vector<std::string> planes;
    for (const std::string& d : mirrors)
        planes.push_back(d == "x" ? "yz" : d == "y" ? "xz" : d == "z" ? "xy" : "normal " + d);
    std::string other = by_order(improper, 'S');
    if (centre) other += std::string(other.empty() ? "" : "; ") + "centre of inversion at the origin";
    auto cell = [](const std::string& text) { return "<td>" + (text.empty() ? std::string("-") : text) + "</td>"; };
    return "<tr><td>" + name + "</td>" + cell(by_order(rotation, 'C')) + cell(Join(planes, ", ")) + cell(other) +
           "</tr>";
}

class PointGroupElements : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_.Keep(program_folder, no_translation_a, no_translation_b, no_translation_c, isolated_molecule, cell_a,
                    cell_b, cell_c, cell_alpha, cell_beta, cell_gamma, hexagonal_axes, symmetry_file_name,
                    point_group_choice, selected_point_group, species_table, species_count, species_per_pass,
                    max_species_functions, cartesian_symop_matrices, cartesian_ir_activity,
                    cartesian_raman_activity, input_atoms.count, pre_rotation_angles);
        KeepSymmetry(saved_);
        program_folder = ProgramDir();
        input_atoms.count = 0;   // the operators alone; no atom is made
        // The operators in the axes of the table, unturned.
        pre_rotation_angles[0] = pre_rotation_angles[1] = pre_rotation_angles[2] = 0.0;
    }

    // The Cartesian operators of the button's group, as a run on a molecule
    // uses them.
    std::vector<std::array<std::array<double, 3>, 3>> Operators(int choice)
    {
        ResetSymmetryState();
        if (const int group = PointGroupOfChoice(choice)) {
            no_translation_a = no_translation_b = no_translation_c = 1;
            isolated_molecule = 1;
            cell_a = cell_b = cell_c = 1.0;
            cell_alpha = cell_beta = cell_gamma = 90.0 * deg_to_rad;
            point_group_number = group;
            selected_point_group = RepresentativeRow(group);
            AssignPointGroupFromTable();
            EXPECT_TRUE(ParseSymmetryOperators());
            DetermineCrystalSystem();
            hexagonal_axes = CheckTrigonalAxes();
            double lattice[3][3];
            EXPECT_TRUE(GenerateAtoms(0, lattice));
        } else {
            point_group_choice = choice;
            symmetry_file_name = SymFileOfChoice(choice);
            EXPECT_EQ(ReadSymFile(), 1);
        }
        std::vector<std::array<std::array<double, 3>, 3>> ops(static_cast<size_t>(symop_count));
        for (int s = 0; s < symop_count; ++s)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) ops[static_cast<size_t>(s)][static_cast<size_t>(r)][static_cast<size_t>(c)] = cartesian_symop_matrices[s][r][c];
        return ops;
    }

    ReportRecorder recorder_;
    SavedGlobals saved_;
};

TEST_F(PointGroupElements, TheHelpPageStatesTheElementsOfEveryGroupOfTheTable)
{
    const std::string page = ReadWholeFile(SourcePath("data/html/hidd_input1_sympoints.htm"));
    std::map<std::string, std::string> rows;
    const std::regex row("<tr><td>([^<]+)</td>.*</tr>");
    for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it) rows[(*it)[1]] = (*it)[0];
    std::string expected_table;
    int checked = 0;
    for (int choice = 0; choice < kReadSymFileChoice; ++choice) {
        const std::string name = PointGroupButtonLabel(choice);
        SCOPED_TRACE(name);
        const std::string expected = Elements(name, Operators(choice));
        expected_table += expected + "\n";
        EXPECT_EQ(rows[name], expected);
        ++checked;
    }
    EXPECT_EQ(checked, 57);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
    if (HasFailure()) std::printf("The rows the page needs:\n%s", expected_table.c_str());
}

}  // namespace
