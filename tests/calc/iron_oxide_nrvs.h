// FeO for the tests of NRVS fits: one Fe-O stretch, the bond constant near
// 1.5 mdyn/A putting it near 450 cm-1, and the NRVS settings of its fits
// (Gaussian lines of half width 20 on Fe, the observed curves taken at a
// fixed scale), put back when the test ends.
#pragma once

#include "model/force_specs.h"
#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"
#include "support/table_records.h"

namespace iron_oxide {

constexpr double kMassFe = 56.0, kMassOxygen = 16.0;

inline BondSpec& IronOxide(double k)
{
    AddAtomType(26, kMassFe, 0.0, 0);
    AddAtomType(8, kMassOxygen, 0.0, 0);
    AddInputAtom("Fe1", 26, 0.0, 0.0, 0.0);
    AddInputAtom("O1", 8, 0.0, 0.0, 1.6);
    BondSpec& bond = NewRecord(bond_specs);
    SetTuples(bond.pairs, {AtomPair{26, 8}});
    bond.force = k;
    bond.d_min = 0.5;
    bond.d_max = 2.0;
    bond.distance_exponent = 9;
    bond.distance_d0 = 2.0;
    return bond;
}

class NrvsSettingsScope {
public:
    NrvsSettingsScope(double fixed_scale, double high_frequency, double deviation_factor)
        : saved_(NrvsParameters)
    {
        nrvs_enabled = 1;
        NrvsParameters.line_shape = 0;
        NrvsParameters.width = 20.0;
        NrvsParameters.normalization = 2;
        NrvsParameters.active_atom_type = 26;
        nrvs_orientations[0][0].fixed_scale = fixed_scale;
        nrvs_low_frequency = 0.0;
        nrvs_high_frequency = high_frequency;
        nrvs_point_weight = 2.0;
        lsq_nrvs_deviation_factor = deviation_factor;
        lsq_refine_target = 0;
    }
    ~NrvsSettingsScope()
    {
        NrvsParameters = saved_;
        nrvs_orientations[0][0].fixed_scale = 1.0;
        nrvs_enabled = 0;
        nrvs_point_weight = 2.0;
        lsq_nrvs_deviation_factor = 10000.0;
    }
    NrvsSettingsScope(const NrvsSettingsScope&) = delete;
    NrvsSettingsScope& operator=(const NrvsSettingsScope&) = delete;

private:
    NrvsSettings saved_;
};

}  // namespace iron_oxide
