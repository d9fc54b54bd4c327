// One complete solution of the vibrational problem for the current force
// constants: for every isotope configuration that is calculated, the
// configuration's masses go into the atom types, the Cartesian force matrix
// is rebuilt, and species by species (in one or two parity passes) the
// species' symmetry coordinates U are read back from the scratch file, the
// blocks F = U Fc U' and G = U M^-1 U' are formed and the secular equation
// of the block is solved. A structure without symmetry forms no blocks: its
// secular equation is solved on the force matrix itself.
#pragma once

#include "platform/large_pages.h"

#include <cstddef>
#include <memory>
#include <vector>

// ---- state of the solve -------------------------------------------------------------
extern int current_mode;        // modes registered in the configuration being solved
// Degeneracy of the current species as its table gives it; the degeneracy
// used for listings and intensities is current_species_degeneracy.
extern int current_species_table_degeneracy;
// Results are written (listing, modes file): set for a plain calculation and
// for the final pass of a refinement, cleared while configurations 2 and 3
// are solved.
extern int print_results;
// Set by a refinement once it has converged.
extern int lsq_converged;

// ---- deviation sums of one solve (observed against calculated wavenumbers) ----------
extern double freq_ratio_sum;
extern double freq_sum_deviation;
extern double freq_sum_relative_deviation;
extern double freq_sum_sq_deviation;
extern int freq_observation_count;
extern double freq_sq_deviation_by_config[3];
extern int freq_observation_count_by_config[3];
// The NRVS sums (nrvs_sq_deviation_total, nrvs_factor_sums ...) are in
// spectra/nrvs_scaling.h.
// Gauss-Newton sums (the refinement driver owns their use).
extern int lsq_energy_observation_count;

// The force matrix as sparse rows, made from cartesian_force_matrix once per
// configuration: full rows of the symmetric matrix (for U Fc) and the lower
// triangle row by row (for the energy of a displacement). Zero elements are
// left out.
struct SparseForceRows {
    int order = 0;
    std::vector<std::size_t> full_start;   // order + 1 offsets
    std::vector<int> full_column;          // 0-based
    std::vector<double> full_value;
    std::vector<std::size_t> lower_start;
    std::vector<int> lower_column;
    std::vector<double> lower_value;
};
extern SparseForceRows force_matrix_rows;
// Makes force_matrix_rows from the packed matrix of order m
// (cartesian_force_matrix, or packed; none when it is null or too short).
void BuildSparseForceRows(int m);
void BuildSparseForceRows(int m, const double* packed);
// Half of x' Fc x, components below 1e-14 in size left out.
double DisplacementEnergy(const double* x);
// The same for count displacements x[0..count-1] at once, into energies:
// each exactly what DisplacementEnergy gives it, in less time.
void DisplacementEnergies(const double* const* x, int count, double* energies);

// Work storage of the solver that keeps its memory between species and runs
// and is not cleared when it grows: every element is written before it is
// read. (Fresh pages of a large block cost more than the work done in them.)
class WorkBuffer {
public:
    double* Get(std::size_t count)
    {
        if (count > size_) {
            data_.reset(new double[count]);
            size_ = count;
            PreferLargePages(data_.get(), count * sizeof(double));
        }
        return data_.get();
    }

private:
    std::unique_ptr<double[]> data_;
    std::size_t size_ = 0;
};

// The mass on each Cartesian coordinate of the primary atoms in the
// configuration being solved (set by SolveSpecies).
extern std::vector<double> coordinate_masses;

// F and G of the block U of n rows (symmetry_block) into f_block and
// g_block, both full n x n row-major; masses[p] is the mass on Cartesian
// coordinate p (0-based). Throws std::bad_alloc when memory is short.
void FormSpeciesBlocks(int n, const double* masses);
// A test seam: when set, called with the blocks of every species right after
// they are formed (a test may change them). The program leaves it empty.
extern void (*species_blocks_formed)(int n, double* f, double* g);

// The masses that the isotope configurations to be calculated substitute
// must be positive (displacements and G divide by them). Shows the first
// offending substitution and returns false.
bool CheckIsotopeMasses();

// One solution. nrvs_fit: the caller refines against observed NRVS spectra.
// True when every configuration was solved (and in supercell export right
// after the force matrix); false on Esc, on a failed secular equation, in
// conversion mode, and for an NRVS fit without observations.
bool SolveSpecies(bool nrvs_fit);
