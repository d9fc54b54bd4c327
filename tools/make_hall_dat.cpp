// Writes HALL.DAT, the list of standard space-group settings that the
// space-group dialog shows, from the program's own settings table: one line
// per setting with the number and setting code in columns 3-10, the H-M
// symbol in columns 14-26 and the Hall symbol in columns 28-45.
//
//   make_hall_dat [output file]      (standard output without a file)
#include "symmetry/spacegroup_table.h"

#include <cstdio>

int main(int argc, char** argv) {
  FILE* out = stdout;
  if (argc > 1) {
    out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
      std::fprintf(stderr, "make_hall_dat: cannot write %s\n", argv[1]);
      return 1;
    }
  }
  for (int i = 0; i < kSpaceGroupSettingCount; ++i) std::fprintf(out, "%s\n", HallDatLine(i).c_str());
  bool ok = std::ferror(out) == 0;
  if (out != stdout) ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "make_hall_dat: write failed\n");
    return 1;
  }
  return 0;
}
