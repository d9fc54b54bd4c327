// NRVS curves read into a configuration that already has NRVS
// frequencies: grids that agree, the question when they do not and its
// three answers, the resampling walk, and grids that cannot be merged.
#include "observed_store_support.h"

#include "spectra/nrvs_merge.h"

#include <cmath>

namespace {

constexpr int kNrvs = 2;

double Line(double x) { return 3.0 + 0.5 * x; }
double Other(double x) { return 10.0 - 0.02 * x; }

class NrvsMerge : public ObservedStoreTest {
protected:
    // Curve 1 (x) on the grid 0, 1, ... 100 with the line Other.
    void StoreOldGrid(int curve = 1)
    {
        ASSERT_TRUE(Read(kNrvs, curve, Grid(101, 1.0, Other), "old.dos"));
        ASSERT_EQ(observed_abscissa_counts[0][kNrvs], 101);
        questions_.clear();
    }
};

const char* const kQuestion =
    "Frequency intervals for the new data differ from the old ones by -50.00 cm-1 at the maximum [new] frequency "
    "of   100.00 cm-1.\n\nOld interval:  1.00000 cm-1 -  New interval:  2.00000 cm-1\n\nSpectra values will have "
    "to be interpolated - do you want to use the new or old frequencies?";

TEST_F(NrvsMerge, DifferentIntervalsAskAndAbortLeavesTheStore)
{
    StoreOldGrid();
    const std::string before = DumpStore();
    answers_ = {kMergeAbort};
    EXPECT_FALSE(Read(kNrvs, 0, Grid(51, 2.0, Line), "new.dos"));
    EXPECT_EQ(questions_, (std::vector<std::string>{kQuestion}));
    EXPECT_EQ(DumpStore(), before);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(NrvsMerge, EqualGridsMergeWithoutAQuestion)
{
    // 101 points of interval 1.0005 (last point 100.05): deviation -0.05.
    StoreOldGrid();
    EXPECT_TRUE(Read(kNrvs, 0, Grid(101, 1.0005, Line), "close.dos"));
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(observed_abscissa_counts[0][kNrvs], 101);
    EXPECT_EQ(observed_abscissae[0][kNrvs][100], 100.0) << "the stored frequencies stay";
    EXPECT_EQ(observed_ordinate_counts[0][kNrvs][0], 101);
    EXPECT_DOUBLE_EQ(observed_ordinates[0][kNrvs][0][100], Line(100.05));
    EXPECT_EQ(observed_file_names[0][kNrvs][0], "close.dos");
    ExpectStoreInvariant("close grid");

    // Fewer new points: the stored frequencies and their count stay, the
    // curve is as long as the grid all the same.
    EXPECT_TRUE(Read(kNrvs, 2, Grid(31, 1.0, Line), "short.dos"));
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(observed_abscissa_counts[0][kNrvs], 101);
    EXPECT_EQ(observed_ordinate_counts[0][kNrvs][2], 31);
    EXPECT_DOUBLE_EQ(observed_maxima[0][kNrvs][2], Line(30));
    ExpectStoreInvariant("short grid");

    // More new points: their frequencies replace the stored ones; the
    // other curves reach the longer grid with zeros.
    EXPECT_TRUE(Read(kNrvs, 3, Grid(151, 1.0, Line), "long.dos"));
    EXPECT_EQ(observed_abscissa_counts[0][kNrvs], 151);
    EXPECT_EQ(observed_abscissae[0][kNrvs][150], 150.0);
    EXPECT_EQ(observed_ordinate_counts[0][kNrvs][1], 101);
    EXPECT_EQ(observed_ordinates[0][kNrvs][1][140], 0.0);
    ExpectStoreInvariant("long grid");
}

TEST_F(NrvsMerge, UseOldFrequenciesPutsTheNewCurveOnTheOldGrid)
{
    StoreOldGrid();
    answers_ = {kMergeUseOld};
    // New grid 0, 2, ... 200: longer than the old one.
    ASSERT_TRUE(Read(kNrvs, 0, Grid(101, 2.0, Line), "new.dos"));
    ASSERT_EQ(questions_.size(), 1u);
    const std::vector<double> x = Frequencies(0, kNrvs), y = Curve(0, kNrvs, 0);
    // The old grid continued by its interval as far as the new one reaches.
    ASSERT_EQ(observed_abscissa_counts[0][kNrvs], 201);
    ASSERT_EQ(y.size(), 201u);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(y[0], 0.0) << "point 0 is 0";
    for (int i = 1; i <= 200; ++i) {
        EXPECT_NEAR(x[static_cast<std::size_t>(i)], i, 1e-9);
        EXPECT_NEAR(y[static_cast<std::size_t>(i)], Line(i), 1e-9) << i;
    }
    EXPECT_EQ(observed_maxima[0][kNrvs][0], Line(200));
    // The other curve keeps its count and is padded with zeros.
    EXPECT_EQ(observed_ordinate_counts[0][kNrvs][1], 101);
    EXPECT_DOUBLE_EQ(observed_ordinates[0][kNrvs][1][100], Other(100));
    EXPECT_EQ(observed_ordinates[0][kNrvs][1][200], 0.0);
    ExpectStoreInvariant("use old");

    // Any other end of the question counts as the old frequencies.
    FreeObservedSpectra();
    StoreOldGrid();
    answers_ = {wxID_CANCEL};
    ASSERT_TRUE(Read(kNrvs, 0, Grid(51, 2.0, Line), "closed.dos"));
    EXPECT_EQ(observed_abscissa_counts[0][kNrvs], 101);
    EXPECT_EQ(observed_ordinate_counts[0][kNrvs][0], 101);
    EXPECT_NEAR(observed_ordinates[0][kNrvs][0][37], Line(37), 1e-9);
    ExpectStoreInvariant("closed");
}

TEST_F(NrvsMerge, UseNewFrequenciesResamplesTheOtherCurves)
{
    // Alone: the new grid and curve as read.
    StoreOldGrid(0);
    answers_ = {kMergeUseNew};
    ASSERT_TRUE(Read(kNrvs, 0, Grid(51, 2.0, Line), "alone.dos"));
    EXPECT_EQ(Frequencies(0, kNrvs).size(), 51u);
    EXPECT_EQ(observed_abscissae[0][kNrvs][50], 100.0);
    EXPECT_EQ(Curve(0, kNrvs, 0).size(), 51u);
    EXPECT_DOUBLE_EQ(observed_ordinates[0][kNrvs][0][25], Line(50));
    ExpectStoreInvariant("alone");

    // With another curve: it goes onto the new grid.
    FreeObservedSpectra();
    StoreOldGrid(1);
    answers_ = {kMergeUseNew};
    ASSERT_TRUE(Read(kNrvs, 0, Grid(51, 2.0, Line), "new.dos"));
    ASSERT_EQ(observed_abscissa_counts[0][kNrvs], 51);
    EXPECT_EQ(observed_abscissae[0][kNrvs][50], 100.0);
    EXPECT_EQ(Curve(0, kNrvs, 0).size(), 51u);
    EXPECT_DOUBLE_EQ(observed_ordinates[0][kNrvs][0][50], Line(100));
    const std::vector<double> other = Curve(0, kNrvs, 1);
    ASSERT_EQ(other.size(), 51u);
    EXPECT_EQ(other[0], 0.0);
    for (int i = 1; i <= 50; ++i)
        EXPECT_NEAR(other[static_cast<std::size_t>(i)], Other(2.0 * i), 1e-9) << i;
    ExpectStoreInvariant("use new");
}

TEST_F(NrvsMerge, GridsThatCannotBeMergedAreRefused)
{
    const struct {
        const char* name;
        std::string stored;
        std::string read;
        std::string message;
    } cases[] = {
        {"new grid falls", Grid(11, 1.0, Line), "0 1\n2 1\n1 1\n3 1\n",
         "The NRVS frequencies of bad.dos do not rise from 0 cm-1 - they cannot be merged with the stored NRVS "
         "data"},
        {"new grid below 0", Grid(11, 1.0, Line), "0 1\n-5 1\n-3 1\n",
         "The NRVS frequencies of bad.dos do not rise from 0 cm-1 - they cannot be merged with the stored NRVS "
         "data"},
        {"new grid without interval", Grid(11, 1.0, Line), "0 1\n0.001 1\n0.005 1\n",
         "bad.dos has no NRVS frequency of 0.01 cm-1 or more after its first point - it cannot be merged with the "
         "stored NRVS data"},
        {"a single new point", Grid(11, 1.0, Line), "5 1\n",
         "bad.dos has no NRVS frequency of 0.01 cm-1 or more after its first point - it cannot be merged with the "
         "stored NRVS data"},
        {"stored grid falls", "0 1\n5 1\n4 1\n6 1\n", Grid(11, 2.0, Line),
         "The stored NRVS frequencies do not rise evenly from 0 cm-1 - bad.dos cannot be merged with them"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreeObservedSpectra();
        ASSERT_TRUE(Read(kNrvs, 1, c.stored, "stored.dos"));
        const std::string before = DumpStore();
        rec_.Clear();
        EXPECT_FALSE(Read(kNrvs, 0, c.read, "bad.dos"));
        EXPECT_TRUE(questions_.empty());
        ASSERT_EQ(rec_.entries.size(), 1u);
        EXPECT_EQ(rec_.entries[0].text, c.message);
        EXPECT_EQ(rec_.entries[0].caption, "Error");
        EXPECT_EQ(DumpStore(), before);
    }
}

TEST(ResampleWalk, StraightLinesAndTheEndsOfTheGrids)
{
    // Target 0, 1, 2, 3 (interval 1) from source 0, 2, 4 (interval 2) of
    // the line 1 + x: continued until both grids are used up.
    const double target[] = {0, 1, 2, 3}, source[] = {0, 2, 4}, values[] = {1, 3, 5};
    ResampledCurve out;
    ASSERT_TRUE(ResampleWalk(target, 4, 1.0, source, 3, 2.0, values, 3, 0.0, out));
    EXPECT_EQ(out.frequencies, (std::vector<double>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(out.values, (std::vector<double>{0, 2, 3, 4, 5, 0}));
    EXPECT_EQ(out.counted, 5);
    // A grid that cannot be reached within the limit stops the walk.
    const double fine[] = {0, 1e-6};
    EXPECT_FALSE(ResampleWalk(fine, 2, 1e-6, source, 3, 2.0, values, 3, 0.0, out, 1000));

    double interval = 0.0;
    int index = 0;
    const double grid[] = {0, 2, 4, 6, 0.005, 0.001};
    ASSERT_TRUE(MeanGridInterval(grid, 6, interval, index));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(interval, 2.0);
    EXPECT_FALSE(MeanGridInterval(grid + 4, 2, interval, index));
}

} // namespace
