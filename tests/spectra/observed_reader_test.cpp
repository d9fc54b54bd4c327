// The reader of observed spectra from text files: numbers and columns, the
// units, the infrared resonance and the baselines, the file name kept, and
// reads that fail part-way leaving the stored curve as it was.
#include "observed_store_support.h"

#include "support/allocation_limit.h"

#include <cmath>
#include <filesystem>

namespace {

using Points = std::vector<std::pair<double, double>>;

class ObservedReader : public ObservedStoreTest {
protected:
    Points Stored(int kind) const
    {
        Points points;
        const std::vector<double> x = Frequencies(0, kind), y = Curve(0, kind, 0);
        EXPECT_EQ(x.size(), y.size());
        for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
            points.emplace_back(x[i], y[i]);
        return points;
    }
};

TEST_F(ObservedReader, NumbersColumnsAndLinesWithoutNumbers)
{
    const std::string kTooFew = "Error: Too few columns of data - reading aborted at line ";
    const struct {
        const char* name;
        const char* text;
        int column;
        bool read;
        Points points;
        std::vector<std::string> messages;
    } cases[] = {
        {"exponent with D", "1.0D+02 5.5\n", 2, true, {{100, 5.5}}, {}},
        {"exponent with d", "1.5d1 2.5d-1\n", 2, true, {{15, 0.25}}, {}},
        {"tab separates", "100\t5.5\n200\t\t6\n", 2, true, {{100, 5.5}, {200, 6}}, {}},
        {"comma does not", "100,5.5\n", 2, false, {}, {"Error: File read error: 100,5.5 - line 1 of @: field 1 \"100,5.5\" is not a number"}},
        {"titles and comments anywhere", "Title line\n10 1\n# comment\n\n20 2\nend of block\n30 3\n", 2, true,
         {{10, 1}, {20, 2}, {30, 3}}, {}},
        {"CR LF line ends", "Title\r\n10 1\r\n20 2\r\n", 2, true, {{10, 1}, {20, 2}}, {}},
        {"column 4", "1 2 3 4 5\n2 3 4 5 6\n", 4, true, {{1, 4}, {2, 5}}, {}},
        {"column 6", "1 2 3 4 5 6\n", 6, true, {{1, 6}}, {}},
        {"three numbers stop column 4", "1 2 3 4\n5 6 7\n", 4, false, {}, {kTooFew + "2 of @"}},
        {"column 1 reads the second", "7 8 9\n", 1, true, {{7, 8}}, {}},
        {"column 0 reads the second", "7 8 9\n", 0, true, {{7, 8}}, {}},
        {"a single number under column 1", "7\n", 1, true, {{7, 0}}, {}},
        {"column 7 stops at the first number", "A title\n1 2 3 4 5 6 7\n", 7, false, {}, {kTooFew + "2 of @"}},
        // A file without points keeps no name in the data file.
        {"no numbers at all", "just words\n", 2, false, {}, {"Error: No data points in @ - reading aborted"}},
        // A point whose field is no number is no title.
        {"word for a wavenumber", "Title\n1 5\nabc 6\n", 2, false, {},
         {"Error: File read error: abc 6 - line 3 of @: field 1 \"abc\" is not a number"}},
        {"two points", "1.2.3 5\n", 2, false, {}, {"Error: File read error: 1.2.3 5 - line 1 of @: field 1 \"1.2.3\" is not a number"}},
        {"hexadecimal", "1 5\n0x10 6\n", 2, false, {}, {"Error: File read error: 0x10 6 - line 2 of @: field 1 \"0x10\" is not a number"}},
        {"intensity not a number", "1 5\n2 nan\n", 2, false, {}, {"Error: File read error: 2 nan - line 2 of @: field 2 \"nan\" is not a number"}},
        {"intensity too large", "1 2e12\n", 2, false, {},
         {"Error: File read error: 1 2e12 - line 1 of @: field 2 \"2e12\" is out of range (-1e12 to 1e12)"}},
        {"lone minus", "- 5\n", 2, false, {}, {"Error: File read error: - 5 - line 1 of @: field 1 \"-\" is not a number"}},
        {"fields after the column are not looked at", "1 5 a remark\n", 2, true, {{1, 5}}, {}},
    };
    // A long line is one line, read whole: a long word is one number, never
    // cut into pieces read as other numbers or points.
    const std::string zeros(300, '0');
    const std::string long_intensity = "1.0 0." + zeros + "5 7.0\n2.0 3.0\n";
    const std::string digits(5000, '1');
    const struct {
        const char* name;
        std::string text;
        bool read;
        Points points;
        std::string message;
    } long_lines[] = {
        {"a long intensity", long_intensity, true, {{1.0, 5e-301}, {2.0, 3.0}}, ""},
        {"a remark past column 255", "1 5" + std::string(300, ' ') + "7 8\n", true, {{1, 5}}, ""},
        {"an intensity of 5000 digits", "1 5\n2 " + digits + "\n3 6\n", false, {},
         "Error: File read error: 2 111111111111111111 - line 2 of @: field 2 \"" + digits.substr(0, 24) +
             "...\" is not a number"},
    };
    for (const auto& c : long_lines) {
        SCOPED_TRACE(c.name);
        FreeObservedSpectra();
        rec_.Clear();
        ObservedReadSettings.column = 2;
        EXPECT_EQ(Read(0, 0, c.text), c.read);
        EXPECT_EQ(Stored(0), c.points);
        std::string message = c.message;
        if (!message.empty())
            message.replace(message.find('@'), 1, dir_.File("data.txt"));
        EXPECT_EQ(rec_.entries.empty() ? std::string() : rec_.entries[0].caption + ": " + rec_.entries[0].text,
                  message);
        EXPECT_LE(rec_.entries.size(), 1u);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreeObservedSpectra();
        rec_.Clear();
        ObservedReadSettings.column = c.column;
        EXPECT_EQ(Read(0, 0, c.text), c.read);
        EXPECT_EQ(Stored(0), c.points);
        std::vector<std::string> messages;
        for (const auto& e : rec_.entries)
            messages.push_back(e.caption + ": " + e.text);
        std::vector<std::string> expected = c.messages;
        for (std::string& m : expected)
            if (m.find('@') != std::string::npos) m.replace(m.find('@'), 1, dir_.File("data.txt"));
        EXPECT_EQ(messages, expected);
        ExpectStoreInvariant(c.name);
    }
}

TEST_F(ObservedReader, UnitsEvTakeMevAndNrvsIntensitiesPerEv)
{
    // 10 meV is 80.655439 cm-1 (CODATA 2018: 1 eV = 8065.5439 cm-1).
    const double cm = 80.655439;
    const struct {
        const char* name;
        int kind;
        int units;
        Points points;
    } cases[] = {
        {"NRVS in eV", 2, 0, {{cm, 0.5 / 8065.5439}}},
        {"infrared in eV", 0, 0, {{cm, 0.5}}},
        {"Raman in eV", 1, 0, {{cm, 0.5}}},
        {"NRVS in cm-1", 2, 1, {{10, 0.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreeObservedSpectra();
        ObservedReadSettings.units = c.units;
        ASSERT_TRUE(Read(c.kind, 0, "10 0.5\n"));
        const Points stored = Stored(c.kind);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_NEAR(stored[0].first, c.points[0].first, 1e-9);
        EXPECT_NEAR(stored[0].second / c.points[0].second, 1.0, 1e-12);
        EXPECT_NEAR(observed_maxima[0][c.kind][0] / c.points[0].second, 1.0, 1e-12);
    }
}

TEST_F(ObservedReader, ResonanceDownAndBaselines)
{
    const struct {
        const char* name;
        int kind;
        int down;
        int baseline;
        double value;
        const char* text;
        std::vector<double> curve;
        double maximum;
    } cases[] = {
        {"infrared down", 0, 1, 0, 0, "1 10\n2 40\n3 25\n", {30, 0, 15}, 40},
        {"infrared down, minimum", 0, 1, 1, 0, "1 10\n2 40\n3 25\n", {20, -10, 5}, 30},
        {"Raman is not turned", 1, 1, 0, 0, "1 10\n2 40\n3 25\n", {10, 40, 25}, 40},
        {"minimum", 1, 0, 1, 0, "1 10\n2 40\n3 25\n", {0, 30, 15}, 30},
        {"value", 2, 0, 2, 2.5, "1 10\n2 40\n3 25\n", {7.5, 37.5, 22.5}, 37.5},
        {"value on infrared down", 0, 1, 2, -1, "1 10\n2 40\n3 25\n", {31, 1, 16}, 41},
        {"all negative: maximum 0", 1, 0, 0, 0, "1 -3\n2 -1\n", {-3, -1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreeObservedSpectra();
        ObservedReadSettings.ir_resonance_down = c.down;
        ObservedReadSettings.baseline = c.baseline;
        ObservedReadSettings.baseline_value = c.value;
        ASSERT_TRUE(Read(c.kind, 0, c.text, "deeper name.dat"));
        EXPECT_EQ(Curve(0, c.kind, 0), c.curve);
        EXPECT_EQ(observed_maxima[0][c.kind][0], c.maximum);
        EXPECT_EQ(observed_file_names[0][c.kind][0], "deeper name.dat") << "without " << dir_.path();
        EXPECT_TRUE(data_modified);
    }
}

TEST_F(ObservedReader, ReadsGoIntoTheCurrentConfigurationAndTheCurveAsked)
{
    current_isotope_config = 2;
    ASSERT_TRUE(Read(1, 0, "5 1\n6 2\n", "raman.txt"));
    EXPECT_EQ(Curve(2, 1, 0), (std::vector<double>{1, 2}));
    EXPECT_EQ(observed_file_names[2][1][0], "raman.txt");
    EXPECT_EQ(observed_ordinate_counts[0][1][0], 0);
    // An oriented read of the average makes the main configuration current.
    observed_read_orientation = 0;
    EXPECT_EQ(BeginObservedRead(true), 0);
    EXPECT_EQ(current_isotope_config, 0);
    current_isotope_config = 1;
    observed_read_orientation = 3;
    EXPECT_EQ(BeginObservedRead(true), 3);
    EXPECT_EQ(current_isotope_config, 1);
    EXPECT_EQ(BeginObservedRead(false), 0);
    EXPECT_EQ(current_isotope_config, 1);
    ASSERT_TRUE(Read(2, 3, "0 1\n1 2\n", "z.dos"));
    EXPECT_EQ(Curve(1, 2, 3), (std::vector<double>{1, 2}));
    EXPECT_EQ(observed_file_names[1][2][3], "z.dos");
    EXPECT_EQ(observed_file_names[1][2][0], "No data");

    // Delete: count 0 and "No data"; arrays and frequencies stay.
    DeleteObservedCurve(2, 1);
    EXPECT_EQ(observed_ordinate_counts[2][1][0], 0);
    EXPECT_EQ(observed_file_names[2][1][0], "No data");
    EXPECT_EQ(observed_abscissa_counts[2][1], 2);
    EXPECT_EQ(observed_ordinates[2][1][0][1], 2.0);
}

TEST_F(ObservedReader, FailedReadsLeaveTheStoredCurveAsItWas)
{
    ObservedReadSettings.baseline = 1;
    ASSERT_TRUE(Read(0, 0, "1 10\n2 40\n3 25\n", "first.txt"));
    ASSERT_TRUE(Read(2, 0, "0 1\n1 2\n2 3\n", "nrvs.dos"));
    const std::string before = DumpStore();
    data_modified = false;
    const std::filesystem::path folder = std::filesystem::path(dir_.path()) / "a folder";
    std::filesystem::create_directory(folder);
    const struct {
        const char* name;
        int kind;
        std::string path;
        const char* text;
        std::string message;
    } cases[] = {
        {"too few columns after valid points", 0, "", "1 5\n2 6\n3\n4 7\n", "Too few columns of data - reading aborted at line 3 of @"},
        {"NRVS too few columns", 2, "", "0 5\n1 6\n2\n", "Too few columns of data - reading aborted at line 3 of @"},
        {"NRVS abscissa far out", 2, "", "0 5\n1 6\n88872751 7\n",
         "Frequency 88872751 cm-1 out of range - reading aborted at line 3 of @"},
        // Read, the points would hold what no data file keeps once the
        // minimum is taken off.
        {"a point beyond what the file keeps", 0, "", "1 9e11\n2 -9e11\n",
         "File read error: line 1 of @: the point holds 1.8e+12, outside -1e12 to 1e12"},
        {"no points", 0, "", "Wavenumber Intensity\n", "No data points in @ - reading aborted"},
        {"read error", 0, folder.string(), nullptr, "File read error - reading aborted at line 1 of @"},
        {"no such file", 0, dir_.File("missing.txt"), nullptr, "File open failed: " + dir_.File("missing.txt") + " (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec_.Clear();
        const std::string path = c.text ? dir_.Write("second.txt", c.text) : c.path;
        EXPECT_FALSE(ReadObservedSpectrumFile(c.kind, 0, path, {}));
        ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
        std::string message = c.message;
        if (message.find('@') != std::string::npos) message.replace(message.find('@'), 1, path);
        EXPECT_EQ(rec_.entries[0].text, message);
        EXPECT_EQ(rec_.entries[0].caption, "Error");
        EXPECT_EQ(DumpStore(), before);
        EXPECT_FALSE(data_modified);
    }
}

// Abscissae beyond 100000 cm-1 (in cm-1 or meV) stop the read with the
// value as written and its line; the store stays, and an NRVS grid that
// reaches that far is never offered for merging.
TEST_F(ObservedReader, AbscissaeFarOutsideAnyVibrationalRangeAreRefused)
{
    // 1 meV = 8.0655439 cm-1 (CODATA 2018): 12398 meV lie below 100000 cm-1,
    // 12399 meV above.
    const std::string long_title(300, 'T');
    const struct {
        const char* name;
        int units;
        std::string text;
        const char* message;   // null: read
    } cases[] = {
        {"100000 cm-1", 1, "0 1\n100000 2\n-100000 3\n", nullptr},
        {"just above", 1, "0 1\n100000.5 2\n", "Frequency 100000.5 cm-1 out of range - reading aborted at line 2 of @"},
        {"negative", 1, "0 1\n-2e5 2\n", "Frequency -200000 cm-1 out of range - reading aborted at line 2 of @"},
        {"not a number", 1, "0 1\nnan 2\n", "File read error: nan 2 - line 2 of @: field 1 \"nan\" is not a number"},
        {"infinite", 1, "0 1\ninf 2\n", "File read error: inf 2 - line 2 of @: field 1 \"inf\" is not a number"},
        {"12398 meV", 0, "0 1\n12398 2\n", nullptr},
        {"12399 meV", 0, "0 1\n12399 2\n", "Frequency 12399 meV out of range - reading aborted at line 2 of @"},
        {"after a long title", 1, long_title + "\n\n5 1\n1.5D6 2\n",
         "Frequency 1500000 cm-1 out of range - reading aborted at line 4 of @"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreeObservedSpectra();
        ASSERT_TRUE(Read(0, 0, "0 4\n1 5\n", "kept.txt"));
        const std::string before = DumpStore();
        rec_.Clear();
        ObservedReadSettings.units = c.units;
        EXPECT_EQ(Read(2, 0, c.text, "x.dos"), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
            std::string message = c.message;
            message.replace(message.find('@'), 1, dir_.File("x.dos"));
            EXPECT_EQ(rec_.entries[0].text, message);
            EXPECT_EQ(rec_.entries[0].caption, "Error");
            EXPECT_EQ(DumpStore(), before);
        } else {
            EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
        }
        EXPECT_TRUE(questions_.empty());
        ObservedReadSettings.units = 1;
    }

    // A grid that ends far beyond any vibration, on another interval than
    // the stored one: the read stops before the merge would ask how to
    // resample.
    FreeObservedSpectra();
    ASSERT_TRUE(Read(2, 0, Grid(101, 1.0, [](double x) { return x; }), "old.dos"));
    const std::string before = DumpStore();
    rec_.Clear();
    std::string text = Grid(51, 2.0, [](double x) { return 1.0 + x; });
    text += "88872751 0.5\n";
    EXPECT_FALSE(Read(2, 1, text, "far.dos"));
    EXPECT_TRUE(questions_.empty()) << questions_.front();
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text, "Frequency 88872751 cm-1 out of range - reading aborted at line 53 of " +
                                         dir_.File("far.dos"));
    EXPECT_EQ(DumpStore(), before);
}

// A file too long for the memory left (here no block above 64 KB) is told
// once, with the file, and the stored curve stays as it was.
TEST_F(ObservedReader, MemoryThatRunsOutLeavesTheStoredCurveAsItWas)
{
    ASSERT_TRUE(Read(0, 0, "1 10\n2 40\n3 25\n", "first.txt"));
    const std::string before = DumpStore();
    data_modified = false;
    std::string text;
    for (int k = 0; k < 20000; ++k) text += std::to_string(400 + k) + " " + std::to_string(k % 97) + "\n";
    const std::string path = dir_.Write("long.txt", text);
    rec_.Clear();
    {
        AllocationLimit limit(64 * 1024);
        EXPECT_FALSE(ReadObservedSpectrumFile(0, 0, path, {}));
    }
    EXPECT_EQ(rec_.All(), "[Error] Reading " + path + " failed: not enough memory\n");
    EXPECT_EQ(DumpStore(), before);
    EXPECT_FALSE(data_modified);
}

} // namespace

namespace {

// Freeing NRVS curves one by one: the curve's ordinates go at once, the
// configuration's frequencies with its last curve; other configurations
// and kinds stay.
TEST_F(ObservedStoreTest, FreeingTheLastNrvsCurveFreesTheFrequencies)
{
    constexpr int kNrvs = 2;
    for (int curve : {0, 2}) {
        ASSERT_TRUE(AllocObservedSpectrum(1, kNrvs, curve, 3, curve == 0));
        observed_ordinate_counts[1][kNrvs][curve] = 3;
        observed_file_names[1][kNrvs][curve] = "iron.dos";
    }
    observed_abscissa_counts[1][kNrvs] = 3;
    ASSERT_TRUE(AllocObservedSpectrum(0, kNrvs, 0, 2, true));
    observed_ordinate_counts[0][kNrvs][0] = 2;
    observed_abscissa_counts[0][kNrvs] = 2;

    FreeObservedNrvsCurve(1, 0);
    EXPECT_EQ(observed_ordinate_counts[1][kNrvs][0], 0);
    EXPECT_EQ(observed_spectrum_capacities[1][kNrvs][0], 0);
    EXPECT_TRUE(observed_ordinates[1][kNrvs][0].empty());
    EXPECT_EQ(observed_file_names[1][kNrvs][0], "iron.dos");   // the name stays
    EXPECT_EQ(observed_abscissa_counts[1][kNrvs], 3);          // curve 2 still has points

    FreeObservedNrvsCurve(1, 2);
    EXPECT_EQ(observed_abscissa_counts[1][kNrvs], 0);
    EXPECT_EQ(observed_abscissa_capacities[1][kNrvs], 0);
    EXPECT_TRUE(observed_abscissae[1][kNrvs].empty());
    EXPECT_EQ(observed_abscissa_counts[0][kNrvs], 2);
    EXPECT_EQ(observed_ordinate_counts[0][kNrvs][0], 2);
    ExpectStoreInvariant("after freeing");
}

}  // namespace
