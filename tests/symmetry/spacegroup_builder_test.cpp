// The space-group builder: symbols to the model's symmetry state, checks
// against the cell, origin choice 1 of centric groups, and the importers'
// entry.
#include "symmetry/spacegroup_builder.h"
#include "symmetry/state.h"

#include "model/tables.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "symmetry_snapshot.h"

#include "support/saved_globals.h"
#include "support/saved_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr double kRight = 1.5707963;
const double kDeg = std::acos(-1.0) / 180.0;

class BuilderTest : public ::testing::Test {
protected:
  void SetUp() override {
    KeepSymmetry(saved_);
    saved_.Keep(input_atoms, cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma, no_translation_a,
                no_translation_b, no_translation_c);
    ResetSymmetryState();
    input_atoms.count = 0;
    // A periodic monoclinic-looking cell by default.
    cell_a = 5;
    cell_b = 6;
    cell_c = 7;
    cell_alpha = cell_beta = cell_gamma = 90 * kDeg;
    no_translation_a = no_translation_b = no_translation_c = 0;
    crystal_system = 2;
    rhombohedral_axes = 0;
    lattice_centring = 1;
    std::strcpy(lattice_letter, "P");
  }
  SavedGlobals saved_;

  int Build(const char* symbol, int kind, int convention) {
    std::snprintf(buffer, sizeof buffer, "%s", symbol);
    return BuildSpaceGroup(buffer, kind, convention, sizeof buffer);
  }
  void AddAtom(double x, double y, double z) {
    int i = input_atoms.count;
    if (i + 1 > input_atoms.capacity()) input_atoms.Grow(i + 1);
    input_atoms.count = i + 1;
    input_atoms[i].x = x;
    input_atoms[i].y = y;
    input_atoms[i].z = z;
  }

  char buffer[64];
  ReportRecorder recorder;
};

}  // namespace

TEST_F(BuilderTest, NumberFourteenByConvention) {
  cell_beta = 100 * kDeg;
  ASSERT_EQ(Build("14", 2, 0), 0) << recorder.All();
  EXPECT_EQ(space_group_number, 14);
  EXPECT_STREQ(space_group_number_text, "14:b1");
  EXPECT_STREQ(space_group_hall, "-P 2ybc");
  EXPECT_STREQ(space_group_hm, "P_1_21/c_1");
  EXPECT_EQ(monoclinic_unique_axis, 0);
  EXPECT_DOUBLE_EQ(cell_beta, 100 * kDeg);
  EXPECT_EQ(acentric_group, 0);
  EXPECT_EQ(inversion_off_origin, 0);
  EXPECT_EQ(point_group_number, 16);
  EXPECT_STREQ(lattice_letter, "P");
  ASSERT_EQ(symop_text_count, 2);
  EXPECT_STREQ(symop_text[0].text, "X,Y,Z; ");
  EXPECT_STREQ(symop_text[1].text, "-X,1/2+Y,1/2-Z; ");
  EXPECT_TRUE(recorder.entries.empty()) << recorder.All();

  ResetSymmetryState();
  crystal_system = 2;
  cell_alpha = cell_beta = 90 * kDeg;
  cell_gamma = 100 * kDeg;
  ASSERT_EQ(Build("14", 2, 1), 0) << recorder.All();
  EXPECT_STREQ(space_group_number_text, "14:c3");
  EXPECT_STREQ(space_group_hall, "-P 2bc");
  EXPECT_STREQ(space_group_hm, "P_1_1_21/b = P_21/b");
  EXPECT_EQ(monoclinic_unique_axis, 2);
  EXPECT_DOUBLE_EQ(cell_gamma, 100 * kDeg);
}

TEST_F(BuilderTest, MonoclinicAnglesGoToTheUniqueAxis) {
  // The angle moves to the unique axis; a right-angled cell gets 1.5707963.
  cell_gamma = 95 * kDeg;
  ASSERT_EQ(Build("P 1 2 1", 0, 0), 0);
  EXPECT_DOUBLE_EQ(cell_beta, 95 * kDeg);
  cell_alpha = cell_beta = cell_gamma = 90 * kDeg;
  ASSERT_EQ(Build("3:a", 2, 0), 0);
  EXPECT_EQ(cell_alpha, kRight);
  EXPECT_EQ(monoclinic_unique_axis, 1);
  EXPECT_TRUE(recorder.entries.empty()) << recorder.All();

  cell_alpha = 80 * kDeg;
  cell_beta = 100 * kDeg;
  ASSERT_EQ(Build("10", 2, 0), 0);
  EXPECT_TRUE(recorder.Saw("Note - more than one non-90-degree interaxial angle in monoclinic system"));
  EXPECT_DOUBLE_EQ(cell_beta, 100 * kDeg);  // the last non-right angle
}

TEST_F(BuilderTest, OriginChoiceTwoUnlessAsked) {
  crystal_system = 3;
  ASSERT_EQ(Build("48", 2, 0), 0);
  EXPECT_STREQ(space_group_number_text, "48:2");
  EXPECT_STREQ(space_group_hm, "P_n_n_n:2");
  EXPECT_EQ(acentric_group, 0);

  std::strcpy(space_group_hm, "Pnnn");
  ASSERT_EQ(Build("Pnnn", 0, 0), 0);
  EXPECT_STREQ(space_group_number_text, "48:2");
  EXPECT_STREQ(space_group_hm, "Pnnn");  // as typed
  EXPECT_STREQ(space_group_hall, "-P 2ab 2bc");
}

TEST_F(BuilderTest, HallSymbolStaysAsTyped) {
  std::strcpy(space_group_hall, "-p 2ybc");
  ASSERT_EQ(BuildSpaceGroup(space_group_hall, 1, 0, sizeof space_group_hall), 0);
  EXPECT_STREQ(space_group_hall, "-p 2ybc");
  EXPECT_STREQ(space_group_hm, "P_1_21/c_1");
  EXPECT_STREQ(space_group_number_text, "14:b1");
}

TEST_F(BuilderTest, RhombohedralSettings) {
  crystal_system = 4;
  rhombohedral_axes = 1;
  ASSERT_EQ(Build("R 3", 0, 0), 0) << recorder.All();
  EXPECT_STREQ(buffer, "R 3:R");
  EXPECT_STREQ(space_group_number_text, "146:R");
  EXPECT_STREQ(space_group_hall, " P 3*");
  ASSERT_EQ(Build("146", 2, 0), 0);
  EXPECT_STREQ(space_group_number_text, "146:R");
  EXPECT_STREQ(space_group_hm, "R_3:R");
  EXPECT_TRUE(recorder.entries.empty()) << recorder.All();

  // A group of a higher system without a rhombohedral setting is not found
  // on such a cell...
  std::strcpy(space_group_number_text, "146:R");
  EXPECT_EQ(Build("221", 2, 0), 1);
  EXPECT_TRUE(recorder.Saw("Space-group symbol not found in Int. Tables list"));
  EXPECT_STREQ(space_group_number_text, "146:R");
  // ... but a triclinic group fits any axes, by its H-M symbol, number or
  // Hall symbol, and the cell is no objection to it.
  const struct {
    const char* symbol;
    int kind;
    const char* number;
  } triclinic[] = {{"P1", 0, "1"}, {"P -1", 0, "2"}, {"2", 2, "2"}, {" P 1", 1, "1"}};
  for (const auto& t : triclinic) {
    SCOPED_TRACE(t.symbol);
    recorder.Clear();
    EXPECT_EQ(Build(t.symbol, t.kind, 0), 0) << recorder.All();
    EXPECT_STREQ(space_group_number_text, t.number);
    EXPECT_FALSE(recorder.Saw("not found")) << recorder.All();
    EXPECT_FALSE(recorder.Saw("Error - crystal axes are rhombohedral")) << recorder.All();
  }
  // A group of a higher system is built with the objection to the cell.
  recorder.Clear();
  EXPECT_EQ(Build("-P 2 2", 1, 0), 0);
  EXPECT_STREQ(space_group_number_text, "47");
  EXPECT_TRUE(recorder.Saw("Error - crystal axes are rhombohedral and space group is non-rhombohedral"));
  // While an objection is held, it is kept for the caller, not shown.
  recorder.Clear();
  {
    HeldCellNotes held;
    EXPECT_EQ(Build("-P 2 2", 1, 0), 0);
    EXPECT_EQ(held.objection(), "Error - crystal axes are rhombohedral and space group is non-rhombohedral");
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    held.ShowWarnings();
    EXPECT_EQ(recorder.All(), "[Warning] Warning: space group does not match axis type\n");
  }

  // A hexagonal cell: hexagonal axes with "A", rhombohedral with "I".
  recorder.Clear();
  crystal_system = 6;
  rhombohedral_axes = 0;
  ASSERT_EQ(Build("146", 2, 0), 0);
  EXPECT_STREQ(space_group_number_text, "146:H");
  EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
  ASSERT_EQ(Build("146", 2, 1), 0);
  EXPECT_STREQ(space_group_number_text, "146:R");
  EXPECT_TRUE(recorder.Saw("Error - space group is rhombohedral and crystal axes are non-rhombohedral"));
}

TEST_F(BuilderTest, CrystalSystemOfTheCell) {
  struct Case {
    const char* number;
    int cell_system;
    bool warns;
  } cases[] = {
      {"1", 1, false},   {"1", 2, true},    {"3", 2, false},   {"3", 3, true},
      {"16", 3, false},  {"16", 5, true},   {"75", 5, false},  {"75", 4, true},
      {"143", 6, false}, {"143", 4, false}, {"143", 5, true},  {"168", 6, false},
      {"168", 4, true},  {"195", 7, false}, {"195", 8, true},
  };
  for (const auto& c : cases) {
    recorder.Clear();
    crystal_system = c.cell_system;
    rhombohedral_axes = 0;
    ASSERT_EQ(Build(c.number, 2, 0), 0) << c.number;
    EXPECT_EQ(recorder.Saw("Warning: space group does not match axis type"), c.warns)
        << c.number << " on " << c.cell_system << ": " << recorder.All();
  }
  // With no periodic axis the cell is not checked.
  recorder.Clear();
  no_translation_a = no_translation_b = no_translation_c = 1;
  crystal_system = 2;
  ASSERT_EQ(Build("1", 2, 0), 0);
  EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(BuilderTest, OriginChoiceOneWithAtoms) {
  crystal_system = 3;
  AddAtom(0.1, 0.8, 0.9);
  recorder.Answer(wxOK);
  ASSERT_EQ(Build("48:1", 2, 0), 0) << recorder.All();
  EXPECT_TRUE(recorder.Saw("You have chosen a centric space group with origin off-center - do you want to convert?"));
  EXPECT_STREQ(buffer, "48:2");
  EXPECT_STREQ(space_group_number_text, "48:2");
  EXPECT_EQ(inversion_off_origin, 0);
  EXPECT_EQ(acentric_group, 0);
  EXPECT_EQ(symop_text_count, 4);
  EXPECT_NEAR(input_atoms[0].x, 0.35, 1e-12);
  EXPECT_NEAR(input_atoms[0].y, 0.05, 1e-12);
  EXPECT_NEAR(input_atoms[0].z, 0.15, 1e-12);

  recorder.Clear();
  recorder.Answer(wxCANCEL);
  ASSERT_EQ(Build("48:1", 2, 0), 0);
  EXPECT_STREQ(space_group_number_text, "48:1");
  EXPECT_EQ(inversion_off_origin, 1);
  EXPECT_EQ(acentric_group, 0);
  EXPECT_EQ(symop_text_count, 8);  // every operator listed
  EXPECT_NEAR(input_atoms[0].x, 0.35, 1e-12);
}

TEST_F(BuilderTest, OriginChoiceOneWithoutAtoms) {
  crystal_system = 3;
  ASSERT_EQ(Build("48:1", 2, 0), 0);
  EXPECT_TRUE(recorder.Saw("You have chosen a centric space group with origin off-center - "));
  EXPECT_EQ(recorder.Count("do you want to convert"), 0);
  EXPECT_STREQ(space_group_number_text, "48:1");
  EXPECT_EQ(inversion_off_origin, 1);
}

// Each shift of the origin table moves the centre of inversion of origin
// choice 1 onto the origin (modulo the centring): checked from the group's
// own inversion operator, and the rebuilt group has its centre at the origin.
TEST_F(BuilderTest, EveryOriginShiftPutsTheCentreAtTheOrigin) {
  int rows = 0;
  for (int i = 0; i < kSpaceGroupSettingCount; ++i) {
    const auto& e = kSpaceGroupSettings[i];
    if (e.code[0] != '1' || e.number < 16) continue;
    SgInfo sg;
    ClearSgError();
    ASSERT_EQ(SetupSpaceGroup(&sg, (std::to_string(e.number) + ":" + e.code).c_str(), 2, 0), 0);
    ASSERT_EQ(sg.inversion_off_origin, 1) << e.number << e.code;
    ++rows;
    // Where the shift takes the centre t/2 of the inversion (-1, t).
    const SeitzMx* inv = nullptr;
    for (const auto& op : sg.list)
      if (op.r[0] == -1 && op.r[4] == -1 && op.r[8] == -1) inv = &op;
    ASSERT_NE(inv, nullptr);

    input_atoms.count = 0;
    AddAtom(inv->t[0] / 24.0, inv->t[1] / 24.0, inv->t[2] / 24.0);  // the centre itself
    recorder.Clear();
    recorder.Answer(wxOK);
    crystal_system = sg.xtal_system == 4 ? 5 : sg.xtal_system == 7 ? 7 : 3;
    std::string symbol = std::to_string(e.number) + ":" + e.code;
    ASSERT_EQ(Build(symbol.c_str(), 2, 0), 0) << symbol << recorder.All();
    EXPECT_EQ(inversion_off_origin, 0) << symbol;
    EXPECT_EQ(acentric_group, 0) << symbol;
    std::string expected = std::to_string(e.number) + ":2" + std::string(e.code + 1);
    EXPECT_STREQ(space_group_number_text, expected.c_str());
    // The moved centre is a centre of inversion of the rebuilt group.
    SgInfo rebuilt;
    ClearSgError();
    ASSERT_EQ(SetupSpaceGroup(&rebuilt, expected.c_str(), 2, 0), 0);
    int want[3];
    const double c[3] = {input_atoms[0].x, input_atoms[0].y, input_atoms[0].z};
    for (int k = 0; k < 3; ++k) want[k] = ((static_cast<int>(std::lround(2 * c[k] * 12)) % 12) + 12) % 12;
    bool centre = false;
    for (const auto& op : ExpandSgInfo(rebuilt))
      if (op.r[0] == -1 && op.r[4] == -1 && op.r[8] == -1 && op.t[0] == want[0] && op.t[1] == want[1] &&
          op.t[2] == want[2])
        centre = true;
    EXPECT_TRUE(centre) << symbol;
  }
  EXPECT_EQ(rows, 33);
}

TEST_F(BuilderTest, FailureLeavesTheModelAsItWas) {
  ASSERT_EQ(Build("14", 2, 0), 0);
  const std::string text0 = symop_text[1].text;
  recorder.Clear();
  for (const char* hall : {"-P 5", "Q 2", "-P 2 2 2", "P 2 -1 -1a"}) {
    EXPECT_EQ(Build(hall, 1, 0), 1) << hall;
    EXPECT_EQ(space_group_number, 14);
    EXPECT_STREQ(space_group_hall, "-P 2ybc");
    EXPECT_STREQ(lattice_letter, "P");
    EXPECT_EQ(lattice_centring, 1);
    EXPECT_EQ(point_group_number, 16);
    EXPECT_EQ(symop_text_count, 2);
    EXPECT_EQ(text0, symop_text[1].text);
  }
  EXPECT_EQ(recorder.entries.size(), 4u);
  EXPECT_EQ(recorder.entries[0].caption, "Error");
  EXPECT_EQ(recorder.entries[0].text, "Error: Illegal 5-fold rotation");
  recorder.Clear();
  EXPECT_EQ(Build("P 7", 0, 0), 1);
  EXPECT_TRUE(recorder.Saw("Space-group symbol not found in Int. Tables list"));
}

TEST_F(BuilderTest, HallSymbolWithoutTableEntry) {
  crystal_system = 2;
  ASSERT_EQ(Build(" P 2 (1 0 0)", 1, 0), 0);
  EXPECT_TRUE(recorder.Saw("not one of the settings"));
  EXPECT_EQ(space_group_number, 0);
  EXPECT_STREQ(space_group_number_text, "");
  EXPECT_STREQ(space_group_hm, "");
  ASSERT_EQ(symop_text_count, 2);
  EXPECT_STREQ(symop_text[1].text, "1/6-X,-Y,Z; ");
}

TEST_F(BuilderTest, AssignSpaceGroupForImporters) {
  std::strcpy(space_group_number_text, "14:b1");
  ASSERT_TRUE(AssignSpaceGroup(2));
  EXPECT_EQ(jsymop, 1);
  EXPECT_EQ(space_group_symbol_kind, 2);
  EXPECT_EQ(symops_parsed, 0);
  EXPECT_STREQ(space_group_hall, "-P 2ybc");

  jsymop = 4;
  std::strcpy(space_group_hm, "P 21 21 21");
  crystal_system = 3;
  ASSERT_TRUE(AssignSpaceGroup(0));
  EXPECT_EQ(space_group_number, 19);
  EXPECT_STREQ(space_group_hm, "P 21 21 21");

  // A refused group leaves no trace: the Hall symbol, the symbol kind and
  // the option are those of the group in use.
  jsymop = 4;
  std::strcpy(space_group_hm, "Q 21");
  std::strcpy(space_group_number_text, "999");
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    recorder.Clear();
    std::strcpy(space_group_hall, kind == 1 ? "Q 2" : " P 2ac 2ab");
    space_group_symbol_kind = 2 - kind;
    EXPECT_FALSE(AssignSpaceGroup(kind));
    EXPECT_TRUE(recorder.Saw("Space-group assignment failed"));
    EXPECT_EQ(jsymop, 4);
    EXPECT_STREQ(space_group_hall, kind == 1 ? "Q 2" : " P 2ac 2ab");
    EXPECT_EQ(space_group_symbol_kind, 2 - kind);
    EXPECT_EQ(space_group_number, 19);
    EXPECT_STREQ(space_group_hm, "Q 21");
    EXPECT_STREQ(space_group_number_text, "999");
  }

  // A symbol that fills its whole field is refused, not overrun.
  recorder.Clear();
  std::memset(space_group_hm, 'P', sizeof space_group_hm);
  rhombohedral_axes = 1;
  EXPECT_FALSE(AssignSpaceGroup(0));
  EXPECT_TRUE(recorder.Saw("Space-group assignment failed"));
  EXPECT_STREQ(space_group_hall, " P 2ac 2ab");
}

// The angle moved onto the unique axis must still close a cell: the one
// cell check refuses a build whose cell no calculation can take, with its
// reason as the only word, and the cell and the group stay as they were.
TEST_F(BuilderTest, AMonoclinicCellThatClosesNoCellIsRefused) {
  SavedGlobals saved;
  saved.Keep(cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma);
  const struct {
    const char* name;
    int convention;
    bool built;
    double beta, gamma;   // degrees, after the build
    const char* message;
  } cases[] = {
      // b unique: gamma 150 moves onto beta, 70/150/150.
      {"b unique", 0, false, 90, 150,
       "[Error] Cell angles alpha = 70, beta = 90, gamma = 150 give no real cell in space group 14:b1, "
       "which needs alpha = gamma = 90 and beta = 150\n"},
      // c unique: gamma keeps 150, 70/90/150 is a cell.
      {"c unique", 1, true, 90, 150,
       "[Warning] Note - more than one non-90-degree interaxial angle in monoclinic system\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSymmetryState();
    crystal_system = 2;
    ASSERT_EQ(Build("2", 2, 0), 0);   // the group in use: P-1
    cell_a = cell_b = cell_c = 1;
    cell_alpha = 70 * kDeg;
    cell_beta = 90 * kDeg;
    cell_gamma = 150 * kDeg;
    crystal_system = 1;
    recorder.Clear();
    EXPECT_EQ(Build("14", 2, c.convention), c.built ? 0 : 1);
    // The crystal system of the cell (triclinic) is not the group's: that
    // warning comes only with a build that is kept.
    std::string expected = c.built ? "[Warning] Warning: space group does not match axis type\n" : "";
    EXPECT_EQ(recorder.All(), expected + c.message);
    EXPECT_DOUBLE_EQ(cell_alpha, 70 * kDeg);
    EXPECT_DOUBLE_EQ(cell_beta, c.beta * kDeg);
    EXPECT_DOUBLE_EQ(cell_gamma, c.gamma * kDeg);
    EXPECT_EQ(space_group_number, c.built ? 14 : 2);
    EXPECT_EQ(symop_text_count, c.built ? 2 : 1);   // P-1 lists X,Y,Z alone
  }
}

namespace {

// A monoclinic group whose unique axis would close no cell, given by
// number, H-M or Hall symbol.
struct RefusedMonoclinic {
  const char* name;
  const char* symbol;
  int kind, convention;
  double alpha, beta, gamma;   // degrees, as typed
  const char* message;
};
void PrintTo(const RefusedMonoclinic& c, std::ostream* os) { *os << c.name; }

const RefusedMonoclinic kRefusedMonoclinic[] = {
    {"b_unique_by_number", "14", 2, 0, 70, 90, 150,
     "Cell angles alpha = 70, beta = 90, gamma = 150 give no real cell in space group 14:b1, "
     "which needs alpha = gamma = 90 and beta = 150"},
    {"b_unique_by_hm_symbol", "P 1 21/c 1", 0, 0, 70, 90, 150,
     "Cell angles alpha = 70, beta = 90, gamma = 150 give no real cell in space group 14:b1, "
     "which needs alpha = gamma = 90 and beta = 150"},
    {"b_unique_by_hall_symbol", "-P 2ybc", 1, 0, 70, 90, 150,
     "Cell angles alpha = 70, beta = 90, gamma = 150 give no real cell in space group 14:b1, "
     "which needs alpha = gamma = 90 and beta = 150"},
    // Convention "I": 14 is 14:c3, c unique; beta 150 moves onto gamma.
    {"c_unique_by_number", "14", 2, 1, 70, 150, 90,
     "Cell angles alpha = 70, beta = 150, gamma = 90 give no real cell in space group 14:c3, "
     "which needs alpha = beta = 90 and gamma = 150"},
    {"a_unique_by_hall_symbol", "P 2x", 1, 0, 90, 150, 70,
     "Cell angles alpha = 90, beta = 150, gamma = 70 give no real cell in space group 3:a, "
     "which needs beta = gamma = 90 and alpha = 70"},
};

class RefusedMonoclinicBuild : public BuilderTest, public ::testing::WithParamInterface<RefusedMonoclinic> {};

}  // namespace

// The refusal names the angles as typed and what the group needs of them,
// and leaves every symmetry variable of the group in use as it was.
TEST_P(RefusedMonoclinicBuild, NamesTheTypedAnglesAndLeavesTheGroupInUse) {
  const RefusedMonoclinic& c = GetParam();
  SavedGlobals saved;
  ASSERT_TRUE(UseRockSaltGroup(saved)) << recorder.All();
  volume_i_convention = 1 - c.convention;
  cell_alpha = c.alpha * kDeg;
  cell_beta = c.beta * kDeg;
  cell_gamma = c.gamma * kDeg;
  crystal_system = 1;
  const std::string before = SymmetrySnapshot();
  recorder.Clear();
  EXPECT_EQ(Build(c.symbol, c.kind, c.convention), 1);
  EXPECT_EQ(recorder.All(), std::string("[Error] ") + c.message + "\n");
  EXPECT_EQ(SymmetrySnapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Roads, RefusedMonoclinicBuild, ::testing::ValuesIn(kRefusedMonoclinic),
                         [](const ::testing::TestParamInfo<RefusedMonoclinic>& info) {
                           return std::string(info.param.name);
                         });
