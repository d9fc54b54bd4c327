// Gauss-Newton refinement of force constants against observed wavenumbers,
// checked against closed forms: carbon monoxide as a diatomic, and water
// with its valence field and a bond-bond interaction (the wavenumbers of
// both molecules in closed form, the constants that give the observed
// values solved from them); the revert after a worse cycle, the stops on
// normal equations that cannot be solved, and Esc during the cycles.
#include "refinement_fixture.h"

#include "run/calc_progress.h"

namespace {

using namespace refinement;

// ---- carbon monoxide --------------------------------------------------------------------

TEST_F(RefinementTest, OneObservationMovesTheDiatomicToItsWavenumber)
{
    const double mu = 1.0 / 12.000 + 1.0 / 15.995, observed = 2169.90;
    CarbonMonoxide(18.0);
    AppendObservedWavenumber(1, 0, observed, 1, 6);
    const std::string listing = Run();

    // One quantum of the mode gives the bond a derivative of q / k: the
    // solution is k o / w, and the step doubles the change.
    const double w0 = Wavenumber(18.0 * mu);
    EXPECT_NEAR(w0, 2110.92, 0.005);
    const double first = 18.0 * (2.0 * observed / w0 - 1.0);
    EXPECT_NEAR(first, 19.0059, 5e-5);
    EXPECT_NE(listing.find("\n Determinant=  1.0000e+00\n"), std::string::npos) << listing;
    const std::string cycle1 = " --- Cycle   1 - New values of force constants:\n\n   1:";
    const size_t at = listing.find(cycle1);
    ASSERT_NE(at, std::string::npos) << listing;
    EXPECT_NEAR(std::strtod(listing.c_str() + at + cycle1.size(), nullptr), first, 5e-5);
    // The run ends at the constant whose wavenumber is the observed one,
    // stored in the specification.
    const double exact = (observed / 1302.8) * (observed / 1302.8) / mu;
    EXPECT_NEAR(bond_specs[0].force, exact, 1e-4);
    EXPECT_NEAR(exact, 19.0199, 5e-5);
    EXPECT_NEAR(mode_frequencies[0][0], observed, 0.01);
    // Every cycle line, and the least-squares flag is back in the descriptor.
    char line[80];
    std::snprintf(line, sizeof line, "\n -- Cycle   1 -  Av Dev:%8.2f  Av Sq Dev:%9.1f\n", observed - w0,
                  (observed - w0) * (observed - w0));
    EXPECT_NE(listing.find(line), std::string::npos) << line << listing;
    EXPECT_EQ(fcon_descriptors[1].refine, 0);
    EXPECT_FALSE(recorder.Saw("Least squares stopped"));
}

// ---- water ------------------------------------------------------------------------------

// The solver path the refinement runs on: the symmetric blocks of the C2v
// species, the mass-weighted Cartesian problem of a structure without
// symmetry, and the general eigen solver on symmetry coordinates.
struct SolverPath {
    const char* name;
    bool p1;
    bool general;
};

void PrintTo(const SolverPath& p, std::ostream* out) { *out << p.name; }

class WaterRefinementTest : public RefinementTest, public ::testing::WithParamInterface<SolverPath> {};

TEST_P(WaterRefinementTest, BothConstantsComeBackWithinThreeCycles)
{
    const SolverPath path = GetParam();
    general_solver_only = path.general;
    const std::array<double, 3> nu = WaterWavenumbers(8.4, 0.76, 0.0);
    EXPECT_NEAR(nu[0], 3906.23, 0.005);
    EXPECT_NEAR(nu[1], 3850.22, 0.005);
    EXPECT_NEAR(nu[2], 1732.36, 0.005);
    Water(path.p1, 8.0, 0.70);
    ObserveWater(path.p1, {3906.23, 3850.22, 1732.36});
    const std::string listing = Run();

    EXPECT_NEAR(bond_specs[0].force, 8.4, 8.4e-3);
    EXPECT_NEAR(angle_specs[0].force, 0.76, 0.76e-3);
    EXPECT_NE(listing.find("\n------------------------------------\n Least Squares - Step Factor:  1.00  End Criterion:  10.00\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find(" Force constants selected and starting values:\n\n   1:   8.0000   2:   0.7000 \n"),
              std::string::npos);
    const int cycles = CountOf(listing, "\n -- Cycle ");
    EXPECT_GE(cycles, 2);
    EXPECT_LE(cycles, 3);
    for (int e = 1; e <= cycles; ++e) {
        char line[64];
        std::snprintf(line, sizeof line, "\n -- Cycle %3d -  Av Dev:", e);
        EXPECT_NE(listing.find(line), std::string::npos) << line;
    }
    // One line of correlation coefficients for two constants, every cycle.
    EXPECT_EQ(CountOf(listing, "\n Correlation Coefficients\n"), cycles);
    for (size_t at = listing.find("\n Correlation Coefficients\n"); at != std::string::npos;
         at = listing.find("\n Correlation Coefficients\n", at + 1)) {
        const std::string block = listing.substr(at + 27, listing.find("\n Determinant=", at) - at - 27);
        EXPECT_EQ(CountOf(block, "\n"), 1) << block;
        EXPECT_EQ(block.size(), 8u) << block;   // " %6.3f" and the line end
    }
    // The values listed after the last cycle are the ones stored.
    const auto values = LastNewValues(listing);
    ASSERT_EQ(values.size(), 2u) << listing;
    EXPECT_NEAR(values[0].second, bond_specs[0].force, 5e-5);
    EXPECT_NEAR(values[1].second, angle_specs[0].force, 5e-5);
    // The energies of the motions agree with the quanta.
    EXPECT_EQ(listing.find("*** CALCULATED ENERGY RATIO"), std::string::npos);
    int recalculated = 0;
    for (size_t at = listing.find("\n####"); at != std::string::npos; at = listing.find("\n####", at + 1)) {
        const double w = std::strtod(listing.c_str() + at + 9, nullptr);
        const size_t line = listing.find(" *** Freq Recalculated from Atomic Motions:", at);
        ASSERT_NE(line, std::string::npos);
        EXPECT_NEAR(std::strtod(listing.c_str() + line + 43, nullptr), w, 0.01 * w);
        ++recalculated;
    }
    EXPECT_EQ(recalculated, 3);
    // The ranked table shows the values the final pass was calculated with.
    for (const auto& [section, value] : {std::pair<const char*, double>{"\n Bonds\n", bond_specs[0].force},
                                         std::pair<const char*, double>{"\n Angles \n", angle_specs[0].force}}) {
        const size_t at = listing.rfind(section);
        ASSERT_NE(at, std::string::npos) << section;
        int number = 0;
        double listed = 0.0;
        ASSERT_EQ(std::sscanf(listing.c_str() + at + std::strlen(section), "%d %lf", &number, &listed), 2);
        EXPECT_NEAR(listed, value, 5e-4) << section;
    }
    // The final pass lists the fitted wavenumbers; the flags are back.
    EXPECT_NE(listing.find("\n Frequencies - Av Sq Dev:"), std::string::npos);
    EXPECT_EQ(fcon_descriptors[1].refine, 0);
    EXPECT_EQ(fcon_descriptors[2].refine, 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, WaterRefinementTest,
                         ::testing::Values(SolverPath{"SymmetryBlocks", false, false},
                                           SolverPath{"WholeStructure", true, false},
                                           SolverPath{"GeneralSolver", false, true}),
                         [](const ::testing::TestParamInfo<SolverPath>& info) { return std::string(info.param.name); });

TEST_F(RefinementTest, AStepTooLongIsTakenBack)
{
    lsq_step_factor = 5.0;
    Water(false, 8.0, 0.70);
    ObserveWater(false, WaterWavenumbers(8.4, 0.76, 0.0));
    const std::string listing = Run();
    // The second cycle is worse than the first: its values go, and the
    // final pass is made with the starting values.
    EXPECT_NE(listing.find(" Least Squares - Step Factor:  5.00  End Criterion:  10.00\n"), std::string::npos);
    EXPECT_EQ(CountOf(listing, "\n -- Cycle "), 2) << listing;
    const size_t revert = listing.find("\n Revert to Values from Last Cycle\n");
    ASSERT_NE(revert, std::string::npos) << listing;
    EXPECT_NE(listing.find(" --- Cycle   1 - New values of force constants:\n\n   1:   8.0000   2:   0.7000 \n", revert),
              std::string::npos)
        << listing;
    EXPECT_EQ(bond_specs[0].force, 8.0);
    EXPECT_EQ(angle_specs[0].force, 0.70);
    // The final pass is calculated with them.
    const std::array<double, 3> start = WaterWavenumbers(8.0, 0.70, 0.0);
    EXPECT_NEAR(mode_frequencies[0][0], start[1], 1e-6 * start[1]);
}

TEST_F(RefinementTest, AnInteractionIsRefinedInItsSpecification)
{
    // Observed values of f_r 8.4, f_a 0.76 and f_rr -0.1; the interaction and
    // the angle refined from 0 and 0.70.
    const std::array<double, 3> nu = WaterWavenumbers(8.4, 0.76, -0.1);
    EXPECT_NEAR(nu[0], 3929.41, 0.005);
    EXPECT_NEAR(nu[1], 3827.26, 0.005);
    EXPECT_NEAR(nu[2], 1732.35, 0.005);
    Water(false, 8.4, 0.70);
    bond_specs[0].lsq_fixed = 1;
    Interaction(0.0, 0);
    ObserveWater(false, nu);
    const std::string listing = Run();
    EXPECT_EQ(bond_specs[0].force, 8.4);
    EXPECT_NEAR(angle_specs[0].force, 0.76, 1e-4);
    EXPECT_NEAR(interaction_specs[0].force, -0.1, 1e-4);
    EXPECT_NE(listing.find(" Force constants selected and starting values:\n\n   2:   0.7000   3:   0.0000 \n "), std::string::npos)
        << listing;
    EXPECT_EQ(fcon_descriptors[3].refine, 0);
    EXPECT_EQ(fcon_descriptors[1].refine, 1);
}

TEST_F(RefinementTest, OneObservationSolvesAnInteractionOfNegativeDerivative)
{
    // Only the B2 wavenumber, only the interaction refined: its energy in
    // the antisymmetric stretch is negative, and the step must follow the
    // sign of the derivative.
    const std::array<double, 3> nu = WaterWavenumbers(8.4, 0.76, -0.1);
    Water(false, 8.4, 0.76);
    bond_specs[0].lsq_fixed = 1;
    angle_specs[0].lsq_fixed = 1;
    Interaction(-0.02, 0);
    AppendObservedWavenumber(4, 0, nu[0], 1, 6);
    const std::string listing = Run();
    const double g = 1.0 / kMassH + (1.0 - std::cos(WaterAngle())) / kMassO;
    const double exact = 8.4 - (nu[0] / 1302.8) * (nu[0] / 1302.8) / g;
    EXPECT_NEAR(exact, -0.1, 1e-9);
    EXPECT_NEAR(interaction_specs[0].force, exact, 1e-5) << listing;
    EXPECT_NE(listing.find("\n Determinant=  1.0000e+00\n"), std::string::npos);
    EXPECT_EQ(listing.find("Correlation Coefficients"), std::string::npos);
}

TEST_F(RefinementTest, TwoObservationsDetermineTwoConstants)
{
    // The B2 and the A1 stretch alone: the energy of a mode has no constant
    // part, so two wavenumbers fix the bond and the angle.
    Water(false, 8.0, 0.70);
    ObserveWater(false, WaterWavenumbers(8.4, 0.76, 0.0), {1, 1, 0});
    const std::string listing = Run();
    EXPECT_FALSE(recorder.Saw("Least squares stopped")) << recorder.All();
    EXPECT_NEAR(bond_specs[0].force, 8.4, 8.4e-3) << listing;
    EXPECT_NEAR(angle_specs[0].force, 0.76, 0.76e-3) << listing;
}

// ---- normal equations that cannot be solved -------------------------------------------

// The refinement cannot go on: the message names why, nothing moves, and
// the final pass lists the values of the last good cycle.
struct StopCase {
    const char* name;
    int model;
    const char* reason;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class RefinementStopTest : public RefinementTest, public ::testing::WithParamInterface<StopCase> {
protected:
    void Model(int which)
    {
        switch (which) {
        case 0:   // one observation for two constants
            Water(false, 8.0, 0.70);
            ObserveWater(false, WaterWavenumbers(8.4, 0.76, 0.0), {1, 0, 0});
            break;
        case 1:   // no observation matched
            Water(false, 8.0, 0.70);
            ObserveWater(false, WaterWavenumbers(8.4, 0.76, 0.0), {0, 0, 0});
            break;
        case 2:   // the first refined constant (H-H, never found) has no derivative
            Bond(1, 1, 5.0);
            Water(false, 8.0, 0.70);
            bond_specs[1].lsq_fixed = 1;
            ObserveWater(false, WaterWavenumbers(8.4, 0.76, 0.0));
            break;
        case 3:   // one observation, one refined constant without derivative
            CarbonMonoxide(18.0);
            bond_specs[0].lsq_fixed = 1;
            Bond(6, 6, 5.0);
            AppendObservedWavenumber(1, 0, 2169.90, 1, 6);
            break;
        }
    }
};

TEST_P(RefinementStopTest, NothingMovesAndTheRunListsTheLastGoodValues)
{
    Model(GetParam().model);
    std::vector<double> before;
    for (const BondSpec& b : bond_specs) before.push_back(b.force);
    for (const AngleSpec& a : angle_specs) before.push_back(a.force);
    const std::string listing = Run();
    const std::string message = std::string("Least squares stopped: ") + GetParam().reason;
    EXPECT_NE(listing.find("\n *** " + message), std::string::npos) << listing;
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].caption, "Warning");
    EXPECT_EQ(recorder.entries[0].text.find(message), 0u) << recorder.All();
    EXPECT_NE(recorder.entries[0].text.find("the values of the last good cycle are kept"), std::string::npos);
    // One cycle and the final pass; nothing moved.
    EXPECT_EQ(CountOf(listing, "\n -- Cycle "), 1) << listing;
    EXPECT_EQ(CountOf(listing, "New values of force constants"), 1);
    EXPECT_NE(listing.find(" --- Cycle   0 - New values of force constants:"), std::string::npos);
    size_t i = 0;
    for (const BondSpec& b : bond_specs) EXPECT_EQ(b.force, before[i++]);
    for (const AngleSpec& a : angle_specs) EXPECT_EQ(a.force, before[i++]);
    EXPECT_NE(listing.find("     List of Frequencies\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefinementStopTest,
    ::testing::Values(StopCase{"OneObservationForTwoConstants", 0,
                               "1 matched observed wavenumbers cannot determine 2 refined force constants - "},
                      StopCase{"NoObservationMatched", 1,
                               "0 matched observed wavenumbers cannot determine 2 refined force constants"},
                      StopCase{"FirstConstantWithoutDerivative", 2, "the normal equations are singular"},
                      StopCase{"OneObservationWithoutDerivative", 3, "the normal equations are singular"}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(RefinementStopTest, ACycleWithoutObservationsListsZeroDeviations)
{
    Model(1);
    const std::string listing = Run();
    EXPECT_NE(listing.find("\n -- Cycle   1 -  Av Dev:    0.00  Av Sq Dev:      0.0\n"), std::string::npos) << listing;
}

// ---- Esc ---------------------------------------------------------------------------------

// Presses Esc once the second cycle has begun.
class EscInCycleTwo : public CalculationProgress {
public:
    bool RefreshStatus() override { return true; }
    int TakeKeyPress() override
    {
        if (pressed || std::strcmp(progress_line1, "Least squares cycle 2") != 0) return 0;
        pressed = true;
        return 27;
    }
    bool pressed = false;
};

TEST_F(RefinementTest, EscAndCancelLeaveEveryForceConstantAsItWas)
{
    // The angle and the interaction move in the first cycle; the
    // interaction lives in its specification.
    Water(false, 8.4, 0.70);
    bond_specs[0].lsq_fixed = 1;
    Interaction(0.0, 0);
    ObserveWater(false, WaterWavenumbers(8.4, 0.76, -0.1));
    const ForceSpecSnapshot before = ForceSpecSnapshot::Take();
    EscInCycleTwo window;
    progress_window = &window;
    recorder.Answer(wxCANCEL);
    const std::string listing = Run(false);
    progress_window = nullptr;
    ASSERT_TRUE(window.pressed);
    EXPECT_TRUE(recorder.Saw("Calculation halted - OK to continue, CANCEL to abort")) << recorder.All();
    // The first step was made...
    EXPECT_NE(listing.find(" --- Cycle   1 - New values of force constants:"), std::string::npos) << listing;
    // ...and taken back with everything else.
    EXPECT_EQ(bond_specs[0].force, before.bond_specs[0].force);
    EXPECT_EQ(bond_specs[0].lsq_fixed, 1);
    EXPECT_EQ(angle_specs[0].force, before.angle_specs[0].force);
    EXPECT_EQ(interaction_specs[0].force, before.interaction_specs[0].force);
    EXPECT_EQ(interaction_specs[0].lsq_fixed, 0);
    ASSERT_GE(fcon_vector.size(), 3u);
    EXPECT_EQ(fcon_vector[2].value, 0.70);
    // The descriptors hold the least-squares words again.
    EXPECT_EQ(fcon_descriptors[1].refine, 1);
    EXPECT_EQ(fcon_descriptors[2].refine, 0);
    EXPECT_EQ(fcon_descriptors[3].refine, 0);
    EXPECT_EQ(results_valid, 0);
}

}  // namespace
