#include "calc/coordination.h"

#include "base/app_globals.h"
#include "base/growable_table.h"
#include "base/report.h"
#include "base/set_aside.h"
#include "base/utilities.h"
#include "model/tables.h"
#include "platform/file_replacement.h"
#include "platform/run_folder.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "symmetry/cell_check.h"
#include "symmetry/crystal_system.h"
#include "symmetry/operators.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"

#include <cerrno>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

double cell_metric[3][3] = {};
double reciprocal_metric[3][3] = {};
std::vector<CoordinationNeighbour> coordination_sphere;

namespace {

// One entry of the sorted bond list.
struct CoordinationBondEntry {
    int lower, higher;   // type numbers, lower <= higher
    int count;
    double distance;
};

// One entry of the sorted angle list; the legs are the central-ligand
// distances of the lower and the higher outer type.
struct CoordinationAngleEntry {
    int central, lower, higher;
    int count;
    double distance;   // ligand-ligand
    double angle;      // degrees
    double leg1, leg2;
};

constexpr double kSameSite = 0.0002;
constexpr double kBondSameType = 0.00001;
constexpr double kBondSameLength = 0.001;
constexpr double kAngleSameLength = 0.00001;
constexpr double kAngleSame = 0.001;

// Centring translations of lattice_centring 1..7 (P A B C F I R), the zero
// translation first.
struct Centring {
    int count;
    double t[4][3];
};
const Centring kCentrings[8] = {
    {1, {{0, 0, 0}}},
    {1, {{0, 0, 0}}},
    {2, {{0, 0, 0}, {0, 0.5, 0.5}}},
    {2, {{0, 0, 0}, {0.5, 0, 0.5}}},
    {2, {{0, 0, 0}, {0.5, 0.5, 0}}},
    {4, {{0, 0, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}}},
    {2, {{0, 0, 0}, {0.5, 0.5, 0.5}}},
    {3, {{0, 0, 0}, {1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0}, {2.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}}},
};

const Centring& CentringOfModel()
{
    return kCentrings[lattice_centring >= 1 && lattice_centring <= 7 ? lattice_centring : 1];
}

// The listing generates the atoms again for their image counts only. The
// atoms, geometry and flags of the last calculation are put back when it
// ends: the result windows and the mean-square listing go on reading the
// calculated (Cartesian) atoms and their lattice images.
class KeepCalculatedAtoms {
public:
    KeepCalculatedAtoms() { ForEachGenerationGlobal(aside_); }
    ~KeepCalculatedAtoms() { aside_.PutBack(); }
    KeepCalculatedAtoms(const KeepCalculatedAtoms&) = delete;
    KeepCalculatedAtoms& operator=(const KeepCalculatedAtoms&) = delete;

private:
    SetAside aside_;
};

// The sorted lists of one listing. A list whose growth fails says so once
// and takes no further entries.
class SortedLists {
public:
    SortedLists()
    {
        bonds_usable_ = GrowArray(bonds_, kCoordinationCapacity, "bond list");
        angles_usable_ = GrowArray(angles_, kCoordinationCapacity, "angle list");
    }

    void MergeBond(int type_a, int type_b, double distance, int add)
    {
        if (!bonds_usable_)
            return;
        const int lower = std::min(type_a, type_b), higher = std::max(type_a, type_b);
        int i = 0;
        for (; i < bonds_.count; ++i) {
            const CoordinationBondEntry& e = bonds_[i];
            if (e.lower < lower || e.higher < higher)
                continue;
            if (e.higher == higher && distance - e.distance > kBondSameType)
                continue;
            break;
        }
        if (i < bonds_.count) {
            CoordinationBondEntry& e = bonds_[i];
            if (e.lower == lower && e.higher == higher && std::fabs(distance - e.distance) < kBondSameLength) {
                e.count += add;
                return;
            }
        }
        if (!Insert(bonds_, i, bonds_usable_, "bond list"))
            return;
        bonds_[i] = {lower, higher, add, distance};
    }

    void MergeAngle(const CoordinationAngleEntry& angle, int add)
    {
        if (!angles_usable_)
            return;
        int i = 0;
        for (; i < angles_.count; ++i) {
            const CoordinationAngleEntry& e = angles_[i];
            if (e.central < angle.central || e.lower < angle.lower || e.higher < angle.higher)
                continue;
            if (SameTypes(e, angle) && angle.angle - e.angle > kAngleSame)
                continue;
            break;
        }
        if (i < angles_.count) {
            CoordinationAngleEntry& e = angles_[i];
            if (SameTypes(e, angle) && std::fabs(angle.distance - e.distance) < kAngleSameLength &&
                std::fabs(angle.angle - e.angle) < kAngleSame) {
                e.count += add;
                return;
            }
        }
        if (!Insert(angles_, i, angles_usable_, "angle list"))
            return;
        angles_[i] = angle;
        angles_[i].count = add;
    }

    // Bond counts are divided by divisor (2 when every atom was central:
    // each bond was then found from both of its atoms).
    void Write(FILE* f, int divisor, bool with_angles) const
    {
        std::fprintf(f, "\n  Sorted bond list\n");
        std::fprintf(f, "       Types     number   distance\n");
        int total = 0;
        for (int i = 0; i < bonds_.count; ++i) {
            const CoordinationBondEntry& e = bonds_[i];
            std::fprintf(f, "%3d  %3d %3d    %3d  %10.5f \n", i + 1, e.lower, e.higher, e.count / divisor,
                         e.distance);
            total += e.count / divisor;
        }
        std::fprintf(f, "\n  Total:     %5d \n", total);
        if (!with_angles)
            return;
        std::fprintf(f, "\n  Sorted angle list\n");
        std::fprintf(f, "         Types     Number   Angle   Distance    Leg1    Leg2\n");
        total = 0;
        for (int i = 0; i < angles_.count; ++i) {
            const CoordinationAngleEntry& e = angles_[i];
            std::fprintf(f, "%3d  %3d %3d %3d   %3d  %8.3f %10.5f %10.5f %10.5f \n", i + 1, e.central, e.lower,
                         e.higher, e.count, e.angle, e.distance, e.leg1, e.leg2);
            total += e.count;
        }
        std::fprintf(f, "\n  Total:     %5d \n", total);
    }

private:
    static bool SameTypes(const CoordinationAngleEntry& a, const CoordinationAngleEntry& b)
    {
        return a.central == b.central && a.lower == b.lower && a.higher == b.higher;
    }

    // Opens a free record at position i (the later ones move up by one).
    template <class T>
    static bool Insert(GrowableTable<T>& list, int i, bool& usable, const char* name)
    {
        if (list.full() && !GrowArray(list, list.capacity(), name)) {
            usable = false;
            return false;
        }
        for (int k = list.count; k > i; --k)
            list[k] = list[k - 1];
        ++list.count;
        return true;
    }

    GrowableTable<CoordinationBondEntry> bonds_;
    GrowableTable<CoordinationAngleEntry> angles_;
    bool bonds_usable_ = false;
    bool angles_usable_ = false;
};

double TypeRadius(int type_number, bool& known)
{
    const int index = FindAtomType(type_number);
    known = index > 0;
    return known ? atom_types[index - 1].radius : 0.0;
}

// The radius screen: a neighbour farther than radii_factor times the sum of
// the two radii is left out. A factor times sum at or below 0 passes, and
// so does a type that the atom-types table does not hold.
bool PassesRadiusScreen(int central_type, int neighbour_type, double distance)
{
    if (!CoordinationParams.use_radii)
        return true;
    bool known_central = false, known_neighbour = false;
    const double sum = TypeRadius(central_type, known_central) + TypeRadius(neighbour_type, known_neighbour);
    if (!known_central || !known_neighbour)
        return true;
    const double limit = CoordinationParams.radii_factor * sum;
    return limit <= 0.0 || distance <= limit;
}

// The operator rotations the search applies: on hexagonal axes those the
// atom generation built for them.
const double (*OperatorMatrix(int o))[3]
{
    return hexagonal_axes ? hexagonal_symop_matrices[o] : symop_rotation[o].m;
}

// Fills coordination_sphere for central atom c (0-based): every copy of
// every input atom within the limits, in the order of the search.
void SearchSphere(int c, const int ranges[3])
{
    const int translated[3] = {no_translation_a ? 0 : 1, no_translation_b ? 0 : 1, no_translation_c ? 0 : 1};
    const InputAtom& central = input_atoms[c];
    double x0[3] = {central.x, central.y, central.z};
    for (int k = 0; k < 3; ++k) {
        if (!translated[k])
            continue;
        if (x0[k] < 0.0)
            x0[k] += 1.0;
        if (x0[k] >= 1.0)
            x0[k] -= 1.0;
    }
    coordination_sphere.clear();
    const Centring& centring = CentringOfModel();
    // The inverted copies as the generation adds them: none to a list that
    // holds every operator (a centre away from the origin).
    const int parities = InvertedCopiesAdded() ? 2 : 1;
    const int operators = std::min(parsed_symop_count, kMaxSymops);
    const double limit = CoordinationParams.central_ligand_limit;
    const double tiny = small_tolerance;

    for (int j = 0; j < input_atom_count; ++j) {
        const InputAtom& other = input_atoms[j];
        const double xj[3] = {other.x, other.y, other.z};
        for (int parity = 0; parity < parities; ++parity) {
            const double s = parity == 0 ? 1.0 : -1.0;
            for (int o = 0; o < operators; ++o) {
                const double(*r)[3] = OperatorMatrix(o);
                double p[3];
                for (int col = 0; col < 3; ++col) {
                    double sum = 0.0;
                    for (int row = 0; row < 3; ++row)
                        sum += r[row][col] * xj[row];
                    p[col] = symop_translation[col][o] + s * sum;
                }
                for (int ci = 0; ci < centring.count; ++ci)
                    for (int ta = -ranges[0]; ta <= ranges[0]; ++ta)
                        for (int tb = -ranges[1]; tb <= ranges[1]; ++tb)
                            for (int tc = -ranges[2]; tc <= ranges[2]; ++tc) {
                                const double t[3] = {double(ta), double(tb), double(tc)};
                                double position[3], d[3];
                                for (int k = 0; k < 3; ++k) {
                                    position[k] = p[k] + centring.t[ci][k] + t[k];
                                    d[k] = position[k] - x0[k];
                                }
                                const double q2 = CellDistance(d, cell_metric, d);
                                if (std::fabs(q2) <= tiny)
                                    continue;
                                const double distance = std::sqrt(q2);
                                if (distance > limit || !PassesRadiusScreen(central.type, other.type, distance))
                                    continue;
                                if (!AddCoordinationNeighbour(distance, position, j + 1))
                                    return;
                            }
            }
        }
    }
}

void WriteNeighbours(FILE* f, int c, SortedLists& lists, int add)
{
    const InputAtom& central = input_atoms[c];
    std::fprintf(f, "\n Central:%5d %-6s - Type: %3d - Fr. Co.: %f %f %f \n", c + 1, central.label.c_str(),
                 central.type, central.x, central.y, central.z);
    std::fprintf(f, "  No.  Input Type Label     Distance         Fractional Coordinates\n");
    for (std::size_t n = 0; n < coordination_sphere.size(); ++n) {
        const CoordinationNeighbour& nb = coordination_sphere[n];
        const InputAtom& atom = input_atoms[nb.atom - 1];
        lists.MergeBond(central.type, atom.type, nb.distance, add);
        std::fprintf(f, " %3d  %5d  %3d  %-6s  %10.5f    %10.5f %10.5f %10.5f\n", static_cast<int>(n + 1), nb.atom,
                     atom.type, atom.label.c_str(), nb.distance, nb.position[0], nb.position[1], nb.position[2]);
    }
}

void WriteAngles(FILE* f, int c, SortedLists& lists, int add)
{
    std::fprintf(f, "\n  Outer atoms - bonds and angles\n");
    std::fprintf(f, "     No. Input Type Label  -  No. Input Type Label    Distance     Angle\n");
    const double angle_limit = CoordinationParams.angle_distance_limit;
    const int central_type = input_atoms[c].type;
    const int n = static_cast<int>(coordination_sphere.size());
    int pair = 0;
    for (int i = 0; i < n; ++i) {
        const CoordinationNeighbour& a = coordination_sphere[static_cast<std::size_t>(i)];
        if (a.distance > angle_limit)
            continue;
        for (int k = i + 1; k < n; ++k) {
            const CoordinationNeighbour& b = coordination_sphere[static_cast<std::size_t>(k)];
            if (b.distance > angle_limit)
                continue;
            double d[3];
            for (int m = 0; m < 3; ++m)
                d[m] = b.position[m] - a.position[m];
            const double r = std::sqrt(CellDistance(d, cell_metric, d));
            if (r > CoordinationParams.ligand_ligand_limit)
                continue;
            // Rounding can take the cosine of a straight angle just past -1.
            const double cosine =
                std::clamp((a.distance * a.distance + b.distance * b.distance - r * r) / (2.0 * a.distance * b.distance),
                           -1.0, 1.0);
            const double angle = std::acos(cosine) / deg_to_rad;
            const InputAtom& atom_a = input_atoms[a.atom - 1];
            const InputAtom& atom_b = input_atoms[b.atom - 1];
            CoordinationAngleEntry entry{};
            entry.central = central_type;
            entry.distance = r;
            entry.angle = angle;
            if (atom_b.type < atom_a.type) {
                entry.lower = atom_b.type;
                entry.higher = atom_a.type;
                entry.leg1 = b.distance;
                entry.leg2 = a.distance;
            } else {
                entry.lower = atom_a.type;
                entry.higher = atom_b.type;
                entry.leg1 = a.distance;
                entry.leg2 = b.distance;
            }
            lists.MergeAngle(entry, add);
            std::fprintf(f, "%3d %3d %5d %3d   %-6s   %3d %5d %3d   %-6s %10.5f   %10.5f \n", ++pair, i + 1, a.atom,
                         atom_a.type, atom_a.label.c_str(), k + 1, b.atom, atom_b.type, atom_b.label.c_str(), r, angle);
        }
    }
}

bool AnyTranslation() { return !no_translation_a || !no_translation_b || !no_translation_c; }

}  // namespace

bool ComputeCellMetric()
{
    const double edge[3] = {cell_a, cell_b, cell_c};
    const double cosine[3] = {std::cos(cell_alpha), std::cos(cell_beta), std::cos(cell_gamma)};
    // Angle between axes i and j: alpha (b, c), beta (a, c), gamma (a, b).
    const double between[3][3] = {{1.0, cosine[2], cosine[1]}, {cosine[2], 1.0, cosine[0]}, {cosine[1], cosine[0], 1.0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            cell_metric[i][j] = edge[i] * edge[j] * between[i][j];
    // The inverter stores by columns; G is symmetric.
    double work[9];
    std::memcpy(work, cell_metric, sizeof work);
    double determinant = 0.0;
    InvertMatrix(work, 3, determinant);
    if (!(determinant > 0.0) || !std::isfinite(determinant)) {
        std::memset(reciprocal_metric, 0, sizeof reciprocal_metric);
        return false;
    }
    std::memcpy(reciprocal_metric, work, sizeof work);
    return true;
}

double CellDistance(const double x[3], const double metric[3][3], const double y[3])
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        double inner = 0.0;
        for (int j = 0; j < 3; ++j)
            inner += y[j] * metric[j][i];
        sum += x[i] * inner;
    }
    return sum;
}

void TranslationRanges(double limit, int ranges[3])
{
    const int closed[3] = {no_translation_a, no_translation_b, no_translation_c};
    for (int k = 0; k < 3; ++k)
        ranges[k] = closed[k] ? 0 : static_cast<int>(limit * std::sqrt(reciprocal_metric[k][k]) + 1.99999);
}

bool AddCoordinationNeighbour(double distance, const double position[3], int atom)
{
    for (const CoordinationNeighbour& nb : coordination_sphere)
        if (std::fabs(nb.position[0] - position[0]) < kSameSite && std::fabs(nb.position[1] - position[1]) < kSameSite &&
            std::fabs(nb.position[2] - position[2]) < kSameSite)
            return true;
    if (coordination_sphere.size() + 1 > static_cast<std::size_t>(kCoordinationCapacity)) {
        ShowError("Too many atoms in coordination sphere");
        return false;
    }
    CoordinationNeighbour nb{};
    std::memcpy(nb.position, position, sizeof nb.position);
    nb.distance = distance;
    nb.atom = atom;
    coordination_sphere.push_back(nb);
    return true;
}

std::string CoordinationListingPath() { return RunFilePath("BONDS.QND"); }

bool ListAtomCoordination(int atom)
{
    if (atom != -1 && (atom < 1 || atom > input_atom_count)) {
        char text[96];
        std::snprintf(text, sizeof text, "Input atom number %d does not exist - no coordination listing", atom);
        ShowError(text);
        return false;
    }
    // Distances need the metric; the search ranges need its inverse.
    if (!ComputeCellMetric() && AnyTranslation()) {
        ShowError("The cell has no volume - check its lengths and angles");
        return false;
    }
    // The generation below takes zero values as their defaults and refuses
    // a cell that is none: refused here, nothing is listed.
    ApplyCellDefaults();
    if (!CheckModelCell())
        return false;
    const std::string path = CoordinationListingPath();
    // Written beside the listing and put in its place whole: a text window
    // reads the listing it shows from its file.
    FileReplacement replacement(path);
    FILE* f = replacement.Stream();
    if (!f) {
        ShowError(replacement.Failure("File open failed: " + path));
        return false;
    }

    SortedLists lists;
    {
        KeepCalculatedAtoms keep;
        if (jsymop != 3 && !symops_parsed)
            ParseSymmetryOperators();
        isolated_molecule = AnyTranslation() ? 0 : 1;
        hexagonal_axes = CheckTrigonalAxes();
        double lattice[3][3];
        GenerateAtoms(0, lattice);
        // The generation may have replaced a zero cell edge or angle.
        ComputeCellMetric();

        int ranges[3];
        TranslationRanges(CoordinationParams.central_ligand_limit, ranges);
        // Redundant input atoms the generation removed are gone from the list.
        const bool all = atom == -1;
        const int first = all ? 0 : std::min(atom, input_atom_count) - 1;
        const int last = all ? input_atom_count - 1 : first;
        for (int c = first; c <= last; ++c) {
            SearchSphere(c, ranges);
            const int add = all ? input_atoms[c].image_count : 1;
            WriteNeighbours(f, c, lists, add);
            if (CoordinationParams.do_angles)
                WriteAngles(f, c, lists, add);
        }
        lists.Write(f, all ? 2 : 1, CoordinationParams.do_angles != 0);
    }
    const bool placed = replacement.Place();
    if (!data_folder.empty() && chdir(data_folder.c_str()) != 0) {
        // The working folder only matters to file dialogs that start there.
    }
    if (!placed) {
        ShowError(replacement.Failure("File write failed: " + path));
        return false;
    }
    return true;
}
