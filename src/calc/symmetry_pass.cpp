/*
 * Prepares the symmetry state and scratch file that a calculation needs before its species are
 * solved. The pass resets the shared species counters, opens a fresh scratch file, hands it with
 * the listing options to the analysis, and on success leaves it open unless only symmetry was
 * asked for. Failures after opening close it again.
 */
#include "calc/symmetry_pass.h"

#include "base/report.h"
#include "base/utilities.h"
#include "calc/listing_echo.h"
#include "engine/energy_distribution.h"
#include "engine/symmetry_analysis.h"
#include "platform/run_folder.h"
#include "platform/system_reason.h"
#include "run/calc_progress.h"
#include "run/calc_settings.h"
#include "run/listing_options.h"
#include "run/result_files.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <cerrno>
#include <cstring>

bool RunSymmetryAnalysisPass()
{
    if (CheckCalculationHalt()) return false;
    if (!conversion_mode) {
        SetProgressLine3("Now doing symmetry analysis");
        if (!ListingOptions.skip_species_representations && listing_file)
            std::fprintf(listing_file, "%s Symmetry Analysis\n", kListingSeparator);
    }
    max_species_coordinate_count = 1;
    parity_pass = 0;
    // Five bytes: four characters and the terminating null.
    std::memcpy(species_parity_suffix, acentric_group || jsymop == 3 ? "    " : "gggg", 5);
    // A conversion needs just the reset state above, so it leaves any open scratch file alone.
    if (conversion_mode) return true;

    // Closed first because the same file name is about to be reopened and truncated.
    CloseSymmetryScratchFile();
    symmetry_scratch_file = std::fopen(RunFilePath("QLTSCR").c_str(), "w+b");
    if (!symmetry_scratch_file) {
        ShowMessage(WithSystemReason("Scratch file open failed", errno), "Error");
        return false;
    }
    SymmetryAnalysisSettings settings;
    settings.scratch_file = symmetry_scratch_file;
    settings.listing.file = listing_file;
    settings.listing.skip_species_representations = ListingOptions.skip_species_representations;
    settings.listing.skip_symmetry_coordinates = ListingOptions.skip_symmetry_coordinates;
    settings.symmetry_only = symmetry_only;
    settings.isotope_config_count = isotope_config_count;
    if (!RunSymmetryAnalysis(settings)) {
        CloseSymmetryScratchFile();
        return false;
    }
    AllocateRankedContributions();
    // Flushing brings buffered write errors out here, and C requires it before an update stream
    // switches from writing to reading.
    if (std::fflush(symmetry_scratch_file) != 0) {
        ShowMessage("Scratch file write failed", "Error");
        CloseSymmetryScratchFile();
        return false;
    }
    if (symmetry_only) CloseSymmetryScratchFile();
    return true;
}

bool RunSymmetryFrame()
{
    if (!symmetry_only) WriteResultHeaders({}, nullptr);
    return RunSymmetryAnalysisPass();
}
