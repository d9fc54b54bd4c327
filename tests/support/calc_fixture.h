// A clean model and calculation state for each calculation test: empty
// tables, P1 symmetry, default run settings, and the program folder, the
// run's private folder and data file inside a temporary folder.
#pragma once

#include "base/app_globals.h"
#include "base/program_identity.h"
#include "base/utilities.h"
#include "calc/calculation_driver.h"
#include "calc/plain_calculation.h"
#include "calc/symmetry_pass.h"
#include "document/model_reset.h"
#include "engine/internal_coordinates.h"
#include "engine/secular_equation.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "platform/run_folder.h"
#include "run/calc_progress.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/result_files.h"
#include "run/results.h"
#include "run/run_settings.h"
#include "spectra/settings/spectra_params.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/table_records.h"
#include "support/test_paths.h"
#include "symmetry/crystal_system.h"
#include "symmetry/operators.h"
#include "symmetry/spacegroup_builder.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The stages of a run: the given location of the internal coordinates, then
// the program's solver with every per-mode result.
inline void InstallCalculationStages(bool (*locate)())
{
    calculation_test_stages.locate_internal_coordinates = locate;
    calculation_test_stages.calculate_and_refine = CalculateAndRefine;
    mode_watch = ModeWatch();
}

class CalcTest : public ::testing::Test {
protected:
    // The main configuration's wavenumbers above 1 cm-1, highest first.
    static std::vector<double> Wavenumbers()
    {
        std::vector<double> out;
        for (int k = 0; k < mode_counts[0]; ++k)
            if (mode_frequencies[0][static_cast<size_t>(k)] > 1.0) out.push_back(mode_frequencies[0][static_cast<size_t>(k)]);
        std::sort(out.rbegin(), out.rend());
        return out;
    }

    void SetUp() override
    {
        // Every setting this fixture or its tests change, and the values a
        // stage of a run leaves behind, come back for the next test.
        saved_.Keep(program_folder, current_file_path, calc_type, symmetry_only, frequencies_only, conversion_mode,
                    cartesian_force_mode, refine_scale_factor, supercell_export_mode, write_spectrum_plot,
                    write_modes_text, nrvs_enabled, show_ped_curves, isotope_config_count, ListingOptions,
                    rotate_translation_flags, siesta_fixed_orientation, pre_rotation_angles, hexagonal_axes,
                    calculation_test_stages, mode_watch, progress_window, model_title, version_text,
                    release_date_text, cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma, no_translation_a,
                    no_translation_b, no_translation_c, isolated_molecule, default_atomic_charge, species_table,
                    observed_frequency_count, results_valid);
        // The hand-made location stages of some tests skip the one that
        // shares out the charges: a model of no charges starts with none.
        default_atomic_charge = 0.0;
        InitConstants();
        // No results, as after the open of a model: a run refused once it
        // has started leaves the results and their flag as they were.
        FreeCalculationResults();
        results_valid = 0;
        FreeObservedData();
        FreeForceConstantSpecs();
        atom_types.Free();
        ResetSymmetryState();
        // The charge that balances the charged atoms is left by the last run
        // that located coordinates; a hand-made run locates none.
        default_atomic_charge = 0.0;
        calc_type = symmetry_only = frequencies_only = conversion_mode = 0;
        cartesian_force_mode = refine_scale_factor = 0;
        supercell_export_mode = 0;
        write_spectrum_plot = write_modes_text = 0;
        nrvs_enabled = show_ped_curves = 0;
        isotope_config_count = 1;
        ListingOptions = ListingFlags();
        rotate_translation_flags = 0;
        siesta_fixed_orientation = 0;
        for (double& a : pre_rotation_angles) a = 0.0;
        hexagonal_axes = 0;
        // Without a stage of its own a test runs no location and no solver:
        // the atoms, then the result headers and the symmetry analysis.
        calculation_test_stages = CalculationTestStages();
        calculation_test_stages.locate_internal_coordinates = NoLocation;
        calculation_test_stages.calculate_and_refine = RunSymmetryFrame;
        progress_window = nullptr;
        model_title = "Test model";
        version_text = "QUELTAN V0.905 ";
        release_date_text = "(12/12/2026)";
        program_folder = dir.path();
        SetRunFolderForTests(dir.path());
        current_file_path = dir.File("model.qnr");
        SetP1();
        SetCell(5, 6, 7, 90, 90, 90);
        SetMolecule(false);
    }
    void TearDown() override
    {
        FreeCalculationResults();
        FreeObservedData();
        FreeForceConstantSpecs();
        atom_types.Free();
        calculation_test_stages = CalculationTestStages();
        progress_window = nullptr;
        SetRunFolderForTests("");
    }

    static bool NoLocation() { return true; }
    // Puts a listing of a last run beside the data file, as a run refused
    // once started must leave it; returns its bytes.
    static std::string WriteLastListing()
    {
        std::string path = current_file_path;
        path = ReplaceFileExtension(path, ".qnd");
        const std::string bytes = "Listing of the last run\n";
        FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr) << path;
        if (file) {
            std::fputs(bytes.c_str(), file);
            std::fclose(file);
        }
        return bytes;
    }
    static void SetCell(double a, double b, double c, double alpha, double beta, double gamma)
    {
        cell_a = a;
        cell_b = b;
        cell_c = c;
        cell_alpha = alpha * deg_to_rad;
        cell_beta = beta * deg_to_rad;
        cell_gamma = gamma * deg_to_rad;
    }
    static void SetMolecule(bool molecule)
    {
        no_translation_a = no_translation_b = no_translation_c = molecule ? 1 : 0;
        isolated_molecule = molecule ? 1 : 0;
    }
    static void SetP1()
    {
        jsymop = 1;
        std::strcpy(symop_text[0].text, "X,Y,Z");
        symop_text_count = 1;
        acentric_group = 1;
        inversion_off_origin = 0;
        lattice_centring = 1;
        std::strcpy(lattice_letter, "P");
        point_group_number = 1;
        std::strcpy(point_group_schoenflies, "C1");
        std::strcpy(point_group_hm, "1");
        std::strcpy(space_group_hm, "P1");
    }
    // Builds a space group from its symbol and parses its operators.
    static bool UseSpaceGroup(const char* symbol)
    {
        char buffer[kSpaceGroupSymbolWidth];
        std::snprintf(buffer, sizeof buffer, "%s", symbol);
        jsymop = 1;
        if (BuildSpaceGroup(buffer, 0, 1) != 0) return false;
        return ParseSymmetryOperators();
    }
    static void AddType(int type_number, double mass) { AddAtomType(type_number, mass, 0.0, 0); }
    static void AddAtom(const char* label, int type, double x, double y, double z)
    {
        AddInputAtom(label, type, x, y, z);
    }
    // Primitive-cell coordinates of generated atom i (fractional stage).
    static void PrimitiveCoordinates(int i, double z[3])
    {
        for (int j = 0; j < 3; ++j) {
            z[j] = 0.0;
            for (int k = 0; k < 3; ++k) z[j] += primitive_translations_inverse[j][k] * genat[i].fractional[k];
        }
    }

    ReportRecorder recorder;
    TempDir dir;

private:
    SavedGlobals saved_;
};
