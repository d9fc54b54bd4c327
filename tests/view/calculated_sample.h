// A shipped sample read and calculated in a folder of its own (its result
// files beside it), with the mode of the highest wavenumber loaded for the
// structure picture; the model is cleared again afterwards.
#pragma once

#include "calc/calculation_driver.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "run/result_files.h"
#include "support/calc_fixture.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "symmetry/state.h"
#include "view/structure_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

class CalculatedSample : public ::testing::Test {
protected:
    void SetUp() override
    {
        structure_model::Clear();
        saved_folder_ = program_folder;
        saved_path_ = current_file_path;
    }
    void TearDown() override
    {
        FreeCalculationResults();
        ClearModelForLoad();
        structure_model::Clear();
        program_folder = saved_folder_;
        current_file_path = saved_path_;
    }

    // Reads and calculates a sample in a folder of its own, and selects its
    // mode of the highest frequency. change (if any) alters the model read.
    void Calculate(const std::string& name, const std::function<void()>& change = nullptr)
    {
        CalculateFile(dir_.Write(name, ReadWholeFile(SourcePath("data/samples/" + name))), change);
    }

    // The same for a data file at path in the test's folder.
    void CalculateFile(const std::string& path, const std::function<void()>& change = nullptr)
    {
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(path)) << rec_.All();
        if (change)
            change();
        current_file_path = path;
        program_folder = dir_.path();
        std::string listing;
        ASSERT_TRUE(RunCalculation(listing)) << rec_.All();
        ASSERT_GT(mode_counts[0], 0);
        int highest = 0;
        for (int m = 1; m < mode_counts[0]; ++m)
            if (mode_frequencies[0][static_cast<size_t>(m)] > mode_frequencies[0][static_cast<size_t>(highest)])
                highest = m;
        LoadMode(highest + 1);
        plot_window_painted = 1;
        SetIdentity3x3(view_orientation);
        output_dots_per_inch = 96.0;
    }

    // Rock salt as its conventional cell in P1: eight atoms, 24 modes, each
    // atom bonded into the neighbouring cells.
    static void RockSaltInP1()
    {
        struct P1 : CalcTest {
            using CalcTest::SetP1;
        };
        ResetSymmetryState();
        P1::SetP1();
        const int sodium = input_atoms[0].type, chlorine = input_atoms[1].type;
        input_atoms.count = 0;
        const double corners[4][3] = {{0, 0, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};
        for (int kind = 0; kind < 2; ++kind)
            for (const auto& c : corners) {
                if (input_atoms.full())
                    GrowArray(input_atoms, input_atoms.count + 8);
                InputAtom& a = input_atoms[input_atoms.count++];
                a = InputAtom{};
                a.type = kind ? chlorine : sodium;
                a.label = (kind ? "Cl" : "Na") + std::to_string(input_atoms.count);
                // Chlorine sits half a cell along x from sodium.
                a.x = kind ? c[0] + 0.5 - (c[0] >= 0.5 ? 1.0 : 0.0) : c[0];
                a.y = c[1];
                a.z = c[2];
            }
    }

    // The displacements of mode m from the modes file, secondary atoms
    // taking their primary atom's.
    static void LoadMode(int m)
    {
        ASSERT_TRUE(modes_file_open);
        const int n = primary_atom_count;
        ASSERT_EQ(std::fseek(modes_file, static_cast<long>(mode_record_positions[static_cast<size_t>(m - 1)] + 48),
                             SEEK_SET),
                  0);
        mode_vectors.assign(4 * static_cast<size_t>(genat_count), 0.0);
        ASSERT_EQ(std::fread(mode_vectors.data(), sizeof(double), 4 * static_cast<size_t>(n), modes_file),
                  4 * static_cast<size_t>(n));
        for (int s = 0; s < genat_count - n; ++s)
            for (int k = 0; k < 4; ++k)
                mode_vectors[4 * static_cast<size_t>(n + s) + k] = mode_vectors[4 * static_cast<size_t>(iprim[s] - 1) + k];
        selected_mode = m;
    }

    TempDir dir_;
    ReportRecorder rec_;
    std::string saved_folder_, saved_path_;
};
