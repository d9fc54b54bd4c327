/*
 * Exchanges data with SIESTA and VIBRATOR: writes .fdf input files and a supercell force file, and
 * reads eigenvectors back. WriteSupercellForceFile must come before WriteSiestaFdf for
 * kFdfVibrator and kFdfIxsFresh, because its run leaves the atoms, the central cell's range and
 * the force matrix in global state and sets supercell_run_ready. For kFdfSiesta no such run is
 * needed: the supercell is built from the primary atoms by shifting them. ReadVibratorVectors
 * stands apart and passes the modes one by one to a callback.
 */
#include "import/vibrator_files.h"

#include "base/app_globals.h"
#include "base/file_fields.h"
#include "base/physical_constants.h"
#include "base/report.h"
#include "base/utilities.h"
#include "calc/calculation_driver.h"
#include "engine/cartesian_force_matrix.h"
#include "engine/internal_coordinates.h"
#include "engine/symmetry_coordinates.h"
#include "import/exchange_chooser.h"
#include "import/import_lines.h"
#include "import/import_state.h"
#include "model/elements.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "platform/run_folder.h"
#include "platform/system_reason.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/results.h"
#include "run/run_settings.h"
#include "spectra/ixs.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/state.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The outside program gives its frequencies on a scale this much below the
// program's.
constexpr double kVibratorFrequencyFactor = 1.003416;
// Its wave vectors are in reciprocal bohr with 2 pi included.
const double kReciprocalBohrPerReciprocalAngstrom = 2.0 * std::acos(-1.0) * kBohrRadius;
// Agreement of the k line with the Q asked for, 1/A.
constexpr double kWaveVectorTolerance = 0.0001;
// Edge of the box that holds a molecule, A; an axis without lattice
// translation is stretched by this factor.
constexpr double kMoleculeBox = 10.0;
constexpr double kOpenAxisStretch = 20.0;

// The element symbol of an atomic number as the .fdf file spells it ("Si",
// " C"); "X" for a number outside the element table.
std::string FdfSymbol(int atomic_number)
{
    if (atomic_number < 1 || atomic_number > element_count || atomic_number > kElementCapacity) return "X";
    std::string s = element_symbols[atomic_number];
    // Padding first makes s[1] exist for a one-letter symbol, and the second resize cuts a longer
    // one to two characters. A leading blank marks a one-letter symbol and is left alone: "SI"
    // becomes "Si", " C" stays " C".
    if (s.size() < 2) s.resize(2, ' ');
    s.resize(2);
    if (s[0] != ' ') s[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[1])));
    return s;
}

// The system name: the data file's name up to its first point.
std::string SystemName()
{
    // A name without a point is kept whole, since substr takes npos as "to the end"; "si.bulk.qnr"
    // gives "si".
    const std::string name = current_file_name;
    return name.substr(0, name.find('.'));
}

// The data file's name without its extension (".qnr").
std::string FileStem()
{
    // Drops the last four characters whatever they are, so "si.bulk.qnr" gives "si.bulk", unlike
    // SystemName. A name of four characters or fewer gives an empty stem, and the proposed file
    // name is then the suffix alone.
    const std::string name = current_file_name;
    return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

// Cells added on each side along axis u, for an axis with lattice
// translation; 0 otherwise.
int AddedCells(int u)
{
    const int open_axes[3] = {no_translation_a, no_translation_b, no_translation_c};
    const int added[3] = {supercell_added_a, supercell_added_b, supercell_added_c};
    // A negative count is taken as 0, which keeps 2 n + 1 at 1 or more for the callers.
    return open_axes[u] || added[u] < 0 ? 0 : added[u];
}

// Writes one atom as position, species number and mass. The species number is type_index, counted
// from 1 as in the ChemicalSpeciesLabel block. An index outside the type table gets mass 0 instead
// of a read past the table. atom_centroid is added to the stored coordinates, and shift moves the
// atom to its cell of the supercell.
void WriteAtomRow(FILE* f, const GeneratedAtom& atom, const double shift[3])
{
    const int t = atom.type_index;
    const double mass = t >= 1 && t <= atom_type_count ? atom_types[t - 1].mass : 0.0;
    std::fprintf(f, "  %12.8f %12.8f %12.8f   %3d %12.4f\n", atom.coordinates[0] + atom_centroid[0] + shift[0],
                 atom.coordinates[1] + atom_centroid[1] + shift[1], atom.coordinates[2] + atom_centroid[2] + shift[2],
                 t, mass);
}

// Writes all kinds of .fdf file. kFdfSiesta lists every atom of the supercell and ends with the
// settings of a SIESTA force run; the other kinds list a single cell and give the supercell as
// SuperCell_ counts for VIBRATOR.
void WriteFdfBody(FILE* f, int kind)
{
    const bool siesta = kind == kFdfSiesta;
    int cells[3];
    // The added cells stand on both sides of the central one, so each count is odd, and so is
    // their product: 1, 1 and 0 added give 3, 3 and 1, nine cells in all.
    for (int u = 0; u < 3; ++u) cells[u] = 2 * AddedCells(u) + 1;
    const int cell_count = cells[0] * cells[1] * cells[2];

    std::fprintf(f, siesta ? "# SIESTA .fdf file exported by QUELTAN\n\n" : "# .fdf file for VIBRATOR exported by QUELTAN\n\n");
    std::fprintf(f, "SystemName     %s\n", SystemName().c_str());
    const std::string label = kind == kFdfSiesta     ? SystemName() + "_siesta"
                              : kind == kFdfVibrator ? SystemName() + "_vibra"
                                                     : std::string("IXSwork");
    std::fprintf(f, "SystemLabel    %s\n\n", label.c_str());
    std::fprintf(f, "NumberOfSpecies  %d\n\n", atom_type_count);
    std::fprintf(f, "%%block ChemicalSpeciesLabel\n");
    // Species i is the number WriteAtomRow puts in its rows, so this list must keep the order of
    // atom_types. A type_number of 214 is written as atomic number 14.
    for (int i = 1; i <= atom_type_count; ++i) {
        // Variants of an element carry 100 per variant above its atomic
        // number; the outside programs know elements only.
        const int atomic_number = atom_types[i - 1].type_number % 100;
        std::fprintf(f, "   %3d  %3d  %s\n", i, atomic_number, FdfSymbol(atomic_number).c_str());
    }
    std::fprintf(f, "%%endblock ChemicalSpeciesLabel\n\n");
    // For kFdfSiesta this equals the number of rows written below, because WriteSiestaFdf has
    // checked that genat holds at least primary_atom_count atoms: nine cells of two atoms give 18.
    std::fprintf(f, "NumberOfAtoms      %d\n", siesta ? cell_count * primary_atom_count : unit_cell_atom_count);

    const int open_axes[3] = {no_translation_a, no_translation_b, no_translation_c};
    // With no translation along any axis there is no cell to write, so the molecule gets a cubic
    // box, its edges given directly in A by a lattice constant of 1.
    if (open_axes[0] && open_axes[1] && open_axes[2]) {
        std::fprintf(f, "LatticeConstant    1.00  Ang\n\n");
        std::fprintf(f, "%%block LatticeVectors\n");
        for (int u = 0; u < 3; ++u)
            std::fprintf(f, "  %12.8f %12.8f %12.8f\n", u == 0 ? kMoleculeBox : 0.0, u == 1 ? kMoleculeBox : 0.0,
                         u == 2 ? kMoleculeBox : 0.0);
    } else {
        // The vectors below are divided by cell_a because the reader of the file multiplies them
        // by this constant.
        std::fprintf(f, "LatticeConstant    %g  Ang\n\n", cell_a);
        std::fprintf(f, "%%block LatticeVectors\n");
        for (int u = 0; u < 3; ++u) {
            // The two factors do not pile up: AddedCells gives 0 for an open axis, so its cells[u]
            // is 1 and the stretch is 20, while a periodic axis with one cell added per side gets
            // 3.
            const double stretch = (open_axes[u] ? kOpenAxisStretch : 1.0) * (siesta ? cells[u] : 1);
            // Column u of primitive_cell_vectors is the vector of axis u and the row is its
            // Cartesian component, so each printed line is a column of the array.
            std::fprintf(f, "  %12.8f %12.8f %12.8f\n", primitive_cell_vectors[0][u] / cell_a * stretch,
                         primitive_cell_vectors[1][u] / cell_a * stretch,
                         primitive_cell_vectors[2][u] / cell_a * stretch);
        }
    }
    std::fprintf(f, "%%endblock LatticeVectors\n\n");
    std::fprintf(f, "AtomicCoordinatesFormat  NotScaledCartesianAng\n\n");
    std::fprintf(f, "%%block AtomicCoordinatesAndAtomicSpecies\n");
    const double no_shift[3] = {0.0, 0.0, 0.0};
    if (siesta) {
        // The supercell, a outermost, each cell's atoms in table order.
        const int n[3] = {AddedCells(0), AddedCells(1), AddedCells(2)};
        // Running each index from -n to n puts cell (0, 0, 0) exactly in the middle of the list.
        // The MD.FCfirst and MD.FClast values below rely on this order.
        for (int h = -n[0]; h <= n[0]; ++h)
            for (int k = -n[1]; k <= n[1]; ++k)
                for (int l = -n[2]; l <= n[2]; ++l) {
                    double shift[3];
                    for (int i = 0; i < 3; ++i)
                        shift[i] = h * primitive_cell_vectors[i][0] + k * primitive_cell_vectors[i][1] +
                                   l * primitive_cell_vectors[i][2];
                    for (int g = 0; g < primary_atom_count && g < genat.count; ++g) WriteAtomRow(f, genat[g], shift);
                }
    } else {
        // After a supercell run genat holds the whole supercell, and fc_first_atom to
        // fc_last_atom, counted from 0 with both ends included, is its central cell. For
        // kFdfIxsValid the atoms are taken from the start of genat instead.
        const int first = kind == kFdfIxsValid ? 0 : fc_first_atom;
        const int last = kind == kFdfIxsValid ? unit_cell_atom_count - 1 : fc_last_atom;
        for (int g = first; g <= last && g < genat.count; ++g) WriteAtomRow(f, genat[g], no_shift);
    }
    std::fprintf(f, "%%endblock AtomicCoordinatesAndAtomicSpecies\n\n");
    if (siesta) {
        // The last atom of the central cell, counted from 1. Half of the other cells come before
        // it, and the division is exact because cell_count is odd: 27 cells of 2 atoms give 28 * 2
        // / 2 = 28, so the displaced atoms are 27 and 28, after 13 cells with 26 atoms.
        const int last = (cell_count + 1) * primary_atom_count / 2;
        std::fprintf(f, "## Parameters for siesta FC calc\n");
        std::fprintf(f, "PAO.BasisType split\n");
        std::fprintf(f, "PAO.BasisSize DZ\n");
        std::fprintf(f, "kgrid_cutoff  15.0 Ang\n");
        std::fprintf(f, "MeshCutoff 130.0 Ry\n");
        std::fprintf(f, "DM.MixingWeight  0.3\n");
        std::fprintf(f, "DM.NumberPulay   3\n");
        std::fprintf(f, "DM.Tolerance  1.0d-5\n\n");
        std::fprintf(f, "MD.TypeOfRun           FC\n");
        std::fprintf(f, "MD.FCfirst             %d\n", last - primary_atom_count + 1);
        std::fprintf(f, "MD.FClast              %d\n", last);
        std::fprintf(f, "MD.FCdispl             0.040    Bohr\n");
        std::fprintf(f, "##end siesta FC calc\n\n");
        std::fprintf(f, "##for vibrator calc - comment out for siesta run\n");
        std::fprintf(f, "#SuperCell_1          0\n");
        std::fprintf(f, "#SuperCell_2          0\n");
        std::fprintf(f, "#SuperCell_3          0\n");
        std::fprintf(f, "#AtomicDispl          0.04  Bohr\n");
        std::fprintf(f, "#BandLinesScale       ReciprocalLatticeVectors\n");
        std::fprintf(f, "#%%block BandLines\n");
        std::fprintf(f, "# 1  0.000  0.000  0.000  \\Gamma\n");
        std::fprintf(f, "#%%endblock BandLines\n");
        std::fprintf(f, "#Eigenvectors         False\n");
        std::fprintf(f, "##end vibrator calc\n");
        // The active VIBRATOR settings below belong to the single-cell kinds; this kind has just
        // written its own, commented out.
        return;
    }
    std::fprintf(f, "##for vibrator calc \n");
    std::fprintf(f, "SuperCell_1          %d\n", supercell_added_a);
    std::fprintf(f, "SuperCell_2          %d\n", supercell_added_b);
    std::fprintf(f, "SuperCell_3          %d\n", supercell_added_c);
    std::fprintf(f, "AtomicDispl          0.04  Bohr\n");
    std::fprintf(f, "#BandLinesScale       pi/a\n");
    std::fprintf(f, "BandLinesScale       ReciprocalLatticeVectors\n");
    std::fprintf(f, "%%block BandLines\n");
    // VIBRATOR gets lines from Gamma to three other points, while the IXS kinds need only the one
    // wave vector of the indices in IxsParameters.
    if (kind == kFdfVibrator) {
        std::fprintf(f, "   1   0.000  0.000  0.000  \\Gamma\n");
        std::fprintf(f, "  20   1.000  0.000  0.000  \\X_1_0_0\n");
        std::fprintf(f, "   1   0.000  0.000  0.000  \\Gamma\n");
        std::fprintf(f, "  20   1.000  1.000  0.000  \\M_1_1_0\n");
        std::fprintf(f, "   1   0.000  0.000  0.000  \\Gamma\n");
        std::fprintf(f, "  20   1.000  1.000  1.000  \\R_1_1_1\n");
    } else {
        std::fprintf(f, "   1   %9.4f %9.4f %9.4f  \\For IXS\n", IxsParameters.index_h, IxsParameters.index_k,
                     IxsParameters.index_l);
    }
    std::fprintf(f, "%%endblock BandLines\n");
    std::fprintf(f, "Eigenvectors         True\n");
    std::fprintf(f, "##end vibrator calc\n");
}

// The last supercell run left its atoms and force matrix: the inputs of
// the central cell (kinds 1 and 2) are written from them.
bool supercell_run_ready = false;

// The settings that the supercell run switches off, kept for the time of
// the run.
struct SupercellRunSettings {
    // The members bear the names of the globals, so the :: is needed to reach the global. The
    // values are copied when the object is made, which must therefore happen before the first
    // setting is changed.
    int write_modes_text = ::write_modes_text;
    int write_spectrum_plot = ::write_spectrum_plot;
    int atoms_plot_enabled = ::atoms_plot_enabled;
    int spectra_plot_enabled = ::spectra_plot_enabled;
    int calc_type = ::calc_type;
    int symmetry_only = ::symmetry_only;
    int nrvs_enabled = ::nrvs_enabled;
    int cartesian_force_mode = ::cartesian_force_mode;
    ListingFlags listing = ListingOptions;
    int translations[3] = {no_translation_a, no_translation_b, no_translation_c};

    // Has to be called explicitly; nothing is put back when the object goes out of scope. A
    // setting newly switched off for the run needs both a member above and a line here.
    void Restore() const
    {
        ::write_modes_text = write_modes_text;
        ::write_spectrum_plot = write_spectrum_plot;
        ::atoms_plot_enabled = atoms_plot_enabled;
        ::spectra_plot_enabled = spectra_plot_enabled;
        ::calc_type = calc_type;
        ::symmetry_only = symmetry_only;
        ::nrvs_enabled = nrvs_enabled;
        ::cartesian_force_mode = cartesian_force_mode;
        ListingOptions = listing;
        // The supercell is built as one molecule.
        no_translation_a = translations[0];
        no_translation_b = translations[1];
        no_translation_c = translations[2];
    }
};

// The force matrix of the supercell run is there in full.
bool SupercellMatrixComplete()
{
    // Guards the indexing in WriteForceMatrix: whole atoms, and a central cell that lies inside
    // the matrix. fc_last_atom counts from 0, so with a last atom of 3 at least 12 coordinates are
    // needed.
    const int m = cartesian_coordinate_count;
    if (m < 3 || m % 3 != 0 || fc_first_atom < 0 || fc_last_atom < fc_first_atom || 3 * (fc_last_atom + 1) > m)
        return false;
    // The matrix is symmetric and stored as a packed triangle, so 6 coordinates take 21 elements.
    // The product is formed in size_t because m (m + 1) can pass the range of int for a large
    // supercell.
    const std::size_t needed = static_cast<std::size_t>(m) * static_cast<std::size_t>(m + 1) / 2;
    return cartesian_force_matrix.size() >= needed;
}

// Writes the rows of the central cell's atoms against all atoms of the supercell, converted from
// mdyn/A to eV/A^2. Call it only after SupercellMatrixComplete has returned true, as no index is
// checked here.
void WriteForceMatrix(FILE* f)
{
    std::fprintf(f, "Force constants matrix\n");
    const int m = cartesian_coordinate_count;
    const double factor = kEvPerSquareAngstromPerMdynPerAngstrom;
    // Coordinates count from 1 and atoms from 0: central atoms 2 to 3 give rows 7 to 12. Both
    // blocks of a row hold the same numbers, because the matrix has a single value for the two
    // directions.
    for (int i = 3 * fc_first_atom + 1; i <= 3 * (fc_last_atom + 1); ++i)
        // One block for each direction of the displacement.
        for (int block = 0; block < 2; ++block)
            for (int g = 1; g <= m / 3; ++g) {
                // Counting c down gives the x, y and z columns in that order: 10, 11 and 12 for g
                // = 4.
                for (int c = 2; c >= 0; --c)
                    std::fprintf(f, "%15.7f", cartesian_force_matrix[PackedPosition(i, 3 * g - c)] * factor);
                std::fprintf(f, "\n");
            }
}

}  // namespace

// Checks that the data for the kind exist, settles the path and then writes. A cancelled file
// choice returns false without a message. The range test relies on kFdfSiesta being the lowest
// kind and kFdfIxsValid the highest.
bool WriteSiestaFdf(int fdf_kind)
{
    if (fdf_kind < kFdfSiesta || fdf_kind > kFdfIxsValid) return false;
    if (fdf_kind == kFdfSiesta && (!results_valid || primary_atom_count < 1 || genat.count < primary_atom_count)) {
        ShowMessage("No calculation results of the current model - calculate it before the export", "Error");
        return false;
    }
    // Without a supercell run (it warned, or failed with a message) there
    // is no central cell to list.
    if ((fdf_kind == kFdfVibrator || fdf_kind == kFdfIxsFresh) && !supercell_run_ready) return false;
    std::string path;
    if (fdf_kind == kFdfSiesta || fdf_kind == kFdfVibrator) {
        const std::string proposed = FileStem() + (fdf_kind == kFdfSiesta ? "_siesta.fdf" : "_vibra.fdf");
        if (!ChooseExchangeFile("Write a SIESTA .fdf file", "fdf", "SIESTA input file", proposed, path)) return false;
    } else {
        // The IXS kinds ask nothing: their file has a fixed name in the run folder.
        path = RunFilePath(kIxsFdfName);
    }
    // A failed table load has told the user; the symbols held serve.
    LoadElementTable();
    return WriteFileWhole(
        path, [fdf_kind](FILE* f) { WriteFdfBody(f, fdf_kind); }, "File open failed: " + path, "File write failed: " + path);
}

// Runs the model as a supercell and writes the force matrix of its central cell; true only when
// the file was written. The user's settings are saved, changed for the run and restored before any
// file is chosen. The results of the run are marked invalid at the end, so the model must be
// calculated again before a kFdfSiesta export.
bool WriteSupercellForceFile(std::string& listing_path, int fdf_kind, const std::function<void()>& end_of_job_sound)
{
    if (fdf_kind != kFdfVibrator && fdf_kind != kFdfIxsFresh) return false;
    // Cleared before the first check that can fail on the model, so that after a refused or failed
    // run WriteSiestaFdf does not list the atoms of an earlier one.
    supercell_run_ready = false;
    if (ValenceSpecCount() == 0) {
        ShowMessage("No primary forces (bonds and angles) - cannot export supercell data", "Warning");
        return false;
    }
    const SupercellRunSettings saved;
    write_modes_text = write_spectrum_plot = atoms_plot_enabled = spectra_plot_enabled = calc_type = 0;
    cartesian_force_mode = 0;
    // All listing flags go back to their defaults except the three skip choices of the user, which
    // still hold for this run.
    ListingOptions = ListingFlags();
    ListingOptions.skip_input_data = saved.listing.skip_input_data;
    ListingOptions.skip_bonds_angles = saved.listing.skip_bonds_angles;
    ListingOptions.skip_final_atoms = saved.listing.skip_final_atoms;

    // Stays on through the run and the writing, and is cleared near the end. No return stands in
    // between; one added there would leave the mode on for the next calculation.
    supercell_export_mode = 1;
    const bool ran = RunCalculation(listing_path);
    data_modified = true;
    supercell_force_file_valid = 0;
    // Restored whether or not the run succeeded, and before the sound and the file chooser.
    saved.Restore();
    if (end_of_job_sound) end_of_job_sound();

    // A run that stopped or failed has said so and left no matrix to write.
    bool written = false;
    // Depends on the run and its matrix, not on the file: after a cancelled choice of the .FC file
    // the .fdf file can still be written.
    supercell_run_ready = ran && SupercellMatrixComplete();
    if (supercell_run_ready) {
        std::string path;
        if (fdf_kind == kFdfIxsFresh)
            path = RunFilePath(kIxsForceFileName);
        else
            ChooseExchangeFile("Write a Cartesian Force File for a supercell", "FC", "SIESTA Force Files",
                               FileStem() + "_vibra.FC", path);
        // The path starts empty, so a choice that gives none writes nothing and leaves written
        // false.
        written = !path.empty() && WriteFileWhole(path, WriteForceMatrix, "File open failed: " + path, "File write failed: " + path);
    }
    supercell_export_mode = 0;
    // The results now held are those of the supercell, not of the user's own cell.
    results_valid = 0;
    // Only a complete file is valid for the IXS run to reuse.
    supercell_force_file_valid = written ? 1 : 0;
    return written;
}

// Reads the file in a fixed order: the k line, then for each mode its number, its frequency, and a
// real and an imaginary block of atom_count lines. Any departure shows a message and returns
// false. Modes passed to take before the failure are not withdrawn, so the caller must discard
// them when the result is false.
bool ReadVibratorVectors(const std::string& path, int atom_count, int mode_count, const double k_vector[3],
                         const std::function<void(int mode, const IxsOutsideMode& values)>& take)
{
    import_file = std::fopen(path.c_str(), "rb");
    if (!import_file) {
        ShowMessage(WithSystemReason("Eigenvector file open failed: " + path, errno), "Message");
        return false;
    }
    ImportFileCloser closer;
    const auto fail = [](const char* text) {
        ShowMessage(text, "Error");
        return false;
    };

    std::string line, word1, word2;
    // The values of the line read last, strictly: a word that is not a
    // number of its kind refuses the file, naming the line and the field.
    bool refused = false;
    // Returns the count of fields read, or -1 after a refusal. The refused flag lets the caller
    // return at once, since the message has been shown; without it the general message of fail
    // would follow as a second one.
    const auto scanned = [&line, &path, &refused](const FieldScan& scan) {
        if (!scan.problem.empty() && !refused) {
            refused = true;
            RefuseImportLine(line, LineNumberEndingAt(path, std::ftell(import_file)), scan.problem, path);
        }
        return scan.problem.empty() ? scan.count : -1;
    };
    double k[3] = {0.0, 0.0, 0.0};
    if (!ReadNextNonBlankLine(line))
        return fail("Error reading k line");
    const int k_read = scanned(ScanFiniteFields(line, " %s %s %lf %lf %lf", &word1, &word2, &k[0], &k[1], &k[2]));
    if (refused)
        return false;
    if (k_read < 5)
        return fail("Error reading k line");
    if (word1 != "k" || word2 != "=") return fail("Error in k line");
    // The file's k is divided by 2 pi times the Bohr radius, about 3.325, so a k of 3.325 matches
    // a component of 1.0 in 1/A. Written as a negated <=, the test also refuses a NaN, for which
    // every comparison is false.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(k[i] / kReciprocalBohrPerReciprocalAngstrom - k_vector[i]) <= kWaveVectorTolerance))
            return fail("Indices do not match");

    // One object serves all modes and is overwritten by the next, so take must copy whatever it
    // wants to keep.
    IxsOutsideMode mode;
    mode.real.assign(static_cast<std::size_t>(3 * atom_count), 0.0);
    mode.imaginary.assign(static_cast<std::size_t>(3 * atom_count), 0.0);
    for (int y = 1; y <= mode_count; ++y) {
        int number = 0;
        if (!ReadNextNonBlankLine(line))
            return fail("Error reading Eigenvector line");
        const int read = scanned(ScanFiniteFields(line, " %s %s %d", &word1, &word2, &number));
        if (refused)
            return false;
        if (read < 3)
            return fail("Error reading Eigenvector line");
        if (word1 != "Eigenvector") return fail("Error in Eigenvector line");
        // Modes count from 1 and must come without gaps or repeats, so a file with its blocks out
        // of order is refused.
        if (number != y) return fail("Wrong eigenvector");
        double frequency = 0.0;
        if (!ReadNextNonBlankLine(line))
            return fail("Error reading frequency line");
        const int frequency_read = scanned(ScanFiniteFields(line, " %s %s %lf", &word1, &word2, &frequency));
        if (refused)
            return false;
        if (frequency_read < 2 || word1 != "Frequency")
            return fail("Error reading frequency line");
        // Brings the value to the program's scale: 500 in the file becomes 501.708.
        mode.frequency = frequency * kVibratorFrequencyFactor;
        for (int part = 0; part < 2; ++part) {
            if (!ReadNextNonBlankLine(line) || ScanString(line, " %s %s", &word1, &word2) < 2 || word1 != "Eigenmode")
                return fail("Error reading Eigenmode line");
            // A word ends at the next blank, so the opening bracket is part of it and the closing
            // one is not expected here.
            if (word2 != (part == 0 ? "(real" : "(imaginary")) return fail("Error reading real/imaginary part");
            std::vector<double>& values = part == 0 ? mode.real : mode.imaginary;
            for (int a = 0; a < atom_count; ++a) {
                if (!ReadNextNonBlankLine(line)) return fail("Error reading eigenvector line");
                // Three values per atom, in file order: the atom with a = 4 fills elements 12 to
                // 14.
                double* v = &values[static_cast<std::size_t>(3 * a)];
                const int values_read = scanned(ScanFiniteFields(line, " %lf %lf %lf", &v[0], &v[1], &v[2]));
                if (refused)
                    return false;
                if (values_read < 3)
                    return fail("Error reading values in eigenvector line");
            }
        }
        // Reached only when both parts are complete. An empty take is allowed; the file is then
        // just checked.
        if (take) take(y, mode);
    }
    return true;
}
