// The table of the 530 standard space-group settings.
#pragma once

#include <string>

constexpr int kSpaceGroupSettingCount = 530;

struct SpaceGroupSetting {
  // Hall symbol: a leading "-" when the inversion through the origin is a
  // generator, else a leading blank; parts separated by single blanks.
  const char* hall;
  int number;            // 1-230
  const char* code;      // setting code, empty for the only setting
  // H-M symbols of the setting with "_" between the parts, several forms
  // joined by " = ": short symbol, full symbol of the setting and, for the
  // settings of convention "I" with cell choices, the setting's short symbol.
  const char* labels;
};

extern const SpaceGroupSetting kSpaceGroupSettings[kSpaceGroupSettingCount];

// One line of HALL.DAT for table entry i (0-based), without line end: number
// and setting code in columns 3-10, H-M symbol in 14-26 and Hall symbol in
// 28-45, counted from 0.
std::string HallDatLine(int i);
