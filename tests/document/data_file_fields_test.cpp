// The numbers of the data file: a field that is there is read whole, and
// one that holds no number of its kind (text, a number cut short or glued
// to text, one larger than a file keeps) refuses the file with one message
// naming the file, the line and the field. A record that gives fewer fields
// keeps the defaults of the others. A block of points holds the points its
// count announces. What the writer writes, the reader takes whole.
#include "document/data_file_fixture.h"

#include "base/file_fields.h"

#include <climits>
#include <cmath>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kHead = "Fields\nVERS 0.905000 \n";

struct RefusedRecord {
    std::string name;   // the keyword, and what its case shows
    std::string body;   // the lines after the head
    int line;           // the line refused
    std::string reason;
};
void PrintTo(const RefusedRecord& c, std::ostream* os) { *os << c.name; }

std::string NotANumber(int field, const std::string& word)
{
    return "field " + std::to_string(field) + " \"" + word + "\" is not a number";
}
std::string NotWhole(int field, const std::string& word)
{
    return "field " + std::to_string(field) + " \"" + word + "\" is not a whole number";
}
std::string OutOfRange(int field, const std::string& word)
{
    return "field " + std::to_string(field) + " \"" + word + "\" is out of range (-1e12 to 1e12)";
}
// A word that holds a control character, shown by its name.
std::string HoldsControl(int field, const std::string& shown)
{
    return "field " + std::to_string(field) + " \"" + shown + "\" holds a control character";
}
// The bytes of a literal, NULs included.
template <std::size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

const RefusedRecord kTextInNumberFields[] = {
    {"VERS", "VERS 0.9o5\n", 3, NotANumber(2, "0.9o5")},
    {"FLG1", "FLG1 0 1 x\n", 3, NotWhole(4, "x")},
    {"FLG2", "FLG2 2 0 0 4 3 C2v 1 P\n", 3, NotWhole(7, "C2v")},
    {"FLG3", "FLG3 1 1 1 1 0 180 180 1.8e2\n", 3, NotWhole(9, "1.8e2")},
    {"FLG4", "FLG4 0 15 255 0 0 1 0 255 0 -\n", 3, NotWhole(11, "-")},
    {"PFLG", "PFLG 0 0 0 0 0 0 0 0 0 0 yes\n", 3, NotWhole(12, "yes")},
    {"CON1_huge", "CON1 25 10 1 0.1 45 0.3 0 1e200\n", 3, OutOfRange(9, "1e200")},
    {"CON2", "CON2 0 0 4000 1 10 2O\n", 3, NotANumber(7, "2O")},
    {"CON3", "CON3 0 0.01 0.006 0.05 50 0.2 0.01,0\n", 3, NotANumber(8, "0.01,0")},
    {"ORIE", "ORIE 0 abc\n", 3, NotANumber(3, "abc")},
    {"SYM1", "SYM1 2 0 0 25 8 0 0 4 0 0 1 O\n", 3, NotWhole(13, "O")},
    {"CELL", "CELL 5.6402 5.6402 abc\n", 3, NotANumber(4, "abc")},
    {"LATT", "LATT 1 1 one\n", 3, NotWhole(4, "one")},
    {"ROTA", "ROTA 0 0 9O\n", 3, NotANumber(4, "9O")},
    {"FFAC", "FCAR forces.car\nFFAC one\n", 4, NotANumber(2, "one")},
    {"ATOM", "ATOM 2 H1 1 0.000000 abc -0.585882\n", 3, NotANumber(6, "abc")},
    {"ATOM_huge", "ATOM 1 O1 8 1e300 0 0.3\n", 3, OutOfRange(5, "1e300")},
    {"ATOM_cut_in_its_exponent", "ATOM 1 O1 8 0.5 0.2 1.2e\n", 3, NotANumber(7, "1.2e")},
    {"ATOM_not_a_number", "ATOM 1 O1 8 nan 0 0\n", 3, NotANumber(5, "nan")},
    {"ATTY", "ATTY 1 1 1 0 255 255 255 H 0.4 0.31 1\n", 3, NotANumber(9, "H")},
    {"SPFL", "SPFL 0 0 x\n", 3, NotWhole(4, "x")},
    {"ATFT", "ATFT 10 0 bold 0 0 0\nArial\n", 3, NotWhole(4, "bold")},
    {"OBS0", "OBS0 1 36S7.0 1\n", 3, NotANumber(3, "36S7.0")},
    {"IOBS", "IOBS 1 3657 yes\n", 3, NotWhole(4, "yes")},
    {"FOBS", "FOBS 3657-\n", 3, NotANumber(2, "3657-")},
    {"LSQC", "LSQC 0 0.001 1/100\n", 3, NotANumber(4, "1/100")},
    {"NRPR", "NRPR 0 0 6 1 1 Fe 1\n", 3, NotWhole(7, "Fe")},
    {"NRP2", "NRP2 2 2 0 0.01 0.001 1 0 500 one\n", 3, NotANumber(10, "one")},
    {"NRP3_huge", "NRP3 0 1 0 0.005 0.5 1e99\n", 3, OutOfRange(7, "1e99")},
    {"SPCV", "SPCV 1 0 1 1 0 1 0 0 0 no\n", 3, NotWhole(11, "no")},
    {"SIE1", "SIE1 on\n", 3, NotWhole(2, "on")},
    {"SIE2", "SIE2 1 0 0 0 x\n", 3, NotANumber(6, "x")},
    {"IRNO", "IRNO ten\n", 3, NotWhole(2, "ten")},
    {"IROB", "IRNO 1\nIROB 100 y\n", 4, NotANumber(3, "y")},
    {"NRNO", "NRNO many\n", 3, NotWhole(2, "many")},
    {"NRVS", "NRVS 1.0 -\n", 3, NotANumber(3, "-")},
    {"NRVD", "NRVD 1 1 1 0 0 0 3 three name\n", 3, NotWhole(9, "three")},
    {"NRVO", "NRVD 1 1 1 0 0 0 1 1 a\nNRVO 1 2 0.5 0 0 O\n", 4, NotANumber(7, "O")},
    {"FCPM", "FCPM 0 6.5 0\n", 3, NotWhole(3, "6.5")},
    {"FCUR", "FCUR 1 1 2 x\n", 3, NotWhole(5, "x")},
    {"IXS1", "IXS1  0 0 1 0 0 0 no\n", 3, NotWhole(8, "no")},
    {"IXS2", "IXS2 6 50 15 80 0.3 0 0 0 0 one\n", 3, NotANumber(11, "one")},
    {"ISO1", "ISO1 0 0 0 0 0 0 0 0 0 zero\n", 3, NotANumber(11, "zero")},
    {"THRM", "THRM 1 0 5 five\n", 3, NotANumber(5, "five")},
    // The force records, each with its sub-lines.
    {"FFLG", "FFLG 0 0 0 x\n", 3, NotWhole(5, "x")},
    {"BOND_values", "BOND 1 2 0 1 abc abc abc abc abc\n    1 8 1 \n    2 8 8 \n", 3, NotANumber(6, "abc")},
    {"BOND_count", "BOND 1 abc 0 1 8.4 1.5 0.5 1.2 0\n    1 8 1 \n", 3, NotWhole(3, "abc")},
    {"BBDG", "BOND 1 1 0 1 8.4 1.5 0.5 1.2 0\n    1 8 1 \nBBDG 1 0 9 1.5x\n", 5, NotANumber(5, "1.5x")},
    {"BBDG_without_its_bond", "BBDG 1 zero 9 1.5\n", 3, NotWhole(3, "zero")},
    {"BNDM", "BNDM 1 1 0 1 8.4 1.5 no\n    1 1 2 \n", 3, NotWhole(8, "no")},
    {"BBGM", "BNDM 1 1 0 1 8.4 1.5 0\n    1 1 2 \nBBGM 1 0 nine 1.5\n", 5, NotWhole(4, "nine")},
    {"ANGL", "ANGL 1 1 0 2 0 0.76 1.2 1.2 90 12O\n    1 8 1 1 \n", 3, NotANumber(11, "12O")},
    {"ANGM", "ANGM 1 1 0 2 plane 0.76\n    1 1 2 3 \n", 3, NotWhole(6, "plane")},
    {"TAUC", "TAUC 1 1 0 3 0.1 2.5 2.5 2.5 -- 180\n    1 1 6 6 1 \n", 3, NotANumber(10, "--")},
    {"TAUM", "TAUM 1 1 0 3 .\n    1 1 2 3 4 \n", 3, NotANumber(6, ".")},
    {"PSIC", "PSIC 1 1 0 4 0.1 1.5 1.75 2 5 30 yes\n    1 17 26 8 8 \n", 3, NotWhole(12, "yes")},
    {"PSIM", "PSIM 1 1 0 4 0,1 1\n    1 3 1 2 2 \n", 3, NotANumber(6, "0,1")},
    {"UBTY", "UBTY 1 26 6 2 0 0.05 8 17 0 0 0 0 0 0 0 0 0 0 2.5x\n", 3, NotANumber(20, "2.5x")},
    {"UBBO", "UBBO 1 8 17 0 0 3.5 2.0 0.5 -0.05x\n", 3, NotANumber(10, "-0.05x")},
    {"UBDG", "UBBO 1 8 17 0 0 3.5 2.0 0.5 -0.05\nUBDG 1 0 9 d0\n", 4, NotANumber(5, "d0")},
    {"INTC", "INTC 1 1 0 1 0.2 80 100x\n    1 0 26 8 26 17 \n", 3, NotANumber(8, "100x")},
    {"INTM", "INTM 1 2 0 -0.15a\n   1 2  2 3  \n", 3, NotANumber(5, "-0.15a")},
    // A sub-line is named by its own line and the field.
    {"BOND_pair", "BOND 1 2 0 1 8.4 1.5 0.5 1.2 0\n    1 8 1 \n    2 8 x \n", 5, NotWhole(3, "x")},
    {"ANGL_triple_cut_short", "ANGL 1 1 0 2 0 0.76 1.2 1.2 90 120\n    1 8 1 \n", 4, "field 4 is missing"},
    {"INTM_pair_in_hex", "INTM 1 2 0 -0.15\n   1 2  0x10 3  \n", 4, NotWhole(3, "0x10")},
    {"INTM_pair_with_a_comma", "INTM 1 2 0 -0.15\n   1 2\n   1,5 3\n", 5, NotWhole(1, "1,5")},
    // A control character stands in its field, never dropped from it.
    {"ATOM_NUL_inside_a_coordinate", Bytes("ATOM 2 H1 1 0.000000 0.75\0" "950 -0.585882\n"), 3,
     HoldsControl(6, "0.75<NUL>950")},
    {"FLG2_NUL_for_a_field", Bytes("FLG2 \0 0 0 4 3 12 1 P\n"), 3, HoldsControl(2, "<NUL>")},
    {"ATOM_escape_inside_a_label", "ATOM 1 O\x1b" "1 8 0 0 0\n", 3, HoldsControl(3, "O<ESC>1")},
    {"HALL_bell_inside_the_symbol", "HALL -P 2\a\n", 3, HoldsControl(3, "2<BEL>")},
    {"NUL_inside_a_keyword", Bytes("AT\0M 2 H1 1 0 0 0\n"), 3, HoldsControl(1, "AT<NUL>M")},
    {"ATFT_face_with_a_control_character", "ATFT 10 0 400 0 0 0\nAri\x01" "al\n", 4, HoldsControl(1, "Ari<SOH>al")},
    {"form_feed_after_a_number", "CELL 5.6402\f 5.6402 5.6402\n", 3, HoldsControl(2, "5.6402<FF>")},
};

class DataFileField : public DataFileTest, public ::testing::WithParamInterface<RefusedRecord> {
protected:
    // The first 20 characters of a line of text, as the message quotes it.
    static std::string Start(const std::string& text, int line)
    {
        std::istringstream lines(text);
        std::string wanted;
        for (int k = 0; k < line; ++k) std::getline(lines, wanted);
        wanted = wanted.substr(0, 20);
        while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
        return VisibleText(wanted);
    }
};

TEST_P(DataFileField, ThatHoldsNoNumberRefusesTheFileNamingItsLineAndField)
{
    const RefusedRecord& c = GetParam();
    const std::string text = kHead + c.body;
    const std::string path = folder_.Write("fields.qnr", text);
    EXPECT_FALSE(ReadDataFile(path));
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].caption, "Error");
    EXPECT_EQ(recorder.entries[0].text, "File read error: " + Start(text, c.line) + " - line " +
                                            std::to_string(c.line) + " of " + path + ": " + c.reason);
}

INSTANTIATE_TEST_SUITE_P(EveryRecord, DataFileField, ::testing::ValuesIn(kTextInNumberFields),
                         [](const ::testing::TestParamInfo<RefusedRecord>& info) { return info.param.name; });

// A number that indexes a table of the model, or counts what a table
// holds, outside what the table has: the record would be lost or changed
// (a species beyond the 16 is not saved again), so the file is refused,
// named by the field.
std::string OldNrvsPoints(int points)
{
    std::string text = "NRNO 1\n";
    for (int k = 0; k < points; ++k) text += "NRVS " + std::to_string(k) + " 1\n";
    return text;
}

const RefusedRecord kIndexFields[] = {
    {"OBS0_species_beyond_the_table", "OBS0 99 3657.000000 1\n", 3, "field 2 \"99\" is no species number (1 to 16)"},
    {"OBS1_species_0", "OBS1 0 3657.0 1\n", 3, "field 2 \"0\" is no species number (1 to 16)"},
    {"IOBS_species_17", "IOBS 17 3657.0 1\n", 3, "field 2 \"17\" is no species number (1 to 16)"},
    {"OBS_of_configuration_3", "OBS3 1 100.0 1\n", 3, "field 1 \"OBS3\" is out of range (OBS0 to OBS2)"},
    {"FOBS_without_species", "FOBS 3657\n", 3, "an observed wavenumber before any species record (SPFL)"},
    {"FLG2_point_group_40", "FLG2 0 0 0 0 0 40 1 P \n", 3, "field 7 \"40\" is no point group number (0 to 32)"},
    {"FLG2_lattice_centring_12", "FLG2 0 0 0 0 0 1 12 P \n", 3, "field 8 \"12\" is no lattice centring (0 to 9)"},
    {"FLG2_negative_lattice_centring", "FLG2 0 0 0 0 0 1 -3 P \n", 3,
     "field 8 \"-3\" is no lattice centring (0 to 9)"},
    {"SYM1_old_point_group_choice", "VERS 0.9\nSYM1 2 0 0 0 0 0 0 40\n", 4,
     "field 9 \"40\" is no point group choice (1 to 32)"},
    {"IRNO_negative", "IRNO -5\n", 3, "field 2 \"-5\" is out of range (0 to 10000000)"},
    {"RANO_huge", "RANO 2000000000\n", 3, "field 2 \"2000000000\" is out of range (0 to 10000000)"},
    {"NRO_of_configuration_3", "NRO3 10\n", 3, "field 1 \"NRO3\" is out of range (NRO0 to NRO2)"},
    {"NRM_of_configuration_7", "NRM7 name\n", 3, "field 1 \"NRM7\" is out of range (NRM0 to NRM2)"},
    {"NRS_of_configuration_5", "NRS5 1 1\n", 3, "field 1 \"NRS5\" is out of range (NRS0 to NRS2)"},
    {"old_NRVS_point_beyond_its_room", OldNrvsPoints(102), 105, "a point beyond the 101 points its curve has room for"},
    {"NRVD_configuration_4", "NRVD 4 1 1 0 0 0 3 3 name\n", 3, "field 2 \"4\" is no configuration number (1 to 3)"},
    {"NRVD_curve_5", "NRVD 1 5 1 0 0 0 3 3 name\n", 3, "field 3 \"5\" is no curve number (1 to 4)"},
    {"NRVD_negative_curve_points", "NRVD 1 1 1 0 0 0 -2 3 name\n", 3,
     "field 8 \"-2\" is out of range (0 to 10000000)"},
    {"NRVD_negative_points", "NRVD 1 1 1 0 0 0 0 -3 name\n", 3, "field 9 \"-3\" is out of range (0 to 10000000)"},
    {"NRVO_configuration_0", "NRVO 0 1 1 1 1 1\n", 3, "field 2 \"0\" is no configuration number (1 to 3)"},
    {"FCUR_curve_5", "FCUR 5 1 2\n", 3, "field 2 \"5\" is no curve number (1 to 4)"},
    {"ISO_of_configuration_3", "ISO3 1 1 26 57 0 0 0 0 0 0\n", 3, "field 1 \"ISO3\" is out of range (ISO1 to ISO2)"},
    // A record longer than the reader takes: what stands beyond would be
    // lost, a number cut there read as another.
    {"ATOM_longer_than_a_record", "ATOM 1 O1 8 0.1 0.2 " + std::string(232, ' ') + "0.35\n", 3,
     "the line is longer than the 254 characters a record holds"},
    // The force records, as in a force file.
    {"BOND_count_negative", "BOND 1 -1 0 1 8.4 1.5 0.5 1.2 0\n", 3, "field 3 \"-1\" is out of range (0 to 1000000)"},
    {"BOND_sub_line_beyond_its_count", "BOND 1 1 0 1 8.4 1.5 0.5 1.2 0\n    1 8 1 \n    2 8 8 \n", 5,
     "a sub-line beyond the count of the record (1)"},
    {"INTM_count_negative", "INTM 1 -1 0 -0.1\n", 3, "field 3 \"-1\" is out of range (0 to 100)"},
    {"INTM_third_pair", "INTM 1 2 0 -0.1\n   1 2  3 4  5 6  \n", 4,
     "field 5 \"5\" is beyond the pairs the record counts (2)"},
    {"UBTY_ligand_count_99", "UBTY 1 26 6 99 0 0.05 8 17 0 0 0 0 0 0 0 0 0 0 2.5\n", 3,
     "field 5 \"99\" is out of range (0 to 12)"},
};

INSTANTIATE_TEST_SUITE_P(IndexFields, DataFileField, ::testing::ValuesIn(kIndexFields),
                         [](const ::testing::TestParamInfo<RefusedRecord>& info) { return info.param.name; });

// The counts of the point blocks: IR, Raman and IXS by their count records,
// NRVS by the point count of its NRVD records.
std::string NrvsHead(int points)
{
    std::string text;
    for (int j = 1; j <= 4; ++j)
        text += "NRVD 1 " + std::to_string(j) + " 1 0 0 0 " + std::to_string(j == 1 ? points : 0) + " " +
                std::to_string(points) + " curve" + std::to_string(j) + "\n";
    return text;
}

const RefusedRecord kPointBlocks[] = {
    {"NRVS_cut_after_its_first_point", NrvsHead(3) + "NRVO 1 10 1 0 0 0\n", 6,
     "the record announces 3 points, 1 follow"},
    {"NRVS_cut_before_its_first_point", NrvsHead(3), 6, "the record announces 3 points, 0 follow"},
    {"NRVS_point_beyond_its_count", NrvsHead(1) + "NRVO 1 10 1 0 0 0\nNRVO 1 20 2 0 0 0\n", 8,
     "a point beyond the 1 of its NRVD records"},
    {"IR_cut", "IRNO 2\nIRNM ir.txt\nIROB 100 1\n", 3, "the record announces 2 points, 1 follow"},
    {"IR_point_beyond_its_count", "IRNO 1\nIROB 100 1\nIROB 200 5\n", 5, "a point beyond the 1 of its count record"},
    {"IR_point_after_a_count_of_none", "IRNO 0\nIROB 0 2\nVERS\nIRNO 0\n", 4, "a point beyond the 0 of its count record"},
    {"second_IR_count", "IRNO 1\nIROB 0 2\nIRNO 1\nIROB 0 3\n", 5, "a second IRNO record"},
    {"second_Raman_count", "RANO 1\nRAOB 0 2\nRANO 1\n", 5, "a second RANO record"},
    {"IXS_cut", "IXNO 3\nIXOB 1 1\nIXOB 2 2\n", 3, "the record announces 3 points, 2 follow"},
    // Points come after their count, the curves of a configuration before
    // its points, each no longer than the configuration's total, which all
    // its curves announce alike.
    {"IR_point_without_its_count", "IROB 100 1\n", 3, "a point before its IRNO record"},
    {"Raman_point_before_its_count", "RAOB 100 1\nRANO 1\n", 3, "a point before its RANO record"},
    {"NRVS_point_before_its_NRVD", "NRVO 1 10 1 0 0 0\n" + NrvsHead(1), 3,
     "a point before the NRVD records of its configuration"},
    {"NRVS_point_of_a_configuration_without_NRVD", NrvsHead(1) + "NRVO 1 10 1 0 0 0\nNRVO 2 10 1 0 0 0\n", 8,
     "a point before the NRVD records of its configuration"},
    {"NRVD_after_the_points_of_its_configuration",
     "NRVD 1 1 1 0 0 0 1 1 a\nNRVO 1 10 1 0 0 0\nNRVD 1 2 1 0 0 0 1 1 b\n", 5,
     "an NRVD record after the NRVO points of its configuration"},
    {"NRVD_totals_of_one_configuration_differ", "NRVD 1 1 1 0 0 0 2 2 a\nNRVD 1 2 1 0 0 0 0 3 b\n", 4,
     "the record announces 3 points, an earlier NRVD record of its configuration 2"},
    {"NRVD_curve_longer_than_its_configuration", "NRVD 1 1 1 0 0 0 3 2 a\n", 3,
     "the curve holds 3 points, more than the 2 of its configuration"},
};

INSTANTIATE_TEST_SUITE_P(PointBlocks, DataFileField, ::testing::ValuesIn(kPointBlocks),
                         [](const ::testing::TestParamInfo<RefusedRecord>& info) { return info.param.name; });

// A block that holds its points: every point kept, and the maximum of the
// curve the largest of them.
TEST_F(DataFileTest, ABlockHoldsThePointsItsCountAnnounces)
{
    ASSERT_TRUE(ReadDataFile(folder_.Write("points.qnr", std::string(kHead) + "RANO 3\nRAOB 100 0.5\nRAOB 200 2.5\n"
                                                                              "RAOB 300 1.5\n" + NrvsHead(2) +
                                                                              "NRVO 1 10 1 0 0 0\nNRVO 1 20 2 0 0 0\n")))
        << recorder.All();
    EXPECT_EQ(observed_ordinate_counts[0][1][0], 3);
    EXPECT_EQ(observed_maxima[0][1][0], 2.5);
    EXPECT_EQ(observed_abscissa_counts[0][2], 2);
    EXPECT_EQ(observed_abscissae[0][2][1], 20.0);
}

// Older NRVS data brought to area 3 when read: a curve so narrow that its
// intensities then lie beyond what a file keeps refuses the file, which
// could not be saved.
TEST_F(DataFileTest, OlderNrvsDataBeyondWhatAFileKeepsOnTheCurrentScaleAreRefused)
{
    const std::string path = folder_.Write("old.qnr", std::string(kHead) + "NRVS 0 1\nNRVS 1e-12 1\n");
    EXPECT_FALSE(ReadDataFile(path));
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    const std::string& text = recorder.entries[0].text;
    const std::string head = "File read error: the older NRVS data of " + path + " on the current scale holds ";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_NE(text.find("e+12, outside -1e12 to 1e12"), std::string::npos) << text;
    // Within what a file keeps, the same curve is read.
    recorder.Clear();
    ClearModelForLoad();
    EXPECT_TRUE(ReadDataFile(folder_.Write("wider.qnr", std::string(kHead) + "NRVS 0 1\nNRVS 1e-6 1\n")))
        << recorder.All();
}

// The fields a record does not give keep their defaults.
TEST_F(DataFileTest, ShortRecordsKeepTheDefaultsOfTheFieldsTheyLeaveOut)
{
    ASSERT_TRUE(ReadDataFile(folder_.Write("short.qnr", std::string(kHead) +
                                                            "SYM1 2\n"
                                                            "CELL 5.5 6.5\n"
                                                            "ATOM 1 O1 8 0.5\n"
                                                            "ATTY 1 1 1 0 255 255 255 15.999\n"
                                                            "OBS0 1 1595.0\n"
                                                            "BOND 1 1 0 1 8.4\n    1 8 1 \nBBDG 1 3\n"
                                                            "UBTY 1 26 6\n"
                                                            "UBBO 1 8 17\nUBDG 1\n")))
        << recorder.All();
    EXPECT_EQ(jsymop, 2);
    EXPECT_EQ(cell_a, 5.5);
    EXPECT_EQ(cell_b, 6.5);
    EXPECT_EQ(cell_c, 1.0);
    ASSERT_EQ(input_atom_count, 1);
    EXPECT_EQ(input_atoms[0].x, 0.5);
    EXPECT_EQ(input_atoms[0].y, 0.0);
    EXPECT_EQ(input_atoms[0].z, 0.0);
    ASSERT_EQ(atom_type_count, 1);
    EXPECT_EQ(atom_types[0].mass, 15.999);
    EXPECT_EQ(atom_types[0].charge, 0.0);
    EXPECT_EQ(species_table[1].fobs[0][0].refine, 1);
    ASSERT_EQ(bond_spec_count, 1);
    EXPECT_EQ(bond_specs[0].distance_mode, 3);
    EXPECT_EQ(bond_specs[0].distance_exponent, 9);
    EXPECT_EQ(bond_specs[0].distance_d0, 1.5);
    ASSERT_EQ(ub_polyhedron_count, 1);
    EXPECT_EQ(ub_polyhedra[0].coordination_number, 6);
    ASSERT_EQ(ub_bond_count, 1);
    EXPECT_EQ(ub_bonds[0].f, 0.0);
    EXPECT_EQ(ub_bonds[0].fprime, 0.0);
    EXPECT_EQ(ub_bonds[0].distance_exponent, 9);
}

// A model that holds a number or a text the reader would refuse is not
// saved: the file it would give could not be opened. The file saved before
// stays.
TEST_F(DataFileTest, AModelWithANumberNoFileKeepsIsNotSaved)
{
    const std::string path = Path("model.qnr");
    FillEveryRecord();
    ASSERT_TRUE(WriteDataFile(path)) << recorder.All();
    const std::string before = ReadWholeFile(path);
    const struct {
        const char* name;
        std::function<void()> set;
        const char* problem;
    } cases[] = {
        {"atom", [] { input_atoms[1].x = 1e300; }, "the ATOM record holds 1e+300, outside -1e12 to 1e12"},
        {"setting", [] { SpectraPlotParams.raman_max_intensity = -2e12; },
         "the CON1 record holds -2e+12, outside -1e12 to 1e12"},
        {"force", [] { bond_specs[0].force = std::nan(""); }, "the BOND record holds nan, which is not a finite number"},
        {"NRVS point", [] { observed_ordinates[0][2][1][0] = 1e13; },
         "the NRVO record holds 1e+13, outside -1e12 to 1e12"},
        // A text with a control character: the reader refuses its line.
        {"file name", [] { cartesian_force_file = "forces\x01.car"; }, "the FCAR record holds a control character"},
    };
    for (const auto& c : cases) {
        FillEveryRecord();
        c.set();
        recorder.Clear();
        EXPECT_FALSE(WriteDataFile(path)) << c.name;
        ASSERT_EQ(recorder.entries.size(), 1u) << c.name << "\n" << recorder.All();
        EXPECT_EQ(recorder.entries.back().text, "Failed to write data file " + path + ": " + c.problem) << c.name;
        EXPECT_EQ(ReadWholeFile(path), before) << c.name;
        ClearModelForLoad();
    }
}

// The widest value of every field: no line of the file is longer than the
// reader takes (254 characters), but those whose text may be of any length
// and are read whole (paths and file names).
TEST_F(DataFileTest, NoLineIsLongerThanTheReaderTakes)
{
    FillEveryRecord();
    ForEachModelSetting([](int& v) { v = INT_MIN; }, [](double& v) { v = -kLargestFileNumber; },
                        [](std::string&) {});
    const auto widest = [](auto& table) {
        for (auto& record : table) record = -kLargestFileNumber;
    };
    // (The point group, centring and symmetry option keep values the
    // reader takes: no Cartesian block, which is read from the file, not
    // by lines.)
    int* ints[] = {&charged_type_count, &ub_fprime_model, &rhombohedral_axes, &space_group_number, &crystal_system,
                   &monoclinic_unique_axis, &inversion_off_origin, &show_ped_curves};
    for (int* v : ints) *v = INT_MIN;
    double cell[] = {0, 0, 0, 0, 0, 0};
    widest(cell);
    cell_a = cell_b = cell_c = cell_alpha = cell_beta = cell_gamma = cell[0];
    for (InputAtom& atom : input_atoms) {
        atom.label = "LongLab";
        atom.type = INT_MIN;
        atom.x = atom.y = atom.z = -kLargestFileNumber;
    }
    for (int i = 0; i < atom_type_count; ++i) {
        AtomType& t = atom_types[i];
        t.use_charge = t.in_use = 1;
        t.shade = t.red = t.green = t.blue = t.type_number = INT_MIN;
        t.mass = t.charge = t.radius = -kLargestFileNumber;
    }
    const double r = -kLargestFileNumber;
    const int n = INT_MIN;
    for (BondSpec& s : bond_specs) {
        s.lsq_fixed = s.fcon = s.hidden = s.distance_mode = s.distance_exponent = n;
        s.force = s.polarizability = s.d_min = s.d_max = s.distance_d0 = r;
        for (auto& pair : s.pairs) pair = {n, n};
    }
    for (AngleSpec& s : angle_specs) {
        s.lsq_fixed = s.fcon = s.angle_type = n;
        s.force = s.d_max1 = s.d_max2 = s.angle_min = s.angle_max = r;
    }
    for (TauSpec& s : tau_specs) {
        s.lsq_fixed = s.fcon = n;
        s.force = s.d_max12 = s.d_max23 = s.d_max34 = s.tau_min = s.tau_max = r;
        for (auto& quad : s.quads) quad = {n, n, n, n};
    }
    for (PsiSpec& s : psi_specs) {
        s.lsq_fixed = s.fcon = s.one_only = n;
        s.force = s.d_max12 = s.d_max23 = s.d_max34 = s.psi_min = s.psi_max = r;
    }
    for (UbPolyhedron& s : ub_polyhedra) {
        s.centre_type = s.coordination_number = s.kappa_lsq_fixed = n;
        s.ligand_type_count = kMaxUbLigandTypes;   // it counts the ligand types: at most the table
        for (int& t : s.ligand_types) t = n;
        s.kappa = s.max_distance = r;
    }
    for (UbBond& s : ub_bonds) {
        s.type1 = s.type2 = s.f_lsq_fixed = s.fprime_lsq_fixed = s.distance_mode = s.distance_exponent = n;
        s.d_max = s.d_min = s.f = s.fprime = s.distance_d0 = r;
    }
    for (InteractionSpec& s : interaction_specs) {
        s.lsq_fixed = s.interaction_type = n;
        s.force = s.angle_min = s.angle_max = r;
        for (auto& entry : s.entries) entry = {n, n, n, n, n};
    }
    for (ManualInteractionSpec& s : manual_interaction_specs) {
        s.lsq_fixed = n;
        s.force = r;
        s.pair_count = kMaxManualInteractionPairs;
        for (auto& pair : s.pairs) pair = {n, n};
    }
    for (int k = 1; k <= species_count; ++k) {
        SpeciesRecord& sp = species_table[k];
        sp.skip = sp.cumulative_modes = sp.mode_count = n;
        for (int c = 0; c < kIsotopeConfigurations; ++c)
            for (int i = 0; i < sp.fobs_count[c]; ++i) sp.fobs[c][i] = ObservedWavenumber{r, 0.0, n};
    }
    for (int c = 1; c < 3; ++c) {
        isotope_calculate[c] = isotope_substitution_count[c] = n;
        for (int k = 0; k < kIsotopeSubstitutions; ++k) {
            isotope_types[c][k] = n;
            isotope_masses[c][k] = -1.23456789e11;   // "%g" is no wider for the largest
        }
    }
    for (int k = 0; k < kPedCurves; ++k) {
        ped_curve_fcon_counts[k] = kMaxPedFcons;
        for (int i = 0; i < kMaxPedFcons; ++i) ped_curve_fcons[k][i] = INT_MAX;
    }
    for (int c = 0; c < kSpectrumConfigs; ++c)
        for (int kind = 0; kind < kSpectrumKinds; ++kind) {
            const int points = observed_abscissa_counts[c][kind];
            for (int i = 0; i < points; ++i) observed_abscissae[c][kind][i] = r;
            for (int j = 0; j < kSpectrumCurves; ++j)
                for (int i = 0; i < observed_ordinate_counts[c][kind][j]; ++i)
                    observed_ordinates[c][kind][j][i] = -1.23456789e11;
            for (int j = 0; j < kSpectrumCurves; ++j) observed_file_names[c][kind][j] = std::string(255, 'n');
        }
    for (auto& config : nrvs_orientations)
        for (NrvsOrientation& o : config) {
            o.fixed_scale = o.theta = o.phi = -1.23456789e11;
            o.refine = n;
        }
    cartesian_force_file = std::string(300, 'p');

    data_file_version = CurrentFileVersion();
    const std::string image = DataFileImage();
    ASSERT_FALSE(image.empty());
    std::istringstream lines(image);
    std::string line;
    std::getline(lines, line);   // the title
    int checked = 0;
    std::string widest_line;
    while (std::getline(lines, line)) {
        const std::string key = line.substr(0, 4);
        if (key == "FCAR" || key == "IRNM" || key == "RANM" || key == "IXNM" || key == "NRVD") continue;
        EXPECT_LE(line.size(), 254u) << line;
        if (line.size() > widest_line.size()) widest_line = line;
        ++checked;
    }
    // The widest records are as wide as their widest values make them.
    EXPECT_GT(checked, 100);
    EXPECT_GT(widest_line.size(), 240u) << widest_line;

    // And the reader takes every field of them back.
    const std::string path = Path("widest.qnr");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(image.c_str(), f);
        std::fclose(f);
    }
    ClearModelForLoad();
    recorder.Clear();
    ReadDataFile(path);   // the cell is no cell: refused with that reason alone, at its record
    for (const auto& e : recorder.entries)
        EXPECT_NE(e.text.find(" - line 24 of " + path + ": Cell edge a = -1e+12 is not a positive length"),
                  std::string::npos)
            << e.text;
    // The last field of the widest records.
    ASSERT_EQ(ub_polyhedron_count, 1);
    EXPECT_EQ(ub_polyhedra[0].ligand_types[11], INT_MIN);
    EXPECT_EQ(ub_polyhedra[0].max_distance, -kLargestFileNumber);
    ASSERT_EQ(psi_spec_count, 1);
    EXPECT_EQ(psi_specs[0].one_only, INT_MIN);
    ASSERT_EQ(manual_interaction_spec_count, 1);
    ASSERT_EQ(manual_interaction_specs[0].pair_count, kMaxManualInteractionPairs);
    EXPECT_EQ(manual_interaction_specs[0].pairs[kMaxManualInteractionPairs - 1][1], INT_MIN);
    ASSERT_GE(input_atom_count, 1);
    EXPECT_EQ(input_atoms[0].z, -kLargestFileNumber);
    EXPECT_EQ(cell_gamma, -kLargestFileNumber);
    EXPECT_EQ(ped_curve_fcons[3][kMaxPedFcons - 1], INT_MAX);
    EXPECT_EQ(cartesian_force_file, std::string(300, 'p'));
    EXPECT_EQ(observed_file_names[0][0][0], std::string(255, 'n'));
    EXPECT_EQ(observed_file_names[0][2][0], std::string(255, 'n'));
}

} // namespace
