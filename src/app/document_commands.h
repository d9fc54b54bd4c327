// The commands that replace the current model: New, Open, Open Recent File,
// Import, open by name, and the rebuild of the main window.
//
// A command that replaces the model replaces it only when the new one was
// read: a cancelled or failed Open, Open Recent File or Import leaves the
// user's model, the current file and the title as they were.
#pragma once

#include "editors/structure/input_atoms_edit.h"
#include "platform/file_identity.h"

#include <functional>
#include <string>

class wxWindow;

// ---- the commands (GUI) --------------------------------------------------------
void NewDataSet();
void OpenDataFile();
// Opens entry (id - 5051) of the recent-file list.
void OpenRecentFile(int id);
// Import with a known format id.
void ImportFileOfFormat(int format_id);
// Creates the main window or brings it up to date.
void RebuildMainWindow();
// The Open dialog and the read; true when a file was chosen and read (the
// current-file variables then name it).
bool ChooseAndReadDataFile();
// What Open does once ReadModelFile has read a file: the file goes to the
// recent files, the model is present with the plain calculation chosen, and
// the main window shows it. A file named on the command line takes the same
// road.
void ShowOpenedDataFile();
// True while the main window holds a model with changes not yet saved.
bool UnsavedChangesOpen();
// The save question before a command replaces or closes the model, or the
// program ends: asked only while UnsavedChangesOpen. False when the command
// must stop (Cancel, or Yes and the save did not happen).
bool AskSaveChangesBeforeModelCloses();

// The editors that New walks through, run with the start window as parent.
// Each is filled in by the code of its editor; until then it does nothing
// (and the atom editor counts as confirmed). The atom editor comes back
// until it is confirmed; one that could not be shown ends the walk.
struct NewDataSetEditors {
    std::function<void(wxWindow*)> title_axes;          // Ctitleaxes
    std::function<bool(wxWindow*)> symmetry;            // RunSymmetryDialogs: false cancels New
    std::function<InputAtomsEnd(wxWindow*)> input_atoms;   // XAtoms
    std::function<void(wxWindow*)> atom_types;          // XTypes
    std::function<void(wxWindow*)> bonds;               // XBonds
    std::function<void(wxWindow*)> angles;              // XAngles
    std::function<void(wxWindow*)> tau_angles;          // XTau
    std::function<void(wxWindow*)> psi_angles;          // Xpsi
    std::function<void(wxWindow*)> urey_bradley;        // Cub
    std::function<void(wxWindow*)> automatic_interactions;   // Xinteraut
    std::function<void(wxWindow*)> manual_interactions;      // Xinterman
};
extern NewDataSetEditors new_data_set_editors;

// The format id the import command was last asked for (-1: none yet).
extern int last_import_format_requested;

// ---- the model side (no display) ---------------------------------------------
// Reads a data file without dialogs (the caller names the document); false
// when it could not be read. On false an open model is the one that was
// there before, with its calculation results (as ReadModelFile). read,
// when given, receives the file as it was read (for SetCurrentDocument).
bool OpenDataFileByName(const std::string& path, FileIdentity* read = nullptr);

// Reads a data file (.qnr) or a legacy input deck (.qnv, any case) into the
// model. On success the current-file variables name the document (a deck
// becomes the data file beside it, with ".qnr", and counts as modified),
// data_modified is cleared for a data file, energy_per_cell is 1 and
// results_valid 0, the previous results freed. On failure an open model
// (data_state above 0) is restored with its calculation results (so their
// windows may stay open) and nothing else changes; a model that could not
// be copied first (ModelBackup) is kept by not reading at all. With no
// model open the file is read without a copy, and a failed read leaves no
// model: empty tables, the settings of the started program.
bool ReadModelFile(const std::string& path);

// Runs import (a reader through the import frame) so that a failed or
// cancelled import changes nothing: the model, the Cartesian force
// settings and the data folder are as they were, and the calculation
// results still belong to the model; a model that could not be copied
// first is kept by not importing at all. With no model open nothing is
// copied, and a failed import leaves no model, as a failed read does. True
// when the import succeeded. An import whose model holds a value that no
// data file keeps (DataFileRefusal) is refused as a failed one, with a
// message naming the import file and the record. The imported model owes
// nothing to the model it replaced: the import starts from the model a
// started program holds (settings, force field, symmetry, no observed
// data); the calculation results go with AdoptImportedModel.
bool ImportKeepingModel(const std::function<bool()>& import);

// Runs the steps of New that the user can still cancel (the model starts
// over, then the dialogs up to the symmetry) so that a cancelled New
// changes nothing: when walk returns false the model, its settings and its
// calculation results are put back as they were (with no model open, none
// is left). False then, and when an open model could not be copied first
// (the walk does not start).
bool NewKeepingModel(const std::function<bool()>& walk);

// Makes the model an import has just built the current document: the data
// file beside the import file (".qnr"), the results of the replaced model
// and its observed data dropped, the group derived from custom operators,
// the point group, crystal system and setting checks, the species of the
// group, modified. The
// start-up road also starts the calculation settings and the energy-
// distribution curves over.
void AdoptImportedModel(bool startup);

// The document after New has no file yet: Save asks for a name.
extern bool document_untitled;

// Sets current_file_path to path, current_file_name to its name part,
// data_folder / data_folder_string to its folder and current_file_identity
// to seen: the file at path the model was read from or written to (none
// when the name was given to a model that is not there yet).
void SetCurrentDocument(const std::string& path, const FileIdentity& seen = FileIdentity());

// True for a path whose extension is ".qnv" in any case.
bool IsLegacyDeckPath(const std::string& path);
// The data-file path of a legacy deck: the deck's path with ".qnr".
std::string DataFilePathOfDeck(const std::string& deck_path);

// The reader of legacy decks (ReadLegacyDataFile); tests replace it.
extern bool (*legacy_deck_reader)(const std::string& path);

// Step 2-3 of New: the model settings and the species start over (P1, unit
// cell, no title, no force constants counted, no observed wavenumbers).
void ResetModelForNew();

// A copy of the whole model, taken before a command empties it and put back
// when the command fails. The copy is the model's own data file, written to
// a file in the run's private folder (RunFolder), plus every model setting
// (ForEachModelSetting) and the few other values the reader sets for every
// load. A command whose copy could not be made does not start: it shows
// its own words with Failure and keeps the model. Only an open model is
// copied.
class ModelBackup {
public:
    ModelBackup();
    ~ModelBackup();
    ModelBackup(const ModelBackup&) = delete;
    ModelBackup& operator=(const ModelBackup&) = delete;

    bool Taken() const { return !path_.empty(); }
    // Why the copy was not made, for the user after the command's words
    // (empty when it was made).
    const std::string& Failure() const { return failure_; }
    // Puts the copy back silently. The calculation results are not part of
    // the copy: afterwards they are freed and results_valid is 0, unless
    // keep_results says that they still belong to the model put back (the
    // command that failed did not touch them).
    void Restore(bool keep_results = false);

private:
    std::string path_;
    std::string failure_;
    struct Values;
    Values* values_ = nullptr;
};
