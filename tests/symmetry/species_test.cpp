// Species of the 32 crystallographic point groups against character tables
// written out here independently of the program's own tables.
#include "symmetry/species.h"
#include "symmetry/state.h"

#include "support/saved_globals.h"
#include "support/saved_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Strips blanks only. The program pads its species names, so " A1g" comes out as "A1g" and can be
// compared with the plain names in kGroups.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    // A text of blanks alone has no first character to keep. Without this return substr would be
    // given npos as its start and throw.
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Stream extraction skips runs of white space, so an empty text gives an empty list. The order of
// the words is kept, which ParseIrreps relies on: its entries are compared with the program's
// species by position.
std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A species as a character table gives it: name, dimension of the
// irreducible representation, and whether it is one of a pair of complex
// conjugate one-dimensional representations (listed as one real "E" whose
// table degeneracy is 1).
struct Irrep {
    std::string name;
    int dim;
    bool complex_pair;
};

// The irreps column follows the program's species order, with the g species before the u species,
// because it is compared by position. The ir and raman columns are searched by name, so their
// order does not matter.
struct GroupCase {
    int number;
    const char* schoenflies;
    int order;
    const char* irreps;   // "name:dim" or "name:c" for a complex pair
    const char* ir;       // IR-active species (transform like x, y or z)
    const char* raman;    // Raman-active species (quadratic functions)
};

// Mulliken labels; '"' is the double prime.
const GroupCase kGroups[] = {
    {1, "C1", 1, "A:1", "A", "A"},
    {2, "Ci", 2, "Ag:1 Au:1", "Au", "Ag"},
    {3, "Cs", 2, "A':1 A\":1", "A' A\"", "A' A\""},
    {4, "C2", 2, "A:1 B:1", "A B", "A B"},
    {5, "C3", 3, "A:1 E:c", "A E", "A E"},
    {6, "C4", 4, "A:1 B:1 E:c", "A E", "A B E"},
    {7, "C6", 6, "A:1 B:1 E1:c E2:c", "A E1", "A E1 E2"},
    {8, "D2", 4, "A:1 B1:1 B2:1 B3:1", "B1 B2 B3", "A B1 B2 B3"},
    {9, "D3", 6, "A1:1 A2:1 E:2", "A2 E", "A1 E"},
    {10, "D4", 8, "A1:1 A2:1 B1:1 B2:1 E:2", "A2 E", "A1 B1 B2 E"},
    {11, "D6", 12, "A1:1 A2:1 B1:1 B2:1 E1:2 E2:2", "A2 E1", "A1 E1 E2"},
    {12, "C2v", 4, "A1:1 A2:1 B1:1 B2:1", "A1 B1 B2", "A1 A2 B1 B2"},
    {13, "C3v", 6, "A1:1 A2:1 E:2", "A1 E", "A1 E"},
    {14, "C4v", 8, "A1:1 A2:1 B1:1 B2:1 E:2", "A1 E", "A1 B1 B2 E"},
    {15, "C6v", 12, "A1:1 A2:1 B1:1 B2:1 E1:2 E2:2", "A1 E1", "A1 E1 E2"},
    {16, "C2h", 4, "Ag:1 Bg:1 Au:1 Bu:1", "Au Bu", "Ag Bg"},
    {17, "C3h", 6, "A':1 E':c A\":1 E\":c", "E' A\"", "A' E' E\""},
    {18, "C4h", 8, "Ag:1 Bg:1 Eg:c Au:1 Bu:1 Eu:c", "Au Eu", "Ag Bg Eg"},
    {19, "C6h", 12, "Ag:1 Bg:1 E1g:c E2g:c Au:1 Bu:1 E1u:c E2u:c", "Au E1u", "Ag E1g E2g"},
    {20, "D2h", 8, "Ag:1 B1g:1 B2g:1 B3g:1 Au:1 B1u:1 B2u:1 B3u:1", "B1u B2u B3u", "Ag B1g B2g B3g"},
    {21, "D3h", 12, "A1':1 A2':1 E':2 A1\":1 A2\":1 E\":2", "E' A2\"", "A1' E' E\""},
    {22, "D4h", 16, "A1g:1 A2g:1 B1g:1 B2g:1 Eg:2 A1u:1 A2u:1 B1u:1 B2u:1 Eu:2", "A2u Eu",
     "A1g B1g B2g Eg"},
    {23, "D6h", 24,
     "A1g:1 A2g:1 B1g:1 B2g:1 E1g:2 E2g:2 A1u:1 A2u:1 B1u:1 B2u:1 E1u:2 E2u:2", "A2u E1u",
     "A1g E1g E2g"},
    {24, "D2d", 8, "A1:1 A2:1 B1:1 B2:1 E:2", "B2 E", "A1 B1 B2 E"},
    {25, "D3d", 12, "A1g:1 A2g:1 Eg:2 A1u:1 A2u:1 Eu:2", "A2u Eu", "A1g Eg"},
    {26, "S4", 4, "A:1 B:1 E:c", "B E", "A B E"},
    {27, "S6", 6, "Ag:1 Eg:c Au:1 Eu:c", "Au Eu", "Ag Eg"},
    {28, "T", 12, "A:1 E:c T:3", "T", "A E T"},
    {29, "Th", 24, "Ag:1 Eg:c Tg:3 Au:1 Eu:c Tu:3", "Tu", "Ag Eg Tg"},
    {30, "Td", 24, "A1:1 A2:1 E:2 T1:3 T2:3", "T2", "A1 E T2"},
    {31, "O", 24, "A1:1 A2:1 E:2 T1:3 T2:3", "T1", "A1 E T2"},
    {32, "Oh", 48, "A1g:1 A2g:1 Eg:2 T1g:3 T2g:3 A1u:1 A2u:1 Eu:2 T1u:3 T2u:3", "T1u",
     "A1g Eg T2g"},
};

// "E:c" gives dimension 1 with complex_pair set, and "T:3" gives dimension 3. Each word needs a
// colon followed by c or a number, since std::stoi throws on text that does not start with one.
std::vector<Irrep> ParseIrreps(const char* text) {
    std::vector<Irrep> out;
    for (const std::string& w : Words(text)) {
        const auto colon = w.find(':');
        Irrep r{w.substr(0, colon), 0, false};
        const std::string d = w.substr(colon + 1);
        if (d == "c") {
            r.dim = 1;
            r.complex_pair = true;
        } else {
            r.dim = std::stoi(d);
        }
        out.push_back(r);
    }
    return out;
}

class SpeciesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals are kept before the reset. In the other order the reset values would be what
        // comes back after the test.
        KeepSymmetry(saved_);
        ResetSymmetryState();
        // With 2, SetupSpeciesList takes the species from point_group_number.
        // CartesianSymmetryKeepsItsOwnList switches to 3, where the list already in place is left
        // alone.
        jsymop = 2;
    }
    SavedGlobals saved_;
    // The number must be set before SetupSpeciesList runs. Afterwards species_table,
    // species_count, species_per_pass and acentric_group describe this group until the next call.
    void Use(int group) {
        point_group_number = group;
        SetupSpeciesList();
    }
};

TEST_F(SpeciesTest, AllPointGroupsAgreeWithCharacterTables) {
    for (const GroupCase& g : kGroups) {
        SCOPED_TRACE(g.schoenflies);
        Use(g.number);
        SetPointGroupSymbols();
        EXPECT_STREQ(point_group_schoenflies, g.schoenflies);

        const std::vector<Irrep> irreps = ParseIrreps(g.irreps);
        // This check is fatal because the loop below reads irreps[k - 1] up to species_count and
        // would run past the vector if the program listed more species than the table.
        ASSERT_EQ(species_count, static_cast<int>(irreps.size()));
        bool centric = false;   // a group with an inversion centre has g species
        // Only the last letter counts: "E1g" marks a centre, while "A1'" does not, so C3h and D3h
        // come out acentric.
        for (const Irrep& r : irreps) centric = centric || r.name.back() == 'g';
        EXPECT_EQ(acentric_group, centric ? 0 : 1);
        // An acentric group takes one pass over its species and a centric one two, g then u: Td
        // gives 1 x 5 = 5 and Oh gives 2 x 5 = 10.
        EXPECT_EQ(species_count, (2 - acentric_group) * species_per_pass);

        // The order of the group is the sum of the squared dimensions.
        int order = 0;
        // A complex pair stands for two one-dimensional representations and so adds 1 + 1. For T
        // the sum is 1 + 2 + 9 = 12.
        for (const Irrep& r : irreps) order += r.complex_pair ? 2 : r.dim * r.dim;
        // Both sides come from kGroups, so this guards the table written above against slips, not
        // the program.
        EXPECT_EQ(order, g.order);

        const std::vector<std::string> ir = Words(g.ir);
        const std::vector<std::string> raman = Words(g.raman);
        for (int k = 1; k <= species_count; ++k) {
            // The program numbers its species from 1, the parsed list from 0.
            const Irrep& r = irreps[k - 1];
            SCOPED_TRACE(r.name);
            EXPECT_EQ(Trim(species_table[k].name), r.name);
            EXPECT_EQ(species_table[k].degeneracy, r.dim);
            std::string ir_text, raman_text;
            GetSpeciesActivity(ir_text, raman_text, k);
            // Whole names are compared, so "E1" in the list does not match a species "E1g". Here
            // only active or inactive is tested; the wording of the texts is left to the tests
            // further down.
            const bool ir_active = std::count(ir.begin(), ir.end(), r.name) > 0;
            const bool raman_active = std::count(raman.begin(), raman.end(), r.name) > 0;
            EXPECT_EQ(!ir_text.empty(), ir_active) << ir_text;
            EXPECT_EQ(!raman_text.empty(), raman_active) << raman_text;
        }
    }
}

TEST_F(SpeciesTest, EveryCartesianComponentIsCarriedExactlyOnce) {
    // x, y and z each belong to one species; so do the six Raman components
    // (counted through the texts of all species together).
    for (const GroupCase& g : kGroups) {
        SCOPED_TRACE(g.schoenflies);
        Use(g.number);
        // Multisets keep duplicates, so a component claimed by two species raises the size, where
        // a plain set would hide it.
        std::multiset<std::string> ir_parts, raman_parts;
        for (int k = 1; k <= species_count; ++k) {
            std::string ir_text, raman_text;
            GetSpeciesActivity(ir_text, raman_text, k);
            std::string part;
            // An inactive species has an empty text, from which getline takes nothing. "x, y"
            // splits into "x" and " y", and Trim removes the blank left after the comma.
            std::istringstream a(ir_text);
            while (std::getline(a, part, ',')) ir_parts.insert(Trim(part));
            std::istringstream b(raman_text);
            while (std::getline(b, part, ',')) raman_parts.insert(Trim(part));
        }
        EXPECT_EQ(ir_parts.size(), 3u);
        // Together with the size of 3, this leaves no room for a label other than x, y and z.
        EXPECT_EQ(ir_parts.count("x") + ir_parts.count("y") + ir_parts.count("z"), 3u);
        // A combination counts as one component. Oh gives "xx+yy+zz", then "2zz-xx-yy, xx-yy",
        // then "xy, xz, yz", which makes 1 + 2 + 3 = 6.
        EXPECT_EQ(raman_parts.size(), 6u);
    }
}

TEST_F(SpeciesTest, OhNamesAndTexts) {
    Use(32);
    // 31 is the number of O in kGroups, whose five species Oh has once with g and once with u.
    EXPECT_EQ(species_table_group, 31);
    EXPECT_EQ(species_per_pass, 5);
    EXPECT_EQ(species_count, 10);
    const char* names[] = {" A1g", " A2g", "  Eg", " T1g", " T2g", " A1u", " A2u", "  Eu", " T1u", " T2u"};
    // Compared without Trim, so the padding to four characters is part of what is checked.
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(species_table[k].name, names[k - 1]);
    std::string ir, raman;
    GetSpeciesActivity(ir, raman, 9);
    EXPECT_EQ(ir, "x, y, z");
    EXPECT_EQ(raman, "");
    // The strings still hold the texts of the previous call. The expected values hold only if each
    // call replaces them instead of appending.
    GetSpeciesActivity(ir, raman, 1);
    EXPECT_EQ(raman, "xx+yy+zz");
    GetSpeciesActivity(ir, raman, 3);
    EXPECT_EQ(raman, "2zz-xx-yy, xx-yy");
    GetSpeciesActivity(ir, raman, 5);
    EXPECT_EQ(raman, "xy, xz, yz");
    // Both passes share table rows and degeneracies.
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(species_table[k].table_row, species_table[k + 5].table_row);
        EXPECT_EQ(species_table[k].degeneracy, species_table[k + 5].degeneracy);
    }
    // After the list is set up, the parity state is that of the second pass, the u species.
    EXPECT_EQ(parity_pass, 1);
    EXPECT_STREQ(species_parity_suffix, "uuuu");
}

TEST_F(SpeciesTest, ActivityTextsOfSingleGroups) {
    struct Case {
        int group, species;
        const char* name;
        const char* ir;
        const char* raman;
    } cases[] = {
        {1, 1, "  A ", "x, y, z", "xx, yy, zz, xy, xz, yz"},
        {2, 1, "  Ag", "", "xx, yy, zz, xy, xz, yz"},
        {2, 2, "  Au", "x, y, z", ""},
        {20, 8, " B3u", "x", ""},
        {13, 3, "  E ", "x, y", "xx-yy, xy, xz, yz"},
        {8, 1, "  A ", "", "xx, yy, zz"},
        {21, 1, "A1' ", "", "xx+yy, zz"},
        {11, 6, " E2 ", "", "xx-yy, xy"},
    };
    // Species numbers run through both passes: species 8 of D2h is the fourth of the second pass,
    // B3u.
    for (const Case& c : cases) {
        Use(c.group);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(species_table[c.species].name, c.name);
        std::string ir, raman;
        GetSpeciesActivity(ir, raman, c.species);
        EXPECT_EQ(ir, c.ir);
        EXPECT_EQ(raman, c.raman);
    }
}

TEST_F(SpeciesTest, CartesianSymmetryKeepsItsOwnList) {
    Use(32);
    jsymop = 3;
    // Group 1 has a single species too, so the count alone could not tell a kept list from a
    // rebuilt one. The name can: a rebuilt list would hold "  A ".
    point_group_number = 1;
    species_table[1].name = "  X1 ";
    species_count = 1;
    SetupSpeciesList();
    EXPECT_EQ(species_count, 1);
    EXPECT_EQ(species_table[1].name, "  X1 ");
    // Activity from the file's pairs; an unknown component code adds nothing.
    int ir[3][2] = {{1, 1}, {1, 3}, {2, 7}};
    // Each pair is a species and a component code. Species 1 gets code 9, "xx+yy+zz", and nothing
    // from code 11; species 2 gets code 1, "xx"; the pairs 0, 0 belong to no species.
    int raman[6][2] = {{1, 9}, {2, 1}, {1, 11}, {0, 0}, {0, 0}, {0, 0}};
    std::copy(&ir[0][0], &ir[0][0] + 6, &cartesian_ir_activity[0][0]);
    std::copy(&raman[0][0], &raman[0][0] + 12, &cartesian_raman_activity[0][0]);
    std::string ir_text, raman_text;
    GetSpeciesActivity(ir_text, raman_text, 1);
    EXPECT_EQ(ir_text, "x, z");
    EXPECT_EQ(raman_text, "xx+yy+zz");
    GetSpeciesActivity(ir_text, raman_text, 2);
    EXPECT_EQ(ir_text, "");
    EXPECT_EQ(raman_text, "xx");
}

TEST(ObservedList, GrowsAndKeepsCapacity) {
    SpeciesRecord s;
    ASSERT_TRUE(GrowObservedList(s, 1, 9));
    EXPECT_EQ(s.fobs_capacity[1], 9);
    // Index 3 is the last entry of a list of four, so it lies within both sizes asked for.
    s.fobs[1][3].observed = 101.5;
    // Asking for less than the list already holds succeeds, but must neither shrink it nor drop
    // its values.
    ASSERT_TRUE(GrowObservedList(s, 1, 4));
    EXPECT_EQ(s.fobs_capacity[1], 9);
    EXPECT_EQ(s.fobs[1][3].observed, 101.5);
    // The second argument picks one of the record's lists, and 3 is outside them, so the call must
    // report failure.
    EXPECT_FALSE(GrowObservedList(s, 3, 4));
}

}  // namespace
