// Operator texts: the grammar they are read by, the form they are written
// in, the matrices of the model, and the group derived from a list.
#include "symmetry/operators.h"
#include "symmetry/state.h"

#include "model/tables.h"
#include "support/recorder.h"

#include "support/saved_globals.h"
#include "support/saved_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Replaces the global list from slot 0, counting up after each write so that symop_text_count
// matches the slots filled. Flags, lattice and parsed tables are left alone, so a test that calls
// this twice has to set back whatever the first run changed. A text too long for kSymopTextWidth
// is cut.
void SetTexts(const std::vector<std::string>& texts) {
  symop_text_count = 0;
  for (const auto& t : texts) {
    std::snprintf(symop_text[symop_text_count].text, kSymopTextWidth, "%s", t.c_str());
    ++symop_text_count;
  }
}

class OperatorsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The globals are handed to saved_ before the reset below, so that it holds the values from
    // before the test and not the cleared ones.
    KeepSymmetry(saved_);
    saved_.Keep(input_atoms.count);
    ResetSymmetryState();
    input_atoms.count = 0;
    // The starting point is a group without a centre on a primitive lattice. Tests of
    // centrosymmetric groups set acentric_group to 0 themselves.
    acentric_group = 1;
    lattice_centring = 1;
    std::strcpy(lattice_letter, "P");
  }
  ReportRecorder recorder;
  SavedGlobals saved_;
};

// op means something only when ok is true.
struct Parsed {
  bool ok;
  SeitzMx op;
};

Parsed Parse(const char* text) {
  Parsed p{};
  // The 12 is the base for translations: op.t counts twelfths of a cell edge, so 1/2 is stored as
  // 6. ParseSymXYZ returns 0 on success.
  p.ok = ParseSymXYZ(text, &p.op, 12) == 0;
  return p;
}

// Compares the stored integers without reducing translations, so it also checks that the parser
// brings them into 0 to 11: "x+1" equals the identity only because its 12 twelfths became 0.
bool SameOp(const SeitzMx& a, const SeitzMx& b) {
  return std::memcmp(a.r, b.r, sizeof a.r) == 0 && std::memcmp(a.t, b.t, sizeof a.t) == 0;
}

}  // namespace

TEST_F(OperatorsTest, ReadsTheTextsUsersAndImportersWrite) {
  const SeitzMx identity = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};
  for (const char* text : {"x, y, z", "X,Y,Z  ", "(x,y,z)", "X_,Y,Z", "x+1,y,z-1", "\tx ,\ty, z"}) {
    Parsed p = Parse(text);
    ASSERT_TRUE(p.ok) << text;
    EXPECT_TRUE(SameOp(p.op, identity)) << text;
  }
  Parsed a = Parse("-x+1/2, y+0.5, -z");
  Parsed b = Parse("1/2-X,1/2+Y,-Z");
  ASSERT_TRUE(a.ok && b.ok);
  EXPECT_TRUE(SameOp(a.op, b.op));
  EXPECT_EQ(a.op.t[0], 6);
  EXPECT_EQ(a.op.t[1], 6);
  EXPECT_EQ(a.op.t[2], 0);

  struct Translation {
    const char* text;
    // Expected value after rounding to a twelfth and wrapping into 0 to 11. 0.3333 * 12 = 3.9996
    // is taken as 4, -1/4 is -3 and wraps to 9, and 1/-2 is -6 and wraps to 6. Several fractions
    // in one term add up: 1/6+1/6 is 2 + 2 = 4.
    int twelfths;
  } translations[] = {
      {"x+0.3333,y,z", 4}, {"x+0.6667,y,z", 8}, {"0.5-x,y,z", 6}, {"x-0.08333,y,z", 11},
      {"x-1/4,y,z", 9},    {"x+1,y,z", 0},      {"x+2:3,y,z", 8},
      {"x+1/-2,y,z", 6}, {"x+.5,y,z", 6}, {"x+5e-1,y,z", 6},
      {"x+1/6+1/6,y,z", 4}, {"0/0+x,y,z", 0}, {"x+1/ -2,y,z", 6},
  };
  for (const auto& t : translations) {
    Parsed p = Parse(t.text);
    ASSERT_TRUE(p.ok) << t.text;
    EXPECT_EQ(p.op.t[0], t.twelfths) << t.text;
  }
  Parsed hex = Parse("-y,x-y,z+1/3");
  ASSERT_TRUE(hex.ok);
  // Row by row, one row for each output coordinate: -y gives 0, -1, 0 and x-y gives 1, -1, 0. The
  // program's own tables hold the transpose of this.
  const int r[9] = {0, -1, 0, 1, -1, 0, 0, 0, 1};
  EXPECT_EQ(std::memcmp(hex.op.r, r, sizeof r), 0);
  EXPECT_EQ(hex.op.t[2], 4);
}

TEST_F(OperatorsTest, RefusesMalformedTexts) {
  // Decimals must lie close to a twelfth: 0.33 * 12 = 3.96 and 0.3343 * 12 = 4.0116 are both
  // refused, though 0.3333 passes. A blank may stand between the slash and a sign, but not between
  // the sign and its digits. A coordinate without an axis letter, or with the same one twice, is
  // refused too.
  for (const char* text : {"2X,y,z", "X1,y,z", "X Y,y,z", "--X,y,z", "x,y,z,x", "x,y", "x,y,z;;",
                           "x+0.3,y,z", "x+0.33,y,z", "x+0.3343,y,z", "x,,z", "x,y,+", "x+1/0,y,z", "x+1/- 2,y,z", "x-+1/2,y,z", "x+1/,y,z",
                           "x+x,y,z", "1/2,y,z", "", "x,y,z,"}) {
    Parsed p = Parse(text);
    EXPECT_FALSE(p.ok) << text;
  }
}

TEST_F(OperatorsTest, WritesTranslationFirstInTwelfths) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"x-1/4,y,z", "3/4+X,Y,Z"},
      {"-x+1/2, y+0.5, -z", "1/2-X,1/2+Y,-Z"},
      {"-y,x-y,z+1/3", "-Y,X-Y,1/3+Z"},
      {"x+1/4,-z+3/4,y", "1/4+X,3/4-Z,Y"},
      {"x+1/12,y+5/12,z+11/12", "1/12+X,5/12+Y,11/12+Z"},
      {"-x+y,y,-z+1/6", "-X+Y,Y,1/6-Z"},
  };
  // The output comes from the reduced integers, not from the input text, so -1/4 is written as
  // 3/4, and 9 twelfths appear in lowest terms. A positive axis that opens a coordinate has no
  // plus sign.
  for (const auto& c : cases) {
    Parsed p = Parse(c.in);
    ASSERT_TRUE(p.ok) << c.in;
    EXPECT_EQ(FormatSymmetryOperator(p.op), c.out) << c.in;
  }
}

TEST_F(OperatorsTest, ParsedMatricesAreStoredTransposed) {
  SetTexts({"X,Y,Z; ", "-Y,X-Y,1/3+Z; "});
  ASSERT_TRUE(ParseSymmetryOperators());
  EXPECT_EQ(parsed_symop_count, 2);
  EXPECT_EQ(symop_count, 2);
  EXPECT_EQ(symops_parsed, 1);
  // The stored texts stay as they are: their ";" read as blanks.
  EXPECT_STREQ(symop_text[0].text, "X,Y,Z; ");
  // New y = x - y: coefficient of input x (k = 0) in output y (r = 1).
  EXPECT_EQ(symop_rotation[1].m[0][1], 1);
  EXPECT_EQ(symop_rotation[1].m[1][1], -1);
  EXPECT_EQ(symop_rotation[1].m[1][0], -1);
  // The index order differs from symop_rotation: here the axis comes first and the operator
  // second.
  EXPECT_NEAR(symop_translation[2][1], 1.0 / 3.0, 1e-12);
  // Applying it: (0.1, 0.2, 0.3) -> (-0.2, -0.1, 0.3 + 1/3).
  const double in[3] = {0.1, 0.2, 0.3};
  double out[3];
  ApplySymmetryOperator(1, in, out);
  // The result is not brought back into the cell; negative coordinates stay negative.
  EXPECT_NEAR(out[0], -0.2, 1e-12);
  EXPECT_NEAR(out[1], -0.1, 1e-12);
  EXPECT_NEAR(out[2], 0.3 + 1.0 / 3.0, 1e-12);
}

TEST_F(OperatorsTest, CentrosymmetricGroupGetsInvertedCopies) {
  acentric_group = 0;
  inversion_off_origin = 0;
  SetTexts({"X,Y,Z; ", "-X,1/2+Y,1/2-Z; ", "1/4+X,Y,Z; ", "-X,-Y,Z; "});
  ASSERT_TRUE(ParseSymmetryOperators());
  // parsed_symop_count counts the operators read from texts, symop_count also the inverted copies.
  // The copy of operator n stands at parsed_symop_count + n, here 4 + n.
  EXPECT_EQ(parsed_symop_count, 4);
  ASSERT_EQ(symop_count, 8);
  for (int n = 0; n < 4; ++n)
    for (int k = 0; k < 3; ++k)
      for (int r = 0; r < 3; ++r) EXPECT_EQ(symop_rotation[4 + n].m[k][r], -symop_rotation[n].m[k][r]);
  // Translations negated, plus 1 when negative.
  EXPECT_DOUBLE_EQ(symop_translation[1][5], 0.5);
  // Operator 6 is the copy of operator 2: -1/4 + 1 = 3/4. A zero translation stays 0 and does not
  // become 1.
  EXPECT_DOUBLE_EQ(symop_translation[0][6], 0.75);
  EXPECT_DOUBLE_EQ(symop_translation[0][4], 0.0);

  // A list that holds an inversion is whole, whatever the flag says: no
  // copies. Its proper operators come first, each one's inverted partner
  // (the operator after the list's inversion) as many places after it.
  inversion_off_origin = 0;
  // The proper operators, texts 3 and 4, move to slots 0 and 1 in their order. The inversion, text
  // 1, is the identity's partner in slot 2. Applied after text 4 it gives X, -(1/2+Y),
  // 1/2-(1/2-Z), which is X,1/2-Y,Z, so text 2 goes to slot 3.
  SetTexts({"-X,-Y,1/2-Z", "X,1/2-Y,Z", "X,Y,Z", "-X,1/2+Y,1/2-Z"});
  ASSERT_TRUE(ParseSymmetryOperators());
  EXPECT_EQ(parsed_symop_count, 4);
  ASSERT_EQ(symop_count, 4);
  EXPECT_EQ(ProperOperatorCount(), 2);
  for (int n = 0; n < 2; ++n)
    for (int k = 0; k < 3; ++k)
      for (int r = 0; r < 3; ++r) EXPECT_EQ(symop_rotation[2 + n].m[k][r], -symop_rotation[n].m[k][r]);
  EXPECT_EQ(symop_rotation[0].m[0][0], 1);            // X,Y,Z
  EXPECT_DOUBLE_EQ(symop_translation[2][2], 0.5);     // -X,-Y,1/2-Z
  EXPECT_DOUBLE_EQ(symop_translation[1][3], 0.5);     // X,1/2-Y,Z
  EXPECT_DOUBLE_EQ(symop_translation[2][3], 0.0);
}

TEST_F(OperatorsTest, TextsThatFailAreReportedAndLeftOut) {
  SetTexts({"X,Y,Z; ", "2X,Y,Z; ", "-X,-Y,Z; ", "X1,Y,Z", "--X,Y,Z", "x,y,z,x"});
  // Bad texts do not make the call fail. They are reported by their place in the list counted from
  // 1, and the good ones close up, so text 3 lands in slot 1.
  ASSERT_TRUE(ParseSymmetryOperators());
  for (int i : {2, 4, 5, 6}) {
    EXPECT_TRUE(recorder.Saw("Failed to parse symmetry operator number " + std::to_string(i))) << i;
  }
  EXPECT_EQ(recorder.Count("Failed to parse"), 4);
  EXPECT_EQ(recorder.entries[0].caption, "Error");
  // Only the two good operators are in use, in their order.
  EXPECT_EQ(parsed_symop_count, 2);
  EXPECT_EQ(symop_count, 2);
  EXPECT_EQ(symop_rotation[1].m[0][0], -1);
  EXPECT_EQ(symop_rotation[1].m[2][2], 1);
}

TEST_F(OperatorsTest, RefusesMoreCentricOperatorsThanTheTablesHold) {
  acentric_group = 0;
  // 97 operators, none the same: translations by twelfths of a and b.
  std::vector<std::string> texts;
  // n % 12 is the shift along a and n / 12 the one along b, so n = 96 gives 0/12 and 8/12. No text
  // is an inversion, so the copies have to be added and the count doubles.
  for (int n = 0; n < 97; ++n)
    texts.push_back(std::to_string(n % 12) + "/12+X," + std::to_string(n / 12) + "/12+Y,Z");
  SetTexts(texts);
  EXPECT_FALSE(ParseSymmetryOperators());
  // The message gives the number of texts, not the 194 operators they would make. 96 texts make
  // 192, which still fit.
  EXPECT_TRUE(recorder.Saw("Limit reached for symmetry matrices: 97"));
  EXPECT_EQ(symops_parsed, 0);
  EXPECT_EQ(symop_count, 0);

  // Without this the refusal recorded above would still be found by the last check.
  recorder.Clear();
  texts.resize(96);
  SetTexts(texts);
  EXPECT_TRUE(ParseSymmetryOperators());
  EXPECT_EQ(symop_count, 192);
  EXPECT_FALSE(recorder.Saw("Limit reached"));
}

TEST_F(OperatorsTest, LatticeCodeFromLetter) {
  struct Case {
    const char* letter;
    int code;
  } cases[] = {{"P", 1}, {"A", 2}, {"B", 3}, {"C", 4}, {"F", 5}, {"I", 6}, {"R", 7},
               {"f", 1}, {"X", 1}, {"", 1}, {"S", 1}};
  for (const auto& c : cases) EXPECT_EQ(LatticeCodeFromLetter(c.letter), c.code) << c.letter;
}

TEST_F(OperatorsTest, DerivesP21cFromItsOperators) {
  // With the flag at 0 the two texts stand for four operators, the inverted ones being implied.
  // That is what makes the group 14 and its point group C2h, number 16.
  acentric_group = 0;
  SetTexts({"X,Y,Z; ", "-X,1/2+Y,1/2-Z; "});
  ASSERT_TRUE(DeriveSpaceGroupFromOperators());
  EXPECT_EQ(space_group_number, 14);
  EXPECT_STREQ(space_group_number_text, "14:b1");
  EXPECT_STREQ(space_group_hm, "P_1_21/c_1");
  EXPECT_STREQ(space_group_hall, "-P 2ybc");
  EXPECT_EQ(acentric_group, 0);
  EXPECT_EQ(point_group_number, 16);
  EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(OperatorsTest, DerivationCorrectsTheCentrosymmetryFlag) {
  // P-1 given as two texts on an acentric flag: the flag is corrected and,
  // on OK, the texts are rewritten to the identity alone.
  acentric_group = 1;
  SetTexts({"x,y,z", "-x,-y,-z"});
  // The answer is queued before the call, because the question comes up while the derivation runs.
  recorder.Answer(wxOK);
  ASSERT_TRUE(DeriveSpaceGroupFromOperators());
  EXPECT_TRUE(recorder.Saw("Incorrect centric/non-centric detected - will be changed"));
  EXPECT_TRUE(recorder.Saw("Change symmetry operators as just noted?"));
  EXPECT_EQ(acentric_group, 0);
  EXPECT_EQ(space_group_number, 2);
  ASSERT_EQ(symop_text_count, 1);
  EXPECT_STREQ(symop_text[0].text, "X,Y,Z; ");
}

TEST_F(OperatorsTest, TrailingSemicolonsAreReadAsBlanksOrCut) {
  SetTexts({"X,Y,Z; ", "-x,-y,z;"});
  ASSERT_TRUE(ParseSymmetryOperators());
  EXPECT_EQ(parsed_symop_count, 2);
  EXPECT_STREQ(symop_text[1].text, "-x,-y,z;");
  EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
  SetTexts({"X,Y,Z; ", "-X,-Y,Z;"});
  ASSERT_TRUE(DeriveSpaceGroupFromOperators());
  // A twofold axis along z without a centre is still number 3, whichever axis is the unique one.
  EXPECT_EQ(space_group_number, 3);
}

TEST_F(OperatorsTest, DerivationFindsTheCentredGroupOfExplicitCentring) {
  // A list that writes its centring out on lattice P is a whole list of
  // C 2: nothing to say, the texts kept, the lattice the group's.
  SetTexts({"X,Y,Z", "-X,Y,-Z", "1/2+X,1/2+Y,Z", "1/2-X,1/2+Y,-Z"});
  ASSERT_TRUE(DeriveSpaceGroupFromOperators());
  EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
  EXPECT_STREQ(space_group_number_text, "5:b1");
  EXPECT_STREQ(space_group_hall, " C 2y");
  EXPECT_STREQ(space_group_hm, "C_1_2_1");
  EXPECT_EQ(symop_text_count, 4);
  EXPECT_STREQ(symop_text[2].text, "1/2+X,1/2+Y,Z");
  EXPECT_EQ(lattice_centring, 4);
  EXPECT_STREQ(lattice_letter, "C");
  // A list that misses one of them is no whole list.
  recorder.Clear();
  // The product of the last two, 1/2-X,1/2+Y,-Z, is not in the list, so the list is not closed.
  SetTexts({"X,Y,Z", "-X,Y,-Z", "1/2+X,1/2+Y,Z"});
  // The derivation above left the lattice at C; the second list has to start from P again.
  lattice_centring = 1;
  std::strcpy(lattice_letter, "P");
  // An invalid set of operators is reported, yet the call still returns true, unlike a text that
  // cannot be read.
  ASSERT_TRUE(DeriveSpaceGroupFromOperators());
  EXPECT_TRUE(recorder.Saw("Space-group symmetry operations apparently invalid")) << recorder.All();
}

TEST_F(OperatorsTest, DerivationStopsAtTheFirstBadText) {
  SetTexts({"X,Y,Z", "2X,Y,Z"});
  std::strcpy(space_group_hm, "P1");
  // Unlike ParseSymmetryOperators, which skips a bad text and goes on, the derivation gives up and
  // leaves the stored symbol as it was.
  EXPECT_FALSE(DeriveSpaceGroupFromOperators());
  EXPECT_TRUE(recorder.Saw("ParseSymXYZ failed"));
  EXPECT_STREQ(space_group_hm, "P1");

  recorder.Clear();
  // This text can be read, 1/3 being 4 twelfths, but it is a pure shift by a third of a, and it is
  // refused when added to the list of operators.
  SetTexts({"X,Y,Z", "X+1/3,Y,Z"});
  EXPECT_FALSE(DeriveSpaceGroupFromOperators());
  EXPECT_TRUE(recorder.Saw("Add2ListSeitzMx failed"));
}
