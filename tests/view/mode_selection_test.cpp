// The mode list of "Select Mode for Atoms Display" and the loading of a
// chosen mode: its rows as written by hand from the column formats, the
// displacements the solver computed for the mode (read back from the modes
// file of a real calculation), secondary atoms moving with their primary
// atom, and what a missing, short or unreadable modes file leaves behind.
#include "engine/secular_equation.h"
#include "spectra/settings/spectra_params.h"
#include "view/calculated_sample.h"
#include "view/mode_selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>
#include <vector>

TEST(ModeList, RowsCountsAndTheSelectedRow)
{
    structure_model::Clear();
    structure_model::SetOneMode("A1", 1234.56, 12.3, 4.5, 0.75, 0.0123);
    nrvs_enabled = 0;
    EXPECT_EQ(ModeListRow(1), "   1   A1 1234.6   1.230E+01   4.500E+00   0.75");
    EXPECT_EQ(SelectedModeLine(1), "   1   A1 1234.6   1.230E+01   4.500E+00    0.75");
    nrvs_enabled = 1;
    EXPECT_EQ(ModeListRow(1), "   1   A1 1234.6   1.230E+01   4.500E+00   0.75   0.0123");
    EXPECT_EQ(SelectedModeLine(1), "   1   A1 1234.6   1.230E+01   4.500E+00    0.75   0.0123");
    nrvs_enabled = 0;

    primary_atom_count = 7;
    secondary_atom_count = 12;
    EXPECT_EQ(PrimaryAtomsText(), "Primary atoms: 7");
    EXPECT_EQ(SecondaryAtomsText(), "Secondary atoms: 12");

    struct Case {
        int selected, rows, row;
    };
    for (const Case& c : {Case{1, 3, 0}, Case{3, 3, 2}, Case{4, 3, 0}, Case{0, 3, 0}, Case{1, 0, -1}}) {
        selected_mode = c.selected;
        EXPECT_EQ(SelectedModeRow(c.rows), c.row) << "mode " << c.selected << " of " << c.rows;
    }
    structure_model::Clear();
}

namespace {

// Every mode's displacements as the solver hands them on, in the order of
// the modes (one isotope configuration, no mode skipped).
std::vector<std::vector<double>> solver_vectors;

class ModeSelection : public CalculatedSample {
protected:
    void SetUp() override
    {
        CalculatedSample::SetUp();
        solver_vectors.clear();
        mode_watch.displacements = [](const double* x) {
            solver_vectors.emplace_back(x, x + 3 * primary_atom_count);
        };
        ASSERT_NO_FATAL_FAILURE(Calculate("rock_salt.qnr", RockSaltInP1));
        mode_watch = ModeWatch();
        ASSERT_EQ(static_cast<int>(solver_vectors.size()), mode_counts[0]);
        ASSERT_GT(secondary_atom_count, 0) << "a crystal with atoms of the neighbouring cells";
        rec_.Clear();
    }
    void TearDown() override
    {
        mode_watch = ModeWatch();
        CalculatedSample::TearDown();
    }
};

} // namespace

TEST_F(ModeSelection, SelectLoadsTheModeTheSolverWrote)
{
    ASSERT_GE(mode_counts[0], 3);
    ASSERT_GT(mode_frequencies[0][2], 1.0) << "mode 3 moves";
    const std::vector<std::string> rows = ModeListRows();
    ASSERT_EQ(static_cast<int>(rows.size()), mode_counts[0]);
    EXPECT_EQ(rows[2], ModeListRow(3));

    EXPECT_TRUE(SelectModeRow(2));
    EXPECT_EQ(selected_mode, 3);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    const std::vector<double>& x = solver_vectors[2];
    const int n = primary_atom_count;
    ASSERT_GE(mode_vectors.size(), 4 * static_cast<size_t>(n + secondary_atom_count));
    for (int i = 0; i < n; ++i) {
        const double* m = &mode_vectors[4 * static_cast<size_t>(i)];
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(m[c], x[3 * static_cast<size_t>(i) + c]) << "atom " << i + 1 << " axis " << c;
        EXPECT_NEAR(m[3], std::hypot(m[0], m[1], m[2]), 1e-15) << "atom " << i + 1;
    }
    // A secondary atom is a lattice image of its primary atom: at the zone
    // centre it moves alike.
    for (int k = 0; k < secondary_atom_count; ++k) {
        const int p = iprim[k];
        ASSERT_GE(p, 1);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(mode_vectors[4 * static_cast<size_t>(n + k) + c], mode_vectors[4 * static_cast<size_t>(p - 1) + c])
                << "secondary atom " << k + 1;
    }
    // A row outside the list selects nothing.
    EXPECT_FALSE(SelectModeRow(-1));
    EXPECT_FALSE(SelectModeRow(mode_counts[0]));
    EXPECT_EQ(selected_mode, 3);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(ModeSelection, FailuresLeaveTheModeAsItWas)
{
    const std::vector<double> before = mode_vectors;
    const int selected = selected_mode;
    auto expect_unchanged = [&](const char* what) {
        EXPECT_EQ(selected_mode, selected) << what;
        EXPECT_EQ(mode_vectors, before) << what;
    };

    // No modes file.
    modes_file_open = 0;
    EXPECT_TRUE(ModeListRows().empty());
    EXPECT_FALSE(SelectModeRow(1));
    EXPECT_EQ(rec_.All(), "[Error] No modes file loaded\n");
    expect_unchanged("no modes file");
    modes_file_open = 1;
    rec_.Clear();

    // A position that is no record (before the records, or unreadable).
    const std::int64_t kept = mode_record_positions[1];
    for (std::int64_t position : {std::int64_t(0), std::int64_t(-100)}) {
        mode_record_positions[1] = position;
        EXPECT_FALSE(SelectModeRow(1)) << position;
        EXPECT_EQ(rec_.All(), "[Error] Mode selection failed\n") << position;
        expect_unchanged("bad position");
        rec_.Clear();
    }
    mode_record_positions[1] = kept;

    // A modes file cut short in the middle of the last mode's record.
    const int last = mode_counts[0] - 1;
    // The file is written behind the calculation: a read waits until every
    // byte is in it, and then it is cut by its name.
    std::fflush(modes_file);
    std::fseek(modes_file, 0, SEEK_SET);
    std::fgetc(modes_file);
    ASSERT_EQ(truncate(modes_file_path.c_str(),
                       static_cast<off_t>(mode_record_positions[static_cast<size_t>(last)] + 48 + 20)),
              0);
    EXPECT_FALSE(SelectModeRow(last));
    EXPECT_EQ(rec_.All(), "[Error] Mode selection failed\n");
    expect_unchanged("short file");
}
