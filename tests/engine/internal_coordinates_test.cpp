// The location as a whole: order and counts of the table, run modes, the
// listing sections, the not-found report, secondary atoms, the default
// charge and the shift to the centre of mass.
#include "location_fixture.h"

#include "engine/symmetry_coordinates.h"

namespace {

using LocateTest = LocationTest;

// A molecule with one coordinate of every kind, automatic and manual.
void BuildEveryKind()
{
    LocationTest::AddAtom(1, {1.2, 1.0, 0.4}, "C1");
    LocationTest::AddAtom(8, {0, 0.75, 0}, "O2");
    LocationTest::AddAtom(108, {0, -0.75, 0}, "O3");
    LocationTest::AddAtom(1001, {-1.2, -1.0, 0.5}, "H4");
    LocationTest::AddBondSpec(1, 8, 0.0, 1.6);
    LocationTest::AddManualBondSpec({{3, 4}});
    LocationTest::AddAngleSpec(8, 1, 108, 1.6, 1.6);
    LocationTest::AddManualAngleSpec({{3, 2, 4}});
    LocationTest::AddTauSpec({1, 8, 108, 1001}, 1.6, 1.6, 1.6);
    LocationTest::AddManualTauSpec({{1, 2, 3, 4}});
    LocationTest::AddPsiSpec({1, 8, 108, 1001}, 1.6, 1.6, 5.0);
    LocationTest::AddManualPsiSpec({{1, 2, 3, 4}});
}

TEST_F(LocateTest, KindsFollowEachOtherWithTheirCounts)
{
    BuildEveryKind();
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(automatic_bond_end, 1);
    EXPECT_EQ(located_bond_count, 2);
    EXPECT_EQ(located_angle_start, 3);
    EXPECT_EQ(automatic_angle_end, 3);
    EXPECT_EQ(located_angle_end, 4);
    EXPECT_EQ(located_angle_count, 2);
    EXPECT_EQ(located_tau_start, 5);
    EXPECT_EQ(automatic_tau_end, 5);
    EXPECT_EQ(located_tau_end, 6);
    EXPECT_EQ(located_tau_count, 2);
    EXPECT_EQ(located_psi_start, 7);
    EXPECT_EQ(automatic_psi_end, 7);
    EXPECT_EQ(located_psi_end, 8);
    EXPECT_EQ(located_psi_count, 2);
    EXPECT_EQ(located_ub_bond_start, 9);
    EXPECT_EQ(located_coordinate_count, 8);
    EXPECT_EQ(CoordinateAtomCount(2), 2);
    EXPECT_EQ(CoordinateAtomCount(3), 3);
    EXPECT_EQ(CoordinateAtomCount(5), 4);
    EXPECT_EQ(genat_count, 4);
    EXPECT_EQ(cartesian_coordinate_count, 12);
    EXPECT_EQ(mode_vectors.size(), 4u * (4 + 20));
    // A second run starts from nothing.
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(located_coordinate_count, 8);
}

TEST_F(LocateTest, RunModesLimitWhatIsLocated)
{
    struct Case {
        const char* name;
        int symmetry, cartesian;
        int coordinates;
        bool cartesian_line;
    };
    const std::vector<Case> cases = {
        {"plain", 0, 0, 8, false},
        {"Cartesian matrix with bonds", 0, 1, 2, true},
        {"Cartesian matrix only", 0, 2, 0, false},
        {"symmetry only", 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        BuildEveryKind();
        symmetry_only = c.symmetry;
        cartesian_force_mode = c.cartesian;
        // One specification of each interaction kind, governing nothing: the
        // phases show themselves by their headers.
        NewRecord(interaction_specs);
        NewRecord(manual_interaction_specs);
        ASSERT_TRUE(LocateInternalCoordinates());
        EXPECT_EQ(located_coordinate_count, c.coordinates);
        const std::string text = Listing();
        // The manual phase runs in every mode, the automatic one only beside
        // the valence coordinates.
        EXPECT_NE(text.find("\n Pairs of Coordinates in Interactions - Manually Specified\n"), std::string::npos);
        EXPECT_EQ(text.find("\n Pairs of Coordinates in Interactions - Located Automatically\n") != std::string::npos,
                  c.coordinates == 8);
        EXPECT_EQ(text.find("\n------------------------------------\n\n *** Using Cartesian force matrix ***\n") !=
                      std::string::npos,
                  c.cartesian_line);
        // The S-vector section always has its header.
        EXPECT_NE(text.find("\n------------------------------------\n\n S-vectors for bonds and angles\n"),
                  std::string::npos);
        EXPECT_EQ(mode_vectors.empty(), c.symmetry == 1);
        symmetry_only = cartesian_force_mode = 0;
    }
}

TEST_F(LocateTest, SpecificationsWithoutCoordinatesAreReported)
{
    AddType(20, 40.0);
    AddAtom(20, {0, 0, 0});
    AddBondSpec(1, 8, 0.0, 1.5).fcon = 3;
    AddAngleSpec(1, 8, 8, 1.5, 1.5).fcon = 4;
    AddTauSpec({1, 1, 1, 1}, 1.5, 1.5, 1.5).fcon = 5;
    AddPsiSpec({1, 1, 1, 1}, 1.5, 1.5, 1.5).fcon = 6;
    GrowArray(interaction_specs, 0);
    interaction_specs.count = 1;
    GrowArray(ub_polyhedra, 0);
    ub_polyhedra.count = 1;
    ub_polyhedra[0].coordination_number = 1;
    ub_polyhedra[0].centre_type = 99;   // no such atom
    GrowArray(ub_bonds, 0);
    ub_bonds.count = 1;
    valence_fcon_count = 10;
    ub_fcon_start = 7;
    ASSERT_TRUE(LocateInternalCoordinates());
    const std::string text = Listing();
    const std::string expected =
        "\n **** No bonds found for fcon number 3 \n"
        "\n **** No angles found for fcon number 4 \n"
        "\n **** No tau (torsion) angles found for fcon number 5 \n"
        "\n **** No psi (bond-plane) angles found for fcon number 6 \n"
        "\n **** No automatic interactions found for fcon number 11 \n"
        "\n **** No U-B polyhedra found for input polyhedron number 1 \n"
        "\n **** No U-B bonds found for fcon number 8 \n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    // Bond specifications exist: the section and its header are there.
    EXPECT_NE(text.find(" Internal Coordinates Located\n\n Bonds\n"), std::string::npos);
}

TEST_F(LocateTest, UreyBradleyBondsComeAfterThePsiAnglesAndAMismatchStops)
{
    BuildEveryKind();
    UbPolyhedron& poly = NewRecord(ub_polyhedra);
    poly.centre_type = 1;
    poly.coordination_number = 1;
    poly.ligand_types[0] = 8;
    poly.ligand_type_count = 1;
    UbBond& xx = NewRecord(ub_bonds);
    xx.type1 = xx.type2 = 8;
    xx.d_max = 0.0;
    xx.Nfound = 7;
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(located_ub_bond_start, 9);
    EXPECT_EQ(located_ub_bond_end, 8);
    // The X-X records start again from nothing and take the default length.
    EXPECT_EQ(ub_bonds[0].Nfound, 0);
    EXPECT_EQ(ub_bonds[0].d_max, default_max_bond_length);
    // Two ligands asked for, one T-X bond there: the run stops.
    ub_polyhedra[0].coordination_number = 2;
    EXPECT_FALSE(LocateInternalCoordinates());
}

TEST_F(LocateTest, AtomsEndRelativeToTheCentreOfMass)
{
    SetCrystal({2.0, 0, 0}, {0, 9, 0}, {0, 0, 9});
    AddAtom(1, {0.3, 1.0, 2.0});    // mass 12
    AddAtom(8, {1.1, 1.5, 2.5});    // mass 16
    AddBondSpec(1, 1, 0.0, 2.1);    // atom 1 to its image: a secondary atom
    ASSERT_TRUE(LocateInternalCoordinates());
    ASSERT_EQ(secondary_atom_count, 1);
    const Vec3 centre = (1.0 / 28.0) * (12.0 * Vec3{0.3, 1.0, 2.0} + 16.0 * Vec3{1.1, 1.5, 2.5});
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(atom_centroid[k], centre[static_cast<size_t>(k)], 1e-12);
    const Vec3 com = (1.0 / 28.0) * (12.0 * Position(1) + 16.0 * Position(2));
    EXPECT_NEAR(Norm(com), 0.0, 1e-12);
    EXPECT_NEAR(Norm(Position(3) - Position(1) - Vec3{2.0, 0, 0}), 0.0, 1e-12);
    EXPECT_NEAR(Position(2)[0] - Position(1)[0], 0.8, 1e-12);
    // Fractional copies stay.
    EXPECT_EQ(genat[0].fractional[0], 0.3);
}

// The charge of every primary atom: its type's when set, else the default.
double ChargeSum()
{
    double sum = 0.0;
    for (int n = 0; n < primary_atom_count; ++n) {
        const AtomType& t = atom_types[genat[n].type_index - 1];
        sum += t.use_charge ? t.charge : default_atomic_charge;
    }
    return sum;
}

TEST_F(LocateTest, AtomsWithoutChargeBalanceTheChargesSet)
{
    AddType(20, 40.0, 2.0, 1);
    AddType(9, 19.0, -1.0, 0);   // its own charge is not used
    AddAtom(20, {0, 0, 0});
    AddAtom(9, {2, 0, 0});
    AddAtom(9, {-2, 0, 0});
    AddAtom(20, {0, 3, 0});
    AddAtom(9, {0, 5, 0});
    ASSERT_TRUE(LocateInternalCoordinates());
    // Two Ca at +2 are balanced by three F.
    EXPECT_DOUBLE_EQ(default_atomic_charge, -4.0 / 3.0);
    EXPECT_NEAR(ChargeSum(), 0.0, 1e-14);
}

TEST_F(LocateTest, ChargesSetToANeutralSumLeaveTheOtherAtomsUncharged)
{
    AddType(11, 23.0, 1.0, 1);
    AddType(17, 35.5, -1.0, 1);
    AddType(18, 40.0, 3.0, 0);
    AddAtom(11, {0, 0, 0});
    AddAtom(17, {2, 0, 0});
    AddAtom(18, {0, 4, 0});
    AddAtom(18, {0, 8, 0});
    default_atomic_charge = 5.0;
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(default_atomic_charge, 0.0);
}

TEST_F(LocateTest, ListsFinalAtomsWithTheirSecondaries)
{
    SetCrystal({2.0, 0, 0}, {0, 9, 0}, {0, 0, 9});
    AddAtom(1, {0, 0, 0}, "Cu1");
    AddBondSpec(1, 1, 0.0, 2.1);
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_NE(Listing().find("\n------------------------------------\n\n Final Atom List (Cartesian) - Rotated, Translated\n"
                             "  No.  Label    Type          Coordinates\n\n"
                             "      1  Cu1       1       0.00000     0.00000     0.00000\n"
                             "    Secondary Atoms:\n"
                             "      2  Cu1       1       2.00000     0.00000     0.00000\n"),
              std::string::npos)
        << Listing();
    Reset();
    AddAtom(1, {0, 0, 0}, "C");
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(Listing().find("Secondary Atoms"), std::string::npos);
    Reset();
    ListingOptions.skip_final_atoms = 1;
    AddAtom(1, {0, 0, 0}, "C");
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(Listing().find("Final Atom List"), std::string::npos);
}

TEST_F(LocateTest, SVectorListingHasItsRows)
{
    BuildEveryKind();
    ASSERT_TRUE(LocateInternalCoordinates());
    const std::string text = Listing();
    char row[400];
    const InternalCoordinate& b = Record(1);
    std::snprintf(row, sizeof row, "\n  Bonds\n  No.  Fcon           Atom 1                     Atom 2\n\n"
                                   "    1    1   %8.4f%8.4f%8.4f  %8.4f%8.4f%8.4f\n",
                  b.svec[0][0], b.svec[0][1], b.svec[0][2], b.svec[1][0], b.svec[1][1], b.svec[1][2]);
    EXPECT_NE(text.find(row), std::string::npos) << text;
    const InternalCoordinate& a = Record(3);
    std::snprintf(row, sizeof row,
                  "\n  3-Atom Angles\n  No.  Fcon           Central\n                       Leg 1                    Leg 2\n\n"
                  "    3  201   %8.4f%8.4f%8.4f \n             %8.4f%8.4f%8.4f  %8.4f%8.4f%8.4f\n",
                  a.svec[0][0], a.svec[0][1], a.svec[0][2], a.svec[1][0], a.svec[1][1], a.svec[1][2],
                  a.svec[2][0], a.svec[2][1], a.svec[2][2]);
    EXPECT_NE(text.find(row), std::string::npos) << text;
    EXPECT_NE(text.find("\n  Tau (Torsion) Angles\n  No.  Fcon           Atom 1                   Atom 2\n"
                        "                      Atom 3                   Atom 4\n\n    5  401 "),
              std::string::npos);
    EXPECT_NE(text.find("\n  Psi (Bond-Plane) Angles\n  No.  Fcon           Atom 1                   Atom 2\n"
                        "                      Atom 3                   Atom 4\n\n    7  601 "),
              std::string::npos);
    Reset();
    ListingOptions.skip_svectors = 1;
    ListingOptions.skip_bonds_angles = 1;
    BuildEveryKind();
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_EQ(Listing().find("S-vectors"), std::string::npos);
    EXPECT_EQ(Listing().find("Internal Coordinates Located"), std::string::npos);
    EXPECT_EQ(Listing().find(" Angles\n"), std::string::npos);
}

TEST_F(LocateTest, TooFewModesIsReportedAndTheRunGoesOn)
{
    AddAtom(1, {0, 0, 0});
    AddAtom(1, {1, 0, 0});
    max_modes = 5;
    ASSERT_TRUE(LocateInternalCoordinates());
    EXPECT_TRUE(recorder.Saw("Out of bounds - nxyz exceeds nzxyz"));
}

TEST_F(LocateTest, ConversionModeClearsItsDesignMatrix)
{
    AddAtom(1, {0, 0, 0});
    AddAtom(1, {1, 0, 0});
    conversion_mode = 1;
    fcon_count = 3;
    conversion_design_matrix.assign(5, ConversionTerm{1, 1, 7.0});
    conversion_storage_failed = true;
    ASSERT_TRUE(LocateInternalCoordinates());
    conversion_mode = 0;
    EXPECT_TRUE(conversion_design_matrix.empty());
    EXPECT_FALSE(conversion_storage_failed);
}

TEST_F(LocateTest, FindSecondaryAtomMatchesWithinItsTolerance)
{
    AddAtom(1, {0, 0, 0}, "P");
    AddAtom(8, {1, 0, 0}, "Q");
    int out = -1;
    const double x[3] = {5, 5, 5};
    ASSERT_TRUE(FindSecondaryAtom(x, out, 2));
    EXPECT_EQ(out, 3);
    EXPECT_EQ(iprim[0], 2);
    EXPECT_EQ(genat[2].type_number, 8);
    EXPECT_EQ(std::string(genat[2].label), "Q");
    const double near[3] = {5.00019, 4.99981, 5.0001};
    ASSERT_TRUE(FindSecondaryAtom(near, out, 1));
    EXPECT_EQ(out, 3);   // coordinates only decide
    const double off[3] = {5.0003, 5, 5};
    ASSERT_TRUE(FindSecondaryAtom(off, out, 1));
    EXPECT_EQ(out, 4);
    const double primary[3] = {1, 0, 0};   // a primary atom is not found
    ASSERT_TRUE(FindSecondaryAtom(primary, out, 2));
    EXPECT_EQ(out, 5);
    // Many atoms: growth by steps, the first match wins.
    for (int i = 0; i < 50; ++i) {
        const double y[3] = {10.0 + i, 0, 0};
        ASSERT_TRUE(FindSecondaryAtom(y, out, 1));
        EXPECT_EQ(out, 6 + i);
    }
    const double again[3] = {30.0001, 0, 0};
    ASSERT_TRUE(FindSecondaryAtom(again, out, 1));
    EXPECT_EQ(out, 26);
    EXPECT_EQ(genat.count, 55);
}

TEST_F(LocateTest, FailedGrowthStopsTheLocation)
{
    SetCrystal({2.0, 0, 0}, {0, 9, 0}, {0, 0, 9});
    AddAtom(1, {0, 0, 0});
    // Fill genat to its capacity so that the secondary atom must grow it.
    while (genat.count < genat.capacity()) AddAtom(1001, {50.0 + genat.count, 0, 0});
    AddBondSpec(1, 1, 0.0, 2.1);
    InjectGrowArrayFailure(2);   // totco and iprim grow, genat fails
    EXPECT_FALSE(LocateInternalCoordinates());
    InjectGrowArrayFailure(-1);
    EXPECT_TRUE(recorder.Saw("New allocation for genat failed"));
}

}  // namespace
