// The internal-coordinate location: the order of the phases, the listing
// sections it writes itself, the secondary atoms, the default charge and the
// shift to the centre of mass.
#include "engine/internal_coordinates.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/set_aside.h"
#include "engine/interaction_pairs.h"
#include "engine/location_support.h"
#include "engine/symmetry_coordinates.h"
#include "engine/urey_bradley.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/result_files.h"
#include "run/results.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>

GrowableTable<InternalCoordinate> totco;
GrowableTable<InteractionPair> kint;

int automatic_bond_end = 0;
int located_bond_count = 0;
int located_angle_start = 0;
int automatic_angle_end = 0;
int located_angle_end = 0;
int located_angle_count = 0;
int located_tau_start = 0, automatic_tau_end = 0, located_tau_end = 0, located_tau_count = 0;
int located_psi_start = 0, automatic_psi_end = 0, located_psi_end = 0, located_psi_count = 0;
int located_ub_bond_start = 0, located_ub_bond_end = 0, located_ub_bond_count = 0;
int secondary_atom_count = 0;
int genat_count = 0;
double default_atomic_charge = 0.0;
double atom_centroid[3] = {0.0, 0.0, 0.0};
std::vector<ConversionTerm> conversion_design_matrix;
bool conversion_storage_failed = false;

namespace {

// ---- secondary atoms ----------------------------------------------------------------
// A hash of the secondary atoms by position, so that finding the image a
// coordinate reaches does not scan every secondary atom. Buckets are wider
// than any tolerance, so the 27 buckets around a position hold every
// candidate.
constexpr double kBucketWidth = 0.01;

struct BucketKey {
    std::int64_t i, j, k;
    bool operator==(const BucketKey& o) const { return i == o.i && j == o.j && k == o.k; }
};
struct BucketHash {
    size_t operator()(const BucketKey& b) const
    {
        std::uint64_t h = static_cast<std::uint64_t>(b.i) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(b.j) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(b.k) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

struct SecondaryIndex {
    int primary = -1;   // primary_atom_count the index was built for
    int indexed = 0;    // secondary atoms N+1 .. N+indexed are in the buckets
    bool usable = true; // false once a position could not be bucketed
    std::unordered_map<BucketKey, std::vector<int>, BucketHash> buckets;
};
SecondaryIndex secondary_index;

bool Bucket(const double x[3], BucketKey& key)
{
    std::int64_t v[3];
    for (int k = 0; k < 3; ++k) {
        const double f = std::floor(x[k] / kBucketWidth);
        if (!(std::fabs(f) < 1e15)) return false;
        v[k] = static_cast<std::int64_t>(f);
    }
    key = {v[0], v[1], v[2]};
    return true;
}

bool Within(const double a[3], const double b[3], double tolerance)
{
    return std::fabs(a[0] - b[0]) <= tolerance && std::fabs(a[1] - b[1]) <= tolerance &&
           std::fabs(a[2] - b[2]) <= tolerance;
}

void SyncSecondaryIndex()
{
    const int n = primary_atom_count;
    const int s = genat.count - n;
    SecondaryIndex& index = secondary_index;
    if (index.primary != n || index.indexed > s) {
        index = SecondaryIndex();
        index.primary = n;
    }
    for (; index.indexed < s; ++index.indexed) {
        const int number = n + index.indexed + 1;
        BucketKey key;
        if (Bucket(genat[number - 1].coordinates, key))
            index.buckets[key].push_back(number);
        else
            index.usable = false;
    }
}

int FindSecondaryNear(const double x[3], double tolerance)
{
    SyncSecondaryIndex();
    const int n = primary_atom_count;
    BucketKey key;
    if (!secondary_index.usable || !Bucket(x, key)) {
        for (int m = n + 1; m <= genat.count; ++m)
            if (Within(genat[m - 1].coordinates, x, tolerance)) return m;
        return 0;
    }
    int found = 0;
    for (std::int64_t di = -1; di <= 1; ++di)
        for (std::int64_t dj = -1; dj <= 1; ++dj)
            for (std::int64_t dk = -1; dk <= 1; ++dk) {
                auto it = secondary_index.buckets.find({key.i + di, key.j + dj, key.k + dk});
                if (it == secondary_index.buckets.end()) continue;
                for (int m : it->second) {
                    if (found && m >= found) break;   // numbers ascend within a bucket
                    if (Within(genat[m - 1].coordinates, x, tolerance)) found = m;
                }
            }
    return found;
}

bool manual_error_seen = false;

void ListSVectorRows(FILE* f, int k, int rows)
{
    const InternalCoordinate& c = totco[k - 1];
    std::fprintf(f, " %4d %4d   %8.4f%8.4f%8.4f", k, c.fcon, c.svec[0][0], c.svec[0][1], c.svec[0][2]);
    if (rows == 2) {
        std::fprintf(f, "  %8.4f%8.4f%8.4f\n", c.svec[1][0], c.svec[1][1], c.svec[1][2]);
    } else if (rows == 3) {
        std::fprintf(f, " \n             %8.4f%8.4f%8.4f  %8.4f%8.4f%8.4f\n", c.svec[1][0], c.svec[1][1],
                     c.svec[1][2], c.svec[2][0], c.svec[2][1], c.svec[2][2]);
    } else {
        std::fprintf(f, "  %8.4f%8.4f%8.4f\n             %8.4f%8.4f%8.4f  %8.4f%8.4f%8.4f\n", c.svec[1][0],
                     c.svec[1][1], c.svec[1][2], c.svec[2][0], c.svec[2][1], c.svec[2][2], c.svec[3][0],
                     c.svec[3][1], c.svec[3][2]);
    }
}

void ListSVectors(FILE* f)
{
    std::fprintf(f, "\n------------------------------------\n\n S-vectors for bonds and angles\n");
    if (located_bond_count != 0) {
        std::fprintf(f, "\n  Bonds\n  No.  Fcon           Atom 1                     Atom 2\n\n");
        for (int k = 1; k <= located_bond_count; ++k) ListSVectorRows(f, k, 2);
    }
    if (located_angle_count != 0) {
        std::fprintf(f, "\n  3-Atom Angles\n  No.  Fcon           Central\n                       Leg 1                    Leg 2\n\n");
        for (int k = located_angle_start; k <= located_angle_end; ++k) ListSVectorRows(f, k, 3);
    }
    if (located_tau_count != 0) {
        std::fprintf(f, "\n  Tau (Torsion) Angles\n  No.  Fcon           Atom 1                   Atom 2\n"
                        "                      Atom 3                   Atom 4\n\n");
        for (int k = located_tau_start; k <= located_tau_end; ++k) ListSVectorRows(f, k, 4);
    }
    if (located_psi_count != 0) {
        std::fprintf(f, "\n  Psi (Bond-Plane) Angles\n  No.  Fcon           Atom 1                   Atom 2\n"
                        "                      Atom 3                   Atom 4\n\n");
        for (int k = located_psi_start; k <= located_psi_end; ++k) ListSVectorRows(f, k, 4);
    }
}

void NotFound(FILE* f, const char* format, int number)
{
    if (!f) return;
    char text[128];
    std::snprintf(text, sizeof text, format, number);
    std::fprintf(f, "\n%s\n", text);
}

void ReportNotFound(FILE* f)
{
    for (const BondSpec& s : bond_specs)
        if (s.Nfound == 0) NotFound(f, " **** No bonds found for fcon number %d ", s.fcon);
    for (const AngleSpec& s : angle_specs)
        if (s.Nfound == 0) NotFound(f, " **** No angles found for fcon number %d ", s.fcon);
    for (const TauSpec& s : tau_specs)
        if (s.Nfound == 0) NotFound(f, " **** No tau (torsion) angles found for fcon number %d ", s.fcon);
    for (const PsiSpec& s : psi_specs)
        if (s.Nfound == 0) NotFound(f, " **** No psi (bond-plane) angles found for fcon number %d ", s.fcon);
    for (int k = 0; k < interaction_spec_count; ++k)
        if (interaction_specs[k].Nfound == 0)
            NotFound(f, " **** No automatic interactions found for fcon number %d ", valence_fcon_count + k + 1);
    for (int k = 0; k < ub_polyhedron_count; ++k)
        if (ub_polyhedra[k].Nfound == 0)
            NotFound(f, " **** No U-B polyhedra found for input polyhedron number %d ", k + 1);
    for (int k = 0; k < ub_bond_count; ++k)
        if (ub_bonds[k].Nfound == 0) NotFound(f, " **** No U-B bonds found for fcon number %d ", ub_fcon_start + k + 1);
}

void SetDefaultCharge()
{
    double sum = 0.0;
    int charged = 0;
    for (int n = 0; n < primary_atom_count; ++n) {
        const int t = genat[n].type_index;
        if (t < 1 || t > atom_type_count) continue;
        const AtomType& type = atom_types[t - 1];
        if (type.use_charge) {
            sum += type.charge;
            ++charged;
        }
    }
    // The atoms without a charge of their own share the opposite of the
    // charges set, so that the model stays neutral. When every atom carries
    // its own charge the default is unused.
    const int rest = primary_atom_count - charged;
    default_atomic_charge = rest > 0 ? -sum / rest : 0.0;
}

void ShiftToCentreOfMass()
{
    double mass = 0.0, moment[3] = {0.0, 0.0, 0.0};
    for (int n = 0; n < primary_atom_count; ++n) {
        const int t = genat[n].type_index;
        const double m = t >= 1 && t <= atom_type_count ? atom_types[t - 1].mass : 0.0;
        mass += m;
        for (int k = 0; k < 3; ++k) moment[k] += m * genat[n].coordinates[k];
    }
    // Without mass there is no centre of mass: the atoms stay where they are.
    for (int k = 0; k < 3; ++k) atom_centroid[k] = mass > 0.0 ? moment[k] / mass : 0.0;
    for (int n = 0; n < genat.count; ++n)
        for (int k = 0; k < 3; ++k) genat[n].coordinates[k] -= atom_centroid[k];
    ResetSecondaryAtomIndex();
}

void ListFinalAtoms(FILE* f)
{
    std::fprintf(f, "\n------------------------------------\n\n Final Atom List (Cartesian) - Rotated, Translated\n"
                    "  No.  Label    Type          Coordinates\n\n");
    for (int n = 1; n <= genat.count; ++n) {
        if (n == primary_atom_count + 1) std::fprintf(f, "    Secondary Atoms:\n");
        const GeneratedAtom& g = genat[n - 1];
        char label[sizeof g.label + 1] = {};
        for (size_t i = 0; i < sizeof g.label && g.label[i]; ++i) label[i] = g.label[i];
        std::fprintf(f, "    %3d  %-6s  %3d  %12.5f%12.5f%12.5f\n", n, label, g.type_number, g.coordinates[0],
                     g.coordinates[1], g.coordinates[2]);
    }
}

void ResetKindCounts()
{
    automatic_bond_end = located_bond_count = 0;
    located_angle_start = automatic_angle_end = located_angle_end = located_angle_count = 0;
    located_tau_start = automatic_tau_end = located_tau_end = located_tau_count = 0;
    located_psi_start = automatic_psi_end = located_psi_end = located_psi_count = 0;
    located_ub_bond_start = located_ub_bond_end = located_ub_bond_count = 0;
}

// How many coordinates the last location found: the
// next one, most often of the same model, makes room for as many at once
// instead of moving them all at every doubling of the table.
int coordinates_last_found = 0;

// A run starts from no coordinates and no secondary atoms.
void ResetCounts()
{
    ResetKindCounts();
    totco.Reserve(coordinates_last_found);
    totco.count = 0;
    kint.count = 0;
    if (genat.count > primary_atom_count) genat.count = primary_atom_count;
    secondary_atom_count = 0;
    iprim.count = 0;
    manual_error_seen = false;
    ResetSecondaryAtomIndex();
}

// Steps 3 to 13: the valence coordinates. False when the run must stop.
bool LocateValenceCoordinates(FILE* list)
{
    if (!LocateBonds()) return false;
    automatic_bond_end = located_coordinate_count;
    if (!LocateManualBonds()) return false;

    const bool rows = list && !ListingOptions.skip_bonds_angles;
    if (rows) {
        std::fprintf(list, "\n------------------------------------\n\n Internal Coordinates Located\n\n");
        if (bond_spec_count > 0)
            std::fprintf(list, " Bonds\n No.   Fcon    At1p  At2p  At2s     Distance   Badger\n\n");
    }
    bool manual_header = false;
    for (int k = 1; k <= located_coordinate_count; ++k) {
        ComputeBondFactors(k);
        if (!rows) continue;
        if (k > automatic_bond_end && !manual_header && manual_bond_spec_count != 0) {
            std::fprintf(list, "\n Bonds - Manual\n No.   Fcon    At1p  At2p  At2s     Distance   Badger\n\n");
            manual_header = true;
        }
        const InternalCoordinate& c = totco[k - 1];
        std::fprintf(list, " %4d %4d  ", k, c.fcon);
        for (int s = 0; s < 3; ++s) std::fprintf(list, "%6d", c.atom_slots[s]);
        std::fprintf(list, "  %10.3f   %8.3f\n", c.value, c.bond_factor);
    }
    located_bond_count = located_coordinate_count;
    located_angle_start = located_bond_count + 1;

    if (cartesian_force_mode == 1) {
        if (list) std::fprintf(list, "\n------------------------------------\n\n *** Using Cartesian force matrix ***\n");
        return true;
    }

    if (!LocateAutomaticAngles()) return false;
    automatic_angle_end = located_coordinate_count;
    if (!LocateManualAngles()) return false;
    located_angle_count = located_coordinate_count - located_bond_count;
    located_angle_end = located_coordinate_count;

    located_tau_count = 0;
    located_tau_start = located_coordinate_count + 1;
    if (tau_spec_count != 0 && !LocateTauAngles()) return false;
    automatic_tau_end = located_coordinate_count;
    if (manual_tau_spec_count != 0 && !LocateManualTauAngles()) return false;
    located_tau_end = located_coordinate_count;

    located_psi_count = 0;
    located_psi_start = located_coordinate_count + 1;
    if (psi_spec_count != 0 && !LocatePsiAngles()) return false;
    automatic_psi_end = located_coordinate_count;
    if (manual_psi_spec_count != 0 && !LocateManualPsiAngles()) return false;
    located_psi_end = located_coordinate_count;

    located_ub_bond_count = 0;
    located_ub_bond_start = located_coordinate_count + 1;
    if (ub_polyhedron_count != 0) {
        for (UbBond& b : ub_bonds) {
            b.Nfound = 0;
            b.distance_sum = 0.0;
            DefaultMaxDistance(b.d_max);
        }
        const bool located = LocateUreyBradleyBonds();
        located_ub_bond_end = located_coordinate_count;
        if (!located) return false;
    }

    if (interaction_spec_count != 0 && !LocateAutomaticInteractions()) return false;
    return true;
}

// Room for every product that the located coordinates and interaction
// pairs can add: each coordinate of a atoms visits (3a)(3a + 1)/2 element
// pairs, each pair of coordinates (3a1)(3a2). (The Urey-Bradley terms, made
// later, grow the list.) False when the memory cannot be had.
bool ReserveConversionTerms()
{
    std::vector<ConversionTerm>().swap(conversion_design_matrix);
    conversion_storage_failed = false;
    std::size_t products = 0;
    for (int k = 1; k <= located_coordinate_count; ++k) {
        const std::size_t c = 3 * static_cast<std::size_t>(CoordinateAtomCount(k));
        products += c * (c + 1) / 2;
    }
    for (int p = 0; p < interaction_pair_count; ++p) {
        const InteractionPair& pair = kint[p];
        if (pair.coord1 < 1 || pair.coord2 < 1) continue;
        products += 9 * static_cast<std::size_t>(CoordinateAtomCount(pair.coord1)) *
                    static_cast<std::size_t>(CoordinateAtomCount(pair.coord2));
    }
    try {
        conversion_design_matrix.reserve(products);
    } catch (const std::exception&) {
        conversion_storage_failed = true;
        return false;
    }
    return true;
}

}  // namespace

// ---- helpers of the phases ---------------------------------------------------------------

int AppendCoordinate()
{
    if (totco.count >= totco.capacity() && !GrowArray(totco, 0, "totco")) return 0;
    totco[totco.count] = InternalCoordinate{};
    return ++totco.count;
}

void ResetSecondaryAtomIndex() { secondary_index = SecondaryIndex(); }

int FindOrAddSecondaryAtom(const double x[3], int p, double tolerance)
{
    const int found = FindSecondaryNear(x, tolerance);
    if (found) return found;
    const int n = primary_atom_count;
    int s = genat.count - n;
    if (s >= iprim.capacity() && !GrowArray(iprim, iprim.capacity() + 10, "iprim")) return 0;
    if (n + s >= genat.capacity() && !GrowArray(genat, 0, "genat")) return 0;
    genat[n + s] = genat[p - 1];
    for (int k = 0; k < 3; ++k) genat[n + s].coordinates[k] = x[k];
    iprim[s] = p;
    ++s;
    genat.count = n + s;
    iprim.count = s;
    secondary_atom_count = s;
    return n + s;
}

FILE* CoordinateListing() { return listing_file && !ListingOptions.skip_bonds_angles ? listing_file : nullptr; }

void DefaultMaxDistance(double& d_max)
{
    if (d_max <= 0.0) d_max = default_max_bond_length;
}

const double* AtomPosition(int n) { return genat[n - 1].coordinates; }

bool ManualAtom(int number, bool secondary_allowed, const char* kind, int spec, int entry, int& primary)
{
    const int n = primary_atom_count;
    if (number >= 1 && number <= n) {
        primary = number;
        return true;
    }
    if (secondary_allowed && number > n && number <= genat.count) {
        primary = iprim[number - n - 1];
        return true;
    }
    if (listing_file)
        std::fprintf(listing_file,
                     "\n***Error - %s specification %d, entry %d: atom number %d is not %s - entry skipped\n", kind,
                     spec, entry, number,
                     secondary_allowed ? "a generated atom" : "a primary atom");
    if (!manual_error_seen)
        ShowMessage("Some manual force constants name atoms that do not exist - see output", "Error");
    manual_error_seen = true;
    return false;
}

void ScaleRows(InternalCoordinate& c, int rows, double factor)
{
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < 3; ++k) c.svec[r][k] *= factor;
}

bool ManualChainAtoms(const int numbers[4], const char* kind, int spec, int entry, int used[4], int primary[4])
{
    for (int a = 0; a < 4; ++a) {
        used[a] = numbers[a];
        if (!ManualAtom(used[a], true, kind, spec, entry, primary[a])) return false;
    }
    return true;
}

int AppendChainCoordinate(int& kind_count, int fcon, int& found, const int primary[4], const int used[4],
                          double value, double scale, const double s[4][3])
{
    ++kind_count;
    const int n = AppendCoordinate();
    if (!n) return 0;
    ++found;
    InternalCoordinate& c = totco[n - 1];
    c.fcon = fcon;
    c.value = value;
    c.scale = scale;
    for (int a = 0; a < 4; ++a) {
        c.atom_slots[a] = primary[a];
        c.atom_slots[4 + a] = used[a];
        for (int k = 0; k < 3; ++k) c.svec[a][k] = s[a][k];
    }
    return n;
}

bool UseSecondaryChainAtoms(int n, const int atoms[4], const int translations[4], const double* const positions[4],
                            const int order[3], int zero)
{
    for (int i = 0; i < 3; ++i) {
        const int a = order[i];
        if (translations[a] == zero) continue;
        int used = atoms[a];
        if (!FindSecondaryAtom(positions[a], used, atoms[a])) return false;
        totco[n - 1].atom_slots[4 + a] = used;
    }
    return true;
}

void ListChainRow(int n, double angle1, double angle2, double value)
{
    FILE* f = CoordinateListing();
    if (!f) return;
    const InternalCoordinate& c = totco[n - 1];
    std::fprintf(f, " %4d %4d  ", n, c.fcon);
    for (int s = 0; s < 8; ++s) std::fprintf(f, "%5d", c.atom_slots[s]);
    std::fprintf(f, "  %8.2f%8.2f%8.2f\n", angle1, angle2, value);
}

// ---- public ----------------------------------------------------------------------------------

bool FindSecondaryAtom(const double x[3], int& out, int p)
{
    const int found = FindOrAddSecondaryAtom(x, p, 0.0002);
    if (!found) return false;
    out = found;
    return true;
}

void FreeInternalCoordinates()
{
    if (totco.count > 0) coordinates_last_found = totco.count;
    SetAside released;
    ForEachLocationGlobal(released);
}

int CoordinateAtomCount(int k)
{
    if (k <= located_bond_count) return 2;
    if (k <= located_angle_end) return 3;
    return 4;
}

bool LocateInternalCoordinates()
{
    ResetCounts();
    FILE* list = listing_file;

    if (!symmetry_only && cartesian_force_mode < 2 && !LocateValenceCoordinates(list)) return false;

    if (manual_interaction_spec_count != 0 && !LocateManualInteractions()) return false;

    if (list && !ListingOptions.skip_svectors) ListSVectors(list);

    const int n = primary_atom_count;
    genat_count = n + secondary_atom_count;
    cartesian_coordinate_count = 3 * n;
    if (max_modes < 3 * n) ShowMessage("Out of bounds - nxyz exceeds nzxyz", "Error");

    if (conversion_mode && !ReserveConversionTerms()) {
        ShowMessage("New allocation for conversion_design_matrix failed", "Error");
        return false;
    }
    if (!symmetry_only) mode_vectors.assign(4 * static_cast<size_t>(genat_count + 20), 0.0);

    SetDefaultCharge();
    if (!symmetry_only) ReportNotFound(list);
    ShiftToCentreOfMass();
    if (list && !ListingOptions.skip_final_atoms) ListFinalAtoms(list);
    coordinates_last_found = totco.count;
    return true;
}
