// The symmetry state: its start-up values, widths and the meaning of the
// operator tables.
#include "symmetry/operators.h"
#include "symmetry/spacegroup_builder.h"
#include "symmetry/state.h"

#include "support/recorder.h"

#include "support/saved_globals.h"
#include "support/saved_settings.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// The symmetry state as the test found it, put back after it.
class SymmetryState : public ::testing::Test {
protected:
    // Runs before the test body, so what is kept is the state from before the body resets or
    // overwrites it.
    void SetUp() override { KeepSymmetry(saved_); }
    SavedGlobals saved_;
};

TEST_F(SymmetryState, StartsEmptyWithRoomFor192Operators) {
  // These three get values other than the start-up ones first, so the checks below can tell a real
  // reset from a state that was empty anyway.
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
  // 32 bytes are 31 characters and the terminating zero. The next test fills such a slot
  // completely.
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
  // 32 bytes take the terminating zero of c_str() along with the 31 characters, so no byte of the
  // slot is left over.
  std::memcpy(symop_text[0].text, text.c_str(), 32);
  symop_text_count = 1;
  ASSERT_TRUE(ParseSymmetryOperators());
  EXPECT_EQ(symop_count, 1);
  // symop_translation is indexed by axis first and operator second: r is the axis and 0 the
  // operator.
  for (int r = 0; r < 3; ++r) EXPECT_DOUBLE_EQ(symop_translation[r][0], 0.5);
  EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

// The rotation is a cyclic exchange, which differs from its own transpose, so reading the block
// the wrong way round shows. Rows taken as outputs would give (0.7, 0.3, 0.1) instead of (0.8,
// 0.1, 0.2).
TEST_F(SymmetryState, ApplyingAnOperatorUsesTheTransposedBlock) {
  ResetSymmetryState();
  // New coordinates (z, x, y): output r takes input k with m[k][r] = 1.
  symop_rotation[0].m[2][0] = 1;
  // Just the three ones are set. The expected numbers rely on the reset having left the other
  // entries of the block at zero.
  symop_rotation[0].m[0][1] = 1;
  symop_rotation[0].m[1][2] = 1;
  symop_translation[0][0] = 0.5;
  const double in[3] = {0.1, 0.2, 0.3};
  double out[3];
  ApplySymmetryOperator(0, in, out);
  // Output 0 takes input 2 through m[2][0] and adds the translation: 0.3 + 0.5 = 0.8.
  EXPECT_DOUBLE_EQ(out[0], 0.8);
  EXPECT_DOUBLE_EQ(out[1], 0.1);
  EXPECT_DOUBLE_EQ(out[2], 0.2);
}

namespace {

// One variable of the symmetry state as its bytes.
struct StateVariable {
  const char* name;
  void* at;
  std::size_t size;
};

// The reference keeps an array's type, so sizeof gives the whole array, 40 bytes for
// space_group_hm. Taken by value, an array would decay and give the size of a pointer.
template <class T>
StateVariable Variable(const char* name, T& value) {
  return {name, &value, sizeof value};
}

// Every variable the symmetry state declares, but the message of the last
// routine.
std::vector<StateVariable> EveryStateVariable() {
  // The list is kept by hand: a variable added to the symmetry state is covered by the guard test
  // only once it has an entry here.
  return {Variable("jsymop", jsymop),
          Variable("space_group_symbol_kind", space_group_symbol_kind),
          Variable("volume_i_convention", volume_i_convention),
          Variable("space_group_number", space_group_number),
          Variable("space_group_number_text", space_group_number_text),
          Variable("space_group_hm", space_group_hm),
          Variable("space_group_hall", space_group_hall),
          Variable("point_group_number", point_group_number),
          Variable("point_group_schoenflies", point_group_schoenflies),
          Variable("point_group_hm", point_group_hm),
          Variable("acentric_group", acentric_group),
          Variable("inversion_off_origin", inversion_off_origin),
          Variable("lattice_centring", lattice_centring),
          Variable("lattice_letter", lattice_letter),
          Variable("crystal_system", crystal_system),
          Variable("rhombohedral_axes", rhombohedral_axes),
          Variable("monoclinic_unique_axis", monoclinic_unique_axis),
          Variable("cell_a", cell_a),
          Variable("cell_b", cell_b),
          Variable("cell_c", cell_c),
          Variable("cell_alpha", cell_alpha),
          Variable("cell_beta", cell_beta),
          Variable("cell_gamma", cell_gamma),
          Variable("no_translation_a", no_translation_a),
          Variable("no_translation_b", no_translation_b),
          Variable("no_translation_c", no_translation_c),
          Variable("symop_capacity", symop_capacity),
          Variable("symop_text", symop_text),
          Variable("symop_text_count", symop_text_count),
          Variable("parsed_symop_count", parsed_symop_count),
          Variable("symop_count", symop_count),
          Variable("symop_rotation", symop_rotation),
          Variable("symop_translation", symop_translation),
          Variable("symops_parsed", symops_parsed)};
}

}  // namespace

// What a refused build, a derivation or Cancel in a symmetry dialog puts
// back: every variable of the state, byte for byte, whatever changed it.
// The message of the routine that failed stays, for its caller to show.
TEST_F(SymmetryState, AGuardPutsBackEveryVariable) {
  // The fills below overwrite the cell and the no_translation values as well, so they are kept for
  // the end of the test.
  saved_.Keep(cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma, no_translation_a, no_translation_b,
              no_translation_c);
  // The entries hold addresses, so one list serves both fills and the final comparison.
  const std::vector<StateVariable> variables = EveryStateVariable();
  for (const StateVariable& v : variables) std::memset(v.at, 0x5A, v.size);
  // The guard must be made between the two fills, so that the 0x5A bytes are what it records.
  const SymmetryStateGuard guard;
  // 0xA5 is 0x5A with every bit inverted, so a byte that is not put back cannot pass for a
  // restored one.
  for (const StateVariable& v : variables) std::memset(v.at, 0xA5, v.size);
  // Set after the guard was made and before Restore, so the last check fails if Restore touches
  // the message.
  space_group_error = "the reason";
  guard.Restore();
  for (const StateVariable& v : variables) {
    const auto* bytes = static_cast<const unsigned char*>(v.at);
    // Counts the restored bytes from the front. When a check fails, the number printed is the
    // offset of the first byte that was not put back.
    std::size_t kept = 0;
    while (kept < v.size && bytes[kept] == 0x5A) ++kept;
    EXPECT_EQ(kept, v.size) << v.name;
  }
  EXPECT_STREQ(space_group_error, "the reason");
}
