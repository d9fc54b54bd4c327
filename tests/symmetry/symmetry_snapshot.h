// Every variable of the model's symmetry as one readable text, one
// "name = value" line each, so that two states compare whole and a
// difference shows by name; and rock salt's group as the group in use.
#pragma once

#include "support/saved_globals.h"
#include "symmetry/spacegroup_builder.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <cmath>

#include <sstream>
#include <string>

inline std::string SymmetrySnapshot()
{
    std::ostringstream out;
    out.precision(17);
    out << "jsymop = " << jsymop << "\nspace_group_symbol_kind = " << space_group_symbol_kind
        << "\nvolume_i_convention = " << volume_i_convention << "\nspace_group_number = " << space_group_number
        << "\nspace_group_number_text = " << StateText(space_group_number_text, sizeof space_group_number_text)
        << "\nspace_group_hm = " << StateText(space_group_hm, sizeof space_group_hm)
        << "\nspace_group_hall = " << StateText(space_group_hall, sizeof space_group_hall)
        << "\npoint_group_number = " << point_group_number
        << "\npoint_group_schoenflies = " << StateText(point_group_schoenflies, sizeof point_group_schoenflies)
        << "\npoint_group_hm = " << StateText(point_group_hm, sizeof point_group_hm)
        << "\nacentric_group = " << acentric_group << "\ninversion_off_origin = " << inversion_off_origin
        << "\nlattice_centring = " << lattice_centring
        << "\nlattice_letter = " << StateText(lattice_letter, sizeof lattice_letter)
        << "\ncrystal_system = " << crystal_system << "\nrhombohedral_axes = " << rhombohedral_axes
        << "\nmonoclinic_unique_axis = " << monoclinic_unique_axis << "\ncell = " << cell_a << " " << cell_b << " "
        << cell_c << " " << cell_alpha << " " << cell_beta << " " << cell_gamma
        << "\nsymops_parsed = " << symops_parsed << "\nsymop_text_count = " << symop_text_count << "\n";
    for (int i = 0; i < symop_text_count && i < kMaxSymops; ++i)
        out << "symop_text " << i + 1 << " = " << StateText(symop_text[i].text, kSymopTextWidth) << "\n";
    return out.str();
}

// The group in use: F m -3 m (given by number, table convention "A") built
// on rock salt's cubic cell with periodic axes, with its point-group symbols.
// The cell, the crystal system and the table convention are kept in saved.
// False when the build fails.
inline bool UseRockSaltGroup(SavedGlobals& saved)
{
    saved.Keep(cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma, crystal_system, volume_i_convention);
    no_translation_a = no_translation_b = no_translation_c = 0;
    cell_a = cell_b = cell_c = 5.6402;
    cell_alpha = cell_beta = cell_gamma = std::acos(0.0);
    crystal_system = 7;
    char symbol[64] = "225";
    if (BuildSpaceGroup(symbol, 2, 0, sizeof symbol) != 0)
        return false;
    SetPointGroupSymbols();
    jsymop = 1;
    space_group_symbol_kind = 2;
    volume_i_convention = 0;
    return true;
}
