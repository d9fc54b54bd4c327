// The force-constant vector: one flat, 1-based numbering of every force
// constant of the twelve specification tables, with values (fcon_vector,
// valence constants only) and descriptors (fcon_descriptors: refinement
// flag or index and a printable name, every constant).
//
// Numbering: bonds, manual bonds, angles, manual angles, tau, manual tau,
// psi, manual psi, U-B f (one per X-X bond), U-B f' (model 1 only), U-B
// kappa, then automatic and manual interactions (descriptors only).
#pragma once

#include <string>
#include <vector>

// One valence force constant.
struct ForceConstantEntry {
    double value;
    // Bonds: the polarisability; U-B f entries: the f' of the same bond.
    double second;
    double mode_energy;       // per-mode sums filled by the solver
    double mode_abs_change;
    double mode_net_change;
};

constexpr int kForceConstantNameWidth = 64;

// The refinement view of one force constant.
struct ForceConstantDescriptor {
    // After building: the specification's least-squares word (0 = refined,
    // nonzero = fixed); during a refinement the 1-based refinement index.
    int refine;
    std::string name;        // e.g. "Bond           8  14   0   0"
};

// Indexed by the 1-based force-constant number: entry 0 is unused, so
// fcon_vector has at least valence_fcon_count + 1 entries and
// fcon_descriptors at least fcon_count + 1.
extern std::vector<ForceConstantEntry> fcon_vector;
extern std::vector<ForceConstantDescriptor> fcon_descriptors;
extern int fcon_vector_capacity;        // usable numbers 1..capacity
extern int fcon_descriptor_capacity;

extern int valence_fcon_count;   // valence and U-B constants
extern int fcon_count;           // plus the interactions
extern int ub_fcon_start;        // sum of the eight valence counts
extern int ub_fprime_start;      // ub_fcon_start + ub_bond_count
extern int ub_bond_fcon_count;   // ub_bond_count (when X-X bonds exist)
extern int ub_kappa_count;       // polyhedra that carry a kappa

// Force constants selected for least squares: counted by the Calculate
// command's check, and during a refinement the number of refinement indices
// handed out (the descriptors' refine fields 1..refined_fcon_count).
extern int refined_fcon_count;

// The kinds of force constant, in the order the vector numbers them.
enum class FconKind {
    Bond, ManualBond, Angle, ManualAngle, Tau, ManualTau, Psi, ManualPsi,
    UbBondF,              // f of ligand-ligand bond i
    UbBondFprime,         // f' of bond i (f' model 1 only)
    UbKappa,              // kappa of polyhedron i (those that carry one)
    AutomaticInteraction,
    ManualInteraction,
};

// The 1-based number that the vector gives force constant `index`
// (0-based record of its table) of `kind`, from the tables as they stand
// now: every force-constant number the program shows comes from here, and
// BuildForceConstantVector numbers by it. 0 when that record has no such
// force constant (an f' outside model 1, a polyhedron without kappa, the
// U-B terms while there are no ligand-ligand bonds, an index outside the
// table).
int ForceConstantNumber(FconKind kind, int index);

// Sets the counters above and the kappa links of the polyhedra; returns
// fcon_count.
int CountForceConstants();

// Fills fcon_vector and fcon_descriptors from the tables and writes each
// valence specification's fcon.
void BuildForceConstantVector();

// Copies the vector's values back into the specifications; with_flags also
// copies the descriptors' refine fields into the least-squares words (and
// the U-B f' values and kappas).
void StoreForceConstantVector(int with_flags);

// Makes room for numbers 1..valence_count and 1..descriptor_count (the
// force-file reader's allocation; the old content is dropped).
void AllocateForceConstantVector(int valence_count, int descriptor_count);

// Frees both arrays; capacities and the two counts 0.
void FreeForceConstantVector();

// The kappa link, one mapping for every reader: kappa k (1-based) belongs to
// the k-th polyhedron that carries a kappa (every polyhedron in model 0,
// those of coordination 4 or 6 otherwise). Valid after CountForceConstants.
// KappaPolyhedron: the polyhedron (1-based) of kappa k, 0 when none.
int KappaPolyhedron(int k);
// KappaNumberOfPolyhedron: the kappa number of polyhedron p, 0 when none.
int KappaNumberOfPolyhedron(int p);

// The numbers first..last (1-based) of one kind of force constant in the
// vector; empty when last < first.
struct ForceConstantBlock {
    int first, last;
    int count() const { return last >= first ? last - first + 1 : 0; }
};
// The kinds in numbering order (valid after CountForceConstants). The U-B
// blocks are empty without X-X bonds, ub_fprime without model 1.
struct ForceConstantBlocks {
    ForceConstantBlock bonds, manual_bonds, angles, manual_angles, tau, manual_tau, psi, manual_psi;
    ForceConstantBlock ub_f, ub_fprime, ub_f_and_fprime, ub_kappa, interactions, manual_interactions;
};
ForceConstantBlocks CurrentForceConstantBlocks();

// The value that force constant k (1..fcon_count) stands for, where the
// solver takes it from: the vector entry of a valence constant or a U-B f;
// for a U-B f' of model 1 the second field of the f entry of its bond; a
// kappa in its polyhedron; the force of an automatic or manual interaction.
// 0 for other numbers.
double ForceConstantValue(int k);
// Puts value there (a U-B f' and a kappa also into their own vector entry,
// so that both places agree). Other numbers are ignored.
void SetForceConstantValue(int k, double value);
