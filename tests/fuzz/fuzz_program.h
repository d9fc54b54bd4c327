// The program as a fuzz target starts it for every input: the defaults of
// a started program (InitDefaults, with the element table, the preference
// files of the build and a configuration of its own), no symmetry and an
// empty model, so that no input inherits what the one before left. One is
// made for each input: its folder (the program's folder, with the data
// files and the configuration) goes with it.
#pragma once

#include "base/app_globals.h"
#include "document/defaults.h"
#include "document/model_reset.h"
#include "symmetry/state.h"

#include "fuzz_folder.h"

#include <wx/confbase.h>
#include <wx/init.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

class FuzzProgram {
public:
    FuzzProgram()
    {
        // The toolkit is started once for the whole run.
        static wxInitializer wx;
        namespace fs = std::filesystem;
        for (const char* name : {"ELEMENTS.DAT", "DEFAULTS", "SCRPTR"}) {
            std::error_code ignored;
            fs::copy_file(fs::path(QUELTAN_BIN_DIR) / name, fs::path(folder_.path()) / name, ignored);
        }
        program_folder = folder_.path();
        config_.reset(CreateConfiguration(folder_.path() + "/config.ini"));
        config = config_.get();
    }
    ~FuzzProgram() { config = nullptr; }
    FuzzProgram(const FuzzProgram&) = delete;
    FuzzProgram& operator=(const FuzzProgram&) = delete;

    // The state of the program just started.
    void Start()
    {
        ResetSymmetryState();
        InitDefaults();
        ClearModelForLoad();
    }

private:
    FuzzFolder folder_{"queltan-fuzz-program"};
    std::unique_ptr<wxConfigBase> config_;
};
