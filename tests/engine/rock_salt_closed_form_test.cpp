// The rock-salt sample (F-centred, one formula unit in the primitive cell,
// every Na-Cl bond reaching into a neighbouring cell) through the whole
// program path, against the closed forms of a nearest-neighbour bond
// field: the zone-centre optical mode, triply degenerate, has
// w = 1302.8 sqrt(2 f (1/m_Na + 1/m_Cl)) (two of the six bonds of an ion
// stretch along each axis), and its IR intensity follows from its relative
// displacement D with f D^2 = one quantum (times the displacement
// factor squared), with charges +1 and -1 whether chlorine's is set or left
// to the default.
#include "calculation_stages_fixture.h"
#include "secular_test_support.h"

#include "document/data_file.h"
#include "document/model_reset.h"
#include "engine/energy_distribution.h"
#include "engine/intensities.h"
#include "spectra/settings/spectra_params.h"

namespace {

class RockSaltTest : public WholeCalculationTest {};

TEST_F(RockSaltTest, OpticalModeAndItsInfraredIntensityFollowTheClosedForm)
{
    const std::string path = dir.Write("rock_salt.qnr", hand::ReadText(SourcePath("data/samples/rock_salt.qnr")));
    struct Case {
        bool chlorine_set;
        int per_cell;
    };
    for (const auto [chlorine_set, per_cell] : {Case{true, 1}, Case{true, 0}, Case{false, 1}, Case{false, 0}}) {
        SCOPED_TRACE(std::string(chlorine_set ? "Cl -1 set" : "Cl left to the default") +
                     (per_cell ? ", per cell" : ", per 100 atoms"));
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
        current_file_path = path;
        program_folder = dir.path();
        ASSERT_EQ(bond_specs.count, 1);
        const double f = bond_specs[0].force;
        for (int t = 0; t < atom_type_count; ++t) {
            AtomType& type = atom_types[t];
            if (type.type_number == 11) {
                type.charge = 1.0;
                type.use_charge = 1;
            } else {
                type.charge = chlorine_set ? -1.0 : 0.0;
                type.use_charge = chlorine_set;
            }
        }
        energy_per_cell = per_cell;
        std::string listing_path;
        ASSERT_TRUE(RunCalculation(listing_path)) << recorder.All();
        ASSERT_EQ(primary_atom_count, 2);
        ASSERT_EQ(located_bond_count, 6);   // six bonds per formula unit
        if (!chlorine_set) {
            EXPECT_EQ(default_atomic_charge, -1.0);
        }
        const double q_na = 1.0, q_cl = -1.0;
        double m_na = 0, m_cl = 0;
        for (int a = 0; a < 2; ++a) {
            const AtomType& t = atom_types[genat[a].type_index - 1];
            if (genat[a].type_number == 11) m_na = t.mass;
            else m_cl = t.mass;
        }
        ASSERT_GT(m_na, 0.0);
        ASSERT_GT(m_cl, 0.0);
        const double w = 1302.8 * std::sqrt(2.0 * f * (1.0 / m_na + 1.0 / m_cl));
        double quantum = w * 1.98648e-5;
        if (!per_cell) quantum *= 2.0 / 100.0;
        // Na moves m_Cl/(m_Na+m_Cl) D, Cl -m_Na/(m_Na+m_Cl) D.
        const double dipole = (q_na * m_cl - q_cl * m_na) / (m_na + m_cl);
        // The displacements carry the displacement factor, and so does the
        // dipole.
        const double sc = displacement_scale;
        double ir = 3.0 * dipole * dipole * quantum / f * sc * sc;
        if (!per_cell) ir *= 10000.0 / 4.0;
        int optical = 0;
        for (int k = 0; k < mode_counts[0]; ++k) {
            const double nu = mode_frequencies[0][static_cast<size_t>(k)];
            if (nu < 1.0) continue;
            ++optical;
            EXPECT_NEAR(nu, w, 1e-6 * w);
            EXPECT_EQ(SecondDegeneracy(species_table[mode_species[static_cast<size_t>(k)]]), 3);
            EXPECT_NEAR(ir_intensities[0][static_cast<size_t>(k)], ir, 1e-6 * ir);
        }
        EXPECT_EQ(optical, 1);
        EXPECT_GT(ir, 0.0);
    }
}

}  // namespace
