// The stepping refinement against closed forms: water recovering f_r and
// f_a, carbon monoxide for the directions of the search (its one wavenumber
// in closed form), a force constant without effect, the clamps of the
// settings, the Cancel button and Esc (every force constant as before the
// run), and the refinement on NRVS spectra (FeO: one stretch whose NRVS
// line is a Gaussian in closed form).
#include "iron_oxide_nrvs.h"
#include "refinement_fixture.h"

#include "calc/stepping_refinement.h"
#include "model/observed_spectra.h"
#include "run/calc_progress.h"
#include "spectra/nrvs_scaling.h"

#include <functional>
#include <memory>
#include <new>

namespace {

using namespace refinement;
using iron_oxide::kMassFe;
using iron_oxide::kMassOxygen;

// The progress window of a test: the Cancel button pressed, or Esc, once
// when the run shows the lines the test waits for.
class ScriptedProgress : public CalculationProgress {
public:
    bool RefreshStatus() override
    {
        if (cancelled || !cancel_when || !cancel_when()) return true;
        cancelled = true;
        return false;
    }
    int TakeKeyPress() override
    {
        if (escaped || !escape_when || !escape_when()) return 0;
        escaped = true;
        return 27;
    }
    std::function<bool()> cancel_when, escape_when;
    bool cancelled = false, escaped = false;
};

// The status lines show line1 and line2 (null: any).
bool Lines(const char* line1, const char* line2)
{
    return (!line1 || std::strcmp(progress_line1, line1) == 0) && (!line2 || std::strcmp(progress_line2, line2) == 0);
}

// Every mode the solver goes through, to count the solutions.
int modes_seen = 0;
void CountMode() { ++modes_seen; }
// Memory that runs out once the solver has begun this many modes.
int modes_before_failure = 0;
void RunOutOfMemoryAfterSomeModes()
{
    if (++modes_seen > modes_before_failure)
        throw std::bad_alloc();
}

// The number that follows fragment in text (NaN when there is none).
double NumberAfter(const std::string& text, const std::string& fragment, size_t from = 0)
{
    const size_t at = text.find(fragment, from);
    if (at == std::string::npos) return std::nan("");
    return std::strtod(text.c_str() + at + fragment.size(), nullptr);
}

class SteppingTest : public RefinementTest {
protected:
    void SetUp() override
    {
        RefinementTest::SetUp();
        calc_type = 2;
        lsq_increment = 0.01;
        lsq_negative_increment = 0;
        lsq_change_limit = 0.5;
        lsq_freq_end_criterion = 1e-6;
        lsq_nrvs_end_criterion = 1e-6;
        lsq_do_errors = lsq_do_correlations = 0;
        lsq_correlation_step_factor = 1.0;
        lsq_error_relative_change = 0.005;
        lsq_use_frequencies = 0;
        lsq_freq_deviation_factor = 1.0;
        modes_seen = 0;
        mode_watch.begin_mode = CountMode;
    }
    void TearDown() override
    {
        mode_watch = ModeWatch();
        lsq_do_errors = lsq_do_correlations = 0;
        RefinementTest::TearDown();
    }
    // Solutions so far: every solution of CO goes through its one mode in
    // each configuration solved.
    static int Solutions(int modes_per_solution = 1) { return modes_seen / modes_per_solution; }
};

// ---- water -----------------------------------------------------------------------------

// Memory that runs out in the middle of a refinement, while it tries new
// values, fails the run with one message; the force constants are the
// user's again, not the values tried.
TEST_F(SteppingTest, MemoryThatRunsOutMidwayLeavesTheStartingValues)
{
    const std::array<double, 3> nu = WaterWavenumbers(8.4, 0.76, 0.0);
    Water(false, 8.0, 0.70);
    ObserveWater(false, nu);
    // Three modes a solution: the start, then into the trials of cycle 1.
    modes_before_failure = 7;
    mode_watch.begin_mode = RunOutOfMemoryAfterSomeModes;
    Run(false);
    EXPECT_GT(modes_seen, modes_before_failure);
    EXPECT_EQ(recorder.All(), "[Error] The calculation failed: not enough memory\n");
    EXPECT_EQ(bond_specs[0].force, 8.0);
    EXPECT_EQ(angle_specs[0].force, 0.70);
    EXPECT_EQ(results_valid, 0);
    EXPECT_FALSE(IsCalculationRunning());
}

TEST_F(SteppingTest, WaterComesBackWithinOneIncrement)
{
    const std::array<double, 3> nu = WaterWavenumbers(8.4, 0.76, 0.0);
    Water(false, 8.0, 0.70);
    ObserveWater(false, nu);
    const std::string listing = Run();
    EXPECT_NEAR(bond_specs[0].force, 8.4, 0.01) << listing;
    EXPECT_NEAR(angle_specs[0].force, 0.76, 0.01) << listing;

    EXPECT_NE(listing.find("\n------------------------------------\n\n Least Squares - fcon increment:   0.0100  Limit for "
                           "fcon change:  0.500\n\n Factor for squared intensity deviations: "),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find(" Force constants selected and starting values:\n\n   1:   8.0000   2:   0.7000 \n"),
              std::string::npos);
    // Cycle 0: the average squared deviation of the starting values.
    const std::array<double, 3> start = WaterWavenumbers(8.0, 0.70, 0.0);
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) sum += (nu[k] - start[k]) * (nu[k] - start[k]);
    const std::string zero = " --- Cycle   0 - Frequencies - Av Sq Dev: ";
    EXPECT_NEAR(NumberAfter(listing, zero), sum / 3.0, 1e-5 * sum / 3.0) << listing;
    const size_t at = listing.find(zero);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(listing.find("\n\n---------------------------------------------\n\n", at),
              listing.find('\n', at)) << listing;
    // Every cycle line, the last converged and its values the stored ones.
    const int cycles = CountOf(listing, "  Fract. change: ");
    EXPECT_GE(cycles, 2);
    for (int c = 1; c <= cycles; ++c) {
        char line[64];
        std::snprintf(line, sizeof line, "\n --- Cycle %3d - Frequencies - Av Sq Dev: ", c);
        EXPECT_NE(listing.find(line), std::string::npos) << line;
    }
    // The last cycle line shows the deviation of the values it kept.
    const std::array<double, 3> end = WaterWavenumbers(bond_specs[0].force, angle_specs[0].force, 0.0);
    double kept = 0.0;
    for (int k = 0; k < 3; ++k) kept += (nu[k] - end[k]) * (nu[k] - end[k]);
    char last[64];
    std::snprintf(last, sizeof last, "\n --- Cycle %3d - Frequencies - Av Sq Dev: ", cycles);
    EXPECT_NEAR(NumberAfter(listing, last), kept / 3.0, 1e-5 * kept / 3.0 + 1e-9) << listing;
    const auto values = LastNewValues(listing);
    ASSERT_EQ(values.size(), 2u) << listing;
    EXPECT_NEAR(values[0].second, bond_specs[0].force, 5e-5);
    EXPECT_NEAR(values[1].second, angle_specs[0].force, 5e-5);
    // The final pass listed the modes; the closing listings follow.
    EXPECT_EQ(CountOf(listing, "\n####"), 3);
    EXPECT_NE(listing.find("\n Ranked contribution of force constants"), std::string::npos);
    EXPECT_NE(listing.find("     List of Frequencies\n"), std::string::npos);
    EXPECT_EQ(fcon_descriptors[1].refine, 0);
    EXPECT_EQ(fcon_descriptors[2].refine, 0);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

// The fractional changes of the cycles, in order.
std::vector<double> Fractions(const std::string& listing)
{
    std::vector<double> out;
    const std::string key = "  Fract. change: ";
    for (size_t at = listing.find(key); at != std::string::npos; at = listing.find(key, at + 1))
        out.push_back(std::strtod(listing.c_str() + at + key.size(), nullptr));
    return out;
}

class SteppingCriterionTest : public SteppingTest, public ::testing::WithParamInterface<double> {};

TEST_P(SteppingCriterionTest, ZeroOrLessWorksAsATenth)
{
    // Water without symmetry, one of its bonds given a second constant: the
    // search zig-zags down a valley in small steps, towards wavenumbers no
    // field fits exactly, and its late cycles gain little.
    lsq_freq_end_criterion = GetParam();
    lsq_increment = 0.003;
    Water(true, 8.0, 0.70);
    ManualBondSpec& second = NewRecord(manual_bond_specs);
    SetTuples(second.pairs, {AtomPair{1, 2}});
    second.force = 0.5;
    ObserveWater(true, {3900.0, 3850.0, 1700.0});
    const std::vector<double> fractions = Fractions(Run());
    ASSERT_GE(fractions.size(), 2u);
    for (size_t c = 0; c + 1 < fractions.size(); ++c) EXPECT_GT(fractions[c], 0.1) << c;
    // The last cycle still lowered the deviation: a criterion taken as it
    // stands would have gone on.
    EXPECT_LE(fractions.back(), 0.1);
    EXPECT_GT(fractions.back(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Criteria, SteppingCriterionTest, ::testing::Values(0.0, -2.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return std::string(info.param == 0.0 ? "Zero" : "Negative");
                         });

// ---- the settings' working copies ------------------------------------------------------

struct ClampCase {
    const char* name;
    double increment, limit;
    const char* header;
    double stored_limit;
};

void PrintTo(const ClampCase& c, std::ostream* out) { *out << c.name; }

class SteppingClampTest : public SteppingTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(SteppingClampTest, HeaderShowsTheWorkingValues)
{
    const ClampCase& c = GetParam();
    lsq_increment = c.increment;
    lsq_change_limit = c.limit;
    CarbonMonoxide(19.0);
    AppendObservedWavenumber(1, 0, 2169.90, 1, 6);
    const std::string listing = Run();
    EXPECT_NE(listing.find(c.header), std::string::npos) << listing;
    EXPECT_EQ(lsq_change_limit, c.stored_limit);
    EXPECT_EQ(lsq_increment, c.increment);   // only a working copy changes
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SteppingClampTest,
    ::testing::Values(
        ClampCase{"IncrementAboveHalf", 0.7, 0.0, " Least Squares - fcon increment:   0.1000  Limit for fcon change:  0.500\n", 0.5},
        ClampCase{"IncrementZero", 0.0, 0.3, " Least Squares - fcon increment:   0.0010  Limit for fcon change:  0.300\n", 0.3},
        ClampCase{"NegativeLimit", 0.02, -1.0, " Least Squares - fcon increment:   0.0200  Limit for fcon change:  0.500\n", 0.5}),
    [](const ::testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

// ---- the directions of the search (CO: its wavenumber is that of k = 19.0199) ------------

struct DirectionCase {
    const char* name;
    double start;
    bool negative;
    int solutions;   // counted by hand from the closed form
};

void PrintTo(const DirectionCase& c, std::ostream* out) { *out << c.name; }

class SteppingDirectionTest : public SteppingTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(SteppingDirectionTest, TheOtherDirectionOnlyAfterARise)
{
    const DirectionCase& c = GetParam();
    const double mu = 1.0 / 12.000 + 1.0 / 15.995;
    const double observed = 2169.90;
    EXPECT_NEAR((observed / 1302.8) * (observed / 1302.8) / mu, 19.0199, 5e-5);
    lsq_negative_increment = c.negative ? 1 : 0;
    lsq_freq_end_criterion = 0.5;
    CarbonMonoxide(c.start);
    AppendObservedWavenumber(1, 0, observed, 1, 6);
    const std::string listing = Run();
    EXPECT_NEAR(bond_specs[0].force, 19.02, 1e-9) << listing;
    ASSERT_EQ(mode_counts[0], 1);
    EXPECT_EQ(Solutions(), c.solutions) << listing;
}

// The start, then cycle 1; cycle 2 tries both directions and changes
// nothing; then the final pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, SteppingDirectionTest,
    ::testing::Values(
        // 19.01 and 19.02 fall, 19.03 rises: 3 steps, no way back.
        DirectionCase{"FirstDirectionFalls", 19.00, false, 1 + 3 + 2 + 1},
        // 19.05 rises and goes back, then 19.03, 19.02 fall and 19.01 rises.
        DirectionCase{"FirstDirectionRises", 19.04, false, 1 + 1 + 3 + 2 + 1},
        // Downwards first: 19.03, 19.02 fall, 19.01 rises.
        DirectionCase{"DownwardsFirstFalls", 19.04, true, 1 + 3 + 2 + 1},
        DirectionCase{"DownwardsFirstRises", 19.00, true, 1 + 1 + 3 + 2 + 1}),
    [](const ::testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

TEST_F(SteppingTest, APerfectFitEndsAfterOneCycle)
{
    // Observed: the wavenumber the program calculates for k = 19.0 itself,
    // so that the deviation at the start is exactly 0.
    CarbonMonoxide(19.0);
    calc_type = 0;
    Run();
    ASSERT_EQ(mode_counts[0], 1);
    const double own = mode_frequencies[0][0];
    EXPECT_NEAR(own, 1302.8 * std::sqrt(19.0 * (1.0 / 12.000 + 1.0 / 15.995)), 1e-6);
    AppendObservedWavenumber(1, 0, own, 1, 6);
    calc_type = 2;
    modes_seen = 0;
    const std::string listing = Run();
    EXPECT_NE(listing.find(" --- Cycle   0 - Frequencies - Av Sq Dev: 0\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" --- Cycle   1 - Frequencies - Av Sq Dev: 0  Fract. change: 0\n"), std::string::npos)
        << listing;
    EXPECT_EQ(CountOf(listing, "  Fract. change: "), 1);
    EXPECT_EQ(bond_specs[0].force, 19.0);
    // The start, a step each way, the final pass.
    EXPECT_EQ(Solutions(), 4);
}

// ---- a force constant without effect ---------------------------------------------------

struct FrozenCase {
    const char* name;
    bool negative;
    const char* first_word;
    const char* last_value;
};

void PrintTo(const FrozenCase& c, std::ostream* out) { *out << c.name; }

class SteppingFrozenTest : public SteppingTest, public ::testing::WithParamInterface<FrozenCase> {};

TEST_P(SteppingFrozenTest, IsSteppedToTheLimitFrozenAndNeverRefitted)
{
    const FrozenCase& c = GetParam();
    lsq_negative_increment = c.negative ? 1 : 0;
    lsq_increment = 0.1;
    lsq_change_limit = 0.65;
    lsq_do_errors = lsq_do_correlations = 1;
    Bond(1, 1, 5.0);   // H-H: water has no such bond
    Water(false, 8.0, 0.70);
    ObserveWater(false, WaterWavenumbers(8.4, 0.76, 0.0));
    const std::string listing = Run();
    // A rise of at most 1e-7 is no rise: the constant walks until its
    // change is no longer below the limit plus the signed step.
    const std::string frozen = std::string(" *** Cycle   1 - No convergence for fcon   1 - last value: ") + c.last_value +
                               "  Reset to    5.00000\n                 Try a value " + c.first_word +
                               " than the last value. This fcon will not be refined further\n\n";
    EXPECT_NE(listing.find(frozen), std::string::npos) << listing;
    EXPECT_EQ(CountOf(listing, "No convergence for fcon   1"), 2);   // both directions, in cycle 1 only
    EXPECT_EQ(bond_specs[0].force, 5.0);
    EXPECT_EQ(bond_specs[0].lsq_fixed, 0);
    // Not in the values of later cycles.
    const size_t cycle1 = listing.find(" --- Cycle   1 - New values of force constants:\n\n   2:");
    EXPECT_NE(cycle1, std::string::npos) << listing;
    // The estimates: no error, an outer constant only.
    EXPECT_NE(listing.find("\n FCON   1   is not convergent\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" Changing fcon   1:"), std::string::npos);
    EXPECT_EQ(listing.find(" Causes changes in fcon   1:"), std::string::npos);
    EXPECT_EQ(NumberAfter(listing, "   Ratio of change in fcon   2 over change in fcon   1:"), 0.0) << listing;
    EXPECT_EQ(CountOf(listing, "   Ratio of change in fcon "), 4);   // 2-3, 3-2, 1-2 and 1-3
    EXPECT_NEAR(angle_specs[0].force, 0.76, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SteppingFrozenTest,
                         ::testing::Values(FrozenCase{"Upwards", false, "more", "   5.80000"},
                                           // Downwards the bound is the limit less the step.
                                           FrozenCase{"Downwards", true, "less", "   4.40000"}),
                         [](const ::testing::TestParamInfo<FrozenCase>& info) { return std::string(info.param.name); });

// ---- Cancel button and Esc -------------------------------------------------------------

struct StopCase {
    const char* name;
    bool escape;      // Esc answered Cancel, else the Cancel button answered Yes
    const char* line1;
    const char* line2;
    const char* line3;   // null: any
    bool final_pass;   // the search ended with its final pass first
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class SteppingStopTest : public SteppingTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SteppingStopTest, TheRunEndsWithEveryForceConstantAsBefore)
{
    const StopCase& c = GetParam();
    lsq_do_errors = lsq_do_correlations = 1;
    Water(false, 8.0, 0.70);
    Interaction(0.0, 0);
    ObserveWater(false, WaterWavenumbers(8.4, 0.76, -0.1));
    const ForceSpecSnapshot before = ForceSpecSnapshot::Take();
    ScriptedProgress window;
    const auto when = [&c]() {
        return Lines(c.line1, c.line2) && (!c.line3 || std::strcmp(progress_line3, c.line3) == 0);
    };
    (c.escape ? window.escape_when : window.cancel_when) = when;
    progress_window = &window;
    recorder.Answer(c.escape ? wxCANCEL : wxYES);
    const std::string listing = Run(false);
    progress_window = nullptr;
    ASSERT_TRUE(window.cancelled || window.escaped);
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    if (c.escape) {
        EXPECT_EQ(recorder.entries[0].text, "Calculation halted - OK to continue, CANCEL to abort");
    } else {
        EXPECT_EQ(recorder.entries[0].text, "Cancel button pressed - stop least-squares now?");
        EXPECT_EQ(recorder.entries[0].caption, "");
        EXPECT_EQ(recorder.entries[0].style & (wxYES_NO | wxOK | wxCANCEL), wxYES_NO);
    }
    // The final pass lists the modes only after the Cancel button.
    EXPECT_EQ(CountOf(listing, "\n####") > 0, c.final_pass) << listing;
    EXPECT_EQ(listing.find("     List of Frequencies\n"), std::string::npos);
    EXPECT_EQ(listing.find("Ranked contribution"), std::string::npos);
    // Every force constant and flag as before the run.
    EXPECT_EQ(bond_specs[0].force, before.bond_specs[0].force);
    EXPECT_EQ(angle_specs[0].force, before.angle_specs[0].force);
    EXPECT_EQ(interaction_specs[0].force, before.interaction_specs[0].force);
    EXPECT_EQ(bond_specs[0].lsq_fixed, 0);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(fcon_descriptors[static_cast<size_t>(k)].refine, 0) << k;
    ASSERT_GE(fcon_vector.size(), 3u);
    EXPECT_EQ(fcon_vector[1].value, 8.0);
    EXPECT_EQ(fcon_vector[2].value, 0.70);
    EXPECT_EQ(results_valid, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SteppingStopTest,
    ::testing::Values(
        // The bond has moved when the angle's turn comes.
        StopCase{"CancelButtonInTheSearch", false, "Least squares cycle 1", "Refining FCON 2", nullptr, true},
        StopCase{"EscInTheSearch", true, "Least squares cycle 1", "Refining FCON 2", nullptr, false},
        StopCase{"EscInTheErrors", true, nullptr, nullptr, "Now doing errors", true},
        StopCase{"EscInTheCorrelations", true, "Least squares cycle 1", "Refining FCON 3", "Now doing correlations",
                 true}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(SteppingTest, CancelButtonAnsweredNoGoesOn)
{
    Water(false, 8.0, 0.70);
    ObserveWater(false, WaterWavenumbers(8.4, 0.76, 0.0));
    ScriptedProgress window;
    window.cancel_when = [] { return Lines("Least squares cycle 1", "Refining FCON 2"); };
    progress_window = &window;
    recorder.Answer(wxNO);
    const std::string listing = Run();
    progress_window = nullptr;
    EXPECT_TRUE(window.cancelled);
    EXPECT_EQ(recorder.Count("Cancel button pressed - stop least-squares now?"), 1);
    EXPECT_NEAR(bond_specs[0].force, 8.4, 0.01);
    EXPECT_NEAR(angle_specs[0].force, 0.76, 0.01);
}

// ---- refinement on NRVS spectra (FeO) --------------------------------------------------


// The NRVS line of the FeO stretch for bond constant k at x cm-1: a
// Gaussian of half width 20 whose area is the Fe share of the mode's
// energy, m(O) / (m(Fe) + m(O)).
double FeoNrvsLine(double k, double x)
{
    const double f = 1302.8 * std::sqrt(k * (1.0 / kMassFe + 1.0 / kMassOxygen));
    const double sigma = 20.0 / 1.1774;
    const double area = kMassOxygen / (kMassFe + kMassOxygen);
    const double height = area / (std::sqrt(2 * 3.14159265358979) * sigma);
    return std::fabs(x - f) <= 5 * sigma ? height * std::exp(-0.5 * (x - f) * (x - f) / (sigma * sigma)) : 0.0;
}

class NrvsSteppingTest : public SteppingTest {
protected:
    void SetUp() override
    {
        SteppingTest::SetUp();
        calc_type = 3;
        settings_ = std::make_unique<iron_oxide::NrvsSettingsScope>(1.0, 700.0, 1e6);
    }
    void TearDown() override
    {
        settings_.reset();
        for (NrvsOrientation& o : nrvs_orientations[0]) o.refine = 0;
        SteppingTest::TearDown();
    }
    static void IronOxide(double k) { iron_oxide::IronOxide(k); }
    // Observed: the curve at the given abscissae.
    static void Observe(const std::vector<double>& x, const std::function<double(double)>& y)
    {
        ASSERT_TRUE(AllocObservedSpectrum(0, 2, 0, static_cast<int>(x.size()) + 20, true));
        for (size_t i = 0; i < x.size(); ++i) {
            observed_abscissae[0][2][i] = x[i];
            observed_ordinates[0][2][0][i] = y(x[i]);
        }
        observed_abscissa_counts[0][2] = observed_ordinate_counts[0][2][0] = static_cast<int>(x.size());
    }
    std::unique_ptr<iron_oxide::NrvsSettingsScope> settings_;
};

TEST_F(NrvsSteppingTest, WithoutObservedFrequenciesNothingIsDone)
{
    IronOxide(1.3);
    const std::string last = WriteLastListing();
    const std::string listing = Run(false);
    EXPECT_EQ(listing, last);
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text, "No observed frequencies for average or orientations");
    EXPECT_EQ(recorder.entries[0].caption, "Message");
    EXPECT_EQ(listing.find("Least Squares"), std::string::npos);
    EXPECT_EQ(listing.find("Symmetry Analysis"), std::string::npos);
    EXPECT_EQ(bond_specs[0].force, 1.3);
    EXPECT_EQ(modes_seen, 0);
}

struct SpacingCase {
    const char* name;
    std::vector<double> x;
};

void PrintTo(const SpacingCase& c, std::ostream* out) { *out << c.name; }

class NrvsSpacingTest : public NrvsSteppingTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(NrvsSpacingTest, NoSpacingStopsBeforeTheFit)
{
    IronOxide(1.3);
    Observe(GetParam().x, [](double) { return 0.001; });
    const std::string last = WriteLastListing();
    EXPECT_EQ(Run(false), last);
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text.find("The observed NRVS frequencies give no spacing"), 0u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].caption, "Warning");
    EXPECT_EQ(modes_seen, 0);
    EXPECT_EQ(bond_specs[0].force, 1.3);
}

INSTANTIATE_TEST_SUITE_P(Cases, NrvsSpacingTest,
                         ::testing::Values(SpacingCase{"OnePoint", {100.0}},
                                           SpacingCase{"NothingAfterTheFirst", {100.0, 0.005, 0.0}},
                                           SpacingCase{"TwoEqualPoints", {100.0, 100.0}}),
                         [](const ::testing::TestParamInfo<SpacingCase>& info) { return std::string(info.param.name); });

struct NrvsFitCase {
    const char* name;
    bool use_frequencies;
    bool orientations;   // refine on the orientations whose flag is set
};

void PrintTo(const NrvsFitCase& c, std::ostream* out) { *out << c.name; }

class NrvsFitTest : public NrvsSteppingTest, public ::testing::WithParamInterface<NrvsFitCase> {};

TEST_P(NrvsFitTest, TheConstantOfTheObservedSpectrumComesBack)
{
    // Without an observed wavenumber the frequency term is 0.
    lsq_use_frequencies = GetParam().use_frequencies ? 1 : 0;
    lsq_refine_target = GetParam().orientations ? 1 : 0;
    nrvs_orientations[0][0].refine = 1;
    nrvs_orientations[0][1].refine = 1;   // x has no observed curve
    IronOxide(1.40);
    std::vector<double> x;
    for (int i = 0; i <= 200; ++i) x.push_back(5.0 * i);
    Observe(x, [](double at) { return FeoNrvsLine(1.5, at); });
    const std::string listing = Run();
    EXPECT_NEAR(bond_specs[0].force, 1.5, 0.01) << listing;
    EXPECT_EQ(listing.find("nan"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" NRVS frequency limits (cm-1) - low:      0.0;   high:    700.0;\n\n"), std::string::npos)
        << listing;
    const char* zero = lsq_use_frequencies ? " --- Cycle   0 - Frequencies - Av Sq Dev: 0\n\n --- Cycle   0 - NRVS "
                                             "Intensities - Av Sq Dev: "
                                           : " --- Cycle   0 - NRVS Intensities - Av Sq Dev: ";
    EXPECT_NE(listing.find(zero), std::string::npos) << listing;
    EXPECT_EQ(listing.find(" Using orientations:   Average\n\n") != std::string::npos, GetParam().orientations);
    EXPECT_NE(listing.find(" --- Cycle   1 - NRVS Intensities - Av Sq Dev: "), std::string::npos);
    // The spacing weight of 201 points 5 cm-1 apart: (995 - 0) / 200.
    EXPECT_DOUBLE_EQ(nrvs_point_weight, 995.0 / 200.0);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

INSTANTIATE_TEST_SUITE_P(Cases, NrvsFitTest,
                         ::testing::Values(NrvsFitCase{"IntensitiesOnly", false, false},
                                           NrvsFitCase{"WithFrequencyTermButNoObservation", true, false},
                                           NrvsFitCase{"OnTheOrientations", false, true}),
                         [](const ::testing::TestParamInfo<NrvsFitCase>& info) { return std::string(info.param.name); });

}  // namespace

// ---- interaction and Urey-Bradley constants ----------------------------------------------

TEST_F(SteppingTest, WaterAndHeavyWaterGiveBackBondAngleAndInteraction)
{
    Water(false, 8.0, 0.70);
    Interaction(0.0, 0);
    HeavyWaterAsConfiguration2();
    ObserveWater(false, WaterWavenumbers(8.4, 0.76, -0.1));
    const std::array<double, 3> heavy = WaterWavenumbers(8.4, 0.76, -0.1, kMassD);
    AppendObservedWavenumber(kA1, 1, heavy[1], 1, 6);
    AppendObservedWavenumber(kA1, 1, heavy[2], 1, 6);
    AppendObservedWavenumber(kB2, 1, heavy[0], 1, 6);
    const std::string listing = Run();
    EXPECT_NEAR(bond_specs[0].force, 8.4, 0.01) << listing;
    EXPECT_NEAR(angle_specs[0].force, 0.76, 0.01);
    EXPECT_NEAR(interaction_specs[0].force, -0.1, 0.01);
    const auto values = LastNewValues(listing);
    ASSERT_EQ(values.size(), 3u) << listing;
    EXPECT_EQ(values[2].first, 3);
    EXPECT_NEAR(values[2].second, interaction_specs[0].force, 5e-5);
}

// Sulfur dioxide with f' from kappa (model 0), only kappa refined.
class KappaSteppingTest : public SteppingTest {
protected:
    static constexpr int kKappa = 4;   // bond, angle, f, kappa
    void SetUp() override
    {
        SteppingTest::SetUp();
        SulfurDioxide(8.0, 0.5, 0.6, 0.0, 0.0, 0);
        bond_specs[0].lsq_fixed = 1;
        angle_specs[0].lsq_fixed = 1;
        ub_bonds[0].f_lsq_fixed = 1;
        const std::array<double, 3> nu = BentXY2UreyBradley(8.0, 0.5, 0.6, SulfurDioxideFprimeOfKappa(0.1));
        AppendObservedWavenumber(kA1, 0, nu[1], 1, 6);
        AppendObservedWavenumber(kA1, 0, nu[2], 1, 6);
        AppendObservedWavenumber(kB2, 0, nu[0], 1, 6);
    }
};

TEST_F(KappaSteppingTest, KappaComesBackWithinOneIncrement)
{
    const std::string listing = Run();
    EXPECT_NEAR(ub_polyhedra[0].kappa, 0.1, 0.01) << listing;
    // Stepped, saved and kept where every reader takes it.
    EXPECT_EQ(ForceConstantValue(kKappa), ub_polyhedra[0].kappa);
    EXPECT_EQ(fcon_vector[kKappa].value, ub_polyhedra[0].kappa);
    EXPECT_NE(listing.find(" Force constants selected and starting values:\n\n   4:   0.0000 \n"), std::string::npos)
        << listing;
    const auto values = LastNewValues(listing);
    ASSERT_EQ(values.size(), 1u) << listing;
    EXPECT_EQ(values[0].first, kKappa);
    EXPECT_NEAR(values[0].second, ub_polyhedra[0].kappa, 5e-5);
    EXPECT_EQ(ub_bonds[0].f, 0.6);
    EXPECT_EQ(fcon_descriptors[kKappa].refine, 0);
}
