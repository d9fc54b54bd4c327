// A clean import for each test: the element table and the format tables
// loaded, the options at their start-up values, the reporter and the
// import's questions scripted, and files in a temporary folder.
#pragma once

#include "base/app_globals.h"
#include "import/import_asker.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "model/elements.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "support/import_script.h"
#include "support/made_up_reader.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "symmetry/crystal_system.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The model as the user had it, in the parts an import replaces.
struct ModelPicture {
    int atoms = input_atom_count;
    std::string first_label = input_atom_count > 0 ? input_atoms[0].label : "";
    int operators = symop_text_count;
    std::string title = model_title;
    double cell[6] = {cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma};
    int option = jsymop;
    int number = space_group_number;
    bool operator==(const ModelPicture& o) const
    {
        for (int i = 0; i < 6; ++i)
            if (cell[i] != o.cell[i])
                return false;
        return atoms == o.atoms && first_label == o.first_label && operators == o.operators && title == o.title &&
               option == o.option && number == o.number;
    }
};

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_program_folder_ = program_folder;
        program_folder = ProgramDir();
        ResetSymmetryState();
        InitImportTablesAndConstants();
        ASSERT_TRUE(LoadElementTable());
        import_symmetry_from_symbol = 0;
        import_types_from_label = 0;
        import_as_molecule = 0;
        import_data_set_limit = 100;
        cartesian_force_mode = 0;
        cartesian_force_file.clear();
        siesta_fixed_orientation = 0;
        input_atoms.Free();
        recorder.Clear();
    }
    void TearDown() override
    {
        input_atoms.Free();
        atom_types.Free();
        program_folder = saved_program_folder_;
    }

    // Imports text in the made-up format as format id format through the
    // Import command's road (options, file, reader).
    bool Import(const std::string& text, int format = 0)
    {
        MadeUpReaderSlot slot(format);
        script.File(dir.Write("import.txt", text));
        return ImportStructureFile(format);
    }

    static double Degrees(double radians) { return radians * 180.0 / M_PI; }

    ReportRecorder recorder;
    ImportScript script;
    TempDir dir;

private:
    std::string saved_program_folder_;
};
