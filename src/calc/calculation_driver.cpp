// The calculation driver.
#include "calc/calculation_driver.h"

#include "base/app_globals.h"
#include "base/busy_state.h"
#include "base/exception_report.h"
#include "base/report.h"
#include "base/set_aside.h"
#include "base/utilities.h"
#include "calc/listing_echo.h"
#include "calc/plain_calculation.h"
#include "calc/refinement.h"
#include "engine/energy_distribution.h"
#include "engine/internal_coordinates.h"
#include "engine/lattice_search.h"
#include "engine/symmetry_analysis.h"
#include "engine/symmetry_coordinates.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "platform/file_replacement.h"
#include "platform/run_folder.h"
#include "platform/system_reason.h"
#include "platform/write_behind_file.h"
#include "run/calc_progress.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/result_files.h"
#include "run/results.h"
#include "run/run_settings.h"
#include "symmetry/crystal_system.h"
#include "symmetry/operators.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

CalculationTestStages calculation_test_stages;
int trigonal_hexagonal_group = 0;

namespace {

bool calculation_running = false;

// Clears the running flag however the run ends.
struct RunningGuard {
    RunningGuard() { calculation_running = true; }
    ~RunningGuard() { calculation_running = false; }
};

// A stage of the run: the one a test put in its place, else the program's.
bool RunStage(bool (*test_stage)(), bool (*stage)()) { return test_stage ? test_stage() : stage(); }

// The paths of the text files a run has open.
std::string spectrum_plot_path, modes_text_path;

// The result files of a run are written under a name of their own beside
// their places, and put there unless the run was refused (a run that fails
// otherwise lists how far it came): a refused run leaves the last run's
// listing and files as they were.
struct PendingResultFile {
    std::string path;
    std::unique_ptr<FileReplacement> replacement;
    bool written = true;
};
std::vector<PendingResultFile> pending_result_files;

FILE* OpenPending(const std::string& path, bool for_update, const std::string& failure)
{
    auto replacement = std::make_unique<FileReplacement>(path);
    if (!replacement->Ready()) {
        ShowError(replacement->Failure(failure));
        return nullptr;
    }
    // The new file the replacement made, never opened again by its name.
    const int pending = replacement->NewDescriptor();
    FILE* file = pending < 0 ? nullptr : for_update ? OpenWriteBehindForUpdate(pending) : OpenWriteBehind(pending);
    if (!file) {
        ShowError(WithSystemReason(failure, errno));
        return nullptr;
    }
    pending_result_files.push_back({path, std::move(replacement)});
    return file;
}

// Puts the run's files in their places, or, for a refused run, takes them
// away; the modes file of a run that did not go through holds nothing of
// use and goes too, and so does a file whose writing failed. False, told,
// when a file cannot be put in its place.
bool PlacePendingResultFiles(bool through, bool refused)
{
    bool placed = true;
    for (PendingResultFile& file : pending_result_files) {
        const bool keep = file.written && (file.path == modes_file_path ? through : !refused);
        if (!keep) {
            file.replacement->Abandon();
        } else if (!file.replacement->Place()) {
            ShowError(file.replacement->Failure("File write failed: " + file.path));
            placed = false;
        }
    }
    pending_result_files.clear();
    return placed;
}

// Closes a text file of the run; the writing behind the run ends here, and
// a write that failed (a full disk) is reported with the system's reason.
// False then: the file is not put in the place of the last run's.
bool CloseTextFile(FILE*& file, const std::string& path)
{
    errno = 0;
    const bool written = !file || std::fclose(file) == 0;
    const int error = errno;
    file = nullptr;
    if (!written) {
        // The replacement names where the bytes went: the run's folder,
        // full, for a file written in place.
        std::string failure = WithSystemReason("File write failed: " + path, error);
        for (PendingResultFile& pending : pending_result_files)
            if (pending.path == path) {
                failure = pending.replacement->WriteFailure("File write failed: " + path, error);
                pending.written = false;
            }
        ShowError(failure);
    }
    return written;
}

// The text files of a run are written behind the calculation (for a large
// structure they run to hundreds of megabytes).
FILE* OpenOrReport(const std::string& path, const char* failure)
{
    return OpenPending(path, false, std::string(failure) + ": " + path);
}

void FillDistinctTypeNumbers()
{
    distinct_type_numbers.clear();
    for (int n = 0; n < input_atom_count; ++n) {
        const int t = input_atoms[n].type;
        if (std::find(distinct_type_numbers.begin(), distinct_type_numbers.end(), t) == distinct_type_numbers.end())
            distinct_type_numbers.push_back(t);
    }
}

bool AllocateForceConstantWork()
{
    try {
        const size_t f = static_cast<size_t>(fcon_count > 0 ? fcon_count : 0);
        fcon_species_energy.assign(f, 0.0);
        fcon_mode_derivatives.assign(f, 0.0);
        lsq_normal_rhs.assign(f, 0.0);
        lsq_normal_matrix.assign(f * f, 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// No bonded pair of atoms comes this close (Angstrom): two generated atoms
// nearer than this are one atom that the group made twice, an input atom
// just off a mirror plane or an axis of the group.
constexpr double kCollisionDistance = 0.5;

// Warns, before the calculation, of atoms that the generation made on top
// of one another, naming the closest pair.
void WarnCollidingAtoms(FILE* list)
{
    const ClosePairs pairs = FindClosePairs(kCollisionDistance);
    if (pairs.count == 0) return;
    const GeneratedAtom& a = genat[pairs.first - 1];
    const GeneratedAtom& b = genat[pairs.second - 1];
    std::string text = FormatString("Generated atoms %d (%.8s) and %d (%.8s) are only %.3f A apart", pairs.first,
                                    a.label, pairs.second, b.label, pairs.distance);
    if (pairs.count > 1) text += FormatString(", and %d more pairs closer than %.1f A", pairs.count - 1,
                                              kCollisionDistance);
    text += " - check the input atoms against the axes and mirror planes of the group";
    ShowWarning(text);
    if (list) std::fprintf(list, "\n ** %s\n", text.c_str());
}

// The part of the run between opening and closing the files. False when the
// run stops early.
bool RunStages(double lattice[3][3])
{
    FILE* const list = listing_file;

    if (cartesian_force_mode && list) {
        std::fprintf(list, "\nUsing Cartesian force matrix in file %s\n", cartesian_force_file.c_str());
        std::fprintf(list, "\nInitial scale factor: %10.5f\n", cartesian_scale_factor);
    }
    if (!ListingOptions.skip_input_data && list) {
        std::fprintf(list, "%s", kListingSeparator);
        std::fprintf(list, " Use lattice vectors: %4d%4d%4d\n\n", no_translation_a, no_translation_b, no_translation_c);
    }

    trigonal_hexagonal_group = TrigonalHexagonalGroup();
    hexagonal_point_group = trigonal_hexagonal_group;
    std::snprintf(species_short_labels[0], sizeof species_short_labels[0], "%.4s", point_group_schoenflies);

    if (symmetry_only) {
        write_spectrum_plot = 0;
        write_modes_text = 0;
    }
    const std::string data_path = current_file_path;
    std::string base = data_path;
    if (write_spectrum_plot) {
        spectrum_plot_path = ReplaceFileExtension(base, ".spc");
        spectrum_plot_file = OpenOrReport(spectrum_plot_path, "Spectrum plot output file open failed");
        WriteSpectrumPlotOpening(spectrum_plot_file, data_path);
    }
    if (write_modes_text) {
        modes_text_path = ReplaceFileExtension(base, ".mot");
        modes_text_file = OpenOrReport(modes_text_path, "Modes output file open failed");
        WriteMotionFileOpening(modes_text_file, data_path);
    }

    EchoCellAndSymmetry(list);
    if (jsymop != 3 && !ParseSymmetryOperators()) return false;

    const bool generated = GenerateAtoms(1, lattice, list, modes_text_file);
    data_state = 2;
    if (!generated) return false;
    if (primary_atom_count < 1) return TellEmptyRun("The model has no atoms - there is nothing to calculate");
    // Displacements are divided by masses (or their roots): a mass that is
    // not positive cannot take part in a run.
    for (int n = 0; n < primary_atom_count; ++n) {
        const AtomType& type = atom_types[genat[n].type_index - 1];
        if (!(type.mass > 0.0)) {
            char text[160];
            std::snprintf(text, sizeof text, "Atom type %d has a mass of %g - every atom needs a positive mass",
                          type.type_number, type.mass);
            ShowMessage(text, "Error");
            if (list) std::fprintf(list, "\n ** %s\n", text);
            return false;
        }
    }
    EchoGeneratedAtoms(list);
    if (supercell_export_mode && !AllocGeneratedAtomBuffer()) return false;

    // The symmetry analysis sizes the symmetry block for each species.
    if (!AllocateModeArrays(primary_atom_count)) {
        ShowMessage("Not enough memory for the calculation arrays", "Error");
        return false;
    }

    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k) s += lattice[k][j] * primitive_translations[k][i];
            primitive_cell_vectors[j][i] = s;
        }
    EchoPrimitiveCellVectors(list, primitive_cell_vectors);

    // From here on the primary atoms are Cartesian, in the rotated frame.
    for (int n = 0; n < primary_atom_count; ++n) {
        GeneratedAtom& g = genat[n];
        double x[3];
        for (int j = 0; j < 3; ++j) {
            x[j] = 0.0;
            for (int k = 0; k < 3; ++k) x[j] += lattice[k][j] * g.coordinates[k];
        }
        std::memcpy(g.coordinates, x, sizeof x);
    }
    WarnCollidingAtoms(list);

    EchoForceConstantSpecs(list);
    FillDistinctTypeNumbers();
    if (ListTypeNumbersOutOfRange(list))
        ShowMessage("Some force constant specification had type numbers out of bounds - see output", "Error");

    if (CheckCalculationHalt()) return false;

    if (calc_type < 2 && !conversion_mode) SetProgressLine3("Now finding bonds and angles");
    if (!RunStage(calculation_test_stages.locate_internal_coordinates, LocateInternalCoordinates)) return false;

    bool solved;
    if (calc_type > 1 && !symmetry_only && !cartesian_force_mode)
        solved = RunStage(calculation_test_stages.refine_force_constants, RefineForceConstants);
    else if (refine_scale_factor)
        solved = RunStage(calculation_test_stages.refine_cartesian_scale, RefineCartesianScale);
    else
        solved = RunStage(calculation_test_stages.calculate_and_refine, CalculateAndRefine);
    // A stop the user confirmed inside a step that could not end at once
    // (the Raman tensor's Jacobi sweeps) ends the run here.
    if (calculation_halted) return false;
    if (solved && calc_type != 0) StoreForceConstantVector(0);
    return solved;
}

// The run from its set-up to its last stage: the species, the vector and
// work arrays, the modes file and the listing, then the stages.
bool SetUpAndRunStages(const std::string& path, const std::string& listing_path)
{
    SetupSpeciesList();
    // The run makes its atoms anew, unturned: the view starts again from
    // the standard orientation, whoever started the run.
    SetIdentity3x3(view_orientation);
    BuildForceConstantVector();
    selected_mode = 1;
    hexagonal_axes = CheckTrigonalAxes();

    bool ok = AllocateForceConstantWork();
    if (!ok) ShowMessage("Not enough memory for the calculation arrays", "Error");

    modes_file_open = 0;
    if (ok && !symmetry_only && !conversion_mode && !supercell_export_mode) {
        std::string copy = path;
        modes_file_path = modes_file_named_after_data ? ReplaceFileExtension(copy, ".mds") : RunFilePath("untitled.mds");
        if (!modes_file) {
            // A record for every mode: written behind the calculation too.
            modes_file = OpenPending(modes_file_path, true,
                                     "File for displacements (.mds) - open failed: " + modes_file_path);
        }
        if (modes_file) modes_file_open = 1;
    }

    if (ok) {
        listing_file = OpenOrReport(listing_path, "Output file open failed");
        // Without its listing the run has nowhere to report: it ends here.
        ok = listing_file != nullptr;
    }
    if (ok) {
        WriteListingHeader(listing_file, current_file_path);
        double lattice[3][3];
        ok = RunStages(lattice);
    }
    return ok;
}

// Whether the operators suit the way the species functions are carried
// over: where that goes axis by axis, each operator must map each axis onto
// one axis. A pre-calculation rotation that turns the symmetry elements off
// the axes, even by a fraction of a thousandth of a degree, leaves small
// elements that would make modes of species the structure does not have.
// Told before the run frees or writes anything, so that the results of the
// last run stay. The trigonal and hexagonal groups carry their functions
// over whole: a turn whose cleared elements leave their operators short of
// a group harms some structures and not others with the very same
// operators, and is told by the count of the coordinates once the run has
// the atoms.
bool OperatorsFitTheAxes()
{
    if (!BuiltByMonomials(TrigonalHexagonalGroup())) return true;
    std::vector<std::array<std::array<double, 3>, 3>> planned;
    if (!PlannedCartesianOperators(planned)) return true;
    for (size_t op = 0; op < planned.size(); ++op) {
        double m[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] = planned[op][static_cast<size_t>(r)][static_cast<size_t>(c)];
        if (MapsEachAxisOntoOneAxis(m)) continue;
        ShowError(SymmetryUnfitMessage(FormatString(
            "symmetry operator %d does not map each of the axes x, y and z onto one axis", static_cast<int>(op) + 1)));
        return false;
    }
    return true;
}

// Every global that a run fills and that the result windows, the listings
// and the next run read, in one place: a release empties it; a run sets it
// aside at its start and puts it back when it is refused.
template <class Visit>
void ForEachRunResult(Visit& visit)
{
    visit.Emptied(modes_file);
    visit.Emptied(modes_file_open);
    visit.Emptied(modes_displacement_display);
    visit.Copied(modes_file_path);
    visit.Copied(modes_file_named_after_data);
    visit.Emptied(mode_record_positions);
    visit.Emptied(mode_vectors);
    visit.Emptied(mode_displacements);
    visit.Emptied(cartesian_force_matrix);
    visit.Emptied(symmetry_block);
    visit.Emptied(mode_species_labels);
    visit.Emptied(work_vector);
    visit.Emptied(mode_species);
    visit.Emptied(mode_observed_frequencies);
    visit.Emptied(mode_frequencies);
    visit.Emptied(ir_intensities);
    visit.Emptied(raman_intensities);
    visit.Emptied(depolarization_ratios);
    visit.Emptied(nrvs_factors);
    visit.Emptied(mode_order);
    visit.Emptied(raman_tensors);
    visit.Emptied(dipole_derivatives);
    visit.Emptied(ped_group_energies);
    visit.Emptied(isotope_mode_match);
    visit.Emptied(mode_counts);
    visit.Emptied(isotope_mode_displacements);
    visit.Emptied(isotope_arrays_allocated);
    visit.Emptied(max_modes);
    visit.Emptied(cartesian_matrix_size);
    visit.Emptied(pivot_rows);
    visit.Emptied(pivot_cols);
    visit.Emptied(square_work_matrix);
    visit.Emptied(fcon_mode_derivatives);
    visit.Emptied(lsq_normal_rhs);
    visit.Emptied(lsq_normal_matrix);
    visit.Emptied(fcon_species_energy);
    visit.Emptied(f_block);
    visit.Emptied(g_block);
    visit.Emptied(species_frequencies);
    ForEachGenerationGlobal(visit);
    ForEachLocationGlobal(visit);
    visit.Emptied(ranked_contributions);
    visit.Copied(results_valid);
    visit.Copied(selected_mode);
    visit.Copied(view_orientation);
    visit.Copied(distinct_type_numbers);
    visit.Copied(trigonal_hexagonal_group);
    visit.Copied(hexagonal_point_group);
    visit.Copied(species_short_labels);
    visit.Copied(whole_species_block);
    visit.Copied(max_species_coordinate_count);
    visit.Copied(cartesian_coordinate_count);
}

}  // namespace

bool IsCalculationRunning() { return calculation_running; }

CalculationBusyScope::CalculationBusyScope() : was_running_(calculation_running) { calculation_running = true; }
CalculationBusyScope::~CalculationBusyScope() { calculation_running = was_running_; }

void FreeCalculationResults()
{
    SetAside released;
    ForEachRunResult(released);
}

bool RunCalculation(std::string& listing_path)
{
    // The progress step yields to the event loop: a second run started from
    // there would free the arrays under the first one.
    if (calculation_running) return false;
    RunningGuard running;

    std::string path = current_file_path;
    listing_path = ReplaceFileExtension(path, ".qnd");
    if (!OperatorsFitTheAxes()) return false;

    SetBusyState(1);
    calculation_halted = false;
    calculation_refused = false;
    if (!conversion_mode) {
        progress_line1[0] = '\0';
        progress_line2[0] = '\0';
        SetProgressLine3("Now setting up calculation");
    }
    // The last run's results go aside: a run refused once started puts them
    // back, and its windows go on showing them.
    SetAside last_results;
    ForEachRunResult(last_results);
    isolated_molecule = no_translation_a && no_translation_b && no_translation_c ? 1 : 0;
    results_valid = 0;
    modes_file_named_after_data = write_modes_text ? 1 : 0;

    // Whatever escapes a stage (a table that cannot grow, a file the run
    // reads) ends the run as a failure, told like any other: the files are
    // closed and nothing half made is kept below. A refinement puts the
    // force constants back itself when it does not end normally.
    bool ok = RunReportingExceptions("The calculation failed", [&] { return SetUpAndRunStages(path, listing_path); });

    CloseSymmetryScratchFile();
    WriteListingTrailer(listing_file);
    // Every file is closed, each failure told.
    const bool plot_written = CloseTextFile(spectrum_plot_file, spectrum_plot_path);
    const bool listing_written = CloseTextFile(listing_file, listing_path);
    const bool modes_text_written = CloseTextFile(modes_text_file, modes_text_path);
    ok = ok && plot_written && listing_written && modes_text_written;

    if (ok && !mode_record_positions.empty()) {
        if (modes_file_open && !RewriteModesHeaderAndLoadFirstMode()) {
            ShowMessage("File for displacements (.mds) - write failed: " + modes_file_path, "Error");
            ok = false;
        }
    }
    // The modes file stays open for the result windows: it is put in its
    // place open. A failed run leaves no modes file of its own beside the
    // data file.
    ok = PlacePendingResultFiles(ok, calculation_refused) && ok;
    if (ok && !mode_record_positions.empty()) results_valid = 1;
    // A refused run leaves the last results as they were; one that stopped
    // or failed otherwise leaves nothing half made behind for the result
    // windows: its arrays go.
    if (!ok && calculation_refused) {
        last_results.PutBack();
    } else {
        last_results.Drop();
        if (!ok) FreeCalculationResults();
    }
    SetBusyState(0);
    return ok;
}

bool CheckCalculationPreconditions()
{
    if (calc_type > 0 && cartesian_force_mode != 0 && !refine_scale_factor) {
        ShowMessage("Cannot do least-squares on Cartesian forces. Go to Settings in Cartesian forces group to change "
                    "settings or refine scale factor.",
                    "Message");
        return false;
    }
    if ((calc_type == 1 || calc_type == 2) && observed_frequency_count == 0) {
        ShowMessage("No observed frequencies - cannot do least-squares", "Warning");
        return false;
    }
    return true;
}
