/*
 * Edits one species' observed wavenumbers in a work copy and writes them back on request. Load
 * comes first: it fills work_ and sets the count and the number of rows that the row commands rely
 * on. Those commands move only the observed value and its flag, so each calculated value stays on
 * its own row. Store asks about differences, copies the two fields back and renews the total over
 * the species.
 */
#include "editors/structure/observed_edit.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/tables.h"
#include "run/calc_settings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSmallestWorkCopy = 20;

// Read afresh at each use, so the configuration must not change between Load and Store, or the
// copy would go into another configuration's list.
int Config()
{
    return std::clamp(current_isotope_config, 0, kIsotopeConfigurations - 1);
}

void CountObservedWavenumbers()
{
    const int c = Config();
    observed_frequency_count = 0;
    for (int s = 1; s <= species_count && s <= kMaxSpecies; ++s)
        observed_frequency_count += species_table[s].fobs_count[c];
}

}  // namespace

SpeciesRecord& ObservedSpeciesEdit::Species() const
{
    // species_index_ counts from 0 but the table from 1, so index 0 is entry 1.
    return species_table[std::clamp(species_index_, 0, kMaxSpecies - 1) + 1];
}

void ObservedSpeciesEdit::MakeRoom()
{
    // With 12 modes and 8 values this is max(20, 13, 10) = 20; with 30 modes it is 31. The copy
    // only grows here, so existing rows keep their contents.
    const size_t needed =
        static_cast<size_t>(std::max({kSmallestWorkCopy, grid_rows_ + 1, observed_count_ + 2}));
    if (work_.size() < needed) work_.resize(needed);
}

void ObservedSpeciesEdit::Load(int species_index)
{
    species_index_ = std::clamp(species_index, 0, kMaxSpecies - 1);
    SpeciesRecord& species = Species();
    const int c = Config();
    observed_count_ = std::max(species.fobs_count[c], 0);
    grid_rows_ = std::max(species.mode_count, 0);
    auto& list = species.fobs[c];
    if (observed_count_ == 0) {
        if (grid_rows_ >= static_cast<int>(list.size()) && !GrowObservedList(species, c, grid_rows_ + 6))
            ShowError("New allocation for fobs(pmode) failed");
        // The list can still be shorter than the modes when growing it failed.
        const int held = std::min(grid_rows_, static_cast<int>(list.size()));
        for (int r = 0; r < held; ++r) list[static_cast<size_t>(r)].refine = 1;
    }
    // Emptied first so that the new records start from their defaults and not from the species
    // loaded before.
    work_.clear();
    MakeRoom();
    // Records beyond the list read as empty ones; the flags of values
    // beyond the modes are kept as well, so that storing them again keeps them.
    const int held = static_cast<int>(list.size());
    // With 12 modes, 15 values and a list of 18, 15 records are read, the calculated value only
    // for the first 12.
    const int flagged = std::min(held, std::max(grid_rows_, observed_count_));
    for (int r = 0; r < flagged; ++r) {
        const ObservedWavenumber& stored = list[static_cast<size_t>(r)];
        ObservedWavenumber& w = work_[static_cast<size_t>(r)];
        if (r < grid_rows_) w.calculated = results_valid ? stored.calculated : 0.0;
        if (r < observed_count_) w.observed = stored.observed;
        w.refine = stored.refine;
    }
}

ObservedSpeciesEdit::Stored ObservedSpeciesEdit::Store()
{
    SpeciesRecord& species = Species();
    const int c = Config();
    // Finds the last value above 0.0005 and cuts the count only when it lies on the last mode's
    // row or beyond: with 12 modes, a count of 15 and the last value at index 12, the count
    // becomes 13.
    for (int i = observed_count_ - 1; i >= 0; --i) {
        if (work_[static_cast<size_t>(i)].observed > 0.0005) {
            if (i + 1 >= grid_rows_) observed_count_ = i + 1;
            break;
        }
    }
    auto& list = species.fobs[c];
    const int held = static_cast<int>(list.size());
    // With no stored records or no modes there is nothing to compare, and the copy is stored
    // without a question.
    if (held > 0 && species.mode_count > 0) {
        for (int r = 0; r < species.mode_count; ++r) {
            const ObservedWavenumber stored = r < held ? list[static_cast<size_t>(r)] : ObservedWavenumber{};
            const ObservedWavenumber shown =
                r < static_cast<int>(work_.size()) ? work_[static_cast<size_t>(r)] : ObservedWavenumber{};
            // The first difference decides: Yes leaves the loop, so the question comes at most
            // once, and value changes up to 0.001 do not raise it.
            if (std::fabs(shown.observed - stored.observed) > 0.001 || shown.refine != stored.refine) {
                const int answer = AskQuestion("Save new values", "", wxYES_NO | wxCANCEL);
                if (answer == wxCANCEL) return Stored::Cancelled;
                if (answer != wxYES) return Stored::No;
                break;
            }
        }
    }
    const int n = std::max({observed_count_, species.mode_count, grid_rows_});
    if (n >= held && !GrowObservedList(species, c, n + 4)) {
        ShowError("New allocation for fobs(pmode) failed");
        return Stored::No;
    }
    if (static_cast<int>(work_.size()) < n) work_.resize(static_cast<size_t>(n));
    // The calculated values and mode links belong to the calculation.
    for (int r = 0; r < n; ++r) {
        list[static_cast<size_t>(r)].observed = work_[static_cast<size_t>(r)].observed;
        list[static_cast<size_t>(r)].refine = work_[static_cast<size_t>(r)].refine;
    }
    // The count has to be in the table before CountObservedWavenumbers sums it.
    species.fobs_count[c] = observed_count_;
    species.mode_count = grid_rows_;
    CountObservedWavenumbers();
    return Stored::Yes;
}

std::string ObservedSpeciesEdit::Title() const
{
    const SpeciesRecord& species = Species();
    std::string title = FormatString("Species no. %d - %s - %d modes", species_index_ + 1, species.name.c_str(),
                                     grid_rows_);
    if (species.degeneracy > 1) title += FormatString(" - degeneracy %d", species.degeneracy);
    return title;
}

int ObservedSpeciesEdit::Insert(int row, bool after)
{
    MakeRoom();
    const int a = std::max(after ? row : row - 1, -1);
    // Runs from the end down so that no value is overwritten before it has moved. Inserting before
    // row 1 with a count of 3 copies 3 to 4, 2 to 3 and 1 to 2; index 4 exists because MakeRoom
    // holds count + 2 records.
    for (int i = observed_count_; i >= a + 1 && observed_count_ > 0; --i) {
        work_[static_cast<size_t>(i) + 1].observed = work_[static_cast<size_t>(i)].observed;
        work_[static_cast<size_t>(i) + 1].refine = work_[static_cast<size_t>(i)].refine;
    }
    ObservedWavenumber& made = work_[static_cast<size_t>(a + 1)];
    made.observed = 0.0;
    made.refine = 1;
    if (observed_count_ < grid_rows_) ++observed_count_;
    MakeRoom();
    return a + 1;
}

namespace {
void SwapValues(ObservedWavenumber& a, ObservedWavenumber& b)
{
    std::swap(a.observed, b.observed);
    std::swap(a.refine, b.refine);
}
}  // namespace

int ObservedSpeciesEdit::MoveUp(int row)
{
    if (row <= 0 || row >= grid_rows_) return -1;
    SwapValues(work_[static_cast<size_t>(row)], work_[static_cast<size_t>(row) - 1]);
    return row - 1;
}

int ObservedSpeciesEdit::MoveDown(int row)
{
    if (row < 0 || row >= grid_rows_ - 1) return -1;
    SwapValues(work_[static_cast<size_t>(row)], work_[static_cast<size_t>(row) + 1]);
    return row + 1;
}

void ObservedSpeciesEdit::Delete(int row)
{
    if (row < 0 || row >= grid_rows_) return;
    // Deleting row 3 of 12 moves rows 4 to 11 up by one and empties row 11; records beyond the
    // modes stay where they are.
    for (int r = row; r < grid_rows_ - 1; ++r) {
        work_[static_cast<size_t>(r)].observed = work_[static_cast<size_t>(r) + 1].observed;
        work_[static_cast<size_t>(r)].refine = work_[static_cast<size_t>(r) + 1].refine;
    }
    work_[static_cast<size_t>(grid_rows_) - 1].observed = 0.0;
    work_[static_cast<size_t>(grid_rows_) - 1].refine = 1;
}

void ObservedSpeciesEdit::DeleteAll()
{
    for (int r = 0; r < grid_rows_; ++r) {
        work_[static_cast<size_t>(r)].observed = 0.0;
        work_[static_cast<size_t>(r)].refine = 1;
    }
    observed_count_ = 0;
    // Only the count changes in the table at once, so a later Cancel in Store does not bring it
    // back; stored values and flags wait for Store.
    Species().fobs_count[Config()] = 0;
    CountObservedWavenumbers();
}

void ObservedSpeciesEdit::SetAllFlags(int flag)
{
    for (int r = 0; r < grid_rows_; ++r) work_[static_cast<size_t>(r)].refine = flag;
}

void ObservedSpeciesEdit::ToggleFlag(int row)
{
    if (row < 0 || row >= grid_rows_) return;
    work_[static_cast<size_t>(row)].refine = work_[static_cast<size_t>(row)].refine != 0 ? 0 : 1;
}

void ObservedSpeciesEdit::SetRow(int row, double observed, int flag)
{
    if (row < 0 || row >= grid_rows_) return;
    work_[static_cast<size_t>(row)].observed = observed;
    work_[static_cast<size_t>(row)].refine = flag;
    // A value of 1600 typed into row 4 with a count of 2 raises the count to 5; clearing a value
    // does not lower it.
    if (observed > 0.1 && observed_count_ < row + 1) observed_count_ = row + 1;
    MakeRoom();
}
