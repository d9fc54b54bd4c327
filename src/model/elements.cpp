// The element table and the default atom types.
#include "model/elements.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/tables.h"
#include "platform/system_reason.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

// Keeps two separate results of ELEMENTS.DAT: the lookup table in the element_ arrays, filled by
// LoadElementTable, and the default atom types in atom_types, filled by BuildElementTypes from the
// built-in masses and charges and then overlaid with the file's values. The lookup arrays are used
// from index 1, so LoadElementTable has to run before LookupElement can turn a label into an
// atomic number. SetInputAtomElement stores that number in an input atom. RemoveDuplicateAtoms
// works on the input atoms alone and needs neither table.
int element_count = 0;
int element_capacity = 0;
int element_numbers[kElementCapacity + 1];
std::string element_symbols[kElementCapacity + 1];
double element_radii[kElementCapacity + 1];

// Atomic weights to one decimal; elements without stable isotopes carry the
// mass number of a long-lived isotope.
const double builtin_element_masses[103] = {
    0.0,
    1.0, 4.0, 6.9, 9.0, 10.8, 12.0, 14.0, 16.0, 19.0, 20.2,
    22.9, 24.3, 27.0, 28.1, 31.0, 32.1, 35.5, 39.9, 39.1, 40.1,
    45.0, 47.9, 50.9, 52.0, 54.9, 55.8, 58.9, 58.7, 63.5, 65.4,
    69.7, 72.6, 74.9, 79.0, 79.9, 83.8, 85.5, 87.6, 88.9, 91.2,
    92.9, 96.0, 97.0, 101.1, 102.9, 106.4, 107.8, 112.4, 114.8, 118.7,
    121.8, 127.6, 126.9, 131.3, 132.9, 137.3, 138.9, 140.1, 140.9, 144.2,
    145.0, 150.4, 152.0, 157.2, 158.9, 162.5, 164.9, 167.3, 168.9, 173.1,
    175.0, 178.5, 180.9, 183.8, 186.2, 190.2, 192.2, 195.0, 197.0, 200.6,
    204.4, 207.2, 209.0, 209.0, 210.0, 222.0, 223.0, 226.0, 227.0, 232.0,
    231.0, 238.0, 237.0, 244.0, 243.0, 247.0, 247.0, 251.0, 254.0, 257.0,
    258.0, 254.0};

// Indexed by atomic number like the masses, with entry 0 as a filler: carbon (6) gets 4 and oxygen
// (8) gets -2.
const double builtin_element_charges[103] = {
    0,
    1, 0, 1, 2, 3, 4, 5, -2, -1, 0,
    1, 2, 3, 4, 5, -2, -1, 0, 1, 2,
    3, 4, 5, 2, 2, 2, 2, 2, 2, 2,
    3, 4, 5, -2, -1, 0, 1, 2, 3, 4,
    5, 5, 4, 4, 4, 4, 1, 2, 3, 4,
    -3, 6, -1, 0, 1, 2, 3, 3, 3, 3,
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
    3, 4, 5, 6, 6, 4, 4, 4, 1, 2,
    1, 2, 3, 1, 1, 0, 1, 2, 3, 4,
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
    4, 4};

namespace {

const char kElementsFile[] = "ELEMENTS.DAT";
// Coordinates closer than this in all three directions are the same place.
constexpr double kDuplicateTolerance = 2e-7;

// ReadElementsFile, telling of a file that cannot be read only when report.
void BuildElementTypes(bool report)
{
    if (atom_types.capacity() < kAtomTypeStartCapacity &&
        !GrowArray(atom_types, kAtomTypeStartCapacity, "atom types"))
        return;
    // The built-in values go in first, so a file that is missing, short or broken still leaves a
    // complete set of types. Type z sits at index z - 1.
    for (int z = 1; z <= kElementTypeCount; ++z) {
        AtomType& type = atom_types[z - 1];
        type.mass = builtin_element_masses[z];
        type.charge = builtin_element_charges[z];
        type.use_charge = 1;
        type.in_use = 0;
        type.radius = 0.0;
        type.red = type.green = type.blue = 255;
        type.shade = 0;
        type.type_number = z;
    }
    atom_type_count = kElementTypeCount;

    const std::string path = ProgramFilePath(kElementsFile);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (report) ShowError(WithSystemReason("Failed to open ELEMENTS file " + path, errno));
        return;
    }
    FileCloser closer(file);
    // One pass is one record, and records skipped for their atomic number use up passes too.
    for (int element = 1; element <= kElementTypeCount; ++element) {
        int z = 0, red = 0, green = 0, blue = 0, shade = 0;
        double radius = 0.0, mass = 0.0, charge = 0.0;
        std::string symbol;
        const int read = ScanFile(file, "%d %s %f %d %d %d %d %f %f", &z, &symbol, &radius, &red, &green, &blue,
                                  &shade, &mass, &charge);
        // No first number means the records have ended, which is not an error. A record that
        // starts but lacks some of its nine fields is reported below; the records before it stay
        // applied.
        if (read < 1) return;
        if (read < 9) {
            char text[64];
            std::snprintf(text, sizeof text, "Error reading ELEMENTS, line %d", element);
            if (report) ShowError(text);
            return;
        }
        // No default type to update for other atomic numbers.
        if (z < 1 || z > kElementTypeCount) continue;
        // The atomic number in the record picks the type, so the order of the file doesn't matter.
        // Fields not set here, such as use_charge and type_number, keep their defaults.
        AtomType& type = atom_types[z - 1];
        type.radius = radius;
        type.red = red;
        type.green = green;
        type.blue = blue;
        type.shade = shade;
        type.mass = mass;
        type.charge = charge;
    }
}

}  // namespace

void ReadElementsFile() { BuildElementTypes(true); }

// Does the same full rebuild as ReadElementsFile but silently, so in_use is cleared and any
// changed values return to those of the file or the built-in tables.
void RenewElementTypes() { BuildElementTypes(false); }

// Reads one element per line until a row with atomic number 0, an empty line, the end of the file
// or the full capacity. Returns false, after a message, when the file cannot be opened or a row
// before the 100th is incomplete.
bool LoadElementTable()
{
    const std::string path = ProgramFilePath(kElementsFile);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowError(WithSystemReason("Failed to open ELEMENTS file " + path, errno));
        return false;
    }
    FileCloser closer(file);
    element_capacity = kElementCapacity;
    element_count = 50;
    bool finished = false;
    for (int r = 1; r <= kElementCapacity && !finished; ++r) {
        element_numbers[r] = 0;
        std::string line;
        // Whole lines: a long one is one element, never cut into another.
        const bool have_line = ReadTextLine(line, file);
        int z = 0;
        long red = 0, green = 0, blue = 0, shade = 0;
        double radius = 0.0, mass = 0.0, charge = 0.0;
        std::string symbol;
        const int read = have_line ? ScanString(line, "%d %s %f %ld %ld %ld %ld %f %f ", &z, &symbol, &radius,
                                                &red, &green, &blue, &shade, &mass, &charge)
                                   : 0;
        if (read < 9) {
            const bool empty_line = have_line && !line.empty() && (line[0] == '\n' || line[0] == '\r');
            // From row 100 on, any incomplete row simply ends the table: a failure at row 100
            // leaves 99 elements. Before that, only an empty line may do so.
            if (empty_line || r >= 100) {
                element_count = r - 1;
                break;
            }
            char text[64];
            std::snprintf(text, sizeof text, "Error in ELEMENTS, line %d", r);
            ShowError(text);
            return false;
        }
        element_numbers[r] = z;
        element_radii[r] = radius;
        // Symbols are stored as two upper-case characters with single letters right-aligned, "C"
        // as " C" and "Fe" as "FE". LookupElement depends on this form.
        std::string two = symbol.size() >= 2 ? symbol.substr(0, 2) : " " + symbol;
        for (char& c : two) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        element_symbols[r] = two;
        // The row with number 0 is a terminator: it has been written to the arrays but is left out
        // of the count.
        if (z == 0) {
            element_count = r - 1;
            // A last line without a line end is still a full element. Stopping here keeps the next
            // pass from taking the end of the file for a broken row.
            finished = true;
        } else if (std::feof(file)) {
            element_count = r;
            finished = true;
        } else if (r == kElementCapacity) {
            element_count = kElementCapacity;
        }
    }
    // Entry 1 must exist, because LookupElement falls back on it for labels it cannot match.
    if (element_count < 1) {
        element_count = 1;
        element_numbers[1] = 1;
        element_symbols[1] = "XX";
        element_radii[1] = 0.2;
    }
    return true;
}

// Returns the atomic number, not the table index. Two characters are tried before one: "C12" finds
// no "C1" and falls back to " C", while "CA1" matches "CA" if the table has it. An unmatched label
// gets the number of entry 1.
int LookupElement(const std::string& label)
{
    auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    const char c1 = label.empty() ? '\0' : upper(label[0]);
    const char c2 = label.size() < 2 ? '\0' : upper(label[1]);
    auto find = [](char a, char b) {
        for (int i = 1; i <= element_count && i <= kElementCapacity; ++i) {
            const std::string& s = element_symbols[i];
            if (s.size() == 2 && s[0] == a && s[1] == b) return i;
        }
        return 0;
    };
    int entry = 0;
    // A leading blank marks a one-letter symbol, so " CA" is looked up as " C" and never as "CA".
    if (c1 == ' ') {
        entry = find(' ', c2);
    } else {
        entry = find(c1, c2);
        if (entry == 0) entry = find(' ', c1);
    }
    return element_numbers[entry == 0 ? 1 : entry];
}

// The atom number counts from 1, and one out of range is ignored. Without from_label the type
// becomes 1.
void SetInputAtomElement(int atom, bool from_label)
{
    if (atom < 1 || atom > input_atom_count) return;
    InputAtom& a = input_atoms[atom - 1];
    a.type = from_label ? LookupElement(a.label) : 1;
}

// The first atom of a group stays and the order is kept. Comparison is with kept atoms only: at x
// = 0, 1.5e-7 and 3e-7 (y and z equal) the second goes, but the third stays, being 3e-7 from the
// first.
void RemoveDuplicateAtoms()
{
    // An atom is removed when it lies within the tolerance of an earlier
    // atom that was kept. Only kept atoms in the neighbouring cells of a grid
    // twice the tolerance wide can be that close; atoms too far out for the
    // grid (or not at a number) are compared with every kept atom.
    const int count = input_atom_count;
    if (count < 2) return;
    constexpr double kGridStep = 2 * kDuplicateTolerance;
    constexpr double kGridLimit = 1e15;
    struct Cell {
        long long x, y, z;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const
        {
            // Unsigned arithmetic lets the products wrap, where signed overflow would be
            // undefined.
            const auto u = [](long long v) { return static_cast<std::uint64_t>(v); };
            return static_cast<std::size_t>(u(c.x) * 0x9E3779B97F4A7C15ull ^ u(c.y) * 0xC2B2AE3D27D4EB4Full ^
                                            u(c.z) * 0x165667B19E3779F9ull);
        }
    };
    auto same_place = [](const InputAtom& a, const InputAtom& b) {
        return std::fabs(a.x - b.x) < kDuplicateTolerance && std::fabs(a.y - b.y) < kDuplicateTolerance &&
               std::fabs(a.z - b.z) < kDuplicateTolerance;
    };
    auto grid_cell = [](const InputAtom& a, Cell& cell) {
        const double g[3] = {a.x / kGridStep, a.y / kGridStep, a.z / kGridStep};
        // Written as a negated "less than" so that NaN fails as well; converting NaN or a huge
        // value to long long would be undefined.
        for (double v : g)
            if (!(std::fabs(v) < kGridLimit)) return false;
        cell = {static_cast<long long>(std::floor(g[0])), static_cast<long long>(std::floor(g[1])),
                static_cast<long long>(std::floor(g[2]))};
        return true;
    };

    // The kept atoms of a cell: the last one in grid, each one's
    // predecessor in earlier_in_cell (-1 ends the chain).
    std::unordered_map<Cell, int, CellHash> grid;
    grid.reserve(static_cast<std::size_t>(count));
    std::vector<int> earlier_in_cell(static_cast<std::size_t>(count), -1);
    std::vector<int> off_grid;
    std::vector<int> kept;
    kept.reserve(static_cast<std::size_t>(count));
    bool warned = false;
    for (int i = 0; i < count; ++i) {
        const InputAtom& a = input_atoms[i];
        Cell cell{};
        const bool on_grid = grid_cell(a, cell);
        bool duplicate = false;
        if (on_grid) {
            for (long long dx = -1; dx <= 1 && !duplicate; ++dx)
                for (long long dy = -1; dy <= 1 && !duplicate; ++dy)
                    for (long long dz = -1; dz <= 1 && !duplicate; ++dz) {
                        const auto found = grid.find(Cell{cell.x + dx, cell.y + dy, cell.z + dz});
                        if (found == grid.end()) continue;
                        for (int j = found->second; j >= 0 && !duplicate;
                             j = earlier_in_cell[static_cast<std::size_t>(j)])
                            duplicate = same_place(a, input_atoms[j]);
                    }
            // An atom just inside the grid limit can be close to one just outside it, so the
            // off-grid atoms are checked too.
            for (std::size_t k = 0; k < off_grid.size() && !duplicate; ++k)
                duplicate = same_place(a, input_atoms[off_grid[k]]);
        } else {
            for (std::size_t k = 0; k < kept.size() && !duplicate; ++k)
                duplicate = same_place(a, input_atoms[kept[k]]);
        }
        if (duplicate) {
            if (!warned) {
                ShowWarning("Duplicate atoms (multiple occupancies?) are being removed");
                warned = true;
            }
            continue;
        }
        kept.push_back(i);
        if (on_grid) {
            // A new cell starts with -1, which becomes the end of its chain. If atoms 3 and 7 are
            // kept in one cell, the cell holds 7, the predecessor of 7 is 3 and that of 3 is -1.
            const auto slot = grid.try_emplace(cell, -1).first;
            earlier_in_cell[static_cast<std::size_t>(i)] = slot->second;
            slot->second = i;
        } else {
            off_grid.push_back(i);
        }
    }
    if (!warned) return;
    const int remaining = static_cast<int>(kept.size());
    // The kept indices ascend and kept[k] is never below k, so moving forwards overwrites no atom
    // still needed: with 0, 2, 3 kept, 2 moves to 1, then 3 to 2. The test avoids moving an atom
    // onto itself.
    for (int k = 0; k < remaining; ++k)
        if (kept[static_cast<std::size_t>(k)] != k) input_atoms[k] = std::move(input_atoms[kept[static_cast<std::size_t>(k)]]);
    // The slots behind the new count are reset so that no removed or moved-from atom lingers
    // there.
    for (int k = remaining; k < count; ++k)
        input_atoms[k] = InputAtom{};
    input_atom_count = remaining;
}
