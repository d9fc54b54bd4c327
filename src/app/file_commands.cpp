/*
 * Writes the Cartesian force file and the mean-square listing, and moves display defaults and
 * preferences between the configuration and their files. Both writers first check that there is
 * something to write, then fill a FileReplacement stream and put it in place as the last step, so
 * an early failure leaves the file already at that path. The settings functions try the
 * configuration first, while the archive pair works on the two files directly.
 */
#include "app/file_commands.h"

#include "base/app_globals.h"
#include "base/program_identity.h"
#include "base/report.h"
#include "base/utilities.h"
#include "calc/mean_square.h"
#include "document/defaults.h"
#include "document/preferences.h"
#include "engine/symmetry_coordinates.h"
#include "platform/file_replacement.h"
#include "platform/run_folder.h"
#include "run/results.h"

#include <cerrno>

bool HasCartesianForceMatrix()
{
    // A symmetric matrix of order n packs into n(n + 1)/2 values: 9 coordinates need 45. A longer
    // array is accepted.
    long n = cartesian_coordinate_count;
    return n > 0 && cartesian_force_matrix.size() >= static_cast<std::size_t>(n * (n + 1) / 2);
}

bool WriteCartesianForceFile(const std::string& path)
{
    if (!HasCartesianForceMatrix()) {
        ShowError("No Cartesian force matrix - calculate or read a Cartesian force file first");
        return false;
    }
    // Written beside the file and put in its place whole.
    FileReplacement replacement(path);
    FILE* file = replacement.Stream();
    if (!file) {
        ShowError(replacement.Failure("File open failed: " + path));
        return false;
    }
    const int n = cartesian_coordinate_count;
    // k runs on through the packed array across rows: row 3 takes the elements 3, 4 and 5. The
    // first failed write clears good, which ends the output.
    std::size_t k = 0;
    bool good = true;
    for (int row = 1; row <= n && good; ++row) {
        for (int column = 0; column < row; ++column)
            good = good && std::fprintf(file, " %14.6e", cartesian_force_matrix[k++]) > 0;
        good = good && std::fputc('\n', file) != EOF;
    }
    if (!good) {
        // errno is saved at once, since abandoning the replacement may change it before the
        // message is built.
        const int error = errno;
        replacement.Abandon();
        ShowError(replacement.WriteFailure("File write failed: " + path, error));
        return false;
    }
    if (!replacement.Place()) {
        ShowError(replacement.Failure("File write failed: " + path));
        return false;
    }
    return true;
}

std::string MeanSquareListingPath() { return RunFilePath("MNSQ.QND"); }

bool WriteMeanSquareListing(const std::string& path)
{
    // Tested before the replacement is opened, so a missing reference atom leaves an earlier
    // listing in place.
    if (FindAmplitudeReference() < 0)
        return false;
    // Written beside the listing and put in its place whole: a text window
    // reads the listing it shows from its file.
    FileReplacement replacement(path);
    FILE* file = replacement.Stream();
    if (!file) {
        ShowError(replacement.Failure("File open failed: " + path));
        return false;
    }
    std::string time_text, date_text;
    GetDateTimeStrings(time_text, date_text);
    std::fprintf(file, "%s %s  Date: %9s  Time: %9s", version_text.c_str(), release_date_text.c_str(),
                 date_text.c_str(), time_text.c_str());
    std::fprintf(file, "\nFile: %s\n", current_file_path.c_str());
    // The second listing is written only if the first one succeeds.
    if (ListAmplitudeDistances(file))
        ListMeanSquareDistanceChanges(file);
    if (!replacement.Place()) {
        ShowError(replacement.Failure("File write failed: " + path));
        return false;
    }
    return true;
}

void ReadDefaultSettings()
{
    // Storing what the file gave means the next read can find it in the configuration.
    if (!ReadDefaultsConfig()) {
        ReadDefaultsFile();
        WriteDefaultsConfig();
    }
    RenewStartingDisplayDefaults();
}

void SaveDefaultSettings()
{
    // The file is written only when the configuration cannot be.
    if (!WriteDefaultsConfig())
        WriteDefaultsFile();
    RenewStartingDisplayDefaults();
}

void SaveSettingsArchive()
{
    WriteDefaultsFile();
    WriteScrptrFile();
}

void ReadSettingsArchive()
{
    ReadDefaultsFile();
    ReadScrptrFile();
    // Normalised after both files are read, since either may have replaced the font settings.
    NormalizePlotFont(postscript_font, true);
    NormalizePlotFont(spare_font_settings, true);
    NormalizePlotFont(text_font_settings, false);
}
