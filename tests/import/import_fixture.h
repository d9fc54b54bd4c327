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

#include <cctype>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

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

    // Imports text, written as file name, with the reader of format id
    // format through the Import command's road.
    bool ImportWithReader(int format, const std::string& text, const std::string& name = "import.txt")
    {
        script.File(dir.Write(name, text));
        return ImportStructureFile(format);
    }

public:
    // The model's operator texts, without the separator at their end.
    static std::vector<std::string> Operators()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < symop_text_count; ++i) {
            std::string text = symop_text[i].text;
            while (!text.empty() && (text.back() == ' ' || text.back() == ';'))
                text.pop_back();
            texts.push_back(text);
        }
        return texts;
    }

    static std::vector<std::string> Labels()
    {
        std::vector<std::string> labels;
        for (int n = 0; n < input_atom_count; ++n)
            labels.push_back(input_atoms[n].label);
        return labels;
    }

    static double Degrees(double radians) { return radians * 180.0 / M_PI; }

protected:
    // Imports text, written as the file name, as format id format through
    // the Import command's road; data_set (from 1) answers the data-set
    // chooser.
    bool ImportText(int format, const std::string& name, const std::string& text, int data_set = 0)
    {
        script.File(dir.Write(name, text));
        if (data_set > 0)
            script.DataSet(data_set);
        return ImportStructureFile(format);
    }

    ReportRecorder recorder;
    ImportScript script;
    TempDir dir;

private:
    std::string saved_program_folder_;
};

// One file of a reader's format: the answers to the reader's OK / Cancel
// questions in turn, every message and question it brings
// ("[caption] text"), and the check of the model it gives.
struct ReaderCase {
    const char* name;
    std::string text;
    std::vector<int> answers;
    std::vector<std::string> messages;
    std::function<void()> check;
};

inline void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// A case described in words as the name of a parameterized test.
inline std::string CaseName(const ::testing::TestParamInfo<ReaderCase>& info)
{
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

class ReaderCaseTest : public ImportTest, public ::testing::WithParamInterface<ReaderCase> {
protected:
    // Imports the case's text as file name with the reader of format.
    void ImportCase(int format, const std::string& name)
    {
        const ReaderCase& c = GetParam();
        for (int answer : c.answers)
            recorder.Answer(answer);
        ASSERT_TRUE(ImportWithReader(format, c.text, name)) << recorder.All();
        EXPECT_EQ(recorder.Shown(), c.messages);
        c.check();
    }
};
