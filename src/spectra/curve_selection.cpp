/*
 * Builds the rows of the infrared, Raman and NRVS choices and turns a chosen row back into the
 * curve globals. Both directions read the same activity pairs through GetActivityPairs, so a row
 * number means the same pair when listed and when selected, as long as the symmetry has not
 * changed in between.
 */
#include "spectra/curve_selection.h"

#include "base/utilities.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/species.h"

namespace {

std::string SpeciesName(int species)
{
    // Species numbers start at 1, so the 0 of an empty pair gives a blank name.
    if (species < 1 || species > kMaxSpecies)
        return std::string();
    std::string name = species_table[species].name;   // the built-in names stand in three columns
    TrimBlanks(name, true, true);
    return name;
}

const char* ComponentName(const char* const* names, int count, int code)
{
    // Slot 0 of a name table is not used as a name: with count 4, codes 1 to 3 are valid.
    return code >= 1 && code < count ? names[code] : "";
}

std::vector<std::string> ChoiceRows(const int (*pairs)[2], int pair_count, const char* const* names, int name_count)
{
    std::vector<std::string> rows = {"None", "Average"};
    for (int i = 0; i < pair_count; ++i) {
        // Without pairs the rows are still added with blank names, so the infrared list keeps 5
        // rows and the Raman list 8.
        const std::string species = pairs ? SpeciesName(pairs[i][0]) : std::string();
        const char* component = pairs ? ComponentName(names, name_count, pairs[i][1]) : "";
        rows.push_back(FormatString("%-5s -  %-10s", species.c_str(), component));
    }
    return rows;
}

// The pair of a choice row (selection 2 onwards), or (0, 0).
void TakePair(const int (*pairs)[2], int pair_count, int selection, int& species, int& component)
{
    species = component = 0;
    // Rows 0 and 1 are None and Average; selection 4 takes pairs[2].
    const int row = selection - 2;
    if (!pairs || row < 0 || row >= pair_count)
        return;
    species = pairs[row][0];
    component = pairs[row][1];
}

}  // namespace

std::vector<std::string> InfraredChoiceRows()
{
    const int (*ir)[2] = nullptr;
    const int (*raman)[2] = nullptr;
    GetActivityPairs(ir, raman);
    return ChoiceRows(ir, 3, ir_component_texts, 4);
}

std::vector<std::string> RamanChoiceRows()
{
    const int (*ir)[2] = nullptr;
    const int (*raman)[2] = nullptr;
    GetActivityPairs(ir, raman);
    return ChoiceRows(raman, 6, raman_component_texts, 11);
}

std::vector<std::string> NrvsChoiceRows() { return {"None", "Average", "x", "y", "z"}; }

void SelectInfraredCurve(int selection)
{
    const int (*ir)[2] = nullptr;
    const int (*raman)[2] = nullptr;
    GetActivityPairs(ir, raman);
    ir_curve = selection;
    TakePair(ir, 3, selection, ir_curve_species, ir_curve_component);
}

void SelectRamanCurve(int selection)
{
    const int (*ir)[2] = nullptr;
    const int (*raman)[2] = nullptr;
    GetActivityPairs(ir, raman);
    raman_curve = selection;
    TakePair(raman, 6, selection, raman_curve_species, raman_curve_component);
}

void SelectNrvsCurve(int selection)
{
    if (!nrvs_enabled)
        return;
    nrvs_curve = selection;
    // None becomes -1, Average 0, and x, y, z become 1 to 3.
    nrvs_curve_index = selection - 1;
    UpdateOrientationFactors();
}
