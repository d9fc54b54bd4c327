// The symmetry state: its start-up values, widths and the meaning of the
// operator tables.
#include "symmetry/operators.h"
#include "symmetry/state.h"

#include "support/recorder.h"

#include "support/saved_globals.h"
#include "support/saved_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The symmetry state as the test found it, put back after it.
class SymmetryState : public ::testing::Test {
protected:
    void SetUp() override { KeepSymmetry(saved_); }
    SavedGlobals saved_;
};

TEST_F(SymmetryState, StartsEmptyWithRoomFor192Operators) {
  jsymop = 3;
  symop_count = 7;
  std::strcpy(space_group_hm, "P1");
  ResetSymmetryState();
  EXPECT_EQ(symop_capacity, 192);
  EXPECT_EQ(jsymop, 0);
  EXPECT_EQ(symop_count, 0);
  EXPECT_EQ(symops_parsed, 0);
  EXPECT_EQ(inversion_off_origin, 0);
  EXPECT_EQ(monoclinic_unique_axis, 0);
  EXPECT_STREQ(space_group_hm, "");
  EXPECT_EQ(space_group_error, nullptr);
  EXPECT_EQ(sizeof symop_text[0].text, 32u);
  EXPECT_EQ(sizeof symop_text / sizeof symop_text[0], 192u);
  EXPECT_EQ(sizeof space_group_hm, 40u);
  EXPECT_EQ(sizeof space_group_hall, 40u);
  EXPECT_EQ(sizeof space_group_number_text, 32u);
  EXPECT_EQ(sizeof lattice_letter, 2u);
  EXPECT_EQ(sizeof point_group_schoenflies, 6u);
}

TEST_F(SymmetryState, TextOf31CharactersFitsItsSlot) {
  ReportRecorder recorder;
  ResetSymmetryState();
  acentric_group = 1;
  const std::string text = "1/2+X , 1/2+Y , 1/2+Z         ;";
  ASSERT_EQ(text.size(), 31u);
  std::memcpy(symop_text[0].text, text.c_str(), 32);
  symop_text_count = 1;
  ASSERT_TRUE(ParseSymmetryOperators());
  EXPECT_EQ(symop_count, 1);
  for (int r = 0; r < 3; ++r) EXPECT_DOUBLE_EQ(symop_translation[r][0], 0.5);
  EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(SymmetryState, ApplyingAnOperatorUsesTheTransposedBlock) {
  ResetSymmetryState();
  // New coordinates (z, x, y): output r takes input k with m[k][r] = 1.
  symop_rotation[0].m[2][0] = 1;
  symop_rotation[0].m[0][1] = 1;
  symop_rotation[0].m[1][2] = 1;
  symop_translation[0][0] = 0.5;
  const double in[3] = {0.1, 0.2, 0.3};
  double out[3];
  ApplySymmetryOperator(0, in, out);
  EXPECT_DOUBLE_EQ(out[0], 0.8);
  EXPECT_DOUBLE_EQ(out[1], 0.1);
  EXPECT_DOUBLE_EQ(out[2], 0.2);
}
