// The IXS calculation from the program's own modes: the scattering-factor
// file against the IT92 coefficients of gemmi, the spacing and direction of
// Q against the reciprocal lattice built here, the population factor, and
// intensities of synthetic modes against closed forms, and of a calculated
// crystal.
#include "spectra/ixs.h"
#include "spectra/spectral_text.h"

#include "support/calc_fixture.h"
#include "vectors_file.h"

#include "base/utilities.h"
#include "document/data_file.h"
#include "import/vibrator_files.h"
#include "run/result_files.h"
#include "model/observed_spectra.h"
#include "spectra/line_shapes.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/species.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double kPi = std::acos(-1.0);
// h c / k in cm K (CODATA 2018).
constexpr double kC2 = 1.4387769;

double Population(double f, double t) { return 1.0 / (1.0 - std::exp(-kC2 * f / t)); }

using Vec = std::array<double, 3>;
Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Cell vectors a, b, c of a cell (angles in degrees), a along x, b in the
// x-y plane, and the reciprocal vectors without 2 pi.
struct Lattice {
    Vec a, b, c, ra, rb, rc;
};
Lattice MakeLattice(double a, double b, double c, double alpha, double beta, double gamma)
{
    const double ca = std::cos(alpha * kPi / 180), cb = std::cos(beta * kPi / 180), cg = std::cos(gamma * kPi / 180),
                 sg = std::sin(gamma * kPi / 180);
    Lattice l;
    l.a = {a, 0, 0};
    l.b = {b * cg, b * sg, 0};
    const double cy = (ca - cb * cg) / sg;
    l.c = {c * cb, c * cy, c * std::sqrt(1 - cb * cb - cy * cy)};
    const double volume = Dot(l.a, Cross(l.b, l.c));
    const Vec bc = Cross(l.b, l.c), ca_ = Cross(l.c, l.a), ab = Cross(l.a, l.b);
    for (int i = 0; i < 3; ++i) {
        l.ra[i] = bc[i] / volume;
        l.rb[i] = ca_[i] / volume;
        l.rc[i] = ab[i] / volume;
    }
    return l;
}
// fractional_matrix: the inverse of the matrix whose rows are a, b, c, so
// its columns are the reciprocal vectors.
void UseLattice(const Lattice& l)
{
    for (int i = 0; i < 3; ++i) {
        fractional_matrix[i][0] = l.ra[i];
        fractional_matrix[i][1] = l.rb[i];
        fractional_matrix[i][2] = l.rc[i];
    }
}

// "z f(0.1) f(0.5)" for z = 1 .. 98 from gemmi's IT92 table.
std::map<int, std::pair<double, double>> GemmiFactors()
{
    const char* script =
        "/usr/bin/python3 -c 'import gemmi, math\n"
        "for z in range(1, 99):\n"
        "    c = gemmi.Element(z).it92.get_coefs()\n"
        "    f = lambda s2: sum(c[i] * math.exp(-c[i + 4] * s2) for i in range(4)) + c[8]\n"
        "    print(z, repr(f(0.1)), repr(f(0.5)))'";
    std::map<int, std::pair<double, double>> values;
    FILE* p = popen(script, "r");
    if (!p) return values;
    int z;
    double f1, f5;
    while (std::fscanf(p, "%d %lf %lf", &z, &f1, &f5) == 3) values[z] = {f1, f5};
    pclose(p);
    return values;
}

class IxsTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        saved_ixs_ = IxsParameters;
        IxsParameters = IxsSettings();
        ixs_calculated = 0;
        ixs_intensities.clear();
        ixs_mode_frequencies.clear();
        scattering_factors.clear();
    }
    void TearDown() override
    {
        if (modes_file) CloseModesFile();
        IxsParameters = saved_ixs_;
        CalcTest::TearDown();
    }
    void WriteScatfac(const std::string& text) { dir.Write("SCATFAC.DAT", text); }
    void CopyProgramScatfac() { WriteScatfac(ReadWholeFile(ProgramDir() + "/SCATFAC.DAT")); }

    IxsSettings saved_ixs_;
};

// ---- scattering factors ------------------------------------------------------------------

TEST_F(IxsTest, TheProgramsTableGivesTheIt92FactorsOfEveryElement)
{
    CopyProgramScatfac();
    ASSERT_TRUE(ReadScatteringFactors());
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    ASSERT_EQ(scattering_factor_count(), 99);
    for (double v : scattering_factors[0].coefficients) EXPECT_EQ(v, 0.0);
    const auto oracle = GemmiFactors();
    ASSERT_EQ(oracle.size(), 98u) << "python3-gemmi is needed as the oracle";
    for (int z = 1; z <= 98; ++z) {
        SCOPED_TRACE(z);
        const ScatteringFactor& r = scattering_factors[static_cast<size_t>(z)];
        EXPECT_NEAR(ScatteringFactorAt(r, 0.0), z, 0.1);
        EXPECT_NEAR(ScatteringFactorAt(r, 0.1), oracle.at(z).first, 1e-4);
        EXPECT_NEAR(ScatteringFactorAt(r, 0.5), oracle.at(z).second, 1e-4);
        EXPECT_EQ(r.coefficients[9], 0.0);
    }
}

TEST_F(IxsTest, TheFileIsReadRecordByRecordWithItsOrdinals)
{
    const std::string ten = " 1 2 3 4 5 6 7 8 9 0";
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        const char* message;
        int count;   // records held afterwards
    };
    const Case cases[] = {
        {"two records", "0 X" + ten + " 1\n1 H" + ten + " 2\n", true, "", 2},
        {"CR LF and spread over lines", "0 X" + ten + "\r\n 1\r\n1 H 1 2 3\r\n4 5 6 7 8 9 0 2\r\n", true, "", 2},
        {"ordinal out of step", "0 X" + ten + " 1\n1 H" + ten + " 3\n", false, "Missing or extra scattering factor", 1},
        {"a value missing", "0 X 1 2 3 4 5 6 7 8 9 1\n1 H" + ten + " 2\n", false, "Missing or extra scattering factor",
         1},
        {"a value missing further on", "0 X" + ten + " 1\n1 H 1 2 3 4 5 6 7 8 9 2\n2 He" + ten + " 3\n", false,
         "Missing or extra scattering factor", 1},
        {"text after the last record", "0 X" + ten + " 1\nend of table\n", false, "Missing or extra scattering factor",
         1},
        {"empty", "", true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        scattering_factors.assign(1, ScatteringFactor());   // one record held before
        WriteScatfac(c.text);
        EXPECT_EQ(ReadScatteringFactors(), c.ok);
        if (c.ok) {
            EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
            ASSERT_EQ(scattering_factor_count(), c.count);
            if (c.count == 2) {
                for (int i = 0; i < 10; ++i) EXPECT_EQ(scattering_factors[1].coefficients[i], (i + 1) % 10);
            }
        } else {
            ASSERT_EQ(recorder.entries.size(), 1u);
            EXPECT_EQ(recorder.entries[0].text, c.message);
            EXPECT_EQ(recorder.entries[0].caption, "Message");
            EXPECT_EQ(scattering_factor_count(), 1);   // the table as it was
        }
    }
    recorder.Clear();
    std::remove(dir.File("SCATFAC.DAT").c_str());
    EXPECT_FALSE(ReadScatteringFactors());
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "Scattering factor file open failed: " + dir.File("SCATFAC.DAT") + " (No such file or directory)");
    EXPECT_EQ(recorder.entries[0].caption, "Message");
}

TEST_F(IxsTest, TypeNumbersOfVariantsTakeTheirElementsRecord)
{
    const std::pair<int, int> cases[] = {{8, 8}, {108, 8}, {250, 50}, {100, 100}, {200, 100}, {26, 26}};
    for (const auto& [type, record] : cases) EXPECT_EQ(ReducedTypeNumber(type), record) << type;
}

// ---- geometry of Q --------------------------------------------------------------------------

TEST_F(IxsTest, ZoneAndTwoThetaGiveTheSpacingAndTheIndices)
{
    SetCell(4, 4, 4, 90, 90, 90);
    IxsParameters.use_indices = 0;
    IxsParameters.zone_h = 1;
    IxsParameters.two_theta = 15;
    IxsParameters.wavelength = 0.5701211;
    double d = 0;
    ASSERT_TRUE(ComputeIxsSpacing(d));
    // d = (lambda / 2) / sin(7.5 deg); indices = zone * a / d.
    EXPECT_NEAR(d, 0.5701211 / 2 / std::sin(7.5 * kPi / 180), 1e-6);
    EXPECT_NEAR(d, 2.18393, 5e-6);
    EXPECT_NEAR(IxsParameters.index_h, 1.83156, 5e-6);
    EXPECT_EQ(IxsParameters.index_k, 0.0);
    EXPECT_EQ(IxsParameters.index_l, 0.0);

    IxsParameters.use_indices = 1;
    IxsParameters.index_h = 2;
    ASSERT_TRUE(ComputeIxsSpacing(d));
    EXPECT_NEAR(d, 2.0, 1e-12);
    EXPECT_NEAR(IxsParameters.computed_two_theta, 2 * std::asin(0.5701211 / 4) * 180 / kPi, 1e-5);
    EXPECT_NEAR(IxsParameters.computed_two_theta, 16.3886, 5e-5);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(IxsTest, SpacingAndDirectionFollowTheReciprocalLatticeOfAnyCell)
{
    std::mt19937 random(41);
    std::uniform_real_distribution<double> length(2.5, 12.0), angle(60.0, 120.0), index(-4.0, 4.0);
    AddType(8, 16.0);
    WriteScatfac("0 X 0 0 0 0 0 0 0 0 0 0 1\n");
    ASSERT_TRUE(ReadScatteringFactors());
    for (int trial = 0; trial < 50; ++trial) {
        const double a = length(random), b = length(random), c = length(random);
        double alpha, beta, gamma;
        do {
            alpha = angle(random), beta = angle(random), gamma = angle(random);
        } while (alpha + beta + gamma > 350 || alpha + beta < gamma + 10 || beta + gamma < alpha + 10 ||
                 gamma + alpha < beta + 10);
        SetCell(a, b, c, alpha, beta, gamma);
        const Lattice l = MakeLattice(a, b, c, alpha, beta, gamma);
        UseLattice(l);
        const double h = std::round(index(random)), k = index(random), m = index(random);
        Vec g;
        for (int i = 0; i < 3; ++i) g[i] = h * l.ra[i] + k * l.rb[i] + m * l.rc[i];
        const double norm = std::sqrt(Dot(g, g));
        SCOPED_TRACE(trial);
        EXPECT_NEAR(1.0 / InterplanarSpacing(h, k, m), norm, 1e-10 * norm);

        IxsParameters.use_indices = 1;
        IxsParameters.index_h = h;
        IxsParameters.index_k = k;
        IxsParameters.index_l = m;
        IxsParameters.wavelength = 1e-3;
        double d = 0;
        IxsQ q;
        ASSERT_TRUE(ComputeIxsSpacing(d));
        ASSERT_TRUE(ComputeIxsScattering(d, 0, q));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(IxsParameters.k_vector[i], g[i], 1e-10);
        EXPECT_NEAR(q.s2, norm * norm / 4, 1e-10);
        EXPECT_NEAR(q.displacement_factor, std::exp(-IxsParameters.tfac * norm * norm / 4), 1e-10);
    }
}

TEST_F(IxsTest, AQThatCannotBeReachedIsRefusedWithAMessage)
{
    SetCell(4, 4, 4, 90, 90, 90);
    struct Case {
        const char* name;
        int use_indices;
        Vec indices;
        int zone[3];
        double two_theta, wavelength;
        const char* fragment;
    };
    const Case cases[] = {
        {"wavelength over 2d", 1, {20, 0, 0}, {1, 0, 0}, 15, 0.5701211, "longer than twice the spacing"},
        {"indices 0 0 0", 1, {0, 0, 0}, {1, 0, 0}, 15, 0.5701211, "indices 0 0 0"},
        {"zone 0 0 0", 0, {1, 0, 0}, {0, 0, 0}, 15, 0.5701211, "zone other than 0 0 0"},
        {"2-theta 0", 0, {1, 0, 0}, {1, 0, 0}, 0, 0.5701211, "2-theta other than 0"},
        {"no wavelength", 1, {2, 0, 0}, {1, 0, 0}, 15, 0, "wavelength must be above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        IxsParameters.use_indices = c.use_indices;
        IxsParameters.index_h = c.indices[0];
        IxsParameters.index_k = c.indices[1];
        IxsParameters.index_l = c.indices[2];
        IxsParameters.zone_h = c.zone[0];
        IxsParameters.zone_k = c.zone[1];
        IxsParameters.zone_l = c.zone[2];
        IxsParameters.two_theta = c.two_theta;
        IxsParameters.wavelength = c.wavelength;
        IxsParameters.computed_two_theta = 7.0;
        double d = 0;
        EXPECT_FALSE(ComputeIxsSpacing(d));
        ASSERT_EQ(recorder.entries.size(), 1u);
        EXPECT_NE(recorder.entries[0].text.find(c.fragment), std::string::npos) << recorder.entries[0].text;
        EXPECT_EQ(IxsParameters.computed_two_theta, 7.0);
        EXPECT_EQ(IxsParameters.index_h, c.indices[0]);   // nothing turned into a NaN
    }
}

// A cell that no lattice can be built from is named as such, with its
// value, before any Q is worked out from it.
TEST_F(IxsTest, ACellNoCalculationCanTakeIsNamedBeforeAnyQ)
{
    struct Case {
        const char* name;
        double cell[6];
        int use_indices;
        const char* message;
    };
    const Case cases[] = {
        {"gamma 180, indices", {4, 4, 4, 90, 90, 180}, 1, "Cell angle gamma = 180 is not between 0 and 180 degrees"},
        {"gamma 180, zone", {4, 4, 4, 90, 90, 180}, 0, "Cell angle gamma = 180 is not between 0 and 180 degrees"},
        // 100 + 100 + 170 degrees: more than a full turn.
        {"angles that close no cell", {4, 4, 4, 100, 100, 170}, 1,
         "Cell angles alpha = 100, beta = 100, gamma = 170 give no real cell"},
        {"negative edge", {-4, 4, 4, 90, 90, 90}, 0, "Cell edge a = -4 is not a positive length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        SetCell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        IxsParameters.use_indices = c.use_indices;
        IxsParameters.index_h = 1;
        IxsParameters.index_k = IxsParameters.index_l = 0;
        IxsParameters.zone_h = 1;
        IxsParameters.zone_k = IxsParameters.zone_l = 0;
        IxsParameters.two_theta = 15;
        IxsParameters.wavelength = 0.5701211;
        IxsParameters.computed_two_theta = 7.0;
        double d = 0;
        EXPECT_FALSE(ComputeIxsSpacing(d));
        EXPECT_EQ(recorder.All(), "[Error] " + std::string(c.message) + "\n");
        EXPECT_EQ(IxsParameters.computed_two_theta, 7.0);
        EXPECT_EQ(IxsParameters.index_h, 1.0);
    }
}

TEST_F(IxsTest, ThePopulationFactorUsesTheSecondRadiationConstant)
{
    EXPECT_NEAR(IxsThermalFactor(100, 80), Population(100, 80), 1e-7);
    EXPECT_NEAR(IxsThermalFactor(100, 80), 1.1984, 5e-5);
    EXPECT_NEAR(IxsThermalFactor(1000, 300), Population(1000, 300), 1e-7);
    // No mode, no population; no temperature, the ground state only.
    EXPECT_EQ(IxsThermalFactor(0, 80), 0.0);
    EXPECT_EQ(IxsThermalFactor(-5, 80), 0.0);
    EXPECT_EQ(IxsThermalFactor(100, 0), 1.0);
}

TEST_F(IxsTest, PopulationAndMeanSquareOfOneModeShareTheirConstant)
{
    // The CO stretch of the mean-square listing's test, 2169.904 cm-1 at
    // 300 K, by hand from hc/k = 1.438776877 cm K: x = 10.406692,
    // n + 1 = 1 / (1 - e^-x) = 1.00003023. The mean-square amplitude takes
    // coth(x / 2) = 1.00006046 = 2 (n + 1) - 1 of the same mode; a second
    // value of hc/k in either place breaks this equality in the 9th digit.
    const double nu = 1302.8 * std::sqrt(19.02 / (12.000 * 15.995 / (12.000 + 15.995)));
    ASSERT_NEAR(nu, 2169.904, 5e-4);
    EXPECT_NEAR(IxsThermalFactor(nu, 300.0), 1.00003023, 5e-9);
    const double coth_by_hand = 1.0 / std::tanh(1.438776877 * nu / 600.0);
    EXPECT_NEAR(2.0 * IxsThermalFactor(nu, 300.0) - 1.0, coth_by_hand, 1e-12);
}

// ---- intensities of synthetic modes ---------------------------------------------------------

// Two atoms in a cubic cell of 4 A: Fe at the origin, O at (1/4, 1/2, 0),
// with scattering factors 10 exp(-s2) + 2 and 5 exp(-2 s2) + 1, and a modes
// file whose modes the test writes.
class SyntheticModesTest : public IxsTest {
protected:
    static constexpr double kFeMass = 56.0, kOMass = 16.0;
    void SetUp() override
    {
        IxsTest::SetUp();
        std::string scatfac = "0 X 0 0 0 0 0 0 0 0 0 0 1\n";
        for (int z = 1; z <= 26; ++z) {
            const char* values = z == 26 ? "10 1 0 0 0 0 0 0 2 0" : z == 8 ? "5 2 0 0 0 0 0 0 1 0" : "0 0 0 0 0 0 0 0 0 0";
            scatfac += std::to_string(z) + " E " + values + " " + std::to_string(z + 1) + "\n";
        }
        WriteScatfac(scatfac);
        SetCell(4, 4, 4, 90, 90, 90);
        UseLattice(MakeLattice(4, 4, 4, 90, 90, 90));
        AddType(26, kFeMass);
        AddType(8, kOMass);
        AddGenerated(1, 0, 0, 0);
        AddGenerated(2, 0.25, 0.5, 0);
        primary_atom_count = 2;
        IxsParameters.use_indices = 1;
        IxsParameters.index_h = 2;   // d = 2, k = (0.5, 0, 0)
        IxsParameters.tfac = 0.3;
        IxsParameters.temperature = 80;
        IxsParameters.base = 50;
        species_table[1] = SpeciesRecord();
        species_table[1].degeneracy = 1;
        species_table[2] = SpeciesRecord();
        species_table[2].degeneracy = 2;
        species_table[3] = SpeciesRecord();
        species_table[3].degeneracy = 3;
    }
    static void AddGenerated(int type_index, double x, double y, double z)
    {
        GeneratedAtom& g = NewRecord(genat);
        g = GeneratedAtom();
        g.type_index = type_index;
        g.type_number = atom_types[type_index - 1].type_number;
        const double f[3] = {x, y, z};
        for (int i = 0; i < 3; ++i) {
            g.fractional[i] = f[i];
            g.coordinates[i] = 4 * f[i];
        }
    }
    struct Mode {
        double frequency;
        int species;
        std::array<double, 6> displacements;   // Fe xyz, O xyz
    };
    // Writes the modes (mode m = modes[m - 1]) and lists them in order.
    void WriteModes(const std::vector<Mode>& modes, const std::vector<int>& order)
    {
        AllocateModeArrays(primary_atom_count);
        modes_file = std::fopen(dir.File("modes.mds").c_str(), "w+b");
        ASSERT_NE(modes_file, nullptr);
        modes_file_open = 1;
        mode_record_positions.clear();
        ASSERT_TRUE(WriteModesFileHeader(static_cast<int>(modes.size())));
        for (size_t m = 0; m < modes.size(); ++m) {
            ASSERT_TRUE(WriteModeRecord("A", ' ', modes[m].frequency, 0, 0, 0, modes[m].displacements.data()));
            mode_frequencies[0][m] = modes[m].frequency;
            mode_species[m] = modes[m].species;
            mode_order[0][m] = order[m];
        }
        std::fflush(modes_file);
        mode_counts[0] = static_cast<int>(modes.size());
    }
    // w of an atom: D f(s2) / sqrt(2 m), with s2 = 1/16 (d = 2).
    static double W(bool iron)
    {
        const double s2 = 1.0 / 16, d = std::exp(-0.3 * s2);
        const double f = iron ? 10 * std::exp(-s2) + 2 : 5 * std::exp(-2 * s2) + 1;
        return d * f / std::sqrt(2 * (iron ? kFeMass : kOMass));
    }
};

TEST_F(SyntheticModesTest, IntensitiesFollowTheClosedForms)
{
    const double wf = W(true), wo = W(false);
    // The displacements of unit mass-weighted length: x / sqrt(sum m x^2).
    const double n2 = std::sqrt(kFeMass + kOMass);
    // Mode 1: both atoms along Q (x); O is a half period away (phase pi).
    // Mode 2: across Q. Mode 3: mode 1 reversed, below the base. Mode 4:
    // Fe alone along x in a doubly degenerate species; mode 5 the same in a
    // triply degenerate one: with no operator but the identity each is its
    // own only partner, Q is not turned. Mode 6: no displacement (a zero
    // frequency).
    const std::vector<Mode> modes = {
        {100, 1, {1, 0, 0, 1, 0, 0}},  {200, 1, {0, 1, 0, 0, 0, 1}}, {40, 1, {-1, 0, 0, -1, 0, 0}},
        {300, 2, {1, 0, 0, 0, 0, 0}},  {400, 3, {1, 0, 0, 0, 0, 0}}, {0, 1, {0, 0, 0, 0, 0, 0}},
    };
    const std::vector<int> order = {3, 1, 2, 4, 5, 6};
    WriteModes(modes, order);
    ASSERT_TRUE(ComputeIxsFromModes()) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();

    // w f (2 pi k . u sqrt(m)) with k = (0.5, 0, 0); then (n + 1) / omega.
    const double along = std::pow(kPi / n2 * (wf * std::sqrt(kFeMass) - wo * std::sqrt(kOMass)), 2);
    const double single = std::pow(wf * kPi, 2);
    const std::map<int, double> expected = {
        {1, along * Population(100, 80) / 100},
        {2, 0.0},
        {3, along * Population(40, 80) / 40},
        {4, single * Population(300, 80) / 300},
        {5, single * Population(400, 80) / 400},
        {6, 0.0},
    };
    ASSERT_EQ(ixs_intensities.size(), 7u);
    ASSERT_EQ(ixs_mode_frequencies.size(), 7u);
    double largest = 0;
    for (int p = 1; p <= 6; ++p) {
        const int m = order[static_cast<size_t>(p - 1)];
        SCOPED_TRACE(m);
        // The program's 2 pi has eight figures.
        EXPECT_NEAR(ixs_intensities[static_cast<size_t>(p)], expected.at(m), 1e-7 * expected.at(m) + 1e-15);
        EXPECT_EQ(ixs_mode_frequencies[static_cast<size_t>(m)], modes[static_cast<size_t>(m - 1)].frequency);
        if (modes[static_cast<size_t>(m - 1)].frequency > 50) largest = std::max(largest, expected.at(m));
    }
    EXPECT_GT(expected.at(3), 0.0);   // below the base: kept, not counted
    EXPECT_NEAR(IxsParameters.scale, 100 / largest, 1e-7 * 100 / largest);
    EXPECT_EQ(ixs_calculated, 1);
    // The first mode of the list (mode 3) is shown again, as written.
    ASSERT_GE(mode_vectors.size(), 8u);
    EXPECT_EQ(mode_vectors[0], -1.0);
    EXPECT_EQ(mode_vectors[4], -1.0);
    EXPECT_EQ(mode_vectors[3], 1.0);   // its length
}

TEST_F(SyntheticModesTest, TheSeriesHasAColumnPerMultipleScaledTo100)
{
    const std::vector<Mode> modes = {{100, 1, {1, 0, 0, 1, 0, 0}}, {300, 2, {1, 0, 0, 0, 0, 0}}, {40, 1, {1, 0, 0, 1, 0, 0}}};
    const std::vector<int> order = {2, 1, 3};
    WriteModes(modes, order);
    const SpectralTextOptions saved_text = SpectralTextSettings;
    SpectralTextSettings = SpectralTextOptions{};
    SpectralTextSettings.use_observed = 0;
    SpectralTextSettings.high_limit = 400;
    IxsParameters.width_at_0 = 10;
    IxsParameters.width_at_1000 = 20;
    IxsParameters.zone_h = 1;
    IxsParameters.first_multiple = 0;   // taken as 1
    IxsParameters.last_multiple = 0;    // taken as 2
    IxsParameters.use_indices = 0;
    IxsParameters.index_h = 2.5;
    // Each multiple's intensities and 2-theta, computed one by one.
    std::vector<std::vector<double>> intensities;
    std::vector<double> two_thetas;
    for (int n : {1, 2}) {
        IxsParameters.use_indices = 1;
        IxsParameters.index_h = n;
        ASSERT_TRUE(ComputeIxsFromModes()) << recorder.All();
        intensities.push_back(ixs_intensities);
        two_thetas.push_back(IxsParameters.computed_two_theta);
    }
    IxsParameters.use_indices = 0;
    IxsParameters.index_h = 2.5;
    current_isotope_config = 1;
    FreeObservedSpectra();
    ASSERT_TRUE(AllocObservedSpectrum(0, 3, 0, 2, true));
    observed_abscissae[0][3] = {100, 200};
    observed_abscissa_counts[0][3] = 2;
    observed_ordinates[0][3][0] = {1, 2};
    observed_ordinate_counts[0][3][0] = 2;

    CorrectIxsMultiples();
    EXPECT_EQ(IxsParameters.first_multiple, 1);
    EXPECT_EQ(IxsParameters.last_multiple, 2);
    std::string text;
    ASSERT_TRUE(FormatIxsSeriesTable(text)) << recorder.All();
    EXPECT_EQ(current_isotope_config, 0);
    EXPECT_EQ(IxsParameters.use_indices, 0);
    EXPECT_EQ(IxsParameters.index_h, 2.5);

    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 402u);   // two header lines, rows 0 to 399; no observed column for 2 points
    EXPECT_EQ(lines[0], FormatString("2-theta\t%8.2f\t%8.2f\t", two_thetas[0], two_thetas[1]));
    EXPECT_EQ(lines[1], "freq\t1_0_0\t2_0_0\t");
    // Mode 3 lies below the base (50) and is left out; each line's half
    // width grows from 10 at 0 to 20 at 1000 cm-1.
    auto value = [&](int column, double f) {
        double v = 0;
        for (int p = 1; p <= 2; ++p) {
            const int m = order[static_cast<size_t>(p - 1)];
            const double f0 = modes[static_cast<size_t>(m - 1)].frequency;
            const double sigma = (10 + f0 / 1000 * 10) / 1.1774;
            const double x = (f - f0) / sigma;
            if (x * x <= 25) v += intensities[static_cast<size_t>(column)][static_cast<size_t>(p)] * std::exp(-x * x / 2);
        }
        return v;
    };
    for (int column = 0; column < 2; ++column) {
        double largest = 0;
        for (int f = 0; f < 400; ++f) largest = std::max(largest, value(column, f));
        for (int f : {90, 100, 280, 300, 330}) {
            std::istringstream row(lines[static_cast<size_t>(f + 2)]);
            double cells[3];
            row >> cells[0] >> cells[1] >> cells[2];
            EXPECT_EQ(cells[0], f);
            EXPECT_NEAR(cells[1 + column], 100 * value(column, f) / largest, 0.0051) << column << " at " << f;
        }
    }

    // A third observed point adds the observed column, interpolated on the
    // grid and 0 outside its range.
    ASSERT_TRUE(AllocObservedSpectrum(0, 3, 0, 3, true));
    observed_abscissae[0][3] = {100, 200, 300};
    observed_abscissa_counts[0][3] = 3;
    observed_ordinates[0][3][0] = {1, 2, 4};
    observed_ordinate_counts[0][3][0] = 3;
    std::string with_observed;
    ASSERT_TRUE(FormatIxsSeriesTable(with_observed)) << recorder.All();
    EXPECT_EQ(with_observed.substr(0, with_observed.find('\t', 9) + 1), "2-theta\t obs\t");
    EXPECT_NE(with_observed.find("\nfreq\t obs\t1_0_0\t2_0_0\t\n"), std::string::npos);
    EXPECT_NE(with_observed.find("\n   99.00\t    0.00\t"), std::string::npos);
    EXPECT_NE(with_observed.find("\n  150.00\t   37.50\t"), std::string::npos);
    EXPECT_NE(with_observed.find("\n  300.00\t  100.00\t"), std::string::npos);
    FreeObservedSpectra();
    SpectralTextSettings = saved_text;
}

// A width at 1000 cm-1 stored as 0 (as the samples store it) is no width
// of its own: the series draws every line with the width at 0 cm-1, the
// series that a width at 1000 cm-1 equal to it gives.
TEST_F(SyntheticModesTest, AWidthAt1000OfZeroIsTheWidthAt0)
{
    // One mode above the base: each column is its line, 100 at the peak.
    WriteModes({{300, 1, {1, 0, 0, 1, 0, 0}}, {40, 1, {1, 0, 0, 1, 0, 0}}}, {1, 2});
    const SpectralTextOptions saved_text = SpectralTextSettings;
    SpectralTextSettings = SpectralTextOptions{};
    SpectralTextSettings.use_observed = 0;
    SpectralTextSettings.high_limit = 400;
    FreeObservedSpectra();
    IxsParameters.zone_h = 1;
    IxsParameters.first_multiple = 1;
    IxsParameters.last_multiple = 2;
    IxsParameters.width_at_0 = 6;
    struct Case {
        const char* name;
        int shape;
        double width_at_1000;
    };
    const Case cases[] = {{"Gaussian, 0", kGaussianLine, 0.0},
                          {"Gaussian, 1", kGaussianLine, 1.0},
                          {"Lorentzian, 0", kLorentzianLine, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IxsParameters.line_shape = c.shape;
        IxsParameters.width_at_1000 = c.width_at_1000;
        std::string stored;
        ASSERT_TRUE(FormatIxsSeriesTable(stored)) << recorder.All();
        // Half height at 300 +- 6 cm-1 in both columns.
        for (const char* row : {"\n  294.00\t   50.00\t   50.00\t\n", "\n  300.00\t  100.00\t  100.00\t\n",
                                "\n  306.00\t   50.00\t   50.00\t\n"})
            EXPECT_NE(stored.find(row), std::string::npos) << row;
        IxsParameters.width_at_1000 = 6;
        std::string same;
        ASSERT_TRUE(FormatIxsSeriesTable(same)) << recorder.All();
        EXPECT_EQ(stored, same);
    }
    SpectralTextSettings = saved_text;
}

TEST_F(SyntheticModesTest, ASeriesWithAMultipleOutOfReachIsNotMade)
{
    WriteModes({{100, 1, {1, 0, 0, 1, 0, 0}}}, {1});
    // lambda / 2d = 3 n / 8: multiples 1 and 2 scatter, 3 cannot.
    IxsParameters.wavelength = 3.0;
    IxsParameters.zone_h = 1;
    IxsParameters.first_multiple = 1;
    IxsParameters.last_multiple = 3;
    IxsParameters.use_indices = 0;
    IxsParameters.index_h = 2.5;
    std::string text = "left over";
    EXPECT_FALSE(FormatIxsSeriesTable(text));
    EXPECT_EQ(text, "");
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text.rfind("No scattering angle for indices 3 0 0:", 0), 0u) << recorder.All();
    EXPECT_EQ(IxsParameters.use_indices, 0);
    EXPECT_EQ(IxsParameters.index_h, 2.5);
}

TEST_F(SyntheticModesTest, SignAndLatticeTranslationsChangeNoIntensity)
{
    const std::vector<Mode> modes = {{120, 1, {0.3, -0.2, 0.7, 0.1, 0.5, -0.4}}, {150, 2, {0.2, 0.4, 0, -0.6, 0.1, 0.3}}};
    WriteModes(modes, {1, 2});
    ASSERT_TRUE(ComputeIxsFromModes());
    const std::vector<double> first = ixs_intensities;

    CloseModesFile();
    const std::vector<Mode> reversed = {{120, 1, {-0.3, 0.2, -0.7, -0.1, -0.5, 0.4}}, {150, 2, {-0.2, -0.4, 0, 0.6, -0.1, -0.3}}};
    WriteModes(reversed, {1, 2});
    ASSERT_TRUE(ComputeIxsFromModes());
    for (size_t p = 1; p <= 2; ++p) EXPECT_NEAR(ixs_intensities[p], first[p], 1e-12 * first[p]) << p;

    for (int j = 0; j < 2; ++j) {
        genat[j].fractional[0] += 1;
        genat[j].fractional[1] -= 2;
        genat[j].fractional[2] += 3;
    }
    ASSERT_TRUE(ComputeIxsFromModes());
    for (size_t p = 1; p <= 2; ++p) EXPECT_NEAR(ixs_intensities[p], first[p], 1e-9 * first[p]) << p;
    EXPECT_GT(first[1], 0.0);
}

TEST_F(SyntheticModesTest, AFailedStepLeavesTheResultsAsTheyWere)
{
    const std::vector<Mode> modes = {{100, 1, {1, 0, 0, 1, 0, 0}}, {200, 1, {0, 0, 1, 0, 0, 1}}};
    WriteModes(modes, {1, 2});
    ixs_intensities = {0, 11, 22};
    ixs_mode_frequencies = {0, 5, 6};
    IxsParameters.scale = 3;
    ixs_calculated = 0;
    mode_vectors.assign(8, 9.0);
    const auto unchanged = [&] {
        EXPECT_EQ(ixs_intensities, (std::vector<double>{0, 11, 22}));
        EXPECT_EQ(ixs_mode_frequencies, (std::vector<double>{0, 5, 6}));
        EXPECT_EQ(IxsParameters.scale, 3.0);
        EXPECT_EQ(ixs_calculated, 0);
        EXPECT_EQ(mode_vectors, std::vector<double>(8, 9.0));
    };

    // The second mode's record lies past the end of the file.
    const std::int64_t kept = mode_record_positions[1];
    mode_record_positions[1] = 1 << 20;
    EXPECT_FALSE(ComputeIxsFromModes());
    EXPECT_EQ(recorder.All(), "[Error] Mode selection failed\n");
    unchanged();
    mode_record_positions[1] = kept;

    // A type without its record.
    recorder.Clear();
    atom_types[1].type_number = 100;
    EXPECT_FALSE(ComputeIxsFromModes());
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_NE(recorder.entries[0].text.find("atom type 100"), std::string::npos) << recorder.entries[0].text;
    unchanged();
    atom_types[1].type_number = 8;

    // No modes file.
    recorder.Clear();
    CloseModesFile();
    EXPECT_FALSE(ComputeIxsFromModes());
    EXPECT_EQ(recorder.All(), "[Error] No modes file loaded\n");
    unchanged();
}

TEST_F(SyntheticModesTest, NoModeAboveTheBaseDividesNothingByZero)
{
    WriteModes({{100, 1, {1, 0, 0, 1, 0, 0}}}, {1});
    IxsParameters.base = 1e6;
    ASSERT_TRUE(ComputeIxsFromModes());
    EXPECT_TRUE(std::isfinite(IxsParameters.scale));
    EXPECT_GT(ixs_intensities[1], 0.0);
}

TEST_F(SyntheticModesTest, ModelsOfAnySizeAreHeldWhole)
{
    // 130 atoms and 390 modes: more than any fixed table of 115 atoms or
    // 200 modes would hold.
    const int atoms = 130;
    for (int j = 2; j < atoms; ++j) AddGenerated(j % 2 + 1, 0.01 * j, 0.5, 0.25);
    primary_atom_count = atoms;
    std::vector<Mode> modes;
    AllocateModeArrays(atoms);
    modes_file = std::fopen(dir.File("big.mds").c_str(), "w+b");
    ASSERT_NE(modes_file, nullptr);
    modes_file_open = 1;
    mode_record_positions.clear();
    const int count = 3 * atoms;
    ASSERT_TRUE(WriteModesFileHeader(count));
    std::vector<double> displacement(static_cast<size_t>(3 * atoms), 0.0);
    for (int m = 1; m <= count; ++m) {
        std::fill(displacement.begin(), displacement.end(), 0.0);
        displacement[static_cast<size_t>(m - 1)] = 1.0;
        ASSERT_TRUE(WriteModeRecord("A", ' ', 60.0 + m, 0, 0, 0, displacement.data()));
        mode_frequencies[0][static_cast<size_t>(m - 1)] = 60.0 + m;
        mode_species[static_cast<size_t>(m - 1)] = 1;
        mode_order[0][static_cast<size_t>(m - 1)] = count + 1 - m;
    }
    mode_counts[0] = count;
    ASSERT_TRUE(ComputeIxsFromModes()) << recorder.All();
    ASSERT_EQ(ixs_intensities.size(), static_cast<size_t>(count + 1));
    // Mode m moves one atom along one axis: only the x modes scatter.
    for (int p = 1; p <= count; ++p) {
        const int m = count + 1 - p;
        EXPECT_EQ(ixs_intensities[static_cast<size_t>(p)] > 1e-12, (m - 1) % 3 == 0) << m;
        EXPECT_EQ(ixs_mode_frequencies[static_cast<size_t>(m)], 60.0 + m);
    }
}

TEST_F(SyntheticModesTest, OutsideModesTakeTheirPlaceWhateverTheirNumber)
{
    AllocateModeArrays(primary_atom_count);   // room for 9 modes
    const std::vector<int> order_before(mode_order[0]);
    const int count = 250;
    std::vector<double> frequencies, intensities;
    for (int p = 1; p <= count; ++p) {
        frequencies.push_back(p == 7 ? 60.0 : 10.0 * p);
        intensities.push_back(p == 7 ? 5.0 : p == 200 ? 2.0 : 0.5);
    }
    IxsParameters.base = 50;
    StoreOutsideModes(frequencies, intensities);
    EXPECT_EQ(mode_counts[0], count);
    ASSERT_GE(mode_order[0].size(), static_cast<size_t>(count));
    ASSERT_GE(ir_intensities[0].size(), static_cast<size_t>(count));
    ASSERT_GE(mode_species_labels.size(), static_cast<size_t>(6 * count));
    EXPECT_TRUE(nrvs_factors[0].empty());   // left out by the run, left out now
    for (int p = 1; p <= count; ++p) {
        EXPECT_EQ(mode_order[0][static_cast<size_t>(p - 1)], p);
        EXPECT_EQ(mode_frequencies[0][static_cast<size_t>(p - 1)], frequencies[static_cast<size_t>(p - 1)]);
        EXPECT_EQ(ixs_intensities[static_cast<size_t>(p)], intensities[static_cast<size_t>(p - 1)]);
        EXPECT_EQ(ixs_mode_frequencies[static_cast<size_t>(p)], frequencies[static_cast<size_t>(p - 1)]);
    }
    EXPECT_EQ(IxsParameters.scale, 100.0 / 5.0);
    EXPECT_EQ(ixs_calculated, 1);

    // Nothing above the base: a scale that divides by nothing.
    IxsParameters.base = 1e6;
    StoreOutsideModes(frequencies, intensities);
    EXPECT_TRUE(std::isfinite(IxsParameters.scale));
}

// ---- the outside program's modes ---------------------------------------------------------------

// The modes of the outside program, read from a vectors file written here,
// for three atoms of general position in the cell of 4 A (no centre of
// inversion) and a Q off the reciprocal lattice, so that no two phases
// agree: against |sum_j w_j (Q . e_j) exp(i Q . r_j)|^2 (n + 1) / omega of
// the complex eigenvector e, summed here with std::complex.
class OutsideModesTest : public SyntheticModesTest {
protected:
    using Complex = std::complex<double>;
    static constexpr int kAtoms = 3;

    void SetUp() override
    {
        SyntheticModesTest::SetUp();
        AddGenerated(2, 0.6, 0.15, 0.3);
        IxsParameters.index_h = 1.3;
        IxsParameters.index_k = 0.4;
        IxsParameters.index_l = 0.7;
    }
    // A mode of the file from its frequency and complex components.
    static vectors_file::Mode FileMode(double frequency, const std::vector<Complex>& e)
    {
        vectors_file::Mode m{frequency, {}, {}};
        for (const Complex& c : e) {
            m.real.push_back(c.real());
            m.imaginary.push_back(c.imag());
        }
        return m;
    }
    // The intensity of every mode of the file as the program gives it, and
    // the frequencies the reader hands over.
    std::vector<double> ProgramIntensities(const std::vector<vectors_file::Mode>& modes, std::vector<double>& frequencies)
    {
        double d = 0;
        IxsQ q;
        EXPECT_TRUE(ReadScatteringFactors() && ComputeIxsSpacing(d) && ComputeIxsScattering(d, kAtoms, q))
            << recorder.All();
        const std::string path = dir.Write("IXSwork.vectors", vectors_file::Text(IxsParameters.k_vector, modes));
        std::vector<double> intensities;
        frequencies.clear();
        EXPECT_TRUE(ReadVibratorVectors(path, kAtoms, static_cast<int>(modes.size()), IxsParameters.k_vector,
                                        [&](int, const IxsOutsideMode& m) {
                                            frequencies.push_back(m.frequency);
                                            intensities.push_back(OutsideModeIntensity(m, kAtoms, q));
                                        }))
            << recorder.All();
        return intensities;
    }
    // The cross-section of complex components e at frequency f (cm-1):
    // Q = 2 pi (h a* + k b* + l c*), r_j = x a + y b + z c in the cubic cell of 4 A.
    static double CrossSection(const std::vector<Complex>& e, double f, double temperature)
    {
        const Vec hkl = {IxsParameters.index_h, IxsParameters.index_k, IxsParameters.index_l};
        Vec q;
        for (size_t i = 0; i < 3; ++i) q[i] = 2 * kPi * hkl[i] / 4.0;
        const double s2 = Dot(q, q) / (16 * kPi * kPi);
        const double factors[kAtoms] = {10 * std::exp(-s2) + 2, 5 * std::exp(-2 * s2) + 1, 5 * std::exp(-2 * s2) + 1};
        const double masses[kAtoms] = {kFeMass, kOMass, kOMass};
        Complex sum = 0;
        for (int j = 0; j < kAtoms; ++j) {
            Vec r;
            for (size_t i = 0; i < 3; ++i) r[i] = 4.0 * genat[j].fractional[i];
            const double w = std::exp(-0.3 * s2) * factors[j] / std::sqrt(2 * masses[j]);
            Complex qe = 0;
            for (size_t i = 0; i < 3; ++i) qe += q[i] * e[static_cast<size_t>(3 * j) + i];
            sum += w * qe * std::polar(1.0, Dot(q, r));
        }
        return std::norm(sum) * Population(f, temperature) / f;
    }
};

TEST_F(OutsideModesTest, ComplexEigenvectorsGiveTheCrossSectionWhateverTheirPhase)
{
    using C = Complex;
    // A real eigenvector, a complex one, and one whose parts share no axis.
    const std::vector<std::pair<double, std::vector<C>>> eigenvectors = {
        {60.0, {0.3, -0.2, 0.5, 0.1, 0.4, -0.3, -0.2, 0.1, 0.2}},
        {150.0, {C(0.2, 0.1), C(-0.1, 0.3), 0.4, C(0, -0.2), C(0.3, 0.05), C(-0.1, 0.1), 0.1, C(0.2, -0.3), C(0, 0.25)}},
        {420.0, {C(0, 0.5), 0, 0, 0.3, 0, 0, 0, C(0, -0.4), 0.2}},
    };
    struct Factor {
        const char* name;
        C value;
    };
    const Factor factors[] = {{"as written", 1.0}, {"times i", C(0, 1)}, {"times exp(0.7 i)", std::polar(1.0, 0.7)}};
    for (double temperature : {80.0, 300.0}) {
        IxsParameters.temperature = temperature;
        for (const Factor& u : factors) {
            SCOPED_TRACE(std::string(u.name) + " at " + std::to_string(temperature) + " K");
            std::vector<vectors_file::Mode> modes;
            std::vector<std::vector<C>> written;
            for (const auto& [f, e] : eigenvectors) {
                std::vector<C> turned;
                for (const C& c : e) turned.push_back(c * u.value);
                modes.push_back(FileMode(f, turned));
                written.push_back(turned);
            }
            std::vector<double> frequencies;
            const std::vector<double> got = ProgramIntensities(modes, frequencies);
            ASSERT_EQ(got.size(), eigenvectors.size());
            for (size_t m = 0; m < got.size(); ++m) {
                SCOPED_TRACE(eigenvectors[m].first);
                // The outside program's wavenumbers in the program's cm-1.
                const double f = eigenvectors[m].first * 1.003416;
                ASSERT_NEAR(frequencies[m], f, 1e-9 * f);
                // The same for every unit factor: the components as written
                // (eight decimals) against those of the factor 1.
                const double expected = CrossSection(eigenvectors[m].second, f, temperature);
                ASSERT_GT(expected, 0.0);
                EXPECT_NEAR(got[m], expected, 1e-6 * expected);
                EXPECT_NEAR(CrossSection(written[m], f, temperature), expected, 1e-12 * expected);
            }
        }
    }
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

// ---- the program's own modes against the one-phonon cross-section -----------------------

// The cross-section of one mode computed here from the solver's
// displacements: |sum_j f_j(Q) exp(-B s^2) (Q . u_j) exp(i Q . r_j)|^2 with
// u the displacements scaled to sum_j m_j |u_j|^2 = 1, summed over the
// partners of a degenerate mode, times (n + 1) / omega.
class OwnModesTest : public IxsTest {
protected:
    using Vec3 = std::array<double, 3>;
    using Field = std::vector<Vec3>;   // one displacement per primary atom

    // display: the displacement choice of Basic Parameters for the run
    // (-1: the sample's own).
    void Calculate(const char* sample, int display = -1)
    {
        calculation_test_stages = CalculationTestStages();
        const std::string path = dir.Write(sample, ReadWholeFile(SourcePath(std::string("data/samples/") + sample)));
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
        if (display >= 0) displacement_display = display;
        current_file_path = path;
        program_folder = dir.path();
        CopyProgramScatfac();
        std::string listing;
        ASSERT_TRUE(RunCalculation(listing)) << recorder.All();
        ASSERT_TRUE(modes_file_open);
        IxsParameters.use_indices = 1;
        IxsParameters.base = 50;
        // The cells are cubic and unturned: their edges lie along the
        // Cartesian axes, which the cubic operations below take.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(lattice_orientation[r][c], r == c ? cell_a : 0.0, 1e-6 * cell_a) << r << c;
    }
    // The Cartesian position of primary atom j from its cell fractions.
    static Vec3 Position(int j)
    {
        Vec3 r{};
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i) r[static_cast<size_t>(i)] += genat[j].fractional[k] * lattice_orientation[k][i];
        return r;
    }
    // Q of indices h k l, Cartesian, 2 pi included: from the reciprocal
    // vectors of the cell edges.
    static Vec3 QOf(double h, double k, double l)
    {
        const Vec3 a = {lattice_orientation[0][0], lattice_orientation[0][1], lattice_orientation[0][2]};
        const Vec3 b = {lattice_orientation[1][0], lattice_orientation[1][1], lattice_orientation[1][2]};
        const Vec3 c = {lattice_orientation[2][0], lattice_orientation[2][1], lattice_orientation[2][2]};
        const double volume = Dot(a, Cross(b, c));
        const Vec3 ra = Cross(b, c), rb = Cross(c, a), rc = Cross(a, b);
        Vec3 q;
        for (size_t i = 0; i < 3; ++i) q[i] = 2 * kPi * (h * ra[i] + k * rb[i] + l * rc[i]) / volume;
        return q;
    }
    // f(s2) of an element from the program's table, read here.
    static double Factor(int z, double s2)
    {
        std::istringstream table(ReadWholeFile(ProgramDir() + "/SCATFAC.DAT"));
        std::string line;
        for (int i = 0; i <= z; ++i) std::getline(table, line);
        std::istringstream fields(line);
        int number;
        std::string symbol;
        double c[9];
        fields >> number >> symbol;
        for (double& v : c) fields >> v;
        double f = c[8];
        for (int i = 0; i < 4; ++i) f += c[2 * i] * std::exp(-c[2 * i + 1] * s2);
        return f;
    }
    static const AtomType& Type(int j) { return atom_types[genat[j].type_index - 1]; }
    // The solver's displacements of mode m (1-based), scaled to unit
    // mass-weighted length.
    static Field Displacements(int m)
    {
        std::vector<double> v;
        EXPECT_EQ(ReadModeVectors(m - 1, v), ModeLoad::kLoaded);
        Field u(static_cast<size_t>(primary_atom_count));
        double norm = 0;
        for (int j = 0; j < primary_atom_count; ++j)
            for (int i = 0; i < 3; ++i) {
                u[static_cast<size_t>(j)][static_cast<size_t>(i)] = v[static_cast<size_t>(4 * j + i)];
                norm += Type(j).mass * std::pow(v[static_cast<size_t>(4 * j + i)], 2);
            }
        for (Vec3& d : u)
            for (double& c : d) c /= std::sqrt(norm);
        return u;
    }
    // |F(Q)|^2 of displacements u, Q Cartesian in 1/A (2 pi included).
    static double Squared(const Field& u, const Vec3& q)
    {
        const double q2 = Dot(q, q);
        const double s2 = q2 / (16 * kPi * kPi);
        std::complex<double> sum = 0;
        for (int j = 0; j < primary_atom_count; ++j) {
            const Vec3 r = Position(j);
            const double f = Factor(ReducedTypeNumber(Type(j).type_number), s2) * std::exp(-0.3 * s2);
            sum += f * Dot(q, u[static_cast<size_t>(j)]) * std::polar(1.0, Dot(q, r));
        }
        return std::norm(sum);
    }
    // The 48 signed permutations of the axes: the cubic group Oh.
    static std::vector<std::array<Vec3, 3>> CubicRotations()
    {
        std::vector<std::array<Vec3, 3>> out;
        int perm[3] = {0, 1, 2};
        do {
            for (int signs = 0; signs < 8; ++signs) {
                std::array<Vec3, 3> r{};
                for (int i = 0; i < 3; ++i) r[static_cast<size_t>(i)][static_cast<size_t>(perm[i])] = (signs >> i & 1) ? -1 : 1;
                out.push_back(r);
            }
        } while (std::next_permutation(perm, perm + 3));
        return out;
    }
    static Vec3 Apply(const std::array<Vec3, 3>& r, const Vec3& v)
    {
        return {Dot(r[0], v), Dot(r[1], v), Dot(r[2], v)};
    }
    static int Degeneracy(int m) { return SecondDegeneracy(species_table[mode_species[static_cast<size_t>(m - 1)]]); }
    static double Frequency(int m) { return mode_frequencies[0][static_cast<size_t>(m - 1)]; }
};

// The iron complex FeCl4- (Td) in its cell of 1 A, zone 1 0 0, multiples
// 1-3. A degenerate mode's partners are not in the modes file; here their
// sum comes by the orthogonality of the group's representations from the
// stored partner alone: sum over partners |F_p(Q)|^2 = g / |G| sum over R
// |F(R Q)|^2, the R the 24 signed permutations with an even number of
// signs (the tetrahedron's own).
TEST_F(OwnModesTest, TheIronComplexFollowsTheCrossSectionAtEveryMultiple)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("iron_tetrachloride.qnr"));
    ASSERT_EQ(cell_a, 1.0);
    std::vector<std::array<Vec3, 3>> td;
    for (const auto& r : CubicRotations()) {
        double sign = 1;
        for (const Vec3& row : r)
            for (double v : row) sign *= v == 0 ? 1 : v;
        if (sign > 0) td.push_back(r);
    }
    ASSERT_EQ(td.size(), 24u);
    const int count = mode_counts[0];
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        IxsParameters.index_h = n;
        IxsParameters.index_k = IxsParameters.index_l = 0;
        ASSERT_TRUE(ComputeIxsFromModes()) << recorder.All();
        EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
        const Vec3 q = QOf(n, 0, 0);
        std::map<long, double> by_band;   // band (rounded cm-1): intensity
        for (int p = 1; p <= count; ++p) {
            const int m = mode_order[0][static_cast<size_t>(p - 1)];
            const double f = Frequency(m);
            double expected = 0;
            if (f > 1) {
                const Field u = Displacements(m);
                double sum = 0;
                for (const auto& r : td) sum += Squared(u, Apply(r, q));
                expected = Degeneracy(m) * sum / 24.0 / 2.0 * Population(f, 80) / f;
            }
            SCOPED_TRACE(f);
            EXPECT_NEAR(ixs_intensities[static_cast<size_t>(p)], expected, 1e-5 * expected + 1e-12);
            if (f > 50) by_band[std::lround(f)] += expected;
        }
        if (n == 1) {
            // The bending band at 116 cm-1 scatters most, then the
            // symmetric stretch at 302, then the stretch at 419 (the
            // listing's wavenumbers, within 1 cm-1).
            std::vector<std::pair<double, long>> ranked;
            for (const auto& [f, i] : by_band) ranked.push_back({i, f});
            std::sort(ranked.rbegin(), ranked.rend());
            ASSERT_EQ(ranked.size(), 4u);
            EXPECT_EQ(ranked[0].second, 116);
            EXPECT_GT(by_band.at(302), by_band.at(419));
        }
    }
}

// Rock salt at a Q off the reciprocal lattice: the optical mode (T1u) is
// listed once; its three partners are made here by turning the solver's
// displacements with the 48 cubic operations, each of which leaves both
// ions in place, and orthonormalising the images (mass-weighted).
TEST_F(OwnModesTest, TheRockSaltOpticalModeSumsItsThreePartners)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("rock_salt.qnr"));
    ASSERT_EQ(primary_atom_count, 2);
    IxsParameters.index_h = 1.5;
    IxsParameters.index_k = 0.5;
    IxsParameters.index_l = 0.25;
    ASSERT_TRUE(ComputeIxsFromModes()) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    const Vec3 q = QOf(1.5, 0.5, 0.25);
    int optical = 0;
    for (int p = 1; p <= mode_counts[0]; ++p) {
        const int m = mode_order[0][static_cast<size_t>(p - 1)];
        const double f = Frequency(m);
        if (f <= 50) continue;
        ++optical;
        ASSERT_EQ(Degeneracy(m), 3);
        const Field u = Displacements(m);
        // Gram-Schmidt on the mass-weighted images.
        std::vector<Field> partners;
        for (const auto& r : CubicRotations()) {
            Field image = {Apply(r, u[0]), Apply(r, u[1])};
            for (const Field& e : partners) {
                double overlap = 0;
                for (int j = 0; j < 2; ++j) overlap += Type(j).mass * Dot(e[static_cast<size_t>(j)], image[static_cast<size_t>(j)]);
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 3; ++i) image[static_cast<size_t>(j)][static_cast<size_t>(i)] -= overlap * e[static_cast<size_t>(j)][static_cast<size_t>(i)];
            }
            double norm = 0;
            for (int j = 0; j < 2; ++j) norm += Type(j).mass * Dot(image[static_cast<size_t>(j)], image[static_cast<size_t>(j)]);
            if (norm < 1e-12) continue;
            for (Vec3& d : image)
                for (double& c : d) c /= std::sqrt(norm);
            partners.push_back(image);
        }
        ASSERT_EQ(partners.size(), 3u);
        double sum = 0;
        for (const Field& e : partners) sum += Squared(e, q);
        const double expected = sum / 2.0 * Population(f, 80) / f;
        EXPECT_NEAR(ixs_intensities[static_cast<size_t>(p)], expected, 1e-6 * expected);
        // One partner alone would give less: the sum is not the stored mode's.
        EXPECT_GT(expected, 1.01 * Squared(u, q) / 2.0 * Population(f, 80) / f);
    }
    EXPECT_EQ(optical, 1);
}

// The modes file holds each displacement divided by the mass, by its
// square root or by 1, as Basic Parameters chose for the run. The
// intensities are those of the actual motions whatever the choice, also
// when the choice changed after the run: the same for all three.
TEST_F(OwnModesTest, TheDisplacementChoiceOfTheRunChangesNoIntensity)
{
    SavedGlobals saved;
    saved.Keep(displacement_display);
    struct Choice {
        const char* name;
        int display;
    };
    const Choice choices[] = {{"actual motions", 0}, {"mass-weighted normal coordinates", 1}, {"raw eigenvectors", 2}};
    std::vector<double> actual;
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Calculate("rock_salt.qnr", c.display));
        IxsParameters.index_h = 1.5;
        IxsParameters.index_k = 0.5;
        IxsParameters.index_l = 0.25;
        ASSERT_TRUE(ComputeIxsFromModes()) << recorder.All();
        if (actual.empty()) {
            actual = ixs_intensities;
            ASSERT_GT(*std::max_element(actual.begin(), actual.end()), 0.0);
        }
        // Basic Parameters changed after the run, for each other choice.
        for (int now : {c.display, (c.display + 1) % 3, (c.display + 2) % 3}) {
            SCOPED_TRACE(now);
            displacement_display = now;
            ASSERT_TRUE(ComputeIxsFromModes()) << recorder.All();
            ASSERT_EQ(ixs_intensities.size(), actual.size());
            for (size_t p = 1; p < actual.size(); ++p)
                EXPECT_NEAR(ixs_intensities[p], actual[p], 1e-9 * actual[p] + 1e-15) << p;
        }
        EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    }
}

// The iron complex in its cell of 1 A: the default wavelength reaches the
// multiples n of 1 0 0 with n <= 2 / 0.5701211, so 3 and not 4. The check
// of a range of multiples agrees with the series that it stands for: the
// range it passes is made as it stands, the one it refuses is not.
TEST_F(OwnModesTest, TheCheckOfTheMultiplesAgreesWithTheSeries)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("iron_tetrachloride.qnr"));
    SavedGlobals saved;
    saved.Keep(data_state, SpectralTextSettings);
    data_state = 1;
    SpectralTextSettings.use_observed = 0;
    SpectralTextSettings.high_limit = 500;
    IxsParameters.use_indices = 0;
    IxsParameters.zone_h = 1;
    IxsParameters.zone_k = IxsParameters.zone_l = 0;
    IxsParameters.wavelength = 0.5701211;
    for (int last = 2; last <= 5; ++last) {
        SCOPED_TRACE(last);
        recorder.Clear();
        const std::string problem = IxsMultiplesProblem(1, last, 1, 0, 0, IxsParameters.wavelength);
        EXPECT_EQ(problem.empty(), last <= 3) << problem;
        if (!problem.empty()) {
            EXPECT_EQ(problem.rfind(FormatString("Last multiple %d: Q = %d 0 0 lies beyond", last, last), 0), 0u)
                << problem;
        }
        IxsParameters.first_multiple = 1;
        IxsParameters.last_multiple = last;
        std::string table;
        EXPECT_EQ(FormatIxsSeriesTable(table), problem.empty()) << recorder.All();
        EXPECT_EQ(IxsParameters.last_multiple, last);
    }
    // Without a model there is no cell to reach into.
    data_state = 0;
    EXPECT_EQ(IxsMultiplesProblem(1, 5, 1, 0, 0, 0.5701211), "");
}

// ---- a calculated crystal --------------------------------------------------------------------

TEST_F(IxsTest, EveryModeOfACalculatedCrystalGetsItsIntensity)
{
    calculation_test_stages = CalculationTestStages();
    const std::string path = dir.Write("rock_salt.qnr", ReadWholeFile(SourcePath("data/samples/rock_salt.qnr")));
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
    current_file_path = path;
    program_folder = dir.path();
    CopyProgramScatfac();
    std::string listing;
    ASSERT_TRUE(RunCalculation(listing)) << recorder.All();
    ASSERT_TRUE(modes_file_open);
    const int count = mode_counts[0];
    ASSERT_GT(count, 0);
    IxsParameters.use_indices = 1;
    IxsParameters.index_h = 1.5;
    IxsParameters.index_k = 0.5;
    IxsParameters.index_l = 0.25;
    IxsParameters.base = 50;
    ASSERT_TRUE(ComputeIxsFromModes()) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    ASSERT_EQ(static_cast<int>(ixs_intensities.size()), count + 1);
    double largest = 0;
    int above = 0;
    for (int p = 1; p <= count; ++p) {
        const int m = mode_order[0][static_cast<size_t>(p - 1)];
        const double f = mode_frequencies[0][static_cast<size_t>(m - 1)];
        const double i = ixs_intensities[static_cast<size_t>(p)];
        EXPECT_TRUE(std::isfinite(i) && i >= 0) << p << ": " << i;
        EXPECT_EQ(ixs_mode_frequencies[static_cast<size_t>(m)], f);
        if (f > 50) {
            largest = std::max(largest, i);
            ++above;
        }
    }
    EXPECT_EQ(above, 1);   // the optical mode, triply degenerate, listed once
    ASSERT_GT(largest, 0.0);
    EXPECT_DOUBLE_EQ(IxsParameters.scale, 100 / largest);
    std::vector<double> first;
    ASSERT_EQ(ReadModeVectors(mode_order[0][0] - 1, first), ModeLoad::kLoaded);
    EXPECT_EQ(mode_vectors, first);
}

}  // namespace
