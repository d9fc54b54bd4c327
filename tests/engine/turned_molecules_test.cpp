// Molecules of high symmetry turned a little by the pre-calculation
// rotations. The symmetry coordinates of a cubic or orthorhombic group are
// built from operators that map each axis onto one axis: a turn that keeps
// that within the program's zero calculates as unturned, with every species
// holding the modes that the character table gives it; a larger turn is
// refused with a message, and never lists a mode the molecule does not have.
// The trigonal and hexagonal groups carry their functions over whole: turned
// by any of these angles, ammonia calculates as unturned; a turn whose
// elements come out on both sides of the program's zero leaves the
// operators of other molecules short of a group, and the run, once started,
// is refused for the count of its coordinates.
#include "calculation_stages_fixture.h"
#include "secular_test_support.h"

#include "document/data_file.h"
#include "document/model_reset.h"
#include "symmetry/symmetry_options.h"

#include <algorithm>
#include <map>

#include <unistd.h>

namespace {

// A model made from a sample: its text with lines replaced, then (when
// point_group is not 0) the representative group of that point group.
struct Molecule {
    const char* name;
    const char* sample;
    std::vector<std::pair<std::string, std::string>> replaced;
    int point_group;
    // Modes listed per species, from the character table of the group and
    // the atoms' sites (the vibrations of the displacement representation).
    std::map<std::string, int> modes;
};

const Molecule& Methane()
{
    static const Molecule m{"methane", "data/samples/methane.qnr", {}, 0, {{"A1", 1}, {"E", 1}, {"T2", 2}}};
    return m;
}

const Molecule& IronComplex()
{
    static const Molecule m{
        "iron_complex", "data/samples/iron_tetrachloride.qnr", {}, 0, {{"A1", 1}, {"E", 1}, {"T2", 2}}};
    return m;
}

using Replacements = std::vector<std::pair<std::string, std::string>>;

// The methane sample's atoms replaced by the given ones, its C-H bond and
// H-C-H angle by bonds of 1.4-1.7 A and angles of lowest to highest
// degrees between a central atom of the type given and fluorine, and its
// two atom types by fluorine and the central type's.
Replacements Fluoride(const std::string& first_atoms, const std::string& second_atoms, int central,
                      const char* lowest_highest, const std::string& central_type)
{
    const std::string type = std::to_string(central);
    return {{"ATOM 1 C1     6 0.000000 0.000000 0.000000", first_atoms},
            {"ATOM 2 H1     1 0.627580 0.627580 0.627580", second_atoms},
            {"BOND 1 1 0 1 5.000000 1.800000 0.800000 1.300000 0\n    1 6 1 ",
             "BOND 1 1 0 1 5.000000 1.800000 1.400000 1.700000 0\n    1 " + type + " 9 "},
            {"ANGL 1 1 0 2 0 0.460000 1.300000 1.300000 100.000000 120.000000\n    1 6 1 1 ",
             std::string("ANGL 1 1 0 2 0 0.450000 1.700000 1.700000 ") + lowest_highest + "\n    1 " + type + " 9 9 "},
            {"ATTY 1 1 1 0 255 255 255 1.008000 0.100000 0.310000 1",
             "ATTY 1 1 1 0 255 255 255 18.998000 -0.100000 0.640000 9"},
            {"ATTY 2 1 1 7 144 144 144 12.011000 -0.400000 0.760000 6", central_type}};
}

const char* const kSulphurType = "ATTY 2 1 1 7 144 144 144 32.060000 0.600000 1.050000 16";

// Sulphur hexafluoride (S-F 1.561 A) in Oh, made from the methane sample.
const Molecule& SulphurHexafluoride()
{
    static const Molecule m{
        "sf6",
        "data/samples/methane.qnr",
        Fluoride("ATOM 1 S1     16 0.000000 0.000000 0.000000", "ATOM 2 F1     9 1.561000 0.000000 0.000000", 16,
                 "80.000000 100.000000", kSulphurType),
        32,
        {{"A1g", 1}, {"Eg", 1}, {"T1u", 2}, {"T2g", 1}, {"T2u", 1}}};
    return m;
}

// Ammonia (N-H 1.012 A, H-N-H 106.7 degrees) in C3v, its threefold axis
// along z and a hydrogen in the mirror plane yz.
const Molecule& Ammonia()
{
    static const Molecule m{
        "ammonia",
        "data/samples/methane.qnr",
        {{"ATOM 1 C1     6 0.000000 0.000000 0.000000", "ATOM 1 N1     7 0.000000 0.000000 0.000000"},
         {"ATOM 2 H1     1 0.627580 0.627580 0.627580", "ATOM 2 H1     1 0.000000 0.937700 -0.381600"},
         {"    1 6 1 \n", "    1 7 1 \n"},
         {"    1 6 1 1 \n", "    1 7 1 1 \n"},
         {"ATTY 2 1 1 7 144 144 144 12.011000 -0.400000 0.760000 6",
          "ATTY 2 1 1 7 144 144 144 14.007000 -0.400000 0.710000 7"}},
        13,
        {{"A1", 2}, {"E", 2}}};
    return m;
}

// Phosphorus pentafluoride (P-F 1.577 A axial, 1.534 A equatorial) in
// D3h, its threefold axis along z and an equatorial fluorine on the x axis.
const Molecule& PhosphorusPentafluoride()
{
    static const Molecule m{
        "pf5",
        "data/samples/methane.qnr",
        Fluoride("ATOM 1 P1     15 0.000000 0.000000 0.000000\nATOM 2 F1     9 0.000000 0.000000 1.577000",
                 "ATOM 3 F2     9 1.534000 0.000000 0.000000", 15, "80.000000 125.000000",
                 "ATTY 2 1 1 7 144 144 144 30.974000 0.500000 1.070000 15"),
        21,
        {{"A1'", 2}, {"A2\"", 2}, {"E'", 3}, {"E\"", 1}}};
    return m;
}

// A sulphur atom with a fluorine on its sixfold axis and six below it
// (S-F 1.6 and 1.58 A) in C6v, one of the six on the x axis.
const Molecule& HexagonalPyramid()
{
    static const Molecule m{
        "hexagonal_pyramid",
        "data/samples/methane.qnr",
        Fluoride("ATOM 1 S1     16 0.000000 0.000000 0.000000\nATOM 2 F1     9 0.000000 0.000000 1.600000",
                 "ATOM 3 F2     9 1.500000 0.000000 -0.500000", 16, "50.000000 150.000000", kSulphurType),
        15,
        {{"A1", 3}, {"B1", 1}, {"B2", 2}, {"E1", 3}, {"E2", 3}}};
    return m;
}

struct Result {
    bool ok = false;
    std::string message;
    std::map<std::string, std::vector<double>> species;   // wavenumbers per species
};

// Reads the molecule, turns it by the angles (degrees about x, y, z) and
// calculates it; with modes_text the run writes its motion file, and its
// modes file beside the data file.
Result Calculate(const TempDir& dir, ReportRecorder& recorder, const Molecule& molecule, const double angles[3],
                 bool modes_text = false)
{
    std::string text = hand::ReadText(SourcePath(molecule.sample));
    for (const auto& r : molecule.replaced) {
        const size_t at = text.find(r.first);
        EXPECT_NE(at, std::string::npos) << r.first;
        if (at != std::string::npos) text.replace(at, r.first.size(), r.second);
    }
    // Observed wavenumbers of the sample's species do not belong to others.
    for (size_t at; (at = text.find("OBS0")) != std::string::npos;) text.erase(at, text.find('\n', at) + 1 - at);
    const std::string path = dir.Write(std::string(molecule.name) + ".qnr", text);
    ClearModelForLoad();
    recorder.Clear();
    EXPECT_TRUE(ReadDataFile(path)) << recorder.All();
    if (molecule.point_group) {
        selected_point_group = RepresentativeRow(molecule.point_group);
        EXPECT_TRUE(AssignPointGroupFromTable()) << recorder.All();
        jsymop = 2;
    }
    for (int axis = 0; axis < 3; ++axis) pre_rotation_angles[axis] = angles[axis];
    if (modes_text) write_modes_text = 1;
    current_file_path = path;
    std::string listing_path;
    Result result;
    result.ok = RunCalculation(listing_path);
    result.message = recorder.All();
    if (result.ok)
        for (int k = 0; k < mode_counts[0]; ++k) {
            std::string name = species_table[mode_species[static_cast<size_t>(k)]].name;
            name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
            const double w = mode_frequencies[0][static_cast<size_t>(k)];
            result.species[name].push_back(w);
        }
    for (auto& s : result.species) std::sort(s.second.rbegin(), s.second.rend());
    return result;
}

class TurnedMoleculeTest : public WholeCalculationTest {
protected:
    void SetUp() override
    {
        WholeCalculationTest::SetUp();
        kept_.Keep(selected_point_group);
    }
    SavedGlobals kept_;
};

// A run refused before it starts keeps the results of the last run; one
// refused once started keeps its listing.
enum class Outcome { Calculates, CalculatesOrIsRefusedBeforeItStarts, IsRefusedBeforeItStarts, CalculatesOrIsRefused };

struct TurnCase {
    std::string name;
    const Molecule& (*molecule)();
    double angles[3];
    Outcome outcome;
};

void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

class TurnedMolecules : public TurnedMoleculeTest, public ::testing::WithParamInterface<TurnCase> {};

// Either the modes of the unturned molecule, species by species, with the
// count the character table gives each species, or the message that names
// the pre-calculation rotations and no results.
TEST_P(TurnedMolecules, CalculateAsUnturnedOrAreRefused)
{
    const TurnCase& c = GetParam();
    const Molecule& molecule = c.molecule();
    const double unturned_angles[3] = {0, 0, 0};
    const Result unturned = Calculate(dir, recorder, molecule, unturned_angles);
    ASSERT_TRUE(unturned.ok) << unturned.message;
    ASSERT_EQ(unturned.species.size(), molecule.modes.size());
    for (const auto& s : molecule.modes) {
        const auto found = unturned.species.find(s.first);
        ASSERT_NE(found, unturned.species.end()) << s.first;
        ASSERT_EQ(static_cast<int>(found->second.size()), s.second) << s.first;
    }

    const std::string listing = hand::ReadText(dir.File(std::string(molecule.name) + ".qnd"));
    const Result turned = Calculate(dir, recorder, molecule, c.angles);
    if (c.outcome == Outcome::IsRefusedBeforeItStarts) {
        EXPECT_FALSE(turned.ok) << "calculated, though the turn leaves operators that do not map the axes";
    }
    if (!turned.ok) {
        EXPECT_NE(c.outcome, Outcome::Calculates) << turned.message;
        const std::string start = "[Error] Symmetry coordinates do not fit the structure (";
        EXPECT_EQ(turned.message.compare(0, start.size(), start), 0) << turned.message;
        const std::string end = ") - check the symmetry and the pre-calculation rotations\n";
        ASSERT_GE(turned.message.size(), end.size());
        EXPECT_EQ(turned.message.substr(turned.message.size() - end.size()), end);
        EXPECT_EQ(hand::ReadText(dir.File(std::string(molecule.name) + ".qnd")), listing);
        if (c.outcome == Outcome::CalculatesOrIsRefusedBeforeItStarts || c.outcome == Outcome::IsRefusedBeforeItStarts) {
            EXPECT_NE(turned.message.find("(symmetry operator "), std::string::npos) << turned.message;
            EXPECT_EQ(results_valid, 1);
        }
        return;
    }
    EXPECT_TRUE(turned.message.empty()) << turned.message;
    EXPECT_EQ(results_valid, 1);
    ASSERT_EQ(turned.species.size(), unturned.species.size());
    for (const auto& s : unturned.species) {
        SCOPED_TRACE(s.first);
        const auto found = turned.species.find(s.first);
        ASSERT_NE(found, turned.species.end());
        ASSERT_EQ(found->second.size(), s.second.size());
        for (size_t k = 0; k < s.second.size(); ++k) EXPECT_NEAR(found->second[k], s.second[k], 1e-3);
    }
}

std::vector<TurnCase> TurnCases()
{
    const char* const axes[] = {"X", "Y", "Z", "General"};
    enum { kX, kY, kZ, kGeneral };
    struct Size {
        const char* name;
        double degrees;
        // The axes about which a turn of this size gives a trigonal or
        // hexagonal operator elements on both sides of the program's zero
        // (1e-5): about x, y or the general axis a tilt of the main axis of
        // 0.87 to 2 times the turn in radians, about z a mirror's in-plane
        // element of twice the turn while its others keep theirs.
        std::vector<int> straddles;
    };
    const Size sizes[] = {{"1e_5", 1e-5, {}},
                          {"2_8e_4", 2.8e-4, {kZ}},
                          {"2_9e_4", 2.9e-4, {kX, kY, kGeneral}},
                          {"3e_4", 3e-4, {kX, kY, kGeneral}},
                          {"1e_2", 1e-2, {}}};
    struct Named {
        const char* name;
        const Molecule& (*molecule)();
        // Cubic: refused before the run beyond the program's zero, surely
        // so at 1e-2 degrees, whose operators' elements off their axes
        // (about 1.7e-4) lie far above it.
        bool cubic;
        // Trigonal or hexagonal: may be refused once started where the turn
        // straddles the zero.
        bool harmed_by_straddling;
        // Turned by 1e-2 degrees about these axes the sixfold pyramid finds
        // one coordinate too many, its operators whole.
        std::vector<int> refused_at_1e_2;
    };
    const Named molecules[] = {{"Methane", Methane, true, false, {}},
                               {"IronComplex", IronComplex, true, false, {}},
                               {"SulphurHexafluoride", SulphurHexafluoride, true, false, {}},
                               {"Ammonia", Ammonia, false, false, {}},
                               {"PhosphorusPentafluoride", PhosphorusPentafluoride, false, true, {}},
                               {"HexagonalPyramid", HexagonalPyramid, false, true, {kZ, kGeneral}}};
    const auto has = [](const std::vector<int>& list, int axis) {
        return std::find(list.begin(), list.end(), axis) != list.end();
    };
    std::vector<TurnCase> cases;
    for (const Named& m : molecules)
        for (int axis = 0; axis < 4; ++axis)
            for (const Size& size : sizes) {
                Outcome outcome = Outcome::Calculates;
                if (m.cubic && size.degrees > 1e-5)
                    outcome = size.degrees == 1e-2 ? Outcome::IsRefusedBeforeItStarts
                                                   : Outcome::CalculatesOrIsRefusedBeforeItStarts;
                if (m.harmed_by_straddling && has(size.straddles, axis)) outcome = Outcome::CalculatesOrIsRefused;
                if (size.degrees == 1e-2 && has(m.refused_at_1e_2, axis)) outcome = Outcome::CalculatesOrIsRefused;
                TurnCase c{std::string(m.name) + "About" + axes[axis] + "By" + size.name, m.molecule, {0, 0, 0},
                           outcome};
                for (int k = 0; k < 3; ++k)
                    c.angles[k] = axis == kGeneral ? size.degrees * (k + 1) / 2.0 : (axis == k ? size.degrees : 0.0);
                cases.push_back(c);
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SmallTurns, TurnedMolecules, ::testing::ValuesIn(TurnCases()),
                         [](const ::testing::TestParamInfo<TurnCase>& info) { return info.param.name; });

// A run refused for its turn starts nothing: the modes file, the listing
// and the motion file of the last run, and its modes, stay as they were.
// Refused with no run before it, it leaves no modes file beside the data
// file; nor does a run that fails once it has opened one.
TEST_F(TurnedMoleculeTest, ARefusedRunLeavesTheLastResultsAndNoEmptyModesFile)
{
    const double unturned_angles[3] = {0, 0, 0};
    const Result unturned = Calculate(dir, recorder, Methane(), unturned_angles, true);
    ASSERT_TRUE(unturned.ok) << unturned.message;
    const std::string files[] = {dir.File("methane.mds"), dir.File("methane.qnd"), dir.File("methane.mot")};
    std::vector<std::string> before;
    for (const std::string& f : files) {
        before.push_back(hand::ReadText(f));
        EXPECT_FALSE(before.back().empty()) << f;
    }
    const std::vector<double> modes(mode_frequencies[0].begin(), mode_frequencies[0].begin() + mode_counts[0]);

    pre_rotation_angles[0] = 2.9e-4;
    std::string listing_path;
    recorder.Clear();
    EXPECT_FALSE(RunCalculation(listing_path));
    EXPECT_EQ(recorder.All(),
              "[Error] Symmetry coordinates do not fit the structure (symmetry operator 3 does not map each of the "
              "axes x, y and z onto one axis) - check the symmetry and the pre-calculation rotations\n");
    EXPECT_EQ(listing_path, files[1]);
    for (size_t f = 0; f < std::size(files); ++f) EXPECT_EQ(hand::ReadText(files[f]), before[f]) << files[f];
    EXPECT_EQ(results_valid, 1);
    EXPECT_EQ(modes_file_open, 1);
    ASSERT_EQ(mode_counts[0], static_cast<int>(modes.size()));
    for (size_t k = 0; k < modes.size(); ++k) EXPECT_EQ(mode_frequencies[0][k], modes[k]);

    struct Case {
        const char* what;
        const char* name;
        std::pair<std::string, std::string> change;
    };
    const Case cases[] = {
        {"refused for its turn", "turned", {"ROTA 0.000000 0.000000 0.000000", "ROTA 0.000290 0.000000 0.000000"}},
        {"failing with the modes file open", "untyped",
         {"ATTY 1 1 1 0 255 255 255 1.008000 0.100000 0.310000 1\n", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = hand::ReadText(SourcePath("data/samples/methane.qnr"));
        text.replace(text.find(c.change.first), c.change.first.size(), c.change.second);
        const std::string path = dir.Write(std::string(c.name) + ".qnr", text);
        ClearModelForLoad();
        recorder.Clear();
        ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
        write_modes_text = 1;
        current_file_path = path;
        EXPECT_FALSE(RunCalculation(listing_path));
        EXPECT_FALSE(recorder.entries.empty());
        EXPECT_NE(access(dir.File(std::string(c.name) + ".mds").c_str(), F_OK), 0);
    }
}

}  // namespace
