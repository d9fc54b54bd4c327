// The observed lists of the species table as the tests set and read them:
// (value, flag) pairs of the counted part of a list; and the species state
// kept for the time of a test.
#pragma once

#include "base/app_globals.h"
#include "base/growable_table.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

using ObservedValues = std::vector<std::pair<double, int>>;

// The list of species (1-based) and configuration: these values counted,
// with room for four more.
inline void SetObservedList(int species, int config, const ObservedValues& values)
{
    SpeciesRecord& s = species_table[species];
    s.fobs[config].clear();
    ASSERT_TRUE(GrowObservedList(s, config, static_cast<int>(values.size()) + 4));
    for (size_t k = 0; k < values.size(); ++k) {
        s.fobs[config][k].observed = values[k].first;
        s.fobs[config][k].refine = values[k].second;
    }
    s.fobs_count[config] = static_cast<int>(values.size());
}

inline ObservedValues CountedObservedValues(int species, int config)
{
    const SpeciesRecord& s = species_table[species];
    ObservedValues values;
    for (int k = 0; k < s.fobs_count[config]; ++k) {
        const ObservedWavenumber& w = s.fobs[config][static_cast<size_t>(k)];
        values.emplace_back(w.observed, w.refine);
    }
    return values;
}

// Keeps the species table and the counts around it, and gives a test
// `count` empty species (of a Cartesian symmetry file, which the species
// set-up leaves alone) in the main isotope configuration, without results;
// everything is put back when it goes.
class SpeciesStateKeeper {
public:
    explicit SpeciesStateKeeper(int count)
    {
        std::copy(std::begin(species_table), std::end(species_table), table_.begin());
        for (SpeciesRecord& s : species_table) s = SpeciesRecord{};
        jsymop = 3;
        species_count = species_per_pass = count;
        current_isotope_config = observed_frequency_count = results_valid = 0;
    }
    ~SpeciesStateKeeper()
    {
        InjectGrowArrayFailure(-1);
        std::copy(table_.begin(), table_.end(), std::begin(species_table));
        jsymop = ints_[0];
        species_count = ints_[1];
        species_per_pass = ints_[2];
        current_isotope_config = ints_[3];
        observed_frequency_count = ints_[4];
        results_valid = ints_[5];
    }
    SpeciesStateKeeper(const SpeciesStateKeeper&) = delete;
    SpeciesStateKeeper& operator=(const SpeciesStateKeeper&) = delete;

private:
    std::array<SpeciesRecord, kMaxSpecies + 1> table_;
    std::array<int, 6> ints_{jsymop, species_count, species_per_pass, current_isotope_config, observed_frequency_count,
                             results_valid};
};
