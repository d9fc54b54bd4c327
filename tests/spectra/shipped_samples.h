// The samples shipped with the program (data/samples), as the tests of the
// spectra pictures open and calculate them.
#pragma once

#include "base/app_globals.h"
#include "calc/calculation_driver.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "run/results.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

struct ShippedSample {
    const char* file;
    const char* name;   // for case names
};
inline void PrintTo(const ShippedSample& s, std::ostream* os) { *os << s.name; }

inline const ShippedSample kShippedSamples[] = {
    {"water.qnr", "water"},
    {"carbon_dioxide.qnr", "carbon_dioxide"},
    {"methane.qnr", "methane"},
    {"iron_tetrachloride.qnr", "iron_tetrachloride"},
    {"rock_salt.qnr", "rock_salt"},
};

// Opens a copy of the sample in dir, as File Open reads it, and calculates
// it. The caller frees the results and the model and puts program_folder
// and current_file_path back.
inline void OpenAndCalculateSample(const std::string& file, TempDir& dir, const ReportRecorder& rec)
{
    const std::string path = dir.Write(file, ReadWholeFile(SourcePath("data/samples/" + file)));
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(path)) << rec.All();
    current_file_path = path;
    program_folder = dir.path();
    std::string listing;
    ASSERT_TRUE(RunCalculation(listing)) << rec.All();
    ASSERT_GE(mode_counts[0], 1);
}
