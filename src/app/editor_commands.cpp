#include "app/editor_commands.h"

#include "app/app_globals.h"
#include "app/document_commands.h"
#include "app/report.h"
#include "calc/force_constant_vector.h"
#include "calc/generated_atoms.h"
#include "engine/internal_coordinates.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"

#include <cstdio>
#include <cstring>
#include <vector>

int supercell_force_file_valid = 0;
EditorRunner editor_runners[static_cast<int>(Editor::Count)];
ExportServices export_services;

namespace {

// New's list of editors, for the ones it walks through.
EditorRunner NewDataSetEditor(Editor editor)
{
    const NewDataSetEditors& e = new_data_set_editors;
    switch (editor) {
    case Editor::TitleAxes: return e.title_axes;
    case Editor::Symmetry: return e.symmetry;
    case Editor::AtomTypes: return e.atom_types;
    case Editor::Bonds: return e.bonds;
    case Editor::Angles: return e.angles;
    case Editor::TauAngles: return e.tau_angles;
    case Editor::PsiAngles: return e.psi_angles;
    case Editor::UreyBradley: return e.urey_bradley;
    case Editor::AutomaticInteractions: return e.automatic_interactions;
    case Editor::ManualInteractions: return e.manual_interactions;
    case Editor::InputAtoms:
        if (e.input_atoms)
            return [](wxWindow* parent) { new_data_set_editors.input_atoms(parent); };
        return {};
    default: return {};
    }
}

}  // namespace


bool RunEditor(Editor editor, wxWindow* parent)
{
    EditorRunner runner = editor_runners[static_cast<int>(editor)];
    if (!runner)
        runner = NewDataSetEditor(editor);
    if (!runner)
        return false;
    runner(parent);
    return true;
}

int RunTableCommand(const EditorCommand& command, wxWindow* main_window)
{
    if (command.empty_count && *command.empty_count < 1 &&
        AskQuestion(command.empty_question, "", wxYES_NO) != wxYES)
        return -1;
    RunEditor(command.editor, command.with_parent ? main_window : nullptr);
    // The editors restore their tables on Cancel; the vector is rebuilt
    // either way.
    if (command.after & kRebuildVector)
        BuildForceConstantVector();
    if (command.after & kMarkModified)
        data_modified = true;
    if (command.after & kSupercellStale)
        supercell_force_file_valid = 0;
    return static_cast<int>(command.after & (kCartesianLabel | kRaiseCoordination));
}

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
    if (n > genat.count) {
        ShowMessage("No generated atoms - must Calculate", "Message");
        return false;
    }
    // The generated atoms stay Cartesian: they belong to the results.
    for (int i = 0; i < n; ++i) {
        const GeneratedAtom& g = genat[i];
        double p[3];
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
        atom.label.assign(g.label, strnlen(g.label, sizeof g.label));
    }
    input_atom_count = n;

    std::snprintf(space_group_hm, sizeof space_group_hm, "%s", "P1");
    std::snprintf(point_group_hm, sizeof point_group_hm, "%s", "1");
    std::snprintf(point_group_schoenflies, sizeof point_group_schoenflies, "%s", "C1");
    if (lattice_letter[0] == '\0') {
        std::snprintf(lattice_letter, sizeof lattice_letter, "%s", "P");
        lattice_centring = 1;
    }
    acentric_group = 1;
    std::memset(symop_text[0].text, 0, sizeof symop_text[0].text);
    std::snprintf(symop_text[0].text, sizeof symop_text[0].text, "%s", "X,Y,Z;");
    symop_text_count = 1;
    symops_parsed = 0;
    point_group_choice = 0;
    point_group_number = 1;
    data_modified = true;
    supercell_force_file_valid = 0;
    return true;
}
