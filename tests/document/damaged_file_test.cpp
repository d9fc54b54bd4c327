// Damaged data files and force files: every field of every line of a model
// that fills each record kind is replaced in turn by a hostile value (a
// negative or huge number, a word), and every line is cut after each of its
// fields. Whatever the reader makes of it, it must stay inside its tables and
// leave every count within its storage. Run under AddressSanitizer
// (QUELTAN_ASAN=1 ./test.sh) to catch a write past a fixed array too.
#include "document/data_file_fixture.h"

#include "document/model_reset.h"
#include "model/force_constant_vector.h"
#include "support/damaged_variants.h"

#include <vector>

namespace {

std::vector<std::string> Variants(const std::string& text)
{
    // The first line (a data file's title, a force file's version) stays.
    const std::size_t title_end = text.find('\n') + 1;
    std::vector<std::string> variants =
        DamagedVariants(text.substr(title_end), {"-1", "-2147483648", "2147483647", "word"}, true);
    for (std::string& v : variants) v.insert(0, text, 0, title_end);
    return variants;
}

template <class Table>
void ExpectConsistent(const Table& table, const std::string& name)
{
    EXPECT_GE(table.count, 0) << name;
    EXPECT_LE(table.count, table.capacity()) << name;
}

template <class Table, class Member>
void ExpectConsistentWithTuples(const Table& table, Member tuples, const std::string& name)
{
    ExpectConsistent(table, name);
    for (int i = 0; i < table.count && i < table.capacity(); ++i) ExpectConsistent(table[i].*tuples, name + " tuples");
}

// Every count the reader sets lies within the storage it counts.
void ExpectModelConsistent(const std::string& what)
{
    SCOPED_TRACE(what);
    ExpectConsistent(input_atoms, "input atoms");
    ExpectConsistent(atom_types, "atom types");
    ExpectConsistentWithTuples(bond_specs, &BondSpec::pairs, "bonds");
    ExpectConsistentWithTuples(manual_bond_specs, &ManualBondSpec::pairs, "manual bonds");
    ExpectConsistentWithTuples(angle_specs, &AngleSpec::triples, "angles");
    ExpectConsistentWithTuples(manual_angle_specs, &ManualAngleSpec::triples, "manual angles");
    ExpectConsistentWithTuples(tau_specs, &TauSpec::quads, "tau");
    ExpectConsistentWithTuples(manual_tau_specs, &ManualTauSpec::quads, "manual tau");
    ExpectConsistentWithTuples(psi_specs, &PsiSpec::quads, "psi");
    ExpectConsistentWithTuples(manual_psi_specs, &ManualPsiSpec::quads, "manual psi");
    ExpectConsistentWithTuples(interaction_specs, &InteractionSpec::entries, "interactions");
    ExpectConsistent(ub_polyhedra, "U-B polyhedra");
    ExpectConsistent(ub_bonds, "U-B bonds");
    ExpectConsistent(manual_interaction_specs, "manual interactions");
    for (const ManualInteractionSpec& s : manual_interaction_specs) {
        EXPECT_GE(s.pair_count, 0);
        EXPECT_LE(s.pair_count, kMaxManualInteractionPairs);
    }
    for (const UbPolyhedron& p : ub_polyhedra) {
        EXPECT_GE(p.ligand_type_count, 0);
        EXPECT_LE(p.ligand_type_count, 12);
    }
    EXPECT_GE(symop_text_count, 0);
    EXPECT_LE(symop_text_count, kMaxSymops);
    EXPECT_GE(species_count, 0);
    EXPECT_LE(species_count, kMaxSpecies);
    for (int k = 1; k <= kMaxSpecies; ++k)
        for (int c = 0; c < kIsotopeConfigurations; ++c) {
            EXPECT_GE(species_table[k].fobs_count[c], 0);
            EXPECT_LE(species_table[k].fobs_count[c], static_cast<int>(species_table[k].fobs[c].size()));
        }
    for (int n = 1; n <= 4; ++n) {
        EXPECT_GE(ped_curve_fcon_counts[n - 1], 0);
        EXPECT_LE(ped_curve_fcon_counts[n - 1], 20);
    }
    EXPECT_LE(valence_fcon_count, fcon_vector_capacity);
    EXPECT_LE(fcon_count, fcon_descriptor_capacity);
}

class DamagedFileTest : public DataFileTest {};

TEST_F(DamagedFileTest, DataFileReaderStaysInsideItsTables)
{
    FillEveryRecord();
    BuildForceConstantVector();
    ASSERT_TRUE(WriteDataFile(Path("every.qnr")));
    const std::vector<std::string> variants = Variants(ReadWholeFile(Path("every.qnr")));
    ASSERT_GT(variants.size(), 500u);
    int refused = 0;
    for (std::size_t v = 0; v < variants.size(); ++v) {
        ClearModelForLoad();
        recorder.Clear();
        if (!ReadDataFile(folder_.Write("damaged.qnr", variants[v]))) ++refused;
        ExpectModelConsistent("variant " + std::to_string(v));
        if (HasFailure()) {
            ADD_FAILURE() << "first failing variant:\n" << variants[v];
            break;
        }
    }
    // The damage is seen: many variants are refused with a message.
    EXPECT_GT(refused, 50);
}

TEST_F(DamagedFileTest, CartesianSymmetryBlockStaysInsideItsTables)
{
    const std::string text =
        "Cartesian\nVERS 0.905000 \nSYM1 3 0 0 1 0 0 0 0 0 0 1 0\n"
        "CFTT c2v.sym\n4 2\n"
        "1 0 0  0 1 0  0 0 1\n-1 0 0  0 -1 0  0 0 1\n1 0 0  0 -1 0  0 0 1\n-1 0 0  0 1 0  0 0 1\n"
        " 1 3  2 1  3 2\n 1 1  1 2  1 3  4 4  3 5  2 6\n"
        " A1 1 1 1\n 0 0 1 0 0 0\n 0 0 1\n 1.0\n"
        " B1 1 2 2\n 1 0 0 0 1 0\n 1 0 0 1 0 2\n 1.0 0.0\n 0.0 1.0\n"
        "OBS0 2 1000.0 1\n";
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(folder_.Write("cart.qnr", text))) << recorder.All();
    ASSERT_EQ(species_count, 2);
    const std::vector<std::string> variants = Variants(text);
    for (std::size_t v = 0; v < variants.size(); ++v) {
        ClearModelForLoad();
        recorder.Clear();
        ReadDataFile(folder_.Write("damaged.qnr", variants[v]));
        ExpectModelConsistent("variant " + std::to_string(v));
        if (HasFailure()) {
            ADD_FAILURE() << "first failing variant:\n" << variants[v];
            break;
        }
    }
}

TEST_F(DamagedFileTest, ForceFileReaderStaysInsideItsTables)
{
    FillEveryRecord();
    ASSERT_TRUE(WriteForceFileNamed(Path("every.frc")));
    const std::vector<std::string> variants = Variants(ReadWholeFile(Path("every.frc")));
    ASSERT_GT(variants.size(), 200u);
    for (std::size_t v = 0; v < variants.size(); ++v) {
        recorder.Clear();
        recorder.Answer(v % 2 ? wxYES : wxNO);   // replace, or append to what is there
        ReadForceFileNamed(folder_.Write("damaged.frc", variants[v]));
        ExpectModelConsistent("variant " + std::to_string(v));
        if (HasFailure()) {
            ADD_FAILURE() << "first failing variant:\n" << variants[v];
            break;
        }
        // Appending would let the tables grow without end.
        if (bond_spec_count > 50) FreeForceConstantSpecs();
    }
}

} // namespace
