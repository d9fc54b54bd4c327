// The .zmt file of the Z-matrix builder and its listing ZMAT.PXD: the
// water example written character for character, write-read round trips,
// the orientation block, capacities, and the lines a reader meets.
#include "zmatrix_rows.h"

#include "base/growable_table.h"
#include "editors/structure/zmatrix.h"
#include "editors/structure/zmatrix_files.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

void SetOrientation(std::vector<double> nine)
{
    for (int i = 0; i < 9; ++i)
        zmatrix_orientation[i / 3][i % 3] = nine[static_cast<size_t>(i)];
}

std::vector<double> Orientation()
{
    std::vector<double> nine;
    for (const auto& v : zmatrix_orientation)
        nine.insert(nine.end(), v, v + 3);
    return nine;
}

// Water as the file holds it, written out by hand.
const char* const kWaterFile = " O      0    0.00000 0    0.00000 0    0.00000   8\n"
                               " H1     1    0.96000 0    0.00000 0    0.00000   1\n"
                               " H2     1    0.96000 2  104.50000 0    0.00000   1\n"
                               "\n"
                               "ORIENTATION DATA\n"
                               "    0.00000    0.00000    0.00000\n"
                               "    1.00000    0.00000    0.00000\n"
                               "    0.00000    0.00000   -1.00000\n";

class ZmatrixFiles : public ::testing::Test {
protected:
    void SetUp() override { SetOrientation({0, 0, 0, 1, 0, 0, 0, 0, -1}); }
    void TearDown() override
    {
        zmatrix_rows.Free();
        zmatrix_atoms.Free();
        SetOrientation({0, 0, 0, 1, 0, 0, 0, 0, -1});
        InjectGrowArrayFailure(-1);
    }
    void ExpectRow(int i, const ZMatrixRow& expected, double tolerance = 0.0)
    {
        ASSERT_LT(i, zmatrix_row_count);
        const ZMatrixRow& r = zmatrix_rows[i];
        EXPECT_EQ(r.label, expected.label) << "row " << i + 1;
        EXPECT_EQ(r.atom_type, expected.atom_type) << "row " << i + 1;
        EXPECT_EQ(r.bond_ref, expected.bond_ref) << "row " << i + 1;
        EXPECT_EQ(r.angle_ref, expected.angle_ref) << "row " << i + 1;
        EXPECT_EQ(r.dihedral_ref, expected.dihedral_ref) << "row " << i + 1;
        EXPECT_NEAR(r.bond_length, expected.bond_length, tolerance) << "row " << i + 1;
        EXPECT_NEAR(r.bond_angle, expected.bond_angle, tolerance) << "row " << i + 1;
        EXPECT_NEAR(r.dihedral_angle, expected.dihedral_angle, tolerance) << "row " << i + 1;
    }

    TempDir dir_;
    ReportRecorder recorder;
};

TEST_F(ZmatrixFiles, TheWaterExampleIsWrittenAsItsRowsAndTheOrientationBlock)
{
    SetRows(Water());
    const std::string path = dir_.File("water.zmt");
    ASSERT_TRUE(WriteZmatrixFile(path));
    EXPECT_EQ(ReadWholeFile(path), kWaterFile);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(ZmatrixFiles, WriteThenReadGivesTheSameRowsAndOrientation)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<double> value(-400.0, 400.0);
    std::uniform_int_distribution<int> ref(0, 40);
    std::vector<ZMatrixRow> rows;
    const char* const labels[] = {"C1", "Si12", "ABCDEF", "x", "H_2"};
    for (int i = 0; i < 37; ++i)
        rows.push_back(Row(labels[i % 5], ref(random), ref(random), value(random), ref(random), value(random),
                           ref(random), value(random)));
    SetRows(rows);
    const std::vector<double> orientation = {1.5, -2.25, 3.125, 0.6, 0.8, 0.0, 0.0, 0.0, 1.0};
    SetOrientation(orientation);
    const std::string path = dir_.File("round.zmt");
    ASSERT_TRUE(WriteZmatrixFile(path));

    SetRows({Row("old", 1)});
    SetOrientation({0, 0, 0, 1, 0, 0, 0, 0, -1});
    ASSERT_TRUE(ReadZmatrixFile(path));
    ASSERT_EQ(zmatrix_row_count, 37);
    for (int i = 0; i < 37; ++i)
        ExpectRow(i, rows[static_cast<size_t>(i)], 5e-6);
    const std::vector<double> read = Orientation();
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(read[i], orientation[i], 5e-6) << i;
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(ZmatrixFiles, OrientationVectorsReplaceOnlyWhenComplete)
{
    const std::vector<double> before = {7, 8, 9, 0, 1, 0, 1, 0, 0};
    const struct {
        const char* name;
        const char* file;
        std::vector<double> after;
    } cases[] = {
        {"no block", " C 0 0 0 0 0 0 6\n", before},
        {"position only", " C\nORIENTATION DATA\n 1 2 3\n 4 5\n", {1, 2, 3, 0, 1, 0, 1, 0, 0}},
        {"numbers over line ends", "ORIENTATION DATA\n 1\n 2 3 4\n 5 6 7 8\n 9\n", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"rows after the block are not read", "ORIENTATION DATA\n1 2 3 0 0 1 1 0 0\n N 0\n",
         {1, 2, 3, 0, 0, 1, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SetOrientation(before);
        ASSERT_TRUE(ReadZmatrixFile(dir_.Write("o.zmt", c.file))) << c.name;
        EXPECT_EQ(Orientation(), c.after) << c.name;
    }
    EXPECT_EQ(zmatrix_row_count, 0);   // the last file holds no row
}

TEST_F(ZmatrixFiles, CapacityFollowsTheLinesOfTheFile)
{
    const auto lines = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += " C" + std::to_string(i) + " 1 1.0 0 0.0 0 0.0 6\n";
        return text;
    };
    const struct {
        const char* name;
        std::string file;
        int min_capacity;
        int capacity;
        int rows;
    } cases[] = {
        {"5 lines", lines(5), 0, 10, 5},
        {"30 lines", lines(30), 0, 32, 30},
        {"empty file", "", 0, 10, 0},
        {"grid scrolled to row 40", lines(5), 50, 50, 5},
        {"last line without line end", lines(29) + " Cz", 0, 32, 30},
    };
    for (const auto& c : cases) {
        SetRows(Water());
        ASSERT_TRUE(ReadZmatrixFile(dir_.Write("c.zmt", c.file), c.min_capacity)) << c.name;
        EXPECT_EQ(ZmatrixCapacity(), c.capacity) << c.name;
        EXPECT_GE(zmatrix_atoms.capacity(), c.capacity) << c.name;
        EXPECT_EQ(zmatrix_row_count, c.rows) << c.name;
    }
}

TEST_F(ZmatrixFiles, RowLinesAreReadAsFarAsTheyGo)
{
    const std::string file = "\n"
                             " Label8ch 2 1.5 1 90 0 0 7\n"   // cut to six
                             "\r\n"
                             "OnlyLabel\n"
                             "Cl,1;2.25\t2 , 109.5 ;3 -60.0 17\r\n"
                             "N 1 1.1\n"                        // short: the rest stays 0
                             "   \t \n";
    SetRows(Water());
    ASSERT_TRUE(ReadZmatrixFile(dir_.Write("rows.zmt", file)));
    ASSERT_EQ(zmatrix_row_count, 4);
    ExpectRow(0, Row("Label8", 7, 2, 1.5, 1, 90));
    ExpectRow(1, Row("OnlyLa", 0));
    ExpectRow(2, Row("Cl", 17, 1, 2.25, 2, 109.5, 3, -60.0));
    ExpectRow(3, Row("N", 0, 1, 1.1));
}

// A line longer than any buffer is one row, its numbers read whole.
TEST_F(ZmatrixFiles, ALongLineIsOneRow)
{
    ASSERT_TRUE(ReadZmatrixFile(dir_.Write("long.zmt", " O\n C 1 1.5" + std::string(300, '0') + " 0 0 0 0 6\n")))
        << recorder.All();
    ASSERT_EQ(zmatrix_row_count, 2);
    ExpectRow(1, Row("C", 6, 1, 1.5));
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

// A field that is there and holds no number of its kind refuses the file
// with one message naming the line and the field; the rows and the
// orientation stay as they were.
TEST_F(ZmatrixFiles, AFieldThatHoldsNoNumberRefusesTheFile)
{
    const std::string orientation = "\nORIENTATION DATA\n 0 0 0\n";
    const struct {
        const char* name;
        std::string file;
        std::string message;   // "@": the file
    } cases[] = {
        {"distance of text", " O 0 0 0 0 0 0 8\n H1 1 abc 0 0.00000 0 0.00000 1\n",
         "File read error:  H1 1 abc 0 0.00000 - line 2 of @: field 3 \"abc\" is not a number"},
        {"angle reference of text", "N 1 1.1 two 120\n",
         "File read error: N 1 1.1 two 120 - line 1 of @: field 4 \"two\" is not a whole number"},
        {"type of text", " O 0 0 0 0 0 0 oxygen\n",
         "File read error:  O 0 0 0 0 0 0 oxyge - line 1 of @: field 8 \"oxygen\" is not a whole number"},
        {"distance cut in its exponent", " O\n C 1 1.5e\n",
         "File read error:  C 1 1.5e - line 2 of @: field 3 \"1.5e\" is not a number"},
        {"distance beyond what a file keeps", " O\n C 1 1e13\n",
         "File read error:  C 1 1e13 - line 2 of @: field 3 \"1e13\" is out of range (-1e12 to 1e12)"},
        {"distance of 5000 digits", " O\n C 1 " + std::string(5000, '1') + " 0 0 0 0 6\n",
         "File read error:  C 1 111111111111111 - line 2 of @: field 3 \"111111111111111111111111...\" is not a number"},
        {"orientation of text", " O\n" + orientation + " 1 0 zero\n",
         "File read error:  1 0 zero - line 5 of @: field 3 \"zero\" is not a number"},
    };
    const std::vector<double> before = {1, 2, 3, 0, 1, 0, 1, 0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows(Water());
        SetOrientation(before);
        recorder.Clear();
        const std::string path = dir_.Write("text.zmt", c.file);
        EXPECT_FALSE(ReadZmatrixFile(path));
        ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
        std::string expected = c.message;
        expected.replace(expected.find('@'), 1, path);
        EXPECT_EQ(recorder.entries[0].text, expected);
        ASSERT_EQ(zmatrix_row_count, 3);
        for (int i = 0; i < 3; ++i)
            ExpectRow(i, Water()[static_cast<size_t>(i)]);
        EXPECT_EQ(Orientation(), before);
    }
}

// A number the reader would refuse is not written: the file stays as it was.
TEST_F(ZmatrixFiles, ANumberNoFileKeepsIsNotWritten)
{
    const std::string path = dir_.Write("kept.zmt", "kept\n");
    SetRows({Row("O", 8), Row("H1", 1, 1, 2e12)});
    EXPECT_FALSE(WriteZmatrixFile(path));
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text,
              "Failed to write Z-matrix file " + path + ": row 2 holds 2e+12, outside -1e12 to 1e12");
    SetRows(Water());
    zmatrix_orientation[1][0] = std::nan("");
    recorder.Clear();
    EXPECT_FALSE(WriteZmatrixFile(path));
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text,
              "Failed to write Z-matrix file " + path + ": the orientation holds nan, which is not a finite number");
    EXPECT_EQ(ReadWholeFile(path), "kept\n");
}

TEST_F(ZmatrixFiles, AnEmptyLabelIsWrittenSoThatItsNumbersKeepTheirPlaces)
{
    SetRows({Row("", 6, 0, 0.0), Row("", 0, 1, 1.25)});
    const std::string path = dir_.File("blank.zmt");
    ASSERT_TRUE(WriteZmatrixFile(path));
    ASSERT_TRUE(ReadZmatrixFile(path));
    ASSERT_EQ(zmatrix_row_count, 2);
    ExpectRow(0, Row("X", 6));
    ExpectRow(1, Row("X", 0, 1, 1.25));
}

TEST_F(ZmatrixFiles, AFileThatCannotBeOpenedChangesNothing)
{
    SetRows(Water());
    SetOrientation({1, 1, 1, 0, 1, 0, 1, 0, 0});
    EXPECT_FALSE(ReadZmatrixFile(dir_.File("missing.zmt")));
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "File open failed: " + dir_.File("missing.zmt") + " (No such file or directory)");
    EXPECT_EQ(recorder.entries[0].caption, "Error");
    EXPECT_EQ(zmatrix_row_count, 3);
    ExpectRow(2, Water()[2]);
    EXPECT_EQ(Orientation(), (std::vector<double>{1, 1, 1, 0, 1, 0, 1, 0, 0}));

    recorder.Clear();
    EXPECT_FALSE(WriteZmatrixFile(dir_.File("no/such/folder.zmt")));
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "File open failed: " + dir_.File("no/such/folder.zmt") + " (No such file or directory)");
}

TEST_F(ZmatrixFiles, AFailedAllocationWhileReadingChangesNothing)
{
    SetRows(Water());
    InjectGrowArrayFailure(0);
    EXPECT_FALSE(ReadZmatrixFile(dir_.Write("w.zmt", kWaterFile)));
    EXPECT_TRUE(recorder.Saw("Buffer allocation for Z-matrix FAILED"));
    EXPECT_EQ(zmatrix_row_count, 3);
    EXPECT_EQ(ZmatrixCapacity(), 20);
}

TEST_F(ZmatrixFiles, TheListingHoldsTheRowsAndTheConvertedAtoms)
{
    SetRows(Water());
    ASSERT_TRUE(ConvertZmatrixToCartesian());
    const std::string path = dir_.File("ZMAT.PXD");
    ASSERT_TRUE(WriteZmatrixListing(path));
    EXPECT_EQ(ReadWholeFile(path), "Z-matrix:\n"
                                   "\n"
                                   " O      0    0.00000 0    0.00000 0    0.00000  8\n"
                                   " H1     1    0.96000 0    0.00000 0    0.00000  1\n"
                                   " H2     1    0.96000 2  104.50000 0    0.00000  1\n"
                                   "\n"
                                   "Converted Cartesian coordinates:\n"
                                   "\n"
                                   " O         0.00000    0.00000    0.00000  8\n"
                                   " H1        0.96000    0.00000    0.00000  1\n"
                                   " H2       -0.24036    0.92942    0.00000  1\n");

    EXPECT_FALSE(WriteZmatrixListing(dir_.File("gone/ZMAT.PXD")));
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "Error opening ZMAT.PXD file (No such file or directory)");
}

} // namespace
