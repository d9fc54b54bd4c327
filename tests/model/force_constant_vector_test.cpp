#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "support/table_records.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

class ForceConstantVectorTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        FreeForceConstantSpecs();
        ub_fprime_model = 0;
    }
};

void AddBond(double force, AtomPair pair, int lsq = 0)
{
    BondSpec& b = AppendRecord(bond_specs);
    SetTuples(b.pairs, {pair});
    b.force = force;
    b.lsq_fixed = lsq;
}

TEST_F(ForceConstantVectorTest, ValenceConstantsComeFirstAndInteractionsHaveDescriptorsOnly)
{
    AddBond(5.0, {8, 14});
    AddBond(4.0, {8, 8});
    AngleSpec& a = AppendRecord(angle_specs);
    SetTuples(a.triples, {{14, 8, 14}});
    InteractionSpec& i = AppendRecord(interaction_specs);
    SetTuples(i.entries, {{0, 1, 2, 8, 14}});

    BuildForceConstantVector();
    EXPECT_EQ(valence_fcon_count, 3);
    EXPECT_EQ(fcon_count, 4);
    EXPECT_EQ(bond_specs[0].fcon, 1);
    EXPECT_EQ(bond_specs[1].fcon, 2);
    EXPECT_EQ(angle_specs[0].fcon, 3);
    EXPECT_EQ(fcon_descriptors[4].name, "Interaction    1   2   8  14");
    EXPECT_EQ(fcon_vector_capacity, 23);   // grown to the count + 20
    EXPECT_EQ(fcon_descriptor_capacity, 24);
    EXPECT_GE(static_cast<int>(fcon_vector.size()), fcon_vector_capacity + 1);
}

TEST_F(ForceConstantVectorTest, EveryKindIsNumberedInOrderAndNamedByItsFirstTuple)
{
    // Added in reverse order: the numbering follows the kinds, not the order
    // of entry.
    ManualInteractionSpec& mi = AppendRecord(manual_interaction_specs);
    mi.pairs[0] = {12, 34};
    mi.pair_count = 1;
    mi.lsq_fixed = 1;
    InteractionSpec& in = AppendRecord(interaction_specs);
    SetTuples(in.entries, {{0, 3, 4, 26, 16}, {0, 9, 9, 9, 9}});
    ManualPsiSpec& mp = AppendRecord(manual_psi_specs);
    SetTuples(mp.quads, {{5, 6, 7, 8}});
    PsiSpec& p = AppendRecord(psi_specs);
    SetTuples(p.quads, {{-8, 7, 1, 1}});
    ManualTauSpec& mt = AppendRecord(manual_tau_specs);
    SetTuples(mt.quads, {{1, 2, 3, 4}});
    TauSpec& t = AppendRecord(tau_specs);
    SetTuples(t.quads, {{1, 6, 6, 1}, {2, 2, 2, 2}});
    ManualAngleSpec& ma = AppendRecord(manual_angle_specs);
    SetTuples(ma.triples, {{2, 1, 3}});
    AngleSpec& a = AppendRecord(angle_specs);
    SetTuples(a.triples, {{14, 8, 108}});
    ManualBondSpec& mb = AppendRecord(manual_bond_specs);
    SetTuples(mb.pairs, {{101, 1000}});
    AddBond(1.0, {8, 14});

    struct Expected {
        int number;
        const char* name;
    };
    const Expected expected[] = {
        {1, "Bond           8  14   0   0"},  {2, "BondM        101 1000   0   0"},
        {3, "Angle         14   8 108   0"},  {4, "AngleM         2   1   3   0"},
        {5, "Tau            1   6   6   1"},  {6, "TauM           1   2   3   4"},
        {7, "Psi           -8   7   1   1"},  {8, "PsiM           5   6   7   8"},
        {9, "Interaction    3   4  26  16"},  {10, "Inter- Man.   12  34   0   0"},
    };
    // Force values by kind so that each entry can be traced to its record.
    bond_specs[0].force = 1.0, manual_bond_specs[0].force = 2.0, angle_specs[0].force = 3.0;
    manual_angle_specs[0].force = 4.0, tau_specs[0].force = 5.0, manual_tau_specs[0].force = 6.0;
    psi_specs[0].force = 7.0, manual_psi_specs[0].force = 8.0;
    tau_specs[0].lsq_fixed = 1;

    BuildForceConstantVector();
    ASSERT_EQ(valence_fcon_count, 8);
    ASSERT_EQ(fcon_count, 10);
    for (const Expected& e : expected) {
        EXPECT_EQ(fcon_descriptors[e.number].name, e.name) << e.number;
        if (e.number <= 8) {
            EXPECT_EQ(fcon_vector[e.number].value, e.number);
        }
    }
    const int fcons[] = {bond_specs[0].fcon, manual_bond_specs[0].fcon, angle_specs[0].fcon,
                         manual_angle_specs[0].fcon, tau_specs[0].fcon, manual_tau_specs[0].fcon,
                         psi_specs[0].fcon, manual_psi_specs[0].fcon};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(fcons[k], k + 1);
    EXPECT_EQ(fcon_descriptors[5].refine, 1);
    EXPECT_EQ(fcon_descriptors[6].refine, 0);
    EXPECT_EQ(fcon_descriptors[10].refine, 1);
}

TEST_F(ForceConstantVectorTest, NamesHaveAThirteenCharacterKindField)
{
    AddBond(5.0, {8, 14});
    BuildForceConstantVector();
    // "Bond", eleven blanks, "8", two blanks, "14", three blanks, "0", three blanks, "0".
    EXPECT_EQ(fcon_descriptors[1].name, "Bond" + std::string(11, ' ') + "8" + std::string(2, ' ') + "14" +
                                            std::string(3, ' ') + "0" + std::string(3, ' ') + "0");
    AngleSpec& empty = AppendRecord(angle_specs);   // no tuple yet: zeros
    (void)empty;
    BuildForceConstantVector();
    EXPECT_EQ(fcon_descriptors[2].name, "Angle          0   0   0   0");
}

struct UbCase {
    int model;
    std::vector<int> coordinations;     // of the polyhedra, in table order
    std::vector<int> kappa_polyhedra;   // polyhedron of kappa 1, 2, ...
    int valence;
};

// "model 1, coordinations 4 6" in messages; "Model1_CN4_6" as the case name.
void PrintTo(const UbCase& c, std::ostream* os)
{
    *os << "model " << c.model << ", coordinations";
    for (int n : c.coordinations) *os << " " << n;
}

std::string UbCaseName(const ::testing::TestParamInfo<UbCase>& info)
{
    std::string name = "Model" + std::to_string(info.param.model) + "_CN";
    for (size_t i = 0; i < info.param.coordinations.size(); ++i)
        name += (i ? "_" : "") + std::to_string(info.param.coordinations[i]);
    return name;
}

class UreyBradleyNumbering : public ForceConstantVectorTest, public ::testing::WithParamInterface<UbCase> {};

TEST_P(UreyBradleyNumbering, FThenFPrimeForModelOneThenKappas)
{
    const UbCase& c = GetParam();
    ub_fprime_model = c.model;
    for (int k = 0; k < 5; ++k) AddBond(1.0 + k, {k + 1, k + 1});   // five valence constants first
    for (int b = 0; b < 2; ++b) {
        UbBond& ub = AppendRecord(ub_bonds);
        ub.type1 = 8 + b;
        ub.type2 = 9;
        ub.f = 0.5 + b;
        ub.fprime = -0.1 * (b + 1);
        ub.f_lsq_fixed = b;
        ub.fprime_lsq_fixed = 1 - b;
    }
    for (size_t p = 0; p < c.coordinations.size(); ++p) {
        UbPolyhedron& poly = AppendRecord(ub_polyhedra);
        poly.coordination_number = c.coordinations[p];
        poly.centre_type = 14;
        poly.ligand_types[0] = 8;
        poly.kappa = 0.01 * (static_cast<double>(p) + 1);
        poly.kappa_lsq_fixed = static_cast<int>(p % 2);
    }
    AppendRecord(interaction_specs);

    BuildForceConstantVector();
    const int kappas = static_cast<int>(c.kappa_polyhedra.size());
    EXPECT_EQ(ub_fcon_start, 5);
    EXPECT_EQ(ub_fprime_start, 7);
    EXPECT_EQ(ub_kappa_count, kappas);
    EXPECT_EQ(valence_fcon_count, c.valence);
    EXPECT_EQ(fcon_count, c.valence + 1);

    for (int b = 0; b < 2; ++b) {
        const int f = 6 + b;   // f entries follow the five valence constants
        EXPECT_EQ(fcon_vector[f].value, 0.5 + b);
        EXPECT_EQ(fcon_vector[f].second, -0.1 * (b + 1));
        EXPECT_EQ(fcon_descriptors[f].refine, b);
        EXPECT_EQ(fcon_descriptors[f].name, "U-B Bond f   " + std::string(b == 0 ? "  8" : "  9") + "   9   0   0");
        if (c.model == 1) {
            const int fp = 8 + b;
            EXPECT_EQ(fcon_vector[fp].value, -0.1 * (b + 1));
            EXPECT_EQ(fcon_descriptors[fp].refine, 1 - b);
            EXPECT_EQ(fcon_descriptors[fp].name.substr(0, 13), "U-B Bond f'  ");
        }
    }
    const int first_kappa = c.model == 1 ? 10 : 8;
    for (int k = 1; k <= kappas; ++k) {
        const int p = c.kappa_polyhedra[static_cast<size_t>(k - 1)];
        EXPECT_EQ(KappaPolyhedron(k), p);
        EXPECT_EQ(KappaNumberOfPolyhedron(p), k);
        const int e = first_kappa + k - 1;
        EXPECT_DOUBLE_EQ(fcon_vector[e].value, 0.01 * p);
        EXPECT_EQ(fcon_descriptors[e].refine, (p - 1) % 2);
        char name[64];
        std::snprintf(name, sizeof name, "U-B kappa    %3d %3d  14   8", p, c.coordinations[static_cast<size_t>(p - 1)]);
        EXPECT_EQ(fcon_descriptors[e].name, name);
    }
    EXPECT_EQ(fcon_descriptors[c.valence + 1].name.substr(0, 11), "Interaction");
}

INSTANTIATE_TEST_SUITE_P(
    Models, UreyBradleyNumbering,
    ::testing::Values(UbCase{1, {4, 6}, {1, 2}, 5 + 2 + 2 + 2},      // f 6,7; f' 8,9; kappas 10,11
                      UbCase{0, {3, 4, 6}, {1, 2, 3}, 5 + 2 + 3},    // model 0: every polyhedron
                      UbCase{1, {3, 4, 6}, {2, 3}, 5 + 2 + 2 + 2},   // a CN-3 polyhedron in front
                      UbCase{2, {5, 6, 2, 4}, {2, 4}, 5 + 2 + 2},
                      UbCase{2, {3}, {}, 5 + 2}),
    UbCaseName);

TEST_F(ForceConstantVectorTest, PolyhedraWithoutUreyBradleyBondsCarryNoKappa)
{
    AddBond(1.0, {1, 1});
    UbPolyhedron& poly = AppendRecord(ub_polyhedra);
    poly.coordination_number = 4;
    BuildForceConstantVector();
    EXPECT_EQ(ub_kappa_count, 0);
    EXPECT_EQ(valence_fcon_count, 1);
    EXPECT_EQ(KappaPolyhedron(1), 0);
}

// A small Urey-Bradley model, built into the vector, whose entries the tests
// then change as a refinement would.
void BuildRefinableModel(int model)
{
    ub_fprime_model = model;
    AddBond(5.0, {8, 14}, 1);
    bond_specs[0].polarizability = 0.5;
    PsiSpec& p = AppendRecord(psi_specs);
    SetTuples(p.quads, {{1, 2, 3, 4}});
    p.force = 0.2;
    UbBond& ub = AppendRecord(ub_bonds);
    ub.f = 0.5, ub.fprime = -0.05, ub.f_lsq_fixed = 1, ub.fprime_lsq_fixed = 1;
    UbPolyhedron& poly = AppendRecord(ub_polyhedra);
    poly.coordination_number = 4, poly.kappa = 0.01, poly.kappa_lsq_fixed = 1;
    InteractionSpec& in = AppendRecord(interaction_specs);
    in.force = 0.3, in.lsq_fixed = 1;
    BuildForceConstantVector();
    for (int n = 1; n <= valence_fcon_count; ++n) {
        fcon_vector[n].value += 10.0 * n;
        fcon_vector[n].second += 100.0 * n;
    }
    for (int n = 1; n <= fcon_count; ++n) fcon_descriptors[n].refine = 0;
}

TEST_F(ForceConstantVectorTest, StoreWithoutFlagsCopiesValuesOnly)
{
    BuildRefinableModel(1);   // bond 1, psi 2, f 3, f' 4, kappa 5, interaction 6
    ASSERT_EQ(valence_fcon_count, 5);
    StoreForceConstantVector(0);
    EXPECT_EQ(bond_specs[0].force, 15.0);
    EXPECT_EQ(bond_specs[0].polarizability, 100.5);
    EXPECT_DOUBLE_EQ(psi_specs[0].force, 20.2);
    EXPECT_EQ(ub_bonds[0].f, 30.5);
    EXPECT_EQ(ub_bonds[0].fprime, 299.95);   // f' travels in the f entry's second value
    EXPECT_EQ(ub_polyhedra[0].kappa, 0.01);  // kappas only with flags
    EXPECT_EQ(interaction_specs[0].force, 0.3);
    EXPECT_EQ(bond_specs[0].lsq_fixed, 1);
    EXPECT_EQ(ub_bonds[0].f_lsq_fixed, 1);
    EXPECT_EQ(ub_bonds[0].fprime_lsq_fixed, 1);
    EXPECT_EQ(ub_polyhedra[0].kappa_lsq_fixed, 1);
    EXPECT_EQ(interaction_specs[0].lsq_fixed, 1);
}

TEST_F(ForceConstantVectorTest, StoreWithFlagsAlsoCopiesLeastSquaresWordsFPrimeAndKappas)
{
    struct Case {
        int model;
        double fprime;           // model 1: from the f' entry
        int fprime_lsq_fixed;    // only model 1 has an f' entry
        int kappa_entry;
    };
    const Case cases[] = {{1, -0.05 + 40.0, 0, 5}, {0, -0.05 + 300.0, 1, 4}, {2, -0.05 + 300.0, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Reset();
        BuildRefinableModel(c.model);
        fcon_descriptors[1].refine = 7;
        StoreForceConstantVector(1);
        EXPECT_EQ(bond_specs[0].lsq_fixed, 7);
        EXPECT_EQ(psi_specs[0].lsq_fixed, 0);
        EXPECT_EQ(ub_bonds[0].f, 30.5);
        EXPECT_DOUBLE_EQ(ub_bonds[0].fprime, c.fprime);
        EXPECT_EQ(ub_bonds[0].f_lsq_fixed, 0);
        EXPECT_EQ(ub_bonds[0].fprime_lsq_fixed, c.fprime_lsq_fixed);
        EXPECT_DOUBLE_EQ(ub_polyhedra[0].kappa, 0.01 + 10.0 * c.kappa_entry);
        EXPECT_EQ(ub_polyhedra[0].kappa_lsq_fixed, 0);
        EXPECT_EQ(interaction_specs[0].force, 0.3);
        EXPECT_EQ(interaction_specs[0].lsq_fixed, 1);
    }
}

// Calls visit(table, tuple list member) for the eight valence kinds in
// numbering order.
template <class Visit>
void ForEachValenceTable(Visit&& visit)
{
    visit(bond_specs, &BondSpec::pairs);
    visit(manual_bond_specs, &ManualBondSpec::pairs);
    visit(angle_specs, &AngleSpec::triples);
    visit(manual_angle_specs, &ManualAngleSpec::triples);
    visit(tau_specs, &TauSpec::quads);
    visit(manual_tau_specs, &ManualTauSpec::quads);
    visit(psi_specs, &PsiSpec::quads);
    visit(manual_psi_specs, &ManualPsiSpec::quads);
}

TEST_F(ForceConstantVectorTest, StoreReachesEveryValenceKindWithAndWithoutFlags)
{
    for (int with_flags : {0, 1}) {
        SCOPED_TRACE(with_flags);
        Reset();
        // Two specifications of every kind, forces 1..16 in numbering order.
        int n = 0;
        ForEachValenceTable([&n](auto& table, auto tuples) {
            for (int k = 0; k < 2; ++k) {
                auto& spec = AppendRecord(table);
                SetTuples(spec.*tuples, {{}});
                spec.force = ++n;
                spec.lsq_fixed = 1;
            }
        });
        BuildForceConstantVector();
        ASSERT_EQ(valence_fcon_count, 16);
        for (int e = 1; e <= 16; ++e) {
            EXPECT_EQ(fcon_vector[e].value, e);
            fcon_vector[e].value = 100.0 + e;
            fcon_descriptors[e].refine = e % 2;
        }
        StoreForceConstantVector(with_flags);
        n = 0;
        ForEachValenceTable([&n, with_flags](auto& table, auto) {
            for (const auto& spec : table) {
                ++n;
                EXPECT_EQ(spec.fcon, n);
                EXPECT_EQ(spec.force, 100.0 + n);
                EXPECT_EQ(spec.lsq_fixed, with_flags ? n % 2 : 1);
            }
        });
        EXPECT_EQ(n, 16);
    }
}

TEST_F(ForceConstantVectorTest, BuildThenStoreLeavesTheSpecificationsAsTheyWere)
{
    BuildRefinableModel(1);
    // A fresh build of the unchanged tables drops the refinement's values.
    BuildForceConstantVector();
    StoreForceConstantVector(1);
    EXPECT_EQ(bond_specs[0].force, 5.0);
    EXPECT_EQ(bond_specs[0].polarizability, 0.5);
    EXPECT_EQ(bond_specs[0].lsq_fixed, 1);
    EXPECT_EQ(ub_bonds[0].fprime, -0.05);
    EXPECT_EQ(ub_polyhedra[0].kappa, 0.01);
}

TEST_F(ForceConstantVectorTest, StorageIsKeptWhileItSufficesAndFreedWithTheSpecifications)
{
    AddBond(1.0, {1, 1});
    BuildForceConstantVector();
    EXPECT_EQ(fcon_vector_capacity, 21);
    for (int k = 0; k < 20; ++k) AddBond(1.0, {1, 1});
    BuildForceConstantVector();
    EXPECT_EQ(fcon_vector_capacity, 21);   // 21 constants still fit
    AddBond(1.0, {1, 1});
    BuildForceConstantVector();
    EXPECT_EQ(fcon_vector_capacity, 42);
    EXPECT_EQ(bond_specs[21].fcon, 22);
    FreeForceConstantSpecs();
    EXPECT_EQ(fcon_vector_capacity, 0);
    EXPECT_EQ(fcon_descriptor_capacity, 0);
    EXPECT_EQ(valence_fcon_count, 0);
    EXPECT_EQ(fcon_count, 0);
}

// The U-B f count follows the model: none once the forces are deleted, and
// none for a model that has no U-B bonds after one that had two.
TEST_F(ForceConstantVectorTest, UreyBradleyCountGoesWithTheBonds)
{
    AddBond(1.0, {1, 1});
    AppendRecord(ub_bonds).f = 0.5;
    AppendRecord(ub_bonds).f = 0.4;
    BuildForceConstantVector();
    EXPECT_EQ(ub_bond_fcon_count, 2);
    FreeForceConstantSpecs();
    EXPECT_EQ(ub_bond_fcon_count, 0);

    AppendRecord(ub_bonds).f = 0.5;
    BuildForceConstantVector();
    EXPECT_EQ(ub_bond_fcon_count, 1);
    ub_bonds.Free();
    AddBond(1.0, {1, 1});
    EXPECT_EQ(CountForceConstants(), 1);
    EXPECT_EQ(ub_bond_fcon_count, 0);
}

}  // namespace

namespace {

// Each kind of force constant read and written where the solver takes it
// from, for both Urey-Bradley models that number f' apart or not.
struct PlaceCase {
    const char* name;
    int model;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class ForceConstantPlaces : public ForceConstantVectorTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ForceConstantPlaces, EveryKindIsReadAndWrittenWhereItLives)
{
    const int model = GetParam().model;
    ub_fprime_model = model;
    AddBond(5.0, {8, 14});
    UbBond& ub = AppendRecord(ub_bonds);
    ub.f = 0.5, ub.fprime = -0.05;
    UbPolyhedron& cn3 = AppendRecord(ub_polyhedra);   // no kappa in model 1
    cn3.coordination_number = 3, cn3.kappa = 0.07;
    UbPolyhedron& cn4 = AppendRecord(ub_polyhedra);
    cn4.coordination_number = 4, cn4.kappa = 0.01;
    AppendRecord(interaction_specs).force = 0.3;
    AppendRecord(manual_interaction_specs).force = -0.2;
    BuildForceConstantVector();

    // The numbers of the kinds.
    const ForceConstantBlocks b = CurrentForceConstantBlocks();
    EXPECT_EQ(b.bonds.first, 1);
    EXPECT_EQ(b.bonds.count(), 1);
    EXPECT_EQ(b.angles.count(), 0);
    EXPECT_EQ(b.ub_f.first, 2);
    EXPECT_EQ(b.ub_f.count(), 1);
    EXPECT_EQ(b.ub_fprime.count(), model == 1 ? 1 : 0);
    const int kappa = model == 1 ? 4 : 3;
    EXPECT_EQ(b.ub_kappa.first, kappa);
    EXPECT_EQ(b.ub_kappa.count(), model == 1 ? 1 : 2);
    EXPECT_EQ(b.interactions.first, valence_fcon_count + 1);
    EXPECT_EQ(b.manual_interactions.first, valence_fcon_count + 2);
    EXPECT_EQ(b.manual_interactions.last, fcon_count);

    // Reading.
    EXPECT_EQ(ForceConstantValue(0), 0.0);
    EXPECT_EQ(ForceConstantValue(1), 5.0);
    EXPECT_EQ(ForceConstantValue(2), 0.5);
    if (model == 1) {
        EXPECT_EQ(ForceConstantValue(3), -0.05);
    }
    // Kappa 1 of model 1 belongs to the CN-4 polyhedron, the second one.
    EXPECT_EQ(ForceConstantValue(kappa), model == 1 ? 0.01 : 0.07);
    EXPECT_EQ(ForceConstantValue(fcon_count - 1), 0.3);
    EXPECT_EQ(ForceConstantValue(fcon_count), -0.2);
    EXPECT_EQ(ForceConstantValue(fcon_count + 1), 0.0);

    // Writing: the places the solver reads, and the vector entries beside.
    for (int k = 1; k <= fcon_count; ++k) SetForceConstantValue(k, 10.0 + k);
    SetForceConstantValue(fcon_count + 1, 99.0);   // ignored
    EXPECT_EQ(fcon_vector[1].value, 11.0);
    EXPECT_EQ(fcon_vector[2].value, 12.0);
    if (model == 1) {
        EXPECT_EQ(fcon_vector[2].second, 13.0);
        EXPECT_EQ(fcon_vector[3].value, 13.0);
        EXPECT_EQ(ub_polyhedra[1].kappa, 14.0);
        EXPECT_EQ(ub_polyhedra[0].kappa, 0.07);
    } else {
        EXPECT_EQ(fcon_vector[2].second, -0.05);
        EXPECT_EQ(ub_polyhedra[0].kappa, 13.0);
        EXPECT_EQ(ub_polyhedra[1].kappa, 14.0);
    }
    EXPECT_EQ(fcon_vector[kappa].value, 10.0 + kappa);
    EXPECT_EQ(interaction_specs[0].force, 10.0 + fcon_count - 1);
    EXPECT_EQ(manual_interaction_specs[0].force, 10.0 + fcon_count);
    for (int k = 1; k <= fcon_count; ++k) EXPECT_EQ(ForceConstantValue(k), 10.0 + k) << k;
}

INSTANTIATE_TEST_SUITE_P(Models, ForceConstantPlaces,
                         ::testing::Values(PlaceCase{"FPrimeFromF", 0}, PlaceCase{"FPrimeNumbered", 1}),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// ---- the number of one force constant, from the tables as they stand --------

struct NumberCase {
    const char* name;
    std::vector<int> valence;        // counts: bond, manual bond, angle, manual angle, tau, manual tau, psi, manual psi
    int ub_bonds;
    std::vector<int> coordinations;  // of the polyhedra
    int model;
    int interactions, manual_interactions;
    FconKind kind;
    int index;
    int expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class ForceConstantNumbers : public ForceConstantVectorTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ForceConstantNumbers, FollowTheOrderOfTheVector)
{
    const NumberCase& c = GetParam();
    ub_fprime_model = c.model;
    auto fill = [](auto& table, int n) {
        for (int i = 0; i < n; ++i) AppendRecord(table);
    };
    fill(bond_specs, c.valence[0]);
    fill(manual_bond_specs, c.valence[1]);
    fill(angle_specs, c.valence[2]);
    fill(manual_angle_specs, c.valence[3]);
    fill(tau_specs, c.valence[4]);
    fill(manual_tau_specs, c.valence[5]);
    fill(psi_specs, c.valence[6]);
    fill(manual_psi_specs, c.valence[7]);
    fill(ub_bonds, c.ub_bonds);
    for (int n : c.coordinations) AppendRecord(ub_polyhedra).coordination_number = n;
    fill(interaction_specs, c.interactions);
    fill(manual_interaction_specs, c.manual_interactions);

    EXPECT_EQ(ForceConstantNumber(c.kind, c.index), c.expected);
    // The vector built now numbers the same record alike.
    BuildForceConstantVector();
    if (c.expected > 0 && c.kind == FconKind::Angle) {
        EXPECT_EQ(angle_specs[c.index].fcon, c.expected);
    }
    if (c.expected > 0 && c.kind == FconKind::Tau) {
        EXPECT_EQ(tau_specs[c.index].fcon, c.expected);
    }
}

std::string NumberCaseName(const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; }

// The expected numbers are counted by hand from the order bonds, manual
// bonds, angles, manual angles, tau, manual tau, psi, manual psi, U-B f,
// f' (model 1), kappas, automatic and manual interactions.
INSTANTIATE_TEST_SUITE_P(
    Tables, ForceConstantNumbers,
    ::testing::Values(
        NumberCase{"FirstBond", {3, 0, 0, 0, 0, 0, 0, 0}, 0, {}, 0, 0, 0, FconKind::Bond, 0, 1},
        NumberCase{"AngleAfterBondsAndManualBonds", {2, 1, 1, 0, 0, 0, 0, 0}, 0, {}, 0, 0, 0, FconKind::Angle, 0, 4},
        NumberCase{"TauAfterManualBondsAndAngles", {2, 1, 3, 0, 1, 0, 0, 0}, 0, {}, 0, 0, 0, FconKind::Tau, 0, 7},
        NumberCase{"PsiAfterManualTau", {2, 1, 3, 0, 1, 2, 1, 0}, 0, {}, 0, 0, 0, FconKind::Psi, 0, 10},
        NumberCase{"ManualPsiLast", {1, 1, 1, 1, 1, 1, 1, 3}, 0, {}, 0, 0, 0, FconKind::ManualPsi, 2, 10},
        NumberCase{"RecordBeyondTheTable", {2, 0, 1, 0, 0, 0, 0, 0}, 0, {}, 0, 0, 0, FconKind::Angle, 1, 0},
        NumberCase{"NegativeIndex", {2, 0, 1, 0, 0, 0, 0, 0}, 0, {}, 0, 0, 0, FconKind::Bond, -1, 0},
        NumberCase{"UbFAfterValence", {4, 0, 1, 0, 0, 0, 0, 0}, 3, {4}, 0, 0, 0, FconKind::UbBondF, 2, 8},
        NumberCase{"UbFPrimeModelOne", {4, 0, 1, 0, 0, 0, 0, 0}, 3, {4}, 1, 0, 0, FconKind::UbBondFprime, 0, 9},
        NumberCase{"UbFPrimeOtherModels", {4, 0, 1, 0, 0, 0, 0, 0}, 3, {4}, 2, 0, 0, FconKind::UbBondFprime, 0, 0},
        NumberCase{"KappaSkipsCoordinationThree", {5, 0, 0, 0, 0, 0, 0, 0}, 2, {3, 4, 6}, 1, 0, 0, FconKind::UbKappa, 2,
                   5 + 2 + 2 + 2},
        NumberCase{"KappaOfCoordinationThreeIsNone", {5, 0, 0, 0, 0, 0, 0, 0}, 2, {3, 4, 6}, 1, 0, 0,
                   FconKind::UbKappa, 0, 0},
        NumberCase{"KappaModelZeroEveryPolyhedron", {5, 0, 0, 0, 0, 0, 0, 0}, 2, {3, 4}, 0, 0, 0, FconKind::UbKappa, 0,
                   8},
        NumberCase{"NoKappaWithoutLigandBonds", {5, 0, 0, 0, 0, 0, 0, 0}, 0, {4}, 0, 0, 0, FconKind::UbKappa, 0, 0},
        NumberCase{"InteractionAfterUreyBradley", {2, 0, 1, 0, 0, 0, 0, 0}, 2, {4, 3}, 1, 3, 0,
                   FconKind::AutomaticInteraction, 1, 3 + 2 + 2 + 1 + 2},
        NumberCase{"ManualInteractionAfterAutomatic", {2, 0, 1, 0, 0, 0, 0, 0}, 0, {}, 0, 3, 2,
                   FconKind::ManualInteraction, 1, 3 + 3 + 2}),
    NumberCaseName);

}  // namespace
