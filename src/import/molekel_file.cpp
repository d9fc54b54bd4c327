/*
 * Exports the structure and its normal modes as Molekel text. WriteMolekelFile checks that a modes
 * file is open, asks for a path, has MolekelText build the whole text in memory and only then
 * writes it. A mode that fails to load therefore ends the export before the output file is
 * touched.
 */
#include "import/molekel_file.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/exchange_chooser.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"
#include "run/results.h"
#include "view/atom_plot_params.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kModesPerBlock = 3;
constexpr int kLabelWidth = 6;

void Append(std::string& text, const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    text += buffer;
}

// Labels lie end to end in one string, six characters each, so mode 2 (counted from 0) takes
// characters 12 to 17. Blanks are dropped, a null ends the label early, and a mode beyond the
// string gives an empty label.
std::string SpeciesLabel(int mode)
{
    std::string label;
    const std::size_t at = static_cast<std::size_t>(mode) * kLabelWidth;
    for (std::size_t k = at; k < at + kLabelWidth && k < mode_species_labels.size(); ++k) {
        const char c = mode_species_labels[k];
        if (c == '\0') break;
        if (c != ' ') label += c;
    }
    return label;
}

// The file's text; false after a message when a mode record cannot be read.
bool MolekelText(std::string& text)
{
    // Clamped because it indexes the per-configuration arrays below.
    const int config = std::min(std::max(current_isotope_config, 0), kMaxIsotopeConfigs - 1);
    const std::vector<int>& order = mode_order[config];
    const std::vector<double>& frequencies = mode_frequencies[config];
    // Held to the length of the order list, so that each order[j - k] below exists.
    const int count = std::min(std::max(mode_counts[config], 0), static_cast<int>(order.size()));
    const int atoms = std::min(primary_atom_count, genat.count);

    text = "$MKL\n$COORD\n";
    for (int g = 0; g < atoms; ++g) {
        char line[128];
        // Variants of an element are written as the element.
        std::snprintf(line, sizeof line, "%3d  %12.6f %12.6f %12.6f\n", genat[g].type_number % 100,
                      genat[g].coordinates[0], genat[g].coordinates[1], genat[g].coordinates[2]);
        text += line;
    }
    text += "$END\n\n$FREQ\n";

    std::vector<std::vector<double>> vectors(kModesPerBlock);
    // Walks the order list from its end, three modes at a time, the last block taking what
    // remains. With count 7, j is 6, 3 and 0, giving positions 6 5 4, then 3 2 1, then 0. The
    // list's entries count from 1, hence the - 1.
    for (int j = count - 1; j >= 0; j -= kModesPerBlock) {
        std::vector<int> block;
        for (int k = 0; k < kModesPerBlock && j - k >= 0; ++k) block.push_back(order[static_cast<std::size_t>(j - k)] - 1);
        for (int mode : block) text += "  " + SpeciesLabel(mode);
        text += "\n";
        for (int mode : block)
            Append(text, " %7.1f",
                   mode >= 0 && mode < static_cast<int>(frequencies.size()) ? frequencies[static_cast<std::size_t>(mode)]
                                                                           : 0.0);
        text += "\n";
        // The whole block is loaded before its rows are written, since each row holds one atom's
        // displacements in all modes of the block.
        for (std::size_t b = 0; b < block.size(); ++b) {
            const ModeLoad load = ReadModeVectors(block[b], vectors[b]);
            if (load != ModeLoad::kLoaded) {
                ShowMessage(load == ModeLoad::kSeekFailed ? "Mode selection failed" : "Error reading the modes file",
                            "Error");
                return false;
            }
            // A mode has four values per atom, of which the first three are written. For 2 atoms
            // it needs 8 values, and the second atom uses indexes 4 to 6; a shorter record would
            // be read past its end.
            if (static_cast<int>(vectors[b].size()) < 4 * atoms) {
                ShowMessage("Error reading the modes file", "Error");
                return false;
            }
        }
        for (int g = 0; g < atoms; ++g) {
            for (std::size_t b = 0; b < block.size(); ++b)
                for (int c = 0; c < 3; ++c) {
                    Append(text, "%g", vectors[b][static_cast<std::size_t>(4 * g + c)] * arrow_scale);
                    text += "  ";
                }
            text += "\n";
        }
    }
    text += "$END\n\n";
    return true;
}

} // namespace

void WriteMolekelFile()
{
    if (!modes_file_open || !modes_file) {
        ShowMessage("No modes file loaded", "Error");
        return;
    }
    std::string name = current_file_name;
    std::string path;
    // The current file's name with the extension .mkl is the suggestion; when no file is chosen,
    // the function ends without a message.
    if (!ChooseExchangeFile("Save Molekel file (for animation)", "mkl", "Molekel files",
                            ReplaceFileExtension(name, ".mkl"), path))
        return;
    std::string text;
    if (!MolekelText(text)) return;
    WriteFileWhole(
        path, [&text](FILE* f) { std::fputs(text.c_str(), f); }, "File open failed: " + path, "File write failed: " + path);
}
