// A test's own program folder and configuration file in place of the
// process's, put back when the test ends.
#pragma once

#include "base/app_globals.h"

#include <wx/confbase.h>

#include <memory>
#include <string>

class PrivateProgramFolder {
public:
    // Makes folder the program folder and a configuration on config_file the
    // configuration.
    void Enter(const std::string& folder, const std::string& config_file)
    {
        saved_folder_ = program_folder;
        saved_config_ = config;
        program_folder = folder;
        config_.reset(CreateConfiguration(config_file));
        config = config_.get();
    }
    // The program folder and configuration as they were before Enter.
    void Leave()
    {
        config = saved_config_;
        program_folder = saved_folder_;
    }

private:
    std::unique_ptr<wxConfigBase> config_;
    std::string saved_folder_;
    wxConfigBase* saved_config_ = nullptr;
};
