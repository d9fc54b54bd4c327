// Test stand-in for the import's dialogs: answers the options, the file
// chooser and the data-set choice from a script, as ReportRecorder answers
// messages and questions. Installs itself; the destructor puts back what
// was there before.
//
//   ImportScript script;
//   script.Options(true).File(path).DataSet(2);
//   EXPECT_TRUE(ImportStructureFile(3));
//   EXPECT_EQ(script.asked, (std::vector<std::string>{"options", "file", "data set"}));
#pragma once

#include "base/app_globals.h"
#include "import/import_asker.h"
#include "import/import_formats.h"
#include "import/import_state.h"
#include "model/elements.h"
#include "symmetry/state.h"

#include <deque>
#include <string>
#include <vector>

class ImportScript : public ImportAsker {
public:
    ImportScript();
    ~ImportScript() override;
    ImportScript(const ImportScript&) = delete;
    ImportScript& operator=(const ImportScript&) = delete;

    // The next answers; unscripted, the options are accepted, the file and
    // the data-set choice are cancelled.
    ImportScript& Options(bool ok);
    ImportScript& File(const std::string& path);   // "" cancels
    ImportScript& DataSet(int number);              // 0 cancels

    bool AskImportOptions() override;
    bool ChooseImportFile(std::string& path) override;
    int ChooseDataSet() override;

    // "options", "file" and "data set", in the order they were asked.
    std::vector<std::string> asked;

private:
    ImportAsker* previous_;
    std::deque<bool> options_;
    std::deque<std::string> files_;
    std::deque<int> data_sets_;
};

// The tables an import reads, as start-up leaves them, with the element table
// from the program folder `folder` (which becomes program_folder); symmetry
// from the operators and no molecule mode. False when the element table
// cannot be read.
inline bool ReadyImportTables(const std::string& folder)
{
    program_folder = folder;
    symop_capacity = kMaxSymops;
    InitImportTablesAndConstants();
    if (!LoadElementTable()) return false;
    import_symmetry_from_symbol = 0;
    import_as_molecule = 0;
    return true;
}
