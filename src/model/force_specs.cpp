// The twelve force-constant specification tables.
#include "model/force_specs.h"

#include "model/force_constant_vector.h"
#include "model/tables.h"

// Holds the force field as global tables and handles them as one set: emptied together, copied
// into a snapshot, or assigned back from it. The count names in the header are references to the
// count members of these very objects, so code must change the tables in place. A new kind of
// table has to be added to the free, take and restore functions alike, or it would survive a clear
// or a cancelled edit.
GrowableTable<BondSpec> bond_specs;
GrowableTable<ManualBondSpec> manual_bond_specs;
GrowableTable<AngleSpec> angle_specs;
GrowableTable<ManualAngleSpec> manual_angle_specs;
GrowableTable<TauSpec> tau_specs;
GrowableTable<ManualTauSpec> manual_tau_specs;
GrowableTable<PsiSpec> psi_specs;
GrowableTable<ManualPsiSpec> manual_psi_specs;
GrowableTable<UbPolyhedron> ub_polyhedra;
GrowableTable<UbBond> ub_bonds;
GrowableTable<InteractionSpec> interaction_specs;
GrowableTable<ManualInteractionSpec> manual_interaction_specs;

void FreeForceConstantSpecs()
{
    // Freeing a table frees the tuple lists inside its records.
    bond_specs.Free();
    manual_bond_specs.Free();
    angle_specs.Free();
    manual_angle_specs.Free();
    tau_specs.Free();
    manual_tau_specs.Free();
    psi_specs.Free();
    manual_psi_specs.Free();
    ub_bonds.Free();
    ub_polyhedra.Free();
    interaction_specs.Free();
    manual_interaction_specs.Free();
    // The fcon numbers in the records index this vector, so it goes together with them. The two
    // settings ub_fprime_model and angle_force_units keep their values here.
    FreeForceConstantVector();
}

ForceSpecSnapshot ForceSpecSnapshot::Take()
{
    ForceSpecSnapshot s;
    // Inside the struct the plain name means the member; the leading :: selects the global table.
    s.bond_specs = ::bond_specs;
    s.manual_bond_specs = ::manual_bond_specs;
    s.angle_specs = ::angle_specs;
    s.manual_angle_specs = ::manual_angle_specs;
    s.tau_specs = ::tau_specs;
    s.manual_tau_specs = ::manual_tau_specs;
    s.psi_specs = ::psi_specs;
    s.manual_psi_specs = ::manual_psi_specs;
    s.ub_polyhedra = ::ub_polyhedra;
    s.ub_bonds = ::ub_bonds;
    s.interaction_specs = ::interaction_specs;
    s.manual_interaction_specs = ::manual_interaction_specs;
    s.ub_fprime_model = ::ub_fprime_model;
    s.angle_force_units = ::angle_force_units;
    return s;
}

// Overwrites the current tables and both settings, so records added since Take are dropped. The
// force-constant vector is not part of the snapshot and is not rebuilt here. Being const, it
// leaves the snapshot available for another restore.
void ForceSpecSnapshot::Restore() const
{
    ::bond_specs = bond_specs;
    ::manual_bond_specs = manual_bond_specs;
    ::angle_specs = angle_specs;
    ::manual_angle_specs = manual_angle_specs;
    ::tau_specs = tau_specs;
    ::manual_tau_specs = manual_tau_specs;
    ::psi_specs = psi_specs;
    ::manual_psi_specs = manual_psi_specs;
    ::ub_polyhedra = ub_polyhedra;
    ::ub_bonds = ub_bonds;
    ::interaction_specs = interaction_specs;
    ::manual_interaction_specs = manual_interaction_specs;
    ::ub_fprime_model = ub_fprime_model;
    ::angle_force_units = angle_force_units;
}
