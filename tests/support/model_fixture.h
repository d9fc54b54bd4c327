// A clean model for each test: empty tables, default settings, and the
// program folder put back afterwards.
#pragma once

#include "base/app_globals.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/observed_spectra.h"
#include "model/tables.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

// The model lives in globals, so whatever one test leaves would reach the next. The growth-failure
// setting is global too and goes back to -1 here.
inline void EmptyModel()
{
    input_atoms.Free();
    observed_frequency_count = 0;
    FreeObservedSpectra();
    FreeForceConstantSpecs();
    atom_types.Free();
    ub_fprime_model = ub_print_derived = saved_force_word = angle_force_units = 0;
    data_file_version = 0.0;
    badger_warning_shown = 0;
    InjectGrowArrayFailure(-1);
}

// Empties the model on both sides of a test: before, because code outside this fixture may have
// filled it, and after, so that nothing is left to later tests.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_program_folder_ = program_folder;
        EmptyModel();
    }
    void TearDown() override
    {
        EmptyModel();
        program_folder = saved_program_folder_;
    }

    ReportRecorder recorder;

private:
    std::string saved_program_folder_;
};

inline InputAtom MakeAtom(const char* label, int type, double x, double y, double z)
{
    InputAtom atom{};
    atom.label = label;
    atom.type = type;
    atom.x = x;
    atom.y = y;
    atom.z = z;
    return atom;
}

// A failed growth ends only this function, before the atom is stored; the calling test runs on
// with the failure recorded.
inline void AppendAtom(const InputAtom& atom)
{
    if (input_atoms.full()) {
        ASSERT_TRUE(GrowArray(input_atoms, 0));
    }
    input_atoms[input_atom_count++] = atom;
}

inline void AppendType(int type_number, double mass)
{
    if (atom_types.full()) {
        ASSERT_TRUE(GrowArray(atom_types, 0));
    }
    AtomType& t = atom_types[atom_type_count++];
    // The slot may hold values from earlier use, so it is reset before the two given fields are
    // set.
    t = AtomType{};
    t.type_number = type_number;
    t.mass = mass;
}
