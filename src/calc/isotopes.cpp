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
            ++count;
        }
        isotope_substitution_count[c] = count;
        if (count > 0)
            ++defined;
    }
    isotope_configs_defined = defined;
    isotope_config_count = !isotope_calculate[1] ? 1 : isotope_calculate[2] ? 3 : 2;
}

std::string FormatIsotopeTypeRow(int index)
{
    const AtomType& type = atom_types[index];
    char row[512];   // room for any double in "%7.3f"
    std::snprintf(row, sizeof row, "%3d %4d  %7.3f", index + 1, type.type_number, type.mass);
    return row;
}
