#include "engine/symmetry_analysis.h"

#include "base/report.h"
#include "base/utilities.h"
#include "run/calc_progress.h"
#include "run/generated_atoms.h"
#include "run/run_settings.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

FILE* symmetry_scratch_file = nullptr;
int max_species_coordinate_count = 1;
bool whole_species_block[kMaxSpecies + 1] = {};
char species_short_labels[kMaxSpecies + 1][5] = {};

std::string SymmetryOnlyLine(const std::string& name, int n, int degeneracy, const std::string& raman,
                             const std::string& ir) {
    char count[48];
    if (degeneracy > 1)
        std::snprintf(count, sizeof count, "%d(x%d) Modes.  ", n, degeneracy);
    else
        std::snprintf(count, sizeof count, "%d Modes. ", n);
    return "\n  *** Species " + name + " -- " + count + "Activity Raman: " + raman + "  Activity IR: " + ir + "\n";
}

namespace {

// Little-endian, as the solver reads it back.
void WriteInt32(FILE* file, std::int32_t value) {
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xff);
    std::fwrite(bytes, 1, 4, file);
}

void WriteDoubles(FILE* file, const double* values, size_t count) {
    std::uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    if (first == 1) {
        std::fwrite(values, sizeof(double), count, file);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &values[i], 8);
        unsigned char bytes[8];
        for (int b = 0; b < 8; ++b) bytes[b] = static_cast<unsigned char>((bits >> (8 * b)) & 0xff);
        std::fwrite(bytes, 1, 8, file);
    }
}

// The operators of a symmetry file are Cartesian matrices, which the atom
// generation also applies to the cell fractions u: an atom's image u R L
// is the Cartesian image (u L) R only when R L = L R, with L the cell
// vectors as turned by the pre-calculation rotations (a cube of any
// orientation that keeps the symmetry elements on the axes, or a box whose
// edges lie along them). Returns the first operator (1-based) for which
// this fails, 0 when none does.
int FirstOperatorOffTheCell() {
    double size = 0.0;
    for (const auto& row : lattice_orientation)
        for (double v : row) size = std::max(size, std::fabs(v));
    const int ops = std::min(symop_count, kMaxSymops);
    for (int op = 0; op < ops; ++op) {
        const auto& r = cartesian_symop_matrices[op];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double rl = 0.0, lr = 0.0;
                for (int k = 0; k < 3; ++k) {
                    rl += r[i][k] * lattice_orientation[k][j];
                    lr += lattice_orientation[i][k] * r[k][j];
                }
                if (std::fabs(rl - lr) > 1e-3 * size) return op + 1;
            }
    }
    return 0;
}

}  // namespace

std::string SymmetryUnfitMessage(const std::string& detail) {
    return "Symmetry coordinates do not fit the structure (" + detail +
           ") - check the symmetry and the pre-calculation rotations";
}

void CloseSymmetryScratchFile()
{
    if (symmetry_scratch_file) std::fclose(symmetry_scratch_file);
    symmetry_scratch_file = nullptr;
}

bool RunSymmetryAnalysis(const SymmetryAnalysisSettings& settings) {
    const bool cartesian = jsymop == 3;
    // Coordinates of every species partner: together never more than the
    // Cartesian coordinates when the species are symmetry species of the
    // structure.
    long found = 0;
    bool skipped = false;
    int unfit_operator = 0;
    std::string unfit_species;
    const int off_operator = cartesian ? FirstOperatorOffTheCell() : 0;
    for (bool& whole : whole_species_block) whole = false;
    for (;;) {
        if (off_operator) break;
        for (int k = 1; k <= species_per_pass; ++k) {
            current_species = parity_pass * species_per_pass + k;
            species_loop_index = k;
            if (current_species < 1 || current_species > kMaxSpecies) break;
            SpeciesRecord& species = species_table[current_species];
            if (species.skip) {
                skipped = true;
                continue;
            }
            current_species_row = species.table_row;
            current_species_degeneracy = species.degeneracy;
            current_species_name = species.name;
            std::snprintf(species_short_labels[current_species], sizeof species_short_labels[0], "%.4s",
                          species.name.c_str());

            try {
                BuildSymmetryCoordinates(settings.listing);
            } catch (const std::bad_alloc&) {
                ShowError("Not enough memory for the calculation arrays");
                return false;
            }
            const int n = species_coordinate_count;
            species.mode_count = n;
            if (n > max_species_coordinate_count) max_species_coordinate_count = n;
            found += static_cast<long>(n) * std::max(species.degeneracy, 1);
            if (species_unfit_operator && !unfit_operator) {
                unfit_operator = species_unfit_operator;
                unfit_species = species.name;
            }

            const int configs = std::min(std::max(settings.isotope_config_count, 0), kIsotopeConfigurations);
            for (int c = 0; c < configs; ++c) {
                if (species.fobs_capacity[c] < n || species.fobs[c].empty()) {
                    if (!GrowObservedList(species, c, n + 6)) ShowError("New allocation for fobs(pmode) failed");
                }
            }

            whole_species_block[current_species] = species_block_whole;
            if (settings.scratch_file) {
                const int rows = species_block_whole ? cartesian_coordinate_count - n : n;
                WriteInt32(settings.scratch_file, n);
                WriteDoubles(settings.scratch_file, symmetry_block.data(),
                             static_cast<size_t>(rows) * static_cast<size_t>(cartesian_coordinate_count));
            }

            if (settings.symmetry_only && settings.listing.file) {
                std::string ir, raman;
                GetSpeciesActivity(ir, raman, current_species);
                std::fputs(SymmetryOnlyLine(species.name, n, species.degeneracy, raman, ir).c_str(),
                           settings.listing.file);
            }
        }
        if (acentric_group || parity_pass == 1) break;
        if (!cartesian) std::memcpy(species_parity_suffix, "uuuu", 5);
        parity_pass = 1;
    }

    // The species share out the vibrations of the structure: all of them
    // when none is passed over.
    const int vibrations = off_operator ? 0 : cartesian_coordinate_count - RigidMotionCount();
    // The supercell of the force-file export is not made of the images the
    // coordinates are projected from: its count is not checked.
    const bool counts_fit =
        found <= cartesian_coordinate_count && (skipped || supercell_export_mode || found == vibrations);
    if (counts_fit && !unfit_operator && !off_operator) return true;
    char detail[160];
    if (off_operator) {
        std::snprintf(detail, sizeof detail, "symmetry operator %d of the symmetry file does not fit the cell axes",
                      off_operator);
    } else if (found > cartesian_coordinate_count) {
        std::snprintf(detail, sizeof detail, "%ld found for %d Cartesian coordinates", found,
                      cartesian_coordinate_count);
    } else if (!unfit_operator) {
        std::snprintf(detail, sizeof detail, "%ld found for %d vibrations", found, vibrations);
    } else {
        TrimBlanks(unfit_species, true, true);
        std::snprintf(detail, sizeof detail,
                      "symmetry operator %d does not map the functions of species %.12s onto each other",
                      unfit_operator, unfit_species.c_str());
    }
    // The refused run keeps the listing of the last run: the message alone
    // tells why.
    ShowError(SymmetryUnfitMessage(detail));
    calculation_refused = true;
    return false;
}
