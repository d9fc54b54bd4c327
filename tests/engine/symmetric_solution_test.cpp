// The symmetric solutions of the secular equation against the general eigen
// solver on E = F G with orthonormalised symmetry coordinates, the way every
// species was solved before (general_solver_only): on the samples, on
// crystals and molecules with and without symmetry, with isotope
// configurations, NRVS factors and PED curves, every mode must come out the
// same. Wavenumbers agree to 1e-9, intensities, NRVS factors, energy
// fractions and displacements to 1e-8 of their size; the modes of a
// degenerate level are compared through the space they span, since each
// solver may pick any basis of it. Beside them: a species whose G is not
// positive definite goes to the general solver and the listing says so,
// and Esc pressed while a species is solved stops the run before the next.
#include "calculation_stages_fixture.h"
#include "location_fixture.h"
#include "secular_test_support.h"

#include "document/data_file.h"
#include "document/model_reset.h"
#include "engine/eigen_symmetric.h"
#include "engine/energy_distribution.h"
#include "engine/intensities.h"
#include "engine/species_blocks.h"
#include "model/force_constant_vector.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <random>
#include <sstream>

namespace {

// Every per-mode result of one run.
struct ConfigResults {
    std::vector<double> w, ir, raman, dp, tensors, dipoles, nrvs, ped_curves;
    std::vector<int> species;
    std::vector<std::vector<double>> x;   // displacements
};
struct RunResults {
    std::vector<ConfigResults> configs;
    std::vector<std::vector<double>> fractions;   // energy fraction per force constant, listed modes
    std::string listing;
};

RunResults* recording = nullptr;

void RecordModeStart()
{
    ConfigResults& c = recording->configs[static_cast<size_t>(current_isotope_config)];
    c.x.emplace_back();
}
void RecordDisplacements(const double* x)
{
    ConfigResults& c = recording->configs[static_cast<size_t>(current_isotope_config)];
    c.x.back().assign(x, x + 3 * primary_atom_count);
}
void RecordFractions(int m, double total)
{
    if (recording->fractions.size() < static_cast<size_t>(m)) recording->fractions.resize(static_cast<size_t>(m));
    std::vector<double>& f = recording->fractions[static_cast<size_t>(m - 1)];
    f.clear();
    for (int k = 1; k <= fcon_count; ++k) f.push_back(total != 0.0 ? ForceConstantModeEnergy(k) / total : 0.0);
}

template <class T>
std::vector<T> Head(const std::vector<T>& v, size_t count, size_t per = 1)
{
    return std::vector<T>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(v.size(), count * per)));
}

class SolutionTest : public WholeCalculationTest {
protected:
    void SetUp() override
    {
        WholeCalculationTest::SetUp();
        general_solver_only = false;
        species_blocks_formed = nullptr;
    }
    void TearDown() override
    {
        general_solver_only = false;
        species_blocks_formed = nullptr;
        recording = nullptr;
        for (int j = 0; j < 4; ++j) ped_curve_fcon_counts[j] = 0;
        show_ped_curves = 0;
        nrvs_enabled = 0;
        angle_force_units = 0;
        WholeCalculationTest::TearDown();
    }

    // Runs the loaded model and keeps every per-mode result.
    RunResults Run(bool general)
    {
        RunResults r;
        const int configs = std::max(1, std::min(isotope_config_count, 3));
        r.configs.resize(static_cast<size_t>(configs));
        recording = &r;
        mode_watch.begin_mode = RecordModeStart;
        mode_watch.displacements = RecordDisplacements;
        mode_watch.group_lines = RecordFractions;
        general_solver_only = general;
        std::string path;
        EXPECT_TRUE(RunCalculation(path)) << recorder.All();
        general_solver_only = false;
        r.listing = hand::ReadText(path);
        for (int c = 0; c < configs; ++c) {
            ConfigResults& out = r.configs[static_cast<size_t>(c)];
            const size_t n = static_cast<size_t>(mode_counts[c]);
            out.w = Head(mode_frequencies[c], n);
            out.ir = Head(ir_intensities[c], n);
            out.raman = Head(raman_intensities[c], n);
            out.dp = Head(depolarization_ratios[c], n);
            out.tensors = Head(raman_tensors[c], n, 6);
            out.dipoles = Head(dipole_derivatives[c], n, 3);
            if (nrvs_enabled) out.nrvs = Head(nrvs_factors[c], n, 4);
            if (show_ped_curves) out.ped_curves = Head(ped_group_energies[c], n, 4);
            out.species = Head(mode_species, n);
            EXPECT_EQ(out.x.size(), n) << "configuration " << c;
        }
        recording = nullptr;
        mode_watch = ModeWatch();
        return r;
    }

    // The general path first, then the symmetric one, on the same model.
    void RunBothAndCompare()
    {
        const RunResults reference = Run(true);
        const RunResults ours = Run(false);
        Compare(reference, ours);
    }

    static double Largest(const std::vector<double>& v)
    {
        double s = 0.0;
        for (double x : v) s = std::max(s, std::fabs(x));
        return s;
    }
    // |a - b| within 1e-8 of their size; values below floor (a thousandth of
    // the largest of their kind) are compared as if of that size, since a
    // value that is zero by symmetry is made of rounding in either solver.
    static void ExpectClose(double a, double b, double floor, const std::string& what)
    {
        EXPECT_LE(std::fabs(a - b), 1e-8 * std::max({std::fabs(a), std::fabs(b), floor})) << what << ": " << a << " " << b;
    }
    static void ExpectCloseBlock(const std::vector<double>& a, const std::vector<double>& b, size_t mode, size_t per,
                                 double floor, const std::string& what)
    {
        for (size_t k = 0; k < per; ++k)
            ExpectClose(a[mode * per + k], b[mode * per + k], floor, what + "[" + std::to_string(k) + "]");
    }
    // Residual of x after its projection onto the span of the rows of basis,
    // over the size of x.
    static double OutsideSpan(const std::vector<double>& x, std::vector<std::vector<double>> basis)
    {
        const auto dot = [](const std::vector<double>& a, const std::vector<double>& b) {
            double s = 0.0;
            for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
            return s;
        };
        for (size_t i = 0; i < basis.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                const double c = dot(basis[i], basis[j]);
                for (size_t k = 0; k < x.size(); ++k) basis[i][k] -= c * basis[j][k];
            }
            const double norm = std::sqrt(dot(basis[i], basis[i]));
            for (double& v : basis[i]) v /= norm;
        }
        std::vector<double> rest = x;
        for (const auto& b : basis) {
            const double c = dot(rest, b);
            for (size_t k = 0; k < x.size(); ++k) rest[k] -= c * b[k];
        }
        return std::sqrt(dot(rest, rest)) / std::sqrt(dot(x, x));
    }

    static void Compare(const RunResults& reference, const RunResults& ours)
    {
        ASSERT_EQ(reference.configs.size(), ours.configs.size());
        for (size_t c = 0; c < reference.configs.size(); ++c) {
            SCOPED_TRACE(testing::Message() << "configuration " << c + 1);
            const ConfigResults& a = reference.configs[c];
            const ConfigResults& b = ours.configs[c];
            ASSERT_EQ(a.w.size(), b.w.size());
            ASSERT_FALSE(a.w.empty());
            EXPECT_EQ(a.species, b.species);
            const double top = Largest(a.w);
            const size_t n = a.w.size();
            // Wavenumbers; a level that is zero but for rounding (the
            // eigenvalue's rounding is of the size of the largest one, its
            // square root far larger) only needs to be zero in both.
            for (size_t m = 0; m < n; ++m) {
                if (a.w[m] < 1e-6 * top && b.w[m] < 1e-6 * top) continue;
                EXPECT_LE(std::fabs(a.w[m] - b.w[m]), 1e-9 * std::max(a.w[m], b.w[m])) << "mode " << m + 1;
            }
            // Levels: modes of one species whose wavenumbers agree to 1e-7.
            std::vector<std::vector<size_t>> levels;
            for (size_t m = 0; m < n; ++m) {
                bool placed = false;
                for (auto& level : levels) {
                    const size_t k = level.front();
                    if (a.species[k] == a.species[m] && std::fabs(a.w[k] - a.w[m]) <= 1e-7 * std::max(top, 1.0)) {
                        level.push_back(m);
                        placed = true;
                        break;
                    }
                }
                if (!placed) levels.push_back({m});
            }
            const double ir = Largest(a.ir), raman = Largest(a.raman), tensor = Largest(a.tensors),
                         dipole = Largest(a.dipoles), nrvs = Largest(a.nrvs), curves = Largest(a.ped_curves);
            for (const auto& level : levels) {
                for (size_t m : level) {
                    const std::string mode = "mode " + std::to_string(m + 1);
                    // A mode that is zero but for rounding has a direction
                    // and an amplitude made by the rounding.
                    if (a.w[m] < 1e-6 * top) continue;
                    // Intensities of a degenerate level do not depend on the
                    // basis chosen in it (the level is one irreducible space).
                    ExpectClose(a.ir[m], b.ir[m], 1e-3 * ir, mode + " IR");
                    ExpectClose(a.raman[m], b.raman[m], 1e-3 * raman, mode + " Raman");
                    if (a.raman[m] > 1e-3 * raman) ExpectClose(a.dp[m], b.dp[m], 1e-3, mode + " depolarisation");
                    if (level.size() > 1) {
                        // Each displacement lies in the space of the other
                        // solver's level.
                        std::vector<std::vector<double>> basis;
                        for (size_t k : level)
                            if (Largest(a.x[k]) > 0.0) basis.push_back(a.x[k]);
                        if (Largest(b.x[m]) > 0.0 && !basis.empty()) {
                            EXPECT_LE(OutsideSpan(b.x[m], basis), 1e-8) << mode;
                        }
                        continue;
                    }
                    ExpectCloseBlock(a.tensors, b.tensors, m, 6, 1e-3 * tensor, mode + " tensor");
                    ExpectCloseBlock(a.dipoles, b.dipoles, m, 3, 1e-3 * dipole, mode + " dipole");
                    if (!a.nrvs.empty()) ExpectCloseBlock(a.nrvs, b.nrvs, m, 4, 1e-3 * nrvs, mode + " NRVS");
                    if (!a.ped_curves.empty())
                        ExpectCloseBlock(a.ped_curves, b.ped_curves, m, 4, 1e-3 * curves, mode + " PED curve");
                    const double size = Largest(a.x[m]);
                    ASSERT_EQ(a.x[m].size(), b.x[m].size());
                    for (size_t k = 0; k < a.x[m].size(); ++k)
                        EXPECT_LE(std::fabs(a.x[m][k] - b.x[m][k]), 1e-8 * size) << mode << " displacement " << k;
                    if (c == 0 && m < reference.fractions.size() && m < ours.fractions.size()) {
                        const auto& fa = reference.fractions[m];
                        const auto& fb = ours.fractions[m];
                        ASSERT_EQ(fa.size(), fb.size()) << mode;
                        for (size_t k = 0; k < fa.size(); ++k)
                            ExpectClose(fa[k], fb[k], 1e-3, mode + " energy fraction " + std::to_string(k + 1));
                    }
                }
            }
        }
    }

public:
    // The model helpers, for the table of models.
    using CalcTest::AddAtom;
    using CalcTest::AddType;
    using CalcTest::SetCell;
    using CalcTest::SetMolecule;
    using CalcTest::SetP1;
    using CalcTest::UseSpaceGroup;

    void LoadSample(const std::string& name)
    {
        const std::string path = dir.Write(name + ".qnr", hand::ReadText(SourcePath("data/samples/" + name + ".qnr")));
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
        current_file_path = path;
        program_folder = dir.path();
    }

    // Atoms of type 6 at random places in a P1 cell (or box), bonded up to
    // 2.1 A with the angles between the bonds.
    static void RandomCarbon(int count, int seed, bool molecule)
    {
        SetP1();
        SetCell(4.3, 4.6, 4.9, 90, 96, 90);
        SetMolecule(molecule);
        AddType(6, 12.011);
        AddType(1, 1.008);
        std::mt19937 random(static_cast<unsigned>(seed));
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int a = 0; a < count; ++a) {
            char label[8];
            std::snprintf(label, sizeof label, "C%d", a + 1);
            AddAtom(label, a % 3 == 2 ? 1 : 6, unit(random), unit(random), unit(random));
        }
        LocationTest::AddBondSpec(6, 6, 0.5, 2.6, 4.5);
        LocationTest::AddBondSpec(6, 1, 0.5, 2.6, 3.0);
        LocationTest::AddAngleSpec(6, 6, 6, 2.6, 2.6);
        LocationTest::AddAngleSpec(6, 6, 1, 2.6, 2.6);
    }
};

// ---- the models ----------------------------------------------------------------------------------

struct Model {
    const char* name;
    std::function<void(SolutionTest&)> load;
};

void PrintTo(const Model& model, std::ostream* out) { *out << model.name; }

// Configurations 2, 3, ... each substitute one atom type with a mass.
void Isotopes(const std::vector<std::pair<int, double>>& substitutions)
{
    isotope_config_count = 1 + static_cast<int>(substitutions.size());
    for (size_t k = 0; k < substitutions.size(); ++k) {
        const size_t c = k + 1;
        isotope_calculate[c] = 1;
        isotope_substitution_count[c] = 1;
        isotope_types[c][0] = substitutions[k].first;
        isotope_masses[c][0] = substitutions[k].second;
    }
}

void PedCurvesAndNrvs(int active_type)
{
    nrvs_enabled = 1;
    NrvsParameters.active_atom_type = active_type;
    show_ped_curves = 1;
    ped_curve_fcon_counts[0] = 1;
    ped_curve_fcons[0][0] = 1;
    ped_curve_fcon_counts[1] = 1;
    ped_curve_fcons[1][0] = 2;
    ped_curve_fcon_counts[2] = 2;
    ped_curve_fcons[2][0] = 1;
    ped_curve_fcons[2][1] = 2;
    ped_curve_fcon_counts[3] = 0;
}

const Model kModels[] = {
    {"water", [](SolutionTest& t) { t.LoadSample("water"); }},
    {"carbon_dioxide", [](SolutionTest& t) { t.LoadSample("carbon_dioxide"); }},
    {"methane", [](SolutionTest& t) { t.LoadSample("methane"); }},
    {"rock_salt", [](SolutionTest& t) { t.LoadSample("rock_salt"); }},
    {"water_three_isotope_configurations",
     [](SolutionTest& t) {
         t.LoadSample("water");
         Isotopes({{1, 2.014}, {8, 17.999}});
     }},
    {"methane_nrvs_ped_curves_per_100_atoms",
     [](SolutionTest& t) {
         t.LoadSample("methane");
         PedCurvesAndNrvs(6);
         energy_per_cell = 0;
         Isotopes({{6, 13.003}});
     }},
    {"methane_mass_weighted_display",
     [](SolutionTest& t) {
         t.LoadSample("methane");
         displacement_display = 1;
     }},
    {"calcite_r3c",
     [](SolutionTest&) {
         SolutionTest::SetCell(4.988, 4.988, 17.061, 90, 90, 120);
         SolutionTest::SetMolecule(false);
         SolutionTest::AddType(20, 40.078);
         SolutionTest::AddType(6, 12.011);
         SolutionTest::AddType(8, 15.999);
         SolutionTest::AddAtom("Ca", 20, 0, 0, 0);
         SolutionTest::AddAtom("C", 6, 0, 0, 0.25);
         SolutionTest::AddAtom("O", 8, 0.2578, 0, 0.25);
         ASSERT_TRUE(SolutionTest::UseSpaceGroup("R -3 c :H"));
         LocationTest::AddBondSpec(20, 8, 0.0, 2.5, 1.2);
         LocationTest::AddBondSpec(6, 8, 0.0, 1.4, 7.5);
         LocationTest::AddAngleSpec(6, 8, 8, 1.4, 1.4);
         LocationTest::AddAngleSpec(20, 8, 8, 2.5, 2.5);
         PedCurvesAndNrvs(20);
     }},
    {"water_in_a_pmm2_crystal",
     [](SolutionTest&) {
         SolutionTest::SetCell(3.1, 3.3, 3.6, 90, 90, 90);
         SolutionTest::SetMolecule(false);
         SolutionTest::AddType(1, 1.008);
         SolutionTest::AddType(8, 15.999);
         SolutionTest::AddAtom("O1", 8, 0.0, 0.0, 0.0);
         SolutionTest::AddAtom("H1", 1, 0.0, 0.24, -0.16);
         ASSERT_TRUE(SolutionTest::UseSpaceGroup("P m m 2"));
         LocationTest::AddBondSpec(8, 1, 0.5, 1.2, 8.4);
         LocationTest::AddBondSpec(8, 1, 1.2, 2.6, 0.3);
         LocationTest::AddAngleSpec(8, 1, 1, 1.2, 1.2);
         Isotopes({{1, 2.014}});
     }},
    {"p1_crystal", [](SolutionTest&) { SolutionTest::RandomCarbon(12, 3, false); }},
    {"p1_crystal_three_isotope_configurations",
     [](SolutionTest&) {
         SolutionTest::RandomCarbon(9, 5, false);
         Isotopes({{1, 2.014}, {6, 13.003}});
     }},
    {"p1_molecule", [](SolutionTest&) { SolutionTest::RandomCarbon(8, 11, true); }},
    // Degenerate levels (E and T2) inside the one block of a structure
    // without symmetry.
    {"methane_without_symmetry",
     [](SolutionTest&) {
         SolutionTest::SetP1();
         SolutionTest::SetCell(1, 1, 1, 90, 90, 90);
         SolutionTest::SetMolecule(true);
         LocationTest::AddType(1, 1.008, 0.1, 1);
         LocationTest::AddType(6, 12.011, -0.4, 1);
         const double a = 0.62758;
         SolutionTest::AddAtom("C1", 6, 0, 0, 0);
         SolutionTest::AddAtom("H1", 1, a, a, a);
         SolutionTest::AddAtom("H2", 1, a, -a, -a);
         SolutionTest::AddAtom("H3", 1, -a, a, -a);
         SolutionTest::AddAtom("H4", 1, -a, -a, a);
         LocationTest::AddBondSpec(6, 1, 0.8, 1.3, 5.0).polarizability = 1.0;
         LocationTest::AddAngleSpec(6, 1, 1, 1.3, 1.3);
         PedCurvesAndNrvs(6);
     }},
    {"hydrogen_peroxide_with_its_torsion_and_md_per_a_angles",
     [](SolutionTest&) {
         SolutionTest::SetP1();
         SolutionTest::SetCell(1, 1, 1, 90, 90, 90);
         SolutionTest::SetMolecule(true);
         SolutionTest::AddType(1, 1.008);
         SolutionTest::AddType(8, 15.999);
         SolutionTest::AddAtom("O1", 8, 0.0, 0.7375, -0.05);
         SolutionTest::AddAtom("O2", 8, 0.0, -0.7375, -0.05);
         SolutionTest::AddAtom("H1", 1, 0.83, 0.88, 0.42);
         SolutionTest::AddAtom("H2", 1, -0.79, -0.91, 0.44);
         LocationTest::AddBondSpec(8, 1, 0.5, 1.2, 7.0);
         LocationTest::AddBondSpec(8, 8, 1.2, 1.6, 4.0);
         LocationTest::AddAngleSpec(8, 8, 1, 1.6, 1.2);
         LocationTest::AddTauSpec({1, 8, 8, 1}, 1.2, 1.6, 1.2, 0.0, 180.0);
         angle_force_units = 1;
         PedCurvesAndNrvs(8);
     }},
    {"p1_chain_along_c",
     [](SolutionTest&) {
         SolutionTest::RandomCarbon(7, 13, false);
         no_translation_a = no_translation_b = 1;
     }},
    {"p1_layer_in_ab",
     [](SolutionTest&) {
         SolutionTest::RandomCarbon(7, 17, false);
         no_translation_c = 1;
         energy_per_cell = 1;
     }},
};

class SolversAgree : public SolutionTest, public testing::WithParamInterface<Model> {};

TEST_P(SolversAgree, OnEveryMode)
{
    GetParam().load(*this);
    if (HasFatalFailure()) return;
    RunBothAndCompare();
}

INSTANTIATE_TEST_SUITE_P(Models, SolversAgree, testing::ValuesIn(kModels),
                         [](const testing::TestParamInfo<Model>& info) { return std::string(info.param.name); });

// Without symmetry the species is solved as a whole structure, with the
// rigid motions of its periodicity left out.
TEST_F(SolutionTest, StructuresWithoutSymmetryLeaveOutTheirRigidMotions)
{
    struct Case {
        const char* what;
        bool molecule;
        int open[3];   // translation along a, b, c
        int rigid;
    } cases[] = {{"molecule", true, {0, 0, 0}, 6}, {"chain", false, {0, 0, 1}, 4}, {"layer", false, {1, 1, 0}, 3},
                 {"crystal", false, {1, 1, 1}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        RandomCarbon(6, 23, c.molecule);
        no_translation_a = !c.open[0];
        no_translation_b = !c.open[1];
        no_translation_c = !c.open[2];
        const RunResults r = Run(false);
        EXPECT_TRUE(whole_species_block[1]);
        EXPECT_EQ(mode_counts[0], 3 * primary_atom_count - c.rigid);
    }
}

// ---- a G that is not positive definite ------------------------------------------------------

// Sets the last row and column of G to zero: no solution of the symmetric
// definite problem exists.
void MakeGSingular(int n, double*, double* g)
{
    if (n < 2) return;
    for (int i = 0; i < n; ++i) g[static_cast<size_t>(i) * n + (n - 1)] = g[static_cast<size_t>(n - 1) * n + i] = 0.0;
}

TEST_F(SolutionTest, SingularGGoesToTheGeneralSolverAndSaysSo)
{
    LoadSample("water");
    species_blocks_formed = MakeGSingular;
    const RunResults reference = Run(true);
    const RunResults ours = Run(false);
    // The A1 block (two coordinates) is the one made singular; the listing
    // says so once, after its header, and the modes are the general
    // solver's.
    const std::string line = "\n ** Species  A1 : its G matrix is not positive definite - solved by the general eigen solver\n";
    const size_t at = ours.listing.find(line);
    ASSERT_NE(at, std::string::npos) << ours.listing;
    EXPECT_LT(ours.listing.find("*** Species  A1  -- 2 Modes."), at);
    EXPECT_EQ(ours.listing.find(line, at + 1), std::string::npos);
    EXPECT_EQ(reference.listing.find("not positive definite"), std::string::npos);
    ASSERT_EQ(reference.configs[0].w.size(), ours.configs[0].w.size());
    for (size_t m = 0; m < ours.configs[0].w.size(); ++m) EXPECT_EQ(reference.configs[0].w[m], ours.configs[0].w[m]);
    // One mode of the singular block has no kinetic energy left: wavenumber 0.
    EXPECT_EQ(std::count(ours.configs[0].w.begin(), ours.configs[0].w.end(), 0.0), 1);
}

// ---- Esc while a species is solved ---------------------------------------------------------

// A progress window on which the user presses Esc while the eigen solution
// of the first species runs (the solution runs beside the window, which
// goes on handling its events), and answers Cancel.
class EscDuringSolve : public CalculationProgress {
public:
    bool RefreshStatus() override
    {
        lines.push_back(progress_line2);
        return true;
    }
    void YieldToEvents() override
    {
        if (std::string(progress_line3) == "Solving secular equation" && !pressed) {
            keys.push_back(27);
            pressed = true;
        }
    }
    int TakeKeyPress() override
    {
        if (keys.empty()) return 0;
        const int k = keys.front();
        keys.pop_front();
        return k;
    }
    std::deque<int> keys;
    bool pressed = false;
    std::vector<std::string> lines;
};

TEST_F(SolutionTest, EscDuringASolveStopsBeforeTheNextSpecies)
{
    LoadSample("water");
    EscDuringSolve window;
    progress_window = &window;
    recorder.Answer(wxCANCEL);
    std::string path;
    EXPECT_FALSE(RunCalculation(path));
    progress_window = nullptr;
    EXPECT_TRUE(window.pressed);
    EXPECT_TRUE(recorder.Saw("Calculation halted - OK to continue, CANCEL to abort"));
    // The first species (A1) was being solved: no mode was registered and
    // no later species was begun.
    EXPECT_EQ(current_mode, 0);
    EXPECT_NE(std::find(window.lines.begin(), window.lines.end(), "Doing species 1 of 4"), window.lines.end());
    EXPECT_EQ(std::find(window.lines.begin(), window.lines.end(), "Doing species 2 of 4"), window.lines.end());
}

}  // namespace
