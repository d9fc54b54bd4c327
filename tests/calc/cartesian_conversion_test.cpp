// The conversion of a Cartesian force matrix into internal force constants:
// round trips from matrices the program built from known constants, the
// listing, the command's checks, questions and restored settings, the
// failures that change nothing, a matrix that no force field reproduces
// against an independent least-squares solve, and the sparse fit against a
// dense least-squares solution by LAPACK.
#include "support/cartesian_runs.h"

#include "calc/cartesian_conversion.h"
#include "engine/internal_constant_fit.h"
#include "model/force_constant_vector.h"
#include "run/generated_atoms.h"

#include <gtest/gtest.h>
#include <lapacke.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace cartesian_test;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// " %9.5f " of each value, as the derived values are listed.
std::string Values(std::initializer_list<double> values)
{
    std::string out;
    for (double v : values) {
        char text[32];
        std::snprintf(text, sizeof text, " %9.5f ", v);
        out += text;
    }
    return out;
}

// A bond specification between two atom types, found between d_min and
// d_max.
BondSpec& AddBondSpec(int type1, int type2, double force, double d_min, double d_max)
{
    BondSpec& b = NewRecord(bond_specs);
    SetTuples(b.pairs, {AtomPair{type1, type2}});
    b.force = force;
    b.d_min = d_min;
    b.d_max = d_max;
    b.distance_exponent = kDefaultDistanceExponent;
    b.distance_d0 = kDefaultDistanceD0;
    return b;
}

bool storage_fails = false;
bool LocateThenRunOutOfMemory()
{
    if (!LocateInternalCoordinates()) return false;
    if (storage_fails && conversion_mode) conversion_storage_failed = true;
    return true;
}

class Conversion : public CartesianRunTest {
protected:
    void SetUp() override
    {
        CartesianRunTest::SetUp();
        storage_fails = false;
        calculation_test_stages.locate_internal_coordinates = LocateThenRunOutOfMemory;
    }
    void TearDown() override
    {
        storage_fails = false;
        CartesianRunTest::TearDown();
    }
    // Water with an automatic bond-bond interaction f_rr between the O-H
    // bonds (tuple: both bonds of force constant 1, sharing an O).
    void LoadWater(double frr)
    {
        ASSERT_NO_FATAL_FAILURE(Load(WaterSampleText(3657, 1595, 3756)));
        InteractionSpec& spec = NewRecord(interaction_specs);
        SetTuples(spec.entries, {InteractionEntry{0, 1, 1, 8, 0}});
        spec.force = frr;
    }
    // The matrix of the model's own field, written to a file, and the
    // specifications then set to other values.
    std::string WriteMatrixOfTheField()
    {
        Run();
        const std::string car = WriteCar(dir, "model.car", PackedMatrix());
        recorder.Clear();
        return car;
    }
    std::string Convert(bool expect_run = true)
    {
        std::string listing_path;
        EXPECT_EQ(ConvertCartesianToInternal(listing_path), expect_run) << recorder.All();
        return listing_path.empty() ? std::string() : ReadWholeFile(listing_path);
    }
    // The questions the recorder was asked.
    int Questions() const
    {
        int n = 0;
        for (const auto& e : recorder.entries)
            if (e.style & (wxYES_NO | wxCANCEL)) ++n;
        return n;
    }
};

TEST_F(Conversion, WaterWithABondBondInteractionComesBack)
{
    ASSERT_NO_FATAL_FAILURE(LoadWater(-0.1));
    const std::string car = WriteMatrixOfTheField();
    // The matrix is the field's: its wavenumbers are the closed form with
    // f_r + f_rr in A1 and f_r - f_rr in B2.
    const WaterWavenumbers truth = WaterClosedForm(8.4, 0.76, -0.1);
    const std::vector<double> nu = Wavenumbers();
    ASSERT_EQ(nu.size(), 3u);
    EXPECT_NEAR(nu[0], truth.b2, 0.01);
    EXPECT_NEAR(nu[1], truth.a1_stretch, 0.01);
    EXPECT_NEAR(nu[2], truth.a1_bend, 0.01);

    bond_specs[0].force = 1.0;
    angle_specs[0].force = 0.1;
    interaction_specs[0].force = 0.0;
    cartesian_force_file = car;
    cartesian_force_mode = 2;
    // The six settings the run switches off, each set.
    write_modes_text = write_spectrum_plot = atoms_plot_enabled = spectra_plot_enabled = 1;
    calc_type = 1;
    symmetry_only = 1;
    recorder.Answer(wxYES);
    const std::string listing = Convert();

    EXPECT_NEAR(bond_specs[0].force, 8.4, 1e-5);
    EXPECT_NEAR(angle_specs[0].force, 0.76, 1e-5);
    EXPECT_NEAR(interaction_specs[0].force, -0.1, 1e-5);
    EXPECT_EQ(cartesian_force_mode, 0);
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text, "Conversion from Cartesian to Internal Force Constants completed\nCopy derived "
                                        "values to force constants and set to use valence forces? ");
    EXPECT_EQ(recorder.entries[0].caption, "");
    EXPECT_EQ(recorder.entries[0].style, static_cast<long>(wxYES_NO));
    EXPECT_TRUE(Contains(listing, "\n------------------------------------\n\n Conversion from Cartesian to Internal Force "
                                  "Constants\n\n Derived Values of Internal Force Constants\n\nBonds (Automatic):       " +
                                      Values({8.4}) + "\nAngles (Automatic):      " + Values({0.76}) +
                                      "\nInteractions (Automatic):" + Values({-0.1}) + "\n"))
        << listing;
    // The settings are back, the run's work is gone, and the vector holds
    // the copied values.
    EXPECT_EQ(write_modes_text + write_spectrum_plot + atoms_plot_enabled + spectra_plot_enabled, 4);
    EXPECT_EQ(calc_type, 1);
    EXPECT_EQ(symmetry_only, 1);
    EXPECT_EQ(conversion_mode, 0);
    EXPECT_TRUE(conversion_design_matrix.empty());
    EXPECT_NEAR(fcon_vector[1].value, 8.4, 1e-5);
}

TEST_F(Conversion, AMatrixNoFieldReproducesGivesTheLeastSquaresConstants)
{
    // The field's matrix with 0.3 mdyn/A more on the y-y element of H1
    // (packed position 14: coordinates O x y z, H1 x y z, H2 x y z, the
    // lower triangle row by row), which no force field gives.
    // Reference: an independent model built the Cartesian matrix of each
    // unit potential (1/2 of the two squared bond changes, 1/2 the squared
    // angle change, the product of the two bond changes) by central finite
    // differences at the sample's coordinates, and solved the least squares
    // of the packed elements without a constant term (numpy.linalg.lstsq):
    // f_r 8.4355682, f_a 0.7606639, f_rr -0.0898263 (stable to 1e-9 over
    // difference steps 5e-5 to 5e-4 A); the element itself is 5.5637746.
    ASSERT_NO_FATAL_FAILURE(LoadWater(-0.1));
    Run();
    std::vector<double> matrix = PackedMatrix();
    ASSERT_EQ(matrix.size(), 45u);
    ASSERT_NEAR(matrix[14], 5.5637746, 1e-5);
    matrix[14] += 0.3;
    cartesian_force_file = WriteCar(dir, "changed.car", matrix);
    recorder.Clear();
    bond_specs[0].force = 1.0;
    angle_specs[0].force = 0.1;
    interaction_specs[0].force = 0.0;
    recorder.Answer(wxYES);
    const std::string listing = Convert();
    EXPECT_NEAR(bond_specs[0].force, 8.4355682, 2e-5) << listing;
    EXPECT_NEAR(angle_specs[0].force, 0.7606639, 2e-5) << listing;
    EXPECT_NEAR(interaction_specs[0].force, -0.0898263, 2e-5) << listing;
}

TEST_F(Conversion, NoLeavesTheSpecificationsAndTheCartesianSetting)
{
    ASSERT_NO_FATAL_FAILURE(LoadWater(-0.1));
    cartesian_force_file = WriteMatrixOfTheField();
    bond_specs[0].force = 1.0;
    cartesian_force_mode = 2;
    recorder.Answer(wxNO);
    const std::string listing = Convert();
    EXPECT_EQ(bond_specs[0].force, 1.0);
    EXPECT_EQ(angle_specs[0].force, 0.76);
    EXPECT_EQ(interaction_specs[0].force, -0.1);
    EXPECT_EQ(cartesian_force_mode, 2);
    EXPECT_EQ(Questions(), 1);
    // The listing has the derived values all the same.
    EXPECT_TRUE(Contains(listing, "Bonds (Automatic):       " + Values({8.4}) + "\n")) << listing;
}

TEST_F(Conversion, AFactorOfTwoGivesTwiceEveryConstant)
{
    ASSERT_NO_FATAL_FAILURE(LoadWater(-0.1));
    cartesian_force_file = WriteMatrixOfTheField();
    cartesian_scale_factor = 2.0;
    recorder.Answer(wxYES);
    Convert();
    EXPECT_NEAR(bond_specs[0].force, 16.8, 2e-5);
    EXPECT_NEAR(angle_specs[0].force, 1.52, 2e-5);
    EXPECT_NEAR(interaction_specs[0].force, -0.2, 2e-5);
}

// The conversion runs the calculation on atoms made anew: a view turned
// before it starts again from the standard orientation.
TEST_F(Conversion, TheRunStartsTheViewFromTheStandardOrientation)
{
    ASSERT_NO_FATAL_FAILURE(LoadWater(-0.1));
    cartesian_force_file = WriteMatrixOfTheField();
    const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};   // a quarter turn about z
    std::copy(turned, turned + 9, view_orientation);
    recorder.Answer(wxNO);
    Convert();
    EXPECT_EQ(std::vector<double>(view_orientation, view_orientation + 9),
              (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

// Water as a bent XY2 with a Urey-Bradley field of model 1 (f' given): the
// H-H distance of the O polyhedron with f and f', distance mode 0.
class UreyBradleyConversion : public Conversion {
protected:
    void SetUp() override
    {
        Conversion::SetUp();
        ASSERT_NO_FATAL_FAILURE(Load(WaterSampleText(3657, 1595, 3756)));
        ub_fprime_model = 1;
        UbPolyhedron& p = NewRecord(ub_polyhedra);
        p.centre_type = 8;
        p.coordination_number = 2;
        p.ligand_types[0] = 1;
        p.ligand_type_count = 1;
        UbBond& b = NewRecord(ub_bonds);
        b.type1 = b.type2 = 1;
        b.f = 0.5;
        b.fprime = -0.05;
        b.d_min = 1.0;
        b.d_max = 2.0;
        b.distance_exponent = kDefaultDistanceExponent;
        b.distance_d0 = kDefaultDistanceD0;
        cartesian_force_file = WriteMatrixOfTheField();
        ASSERT_EQ(located_ub_bond_count, 1);
        bond_specs[0].force = 1.0;
        angle_specs[0].force = 0.1;
        ub_bonds[0].f = 0.0;
        ub_bonds[0].fprime = 0.0;
        cartesian_force_mode = 2;
        recorder.Answer(wxYES);
    }
    void TearDown() override
    {
        ub_fprime_model = 0;
        Conversion::TearDown();
    }
};

TEST_F(UreyBradleyConversion, BondAngleFAndFPrimeComeBack)
{
    const std::string listing = Convert();
    EXPECT_NEAR(bond_specs[0].force, 8.4, 1e-5);
    EXPECT_NEAR(angle_specs[0].force, 0.76, 1e-5);
    EXPECT_NEAR(ub_bonds[0].f, 0.5, 1e-5);
    EXPECT_NEAR(ub_bonds[0].fprime, -0.05, 1e-5);
    EXPECT_TRUE(Contains(listing, "Urey-Bradley f:          " + Values({0.5}) + "\nUrey-Bradley f':         " +
                                      Values({-0.05}) + "\n"))
        << listing;
}

TEST_F(UreyBradleyConversion, AFactorOfTwoGivesTwiceEveryConstant)
{
    cartesian_scale_factor = 2.0;
    Convert();
    EXPECT_NEAR(bond_specs[0].force, 16.8, 2e-5);
    EXPECT_NEAR(angle_specs[0].force, 1.52, 2e-5);
    EXPECT_NEAR(ub_bonds[0].f, 1.0, 2e-5);
    EXPECT_NEAR(ub_bonds[0].fprime, -0.1, 2e-5);
}

TEST_F(Conversion, RockSaltBondComesBack)
{
    ASSERT_NO_FATAL_FAILURE(Load(ReadWholeFile(SourcePath("data/samples/rock_salt.qnr"))));
    const double force = bond_specs[0].force;
    ASSERT_GT(force, 0.0);
    cartesian_force_file = WriteMatrixOfTheField();
    bond_specs[0].force = 1.0;
    recorder.Answer(wxYES);
    Convert();
    EXPECT_NEAR(bond_specs[0].force, force, 1e-6);
}

TEST_F(Conversion, SevenBondSpecificationsContinueOnAnIndentedLine)
{
    // One centre (type 10) and seven ligands of types 1 to 7, each bond a
    // specification of its own.
    SetMolecule(true);
    SetCell(1, 1, 1, 90, 90, 90);
    AddType(10, 50.0);
    const double directions[7][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0.6, 0.6, -0.53}, {-0.6, 0.1, -0.79}};
    AddAtom("X", 10, 0, 0, 0);
    std::vector<double> forces;
    for (int k = 0; k < 7; ++k) {
        AddType(k + 1, 10.0 + k);
        const double d = 1.5 + 0.1 * k;
        const double* e = directions[k];
        const double n = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        char label[8];
        std::snprintf(label, sizeof label, "L%d", k + 1);
        AddAtom(label, k + 1, d * e[0] / n, d * e[1] / n, d * e[2] / n);
        forces.push_back(AddBondSpec(10, k + 1, 1.0 + 0.75 * k, 1.0, d + 0.05).force);
    }
    cartesian_force_file = WriteMatrixOfTheField();
    recorder.Answer(wxNO);
    const std::string listing = Convert();
    const std::string expected = "Bonds (Automatic):       " +
                                 Values({forces[0], forces[1], forces[2], forces[3], forces[4], forces[5]}) +
                                 "\n                         " + Values({forces[6]}) + "\n";
    EXPECT_TRUE(Contains(listing, "\n\n" + expected)) << listing;
    // Groups without specifications are not listed.
    for (const char* absent : {"Angles", "Urey-Bradley", "Interactions", "Bonds (Manual)"})
        EXPECT_FALSE(Contains(listing.substr(listing.find("Derived Values")), absent)) << absent;
}

TEST_F(Conversion, ASpecificationThatLocatesNothingMakesTheFitSingular)
{
    ASSERT_NO_FATAL_FAILURE(LoadWater(-0.1));
    cartesian_force_file = WriteMatrixOfTheField();
    // An H-H bond shorter than the H-H distance of water: no coordinate.
    AddBondSpec(1, 1, 3.0, 0.5, 1.0);
    bond_specs[0].force = 1.0;
    cartesian_force_mode = 1;
    const std::string listing = Convert();
    EXPECT_EQ(Questions(), 0) << recorder.All();
    EXPECT_TRUE(recorder.Saw("Conversion from Cartesian to Internal Force Constants failed: the normal equations are "
                             "singular - no force constant was changed (see output)"))
        << recorder.All();
    EXPECT_EQ(recorder.entries.back().caption, "Warning");
    EXPECT_TRUE(Contains(listing, " ** The normal equations are singular - the force constants cannot be derived from "
                                  "this Cartesian force matrix\n ** No element of the matrix depends on Bonds "
                                  "(Automatic) 2 (force constant 2)\n"))
        << listing;
    EXPECT_FALSE(Contains(listing, "Derived Values"));
    EXPECT_EQ(bond_specs[0].force, 1.0);
    EXPECT_EQ(bond_specs[1].force, 3.0);
    EXPECT_EQ(cartesian_force_mode, 1);
}

TEST_F(Conversion, AFileThatCannotBeReadEndsTheConversion)
{
    ASSERT_NO_FATAL_FAILURE(LoadWater(-0.1));
    const std::string full = ReadWholeFile(WriteMatrixOfTheField());
    bond_specs[0].force = 1.0;
    cartesian_force_mode = 2;
    cartesian_force_file = dir.Write("short.car", full.substr(0, full.size() / 2));
    const std::string listing = Convert();
    EXPECT_EQ(Questions(), 0) << recorder.All();
    EXPECT_TRUE(recorder.Saw("Error reading Cartesian force file - line ")) << recorder.All();
    EXPECT_TRUE(recorder.Saw(" of " + cartesian_force_file + ": ")) << recorder.All();
    EXPECT_FALSE(Contains(listing, "Derived Values")) << listing;
    EXPECT_EQ(bond_specs[0].force, 1.0);
    EXPECT_EQ(cartesian_force_mode, 2);
}

TEST_F(Conversion, StorageThatCannotBeHadChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(LoadWater(-0.1));
    cartesian_force_file = WriteMatrixOfTheField();
    bond_specs[0].force = 1.0;
    cartesian_force_mode = 2;
    storage_fails = true;
    const std::string listing = Convert();
    EXPECT_EQ(Questions(), 0) << recorder.All();
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text, "Not enough memory for the conversion from Cartesian to internal force constants");
    EXPECT_EQ(recorder.entries[0].caption, "Error");
    EXPECT_TRUE(Contains(listing, " ** Not enough memory for the conversion")) << listing;
    EXPECT_EQ(bond_specs[0].force, 1.0);
    EXPECT_EQ(cartesian_force_mode, 2);
}

struct Precondition {
    const char* name;
    std::function<void()> model;
    const char* warning;   // nullptr: the conversion runs
};
void PrintTo(const Precondition& p, std::ostream* out) { *out << p.name; }

class ConversionPrecondition : public Conversion, public ::testing::WithParamInterface<Precondition> {};

TEST_P(ConversionPrecondition, WarnsBeforeAnyRun)
{
    ASSERT_NO_FATAL_FAILURE(LoadWater(0.0));
    cartesian_force_file = dir.File("somewhere.car");
    GetParam().model();
    write_modes_text = 1;
    cartesian_force_mode = 1;
    std::string listing_path;
    const bool ran = ConvertCartesianToInternal(listing_path);
    ASSERT_NE(GetParam().warning, nullptr);
    EXPECT_FALSE(ran);
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text, GetParam().warning);
    EXPECT_EQ(recorder.entries[0].caption, "Warning");
    EXPECT_TRUE(listing_path.empty());
    EXPECT_EQ(write_modes_text, 1);
    EXPECT_EQ(cartesian_force_mode, 1);
}

const char* const kNoPrimaryForces = "No primary forces (bonds and angles) - cannot do conversion";
const char* const kNoFile = "No Cartesian force file listed - cannot do conversion\nBrowse for file with Set File button";

INSTANTIATE_TEST_SUITE_P(
    Checks, ConversionPrecondition,
    ::testing::Values(
        Precondition{"NoValenceSpecification",
                     [] {
                         bond_specs.Free();
                         angle_specs.Free();
                     },
                     kNoPrimaryForces},
        Precondition{"OnlyInteractionsAreNotPrimary",
                     [] {
                         bond_specs.Free();
                         angle_specs.Free();
                         cartesian_force_file.clear();
                     },
                     kNoPrimaryForces},
        Precondition{"NoFileNamed", [] { cartesian_force_file.clear(); }, kNoFile},
        // The name a started program holds before any file was set.
        Precondition{"TheStartUpNameUntitledNamesNoFile", [] { cartesian_force_file = "Untitled"; },
                     "Cartesian force file Untitled cannot be opened (No such file or directory) - cannot do "
                     "conversion\nBrowse for file with Set File button"},
        Precondition{"AFolderOfThatNameDoesNotExist", [] { cartesian_force_file = "/nonexistent-folder/water.car"; },
                     "Cartesian force file /nonexistent-folder/water.car cannot be opened (No such file or "
                     "directory) - cannot do conversion\nBrowse for file with Set File button"},
        // A manual angle is a primary force: the file is asked for next.
        Precondition{"OnlyAManualAngleAndNoFile",
                     [] {
                         bond_specs.Free();
                         angle_specs.Free();
                         NewRecord(manual_angle_specs);
                         cartesian_force_file.clear();
                     },
                     kNoFile}),
    [](const ::testing::TestParamInfo<Precondition>& info) { return std::string(info.param.name); });

TEST(ConstantGroups, UreyBradleyPrimeOnlyInModelOne)
{
    const int saved_count = ub_bond_fcon_count, saved_model = ub_fprime_model;
    ub_bond_fcon_count = 3;
    for (int model : {0, 1, 2}) {
        ub_fprime_model = model;
        ConstantGroup groups[kConstantGroupCount];
        GetConstantGroups(groups);
        EXPECT_STREQ(groups[8].label, "Urey-Bradley f:          ");
        EXPECT_EQ(groups[8].count, 3);
        EXPECT_STREQ(groups[9].label, "Urey-Bradley f':         ");
        EXPECT_EQ(groups[9].count, model == 1 ? 3 : 0) << model;
        for (const ConstantGroup& g : groups) EXPECT_EQ(std::string(g.label).size(), 25u) << g.label;
    }
    ub_bond_fcon_count = saved_count;
    ub_fprime_model = saved_model;
}

// ---- the sparse fit against a dense least-squares solution ---------------------------

// Least squares with LAPACK, without a constant term: rows are the
// observations, the design and the elements.
std::vector<double> DenseFit(const std::vector<std::vector<double>>& x, const std::vector<double>& y, int columns)
{
    const int n = static_cast<int>(y.size());
    std::vector<double> a(static_cast<size_t>(n * columns)), b(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        b[static_cast<size_t>(r)] = y[static_cast<size_t>(r)];
        for (int k = 0; k < columns; ++k)
            a[static_cast<size_t>(r * columns + k)] = x[static_cast<size_t>(r)][static_cast<size_t>(k)];
    }
    EXPECT_EQ(LAPACKE_dgels(LAPACK_ROW_MAJOR, 'N', n, columns, 1, a.data(), columns, b.data(), 1), 0);
    return std::vector<double>(b.begin(), b.begin() + columns);
}

TEST(SparseFit, EqualsTheDenseLeastSquaresSolution)
{
    // A packed matrix of order 12 (78 elements) and 5 force constants; each
    // column falls on a handful of positions, some terms twice, and the
    // elements carry noise so that the fit is not exact.
    const std::size_t packed = 78;
    const int columns = 5;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<std::size_t> position(0, 59);
    std::vector<ConversionTerm> terms;
    for (int k = 1; k <= columns; ++k)
        for (int t = 0; t < 14; ++t) {
            const ConversionTerm term{position(random), k, value(random)};
            terms.push_back(term);
            if (t % 5 == 0) terms.push_back(ConversionTerm{term.position, k, 0.5 * term.value});
        }
    std::shuffle(terms.begin(), terms.end(), random);
    const std::vector<double> truth = {4.5, -0.3, 0.77, 1.25, -2.0};
    std::vector<std::vector<double>> design(packed, std::vector<double>(columns, 0.0));
    std::vector<bool> reached(packed, false);
    for (const ConversionTerm& t : terms) {
        design[t.position][static_cast<size_t>(t.column - 1)] += t.value;
        reached[t.position] = true;
    }
    std::vector<double> y(packed, 0.0);
    for (std::size_t r = 0; r < packed; ++r) {
        for (int k = 0; k < columns; ++k) y[r] += design[r][static_cast<size_t>(k)] * truth[static_cast<size_t>(k)];
        y[r] += 0.05 * value(random);
    }
    // Elements no term reaches: some above the threshold (observations
    // with a zero design row), some below (left out).
    y[70] = 0.3;
    y[71] = 0.00005;
    y[72] = -0.00009;
    std::vector<std::vector<double>> x_obs;
    std::vector<double> y_obs;
    for (std::size_t r = 0; r < packed; ++r)
        if (reached[r] || std::fabs(y[r]) > 0.0001) {
            x_obs.push_back(design[r]);
            y_obs.push_back(y[r]);
        }
    const std::vector<double> dense = DenseFit(x_obs, y_obs, columns);

    const InternalConstantFit fit = FitInternalConstants(terms, y.data(), packed, columns);
    ASSERT_EQ(fit.outcome, InternalConstantFit::Outcome::Derived);
    EXPECT_EQ(fit.observations, static_cast<long>(y_obs.size()));
    ASSERT_EQ(fit.values.size(), static_cast<size_t>(columns));
    for (int k = 0; k < columns; ++k) {
        EXPECT_NEAR(fit.values[static_cast<size_t>(k)], dense[static_cast<size_t>(k)], 1e-9) << k;
        EXPECT_NEAR(fit.values[static_cast<size_t>(k)], truth[static_cast<size_t>(k)], 0.2) << k;
    }
}

TEST(SparseFit, AColumnEqualOnEveryElementIsAConstantLikeAnyOther)
{
    // Column 3 falls on all ten elements alike; the elements are exactly
    // 2 x column 1 - 0.5 x column 2 + 0.75 x column 3. A fit with a constant
    // term could not tell column 3 from it.
    std::vector<ConversionTerm> terms = {{0, 1, 1.0}, {1, 1, 2.0}, {3, 2, 1.0}, {4, 2, 3.0}};
    for (std::size_t r = 0; r < 10; ++r) terms.push_back(ConversionTerm{r, 3, 1.0});
    std::vector<double> y(10, 0.75);
    y[0] += 2.0;
    y[1] += 4.0;
    y[3] -= 0.5;
    y[4] -= 1.5;
    const InternalConstantFit fit = FitInternalConstants(terms, y.data(), y.size(), 3);
    ASSERT_EQ(fit.outcome, InternalConstantFit::Outcome::Derived);
    ASSERT_EQ(fit.values.size(), 3u);
    EXPECT_NEAR(fit.values[0], 2.0, 1e-12);
    EXPECT_NEAR(fit.values[1], -0.5, 1e-12);
    EXPECT_NEAR(fit.values[2], 0.75, 1e-12);
}

struct SingularCase {
    const char* name;
    std::vector<ConversionTerm> terms;
    std::vector<int> undetermined;
};
void PrintTo(const SingularCase& c, std::ostream* out) { *out << c.name; }

class SingularFit : public ::testing::TestWithParam<SingularCase> {};

TEST_P(SingularFit, IsReportedWithoutValues)
{
    std::vector<ConversionTerm> terms = GetParam().terms;
    std::vector<double> y(10);
    for (std::size_t r = 0; r < y.size(); ++r) y[r] = 0.5 + 0.1 * static_cast<double>(r * r);
    const InternalConstantFit fit = FitInternalConstants(terms, y.data(), y.size(), 3);
    EXPECT_EQ(fit.outcome, InternalConstantFit::Outcome::Singular);
    EXPECT_TRUE(fit.values.empty());
    EXPECT_EQ(fit.undetermined, GetParam().undetermined);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SingularFit,
    ::testing::Values(
        // Column 2 reaches no element.
        SingularCase{"ColumnWithoutTerms", {{0, 1, 1.0}, {1, 1, 2.0}, {2, 3, 1.0}, {5, 3, -1.0}}, {2}},
        // The terms of column 3 cancel on every element they reach.
        SingularCase{"ColumnWhoseTermsCancel",
                     {{0, 1, 1.0}, {1, 1, 2.0}, {3, 2, 1.0}, {4, 2, 3.0}, {0, 3, 1.0}, {0, 3, -1.0}, {5, 3, -0.5},
                      {5, 3, 0.5}},
                     {3}},
        // Columns 1 and 3 always together in the same ratio.
        SingularCase{"TwoColumnsInProportion",
                     {{0, 1, 1.0}, {0, 3, 2.0}, {4, 1, -1.5}, {4, 3, -3.0}, {2, 2, 1.0}, {6, 2, 0.5}},
                     {}}),
    [](const ::testing::TestParamInfo<SingularCase>& info) { return std::string(info.param.name); });

}  // namespace
