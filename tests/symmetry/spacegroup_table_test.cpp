// data/HALL.DAT is what the generator writes from the settings table, in
// the columns the space-group dialog reads.
#include "symmetry/spacegroup_table.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

TEST(HallDat, EqualsWhatTheGeneratorWrites) {
  std::string file = ReadWholeFile(SourcePath("data/HALL.DAT"));
  std::string expected;
  for (int i = 0; i < kSpaceGroupSettingCount; ++i) expected += HallDatLine(i) + "\n";
  EXPECT_EQ(file, expected) << "run: make_hall_dat data/HALL.DAT";
}

TEST(HallDat, ColumnsHoldNumberSymbolAndHallSymbol) {
  std::istringstream in(ReadWholeFile(SourcePath("data/HALL.DAT")));
  std::string line;
  int i = 0;
  while (std::getline(in, line)) {
    ASSERT_LT(i, kSpaceGroupSettingCount);
    const auto& e = kSpaceGroupSettings[i];
    ASSERT_GE(line.size(), 30u) << line;
    ASSERT_LE(line.size(), 46u) << line;
    std::string number = std::to_string(e.number) + (e.code[0] ? std::string(":") + e.code : "");
    std::string cols = line.substr(3, 8);
    EXPECT_EQ(cols.substr(0, cols.find_last_not_of(' ') + 1), number);
    EXPECT_EQ(line.substr(0, 3), "   ");
    EXPECT_EQ(line.substr(11, 3), "   ");
    EXPECT_NE(line[14], ' ') << line;
    EXPECT_EQ(line[27], ' ') << line;
    EXPECT_EQ(line.substr(28), e.hall) << line;
    ++i;
  }
  EXPECT_EQ(i, kSpaceGroupSettingCount);
  // The full symbol of the setting, with blanks between its parts.
  EXPECT_EQ(HallDatLine(80).substr(14, 13), "P 1 21/c 1   ");
  EXPECT_EQ(HallDatLine(85).substr(14, 13), "P 1 1 21/b   ");
}
