// The rows of the spectra window's curve choices and what choosing one
// sets: the point group's activity pairs (C2v), those of a Cartesian
// symmetry file (C5v from the SYM folder), and the NRVS orientation.
#include "spectra/curve_selection.h"

#include "base/app_globals.h"
#include "spectra/settings/spectra_params.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// Checks that the rows offered for the infrared, Raman and NRVS curves agree with what selecting a
// row stores. The species come either from a built-in point group, through UseC2v, or from a
// symmetry file, through ReadSymFile; one of these has to run before the infrared and Raman rows
// are asked for. Rows 0 and 1 are None and Average, so the active pairs start at row 2. Symmetry,
// species and curve choices are global, so the fixture resets them around each test.
class CurveSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSymmetryState();
        ir_curve = raman_curve = 1;
        ir_curve_species = raman_curve_species = 0;
        ir_curve_component = raman_curve_component = 1;
    }
    void TearDown() override
    {
        ResetSymmetryState();
        for (SpeciesRecord& species : species_table)
            species = SpeciesRecord{};
        nrvs_enabled = 0;
        nrvs_curve = 0;
        nrvs_curve_index = 0;
    }
    static void UseC2v()
    {
        jsymop = 2;
        point_group_number = 12;
        SetupSpeciesList();
    }
};

TEST_F(CurveSelection, C2vOffersItsActiveSpeciesAndComponents)
{
    UseC2v();
    EXPECT_EQ(InfraredChoiceRows(), (Rows{"None", "Average", "A1    -  z         ", "B1    -  x         ",
                                          "B2    -  y         "}));
    EXPECT_EQ(RamanChoiceRows(), (Rows{"None", "Average", "A1    -  xx        ", "A1    -  yy        ",
                                       "A1    -  zz        ", "A2    -  xy        ", "B1    -  xz        ",
                                       "B2    -  yz        "}));
}

// Row 4 is the third pair, B2 with y, and B2 is the fourth species, which gives species 4 and
// component 2. The two fixed rows are selected after real pairs, so their zeros show that the
// earlier species and components are cleared.
TEST_F(CurveSelection, ARowTakesItsPairNoneAndAverageTakeNothing)
{
    UseC2v();
    SelectInfraredCurve(4);   // the third row: (4, y)
    EXPECT_EQ(ir_curve, 4);
    EXPECT_EQ(ir_curve_species, 4);
    EXPECT_EQ(ir_curve_component, 2);
    SelectRamanCurve(5);      // (2, xy)
    EXPECT_EQ(raman_curve, 5);
    EXPECT_EQ(raman_curve_species, 2);
    EXPECT_EQ(raman_curve_component, 4);
    for (int selection : {0, 1}) {
        SelectInfraredCurve(selection);
        SelectRamanCurve(selection);
        EXPECT_EQ(ir_curve, selection);
        EXPECT_EQ(raman_curve, selection);
        EXPECT_EQ(ir_curve_species + ir_curve_component + raman_curve_species + raman_curve_component, 0);
    }
}

// The pairs come from the file just read, with combined components such as xx+yy that C2v does not
// offer. Row 6 is the fifth Raman pair, E2 with xx-yy: E2 is the fourth species, and xx-yy has the
// component number 8.
TEST_F(CurveSelection, ACartesianSymmetryFileGivesItsOwnPairs)
{
    // C5v.sym: infrared A1 z, E1 x, E1 y; Raman A1 xx+yy, A1 zz, E1 xz,
    // E1 yz, E2 xx-yy, E2 xy.
    ReportRecorder rec;
    // The folder is changed only for reading the file and is put back before the rows are
    // compared.
    const std::string saved = program_folder;
    program_folder = SourcePath("data");
    jsymop = 3;
    point_group_number = 1;
    symmetry_file_name = "C5v.sym";
    point_group_choice = 56;
    ASSERT_EQ(ReadSymFile(), 1) << rec.All();
    program_folder = saved;
    EXPECT_EQ(InfraredChoiceRows(), (Rows{"None", "Average", "A1    -  z         ", "E1    -  x         ",
                                          "E1    -  y         "}));
    EXPECT_EQ(RamanChoiceRows(), (Rows{"None", "Average", "A1    -  xx+yy     ", "A1    -  zz        ",
                                       "E1    -  xz        ", "E1    -  yz        ", "E2    -  xx-yy     ",
                                       "E2    -  xy        "}));
    SelectRamanCurve(6);
    EXPECT_EQ(raman_curve_species, 4);
    EXPECT_EQ(raman_curve_component, 8);
}

// With NRVS off a selection leaves the curve at None. With it on, the row number is kept as the
// curve and the index is one less: row 3, y, gives index 2.
TEST_F(CurveSelection, NrvsOrientationOnlyWithNrvsOn)
{
    nrvs_enabled = 0;
    nrvs_curve = 0;
    SelectNrvsCurve(3);
    EXPECT_EQ(nrvs_curve, 0);
    nrvs_enabled = 1;
    SelectNrvsCurve(3);
    EXPECT_EQ(nrvs_curve, 3);
    EXPECT_EQ(nrvs_curve_index, 2);
    EXPECT_EQ(NrvsChoiceRows(), (Rows{"None", "Average", "x", "y", "z"}));
}

}  // namespace
