// The Molekel writer on a modes file written by the program's own record
// writer: seven modes in blocks of three from the lowest, the atom lines,
// the Scale field, and the modes files it must refuse.
#include "import/exchange_chooser.h"
#include "import/molekel_file.h"

#include "base/app_globals.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"
#include "run/results.h"
#include "support/recorder.h"
#include "support/table_records.h"
#include "support/test_paths.h"
#include "view/atom_plot_params.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Builds a small model in the program's globals, writes its modes file to a temporary directory
// and compares what WriteMolekelFile makes of it, line by line. The fixture puts its own function
// in place of the file chooser, so the writer gets a path without a dialog and the test can see
// what was asked. Expected displacements come from the same formula that filled the records, so a
// value from the wrong mode, atom or axis shows up. The globals are shared with the rest of the
// program, so they must be set before the writer runs and cleared or put back afterwards.
constexpr int kAtoms = 3;
constexpr int kModes = 7;
// Frequencies by mode number, in no order.
const double kFrequencies[kModes] = {1500.0, 300.0, 2900.0, 120.5, 800.0, 45.25, 1999.9};

// Mode and atom count from 0. The three terms differ in size, so no two components are equal: mode
// 5, atom 1, c 2 gives 0.06 + 0.1 - 0.002 = 0.158.
double Displacement(int mode, int atom, int c) { return 0.01 * (mode + 1) + 0.1 * atom - 0.001 * c; }

class MolekelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_chooser_ = choose_exchange_file;
        saved_scale_ = arrow_scale;
        // The function captures this fixture, so TearDown must put the old chooser back before the
        // fixture is gone.
        choose_exchange_file = [this](const std::string& title, const std::string& ext, const std::string& description,
                                      const std::string& proposed, std::string& path) {
            asked = title + "|" + ext + "|" + description + "|" + proposed;
            path = dir.File("modes.mkl");
            return true;
        };
        WriteModes();
    }
    // The model of three atoms and its modes file of seven modes.
    void WriteModes()
    {
        current_file_name = "mol.qnr";
        genat.Free();
        for (int a = 0; a < kAtoms; ++a) {
            GeneratedAtom& g = NewRecord(genat);
            g = GeneratedAtom();
            // Type 101 must come out as atomic number 1 in the atom lines, while carbon's 6 stays
            // as it is.
            g.type_number = a == 0 ? 6 : 101;   // a hydrogen variant
            g.coordinates[0] = 0.5 * a;
            g.coordinates[1] = 0.25 - 1.25 * a;
            g.coordinates[2] = 0.125;
        }
        primary_atom_count = kAtoms;
        current_isotope_config = 0;
        mode_counts[0] = kModes;
        mode_frequencies[0].assign(kFrequencies, kFrequencies + kModes);
        // By decreasing frequency, 1-based.
        mode_order[0] = {3, 7, 1, 5, 2, 4, 6};
        // Six characters belong to a mode, with its letter at the second: mode 1 has " A    ",
        // mode 2 " B    ".
        mode_species_labels.assign(6 * kModes, ' ');
        for (int m = 0; m < kModes; ++m) mode_species_labels[static_cast<std::size_t>(6 * m + 1)] = static_cast<char>('A' + m);

        modes_file = std::fopen(dir.File("mol.mds").c_str(), "w+b");
        ASSERT_NE(modes_file, nullptr);
        modes_file_open = 1;
        // Positions left from an earlier call would point into the file that "w+b" has just
        // emptied.
        mode_record_positions.clear();
        ASSERT_TRUE(WriteModesFileHeader(kModes));
        for (int m = 0; m < kModes; ++m) {
            std::vector<double> d;
            for (int a = 0; a < kAtoms; ++a)
                for (int c = 0; c < 3; ++c) d.push_back(Displacement(m, a, c));
            ASSERT_TRUE(WriteModeRecord("A1", ' ', kFrequencies[m], 0, 0, 0, d.data()));
        }
        ASSERT_TRUE(WriteModesFileHeader(kModes));
        // The truncation in the refusal test works on the descriptor, so bytes still in the
        // stream's buffer must reach the file first.
        std::fflush(modes_file);
    }
    void TearDown() override
    {
        CloseModesFile();
        mode_record_positions.clear();
        mode_counts[0] = 0;
        genat.Free();
        primary_atom_count = 0;
        choose_exchange_file = saved_chooser_;
        arrow_scale = saved_scale_;
    }

    TempDir dir;
    ReportRecorder recorder;
    std::string asked;

private:
    ExchangeFileChooser saved_chooser_;
    double saved_scale_ = 0;
};

// The last newline starts no further line, so an empty last element means that the text ends with
// two newlines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(MolekelTest, SevenModesComeInBlocksOfThreeFromTheLowest)
{
    arrow_scale = 2.0;
    WriteMolekelFile();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_EQ(asked, "Save Molekel file (for animation)|mkl|Molekel files|mol.mkl");
    const std::vector<std::string> lines = Lines(ReadWholeFile(dir.File("modes.mkl")));
    // Head, 3 atoms, $END, empty, $FREQ, three blocks of 2 + 3 lines,
    // $END, empty.
    ASSERT_EQ(lines.size(), 2u + 3u + 3u + 15u + 2u);
    EXPECT_EQ(lines[0], "$MKL");
    EXPECT_EQ(lines[1], "$COORD");
    EXPECT_EQ(lines[2], "  6      0.000000     0.250000     0.125000");
    EXPECT_EQ(lines[3], "  1      0.500000    -1.000000     0.125000");
    EXPECT_EQ(lines[5], "$END");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "$FREQ");
    // Lowest first: modes 6, 4, 2 (45.25, 120.5, 300), then 5, 1, 7, then 3.
    const std::vector<std::vector<int>> blocks = {{6, 4, 2}, {5, 1, 7}, {3}};
    // The first block follows the eight head lines, 0 to 7; at then moves on by five lines a
    // block.
    std::size_t at = 8;
    for (const std::vector<int>& block : blocks) {
        std::string labels, frequencies;
        for (int mode : block) {
            labels += std::string("  ") + static_cast<char>('A' + mode - 1);
            char f[32];
            std::snprintf(f, sizeof f, " %7.1f", kFrequencies[mode - 1]);
            frequencies += f;
        }
        EXPECT_EQ(lines[at++], labels);
        EXPECT_EQ(lines[at++], frequencies);
        for (int a = 0; a < kAtoms; ++a) {
            // One line holds one atom, with x, y, z of the block's modes side by side: nine
            // numbers in a full block, three in the last. The read of extra must fail, which
            // proves there are no more.
            std::istringstream values(lines[at++]);
            for (int mode : block)
                for (int c = 0; c < 3; ++c) {
                    double v = 0;
                    ASSERT_TRUE(values >> v);
                    EXPECT_NEAR(v, 2.0 * Displacement(mode - 1, a, c), 1e-12) << mode << " " << a << " " << c;
                }
            double extra;
            EXPECT_FALSE(values >> extra);
        }
    }
    EXPECT_EQ(lines[at++], "$END");
    EXPECT_EQ(lines[at], "");

    // The Scale field scales the displacements, not the coordinates.
    arrow_scale = 4.0;
    WriteMolekelFile();
    const std::vector<std::string> scaled = Lines(ReadWholeFile(dir.File("modes.mkl")));
    EXPECT_EQ(scaled[3], lines[3]);
    std::istringstream first(scaled[10]);
    double v = 0;
    first >> v;
    EXPECT_NEAR(v, 4.0 * Displacement(5, 0, 0), 1e-12);
}

TEST_F(MolekelTest, ModesFilesThatCannotBeReadLeaveNoFile)
{
    // No modes file.
    CloseModesFile();
    WriteMolekelFile();
    EXPECT_EQ(recorder.All(), "[Error] No modes file loaded\n");
    // An empty text shows that the writer gave up before it asked for a path.
    EXPECT_TRUE(asked.empty());

    // A record that cannot be found, and one cut short.
    for (int fault = 0; fault < 2; ++fault) {
        // An ASSERT inside WriteModes leaves only that function, so the failure has to be caught
        // here to end the test.
        ASSERT_NO_FATAL_FAILURE(WriteModes());
        recorder.Clear();
        if (fault == 0)
            mode_record_positions[1] = 0;
        else
            ASSERT_EQ(ftruncate(fileno(modes_file), mode_record_positions[6] + 60), 0);
        WriteMolekelFile();
        EXPECT_EQ(recorder.All(), fault == 0 ? "[Error] Mode selection failed\n" : "[Error] Error reading the modes file\n");
        EXPECT_FALSE(std::ifstream(dir.File("modes.mkl")).good());
        // The next WriteModes opens a new stream into modes_file, so this one must be closed
        // before its handle is overwritten.
        CloseModesFile();
    }
}

}  // namespace
