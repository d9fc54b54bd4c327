// The sample models shipped in data/samples: each is built here and saved by
// the program's own writer; the shipped file must be exactly what the
// program writes today, and each reads back as the model described by the
// literature values it was built from.
//
// QUELTAN_WRITE_SAMPLES=1 document_tests --gtest_filter='Samples*' rewrites
// the shipped files after a deliberate change of the file layout; that run
// still fails where a file changed, and the next run checks the new files.
#include "document/data_file_fixture.h"

#include "document/model_reset.h"
#include "model/force_constant_vector.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/spacegroup_builder.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// Element defaults (colour, radius, shade) with the given mass and charge.
void AddElementType(const std::vector<AtomType>& elements, int z, double mass, double charge)
{
    AtomType& t = AddType(z, mass);
    t = elements[static_cast<std::size_t>(z - 1)];
    t.mass = mass;
    t.charge = charge;
    t.use_charge = 1;
    t.in_use = 1;
    t.type_number = z;
}

int SpeciesNamed(const std::string& name)
{
    for (int k = 1; k <= species_count; ++k) {
        std::string s = species_table[k].name;
        TrimBlanks(s, true, true);
        if (s == name) return k;
    }
    ADD_FAILURE() << "no species " << name;
    return 1;
}

// polarisability: the bond's derivative of its polarisability along the
// bond, in A^2 (see the README for where the values come from).
void AddBond(int t1, int t2, double force, double polarisability, double d_min, double d_max)
{
    BondSpec& b = NewRecord(bond_specs);
    b.force = force;
    b.polarizability = polarisability;
    b.d_min = d_min;
    b.d_max = d_max;
    b.distance_exponent = kDefaultDistanceExponent;
    b.distance_d0 = kDefaultDistanceD0;
    AddTuple(b.pairs, AtomPair{t1, t2});
}

void AddAngle(int centre, int leg1, int leg2, double force, double d_max, double angle_min, double angle_max,
              int type)
{
    AngleSpec& a = NewRecord(angle_specs);
    a.force = force;
    a.d_max1 = a.d_max2 = d_max;
    a.angle_min = angle_min;
    a.angle_max = angle_max;
    a.angle_type = type;
    AddTuple(a.triples, AtomTriple{centre, leg1, leg2});
}

// Model start: title, unit-cube cell of a molecule or a crystal cell, and
// the wavenumber range of the spectra (cm-1), which holds every band.
void StartModel(const char* title, double a, double b, double c, bool molecule, double max_wavenumber)
{
    SpectraPlotParams.min_wavenumber = 0.0;
    SpectraPlotParams.max_wavenumber = max_wavenumber;
    model_title = title;
    cell_a = a;
    cell_b = b;
    cell_c = c;
    cell_alpha = cell_beta = cell_gamma = 90.0 * deg_to_rad;
    no_translation_a = no_translation_b = no_translation_c = molecule ? 1 : 0;
    pre_rotation_angles[0] = pre_rotation_angles[1] = pre_rotation_angles[2] = 0.0;
    nrvs_data_scaled = 1;   // no NRVS data on an older energy scale
    DetermineCrystalSystem();
}

// A crystallographic point group from the table: its symbols and the
// operators of its representative space group.
void UsePointGroup(int point_group, int choice, int space_group)
{
    char number[kSpaceGroupSymbolWidth];
    std::snprintf(number, sizeof number, "%d", space_group);
    ASSERT_EQ(BuildSpaceGroup(number, 2, 0), 0);
    jsymop = 2;
    point_group_number = point_group;
    point_group_choice = choice;
    SetPointGroupSymbols();
    SetupSpeciesList();
}

void UseSpaceGroup(int space_group)
{
    char number[kSpaceGroupSymbolWidth];
    std::snprintf(number, sizeof number, "%d", space_group);
    ASSERT_EQ(BuildSpaceGroup(number, 2, 0), 0);
    jsymop = 1;
    space_group_symbol_kind = 2;
    SetPointGroupSymbols();
    SetupSpeciesList();
}

// Water, C2v, in the yz plane with the twofold axis along z.
void BuildWater(const std::vector<AtomType>& elements)
{
    StartModel("Water H2O, C2v (r 0.9572 A, angle 104.52 deg)", 1.0, 1.0, 1.0, true, 4000.0);
    const double half = 104.52 / 2.0 * deg_to_rad;
    AddAtom("O1", 8, 0.0, 0.0, 0.0);
    AddAtom("H1", 1, 0.0, 0.9572 * std::sin(half), -0.9572 * std::cos(half));
    AddElementType(elements, 1, 1.008, 0.4);
    AddElementType(elements, 8, 15.999, -0.8);
    UsePointGroup(12, 4, 25);
    AddBond(8, 1, 8.4, 1.5, 0.5, 1.2);
    AddAngle(8, 1, 1, 0.76, 1.2, 90.0, 120.0, 0);
    AddObserved(SpeciesNamed("A1"), 0, 3657.0, 1);
    AddObserved(SpeciesNamed("A1"), 0, 1595.0, 1);
    AddObserved(SpeciesNamed("B2"), 0, 3756.0, 1);
}

// Carbon dioxide, linear along z, in D2h.
void BuildCarbonDioxide(const std::vector<AtomType>& elements)
{
    StartModel("Carbon dioxide CO2, linear, D2h (r 1.160 A)", 1.0, 1.0, 1.0, true, 2800.0);
    AddAtom("C1", 6, 0.0, 0.0, 0.0);
    AddAtom("O1", 8, 0.0, 0.0, 1.160);
    AddElementType(elements, 6, 12.011, 0.8);
    AddElementType(elements, 8, 15.999, -0.4);
    UsePointGroup(20, 7, 47);
    AddBond(6, 8, 15.5, 3.0, 0.8, 1.4);
    AddAngle(6, 8, 8, 0.57, 1.4, 170.0, 180.0, 2);
    AddObserved(SpeciesNamed("Ag"), 0, 1333.0, 1);   // Raman
    AddObserved(SpeciesNamed("B1u"), 0, 2349.0, 1);
    AddObserved(SpeciesNamed("B2u"), 0, 667.0, 1);
    AddObserved(SpeciesNamed("B3u"), 0, 667.0, 1);
}

// Methane, Td, the hydrogens on the body diagonals.
void BuildMethane(const std::vector<AtomType>& elements)
{
    StartModel("Methane CH4, Td (r 1.087 A)", 1.0, 1.0, 1.0, true, 3600.0);
    const double a = 1.087 / std::sqrt(3.0);
    AddAtom("C1", 6, 0.0, 0.0, 0.0);
    AddAtom("H1", 1, a, a, a);
    AddElementType(elements, 1, 1.008, 0.1);
    AddElementType(elements, 6, 12.011, -0.4);
    UsePointGroup(30, 50, 215);
    AddBond(6, 1, 5.0, 1.8, 0.8, 1.3);
    AddAngle(6, 1, 1, 0.46, 1.3, 100.0, 120.0, 0);
    AddObserved(SpeciesNamed("A1"), 0, 2917.0, 1);
    AddObserved(SpeciesNamed("E"), 0, 1534.0, 1);
    AddObserved(SpeciesNamed("T2"), 0, 3019.0, 1);
    AddObserved(SpeciesNamed("T2"), 0, 1306.0, 1);
}

// Tetrachloroferrate(III) FeCl4-, Td, as the methane sample: the iron
// (atom type 26, the NRVS-active type) at the centre, the chlorines on the
// body diagonals; Fe-Cl 2.19 A. Observed: nu1 330 (A1), nu2 114 (E),
// nu3 378 and nu4 136 (T2) cm-1.
void BuildIronTetrachloride(const std::vector<AtomType>& elements)
{
    StartModel("Tetrachloroferrate FeCl4-, Td (r 2.19 A)", 1.0, 1.0, 1.0, true, 500.0);
    const double a = 2.19 / std::sqrt(3.0);
    AddAtom("Fe1", 26, 0.0, 0.0, 0.0);
    AddAtom("Cl1", 17, a, a, a);
    AddElementType(elements, 17, 35.453, -0.4);
    AddElementType(elements, 26, 55.845, 0.6);
    UsePointGroup(30, 50, 215);
    AddBond(26, 17, 1.9, 3.0, 1.8, 2.6);
    AddAngle(26, 17, 17, 0.45, 2.6, 100.0, 120.0, 0);
    AddObserved(SpeciesNamed("A1"), 0, 330.0, 1);
    AddObserved(SpeciesNamed("E"), 0, 114.0, 1);
    AddObserved(SpeciesNamed("T2"), 0, 378.0, 1);
    AddObserved(SpeciesNamed("T2"), 0, 136.0, 1);
}

// Rock salt NaCl, Fm-3m, a = 5.6402 A, nearest-neighbour Na-Cl bonds.
void BuildRockSalt(const std::vector<AtomType>& elements)
{
    StartModel("Rock salt NaCl, Fm-3m (a 5.6402 A)", 5.6402, 5.6402, 5.6402, false, 300.0);
    AddAtom("Na1", 11, 0.0, 0.0, 0.0);
    AddAtom("Cl1", 17, 0.5, 0.5, 0.5);
    AddElementType(elements, 11, 22.990, 1.0);
    AddElementType(elements, 17, 35.453, -1.0);
    UseSpaceGroup(225);
    AddBond(11, 17, 0.11, 1.0, 2.5, 3.0);
    AddObserved(SpeciesNamed("T1u"), 0, 164.0, 1);   // transverse optic, infrared
}

struct Sample {
    const char* file;
    void (*build)(const std::vector<AtomType>&);
};
const Sample kSamples[] = {
    {"water.qnr", BuildWater},
    {"carbon_dioxide.qnr", BuildCarbonDioxide},
    {"methane.qnr", BuildMethane},
    {"rock_salt.qnr", BuildRockSalt},
    {"iron_tetrachloride.qnr", BuildIronTetrachloride},
};

class SamplesTest : public DataFileTest {
protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        elements_.assign(atom_types.begin(), atom_types.end());   // the element defaults
    }
    void Build(const Sample& sample)
    {
        ASSERT_GE(elements_.size(), 102u);
        ClearModelForLoad();
        atom_types.Free();
        ResetSymmetryState();
        // What the start-up defaults leave to the program's first values.
        symmetry_only = write_spectrum_plot = write_modes_text = calc_type = cartesian_force_mode = 0;
        ListingOptions = ListingFlags{};
        charged_type_count = ub_fprime_model = angle_force_units = saved_symmetry_word = ixs_calculated = 0;
        for (SpeciesRecord& species : species_table) species = SpeciesRecord{};
        sample.build(elements_);
        BuildForceConstantVector();
    }
    std::vector<AtomType> elements_;
};

// Equal up to the precision of the file ("%f" six decimals, "%g" six
// digits) and, for texts, up to the blanks the reader removes.
bool SameValue(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    if (!a.empty() && a[0] == '"') {
        std::string x = a, y = b;
        TrimBlanks(x, false, false, true);
        TrimBlanks(y, false, false, true);
        return x == y;
    }
    char* end_a = nullptr;
    char* end_b = nullptr;
    const double x = std::strtod(a.c_str(), &end_a), y = std::strtod(b.c_str(), &end_b);
    return *end_a == '\0' && *end_b == '\0' && std::fabs(x - y) <= 1e-5 * std::max(1.0, std::fabs(x));
}

TEST_F(SamplesTest, ShippedFilesAreWhatTheProgramWrites)
{
    const bool rewrite = std::getenv("QUELTAN_WRITE_SAMPLES") != nullptr;
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.file);
        Build(sample);
        const auto built = DumpModel();
        ASSERT_TRUE(WriteDataFile(Path("first.qnr")));
        EXPECT_TRUE(recorder.entries.empty()) << recorder.All();

        // The model comes back from its file, to the file's precision.
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(Path("first.qnr"))) << recorder.All();
        EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
        const auto loaded = DumpModel();
        for (const auto& [name, value] : built) {
            if (!ResetByReader(name)) {
                EXPECT_PRED2(SameValue, loaded.at(name), value) << name;
            }
        }
        // A loaded model saves to the file that it was read from: that file
        // is the one shipped. With QUELTAN_WRITE_SAMPLES set the shipped file
        // is then replaced, after the comparison: a run that changes it
        // fails, the next run checks what it wrote.
        const std::string written = Path(sample.file);
        ASSERT_TRUE(WriteDataFile(written));
        const std::string shipped = SourcePath(std::string("data/samples/") + sample.file);
        EXPECT_EQ(ReadWholeFile(shipped), ReadWholeFile(written));
        if (rewrite) {
            ASSERT_TRUE(WriteDataFile(shipped));
        }

        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(shipped)) << recorder.All();
        const auto again = DumpModel();
        for (const auto& [name, value] : loaded) {
            if (!ResetByReader(name)) {
                EXPECT_EQ(again.at(name), value) << name;
            }
        }
        ASSERT_TRUE(WriteDataFile(Path("again.qnr")));
        EXPECT_EQ(ReadWholeFile(Path("again.qnr")), ReadWholeFile(shipped));
    }
}

// Whatever earlier work left in the settings (a font the preferences set,
// the settings of another model), each sample is built from a started
// program: the file the program writes for it is still the shipped one.
TEST_F(SamplesTest, LeftOverSettingsDoNotReachTheWrittenFiles)
{
    spare_font_settings = PlotFont{-13, 1167, 70, 1, 1, 1, "Leftover Sans"};
    ForEachModelSetting([](int& v) { v = 3; }, [](double& v) { v = 0.75; }, [](std::string& v) { v = "Leftover"; });
    // A first start, with no preferences stored yet.
    program_.Leave();
    program_.Enter(folder_.path(), folder_.File("first start.ini"));
    StartProgram();
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.file);
        Build(sample);
        ASSERT_TRUE(WriteDataFile(Path("first.qnr")));
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(Path("first.qnr"))) << recorder.All();
        ASSERT_TRUE(WriteDataFile(Path(sample.file)));
        EXPECT_EQ(ReadWholeFile(Path(sample.file)), ReadWholeFile(SourcePath(std::string("data/samples/") + sample.file)));
    }
}

double Distance(const double a[3], const double b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

TEST_F(SamplesTest, WaterHoldsItsLiteratureValues)
{
    ASSERT_TRUE(ReadDataFile(SourcePath("data/samples/water.qnr"))) << recorder.All();
    EXPECT_EQ(jsymop, 2);
    EXPECT_STREQ(point_group_schoenflies, "C2v");
    ASSERT_EQ(input_atom_count, 2);
    const double o[3] = {input_atoms[0].x, input_atoms[0].y, input_atoms[0].z};
    const double h1[3] = {input_atoms[1].x, input_atoms[1].y, input_atoms[1].z};
    const double h2[3] = {-h1[0], -h1[1], h1[2]};   // the twofold axis along z
    EXPECT_NEAR(Distance(o, h1), 0.9572, 2e-6);
    const double cosine = ((h1[0] - o[0]) * (h2[0] - o[0]) + (h1[1] - o[1]) * (h2[1] - o[1]) +
                           (h1[2] - o[2]) * (h2[2] - o[2])) /
                          (0.9572 * 0.9572);
    EXPECT_NEAR(std::acos(cosine) / deg_to_rad, 104.52, 1e-3);
    ASSERT_EQ(atom_type_count, 2);
    EXPECT_DOUBLE_EQ(atom_types[FindAtomType(1) - 1].mass, 1.008);
    EXPECT_DOUBLE_EQ(atom_types[FindAtomType(8) - 1].mass, 15.999);
    ASSERT_EQ(bond_spec_count, 1);
    EXPECT_DOUBLE_EQ(bond_specs[0].force, 8.4);
    ASSERT_EQ(angle_spec_count, 1);
    EXPECT_DOUBLE_EQ(angle_specs[0].force, 0.76);
    EXPECT_EQ(observed_frequency_count, 3);
    EXPECT_DOUBLE_EQ(species_table[SpeciesNamed("B2")].fobs[0][0].observed, 3756.0);
    EXPECT_EQ(species_table[SpeciesNamed("A1")].fobs_count[0], 2);
    EXPECT_EQ(symop_text_count, 4);
    EXPECT_EQ(valence_fcon_count, 2);
}

TEST_F(SamplesTest, EverySampleReadsWithItsSymmetry)
{
    struct Expect {
        const char* file;
        int jsymop;
        int point_group;
        int observed;
        int operators;
    };
    const Expect expected[] = {
        {"water.qnr", 2, 12, 3, 4},
        {"carbon_dioxide.qnr", 2, 20, 4, 4},   // centrosymmetric: the inverted copies are implied
        {"methane.qnr", 2, 30, 4, 24},
        {"iron_tetrachloride.qnr", 2, 30, 4, 24},
        {"rock_salt.qnr", 1, 32, 1, 24},
    };
    for (const Expect& e : expected) {
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(SourcePath(std::string("data/samples/") + e.file))) << e.file << recorder.All();
        EXPECT_EQ(jsymop, e.jsymop) << e.file;
        EXPECT_EQ(point_group_number, e.point_group) << e.file;
        EXPECT_EQ(observed_frequency_count, e.observed) << e.file;
        EXPECT_EQ(symop_text_count, e.operators) << e.file;
    }
    EXPECT_EQ(crystal_system, 7);   // rock salt: cubic
    EXPECT_EQ(no_translation_a, 0);
}

} // namespace
