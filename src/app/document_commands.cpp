// The model side of the document commands: reading a model file without
// losing the one the user had, the document's names, and the reset of New.
#include "app/document_commands.h"

#include "app/editor_commands.h"
#include "base/app_globals.h"
#include "base/exception_report.h"
#include "base/report.h"
#include "base/utilities.h"
#include "document/data_file.h"
#include "document/legacy_deck.h"
#include "calc/calculation_driver.h"
#include "document/model_reset.h"
#include "engine/internal_coordinates.h"
#include "import/import_dispatch.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "import/siesta_settings.h"
#include "model/force_constant_vector.h"
#include "model/elements.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "platform/run_folder.h"
#include "platform/system_reason.h"
#include "run/calc_settings.h"
#include "run/run_settings.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/crystal_system.h"
#include "symmetry/operators.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "view/atom_plot_params.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>

bool document_untitled = false;

namespace {

// Answers every question with its negative button and shows nothing: the
// backup is written and read back behind the user's back.
class SilentReporter : public Reporter {
public:
    SilentReporter() : previous_(SetReporter(this)) {}
    ~SilentReporter() override { SetReporter(previous_); }
    int Report(const std::string&, const std::string&, long style) override
    {
        if (style & wxCANCEL)
            return wxCANCEL;
        if (style & wxYES_NO)
            return wxNO;
        return wxOK;
    }

private:
    Reporter* previous_;
};

// Why the copy of the model could not be made.
std::string BackupFailure(const std::string& folder, int error)
{
    return WithSystemReason("the open model could not be copied to the run's private folder " + folder, error);
}

// A model is open while the main window holds one.
bool ModelOpen() { return data_state > 0; }

// The model of a started program, its calculation results aside: the
// tables are empty, the settings those of the started program, the
// symmetry none chosen, the atom types the element defaults.
void EmptyModelKeepingResults()
{
    FreeObservedData();
    FreeForceConstantSpecs();
    PresetModelForLoad();
    model_title.clear();
    ResetSymmetryState();
    // The presets of a load and the symmetry's reset are not all the started
    // program's settings (the symbol kind, the point-group choice ...).
    starting_model_settings.Put();
    atom_types.Free();
    // The start-up has told of a missing elements file already.
    RenewElementTypes();
    CountForceConstants();
    BuildForceConstantVector();
}

// What a read or an import that failed with no model open leaves: no model,
// as at start-up.
void LeaveNoModel()
{
    SilentReporter quiet;
    FreeCalculationResults();
    EmptyModelKeepingResults();
    results_valid = 0;
}

// The copy of the open model that a command takes before it replaces the
// model: none with no model open. False, after telling why after the
// command's own words ("File not read"), when an open model could not be
// copied (the command must not start).
bool CopyOpenModel(std::optional<ModelBackup>& backup, const std::string& refusal)
{
    if (!ModelOpen())
        return true;
    backup.emplace();
    if (backup->Taken())
        return true;
    ShowError(refusal + ": " + backup->Failure() + ". The model stays as it was.");
    return false;
}

// After a failed command: the open model back with its calculation results,
// or no model when none was open.
void PutBackModel(std::optional<ModelBackup>& backup)
{
    if (backup)
        backup->Restore(true);
    else
        LeaveNoModel();
}

// 0 when path opens for reading, else the system's error.
int FileOpenError(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return errno != 0 ? errno : EIO;
    std::fclose(file);
    return 0;
}

} // namespace

bool (*legacy_deck_reader)(const std::string& path) = ReadLegacyDataFile;

// ---------------------------------------------------------------------------
// Backup of the model
// ---------------------------------------------------------------------------

struct ModelBackup::Values {
    // The force-constant records are copied exactly (the file does not
    // keep every field of them).
    ForceSpecSnapshot force_specs = ForceSpecSnapshot::Take();
    // Every model setting that a load starts afresh, exactly: those that no
    // record carries (the IXS wavelength and series), those the file holds
    // only beside other data (the NRVS orientations) and those it rounds.
    SettingValues settings = TakeModelSettings();
    // What the reader sets for every load besides. The energy-distribution
    // flag among them: the kept results hold the energies of the lists as
    // they are, so the put-back model needs no new Calculate for them.
    int ixs_enabled = ::ixs_enabled;
    int ped_fcons_changed = ::ped_fcons_changed;
    double data_file_version = ::data_file_version;
    int last_picked[3] = {last_picked_atom, second_last_picked_atom, third_last_picked_atom};
    int data_state = ::data_state;
};

ModelBackup::ModelBackup()
{
    // The run's own folder, which only the user may enter: the copy is the
    // user's model, whatever the data file lets others read.
    const std::string& folder = RunFolder();
    if (folder.empty()) {
        failure_ = "the open model could not be copied: no private folder for this run's files could be made (" +
                   RunFolderFailure() + ")";
        return;
    }
    std::string name = folder + "/queltan-model-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        failure_ = BackupFailure(folder, errno);
        return;
    }
    close(fd);
    SilentReporter quiet;
    values_ = new Values;
    errno = 0;
    if (WriteDataFile(name)) {
        path_ = name;
        return;
    }
    failure_ = BackupFailure(folder, errno);
    std::remove(name.c_str());
}

ModelBackup::~ModelBackup()
{
    if (!path_.empty())
        std::remove(path_.c_str());
    delete values_;
}

void ModelBackup::Restore(bool keep_results)
{
    if (path_.empty())
        return;
    {
        SilentReporter quiet;
        if (keep_results) {
            FreeObservedData();
            FreeForceConstantSpecs();
        } else {
            ClearModelForLoad();
        }
        ReadDataFile(path_);
    }
    values_->settings.Put();
    values_->force_specs.Restore();
    CountForceConstants();
    BuildForceConstantVector();
    ixs_enabled = values_->ixs_enabled;
    ped_fcons_changed = values_->ped_fcons_changed;
    data_file_version = values_->data_file_version;
    last_picked_atom = values_->last_picked[0];
    second_last_picked_atom = values_->last_picked[1];
    third_last_picked_atom = values_->last_picked[2];
    if (keep_results)
        return;
    results_valid = 0;
    data_state = values_->data_state > 1 ? 1 : values_->data_state;
}

// ---------------------------------------------------------------------------
// Names of the document
// ---------------------------------------------------------------------------

void SetCurrentDocument(const std::string& path, const FileIdentity& seen)
{
    current_file_path = path;
    current_file_identity = seen;
    current_file_name = FileNamePart(path);
    data_folder_string = FolderPart(path);
    data_folder = data_folder_string;
    document_untitled = false;
}

bool IsLegacyDeckPath(const std::string& path)
{
    std::string name = FileNamePart(path);
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    std::string ext = name.substr(dot);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".qnv";
}

std::string DataFilePathOfDeck(const std::string& deck_path)
{
    std::string path = deck_path;
    return ReplaceFileExtension(path, ".qnr");
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

namespace {

// Reads path into the emptied model with the reader its extension calls
// for; on failure the model is put back as it was, with its calculation
// results (their windows stay open on them). The results of the model that
// a file replaces go only once that file is read. identity receives the
// data file as it was read.
bool ReadKeepingModel(const std::string& path, bool deck, FileIdentity* identity)
{
    // A file that does not open costs nothing: the model is not touched.
    if (const int error = FileOpenError(path)) {
        ShowError(WithSystemReason("File open failed: " + path, error));
        return false;
    }
    // Without a copy a failed read could not give an open model back; with
    // no model open there is nothing to keep.
    std::optional<ModelBackup> backup;
    if (!CopyOpenModel(backup, "File not read"))
        return false;
    FreeObservedData();
    FreeForceConstantSpecs();
    // Each reader refuses a cell that no calculation can use, with the file;
    // whatever escapes a reader is a failed read like any other.
    const bool read = RunReportingExceptions("Reading " + path + " failed",
                                             [&] { return deck ? legacy_deck_reader(path) : ReadDataFile(path, identity); });
    if (!read) {
        PutBackModel(backup);
        return false;
    }
    FreeCalculationResults();
    return true;
}

} // namespace

bool ReadModelFile(const std::string& path)
{
    bool deck = IsLegacyDeckPath(path);
    FileIdentity read;
    if (!ReadKeepingModel(path, deck, &read))
        return false;
    if (deck) {
        // The deck stays as the user wrote it: the model becomes the data
        // file beside it, not yet written.
        SetCurrentDocument(DataFilePathOfDeck(path));
        data_modified = true;
    } else {
        SetCurrentDocument(path, read);
        data_modified = false;
    }
    energy_per_cell = 1;
    results_valid = 0;
    return true;
}

bool OpenDataFileByName(const std::string& path, FileIdentity* read)
{
    if (!ReadKeepingModel(path, false, read))
        return false;
    calc_type = 0;
    return true;
}

// ---------------------------------------------------------------------------
// Import
// ---------------------------------------------------------------------------

bool ImportKeepingModel(const std::function<bool()>& import)
{
    // The copy is needed only when a reader fails after it replaced the
    // model; before that nothing of the model has changed. With no model
    // open there is nothing to keep.
    std::optional<ModelBackup> backup;
    if (!CopyOpenModel(backup, "File not imported"))
        return false;
    const int saved_cartesian_mode = cartesian_force_mode;
    const std::string saved_cartesian_file = cartesian_force_file;
    const std::string saved_data_folder = data_folder;
    const std::string saved_data_folder_string = data_folder_string;
    // The imported model starts as a new one: nothing of the model it
    // replaces (force field, settings, symmetry, observed data) stays. The
    // results go only when the import succeeds; a failed or cancelled one
    // puts the model back with them.
    EmptyModelKeepingResults();
    // A model whose data file would not keep one of its numbers could never
    // be saved: the reader's frame refuses it as a failed import, before the
    // files written beside the import file replace anything.
    const std::function<std::string()> previous_check = imported_model_check;
    imported_model_check = [] {
        const std::string refusal = DataFileRefusal();
        return refusal.empty() ? refusal
                               : "File not imported: " + import_file_name +
                                     " gives a model that no data file keeps: " + refusal;
    };
    const bool imported = import();
    imported_model_check = previous_check;
    if (imported)
        return true;
    PutBackModel(backup);
    cartesian_force_mode = saved_cartesian_mode;
    cartesian_force_file = saved_cartesian_file;
    data_folder = saved_data_folder;
    data_folder_string = saved_data_folder_string;
    return false;
}

bool NewKeepingModel(const std::function<bool()>& walk)
{
    std::optional<ModelBackup> backup;
    if (!CopyOpenModel(backup, "No new model begun"))
        return false;
    // The document's state; the backup holds the model with every setting
    // New starts over (ForEachModelSetting).
    const bool modified = data_modified;
    const bool untitled = document_untitled;
    if (walk())
        return true;
    PutBackModel(backup);
    data_modified = modified;
    document_untitled = untitled;
    return false;
}

void AdoptImportedModel(bool startup)
{
    std::string import_path = import_file_name;
    const std::string data_path = ReplaceFileExtension(import_path, ".qnr");
    FreeCalculationResults();
    FreeObservedMeasurements();
    if (jsymop == 4 && space_group_hm[0] == '\0')
        DeriveSpaceGroupFromOperators();
    SetPointGroupSymbols();
    DetermineCrystalSystem();
    SuggestSettingRotation();
    // The species follow the group, and the symbols and operator texts are
    // those the file keeps, as in a model read from its file.
    SetupSpeciesList();
    TrimSymmetryTexts();
    if (startup) {
        genat_count = 0;
        ClearPedCurves();
        calc_type = 0;
    }
    data_modified = true;
    SetCurrentDocument(data_path);
    results_valid = 0;
}

// ---------------------------------------------------------------------------
// New
// ---------------------------------------------------------------------------

void ResetModelForNew()
{
    fcon_count = 0;
    valence_fcon_count = 0;
    cell_a = cell_b = cell_c = 1.0;
    cell_alpha = cell_beta = cell_gamma = 90.0 * deg_to_rad;
    no_translation_a = no_translation_b = no_translation_c = 1;
    model_title.clear();
    for (double& angle : pre_rotation_angles)
        angle = 0;
    ClearPedCurves();
    siesta_fixed_orientation = 0;
    supercell_export_mode = 0;
    supercell_added_a = supercell_added_b = supercell_added_c = 1;
    supercell_force_file_valid = 0;
    ResetSiestaSettings();
    cartesian_force_mode = 0;
    cartesian_force_file.clear();
    SetP1SymmetryTexts();
    lattice_centring = 1;
    std::snprintf(lattice_letter, sizeof lattice_letter, "%s", "P");
    jsymop = 0;
    species_count = 0;
    calc_type = 0;
    FreeObservedWavenumbers();
}
