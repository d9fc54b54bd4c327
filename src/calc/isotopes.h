// The isotope configurations 2 and 3 that a calculation may solve beside
// the model's own masses (configuration 1), as the isotope dialog leaves
// them (globals in run/calc_settings.h, index 1 for configuration 2 and 2
// for configuration 3).
#pragma once

#include "run/calc_settings.h"

#include <string>

// Counts the substitutions of configurations 2 and 3 from their type
// numbers: the entries up to the first number below 1. An entry whose type
// number no atom type has is reported ("Type %d in item %d Isotope
// Configuration %d not found in type list", caption "Warning") and still
// counts. Then sets isotope_configs_defined (1 + the configurations with a
// substitution) and isotope_config_count from the calculate flags:
// 1 unless configuration 2 is calculated, else 2, or 3 with configuration 3
// calculated too.
void CountIsotopeSubstitutions();

// The isotope configurations as they stand at one moment, to be put back
// later (the atom-types editor, which runs the isotope dialog, puts them
// back when it is cancelled).
struct IsotopeConfigurations {
    int config_count = 1;
    int configs_defined = 1;
    int calculate[3] = {};
    int substitution_count[3] = {};
    int types[3][kIsotopeSubstitutions] = {};
    double masses[3][kIsotopeSubstitutions] = {};

    static IsotopeConfigurations Now();
    void Put() const;
};

// The row of the atom-type list of the isotope dialog for atom type
// `index` (0-based): "%3d %4d  %7.3f" with index + 1, type number, mass.
std::string FormatIsotopeTypeRow(int index);
