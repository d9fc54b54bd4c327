// The error and correlation estimates after a stepping refinement, against
// closed forms: carbon monoxide with its 13C isotopomer (two wavenumbers
// that no single bond constant fits; the deviation as a function of the
// constant in closed form), and carbon monoxide with its bond given twice,
// so that only the sum of the two constants counts.
#include "refinement_fixture.h"

#include "calc/stepping_refinement.h"
#include "run/calc_progress.h"

namespace {

using namespace refinement;

constexpr double kMassC = 12.000, kMassC13 = 13.003, kMassO16 = 15.995;

double CoWavenumber(double k, double carbon) { return 1302.8 * std::sqrt(k * (1.0 / carbon + 1.0 / kMassO16)); }

// The objective of the fit to the two observed wavenumbers.
double Deviation(double k, double o1, double o2)
{
    const double d1 = o1 - CoWavenumber(k, kMassC), d2 = o2 - CoWavenumber(k, kMassC13);
    return 0.5 * (d1 * d1 + d2 * d2);
}

// The change delta of k (sign -1 down, +1 up) at which the objective first
// reaches target, by bisection.
double ChangeToTarget(double k, int sign, double target, double o1, double o2)
{
    double low = 0.0, high = 0.5;
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (low + high);
        (Deviation(k + sign * mid, o1, o2) < target ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

int modes_seen = 0;
void CountMode() { ++modes_seen; }

// Notes how many modes had been solved when the errors began.
class ErrorPhaseProgress : public CalculationProgress {
public:
    bool RefreshStatus() override
    {
        if (at_errors < 0 && std::strcmp(progress_line3, "Now doing errors") == 0) at_errors = modes_seen;
        return true;
    }
    int at_errors = -1;
};

class EstimatesTest : public RefinementTest {
protected:
    void SetUp() override
    {
        RefinementTest::SetUp();
        calc_type = 2;
        lsq_negative_increment = 0;
        lsq_change_limit = 0.5;
        lsq_freq_end_criterion = 1e-9;
        lsq_do_errors = lsq_do_correlations = 0;
        lsq_correlation_step_factor = 1.0;
        modes_seen = 0;
        mode_watch.begin_mode = CountMode;
    }
    void TearDown() override
    {
        mode_watch = ModeWatch();
        lsq_do_errors = lsq_do_correlations = 0;
        lsq_correlation_step_factor = 1.0;
        lsq_error_relative_change = 0.005;
        RefinementTest::TearDown();
    }
    // CO, with 13CO as isotope configuration 2, observed o1 and o2.
    static void TwoIsotopomers(double k, double o1, double o2)
    {
        CarbonMonoxide(k);
        isotope_config_count = 2;
        isotope_calculate[1] = 1;
        isotope_substitution_count[1] = 1;
        isotope_types[1][0] = 6;
        isotope_masses[1][0] = kMassC13;
        AppendObservedWavenumber(1, 0, o1, 1, 6);
        AppendObservedWavenumber(1, 1, o2, 1, 6);
    }
    struct ErrorLine {
        int number = 0;
        double value = 0, negative = 0, positive = 0, average = 0;
        int positive_steps = 0, negative_steps = 0;
    };
    static ErrorLine ReadErrorLine(const std::string& listing)
    {
        ErrorLine e;
        const size_t at = listing.find(" FCON   1 value:");
        EXPECT_NE(at, std::string::npos) << listing;
        if (at == std::string::npos) return e;
        EXPECT_EQ(std::sscanf(listing.c_str() + at,
                              " FCON %d value: %lf  errors - neg: %lf  pos: %lf  avg: %lf  steps: %d %d", &e.number,
                              &e.value, &e.negative, &e.positive, &e.average, &e.positive_steps, &e.negative_steps),
                  7)
            << listing.substr(at, 120);
        return e;
    }
};

// Two wavenumbers no single constant fits: 12CO at 2170, 13CO at 2125
// (the constant of the first would give the second 2121.6).
constexpr double kObserved12 = 2170.0, kObserved13 = 2125.0;

struct ErrorCase {
    const char* name;
    double relative_change;   // as set
    double used;              // as stored and used
    const char* header;
    double tolerance;         // in error steps
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class ErrorEstimateTest : public EstimatesTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorEstimateTest, ErrorsAreWhereTheDeviationRisesByTheFraction)
{
    const ErrorCase& c = GetParam();
    const double e = 0.001;
    lsq_increment = e;
    lsq_do_errors = 1;
    lsq_error_relative_change = c.relative_change;
    TwoIsotopomers(19.0, kObserved12, kObserved13);
    const std::string listing = Run();
    EXPECT_EQ(lsq_error_relative_change, c.used);
    EXPECT_NE(listing.find("\n------------------------------------\n\n Doing errors/correlations\n\n"), std::string::npos);
    EXPECT_NE(listing.find(c.header), std::string::npos) << listing;

    const ErrorLine line = ReadErrorLine(listing);
    EXPECT_EQ(line.number, 1);
    const double v = bond_specs[0].force;
    EXPECT_NEAR(line.value, v, 5e-6);
    // The refined value is the best on the search's grid.
    for (double d : {-e, e})
        EXPECT_LE(Deviation(v, kObserved12, kObserved13), Deviation(v + d, kObserved12, kObserved13)) << d;
    const double target = (1.0 + c.used) * Deviation(v, kObserved12, kObserved13);
    const double down = ChangeToTarget(v, -1, target, kObserved12, kObserved13);
    const double up = ChangeToTarget(v, 1, target, kObserved12, kObserved13);
    EXPECT_NEAR(line.negative, down, c.tolerance * e) << listing;
    EXPECT_NEAR(line.positive, up, c.tolerance * e) << listing;
    EXPECT_NEAR(line.average, 0.5 * (line.negative + line.positive), 1e-5);
    // The steps solved in each direction, the positive first.
    EXPECT_EQ(line.negative_steps, static_cast<int>(std::ceil(down / e))) << down;
    EXPECT_EQ(line.positive_steps, static_cast<int>(std::ceil(up / e))) << up;
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorEstimateTest,
    ::testing::Values(
        ErrorCase{"HalfAgain", 0.5, 0.5,
                  " Finding changes in fcons to produce  0.500 relative change in average squared deviation\n\n", 0.2},
        // At most 0 is a thousandth; the change is then within the first step.
        ErrorCase{"ZeroIsAThousandth", 0.0, 0.001,
                  " Finding changes in fcons to produce  0.001 relative change in average squared deviation\n\n", 0.5}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

struct LimitCase {
    const char* name;
    double step;
    int solutions_per_direction;
    bool warned;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class ErrorLimitTest : public EstimatesTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ErrorLimitTest, ATargetNeverReachedEndsAtTheLimitOrAfterTwoHundredSteps)
{
    const LimitCase& c = GetParam();
    lsq_increment = c.step;
    lsq_do_errors = 1;
    lsq_error_relative_change = 1e6;
    TwoIsotopomers(19.05, kObserved12, kObserved13);
    ErrorPhaseProgress window;
    progress_window = &window;
    const std::string listing = Run();
    progress_window = nullptr;
    ASSERT_GE(window.at_errors, 0);
    // Two configurations, one mode each, per solution; the driver's last
    // solution follows the estimates.
    EXPECT_EQ((modes_seen - window.at_errors) / 2 - 1, 2 * c.solutions_per_direction);
    const std::string warning = " ** Exceeded limit of  0.500 in the force constant\n";
    EXPECT_EQ(CountOf(listing, warning + "\n"), c.warned ? 2 : 0) << listing;
    EXPECT_EQ(recorder.Count(warning), c.warned ? 2 : 0) << recorder.All();
    for (const ReportRecorder::Entry& entry : recorder.entries) {
        EXPECT_EQ(entry.text, warning);
        EXPECT_EQ(entry.caption, "Warning");
    }
    EXPECT_NE(listing.find("  errors - neg:    0.00000  pos:    0.00000  avg:    0.00000  steps: 201 201\n"),
              std::string::npos)
        << listing;
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorLimitTest,
                         ::testing::Values(
                             // 166 x 0.003 = 0.498; the 167th step would pass 0.5.
                             LimitCase{"LimitFirst", 0.003, 166, true},
                             // 200 x 0.001 = 0.2: the step bound ends it.
                             LimitCase{"StepBoundFirst", 0.001, 200, false}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// ---- correlations: one bond given twice ------------------------------------------------

struct CorrelationCase {
    const char* name;
    double factor;
    const char* header;
    double used;
};

void PrintTo(const CorrelationCase& c, std::ostream* out) { *out << c.name; }

class CorrelationTest : public EstimatesTest, public ::testing::WithParamInterface<CorrelationCase> {};

TEST_P(CorrelationTest, TwoConstantsOfOneBondMakeUpForEachOther)
{
    const CorrelationCase& c = GetParam();
    const double s = 0.01;
    lsq_increment = s;
    lsq_do_correlations = 1;
    lsq_correlation_step_factor = c.factor;
    // Automatic 10.0 and manual 9.0: only the sum counts, and the observed
    // wavenumber is that of the sum 19.0199.
    CarbonMonoxide(10.0);
    ManualBondSpec& manual = NewRecord(manual_bond_specs);
    SetTuples(manual.pairs, {AtomPair{1, 2}});
    manual.force = 9.0;
    AppendObservedWavenumber(1, 0, 2169.90, 1, 6);
    const std::string listing = Run();
    EXPECT_EQ(lsq_correlation_step_factor, c.used);
    EXPECT_NE(listing.find(c.header), std::string::npos) << listing;
    // The search moved the first to the sum's best value on its grid.
    const double first = bond_specs[0].force, second = manual_bond_specs[0].force;
    EXPECT_NEAR(first, 10.02, 1e-9) << listing;
    EXPECT_NEAR(second, 9.0, 1e-9);
    const double best = std::pow(2169.90 - CoWavenumber(19.02, kMassC), 2);

    const double outer_step = c.used * s;
    const struct {
        int outer, inner;
        double outer_value, inner_value;
    } pairs[] = {{1, 2, first, second}, {2, 1, second, first}};
    for (const auto& p : pairs) {
        char expected[512];
        int at = std::snprintf(expected, sizeof expected, " Changing fcon %3d:          ", p.outer);
        for (int n = -2; n <= 2; ++n)
            at += std::snprintf(expected + at, sizeof expected - static_cast<size_t>(at), " %12.5f",
                                p.outer_value + n * outer_step);
        at += std::snprintf(expected + at, sizeof expected - static_cast<size_t>(at), "\n Causes changes in fcon %3d: ",
                            p.inner);
        for (int n = -2; n <= 2; ++n)
            at += std::snprintf(expected + at, sizeof expected - static_cast<size_t>(at), " %12.5f",
                                p.inner_value - n * outer_step);
        at += std::snprintf(expected + at, sizeof expected - static_cast<size_t>(at), "\n   and changes in deviation: ");
        for (int n = -2; n <= 2; ++n)
            at += std::snprintf(expected + at, sizeof expected - static_cast<size_t>(at), " %12.5f", best);
        std::snprintf(expected + at, sizeof expected - static_cast<size_t>(at),
                      "\n   Ratio of change in fcon %3d over change in fcon %3d:   -1.00000\n\n", p.inner, p.outer);
        EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
    }
    EXPECT_EQ(CountOf(listing, "   Ratio of change in fcon "), 2);
    // Both are back at their refined values, and stored.
    EXPECT_EQ(bond_specs[0].force, first);
    EXPECT_EQ(manual_bond_specs[0].force, second);
    EXPECT_EQ(fcon_descriptors[1].refine, 0);
    EXPECT_EQ(fcon_descriptors[2].refine, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Factors, CorrelationTest,
    ::testing::Values(
        CorrelationCase{"One", 1.0, "\n Correlations - outer variable steps are  1.00 times the increment\n\n", 1.0},
        CorrelationCase{"Two", 2.0, "\n Correlations - outer variable steps are  2.00 times the increment\n\n", 2.0},
        // Listed as it was set, used and stored as 1.
        CorrelationCase{"Zero", 0.0, "\n Correlations - outer variable steps are  0.00 times the increment\n\n", 1.0}),
    [](const ::testing::TestParamInfo<CorrelationCase>& info) { return std::string(info.param.name); });

}  // namespace
