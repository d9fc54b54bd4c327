/*
 * Holds the built-in symmetry species of the 32 crystallographic point groups and builds the
 * model's species list from them. SetupSpeciesList goes from point_group_number to the group's
 * entry, from there to the species table that serves it, and copies name and degeneracy of each
 * row into species_table. A group with an inversion centre borrows the rows of a group without one
 * and runs through them twice, g before u. The activity functions number species the same way and
 * read either these tables or, with jsymop 3, the Cartesian pairs. All of this depends on
 * point_group_number and jsymop being set beforehand.
 */
#include "symmetry/species.h"

#include "base/growable_table.h"
#include "symmetry/state.h"

#include <cstdio>
#include <cstring>
#include <new>

SpeciesRecord species_table[kMaxSpecies + 1];
int species_table_group = 0;
int species_per_pass = 0;
int species_count = 0;
int parity_pass = 0;
char species_parity_suffix[5] = "    ";
int cartesian_ir_activity[3][2] = {};
int cartesian_raman_activity[6][2] = {};
int max_species_functions = 1;

// Names of three characters, blanks on the left; '"' stands for a double prime.
const char* const species_names[22] = {
    "",
    "  A", " A'", " A\"", " A1", " A2", "  B", " B1", " B2", " B3", "  E",
    " E'", " E\"", " E1", " E2", "  T", " T1", " T2", "A1'", "A2'", "A1\"", "A2\"",
};

// Both text tables are indexed by component code, so their order is tied to the constants below;
// entry 0 only fills the place before the first code.
const char* const ir_component_texts[4] = {"", "x", "y", "z"};
const char* const raman_component_texts[11] = {
    "", "xx", "yy", "zz", "xy", "xz", "yz", "xx+yy", "xx-yy", "xx+yy+zz", "2zz-xx-yy",
};

namespace {
// Component codes, to keep the table below readable.
constexpr int X = 1, Y = 2, Z = 3;
// Infrared and Raman codes overlap (X and XX are both 1), so a code can be read only together with
// the list it stands in.
constexpr int XX = 1, YY = 2, ZZ = 3, XY = 4, XZ = 5, YZ = 6, XXpYY = 7, XXmYY = 8,
              XXpYYpZZ = 9, ZZ2mXXmYY = 10;
}  // namespace

// Indexed directly by point-group number, hence the filler at 0. Species numbers in the pairs
// count through both parity passes: D2h borrows the four species of D2, so its {6, Z} is the
// second species of the u pass, B1u, while its Raman pairs stay within 1-4, the g species.
// Changing the row order of a species table therefore means renumbering the pairs of every group
// that uses it.
const PointGroupInfo point_group_table[kPointGroupCount + 1] = {
    {"", "", 0, 0, {}, {}},
    {"C1", "1", 0, 1, {{1, X}, {1, Y}, {1, Z}}, {{1, XX}, {1, YY}, {1, ZZ}, {1, XY}, {1, XZ}, {1, YZ}}},
    {"Ci", "b1", 1, 1, {{2, X}, {2, Y}, {2, Z}}, {{1, XX}, {1, YY}, {1, ZZ}, {1, XY}, {1, XZ}, {1, YZ}}},
    {"Cs", "m", 0, 3, {{1, X}, {1, Y}, {2, Z}}, {{1, XX}, {1, YY}, {1, ZZ}, {1, XY}, {2, XZ}, {2, YZ}}},
    {"C2", "2", 0, 4, {{1, Z}, {2, X}, {2, Y}}, {{1, XX}, {1, YY}, {1, ZZ}, {1, XY}, {2, XZ}, {2, YZ}}},
    {"C3", "3", 0, 5, {{1, Z}, {2, X}, {2, Y}}, {{1, XXpYY}, {1, ZZ}, {2, XXmYY}, {2, XY}, {2, XZ}, {2, YZ}}},
    {"C4", "4", 0, 6, {{1, Z}, {3, X}, {3, Y}}, {{1, XXpYY}, {1, ZZ}, {2, XXmYY}, {2, XY}, {3, XZ}, {3, YZ}}},
    {"C6", "6", 0, 7, {{1, Z}, {3, X}, {3, Y}}, {{1, XXpYY}, {1, ZZ}, {3, XZ}, {3, YZ}, {4, XXmYY}, {4, XY}}},
    {"D2", "222", 0, 8, {{2, Z}, {3, Y}, {4, X}}, {{1, XX}, {1, YY}, {1, ZZ}, {2, XY}, {3, XZ}, {4, YZ}}},
    {"D3", "32", 0, 9, {{2, Z}, {3, X}, {3, Y}}, {{1, XXpYY}, {1, ZZ}, {3, XXmYY}, {3, XY}, {3, XZ}, {3, YZ}}},
    {"D4", "422", 0, 10, {{2, Z}, {5, X}, {5, Y}}, {{1, XXpYY}, {1, ZZ}, {3, XXmYY}, {4, XY}, {5, XZ}, {5, YZ}}},
    {"D6", "622", 0, 11, {{2, Z}, {5, X}, {5, Y}}, {{1, XXpYY}, {1, ZZ}, {5, XZ}, {5, YZ}, {6, XXmYY}, {6, XY}}},
    {"C2v", "mm2", 0, 12, {{1, Z}, {3, X}, {4, Y}}, {{1, XX}, {1, YY}, {1, ZZ}, {2, XY}, {3, XZ}, {4, YZ}}},
    {"C3v", "3m", 0, 13, {{1, Z}, {3, X}, {3, Y}}, {{1, XXpYY}, {1, ZZ}, {3, XXmYY}, {3, XY}, {3, XZ}, {3, YZ}}},
    {"C4v", "4mm", 0, 14, {{1, Z}, {5, X}, {5, Y}}, {{1, XXpYY}, {1, ZZ}, {3, XXmYY}, {4, XY}, {5, XZ}, {5, YZ}}},
    {"C6v", "6mm", 0, 15, {{1, Z}, {5, X}, {5, Y}}, {{1, XXpYY}, {1, ZZ}, {5, XZ}, {5, YZ}, {6, XXmYY}, {6, XY}}},
    {"C2h", "2/m", 1, 4, {{3, Z}, {4, X}, {4, Y}}, {{1, XX}, {1, YY}, {1, ZZ}, {1, XY}, {2, XZ}, {2, YZ}}},
    {"C3h", "b6", 0, 17, {{2, X}, {2, Y}, {3, Z}}, {{1, XXpYY}, {1, ZZ}, {2, XXmYY}, {2, XY}, {4, XZ}, {4, YZ}}},
    {"C4h", "4/m", 1, 6, {{4, Z}, {6, X}, {6, Y}}, {{1, XXpYY}, {1, ZZ}, {2, XXmYY}, {2, XY}, {3, XZ}, {3, YZ}}},
    {"C6h", "6/m", 1, 7, {{5, Z}, {7, X}, {7, Y}}, {{1, XXpYY}, {1, ZZ}, {3, XZ}, {3, YZ}, {4, XXmYY}, {4, XY}}},
    {"D2h", "mmm", 1, 8, {{6, Z}, {7, Y}, {8, X}}, {{1, XX}, {1, YY}, {1, ZZ}, {2, XY}, {3, XZ}, {4, YZ}}},
    {"D3h", "b6m2", 0, 21, {{3, X}, {3, Y}, {5, Z}}, {{1, XXpYY}, {1, ZZ}, {3, XXmYY}, {3, XY}, {6, XZ}, {6, YZ}}},
    {"D4h", "4/mmm", 1, 10, {{7, Z}, {10, X}, {10, Y}}, {{1, XXpYY}, {1, ZZ}, {3, XXmYY}, {4, XY}, {5, XZ}, {5, YZ}}},
    {"D6h", "6/mmm", 1, 11, {{8, Z}, {11, X}, {11, Y}}, {{1, XXpYY}, {1, ZZ}, {5, XZ}, {5, YZ}, {6, XXmYY}, {6, XY}}},
    {"D2d", "b42m", 0, 24, {{4, Z}, {5, X}, {5, Y}}, {{1, XXpYY}, {1, ZZ}, {3, XXmYY}, {4, XY}, {5, XZ}, {5, YZ}}},
    {"D3d", "b3m", 1, 9, {{5, Z}, {6, X}, {6, Y}}, {{1, XXpYY}, {1, ZZ}, {3, XXmYY}, {3, XY}, {3, XZ}, {3, YZ}}},
    {"S4", "b4", 0, 26, {{2, Z}, {3, X}, {3, Y}}, {{1, XXpYY}, {1, ZZ}, {2, XXmYY}, {2, XY}, {3, XZ}, {3, YZ}}},
    {"S6", "b3", 1, 5, {{3, Z}, {4, X}, {4, Y}}, {{1, XXpYY}, {1, ZZ}, {2, XXmYY}, {2, XY}, {2, XZ}, {2, YZ}}},
    {"T", "23", 0, 28, {{3, X}, {3, Y}, {3, Z}}, {{1, XXpYYpZZ}, {2, ZZ2mXXmYY}, {2, XXmYY}, {3, XY}, {3, XZ}, {3, YZ}}},
    {"Th", "m3", 1, 28, {{6, X}, {6, Y}, {6, Z}}, {{1, XXpYYpZZ}, {2, ZZ2mXXmYY}, {2, XXmYY}, {3, XY}, {3, XZ}, {3, YZ}}},
    {"Td", "b43m", 0, 30, {{5, X}, {5, Y}, {5, Z}}, {{1, XXpYYpZZ}, {3, ZZ2mXXmYY}, {3, XXmYY}, {5, XY}, {5, XZ}, {5, YZ}}},
    {"O", "432", 0, 31, {{4, X}, {4, Y}, {4, Z}}, {{1, XXpYYpZZ}, {3, ZZ2mXXmYY}, {3, XXmYY}, {5, XY}, {5, XZ}, {5, YZ}}},
    {"Oh", "m3m", 1, 31, {{9, X}, {9, Y}, {9, Z}}, {{1, XXpYYpZZ}, {3, ZZ2mXXmYY}, {3, XXmYY}, {5, XY}, {5, XZ}, {5, YZ}}},
};

namespace {
// Short forms for the two last columns of the rows below. The same value means translations in the
// first of them and rotations in the second.
constexpr int N0 = kRigidNone, RX = kRigidX, RY = kRigidY, RZ = kRigidZ, RXY = kRigidXY,
              RXYZ = kRigidXYZ;
}  // namespace

// name index, degeneracy, basis type, translations, rotations
const SpeciesRow species_row_table[82] = {
    {0, 0, 0, N0, N0},
    // C1
    {1, 1, 1, RXYZ, RXYZ},
    // Cs
    {2, 1, 1, RXY, RZ}, {3, 1, 3, RZ, RXY},
    // C2
    {1, 1, 3, RZ, RZ}, {6, 1, 1, RXY, RXY},
    // C3
    {1, 1, 3, RZ, RZ}, {10, 1, 15, RXY, RXY},
    // C4
    {1, 1, 3, RZ, RZ}, {6, 1, 4, N0, N0}, {10, 1, 15, RXY, RXY},
    // C6
    {1, 1, 3, RZ, RZ}, {6, 1, 10, N0, N0}, {13, 1, 15, RXY, RXY}, {14, 1, 17, N0, N0},
    // D2
    {1, 1, 5, N0, N0}, {7, 1, 3, RZ, RZ}, {8, 1, 2, RY, RY}, {9, 1, 1, RX, RX},
    // D3
    {4, 1, 5, N0, N0}, {5, 1, 3, RZ, RZ}, {10, 2, 15, RXY, RXY},
    // D4
    {4, 1, 5, N0, N0}, {5, 1, 3, RZ, RZ}, {7, 1, 7, N0, N0}, {8, 1, 4, N0, N0}, {10, 2, 15, RXY, RXY},
    // D6
    {4, 1, 5, N0, N0}, {5, 1, 3, RZ, RZ}, {7, 1, 10, N0, N0}, {8, 1, 11, N0, N0},
    {13, 2, 15, RXY, RXY}, {14, 2, 17, N0, N0},
    // C2v
    {4, 1, 3, RZ, N0}, {5, 1, 4, N0, RZ}, {7, 1, 1, RX, RY}, {8, 1, 2, RY, RX},
    // C3v
    {4, 1, 3, RZ, N0}, {5, 1, 11, N0, RZ}, {10, 2, 15, RXY, RXY},
    // C4v
    {4, 1, 3, RZ, N0}, {5, 1, 9, N0, RZ}, {7, 1, 7, N0, N0}, {8, 1, 4, N0, N0}, {10, 2, 15, RXY, RXY},
    // C6v
    {4, 1, 3, RZ, N0}, {5, 1, 22, N0, RZ}, {7, 1, 10, N0, N0}, {8, 1, 11, N0, N0},
    {13, 2, 15, RXY, RXY}, {14, 2, 17, N0, N0},
    // C3h
    {2, 1, 5, N0, RZ}, {11, 1, 15, RXY, N0}, {3, 1, 3, RZ, N0}, {12, 1, 16, N0, RXY},
    // D3h
    {18, 1, 5, N0, N0}, {19, 1, 10, N0, RZ}, {11, 2, 15, RXY, N0}, {20, 1, 12, N0, N0},
    {21, 1, 3, RZ, N0}, {12, 2, 16, N0, RXY},
    // D2d
    {4, 1, 5, N0, N0}, {5, 1, 8, N0, RZ}, {7, 1, 7, N0, N0}, {8, 1, 3, RZ, N0}, {10, 2, 15, RXY, RXY},
    // S4
    {1, 1, 5, N0, RZ}, {6, 1, 3, RZ, N0}, {10, 1, 15, RXY, RXY},
    // T
    {1, 1, 13, N0, N0}, {10, 1, 18, N0, N0}, {15, 3, 19, RXYZ, RXYZ},
    // Td
    {4, 1, 13, N0, N0}, {5, 1, 14, N0, N0}, {10, 2, 18, N0, N0}, {16, 3, 21, N0, RXYZ},
    {17, 3, 19, RXYZ, N0},
    // O
    {4, 1, 13, N0, N0}, {5, 1, 6, N0, N0}, {10, 2, 18, N0, N0}, {16, 3, 19, RXYZ, RXYZ},
    {17, 3, 20, N0, N0},
};

// First row and species count of each group that has its own species table.
const SpeciesTableIndex species_table_index[kPointGroupCount + 1] = {
    {0, 0},
    {1, 1},   {0, 0},  {2, 2},   {4, 2},   {6, 2},   {8, 3},   {11, 4},  {15, 4},
    {19, 3},  {22, 5}, {27, 6},  {33, 4},  {37, 3},  {40, 5},  {45, 6},  {0, 0},
    {51, 4},  {0, 0},  {0, 0},   {0, 0},   {55, 6},  {0, 0},   {0, 0},   {61, 5},
    {0, 0},   {66, 3}, {0, 0},   {69, 3},  {0, 0},   {72, 5},  {77, 5},  {0, 0},
};

bool GrowObservedList(SpeciesRecord& species, int config, int needed) {
    if (config < 0 || config >= kIsotopeConfigurations || needed < 0) return false;
    // The injected failure is asked for only when the list would really have to grow, so calls
    // that need no memory do not use it up.
    if (static_cast<int>(species.fobs[config].size()) < needed && growable_table_detail::TakeInjectedFailure())
        return false;
    try {
        std::vector<ObservedWavenumber>& list = species.fobs[config];
        // The list never shrinks here: with 5 entries and needed 3 it stays at 5, and existing
        // entries keep their values when it grows.
        if (static_cast<int>(list.size()) < needed) list.resize(needed);
        species.fobs_capacity[config] = static_cast<int>(list.size());
    } catch (const std::bad_alloc&) {
        // A failed resize leaves the list as it was, and fobs_capacity has not been touched yet,
        // so the two still agree.
        return false;
    }
    return true;
}

// The three flags are in the order x, y, z: kRigidXY gives 1, 1, 0. kRigidNone and values outside
// the enum give three zeros.
void RigidSetFlags(int set, int flags[3]) {
    flags[0] = (set == kRigidX || set == kRigidXY || set == kRigidXYZ) ? 1 : 0;
    flags[1] = (set == kRigidY || set == kRigidXY || set == kRigidXYZ) ? 1 : 0;
    flags[2] = (set == kRigidZ || set == kRigidXYZ) ? 1 : 0;
}

namespace {
// Keeps table lookups off the filler entry 0, which is also the value point_group_number has after
// a reset of the symmetry state.
bool ValidPointGroup(int number) { return number >= 1 && number <= kPointGroupCount; }
}  // namespace

void SetPointGroupSymbols() {
    // With an unknown number the symbols already stored stay as they are.
    if (!ValidPointGroup(point_group_number)) return;
    const PointGroupInfo& group = point_group_table[point_group_number];
    // The longest symbols, such as "4/mmm", take five characters and so just fit the six-byte
    // field with their terminator.
    std::snprintf(point_group_schoenflies, sizeof point_group_schoenflies, "%s", group.schoenflies);
    std::snprintf(point_group_hm, sizeof point_group_hm, "%s", group.hm);
}

void SetupSpeciesList() {
    // With Cartesian symmetry the species do not come from the built-in tables, so the list must
    // not be overwritten here.
    if (jsymop == 3) return;
    if (!ValidPointGroup(point_group_number)) return;
    const PointGroupInfo& group = point_group_table[point_group_number];
    acentric_group = group.centric ? 0 : 1;
    species_table_group = group.species_group;
    const SpeciesTableIndex& index = species_table_index[species_table_group];
    species_per_pass = index.count;
    // Oh gives 2 * 5 = 10 species and D6h the largest count, 2 * 6 = 12, which stays within
    // kMaxSpecies.
    species_count = (2 - acentric_group) * species_per_pass;
    parity_pass = 0;
    // Five bytes, so that the terminator is copied along with the four characters.
    std::memcpy(species_parity_suffix, acentric_group ? "    " : "gggg", 5);
    for (;;) {
        for (int k = 1; k <= species_per_pass; ++k) {
            // Only table_row, degeneracy and name are written; mode counts, observed lists and the
            // entries above species_count keep what they held.
            SpeciesRecord& species = species_table[parity_pass * species_per_pass + k];
            // Both passes use the same rows. For D2h, species 2 and 6 both come from row 15 + 2 -
            // 1 = 16 and differ only in the parity character.
            species.table_row = index.first_row + k - 1;
            const SpeciesRow& row = species_row_table[species.table_row];
            species.degeneracy = row.degeneracy;
            species.name = std::string(species_names[row.name_index]) + species_parity_suffix[0];
        }
        // One pass is enough without an inversion centre. With one, the loop ends after the u
        // pass, leaving parity_pass at 1 and the suffix at "uuuu" for whoever reads them next.
        if (acentric_group || parity_pass == 1) break;
        std::memcpy(species_parity_suffix, "uuuu", 5);
        parity_pass = 1;
    }
}

// Hands out pointers to the live tables, not copies, so later changes to the Cartesian pairs show
// through them. When it returns false both pointers are left unchanged.
bool GetActivityPairs(const int (*&ir)[2], const int (*&raman)[2]) {
    if (jsymop == 3) {
        ir = cartesian_ir_activity;
        raman = cartesian_raman_activity;
        return true;
    }
    if (!ValidPointGroup(point_group_number)) return false;
    ir = point_group_table[point_group_number].ir;
    raman = point_group_table[point_group_number].raman;
    return true;
}

void GetSpeciesActivity(std::string& ir_text, std::string& raman_text, int species) {
    // Cleared before the lookup, so that an unknown group yields empty texts and not those of an
    // earlier call.
    ir_text.clear();
    raman_text.clear();
    const int (*ir)[2] = nullptr;
    const int (*raman)[2] = nullptr;
    if (!GetActivityPairs(ir, raman)) return;
    // A component code that no table names (only a .sym file can hold one)
    // adds nothing to the text.
    for (int i = 0; i < 3; ++i) {
        // The range test also protects the index into the text table. For C2v, species 1 matches
        // only {1, Z} here and gets "z", while its Raman text becomes "xx, yy, zz".
        if (ir[i][0] != species || ir[i][1] < 1 || ir[i][1] > 3) continue;
        if (!ir_text.empty()) ir_text += ", ";
        ir_text += ir_component_texts[ir[i][1]];
    }
    for (int i = 0; i < 6; ++i) {
        if (raman[i][0] != species || raman[i][1] < 1 || raman[i][1] > 10) continue;
        if (!raman_text.empty()) raman_text += ", ";
        raman_text += raman_component_texts[raman[i][1]];
    }
}

namespace {

// Whether species stands in the first count pairs; true when none names a
// species.
bool InActivityPairs(const int (*pairs)[2], int count, int species)
{
    // Records whether a pair names a species at all, which separates "not active" from "no
    // activity data". Component codes are not looked at, so a species can count as active although
    // GetSpeciesActivity finds no text for it.
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if (pairs[i][0] == species) return true;
        any = any || pairs[i][0] != 0;
    }
    return !any;
}

}  // namespace

bool SpeciesIsIrActive(int species) {
    const int (*ir)[2] = nullptr;
    const int (*raman)[2] = nullptr;
    // The order of the operands matters: when GetActivityPairs fails, ir is still null and must
    // not reach InActivityPairs. Infrared and Raman pairs are judged separately, so an empty Raman
    // list makes every species Raman active without affecting this result.
    return !GetActivityPairs(ir, raman) || InActivityPairs(ir, 3, species);
}

bool SpeciesIsRamanActive(int species) {
    const int (*ir)[2] = nullptr;
    const int (*raman)[2] = nullptr;
    return !GetActivityPairs(ir, raman) || InActivityPairs(raman, 6, species);
}

void FreeObservedWavenumbers()
{
    // Runs over the whole array, not just up to species_count, so lists left by a larger group are
    // released too.
    for (SpeciesRecord& species : species_table) {
        species.mode_count = 0;
        for (int c = 0; c < kIsotopeConfigurations; ++c) {
            // Swapping with an empty temporary gives the memory back, which clear() would not do.
            // The count and capacity below have to follow, since they describe this list.
            std::vector<ObservedWavenumber>().swap(species.fobs[c]);
            species.fobs_count[c] = 0;
            species.fobs_capacity[c] = 0;
        }
    }
}
