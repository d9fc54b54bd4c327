// Every standard setting through the whole path the calculation takes: the
// builder writes the operator texts, the parser turns them into the model's
// matrices (with the inverted copies), and the centring of lattice_centring
// completes the group. The result is compared with spglib's operators; the
// texts also derive the same setting back.
#include "symmetry/operators.h"
#include "symmetry/spacegroup_builder.h"
#include "symmetry/state.h"

#include "model/tables.h"
#include "support/recorder.h"

#include "support/saved_globals.h"
#include "support/saved_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <spglib.h>

namespace {

using Op = std::array<int, 12>;   // rotation row by row, translation in twelfths

int Twelfths(double t) { return ((static_cast<int>(std::lround(t * 12)) % 12) + 12) % 12; }

// Centring vectors in twelfths by lattice_centring (P A B C F I R).
std::vector<std::array<int, 3>> Centring(int code) {
    switch (code) {
        case 1: return {{0, 0, 0}};
        case 2: return {{0, 0, 0}, {0, 6, 6}};
        case 3: return {{0, 0, 0}, {6, 0, 6}};
        case 4: return {{0, 0, 0}, {6, 6, 0}};
        case 5: return {{0, 0, 0}, {0, 6, 6}, {6, 0, 6}, {6, 6, 0}};
        case 6: return {{0, 0, 0}, {6, 6, 6}};
        case 7: return {{0, 0, 0}, {8, 4, 4}, {4, 8, 8}};
    }
    return {};
}

// The operators in use by the calculation, with the centring added.
std::set<Op> ModelOperators() {
    std::set<Op> out;
    for (const auto& c : Centring(lattice_centring))
        for (int n = 0; n < symop_count; ++n) {
            Op op;
            // The block stores the transpose: m[k][r] is input k in output r.
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k) op[3 * r + k] = static_cast<int>(std::lround(symop_rotation[n].m[k][r]));
            for (int r = 0; r < 3; ++r) op[9 + r] = (Twelfths(symop_translation[r][n]) + c[r]) % 12;
            out.insert(op);
        }
    return out;
}

class RoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeepSymmetry(saved_);
        saved_.Keep(input_atoms.count, no_translation_a, no_translation_b, no_translation_c);
        ResetSymmetryState();
        input_atoms.count = 0;
        no_translation_a = no_translation_b = no_translation_c = 1;   // no cell checks
    }
    SavedGlobals saved_;
};

}  // namespace

TEST_F(RoundTripTest, BuiltTextsGiveSpglibsOperatorsAndDeriveTheSameSetting) {
    static int rotations[192][3][3];
    static double translations[192][3];
    for (int hall_number = 1; hall_number <= kSpaceGroupSettingCount; ++hall_number) {
        const SpaceGroupSetting& e = kSpaceGroupSettings[hall_number - 1];
        const std::string setting = std::to_string(e.number) + (e.code[0] ? std::string(":") + e.code : "");
        SCOPED_TRACE(setting);
        ReportRecorder rec;
        ResetSymmetryState();
        const bool rhombohedral = e.code[0] == 'R';
        rhombohedral_axes = rhombohedral ? 1 : 0;
        crystal_system = rhombohedral ? 4 : 1;
        char symbol[64];
        std::snprintf(symbol, sizeof symbol, "%s", setting.c_str());
        ASSERT_EQ(BuildSpaceGroup(symbol, 2, 0, sizeof symbol), 0) << rec.All();
        ASSERT_STREQ(space_group_number_text, setting.c_str());
        ASSERT_TRUE(ParseSymmetryOperators());

        const int n = spg_get_symmetry_from_database(rotations, translations, hall_number);
        std::set<Op> expected;
        for (int k = 0; k < n; ++k) {
            Op op;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) op[3 * r + c] = rotations[k][r][c];
            for (int r = 0; r < 3; ++r) op[9 + r] = Twelfths(translations[k][r]);
            expected.insert(op);
        }
        EXPECT_EQ(static_cast<int>(Centring(lattice_centring).size()) * symop_count, n);
        EXPECT_EQ(ModelOperators(), expected);

        // The texts derive the same setting, with nothing to change.
        const std::string hall = space_group_hall;
        ASSERT_TRUE(DeriveSpaceGroupFromOperators()) << rec.All();
        EXPECT_EQ(std::string(space_group_hall), hall);
        EXPECT_FALSE(rec.Saw("Change symmetry operators")) << rec.All();
        EXPECT_FALSE(rec.Saw("apparently invalid")) << rec.All();
        for (const auto& entry : rec.entries)
            EXPECT_NE(entry.text.find("origin off-center"), std::string::npos) << entry.text;
    }
}
