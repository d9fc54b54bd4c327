// Every variable of the model's symmetry as one readable text, one
// "name = value" line each, so that two states compare whole and a
// difference shows by name; and rock salt's group as the group in use.
#pragma once

#include "support/saved_globals.h"
#include "symmetry/spacegroup_builder.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <cmath>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>

namespace symmetry_snapshot {

inline void Put(std::ostream& out, const char* name, int value) { out << name << " = " << value << "\n"; }
inline void Put(std::ostream& out, const char* name, double value) { out << name << " = " << value << "\n"; }
template <std::size_t N>
void Put(std::ostream& out, const char* name, const char (&text)[N])
{
    out << name << " = " << StateText(text, N) << "\n";
}
template <std::size_t N>
void Put(std::ostream& out, const char* name, const SymmetryOperatorText (&texts)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        out << name << " " << i + 1 << " = " << StateText(texts[i].text, kSymopTextWidth) << "\n";
}
template <std::size_t N>
void Put(std::ostream& out, const char* name, const SymmetryMatrix (&matrices)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        out << name << " " << i + 1 << " =";
        for (const auto& row : matrices[i].m)
            for (double value : row)
                out << " " << value;
        out << "\n";
    }
}
template <std::size_t N>
void Put(std::ostream& out, const char* name, const double (&columns)[3][N])
{
    for (std::size_t i = 0; i < N; ++i)
        out << name << " " << i + 1 << " = " << columns[0][i] << " " << columns[1][i] << " " << columns[2][i] << "\n";
}

} // namespace symmetry_snapshot

// A line per variable, and per entry of a table, as ForEachSymmetryVariable
// lists them.
inline std::string SymmetrySnapshot()
{
    std::ostringstream out;
    out.precision(17);
    ForEachSymmetryVariable(
        [&out](const char* name, const auto& variable) { symmetry_snapshot::Put(out, name, variable); });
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
