// What the observed-wavenumber editor does to the model apart from its
// window: a work copy of one species' observed list for the current isotope
// configuration (current_isotope_config), its row commands, and the store
// that puts it back into species_table.
//
// The work copy always has room for the list on screen and one record past
// its count (an insertion moves the last value down); records that the
// stored list does not hold read as empty ones.
#pragma once

#include "symmetry/species.h"

#include <string>
#include <vector>

class ObservedSpeciesEdit {
public:
    // Loads species species_index (0-based) of the current configuration.
    // A species without observed values gets its stored list grown to the
    // mode count and every flag of its modes set at once (so that the flags
    // shown are the stored ones).
    void Load(int species_index);

    enum class Stored { Yes, No, Cancelled };
    // Puts the work copy back into the stored list: after "Save new values"
    // (Yes/No/Cancel) when the values of the species' modes differ from the
    // stored ones. The trailing empty values beyond the modes leave the
    // count. No when nothing was stored (No, or "New allocation for
    // fobs(pmode) failed"); Cancelled (Cancel, Esc, the close box): nothing
    // stored, and the caller stays on the species with the typing kept.
    // observed_frequency_count becomes the sum of the counts.
    Stored Store();

    // "Species no. 2 - A1   - 12 modes", with " - degeneracy 3" for a
    // degenerate species.
    std::string Title() const;

    // Row commands on the work copy (0-based rows of the modes).
    // Inserts an empty refined row before (after) row; the row it made.
    int Insert(int row, bool after);
    // Swaps the value and flag of row with the row above (below): the row
    // that now holds the value, or -1 when there is none.
    int MoveUp(int row);
    int MoveDown(int row);
    // Row takes the value below it, and so on; the last row becomes empty
    // and refined; the count stays.
    void Delete(int row);
    // Every row empty and refined, the count 0, also in the stored list at
    // once.
    void DeleteAll();
    // The flag of every row (empty ones included).
    void SetAllFlags(int flag);
    void ToggleFlag(int row);

    // Sets the value typed into row (the count rises to cover a value above
    // 0.1) and the flag shown.
    void SetRow(int row, double observed, int flag);

    int SpeciesIndex() const { return species_index_; }
    int Rows() const { return grid_rows_; }
    int ObservedCount() const { return observed_count_; }
    const ObservedWavenumber& Row(int row) const { return work_[static_cast<size_t>(row)]; }

private:
    SpeciesRecord& Species() const;
    // Room for count records and one past the count.
    void MakeRoom();

    int species_index_ = 0;
    int observed_count_ = 0;
    int grid_rows_ = 0;
    std::vector<ObservedWavenumber> work_;
};
