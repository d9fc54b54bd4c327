// The space-group kit: Hall symbols, completion, classification, the table
// of 530 settings (checked against spglib) and the lookup of symbols.
#include "symmetry/spacegroup_kit.h"
#include "symmetry/state.h"

#include "support/saved_globals.h"
#include "support/saved_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include <spglib.h>

namespace {

using OpKey = std::array<int, 12>;

// Nine rotation entries, then the translation in twelfths brought into 0..11. In C++ the % of a
// negative number is not positive, hence the + 12 and second %: -1 becomes 11 and 13 becomes 1.
// Operators that differ by whole cells thus get equal keys.
OpKey KeyOf(const int* r, const int* t) {
  OpKey k;
  std::copy(r, r + 9, k.begin());
  for (int i = 0; i < 3; ++i) k[9 + i] = ((t[i] % 12) + 12) % 12;
  return k;
}

// The set drops the order of the expanded operators, so two groups compare equal however their
// generators were combined. It also hides duplicates, which is why a caller that cares about the
// count must check it separately.
std::set<OpKey> OpSet(const SgInfo& sg) {
  std::set<OpKey> s;
  for (const auto& op : ExpandSgInfo(sg)) s.insert(KeyOf(op.r, op.t));
  return s;
}

// Removes blanks and underscores, so that "P 2_1/c" and "P 21/c" both become "P21/c" before they
// are compared.
std::string Squeeze(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ' ' || s[i] == '_') continue;
    out += s[i];
  }
  return out;
}

// Cuts leading blanks only. The table keeps a blank where a centric Hall symbol has its '-', and
// spglib writes no such blank. A string of blanks alone gives "".
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a);
}

// The error must be cleared before parsing, because the first message stays until then and an old
// one would mask the new. Either step can fail: the parser with a negative value, completion with
// a nonzero one. Both also write globals (lattice letter, centring, point group), so tests that
// call this use the fixture that restores them.
bool Build(const char* hall, SgInfo* sg) {
  ResetSgInfo(sg);
  ClearSgError();
  if (ParseHallSymbol(hall, sg) < 0) return false;
  return CompleteSgInfo(sg) == 0;
}

}  // namespace

TEST(SpaceGroupTable, HasTheStandardSettingsInOrder) {
  int previous = 0;
  std::set<std::string> seen;
  for (int i = 0; i < kSpaceGroupSettingCount; ++i) {
    const auto& e = kSpaceGroupSettings[i];
    EXPECT_GE(e.number, previous) << i;
    // Steps of 0 or 1 from 0 up to the final 230 mean that no group number is left out, while
    // groups with several settings may repeat theirs.
    EXPECT_LE(e.number - previous, 1) << i;
    previous = e.number;
    EXPECT_TRUE(e.hall[0] == ' ' || e.hall[0] == '-') << e.hall;
    seen.insert(std::to_string(e.number) + ":" + e.code);
  }
  EXPECT_EQ(previous, 230);
  EXPECT_EQ(seen.size(), 530u);  // number and code name each setting once
}

// The lattice and point group the kit sets go back after each test.
class SpaceGroupKit : public ::testing::Test {
protected:
    // gtest makes a new fixture object for each test, so saved_ holds the values from just before
    // that test and lives no longer than it.
    void SetUp() override { KeepSymmetry(saved_); }
    SavedGlobals saved_;
};

TEST_F(SpaceGroupKit, EverySettingCompletesAndFindsItsOwnEntry) {
  for (int i = 0; i < kSpaceGroupSettingCount; ++i) {
    const auto& e = kSpaceGroupSettings[i];
    SgInfo sg;
    ASSERT_TRUE(Build(e.hall, &sg)) << e.hall << ": " << (space_group_error ? space_group_error : "");
    ASSERT_NE(sg.tab_entry, nullptr) << e.hall;
    // Identical groups are listed twice only for origin choice 1 of Ccca.
    if (sg.tab_entry != &e) {
      EXPECT_EQ(std::string(sg.tab_entry->hall), e.hall);
    }
    EXPECT_EQ(sg.hall_symbol, e.hall);
    // Again with the entry given beforehand, as the builder does.
    SgInfo again;
    ResetSgInfo(&again);
    // The entry goes in after the reset and before the parser runs. Completion must then keep this
    // very pointer, even where the search above may settle on another entry with the same Hall
    // symbol.
    again.tab_entry = &e;
    ClearSgError();
    ASSERT_GE(ParseHallSymbol(e.hall, &again), 0);
    ASSERT_EQ(CompleteSgInfo(&again), 0) << e.hall << (space_group_error ? space_group_error : "");
    EXPECT_EQ(again.tab_entry, &e);
    // Completion writes the point group twice, into the SgInfo and into the global; the two must
    // not drift apart.
    EXPECT_EQ(again.point_group, point_group_number);
  }
}

TEST_F(SpaceGroupKit, AgreesWithSpglibOnAll530Settings) {
  // 192 is the largest operator count of a space group in its conventional cell: 48 point
  // operations times 4 centring vectors of an F lattice. spglib fills these arrays and does not
  // allocate them.
  static int rotations[192][3][3];
  static double translations[192][3];
  for (int hall_number = 1; hall_number <= kSpaceGroupSettingCount; ++hall_number) {
    // spglib counts its settings from 1 and the table from 0, so the comparison holds only while
    // the table keeps spglib's order.
    const auto& e = kSpaceGroupSettings[hall_number - 1];
    SpglibSpacegroupType type = spg_get_spacegroup_type(hall_number);
    SCOPED_TRACE(std::to_string(hall_number) + " " + e.hall);
    EXPECT_EQ(Trim(e.hall), std::string(type.hall_symbol));
    EXPECT_EQ(e.number, type.number);
    EXPECT_EQ(std::string(e.code), std::string(type.choice));
    // spglib writes one setting of Ccca with the older symbol Bbcb, the
    // other origin choice of the same setting with Bbeb.
    std::string theirs = Squeeze(type.international);
    if (theirs != "Bbcb") {
      EXPECT_EQ(Squeeze(e.labels), theirs);
    }

    SgInfo sg;
    ASSERT_TRUE(Build(e.hall, &sg));
    int n = spg_get_symmetry_from_database(rotations, translations, hall_number);
    std::set<OpKey> expected;
    for (int k = 0; k < n; ++k) {
      int t[3];
      // Rounding is needed because thirds are not exact in binary: 0.33333 * 12 is 3.99996, which
      // a plain cast would cut to 3 instead of 4.
      for (int i = 0; i < 3; ++i) t[i] = static_cast<int>(std::lround(translations[k][i] * 12));
      expected.insert(KeyOf(&rotations[k][0][0], t));
    }
    // The order is compared as well as the sets, since a set would not show an operator that was
    // counted twice.
    EXPECT_EQ(SgOrder(sg), n);
    EXPECT_EQ(OpSet(sg), expected);
  }
}

TEST_F(SpaceGroupKit, CompletesP21cFromItsHallSymbol) {
  SgInfo sg;
  // An impossible value beforehand, so that the 16 checked at the end can only come from this
  // build.
  point_group_number = -5;
  ASSERT_TRUE(Build("-P 2ybc", &sg));
  EXPECT_NE(sg.centric, 0);
  EXPECT_EQ(sg.inversion_off_origin, 0);
  // With the centre at the origin only one operator of each inversion pair is stored: two here,
  // standing for the four of the group.
  ASSERT_EQ(sg.list.size(), 2u);
  EXPECT_STREQ(RTMx2XYZ(&sg.list[0], 1, 12, 0, 1, 0, ",", nullptr, 0), "X,Y,Z");
  // In the Hall symbol 2y turns about y, giving -X,Y,-Z; b and c each add 6 twelfths, along y and
  // z. The text writes 6/12 as 1/2 and puts it before the letter.
  EXPECT_STREQ(RTMx2XYZ(&sg.list[1], 1, 12, 0, 1, 0, ",", nullptr, 0), "-X,1/2+Y,1/2-Z");
  EXPECT_EQ(sg.xtal_system, 2);
  EXPECT_EQ(sg.unique_ref_axis, 'y');
  ASSERT_NE(sg.tab_entry, nullptr);
  EXPECT_EQ(sg.tab_entry->number, 14);
  EXPECT_STREQ(sg.tab_entry->code, "b1");
  EXPECT_EQ(point_group_number, 16);  // C2h
}

TEST_F(SpaceGroupKit, StoresTheLatticeLetterWhileParsing) {
  SgInfo sg;
  lattice_centring = 0;
  ASSERT_TRUE(Build("-C 2yc", &sg));
  EXPECT_STREQ(lattice_letter, "C");
  EXPECT_EQ(lattice_centring, 4);

  // Preset to 4 to show that a rejected letter leaves the centring alone. The letter itself is
  // still stored, in upper case, so after a failure the two globals need not belong together and
  // the return value has to be checked.
  lattice_centring = 4;
  ResetSgInfo(&sg);
  ClearSgError();
  EXPECT_LT(ParseHallSymbol("x 2", &sg), 0);
  EXPECT_STREQ(lattice_letter, "X");
  EXPECT_EQ(lattice_centring, 4);
  ASSERT_NE(space_group_error, nullptr);
  EXPECT_STREQ(space_group_error, "Error: Illegal lattice code");
  // A second message does not replace the first.
  SetSgError("Error: Illegal 5-fold rotation");
  EXPECT_STREQ(space_group_error, "Error: Illegal lattice code");
}

TEST_F(SpaceGroupKit, ReportsBadHallSymbols) {
  struct Case {
    const char* hall;
    const char* message;
  } cases[] = {
      {"", "Error: Lattice type not specified"},
      {"-", "Error: Lattice type not specified"},
      {"Q 2", "Error: Illegal lattice code"},
      {"P 5", "Error: Illegal 5-fold rotation"},
      {"P 2 3", "Error: Illegal generator or need explicit axis symbol"},
      {"P 2 2 2", "Error: Illegal generator or need explicit axis symbol"},
      {"P 2 2\"1", "Error: Illegal character in Hall symbol"},
      {"P 4 2 (0 0", "Error: Missing origin shift values"},
      {"P 4 2 (0 0)", "Error: Missing origin shift values"},
      {"P 4 2 (0 x 0)", "Error: Illegal origin shift value"},
      {"P 4 2 (0 0 0 1)", "Error: Too much origin shift values"},
      {"P 2k", "Error: Illegal character in Hall symbol"},
      {"P 2 -1 -1a", "Error: Illegal lattice translation"},
  };
  // The message is the same whether the parser or completion finds the fault. In "P 2 -1 -1a" the
  // two inversions combine to a pure shift of 6 twelfths along a, which is no lattice centring.
  for (const auto& c : cases) {
    SgInfo sg;
    EXPECT_FALSE(Build(c.hall, &sg)) << c.hall;
    ASSERT_NE(space_group_error, nullptr) << c.hall;
    EXPECT_STREQ(space_group_error, c.message) << c.hall;
  }
}

TEST_F(SpaceGroupKit, ReadsHallSymbolsWithoutRegardToCase) {
  SgInfo sg;
  ASSERT_TRUE(Build("-p 2YBC", &sg));
  ASSERT_NE(sg.tab_entry, nullptr);
  EXPECT_STREQ(sg.tab_entry->hall, "-P 2ybc");
  // Extra blanks in front, between and behind the parts are ignored too, and the entry found still
  // has the table's own spelling.
  ASSERT_TRUE(Build("  f  4d 2 3  -1D ", &sg));
  ASSERT_NE(sg.tab_entry, nullptr);
  EXPECT_STREQ(sg.tab_entry->hall, " F 4d 2 3 -1d");
}

TEST_F(SpaceGroupKit, PureTranslationsChangeTheLattice) {
  SgInfo sg;
  ResetSgInfo(&sg);
  ClearSgError();
  // Identity rotation and a shift in twelfths: (6,6,0) is 1/2,1/2,0, the centring of C. Such a
  // matrix changes lattice_code.
  SeitzMx c = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {6, 6, 0}};
  ASSERT_EQ(Add2ListSeitzMx(&sg, c), 0);
  EXPECT_EQ(sg.lattice_code, 'C');
  // A on top of C gives F, because the two shifts add up to (6,12,6), which is (6,0,6) modulo 12.
  // That is the B centring, so all three faces are centred.
  SeitzMx a = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 6, 6}};
  ASSERT_EQ(Add2ListSeitzMx(&sg, a), 0);
  EXPECT_EQ(sg.lattice_code, 'F');

  ResetSgInfo(&sg);
  ClearSgError();
  // A shift of 1/12 along a fits no lattice type. The call fails and lattice_code stays at the 'P'
  // it has after the reset.
  SeitzMx bad = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0}};
  EXPECT_EQ(Add2ListSeitzMx(&sg, bad), -1);
  EXPECT_STREQ(space_group_error, "Error: Illegal lattice translation");
  EXPECT_EQ(sg.lattice_code, 'P');
}

TEST_F(SpaceGroupKit, ListsIdentityInversionThenPowersBehindEachOperator) {
  SgInfo sg;
  ASSERT_TRUE(Build(" P 4", &sg));
  ASSERT_EQ(sg.list.size(), 4u);
  auto text = [&](int i) { return std::string(RTMx2XYZ(&sg.list[i], 1, 12, 0, 1, 0, ",", nullptr, 0)); };
  EXPECT_EQ(text(0), "X,Y,Z");
  // A four-fold, its square and its cube.
  SgInfo p4;
  ASSERT_TRUE(Build(" P 4", &p4));
  // Only the size of the order matters here, so the sign is dropped. p4 and sg come from the same
  // symbol, so an index means the same operator in both.
  EXPECT_EQ(std::abs(p4.rot_info[1].order), 4);
  EXPECT_EQ(text(2), "-X,-Y,Z");
  EXPECT_EQ(std::abs(p4.rot_info[3].order), 4);

  // Inversion off the origin (origin choice 1): the inversion comes second.
  SgInfo pnnn;
  ASSERT_TRUE(Build(" P 2 2 -1n", &pnnn));
  // The centre lies at 1/4,1/4,1/4, so centric stays 0 and the inversion is kept as an operator of
  // its own. The list therefore holds all eight: the four of 222 and their inverted copies.
  EXPECT_EQ(pnnn.centric, 0);
  EXPECT_EQ(pnnn.inversion_off_origin, 1);
  ASSERT_EQ(pnnn.list.size(), 8u);
  EXPECT_STREQ(RTMx2XYZ(&pnnn.list[1], 1, 12, 0, 1, 0, ",", nullptr, 0), "1/2-X,1/2-Y,1/2-Z");

  // -P 4: centre at the origin, the improper copies are left out.
  SgInfo m4;
  ASSERT_TRUE(Build("-P 4", &m4));
  EXPECT_NE(m4.centric, 0);
  EXPECT_EQ(m4.list.size(), 4u);
  // Positive orders throughout show that the four stored operators are the proper rotations.
  for (const auto& info : m4.rot_info) EXPECT_GT(info.order, 0);
}

TEST_F(SpaceGroupKit, AppliesTheOriginShift) {
  // P 61 2 2 with its origin shift: one two-fold gets 5/6 along z.
  SgInfo sg;
  // The shift is in twelfths and counts twice for an axis that reverses z: -Z becomes 2 * (-1) -
  // Z, and -2 modulo 12 is 10, so 10/12 or 5/6.
  ASSERT_TRUE(Build(" P 61 2 (0 0 -1)", &sg));
  bool found = false;
  for (const auto& op : sg.list)
    if (std::string(RTMx2XYZ(&op, 1, 12, 0, 1, 0, ",", nullptr, 0)) == "-Y,-X,5/6-Z") found = true;
  EXPECT_TRUE(found);
}

TEST_F(SpaceGroupKit, NamesAValidGroupWithoutEntryByItsSymbol) {
  SgInfo sg;
  ASSERT_TRUE(Build(" P 2 (1 0 0)", &sg));
  // A missing entry is no failure: Build succeeds and tab_entry is null, so users of the result
  // must test it. Here the two-fold axis is moved by 1/12 along x, a setting the table does not
  // hold.
  EXPECT_EQ(sg.tab_entry, nullptr);
  EXPECT_EQ(sg.hall_symbol, " P 2 (1 0 0)");
}

// The convention decides only what the symbol leaves open: 14 gives b1 under "A" and c3 under "I",
// and R3 gives H or R axes. A code or a full symbol wins over it, as "P_1_21/c_1" under "I" still
// gives b1. Codes may be written loosely: "62:cba" finds -cba and "9:b-" finds -b1.
TEST(SpaceGroupLookup, FindsSettingsBySymbolNumberAndCode) {
  struct Case {
    const char* symbol;
    const char* convention;
    const char* expected;  // "number:code", or "" for none
  } cases[] = {
      {"14", "A", "14:b1"},
      {"14", "I", "14:c3"},
      {"3", "I", "3:c"},
      {"3", "A", "3:b"},
      {"48", "A", "48:2"},
      {"Pnnn", "A", "48:2"},
      {"P n n n :1", "A", "48:1"},
      {"PnnnS", "A", "48:1"},
      {"P21/c", "A", "14:b1"},
      {"P21/c", "I", "14:c3"},
      {"P_1_21/c_1", "I", "14:b1"},
      {"p 1 21/n 1", "A", "14:b2"},
      {"C2h^5", "A", "14:b1"},
      {"c2h^5", "I", "14:c3"},
      {"C3i^2", "A", "148:H"},
      {"Oh^10", "A", "230:"},
      {"R3", "A", "146:H"},
      {"R3", "I", "146:R"},
      {"R 3 :R", "A", "146:R"},
      {"R3R", "A", "146:R"},
      {"R-3m:h", "I", "166:H"},
      {"P-1", "A", "2:"},
      {"Pb1", "A", "2:"},
      {"P1-", "A", "2:"},
      {"Pm3m", "A", "221:"},
      {"Pm-3m", "A", "221:"},
      {"Ia3d", "A", "230:"},
      {"P-4b2", "A", "117:"},
      {"P4bar2b", "A", ""},
      {"C2", "I", "5:c2"},
      {"B2", "A", "5:c2"},
      {"P21/b", "I", "14:c3"},
      {"Cc", "I", "9:-c1"},
      {"C 2/c", "I", "15:-c1"},
      {"Pmcb:2", "A", ""},
      {"Pncb:1", "A", "50:1cab"},
      {"50:1cab", "A", "50:1cab"},
      {"62:cab", "A", "62:cab"},
      {"62:cba", "A", "62:-cba"},
      {"9:b-", "A", "9:-b1"},
      {"14:c", "A", "14:c1"},
      {"3:c", "A", "3:c"},
      {"14:q", "A", ""},
      {"14:3", "I", "14:c3"},
      {"68:1ba-c", "A", "68:1ba-c"},
      {"231", "A", ""},
      {"0", "A", ""},
      {"P12345678901234567890", "A", ""},
      {"14:b1234", "A", ""},
      {"Xyz", "A", ""},
  };
  for (const auto& c : cases) {
    const SpaceGroupSetting* e = LookupSpaceGroupSymbol(c.symbol, c.convention);
    std::string got = e ? std::to_string(e->number) + ":" + e->code : "";
    EXPECT_EQ(got, c.expected) << c.symbol << " with " << c.convention;
  }
}

TEST(SpaceGroupLookup, EverySettingIsFoundByNumberAndCodeAndByItsSymbols) {
  for (int i = 0; i < kSpaceGroupSettingCount; ++i) {
    const auto& e = kSpaceGroupSettings[i];
    // Settings without a code are looked up by the bare number, such as "230", with no colon
    // behind it.
    std::string number = std::to_string(e.number) + (e.code[0] ? std::string(":") + e.code : "");
    // Pointers are compared, so it must be this entry and not merely one of the same group. Both
    // conventions have to agree, since number and code leave nothing to choose.
    EXPECT_EQ(LookupSpaceGroupSymbol(number.c_str(), "A"), &e) << number;
    EXPECT_EQ(LookupSpaceGroupSymbol(number.c_str(), "I"), &e) << number;
    // Each H-M form, with the code, names a setting of the same group.
    std::string labels = e.labels;
    // Alternative forms in labels are separated by " = ". Each pass takes the text up to the next
    // separator, or to the end for the last form.
    for (size_t start = 0;;) {
      size_t eq = labels.find(" = ", start);
      std::string form = labels.substr(start, eq == std::string::npos ? std::string::npos : eq - start);
      std::string symbol = form + (e.code[0] ? std::string(":") + e.code : "");
      const SpaceGroupSetting* found = LookupSpaceGroupSymbol(symbol.c_str(), "A");
      ASSERT_NE(found, nullptr) << symbol;
      EXPECT_EQ(found->number, e.number) << symbol;
      // Must come before the step forward: npos + 3 wraps round to 2, and the loop would start
      // again inside the first form.
      if (eq == std::string::npos) break;
      start = eq + 3;
    }
  }
}

#ifdef QUELTAN_HAVE_SPGLIB
namespace {

// The colon stays even when the code is empty ("230:"), so names from the table and from spglib
// can be compared as plain text.
std::string SettingName(int number, const std::string& code) { return std::to_string(number) + ":" + code; }

// The settings (number:code) that spglib lists under a Hall symbol.
std::set<std::string> SpglibSettingsOf(const std::string& hall) {
  std::set<std::string> settings;
  for (int h = 1; h <= kSpaceGroupSettingCount; ++h) {
    SpglibSpacegroupType type = spg_get_spacegroup_type(h);
    // One Hall symbol can belong to several settings, as "C 2 2 -1bc" does for both Ccca:1 and
    // Cccb:1, so all matches are gathered. The symbol must be spelt as spglib has it, without a
    // leading blank.
    if (hall == type.hall_symbol) settings.insert(SettingName(type.number, type.choice));
  }
  return settings;
}

std::string Found(const char* symbol, const char* convention) {
  const SpaceGroupSetting* e = LookupSpaceGroupSymbol(symbol, convention);
  // "(none)" can never equal a number:code name, so a failed lookup shows up as a mismatch instead
  // of a null access.
  return e ? SettingName(e->number, e->code) : "(none)";
}

}  // namespace

// The symbols before the e-symbols and the full symbols that files of other
// programs carry, as International Tables list them for each setting (Hall
// symbol beside it): each finds a setting that spglib gives for that Hall
// symbol.
TEST(SpaceGroupLookup, FindsOlderAndFullSymbolsAsSpglibNamesTheirHallSymbols) {
  const struct {
    const char* symbol;
    const char* hall;
  } cases[] = {
      // Aem2, Aea2, Cmce, Cmme, Ccce in their six settings.
      {"Abm2", "A 2 -2c"}, {"Bma2", "B 2 -2c"}, {"B2cm", "B -2c 2"}, {"C2mb", "C -2b 2"},
      {"Cm2a", "C -2b -2b"}, {"Ac2m", "A -2c -2c"},
      {"A b a 2", "A 2 -2ac"}, {"Bba2", "B 2 -2bc"}, {"B2cb", "B -2bc 2"}, {"C2cb", "C -2bc 2"},
      {"Cc2a", "C -2bc -2bc"}, {"Ac2a", "A -2ac -2ac"},
      {"Cmca", "-C 2bc 2"}, {"C m c a", "-C 2bc 2"}, {"Ccmb", "-C 2bc 2bc"}, {"Abma", "-A 2ac 2ac"},
      {"Acam", "-A 2 2ac"}, {"Bbcm", "-B 2 2bc"}, {"Bmab", "-B 2bc 2"},
      {"Cmma", "-C 2b 2"}, {"Cmmb", "-C 2b 2b"}, {"Abmm", "-A 2c 2c"}, {"Acmm", "-A 2 2c"},
      {"Bmcm", "-B 2 2c"}, {"Bmam", "-B 2c 2"},
      {"Ccca", "-C 2b 2bc"}, {"Ccca:1", "C 2 2 -1bc"}, {"C c c a :2", "-C 2b 2bc"}, {"CccaS", "C 2 2 -1bc"},
      {"Cccb", "-C 2b 2c"}, {"Cccb:1", "C 2 2 -1bc"}, {"Abaa", "-A 2a 2c"}, {"Abaa:1", "A 2 2 -1ac"},
      {"Acaa", "-A 2ac 2c"}, {"Bbcb", "-B 2bc 2b"}, {"Bbab", "-B 2b 2bc"}, {"Bbab:1", "B 2 2 -1bc"},
      {"C 2/m 2/c 21/a", "-C 2bc 2"},
      // Full symbols of monoclinic and orthorhombic groups.
      {"P 1 21/c 1", "-P 2ybc"}, {"P21/c", "-P 2ybc"}, {"P 1 21/n 1", "-P 2yn"}, {"P 1 1 21/b", "-P 2bc"},
      {"C 1 2/c 1", "-C 2yc"}, {"B 1 1 2/b", "-B 2b"}, {"P 1 2/m 1", "-P 2y"},
      {"P 21/n 21/m 21/a", "-P 2ac 2n"}, {"P 21/b 21/c 21/a", "-P 2ac 2ab"}, {"P 2/m 2/m 2/m", "-P 2 2"},
      {"C 2/m 2/c 21/m", "-C 2c 2"}, {"I 2/b 2/a 2/m", "-I 2 2c"}, {"F 2/d 2/d 2/d", "-F 2uv 2vw"},
      {"P 21/c 21/c 2/n", "-P 2ab 2ac"}, {"C 2/m 2/m 2/e", "-C 2b 2"},
      // And of a tetragonal, a hexagonal and a cubic group.
      {"P 4/m 21/b 2/m", "-P 4 2ab"}, {"P 63/m 2/m 2/c", "-P 6c 2c"}, {"F 4/m -3 2/m", "-F 4 2 3"},
  };
  for (const auto& c : cases) {
    std::set<std::string> theirs = SpglibSettingsOf(c.hall);
    // An empty set means that the Hall symbol in the case list is unknown to spglib; stopping here
    // keeps that apart from a failed lookup.
    ASSERT_FALSE(theirs.empty()) << c.hall;
    EXPECT_EQ(theirs.count(Found(c.symbol, "A")), 1u) << c.symbol << " found " << Found(c.symbol, "A");
  }
}

// Every full symbol that spglib writes, with its setting code, finds that
// setting.
TEST(SpaceGroupLookup, FindsEveryFullSymbolOfSpglibWithItsSetting) {
  for (int h = 1; h <= kSpaceGroupSettingCount; ++h) {
    SpglibSpacegroupType type = spg_get_spacegroup_type(h);
    std::string symbol = type.international_full;
    // The code is added only where there is one, giving for example "P 1 21/c 1:b1". It is needed
    // because origin choices and axes of one group can share the same full symbol.
    if (type.choice[0] != '\0') symbol += std::string(":") + type.choice;
    EXPECT_EQ(Found(symbol.c_str(), "A"), SettingName(type.number, type.choice)) << symbol;
  }
}
#endif
