// The Cartesian force file: the reader on files of every layout and damage,
// runs on a matrix from a file, and the refinement of its scale factor
// against the closed-form wavenumbers of water.
#include "support/cartesian_runs.h"

#include "calc/cartesian_force_file.h"
#include "calc/refinement.h"
#include "run/result_files.h"
#include "run/results.h"

#include <gtest/gtest.h>
#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace cartesian_test;

// ---- the reader ---------------------------------------------------------------------

// Two primary atoms: 6 Cartesian coordinates, 21 elements.
constexpr int kAtoms = 2;
constexpr int kElements = 21;

double Element(int k) { return (k + 1) * 0.75 - 8.125 + (k % 3 == 0 ? 1.5e-4 : 0.0); }

// The elements before end with the separators that separator(k) gives
// after element k; element bad (if any) written as bad_text.
std::string Layout(const std::function<std::string(int)>& separator, int end = kElements, int bad = -1,
                   const char* bad_text = "")
{
    std::string text;
    for (int k = 0; k < end; ++k) {
        char number[32];
        std::snprintf(number, sizeof number, "%.6f", Element(k));
        text += k == bad ? bad_text : number;
        text += separator(k);
    }
    return text;
}

struct ReadCase {
    std::string name;
    std::string text;
    const char* message;   // nullptr: read
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

std::vector<ReadCase> ReadCases()
{
    const auto rows = [](int k) {
        // A line per row of the triangle: after elements 0, 2, 5, 9, 14, 20.
        for (int row = 1, last = 0; row <= 6; ++row, last += row)
            if (k == last) return std::string("\n");
        return std::string(" ");
    };
    return {
        {"OneRowPerLine", Layout(rows), nullptr},
        {"AllOnOneLineWithTabs", Layout([](int) { return std::string("\t"); }), nullptr},
        {"SplitAnyhowWithCrLf", Layout([](int k) { return k % 4 == 1 ? std::string("\r\n\r\n   ") : std::string(" \r\n"); }),
         nullptr},
        {"TextAfterTheLastNumber", Layout(rows) + "end of matrix 42 x\n", nullptr},
        {"MoreNumbersThanTheMatrixHas", Layout(rows) + "1.0 2.0 3.0\n", nullptr},
        // The line and the field of the word that does not read.
        {"OneNumberShort", Layout(rows, kElements - 1), "line 6 of @: the file ends after 20 of the 21 numbers"},
        {"WordInsteadOfNumber", Layout(rows, kElements, 9, "x0.625"), "line 4 of @: field 4 \"x0.625\" is not a number"},
        {"NotANumber", Layout(rows, kElements, 6, "nan"), "line 4 of @: field 1 \"nan\" is not a number"},
        {"Infinite", Layout(rows, kElements, 17, "-inf"), "line 6 of @: field 3 \"-inf\" is not a number"},
        {"TwoPoints", Layout(rows, kElements, 12, "1.2.3"), "line 5 of @: field 3 \"1.2.3\" is not a number"},
        {"Hexadecimal", Layout(rows, kElements, 0, "0x10"), "line 1 of @: field 1 \"0x10\" is not a number"},
        {"TooLarge", Layout(rows, kElements, 20, "2e12"), "line 6 of @: field 6 \"2e12\" is out of range (-1e12 to 1e12)"},
        {"Empty", "", "line 1 of @: the file ends after 0 of the 21 numbers"},
    };
}

class CartesianFileReader : public ::testing::TestWithParam<ReadCase> {
protected:
    void SetUp() override
    {
        primary_atom_count = kAtoms;
        cartesian_coordinate_count = 0;
        // As the run allocates it: room for 3N + 3 coordinates, filled with
        // what an earlier run left.
        cartesian_force_matrix.assign(45 + 1, 99.0);
        cartesian_scale_factor = 1.0;
        refine_scale_factor = 0;
    }
    void TearDown() override
    {
        primary_atom_count = 0;
        cartesian_coordinate_count = 0;
        cartesian_force_matrix.clear();
        cartesian_force_file.clear();
        cartesian_scale_factor = 1.0;
        refine_scale_factor = 0;
    }
    TempDir dir_;
};

TEST_P(CartesianFileReader, ReadsThePackedTriangleOrRefusesTheFile)
{
    const ReadCase& c = GetParam();
    cartesian_force_file = dir_.Write("m.car", c.text);
    ReportRecorder recorder;
    const bool read = ReadCartesianForceFile();
    EXPECT_EQ(cartesian_coordinate_count, 3 * kAtoms);
    if (c.message) {
        EXPECT_FALSE(read);
        ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
        std::string message = c.message;
        message.replace(message.find('@'), 1, cartesian_force_file);
        EXPECT_EQ(recorder.entries[0].text, "Error reading Cartesian force file - " + message);
        EXPECT_EQ(recorder.entries[0].caption, "Error");
        // The matrix in use stays as it was.
        for (double v : cartesian_force_matrix) EXPECT_EQ(v, 99.0);
        return;
    }
    EXPECT_TRUE(read);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    for (int k = 0; k < kElements; ++k) EXPECT_DOUBLE_EQ(cartesian_force_matrix[static_cast<size_t>(k)], Element(k)) << k;
    // Nothing beyond the triangle is touched.
    EXPECT_EQ(cartesian_force_matrix[kElements], 99.0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CartesianFileReader, ::testing::ValuesIn(ReadCases()),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST_F(CartesianFileReader, ScaleFactorMultipliesExceptInTheScaleFactorRun)
{
    cartesian_force_file = dir_.Write("m.car", Layout([](int) { return std::string("\n"); }));
    ReportRecorder recorder;
    cartesian_scale_factor = 2.0;
    ASSERT_TRUE(ReadCartesianForceFile());
    for (int k = 0; k < kElements; ++k) EXPECT_DOUBLE_EQ(cartesian_force_matrix[static_cast<size_t>(k)], 2.0 * Element(k));
    refine_scale_factor = 1;
    ASSERT_TRUE(ReadCartesianForceFile());
    for (int k = 0; k < kElements; ++k) EXPECT_DOUBLE_EQ(cartesian_force_matrix[static_cast<size_t>(k)], Element(k));
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(CartesianFileReader, MissingFileOrOverlongPathIsNotRead)
{
    ReportRecorder recorder;
    for (const std::string& path : {dir_.File("none.car"), std::string(), dir_.File("no/such/folder/m.car")}) {
        recorder.Clear();
        cartesian_force_file = path;
        EXPECT_FALSE(ReadCartesianForceFile()) << path;
        ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
        // The file is named when there is one.
        EXPECT_EQ(recorder.entries[0].text,
                  path.empty() ? std::string("Cartesian force file open failed")
                               : "Cartesian force file open failed: " + path + " (No such file or directory)");
        EXPECT_EQ(recorder.entries[0].caption, "Error");
    }
    // A path longer than any the system takes is refused before the open.
    recorder.Clear();
    cartesian_force_file = "/" + std::string(kMaxPathLength + 10, 'a');
    EXPECT_FALSE(ReadCartesianForceFile());
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_NE(recorder.entries[0].text.find("Cartesian force file: the path is too long"), std::string::npos)
        << recorder.All();
}

// ---- runs on the water sample --------------------------------------------------------

class WaterFromFile : public CartesianRunTest {
protected:
    void SetUp() override
    {
        CartesianRunTest::SetUp();
        truth_ = WaterClosedForm();
        ASSERT_NO_FATAL_FAILURE(Load(WaterSampleText(truth_.a1_stretch, truth_.a1_bend, truth_.b2)));
        // The matrix of the sample's valence field.
        Run();
        matrix_ = PackedMatrix();
        ASSERT_EQ(matrix_.size(), 45u);
        recorder.Clear();
    }
    // Sets up the scale-factor run as the dialog's Scale button does.
    void ScaleRunOn(const std::string& car)
    {
        cartesian_force_file = car;
        cartesian_force_mode = 2;
        calc_type = 2;
        refine_scale_factor = 1;
    }
    void ExpectTrueWavenumbers()
    {
        const std::vector<double> nu = Wavenumbers();
        ASSERT_EQ(nu.size(), 3u);
        EXPECT_NEAR(nu[0], truth_.b2, 0.01);
        EXPECT_NEAR(nu[1], truth_.a1_stretch, 0.01);
        EXPECT_NEAR(nu[2], truth_.a1_bend, 0.01);
    }
    WaterWavenumbers truth_{};
    std::vector<double> matrix_;
};

TEST_F(WaterFromFile, TheMatrixReadBackGivesTheWavenumbersOfItsField)
{
    // The field's constants are changed: only the file can give the
    // wavenumbers back.
    bond_specs[0].force = 1.0;
    angle_specs[0].force = 0.1;
    cartesian_force_file = WriteCar(dir, "water.car", matrix_);
    for (int mode : {1, 2}) {
        cartesian_force_mode = mode;
        const std::string listing = Run();
        SCOPED_TRACE(mode);
        ExpectTrueWavenumbers();
        EXPECT_NE(listing.find("\nUsing Cartesian force matrix in file " + cartesian_force_file + "\n"),
                  std::string::npos);
    }
    // A factor of 2 makes every wavenumber sqrt(2) times larger.
    cartesian_scale_factor = 2.0;
    Run();
    const std::vector<double> nu = Wavenumbers();
    ASSERT_EQ(nu.size(), 3u);
    EXPECT_NEAR(nu[0], std::sqrt(2.0) * truth_.b2, 0.01);
    EXPECT_NEAR(nu[2], std::sqrt(2.0) * truth_.a1_bend, 0.01);
}

// The wavenumbers of a packed force matrix with the rigid motions taken
// out the way quantum-chemistry codes take them out: the mass-weighted
// translations and rotations about the centre of mass, orthonormalised,
// project the mass-weighted matrix on both sides.
std::vector<double> WavenumbersWithoutRigidMotions(const std::vector<double>& packed, int atoms)
{
    const int m = 3 * atoms;
    std::vector<double> mass(static_cast<size_t>(atoms));
    double centre[3] = {0.0, 0.0, 0.0}, total = 0.0;
    for (int a = 0; a < atoms; ++a) {
        mass[a] = atom_types[genat[a].type_index - 1].mass;
        total += mass[a];
        for (int c = 0; c < 3; ++c) centre[c] += mass[a] * genat[a].coordinates[c];
    }
    for (double& c : centre) c /= total;
    // Six columns of m: the translations, then the rotations, mass-weighted.
    std::vector<double> w(static_cast<size_t>(m) * 6, 0.0);
    for (int a = 0; a < atoms; ++a) {
        const double root = std::sqrt(mass[a]);
        double r[3];
        for (int c = 0; c < 3; ++c) r[c] = genat[a].coordinates[c] - centre[c];
        for (int c = 0; c < 3; ++c) w[static_cast<size_t>(c * m + 3 * a + c)] = root;
        for (int axis = 0; axis < 3; ++axis) {
            double* column = &w[static_cast<size_t>((3 + axis) * m + 3 * a)];
            const int j = (axis + 1) % 3, k = (axis + 2) % 3;
            column[j] = -root * r[k];
            column[k] = root * r[j];
        }
    }
    // Orthonormal columns through a pivoted QR (water is not linear: all six
    // stay).
    std::vector<lapack_int> pivots(6, 0);
    std::vector<double> tau(6);
    EXPECT_EQ(LAPACKE_dgeqp3(LAPACK_COL_MAJOR, m, 6, w.data(), m, pivots.data(), tau.data()), 0);
    EXPECT_EQ(LAPACKE_dorgqr(LAPACK_COL_MAJOR, m, 6, 6, w.data(), m, tau.data()), 0);
    std::vector<double> p(static_cast<size_t>(m) * m, 0.0);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) {
            double s = i == j ? 1.0 : 0.0;
            for (int k = 0; k < 6; ++k) s -= w[static_cast<size_t>(k * m + i)] * w[static_cast<size_t>(k * m + j)];
            p[static_cast<size_t>(i * m + j)] = s;
        }
    }
    std::vector<double> h(static_cast<size_t>(m) * m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j <= i; ++j) {
            const double x = packed[static_cast<size_t>(i * (i + 1) / 2 + j)] / std::sqrt(mass[i / 3] * mass[j / 3]);
            h[static_cast<size_t>(i * m + j)] = h[static_cast<size_t>(j * m + i)] = x;
        }
    std::vector<double> ph(static_cast<size_t>(m) * m, 0.0), php(static_cast<size_t>(m) * m, 0.0);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            for (int k = 0; k < m; ++k) ph[static_cast<size_t>(i * m + j)] += p[static_cast<size_t>(i * m + k)] * h[static_cast<size_t>(k * m + j)];
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            for (int k = 0; k < m; ++k) php[static_cast<size_t>(i * m + j)] += ph[static_cast<size_t>(i * m + k)] * p[static_cast<size_t>(k * m + j)];
    std::vector<double> values(static_cast<size_t>(m));
    EXPECT_EQ(LAPACKE_dsyev(LAPACK_ROW_MAJOR, 'N', 'U', m, php.data(), m, values.data()), 0);
    std::vector<double> out;
    for (double v : values)
        if (v > 1e-6) out.push_back(1302.8 * std::sqrt(v));
    std::sort(out.rbegin(), out.rend());
    return out;
}

TEST_F(WaterFromFile, RigidMotionsOfTheFileAreRemovedMassWeighted)
{
    // The field's matrix plus a multiple of the unit matrix, which keeps the
    // symmetry of the molecule but, like a matrix computed away from a
    // stationary point, holds translations and rotations.
    std::vector<double> matrix = matrix_;
    for (int i = 0; i < 9; ++i) matrix[static_cast<size_t>(i * (i + 1) / 2 + i)] += 0.4;
    cartesian_force_file = WriteCar(dir, "water.car", matrix);
    cartesian_force_mode = 2;
    Run();
    ASSERT_EQ(primary_atom_count, 3);
    const std::vector<double> expected = WavenumbersWithoutRigidMotions(matrix, 3);
    ASSERT_EQ(expected.size(), 3u);
    const std::vector<double> nu = Wavenumbers();
    ASSERT_EQ(nu.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(nu[k], expected[k], 0.01) << k;
    // The run leaves the matrix read from the file as it was.
    std::vector<double> read = PackedMatrix();
    ASSERT_EQ(read.size(), matrix.size());
    for (size_t k = 0; k < read.size(); ++k) EXPECT_NEAR(read[k], matrix[k], 1e-12) << k;
}

TEST_F(WaterFromFile, AFileThatCannotBeReadEndsTheRun)
{
    cartesian_force_mode = 2;
    const std::string short_text = ReadWholeFile(WriteCar(dir, "full.car", matrix_));
    for (const std::string& car :
         {dir.File("missing.car"), dir.Write("short.car", short_text.substr(0, short_text.rfind(' ')))}) {
        recorder.Clear();
        cartesian_force_file = car;
        std::string listing_path;
        EXPECT_FALSE(RunCalculation(listing_path)) << car;
        EXPECT_EQ(recorder.entries.size(), 1u) << recorder.All();
        // No wavenumbers and no results from part of a matrix.
        EXPECT_EQ(results_valid, 0);
        EXPECT_EQ(mode_counts[0], 0);
        const std::string listing = ReadWholeFile(listing_path);
        EXPECT_EQ(listing.find("\n####"), std::string::npos) << listing;
    }
}

TEST_F(WaterFromFile, ScaleFactorOfAMatrixDividedBy121)
{
    const std::string car = WriteCar(dir, "scaled.car", matrix_, 1.0 / 1.21);
    // The run reads the file unscaled, whatever the factor set.
    cartesian_scale_factor = 5.0;
    ScaleRunOn(car);
    recorder.Answer(wxOK);
    const std::string listing = Run();
    // (The sample's geometry matches the closed form to about 1e-7.)
    EXPECT_NEAR(cartesian_scale_factor, 1.21, 1e-6);
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text, "Derived scale factor is    1.2100 - keep this?");
    EXPECT_EQ(recorder.entries[0].caption, "");
    EXPECT_EQ(recorder.entries[0].style, static_cast<long>(wxOK | wxCANCEL));
    EXPECT_NE(listing.find("\n Least Squares for Cartesian scale factor - Step:   0.0100  End Criterion:   0.1000\n"),
              std::string::npos)
        << listing;
    // The ratio step lands on the factor at once.
    EXPECT_NE(listing.find("\n ** Ratio correction -  Frequencies - Av Dev:     0.00  Av Sq Dev:       0.0  Total"),
              std::string::npos)
        << listing;
    // One step up and one down, both taken back.
    EXPECT_NE(listing.find("\n ** Final - Cycle   2 -  Frequencies - Av Dev: "), std::string::npos) << listing;
    EXPECT_NE(listing.find("\n ** Factor to multiply Cartesian forces:     1.2100\n"), std::string::npos) << listing;
    // The listing and the modes of the final pass are those of the scaled
    // matrix.
    ExpectTrueWavenumbers();
    EXPECT_EQ(results_valid, 1);
}

TEST_F(WaterFromFile, CancelKeepsTheFactorWhileTheListingShowsTheDerivedOne)
{
    const std::string car = WriteCar(dir, "scaled.car", matrix_, 1.0 / 1.21);
    cartesian_scale_factor = 0.75;
    ScaleRunOn(car);
    recorder.Answer(wxCANCEL);
    const std::string listing = Run();
    EXPECT_EQ(cartesian_scale_factor, 0.75);
    EXPECT_TRUE(recorder.Saw("Derived scale factor is    1.2100 - keep this?")) << recorder.All();
    EXPECT_NE(listing.find("\n ** Factor to multiply Cartesian forces:     1.2100\n"), std::string::npos) << listing;
}

TEST_F(WaterFromFile, AStepUpThatRaisesTheDeviationIsTakenBackAndTheSearchGoesDown)
{
    // Observed: the stretches of the true field, the bend 30 % higher. The
    // mean ratio then overshoots the least-squares factor.
    const std::vector<double> observed = {truth_.b2, truth_.a1_stretch, 1.3 * truth_.a1_bend};
    const std::vector<double> unscaled = {truth_.b2 / 1.1, truth_.a1_stretch / 1.1, truth_.a1_bend / 1.1};
    const SearchResult expected = SearchByHand(observed, unscaled);
    ASSERT_GT(expected.cycles, 3) << "the case must search downwards";

    ASSERT_NO_FATAL_FAILURE(Load(WaterSampleText(observed[1], observed[2], observed[0])));
    ScaleRunOn(WriteCar(dir, "scaled.car", matrix_, 1.0 / 1.21));
    recorder.Answer(wxOK);
    const std::string listing = Run();
    EXPECT_NEAR(cartesian_scale_factor, expected.factor, 1e-6);
    EXPECT_LT(cartesian_scale_factor, 1.21 * 1.21 / 1.01);   // below the ratio step's factor
    char line[96];
    std::snprintf(line, sizeof line, "\n ** Final - Cycle %3d -  Frequencies", expected.cycles);
    EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
    std::snprintf(line, sizeof line, "\n ** Factor to multiply Cartesian forces:  %9.4f\n", expected.factor);
    EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
}

TEST_F(WaterFromFile, WithoutMatchedObservationsNoFactorIsDerived)
{
    // Observed wavenumbers that take no part (least-squares flag 0).
    ASSERT_NO_FATAL_FAILURE(Load(WaterSampleText(truth_.a1_stretch, truth_.a1_bend, truth_.b2, 0)));
    ScaleRunOn(WriteCar(dir, "scaled.car", matrix_, 1.0 / 1.21));
    cartesian_scale_factor = 1.0;
    const std::string last = WriteLastListing();
    EXPECT_EQ(Run(false), last);
    EXPECT_TRUE(recorder.Saw("No observed wavenumber matches a calculated one - cannot derive the scale factor"))
        << recorder.All();
    EXPECT_EQ(cartesian_scale_factor, 1.0);
}

// A run refused once it has started, then a good one in the same program:
// the good run writes its listing and gives its results as any run does.
TEST_F(WaterFromFile, AGoodRunAfterARefusedOneWritesItsListing)
{
    ASSERT_NO_FATAL_FAILURE(Load(WaterSampleText(truth_.a1_stretch, truth_.a1_bend, truth_.b2, 0)));
    // The matrix of the field scaled by 1/1.21: a factor of 1.21 gives the
    // field's own wavenumbers back.
    const std::string car = WriteCar(dir, "scaled.car", matrix_, 1.0 / 1.21);
    ScaleRunOn(car);
    const std::string last = WriteLastListing();
    ASSERT_EQ(Run(false), last);
    ASSERT_TRUE(recorder.Saw("No observed wavenumber matches a calculated one - cannot derive the scale factor"))
        << recorder.All();

    recorder.Clear();
    calc_type = 0;
    refine_scale_factor = 0;
    cartesian_force_mode = 1;
    cartesian_scale_factor = 1.21;
    const std::string listing = Run();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_NE(listing, last);
    EXPECT_NE(listing.find("\nUsing Cartesian force matrix in file " + car + "\n"), std::string::npos) << listing;
    EXPECT_EQ(results_valid, 1);
    ExpectTrueWavenumbers();
}

// Refused once it has started (no observed wavenumber takes part), a scale
// run leaves the results of the last run as they were: the modes, the atoms
// and coordinates the result windows draw, and the modes file they read.
TEST_F(WaterFromFile, ARefusedScaleRunLeavesTheResultsOfTheLastRun)
{
    ASSERT_NO_FATAL_FAILURE(Load(WaterSampleText(truth_.a1_stretch, truth_.a1_bend, truth_.b2, 0)));
    Run();
    ExpectTrueWavenumbers();
    ASSERT_EQ(results_valid, 1);
    ASSERT_EQ(modes_file_open, 1);
    selected_mode = 2;
    ASSERT_EQ(LoadModeVectors(1), ModeLoad::kLoaded);
    struct Results {
        int counts, atoms, generated, coordinates, bonds, display;
        std::vector<double> frequencies, ir, raman, vectors, matrix, coordinates_xyz;
        std::vector<char> labels;
        std::vector<std::int64_t> records;
        std::string modes_path;
    };
    const auto results = [] {
        Results r;
        r.counts = mode_counts[0];
        r.atoms = primary_atom_count;
        r.generated = genat.count;
        r.coordinates = located_coordinate_count;
        r.bonds = located_bond_count;
        r.display = modes_displacement_display;
        r.frequencies = mode_frequencies[0];
        r.ir = ir_intensities[0];
        r.raman = raman_intensities[0];
        r.vectors = mode_vectors;
        r.matrix = PackedMatrix();
        for (int a = 0; a < genat.count; ++a)
            r.coordinates_xyz.insert(r.coordinates_xyz.end(), genat[a].coordinates, genat[a].coordinates + 3);
        r.labels = mode_species_labels;
        r.records = mode_record_positions;
        r.modes_path = modes_file_path;
        return r;
    };
    const Results before = results();
    ASSERT_EQ(before.atoms, 3);
    ASSERT_GE(before.bonds, 2);

    ScaleRunOn(WriteCar(dir, "scaled.car", matrix_, 1.0 / 1.21));
    Run(false);
    EXPECT_EQ(recorder.All(),
              "[Warning] No observed wavenumber matches a calculated one - cannot derive the scale factor\n");
    EXPECT_EQ(results_valid, 1);
    EXPECT_EQ(modes_file_open, 1);
    EXPECT_EQ(selected_mode, 2);
    ExpectTrueWavenumbers();
    const Results after = results();
    EXPECT_EQ(after.counts, before.counts);
    EXPECT_EQ(after.atoms, before.atoms);
    EXPECT_EQ(after.generated, before.generated);
    EXPECT_EQ(after.coordinates, before.coordinates);
    EXPECT_EQ(after.bonds, before.bonds);
    EXPECT_EQ(after.display, before.display);
    EXPECT_EQ(after.frequencies, before.frequencies);
    EXPECT_EQ(after.ir, before.ir);
    EXPECT_EQ(after.raman, before.raman);
    EXPECT_EQ(after.vectors, before.vectors);
    EXPECT_EQ(after.matrix, before.matrix);
    EXPECT_EQ(after.coordinates_xyz, before.coordinates_xyz);
    EXPECT_EQ(after.labels, before.labels);
    EXPECT_EQ(after.records, before.records);
    EXPECT_EQ(after.modes_path, before.modes_path);
    // The kept modes file is read again: the first mode and back.
    ASSERT_EQ(LoadModeVectors(0), ModeLoad::kLoaded);
    EXPECT_NE(mode_vectors, before.vectors);
    ASSERT_EQ(LoadModeVectors(1), ModeLoad::kLoaded);
    EXPECT_EQ(mode_vectors, before.vectors);
}

}  // namespace
