/*
 * Turns the primary atoms of the last calculation into the input atoms of a P1 structure, and
 * defines the shared tables of callables behind the editor and export commands. The conversion
 * makes its checks and asks its question first, then overwrites the atoms, and last resets the
 * symmetry settings and flags. Each refusal returns before the first atom is written.
 */
#include "app/editor_commands.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "engine/internal_coordinates.h"
#include "model/tables.h"
#include "run/generated_atoms.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include "symmetry/symmetry_options.h"

#include <cstdio>
#include <cstring>
#include <vector>

EditorRunner editor_runners[static_cast<int>(Editor::Count)];
ExportServices export_services;



bool RemoveSymmetry()
{
    if (primary_atom_count <= 0) {
        ShowMessage("No generated atoms - must Calculate", "Message");
        return false;
    }
    if (AskQuestion("Convert generated atoms to input atoms and remove symmetry?", "", wxOK | wxCANCEL) != wxOK)
        return false;
    const int n = primary_atom_count;
    if (input_atoms.capacity() < n && !GrowArray(input_atoms, n + 20)) {
        ShowMessage("New allocation for input atoms failed", "Error");
        return false;
    }
    // The loop below reads genat up to index n - 1, so a shorter list is refused here.
    if (n > genat.count) {
        ShowMessage("No generated atoms - must Calculate", "Message");
        return false;
    }
    // The generated atoms stay Cartesian: they belong to the results.
    for (int i = 0; i < n; ++i) {
        const GeneratedAtom& g = genat[i];
        double p[3];
        // The coordinates are stored relative to atom_centroid. It is added back before the row
        // vector is multiplied by fractional_matrix, or the whole structure would be shifted.
        for (int k = 0; k < 3; ++k)
            p[k] = g.coordinates[k] + atom_centroid[k];
        double f[3];
        for (int j = 0; j < 3; ++j)
            f[j] = p[0] * fractional_matrix[0][j] + p[1] * fractional_matrix[1][j] + p[2] * fractional_matrix[2][j];
        InputAtom& atom = input_atoms[i];
        atom.x = f[0];
        atom.y = f[1];
        atom.z = f[2];
        atom.type = g.type_number;
        // strnlen stops at the end of the array, so a label that fills it without a terminating
        // zero is still read within bounds.
        atom.label.assign(g.label, strnlen(g.label, sizeof g.label));
    }
    input_atom_count = n;

    SetP1SymmetryTexts();
    if (lattice_letter[0] == '\0') {
        std::snprintf(lattice_letter, sizeof lattice_letter, "%s", "P");
        lattice_centring = 1;
    }
    point_group_choice = 0;
    selected_point_group = 1;
    data_modified = true;
    supercell_force_file_valid = 0;
    return true;
}
