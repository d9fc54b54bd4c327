/*
 * Builds two display texts from a species record and the current point group, changing neither.
 */
#include "editors/structure/species_rows.h"

#include "symmetry/state.h"

#include <cstring>

std::string SpeciesModesText(const SpeciesRecord& species)
{
    int modes = species.mode_count;
    int degeneracy = species.degeneracy;
    // With differing degeneracies, 6 modes become 3 pairs: "3 (2)".
    if (SecondDegeneracy(species) != species.degeneracy) {
        modes /= 2;
        degeneracy = 2;
    }
    std::string text = std::to_string(modes);
    if (degeneracy > 1)
        text += " (" + std::to_string(degeneracy) + ")";
    return text;
}

std::string PointGroupHeader()
{
    // strnlen stops at the array's end, even when no terminating zero is there.
    const std::string schoenflies(point_group_schoenflies, strnlen(point_group_schoenflies, sizeof point_group_schoenflies));
    const std::string hm(point_group_hm, strnlen(point_group_hm, sizeof point_group_hm));
    return "Point/factor group: " + schoenflies + " - " + hm;
}
