// The editor and settings commands of the main window: one table of every
// command that opens an editor or a settings dialog of another part of the
// program, what is asked or checked before, and what is done afterwards
// (force-constant vector rebuilt, model marked modified, the supercell force
// file marked out of date). Remove Symmetry and the exports have logic of
// their own.
#pragma once

#include "run/run_settings.h"   // supercell_force_file_valid

#include <functional>
#include <string>

class MainFrame;
class wxWindow;

// The editors and dialogs that the commands open, each run modally with the
// parent given (null: no parent). An editor of another part of the program
// fills in its entry; until then the command stops after its questions.
enum class Editor {
    TitleAxes, Symmetry, Rotations, InputAtoms, AtomTypes, Isotopes, Species, Observed,
    Bonds, Angles, TauAngles, PsiAngles, ManualBonds, ManualAngles, ManualTauAngles, ManualPsiAngles,
    UreyBradley, AutomaticInteractions, ManualInteractions,
    WriteForceFile, ReadForceFile, CartesianForces, ConvertCartesianToInternal, ForceList,
    BasicParameters, Listings, ModeSettings, AtomPlotParameters, SpectraParameters, NrvsParameters,
    ReadObservedSpectra,
    Count
};
using EditorRunner = std::function<void(wxWindow* parent)>;
// Indexed by Editor. The editors that New walks through are taken from its
// list (new_data_set_editors) while their entry here is empty.
extern EditorRunner editor_runners[static_cast<int>(Editor::Count)];

// What a command does after its editor.
enum EditorAfter : unsigned {
    kAfterNothing = 0,
    kMarkModified = 1,          // data_modified
    kSupercellStale = 2,        // supercell_force_file_valid cleared
    kRebuildVector = 4,         // BuildForceConstantVector
    kCartesianLabel = 8,        // the Control window's Cartesian-forces label
    kRaiseCoordination = 16,    // the coordination window comes to the front
    kRedrawSpectra = 32,        // the spectra window plots anew
};

// One command of the table.
struct EditorCommand {
    int id;
    Editor editor;
    bool with_parent;            // the main window as parent (else none)
    unsigned after;              // EditorAfter flags
    int* empty_count;            // force editors: asked when below 1
    const char* empty_question;  // "There are no bonds present - do you want to add some? "
};


// Remove Symmetry: the primary atoms of the last calculation become the
// input atoms (fractional coordinates) of a structure in P1. The generated
// atoms themselves are left as they are (they belong to the results).
// False when nothing was changed (no calculation, Cancel, no room).
bool RemoveSymmetry();

// The exports for SIESTA and the outside phonon program, when the program
// has them: the export dialog (mode 0 SIESTA, 1 phonon program; true on
// OK), the .fdf writer and the supercell force-file writer (runs a
// calculation and leaves the listing's path).
struct ExportServices {
    std::function<bool(wxWindow* parent, int mode)> export_dialog;
    std::function<void(int mode)> write_siesta_fdf;
    std::function<void(std::string& listing_path, int mode)> write_supercell_force_file;
};
extern ExportServices export_services;

// ---- the commands (GUI) --------------------------------------------------------
// Runs a command of the table with main_window as the parent where the
// table says so: the question of an empty force table (No stops
// the command), the editor, then the rebuild of the vector and, when the
// editor changed what a save would write, the flags.
// Returns the EditorAfter flags that are left to the window (label, raise,
// spectra redraw), or -1 when the command stopped before its editor (or the
// program has no such editor yet).
int RunTableCommand(const EditorCommand& command, wxWindow* main_window);

// Runs the editor (through its entry, else New's list); false when the
// program has no such editor yet.
bool RunEditor(Editor editor, wxWindow* parent);

// The table, ended by a row with id 0; null for an id not in it.
extern const EditorCommand editor_commands[];
const EditorCommand* FindEditorCommand(int id);

// Any command of the table, and the ones with checks of their own (Rotations
// in fixed orientation, NRVS Parameters with NRVS off, Remove Symmetry, the
// exports). Nothing starts while a calculation runs.
void RunEditorCommand(MainFrame& frame, int id);
