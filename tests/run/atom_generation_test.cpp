// Atom generation: lattice matrix, reduction into the primitive cell,
// merging of images, redundant input atoms, and atom counts of real
// structures against the multiplicities of their Wyckoff positions.
#include "support/calc_fixture.h"

#include <vector>

namespace {

using Mat = double[3][3];

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Mat as a parameter is a pointer to rows, so GenerateAtoms writes the lattice into the caller's
// own array, and the tests can read it after the call.
bool Generate(Mat lattice) { return GenerateAtoms(0, lattice); }

}  // namespace

class AtomGenerationTest : public CalcTest {
protected:
    // Reads the atoms left in genat by the last generation, so it must follow a successful
    // Generate. The lower bound has slack because the reduction leaves a coordinate such as
    // -0.000001 where it is. The upper bound has none: an atom at 1.0 belongs on the opposite
    // face, at 0.
    static void ExpectEveryAtomInThePrimitiveCell()
    {
        for (int i = 0; i < primary_atom_count; ++i) {
            double z[3];
            PrimitiveCoordinates(i, z);
            for (int j = 0; j < 3; ++j) {
                EXPECT_GE(z[j], -1e-5) << "atom " << i + 1;
                EXPECT_LT(z[j], 1.0) << "atom " << i + 1;
            }
        }
    }
};

// The rows of the matrix are the cell vectors a, b and c. Their lengths and the cosines between
// them must give back the six cell parameters, and the fixed zeros pin down the orientation, which
// lengths and angles alone would leave open.
TEST_F(AtomGenerationTest, LatticeRowsHaveTheCellLengthsAndAngles)
{
    struct Cell { double a, b, c, alpha, beta, gamma; };
    const Cell cells[] = {{5, 6, 7, 90, 90, 90}, {4.9, 4.9, 5.4, 90, 90, 120}, {5.1, 6.2, 7.3, 80, 95, 110},
                          {3, 3, 3, 60, 60, 60}};
    for (const Cell& cell : cells) {
        Mat l;
        CellLatticeMatrix(cell.a, cell.b, cell.c, cell.alpha * deg_to_rad, cell.beta * deg_to_rad,
                          cell.gamma * deg_to_rad, l);
        // c along z, b in the y-z plane.
        EXPECT_DOUBLE_EQ(l[2][0], 0.0);
        EXPECT_DOUBLE_EQ(l[2][1], 0.0);
        EXPECT_DOUBLE_EQ(l[1][0], 0.0);
        EXPECT_NEAR(std::sqrt(Dot(l[0], l[0])), cell.a, 1e-12);
        EXPECT_NEAR(std::sqrt(Dot(l[1], l[1])), cell.b, 1e-12);
        EXPECT_NEAR(std::sqrt(Dot(l[2], l[2])), cell.c, 1e-12);
        // Alpha lies between b and c, beta between a and c, gamma between a and b. In the
        // hexagonal cell, a·b is 4.9 * 4.9 * cos 120 = -12.005, and dividing by the two lengths
        // gives -0.5.
        EXPECT_NEAR(Dot(l[1], l[2]) / (cell.b * cell.c), std::cos(cell.alpha * deg_to_rad), 1e-12);
        EXPECT_NEAR(Dot(l[0], l[2]) / (cell.a * cell.c), std::cos(cell.beta * deg_to_rad), 1e-12);
        EXPECT_NEAR(Dot(l[0], l[1]) / (cell.a * cell.b), std::cos(cell.gamma * deg_to_rad), 1e-12);
        // The three zeros above make the matrix lower triangular, so its determinant is the
        // product of the diagonal. With l[1][1] and l[2][2] positive, the sign of l[0][0] alone
        // decides the handedness.
        EXPECT_GT(l[0][0], 0.0);   // right-handed
    }
}

TEST_F(AtomGenerationTest, PreRotationAboutZTurnsTheLattice)
{
    AddType(6, 12.011);
    AddAtom("C1", 6, 0.1, 0.2, 0.3);
    SetCell(5, 6, 7, 80, 90, 90);
    // Index 2 is the rotation about z, given in degrees.
    pre_rotation_angles[2] = 90.0;
    Mat l;
    // Before the turn b is (0, 6 sin 80, 6 cos 80), about (0, 5.909, 1.042). The quarter turn
    // takes it to (5.909, 0, 1.042), while c lies on the axis and keeps its 7.
    ASSERT_TRUE(Generate(l));
    // Row vectors times M_z of 90 degrees: (x, y, z) -> (y, -x, z).
    EXPECT_NEAR(l[1][0], 6 * std::sin(80 * deg_to_rad), 1e-6);
    EXPECT_NEAR(l[1][1], 0.0, 1e-6);
    EXPECT_NEAR(l[1][2], 6 * std::cos(80 * deg_to_rad), 1e-6);
    EXPECT_NEAR(l[2][2], 7.0, 1e-12);
    // The global orientation must hold the turned matrix, the same one the caller receives, and
    // not the lattice before the rotation.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(lattice_orientation[r][c], l[r][c]);
}

// In P 1 the identity is the only operator, so the one generated atom shows the reduction by
// itself: -3.75 becomes 0.25 by adding 4, and 4.999 becomes 0.999 by taking off 4.
TEST_F(AtomGenerationTest, GeneralPositionInP1IsReducedIntoTheCell)
{
    AddType(8, 15.999);
    struct Case { double in[3]; double out[3]; };
    const Case cases[] = {
        {{1.25, -0.5, 0.3}, {0.25, 0.5, 0.3}},
        {{-3.75, 2.0, 4.999}, {0.25, 0.0, 0.999}},
        {{1.0000001, 0.5, 0.5}, {0.0000001, 0.5, 0.5}},   // just past the face: to about 0
        {{-0.000001, 0.5, 0.5}, {-0.000001, 0.5, 0.5}},   // just below 0: stays
    };
    for (const Case& c : cases) {
        // Emptying the list first keeps each case to a single input atom, so index 0 below refers
        // to the atom of this case.
        input_atoms.Free();
        AddAtom("O1", 8, c.in[0], c.in[1], c.in[2]);
        ASSERT_TRUE(UseSpaceGroup("P 1"));
        Mat l;
        ASSERT_TRUE(Generate(l));
        ASSERT_EQ(primary_atom_count, 1);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(genat[0].coordinates[k], c.out[k], 1e-9) << c.in[0];
        // Source, type_index and the entries of images count from 1, although the arrays they
        // refer to are indexed from 0. The input atom and its generated atom must point at each
        // other.
        EXPECT_EQ(genat[0].source, 1);
        EXPECT_EQ(genat[0].type_index, 1);
        EXPECT_STREQ(genat[0].label, "O1");
        EXPECT_EQ(input_atoms[0].images[0], 1);
        EXPECT_EQ(input_atoms[0].image_count, 1);
    }
}

// P -1 pairs x with -x, so a site near a centre of inversion has an image at twice its offset. The
// cases along c bracket the tolerance between 0.00018 and 0.00022 in cell coordinates, and those
// near a face show that the distance is taken across the cell boundary.
TEST_F(AtomGenerationTest, ImagesWithinTheToleranceMerge)
{
    AddType(14, 28.086);
    SetCell(5, 6, 7, 80, 85, 95);
    ASSERT_TRUE(UseSpaceGroup("P -1"));
    struct Case { double x[3]; int atoms; };
    const Case cases[] = {
        {{0.0, 0.0, 0.0}, 1},           // on the centre
        {{0.5, 0.00005, 0.0}, 1},       // image 0.0001 away, across the cell face
        {{0.99995, 0.5, 0.5}, 1},       // the same from the far face
        {{0.5, 0.5, 0.00009}, 1},       // 0.00018 apart
        {{0.5, 0.5, 0.00011}, 2},       // 0.00022 apart
        {{0.0003, 0.0, 0.0}, 2},
        {{0.1, 0.2, 0.3}, 2},
    };
    for (const Case& c : cases) {
        input_atoms.Free();
        AddAtom("Si", 14, c.x[0], c.x[1], c.x[2]);
        Mat l;
        ASSERT_TRUE(Generate(l));
        EXPECT_EQ(primary_atom_count, c.atoms) << c.x[0] << " " << c.x[1] << " " << c.x[2];
        // An atom that merges with its own image is not redundant; the flag is for an input atom
        // that repeats another input atom.
        EXPECT_EQ(input_atoms[0].redundant, 0);
    }
    EXPECT_EQ(recorder.Count("Redundant"), 0);
}

// A molecule has no cell to reduce into, so the inverse image keeps its negative coordinates. A
// reduction would have turned -1.5 into 0.5.
TEST_F(AtomGenerationTest, MoleculeImagesAreUsedAsComputed)
{
    SetMolecule(true);
    AddType(1, 1.008);
    ASSERT_TRUE(UseSpaceGroup("P -1"));
    AddAtom("H", 1, 1.5, -2.25, 0.5);
    Mat l;
    ASSERT_TRUE(Generate(l));
    ASSERT_EQ(primary_atom_count, 2);
    EXPECT_DOUBLE_EQ(genat[1].coordinates[0], -1.5);
    EXPECT_DOUBLE_EQ(genat[1].coordinates[1], 2.25);
    EXPECT_DOUBLE_EQ(genat[1].coordinates[2], -0.5);
}

TEST_F(AtomGenerationTest, RedundantInputAtomsAreFoundAndRemovedOnOk)
{
    AddType(6, 12.011);
    ASSERT_TRUE(UseSpaceGroup("P -1"));
    AddAtom("C1", 6, 0.1, 0.2, 0.3);
    // Reduced into the cell, this is (0.9, 0.8, 0.7), the place the inversion gives for C1. The
    // atom is found redundant only if images are compared and not the input coordinates.
    AddAtom("C2", 6, -0.1, -0.2, -0.3);   // the inverse of C1
    AddAtom("C3", 6, 0.3, 0.1, 0.2);
    AddAtom("C4", 6, 0.7, 0.9, 0.8);      // the inverse of C3
    // With this answer the repeated atoms are flagged but stay in the input list. The four
    // generated atoms are the two pairs from C1 and C3; C2 and C4 add none.
    recorder.Answer(wxCANCEL);
    Mat l;
    ASSERT_TRUE(Generate(l));
    EXPECT_EQ(recorder.Count("Redundant input atoms found - remove?"), 1);
    EXPECT_EQ(primary_atom_count, 4);
    EXPECT_EQ(input_atom_count, 4);
    EXPECT_EQ(input_atoms[1].redundant, 1);
    EXPECT_EQ(input_atoms[3].redundant, 1);
    EXPECT_EQ(input_atoms[0].redundant, 0);

    recorder.Clear();
    recorder.Answer(wxOK);
    // All four input atoms are still there after the first run, so the question comes again. This
    // time the list is closed up, and C3 moves from index 2 to index 1.
    ASSERT_TRUE(Generate(l));
    EXPECT_EQ(recorder.Count("Redundant input atoms found - remove?"), 1);
    ASSERT_EQ(input_atom_count, 2);
    EXPECT_EQ(input_atoms[0].label, "C1");
    EXPECT_EQ(input_atoms[1].label, "C3");
    EXPECT_EQ(primary_atom_count, 4);   // this run's atoms stay
}

// An atom with an unlisted type makes the whole call fail, yet the atoms that could be made are
// still counted. The message numbers input atoms from 1, so X is number 2.
TEST_F(AtomGenerationTest, UnknownAtomTypeMakesNoAtomAndFails)
{
    AddType(6, 12.011);
    AddAtom("C1", 6, 0.1, 0.2, 0.3);
    AddAtom("X", 77, 0.4, 0.2, 0.3);
    ASSERT_TRUE(UseSpaceGroup("P 1"));
    Mat l;
    EXPECT_FALSE(Generate(l));
    EXPECT_EQ(primary_atom_count, 1);
    EXPECT_TRUE(recorder.Saw("Error - type of input atom number 2 not found in Atom Types list"));
}

TEST_F(AtomGenerationTest, FCentredPrimitiveCellHoldsAQuarter)
{
    SetCell(8, 8, 8, 90, 90, 90);
    AddType(11, 22.99);
    ASSERT_TRUE(UseSpaceGroup("F m -3 m"));
    AddAtom("Na", 11, 0.11, 0.23, 0.37);   // general position: 192 in the conventional cell
    Mat l;
    ASSERT_TRUE(Generate(l));
    // An F lattice has four lattice points in the conventional cell, so the primitive cell holds
    // 48 of the 192 images. The site lies on no symmetry element, so no images merge and lower the
    // count.
    EXPECT_EQ(primary_atom_count, 192 / 4);
}

// A centred cell keeps every atom inside the primitive cell, also where the
// cell coordinates lie outside 0..1.
TEST_F(AtomGenerationTest, BodyCentredAtomStaysInThePrimitiveCell)
{
    AddType(26, 55.845);
    // The centring is set by hand here, code and letter together, before the operators are parsed.
    // Code 6 goes with the letter I.
    lattice_centring = 6;
    std::strcpy(lattice_letter, "I");
    SetCell(4, 4, 4, 90, 90, 90);
    ParseSymmetryOperators();
    // Primitive coordinates (0.5, 0.1, 0.1): cell coordinates (-0.15, 0.25, 0.25).
    AddAtom("Fe", 26, -0.15, 0.25, 0.25);
    Mat l;
    ASSERT_TRUE(Generate(l));
    ASSERT_EQ(primary_atom_count, 1);
    double z[3];
    PrimitiveCoordinates(0, z);
    for (int j = 0; j < 3; ++j) {
        EXPECT_GE(z[j], -1e-5);
        EXPECT_LT(z[j], 1.0);
    }
    // The reduction works on primitive coordinates, which are already in range here, so x must
    // stay at -0.15 and not be wrapped to 0.85.
    EXPECT_NEAR(genat[0].coordinates[0], -0.15, 1e-12);
}

// A list that writes its centring out (I 41/a in origin choice 1, as
// listed in the tables) maps this atom onto a face of the primitive cell,
// where the primitive coordinate is -1e-17 or 1 by rounding: the image is
// in the cell, once.
TEST_F(AtomGenerationTest, AnImageOnAFaceOfThePrimitiveCellUpToRoundingIsInTheCell)
{
    // The ninth entry, x+1/2,y+1/2,z+1/2, is the body centring written as an ordinary operator.
    // The parser has to recognise it and set lattice_centring to 6, as checked below.
    const char* texts[] = {"x,y,z", "-y,x+1/2,z+1/4", "-x+1/2,-y+1/2,z+1/2", "y+1/2,-x,z+3/4",
                           "-x,-y+1/2,-z+1/4", "y,-x,-z", "x+1/2,y,-z+3/4", "-y+1/2,x+1/2,-z+1/2",
                           "x+1/2,y+1/2,z+1/2", "-y+1/2,x,z+3/4", "-x,-y,z", "y,-x+1/2,z+1/4",
                           "-x+1/2,-y,-z+3/4", "y+1/2,-x+1/2,-z+1/2", "x,y+1/2,-z+1/4", "-y,x,-z"};
    symop_text_count = 0;
    for (const char* text : texts)
        std::snprintf(symop_text[symop_text_count++].text, sizeof symop_text[0].text, "%s", text);
    SetCell(5.2, 5.2, 11.4, 90, 90, 90);
    AddType(8, 15.999);
    // The equal x and z put an image on a face: -y,x,-z gives (-0.37, 0.2, -0.2), whose first
    // primitive coordinate, y + z, is 0 up to rounding.
    AddAtom("O", 8, 0.2, 0.37, 0.2);
    ASSERT_TRUE(ParseSymmetryOperators()) << recorder.All();
    ASSERT_EQ(lattice_centring, 6);
    Mat l;
    ASSERT_TRUE(Generate(l)) << recorder.All();
    EXPECT_EQ(recorder.Count("Atom not in cell"), 0) << recorder.All();
    // The 16 listed operators include the centring, so the primitive cell holds 8 images. An image
    // lost at the face would make this 7, and one taken at both faces would make it 9.
    EXPECT_EQ(primary_atom_count, 16 / 2);
    ExpectEveryAtomInThePrimitiveCell();
}

struct Site {
    const char* label;
    int type;
    double x, y, z;
    int multiplicity;   // of the Wyckoff position in the conventional cell
};
struct Structure {
    const char* name;
    const char* group;
    double a, b, c, alpha, beta, gamma;
    int centring_factor;   // conventional / primitive lattice points
    std::vector<Site> sites;
};

// The count for a primitive cell is the sum of the multiplicities, each divided by the centring
// factor. For calcite that is 6/3 + 6/3 + 18/3 = 10 atoms, for perovskite 1 + 1 + 3 = 5.
TEST_F(AtomGenerationTest, RealStructuresGiveTheirWyckoffMultiplicities)
{
    const Structure structures[] = {
        {"rock salt", "F m -3 m", 5.64, 5.64, 5.64, 90, 90, 90, 4,
         {{"Na", 11, 0, 0, 0, 4}, {"Cl", 17, 0.5, 0.5, 0.5, 4}}},
        {"fluorite", "F m -3 m", 5.46, 5.46, 5.46, 90, 90, 90, 4,
         {{"Ca", 20, 0, 0, 0, 4}, {"F", 9, 0.25, 0.25, 0.25, 8}}},
        {"perovskite", "P m -3 m", 3.905, 3.905, 3.905, 90, 90, 90, 1,
         {{"Sr", 38, 0, 0, 0, 1}, {"Ti", 22, 0.5, 0.5, 0.5, 1}, {"O", 8, 0, 0.5, 0.5, 3}}},
        {"rutile", "P 42/m n m", 4.594, 4.594, 2.959, 90, 90, 90, 1,
         {{"Ti", 22, 0, 0, 0, 2}, {"O", 8, 0.3048, 0.3048, 0, 4}}},
        {"calcite", "R -3 c :H", 4.988, 4.988, 17.061, 90, 90, 120, 3,
         {{"Ca", 20, 0, 0, 0, 6}, {"C", 6, 0, 0, 0.25, 6}, {"O", 8, 0.2578, 0, 0.25, 18}}},
        {"anatase", "I 41/a m d :2", 3.785, 3.785, 9.514, 90, 90, 90, 2,
         {{"Ti", 22, 0, 0.75, 0.125, 4}, {"O", 8, 0, 0.25, 0.0833, 8}}},
        {"diamond", "F d -3 m :2", 3.567, 3.567, 3.567, 90, 90, 90, 4, {{"C", 6, 0.125, 0.125, 0.125, 8}}},
        {"C2/m general", "C 1 2/m 1", 5, 6, 7, 90, 100, 90, 2, {{"X", 6, 0.11, 0.23, 0.37, 8}}},
        {"Amm2 general", "A m m 2", 5, 6, 7, 90, 90, 90, 2, {{"X", 6, 0.11, 0.23, 0.37, 8}}},
        {"I4/mmm general", "I 4/m m m", 4, 4, 9, 90, 90, 90, 2, {{"X", 6, 0.11, 0.23, 0.37, 32}}},
    };
    for (const Structure& s : structures) {
        SCOPED_TRACE(s.name);
        // Atoms, types and symmetry are global state, so each structure clears what the one before
        // it left.
        input_atoms.Free();
        atom_types.Free();
        ResetSymmetryState();
        SetCell(s.a, s.b, s.c, s.alpha, s.beta, s.gamma);
        SetMolecule(false);
        int expected = 0;
        for (const Site& site : s.sites) {
            // FindAtomType gives 0 for a type not yet listed, so a type shared by several sites is
            // added once. The mass of 10.0 is arbitrary, as nothing checked here depends on it.
            if (FindAtomType(site.type) == 0) AddType(site.type, 10.0);
            AddAtom(site.label, site.type, site.x, site.y, site.z);
            expected += site.multiplicity / s.centring_factor;
        }
        recorder.Clear();
        recorder.SetDefaultAnswer(wxNO);
        ASSERT_TRUE(UseSpaceGroup(s.group)) << recorder.All();
        Mat l;
        ASSERT_TRUE(Generate(l));
        EXPECT_EQ(primary_atom_count, expected);
        // Every atom lies in the primitive cell, and no two coincide.
        ExpectEveryAtomInThePrimitiveCell();
        // The sites of a structure are distinct orbits, so none may be taken for an image of
        // another.
        EXPECT_EQ(recorder.Count("Redundant"), 0);
    }
}

// A trigonal group on orthogonal axes of a molecule works in the hexagonal
// frame: the three images of an atom lie 120 degrees apart about z.
TEST_F(AtomGenerationTest, TrigonalGroupOnOrthogonalAxesUsesTheHexagonalFrame)
{
    SetCell(1, 1, 1, 90, 90, 90);
    SetMolecule(true);
    AddType(1, 1.008);
    recorder.SetDefaultAnswer(wxNO);
    ASSERT_TRUE(UseSpaceGroup("P 3"));
    // The frame has to be chosen after the group is known and before the atoms are generated.
    hexagonal_axes = CheckTrigonalAxes();
    ASSERT_EQ(hexagonal_axes, 1);
    AddAtom("H", 1, 1.2, 0.0, 0.4);
    Mat l;
    ASSERT_TRUE(Generate(l));
    ASSERT_EQ(primary_atom_count, 3);
    for (int i = 0; i < 3; ++i) {
        const double* p = genat[i].coordinates;
        // Both the distance from the axis and the angle matter. Applied directly to orthogonal
        // axes, the operator -x+y,-x,z would send the atom to (-1.2, -1.2), about 1.70 from the
        // axis.
        EXPECT_NEAR(std::hypot(p[0], p[1]), 1.2, 1e-6);
        EXPECT_NEAR(p[2], 0.4, 1e-12);
        const double* q = genat[(i + 1) % 3].coordinates;
        // The scalar product over the squared radius is the cosine of the angle between
        // neighbouring images, and cos 120 is -0.5. The index wraps round, so the pair of last and
        // first is checked too.
        EXPECT_NEAR((p[0] * q[0] + p[1] * q[1]) / (1.2 * 1.2), -0.5, 1e-6);
    }
}

TEST_F(AtomGenerationTest, SupercellBufferRepeatsTheCell)
{
    AddType(6, 12.011);
    AddAtom("C1", 6, 0.1, 0.2, 0.3);
    AddAtom("C2", 6, 0.6, 0.2, 0.3);
    ASSERT_TRUE(UseSpaceGroup("P 1"));
    no_translation_c = 1;
    // The added cells count on each side of the home cell: 1 along a gives 3 cells and 2 along b
    // gives 5. With two atoms per cell that makes 30.
    supercell_added_a = 1;
    supercell_added_b = 2;
    supercell_added_c = 1;   // no translation along c: one layer
    Mat l;
    ASSERT_TRUE(Generate(l));
    // Must follow Generate, whose atoms it repeats. Afterwards primary_atom_count covers the whole
    // block, while unit_cell_atom_count keeps the size of one cell.
    ASSERT_TRUE(AllocGeneratedAtomBuffer());
    EXPECT_EQ(unit_cell_atom_count, 2);
    EXPECT_EQ(primary_atom_count, 2 * 3 * 5);
    // Cells run a outermost: (-1,-2), (-1,-1), ... ; the home cell is the 8th.
    EXPECT_EQ(fc_first_atom, 2 * 7);
    EXPECT_EQ(fc_last_atom, 2 * 7 + 1);
    EXPECT_NEAR(genat[0].coordinates[0], 0.1 - 1.0, 1e-12);
    EXPECT_NEAR(genat[0].coordinates[1], 0.2 - 2.0, 1e-12);
    EXPECT_NEAR(genat[fc_first_atom].coordinates[0], 0.1, 1e-12);
    EXPECT_NEAR(genat[fc_last_atom].coordinates[0], 0.6, 1e-12);
    // The flags as they stood before the block was built are kept aside, with only c set; the live
    // flags are then set for all three directions.
    EXPECT_EQ(saved_no_translation[0], 0);
    EXPECT_EQ(saved_no_translation[2], 1);
    EXPECT_EQ(no_translation_a + no_translation_b + no_translation_c, 3);
    // These are globals, so the b extent of 2 is put back to 1 at the end.
    supercell_added_a = supercell_added_b = supercell_added_c = 1;
}
