// The methane sample (Td) through the whole program path with a bond
// polarisability: wavenumbers, IR and Raman intensities and depolarisation
// ratios of every species, and the NRVS factors of carbon with their
// degeneracy rules and sum rule, against modes computed here from a Cartesian
// force matrix built from hand-made S-vectors and diagonalised by LAPACK.
// Degenerate sets are compared as sums over their partner modes (the
// program lists one partner times its degeneracy); the tensor invariants
// are computed in closed form, without diagonalising the tensor.
#include "calculation_stages_fixture.h"
#include "secular_test_support.h"

#include "document/data_file.h"
#include "document/model_reset.h"
#include "engine/coordinate_changes.h"
#include "engine/energy_distribution.h"
#include "engine/intensities.h"
#include "spectra/settings/spectra_params.h"

#include <cstdio>

namespace {

struct ModeSet {
    double wavenumber = 0.0;
    int partners = 0;
    double ir = 0.0;       // sum over the partners of |dipole|^2
    double raman = 0.0;    // sum of (A abar^2 + B gamma^2) / 45
    double aniso = 0.0;    // sum of gamma^2
};

class MethaneIntensitiesTest : public WholeCalculationTest {
protected:
    // Modes of the hand-made force field, grouped into degenerate sets, with
    // their intensities from the displacements normalised to one quantum.
    static std::vector<ModeSet> OracleSets(double bond_force, double angle_force, double polarisability)
    {
        const int n = primary_atom_count, m = 3 * n;
        hand::ForceField field;
        field.bond = [&](int t1, int t2, double d) {
            return ((t1 == 6 && t2 == 1) || (t1 == 1 && t2 == 6)) && d > 0.8 && d < 1.3 ? bond_force : 0.0;
        };
        field.angle = [&](int centre, int t1, int t2) { return centre == 6 && t1 == 1 && t2 == 1 ? angle_force : 0.0; };
        const std::vector<hand::Coordinate> coordinates = hand::MakeCoordinates(field);
        std::vector<double> fc(static_cast<size_t>(m) * static_cast<size_t>(m), 0.0);
        for (const hand::Coordinate& q : coordinates) {
            double f = q.force;
            if (q.kind == 1 && angle_force_units == 1) {
                // "md/A": the angle's S-vector carries the root of its two
                // leg lengths.
                const hand::Vec c = hand::Position(q.atoms[0]);
                f *= hand::Norm(hand::Sub(hand::Position(q.atoms[1]), c)) *
                     hand::Norm(hand::Sub(hand::Position(q.atoms[2]), c));
            }
            for (size_t a = 0; a < q.atoms.size(); ++a)
                for (size_t b = 0; b < q.atoms.size(); ++b)
                    for (int j = 0; j < 3; ++j)
                        for (int l = 0; l < 3; ++l)
                            fc[static_cast<size_t>((3 * q.atoms[a] + j) * m + 3 * q.atoms[b] + l)] +=
                                f * q.svec[a][static_cast<size_t>(j)] * q.svec[b][static_cast<size_t>(l)];
        }
        std::vector<double> h(fc.size());
        for (int u = 0; u < m; ++u)
            for (int v = 0; v < m; ++v)
                h[static_cast<size_t>(u * m + v)] =
                    fc[static_cast<size_t>(u * m + v)] / std::sqrt(hand::MassOf(u / 3) * hand::MassOf(v / 3));
        std::vector<double> lambda(static_cast<size_t>(m));
        EXPECT_EQ(LAPACKE_dsyev(LAPACK_ROW_MAJOR, 'V', 'U', m, h.data(), m, lambda.data()), 0);

        std::vector<ModeSet> sets;
        for (int k = m - 1; k >= 0; --k) {
            const double w = 1302.8 * std::sqrt(std::max(lambda[static_cast<size_t>(k)], 0.0));
            if (w < 1.0) continue;
            double q = w * 1.98648e-5;
            if (!energy_per_cell) q *= n / 100.0;
            // Mass-weighted unit vector e: x = M^-1/2 e s with 1/2 x'Fc x = q.
            const double s = std::sqrt(2.0 * q / lambda[static_cast<size_t>(k)]) * displacement_scale;
            std::vector<double> x(static_cast<size_t>(m));
            for (int u = 0; u < m; ++u)
                x[static_cast<size_t>(u)] = h[static_cast<size_t>(u * m + k)] / std::sqrt(hand::MassOf(u / 3)) * s;
            double mu[3] = {0, 0, 0};
            for (int a = 0; a < n; ++a) {
                const AtomType& t = atom_types[genat[a].type_index - 1];
                const double charge = t.use_charge ? t.charge : default_atomic_charge;
                for (int c = 0; c < 3; ++c) mu[c] += charge * x[static_cast<size_t>(3 * a + c)];
            }
            // Symmetric bond-polarisability tensor of the mode.
            double alpha[3][3] = {};
            for (const hand::Coordinate& c : coordinates) {
                if (c.kind != 0) continue;
                const int a1 = c.atoms[0], a2 = c.atoms[1];
                const hand::Vec r = hand::Sub(hand::Position(a2), hand::Position(a1));
                const double p = polarisability / hand::Norm(r);
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) {
                        const double di = x[static_cast<size_t>(3 * a2 + i)] - x[static_cast<size_t>(3 * a1 + i)];
                        const double dj = x[static_cast<size_t>(3 * a2 + j)] - x[static_cast<size_t>(3 * a1 + j)];
                        alpha[i][j] += p * (di * r[static_cast<size_t>(j)] + r[static_cast<size_t>(i)] * dj) / 2.0;
                    }
            }
            const double mean = (alpha[0][0] + alpha[1][1] + alpha[2][2]) / 3.0;
            double dev2 = 0.0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const double d = alpha[i][j] - (i == j ? mean : 0.0);
                    dev2 += d * d;
                }
            const double gamma2 = 1.5 * dev2;
            const double a = SpectraPlotParams.raman_factor_a, b = SpectraPlotParams.raman_factor_b;
            if (sets.empty() || std::fabs(sets.back().wavenumber - w) > 1e-3 * w) sets.push_back(ModeSet{w});
            ModeSet& set = sets.back();
            ++set.partners;
            set.ir += mu[0] * mu[0] + mu[1] * mu[1] + mu[2] * mu[2];
            set.raman += (a * mean * mean + b * gamma2) / 45.0;
            set.aniso += gamma2;
        }
        return sets;
    }
};

TEST_F(MethaneIntensitiesTest, IntensitiesOfEverySpeciesMatchModesComputedByHand)
{
    const std::string path =
        dir.Write("methane.qnr", hand::ReadText(SourcePath("data/samples/methane.qnr")));
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
    current_file_path = path;
    program_folder = dir.path();
    ASSERT_EQ(bond_specs.count, 1);
    ASSERT_EQ(angle_specs.count, 1);
    const double polarisability = 1.7;
    bond_specs[0].polarizability = polarisability;   // a value of its own, apart from the sample's
    const double bond_force = bond_specs[0].force, angle_force = angle_specs[0].force;
    nrvs_enabled = 1;
    NrvsParameters.active_atom_type = 6;
    for (int per_cell : {1, 0}) {
        SCOPED_TRACE(per_cell);
        energy_per_cell = per_cell;
        std::string listing_path;
        ASSERT_TRUE(RunCalculation(listing_path)) << recorder.All();
        const std::string listing = hand::ReadText(listing_path);
        const int n = primary_atom_count;
        ASSERT_EQ(n, 5);
        const double per_100 = per_cell ? 1.0 : 10000.0 / (n * n);
        const std::vector<ModeSet> sets = OracleSets(bond_force, angle_force, polarisability);
        double nrvs_sum = 0.0;
        // A1, E, F2 and F2: nine vibrations.
        ASSERT_EQ(sets.size(), 4u);
        int vibrations = 0;
        for (const ModeSet& s : sets) vibrations += s.partners;
        EXPECT_EQ(vibrations, 9);

        int matched = 0;
        for (int mi = 0; mi < mode_counts[0]; ++mi) {
            const double w = mode_frequencies[0][static_cast<size_t>(mi)];
            const ModeSet* set = nullptr;
            for (const ModeSet& s : sets)
                if (std::fabs(s.wavenumber - w) < 1e-6 * w) set = &s;
            if (!set) continue;   // translations and rotations
            ++matched;
            SCOPED_TRACE(w);
            const double ir = ir_intensities[0][static_cast<size_t>(mi)];
            const double raman = raman_intensities[0][static_cast<size_t>(mi)];
            const double dp = depolarization_ratios[0][static_cast<size_t>(mi)];
            const double scale = 1e-6 * (set->ir + 1e-3) * per_100;
            EXPECT_NEAR(ir, set->ir * per_100, scale);
            EXPECT_NEAR(raman, set->raman * per_100, 1e-6 * set->raman * per_100 + 1e-15);
            const double b = SpectraPlotParams.raman_factor_b;
            const double expected_dp = set->raman >= 1e-12 ? 0.75 * b * set->aniso / 45.0 / set->raman : 0.75;
            EXPECT_NEAR(dp, expected_dp, 1e-6);
            // Carbon, the NRVS-active atom, sits at the centre of mass: only
            // the F2 modes move it. The average carries the degeneracy
            // (3 F); each axis of a triply degenerate mode holds the sum
            // over the axes, F.
            const double* nrvs = &nrvs_factors[0][static_cast<size_t>(4 * mi)];
            nrvs_sum += nrvs[0];
            if (set->partners == 3) {
                for (int k = 1; k <= 3; ++k) EXPECT_NEAR(nrvs[k], nrvs[0] / 3.0, 1e-9);
                EXPECT_GT(nrvs[0], 0.01);
            } else {
                for (int k = 0; k < 4; ++k) EXPECT_NEAR(nrvs[k], 0.0, 1e-12);
            }
            // The dipole components add up to the IR intensity.
            const double* d = &dipole_derivatives[0][static_cast<size_t>(3 * mi)];
            EXPECT_NEAR(d[0] + d[1] + d[2], ir, 1e-9 * (ir + 1e-9));
            // The mode's line in the listing carries these values.
            char line[128];
            std::snprintf(line, sizeof line, "\n#### %3d%8.1f (%6.1f)  IR-INT:%10.2E  R-INT:%10.2E  DP:%10.2E\n", mi + 1, w,
                          mode_observed_frequencies[0][static_cast<size_t>(mi)], ir, raman, dp);
            EXPECT_NE(listing.find(line), std::string::npos) << line;
        }
        // One listed partner per degenerate set.
        EXPECT_EQ(matched, 4);
        // Sum rule: the vibrations share the carbon's three degrees of
        // freedom less the part the translations take, 3 (1 - m_C / M).
        const double m_c = 12.011, m_total = 12.011 + 4 * 1.008;
        EXPECT_NEAR(nrvs_sum, 3.0 * (1.0 - m_c / m_total), 1e-9);
        // The charges make the F2 modes infrared-active.
        double strongest = 0.0;
        for (const ModeSet& s : sets) strongest = std::max(strongest, s.ir);
        EXPECT_GT(strongest, 1e-6);
        // The totally symmetric stretch, the one set of a single mode:
        // isotropic tensor, no IR; it is Raman-active, so the Raman
        // comparison above is not a comparison of zeros.
        const ModeSet* a1 = nullptr;
        for (const ModeSet& s : sets)
            if (s.partners == 1) a1 = &s;
        ASSERT_NE(a1, nullptr);
        EXPECT_NEAR(a1->wavenumber, 1302.8 * std::sqrt(bond_force / 1.008), 1e-6 * a1->wavenumber);
        EXPECT_GT(a1->raman, 0.0);
        EXPECT_LT(a1->aniso, 1e-12 * a1->raman);
        EXPECT_LT(a1->ir, 1e-20);
    }
}

}  // namespace
