// The force-constant vector: numbering, names, build and store-back.
#include "model/force_constant_vector.h"

#include "model/force_specs.h"
#include "model/tables.h"

#include <array>
#include <cstdio>
#include <type_traits>

std::vector<ForceConstantEntry> fcon_vector;
std::vector<ForceConstantDescriptor> fcon_descriptors;
int fcon_vector_capacity = 0;
int fcon_descriptor_capacity = 0;
int valence_fcon_count = 0;
int fcon_count = 0;
int ub_fcon_start = 0;
int ub_fprime_start = 0;
int ub_bond_fcon_count = 0;
int ub_kappa_count = 0;
int refined_fcon_count = 0;

namespace {

// One of the eight valence kinds: its table, its tuple list and its name.
template <class Spec, class Tuple>
struct ValenceKind {
    GrowableTable<Spec>& table;
    GrowableTable<Tuple> Spec::*tuples;
    const char* name;
    FconKind kind;
};

template <class Spec, class Tuple>
ValenceKind<Spec, Tuple> Kind(GrowableTable<Spec>& table, GrowableTable<Tuple> Spec::*tuples, const char* name,
                              FconKind kind)
{
    return {table, tuples, name, kind};
}

// Calls visit for the eight valence kinds in numbering order.
template <class Visit>
void ForEachValenceKind(Visit&& visit)
{
    visit(Kind(bond_specs, &BondSpec::pairs, "Bond", FconKind::Bond));
    visit(Kind(manual_bond_specs, &ManualBondSpec::pairs, "BondM", FconKind::ManualBond));
    visit(Kind(angle_specs, &AngleSpec::triples, "Angle", FconKind::Angle));
    visit(Kind(manual_angle_specs, &ManualAngleSpec::triples, "AngleM", FconKind::ManualAngle));
    visit(Kind(tau_specs, &TauSpec::quads, "Tau", FconKind::Tau));
    visit(Kind(manual_tau_specs, &ManualTauSpec::quads, "TauM", FconKind::ManualTau));
    visit(Kind(psi_specs, &PsiSpec::quads, "Psi", FconKind::Psi));
    visit(Kind(manual_psi_specs, &ManualPsiSpec::quads, "PsiM", FconKind::ManualPsi));
}

// The record counts of the eight valence kinds, in numbering order.
std::array<int, 8> ValenceCounts()
{
    return {bond_spec_count, manual_bond_spec_count, angle_spec_count, manual_angle_spec_count,
            tau_spec_count,  manual_tau_spec_count,  psi_spec_count,   manual_psi_spec_count};
}

template <class Spec>
constexpr bool kHasPolarizability = std::is_same_v<Spec, BondSpec> || std::is_same_v<Spec, ManualBondSpec>;

// The printable name: a 13-character kind field, then four numbers.
std::string FconName(const char* kind, int a, int b, int c, int d)
{
    char text[kForceConstantNameWidth * 2];
    std::snprintf(text, sizeof text, "%-13s%3d %3d %3d %3d", kind, a, b, c, d);
    return text;
}

// The name from the first tuple of a list (zeros where it has no number or
// the list is empty).
template <class Tuple>
std::string TupleName(const char* kind, const GrowableTable<Tuple>& tuples)
{
    int n[4] = {0, 0, 0, 0};
    if (tuples.count > 0)
        for (size_t k = 0; k < tuples[0].size() && k < 4; ++k) n[k] = tuples[0][k];
    return FconName(kind, n[0], n[1], n[2], n[3]);
}

}  // namespace

bool IsKappaCarrier(const UbPolyhedron& p)
{
    return ub_fprime_model == 0 || p.coordination_number == 4 || p.coordination_number == 6;
}

namespace {

// The blocks of the given counts laid end to end in numbering order: the one
// place that knows the order of the kinds.
ForceConstantBlocks LayBlocks(const std::array<int, 8>& valence, int ub_bonds, int fprimes, int kappas,
                              int interactions, int manual_interactions)
{
    ForceConstantBlocks b{};
    int at = 0;
    auto next = [&at](int count) {
        const ForceConstantBlock r{at + 1, at + count};
        at += count;
        return r;
    };
    ForceConstantBlock* const valence_blocks[8] = {&b.bonds, &b.manual_bonds, &b.angles, &b.manual_angles,
                                                   &b.tau,   &b.manual_tau,   &b.psi,    &b.manual_psi};
    for (size_t k = 0; k < valence.size(); ++k) *valence_blocks[k] = next(valence[k]);
    b.ub_f = next(ub_bonds);
    b.ub_fprime = next(fprimes);
    b.ub_f_and_fprime = ForceConstantBlock{b.ub_f.first, b.ub_fprime.last};
    b.ub_kappa = next(kappas);
    b.interactions = next(interactions);
    b.manual_interactions = next(manual_interactions);
    return b;
}

// Number `index` (0-based) of a block, 0 outside it.
int NumberIn(const ForceConstantBlock& block, int index)
{
    return index >= 0 && index < block.count() ? block.first + index : 0;
}

}  // namespace

int ForceConstantNumber(FconKind kind, int index)
{
    if (index < 0)
        return 0;
    // The U-B terms stand in the vector only while ligand-ligand bonds exist.
    const int bonds = ub_bond_count > 0 ? ub_bond_count : 0;
    int kappas = 0;
    int kappa_rank = -1;
    if (bonds > 0)
        for (int p = 0; p < ub_polyhedron_count; ++p) {
            if (!IsKappaCarrier(ub_polyhedra[p]))
                continue;
            if (p == index)
                kappa_rank = kappas;
            ++kappas;
        }
    const ForceConstantBlocks b = LayBlocks(ValenceCounts(), bonds, ub_fprime_model == 1 ? bonds : 0, kappas,
                                            interaction_spec_count, manual_interaction_spec_count);
    switch (kind) {
    case FconKind::Bond: return NumberIn(b.bonds, index);
    case FconKind::ManualBond: return NumberIn(b.manual_bonds, index);
    case FconKind::Angle: return NumberIn(b.angles, index);
    case FconKind::ManualAngle: return NumberIn(b.manual_angles, index);
    case FconKind::Tau: return NumberIn(b.tau, index);
    case FconKind::ManualTau: return NumberIn(b.manual_tau, index);
    case FconKind::Psi: return NumberIn(b.psi, index);
    case FconKind::ManualPsi: return NumberIn(b.manual_psi, index);
    case FconKind::UbBondF: return NumberIn(b.ub_f, index);
    case FconKind::UbBondFprime: return NumberIn(b.ub_fprime, index);
    case FconKind::UbKappa: return NumberIn(b.ub_kappa, kappa_rank);
    case FconKind::AutomaticInteraction: return NumberIn(b.interactions, index);
    case FconKind::ManualInteraction: return NumberIn(b.manual_interactions, index);
    }
    return 0;
}

int CountForceConstants()
{
    ub_fcon_start = 0;
    ForEachValenceKind([](auto kind) { ub_fcon_start += kind.table.count; });
    valence_fcon_count = ub_fcon_start;
    ub_kappa_count = 0;
    // A model without U-B bonds has no f constants, whatever the last one had.
    ub_bond_fcon_count = 0;
    for (UbPolyhedron& p : ub_polyhedra) p.kappa_polyhedron = 0;
    if (ub_bond_count > 0) {
        for (int p = 0; p < ub_polyhedron_count; ++p) {
            if (!IsKappaCarrier(ub_polyhedra[p])) continue;
            ub_polyhedra[ub_kappa_count].kappa_polyhedron = p + 1;
            ++ub_kappa_count;
        }
        ub_bond_fcon_count = ub_bond_count;
        ub_fprime_start = valence_fcon_count + ub_bond_count;
        valence_fcon_count = ub_fprime_start + ub_kappa_count;
        if (ub_fprime_model == 1) valence_fcon_count += ub_bond_fcon_count;
    }
    fcon_count = valence_fcon_count + interaction_spec_count + manual_interaction_spec_count;
    return fcon_count;
}

int KappaPolyhedron(int k)
{
    if (k < 1 || k > ub_kappa_count || k > ub_polyhedron_count) return 0;
    return ub_polyhedra[k - 1].kappa_polyhedron;
}

int KappaNumberOfPolyhedron(int p)
{
    for (int k = 1; k <= ub_kappa_count; ++k)
        if (KappaPolyhedron(k) == p) return k;
    return 0;
}

ForceConstantBlocks CurrentForceConstantBlocks()
{
    // The Urey-Bradley entries exist only when X-X bonds were counted.
    const bool ub = ub_bond_count > 0 && valence_fcon_count > ub_fcon_start;
    const int bonds = ub ? ub_bond_fcon_count : 0;
    return LayBlocks(ValenceCounts(), bonds, ub_fprime_model == 1 ? bonds : 0, ub ? ub_kappa_count : 0,
                     interaction_spec_count, manual_interaction_spec_count);
}

namespace {

bool InBlock(const ForceConstantBlock& b, int k) { return k >= b.first && k <= b.last; }

// Where force constant k lives: its vector entry (always, for a valence
// number), and for the kinds that live elsewhere the record.
struct FconPlace {
    ForceConstantEntry* entry = nullptr;
    ForceConstantEntry* fprime_of = nullptr;   // U-B f': the f entry of its bond
    UbPolyhedron* polyhedron = nullptr;        // kappa
    double* interaction = nullptr;             // automatic or manual interaction force
};

FconPlace PlaceOf(int k)
{
    FconPlace place;
    if (k < 1 || k > fcon_count) return place;
    if (k <= valence_fcon_count) {
        if (k >= static_cast<int>(fcon_vector.size())) return place;
        place.entry = &fcon_vector[static_cast<size_t>(k)];
        const ForceConstantBlocks b = CurrentForceConstantBlocks();
        if (InBlock(b.ub_fprime, k)) {
            place.fprime_of = &fcon_vector[static_cast<size_t>(k - ub_bond_fcon_count)];
        } else if (InBlock(b.ub_kappa, k)) {
            const int p = KappaPolyhedron(k - b.ub_kappa.first + 1);
            if (p >= 1 && p <= ub_polyhedron_count) place.polyhedron = &ub_polyhedra[p - 1];
        }
        return place;
    }
    int r = k - valence_fcon_count;
    if (r <= interaction_spec_count) {
        place.interaction = &interaction_specs[r - 1].force;
        return place;
    }
    r -= interaction_spec_count;
    if (r <= manual_interaction_spec_count) place.interaction = &manual_interaction_specs[r - 1].force;
    return place;
}

}  // namespace

double ForceConstantValue(int k)
{
    const FconPlace place = PlaceOf(k);
    if (place.interaction) return *place.interaction;
    if (place.fprime_of) return place.fprime_of->second;
    if (place.polyhedron) return place.polyhedron->kappa;
    return place.entry ? place.entry->value : 0.0;
}

void SetForceConstantValue(int k, double value)
{
    const FconPlace place = PlaceOf(k);
    if (place.interaction) *place.interaction = value;
    if (place.fprime_of) place.fprime_of->second = value;
    if (place.polyhedron) place.polyhedron->kappa = value;
    if (place.entry) place.entry->value = value;
}

void AllocateForceConstantVector(int valence_count, int descriptor_count)
{
    if (valence_count < 0) valence_count = 0;
    if (descriptor_count < 0) descriptor_count = 0;
    std::vector<ForceConstantEntry>(static_cast<size_t>(valence_count) + 1).swap(fcon_vector);
    std::vector<ForceConstantDescriptor>(static_cast<size_t>(descriptor_count) + 1).swap(fcon_descriptors);
    fcon_vector_capacity = valence_count;
    fcon_descriptor_capacity = descriptor_count;
}

void FreeForceConstantVector()
{
    std::vector<ForceConstantEntry>().swap(fcon_vector);
    std::vector<ForceConstantDescriptor>().swap(fcon_descriptors);
    fcon_vector_capacity = 0;
    fcon_descriptor_capacity = 0;
    valence_fcon_count = 0;
    ub_bond_fcon_count = 0;
    fcon_count = 0;
}

void BuildForceConstantVector()
{
    CountForceConstants();
    if (valence_fcon_count > fcon_vector_capacity) {
        fcon_vector_capacity = valence_fcon_count + 20;
        std::vector<ForceConstantEntry>(static_cast<size_t>(fcon_vector_capacity) + 1).swap(fcon_vector);
    }
    if (fcon_count > fcon_descriptor_capacity) {
        fcon_descriptor_capacity = fcon_count + 20;
        std::vector<ForceConstantDescriptor>(static_cast<size_t>(fcon_descriptor_capacity) + 1)
            .swap(fcon_descriptors);
    }

    ForEachValenceKind([](auto kind) {
        for (int i = 0; i < kind.table.count; ++i) {
            auto& spec = kind.table[i];
            const int n = ForceConstantNumber(kind.kind, i);
            fcon_vector[n].value = spec.force;
            if constexpr (kHasPolarizability<std::decay_t<decltype(spec)>>)
                fcon_vector[n].second = spec.polarizability;
            fcon_descriptors[n].refine = spec.lsq_fixed;
            fcon_descriptors[n].name = TupleName(kind.name, spec.*(kind.tuples));
            spec.fcon = n;
        }
    });

    if (ub_bond_count > 0) {
        for (int i = 0; i < ub_bond_count; ++i) {
            const UbBond& bond = ub_bonds[i];
            const int f = ForceConstantNumber(FconKind::UbBondF, i);
            fcon_vector[f].value = bond.f;
            fcon_vector[f].second = bond.fprime;
            fcon_descriptors[f].refine = bond.f_lsq_fixed;
            fcon_descriptors[f].name = FconName("U-B Bond f", bond.type1, bond.type2, 0, 0);
            if (ub_fprime_model == 1) {
                const int fp = ForceConstantNumber(FconKind::UbBondFprime, i);
                fcon_vector[fp].value = bond.fprime;
                fcon_descriptors[fp].refine = bond.fprime_lsq_fixed;
                fcon_descriptors[fp].name = FconName("U-B Bond f'", bond.type1, bond.type2, 0, 0);
            }
        }
        for (int k = 1; k <= ub_kappa_count; ++k) {
            const int p = KappaPolyhedron(k);
            const UbPolyhedron& poly = ub_polyhedra[p - 1];
            const int e = ForceConstantNumber(FconKind::UbKappa, p - 1);
            fcon_vector[e].value = poly.kappa;
            fcon_descriptors[e].refine = poly.kappa_lsq_fixed;
            fcon_descriptors[e].name =
                FconName("U-B kappa", p, poly.coordination_number, poly.centre_type, poly.ligand_types[0]);
        }
    }

    for (int i = 0; i < interaction_spec_count; ++i) {
        const InteractionSpec& spec = interaction_specs[i];
        const int n = ForceConstantNumber(FconKind::AutomaticInteraction, i);
        int e[5] = {0, 0, 0, 0, 0};
        if (spec.entries.count > 0)
            for (int k = 0; k < 5; ++k) e[k] = spec.entries[0][k];
        fcon_descriptors[n].refine = spec.lsq_fixed;
        fcon_descriptors[n].name = FconName("Interaction", e[1], e[2], e[3], e[4]);
    }
    for (int i = 0; i < manual_interaction_spec_count; ++i) {
        const ManualInteractionSpec& spec = manual_interaction_specs[i];
        const int n = ForceConstantNumber(FconKind::ManualInteraction, i);
        const bool has_pair = spec.pair_count > 0;
        fcon_descriptors[n].refine = spec.lsq_fixed;
        fcon_descriptors[n].name = FconName("Inter- Man.", has_pair ? spec.pairs[0][0] : 0,
                                            has_pair ? spec.pairs[0][1] : 0, 0, 0);
    }
}

void StoreForceConstantVector(int with_flags)
{
    // Numbers follow the tables as the vector was built; a table that has
    // grown since has no entries for its new records.
    int n = 0;
    ForEachValenceKind([&n, with_flags](auto kind) {
        for (auto& spec : kind.table) {
            ++n;
            if (n > fcon_vector_capacity || n > fcon_descriptor_capacity) continue;
            spec.force = fcon_vector[n].value;
            if constexpr (kHasPolarizability<std::decay_t<decltype(spec)>>)
                spec.polarizability = fcon_vector[n].second;
            if (with_flags) spec.lsq_fixed = fcon_descriptors[n].refine;
        }
    });
    if (ub_polyhedron_count <= 0) return;
    for (int i = 0; i < ub_bond_count && i < ub_bond_fcon_count; ++i) {
        UbBond& bond = ub_bonds[i];
        const int f = ub_fcon_start + i + 1;
        if (f > fcon_vector_capacity) break;
        bond.f = fcon_vector[f].value;
        bond.fprime = fcon_vector[f].second;
        if (!with_flags) continue;
        bond.f_lsq_fixed = fcon_descriptors[f].refine;
        // Only model 1 has f' entries; in the others the place after the f
        // entries belongs to the kappas.
        if (ub_fprime_model == 1) {
            const int fp = ub_fprime_start + i + 1;
            bond.fprime = fcon_vector[fp].value;
            bond.fprime_lsq_fixed = fcon_descriptors[fp].refine;
        }
    }
    if (!with_flags) return;
    for (int k = 1; k <= ub_kappa_count; ++k) {
        const int p = KappaPolyhedron(k);
        const int e = valence_fcon_count - ub_kappa_count + k;
        if (p < 1 || e > fcon_vector_capacity) continue;
        ub_polyhedra[p - 1].kappa = fcon_vector[e].value;
        ub_polyhedra[p - 1].kappa_lsq_fixed = fcon_descriptors[e].refine;
    }
}
