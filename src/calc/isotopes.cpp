/*
 * Keeps the global isotope settings consistent and lets a caller undo changes to them.
 * CountIsotopeSubstitutions derives the counts from the type numbers and the calculate flags, so
 * it has to run after those are edited. Now and Put copy the same globals out and back, counts
 * included, so putting a snapshot back needs no recount.
 */
#include "calc/isotopes.h"

#include "base/report.h"
#include "model/tables.h"
#include "run/calc_settings.h"

#include <cstdio>

void CountIsotopeSubstitutions()
{
    int defined = 1;
    for (int c = 1; c <= 2; ++c) {
        int count = 0;
        for (int k = 0; k < kIsotopeSubstitutions && isotope_types[c][k] >= 1; ++k) {
            if (FindAtomType(isotope_types[c][k]) == 0) {
                char text[120];
                std::snprintf(text, sizeof text, "Type %d in item %d Isotope Configuration %d not found in type list",
                              isotope_types[c][k], k + 1, c + 1);
                ShowWarning(text);
            }
            // Only a number below 1 ends the list: types 5, 99, 0, 7 give a count of 2 even if 99
            // is unknown, and the 7 is not reached.
            ++count;
        }
        isotope_substitution_count[c] = count;
        if (count > 0)
            ++defined;
    }
    isotope_configs_defined = defined;
    // Flags 0 and 1 for configurations 2 and 3 give 1: configuration 3 does not count without
    // configuration 2.
    isotope_config_count = !isotope_calculate[1] ? 1 : isotope_calculate[2] ? 3 : 2;
}

IsotopeConfigurations IsotopeConfigurations::Now()
{
    IsotopeConfigurations c;
    c.config_count = isotope_config_count;
    c.configs_defined = isotope_configs_defined;
    for (int i = 0; i < 3; ++i) {
        c.calculate[i] = isotope_calculate[i];
        c.substitution_count[i] = isotope_substitution_count[i];
        for (int k = 0; k < kIsotopeSubstitutions; ++k) {
            c.types[i][k] = isotope_types[i][k];
            c.masses[i][k] = isotope_masses[i][k];
        }
    }
    return c;
}

void IsotopeConfigurations::Put() const
{
    isotope_config_count = config_count;
    isotope_configs_defined = configs_defined;
    for (int i = 0; i < 3; ++i) {
        isotope_calculate[i] = calculate[i];
        isotope_substitution_count[i] = substitution_count[i];
        for (int k = 0; k < kIsotopeSubstitutions; ++k) {
            isotope_types[i][k] = types[i][k];
            isotope_masses[i][k] = masses[i][k];
        }
    }
}

std::string FormatIsotopeTypeRow(int index)
{
    const AtomType& type = atom_types[index];
    char row[512];   // room for any double in "%7.3f"
    std::snprintf(row, sizeof row, "%3d %4d  %7.3f", index + 1, type.type_number, type.mass);
    return row;
}
