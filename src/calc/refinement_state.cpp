// Saved force-constant values and the scope of a refinement.
#include "calc/refinement_state.h"

#include "engine/species_blocks.h"
#include "run/result_files.h"

#include <cstdio>

// Holds two levels of undo for a refinement. The vector carries one cycle's starting values, saved
// and written back by the two free functions, while RefinementScope carries a whole run's model
// from constructor to destructor. In between, the descriptors hold running indices instead of the
// user's selection words.
std::vector<double> previous_fcon_values;

void SaveForceConstantValues()
{
    const std::size_t size = static_cast<std::size_t>(fcon_count > 0 ? fcon_count : 0) + 1;
    if (previous_fcon_values.size() < size) previous_fcon_values.resize(size, 0.0);
    for (int k = 1; k <= fcon_count; ++k) previous_fcon_values[static_cast<std::size_t>(k)] = ForceConstantValue(k);
}

void RevertToLastCycle()
{
    if (print_results && listing_file) std::fprintf(listing_file, "\n Revert to Values from Last Cycle\n");
    // Bounded by the saved size too, so a call before any save changes nothing.
    for (int k = 1; k <= fcon_count && k < static_cast<int>(previous_fcon_values.size()); ++k)
        SetForceConstantValue(k, previous_fcon_values[static_cast<std::size_t>(k)]);
}

RefinementScope::RefinementScope() : specs_(ForceSpecSnapshot::Take()), vector_(fcon_vector)
{
    refined_fcon_count = 0;
    // An empty descriptor table gives -1 here, hence the clamp below.
    const int count = fcon_count < static_cast<int>(fcon_descriptors.size()) ? fcon_count
                                                                             : static_cast<int>(fcon_descriptors.size()) - 1;
    words_.assign(static_cast<std::size_t>(count > 0 ? count : 0) + 1, 0);
    for (int k = 1; k <= count; ++k) {
        int& refine = fcon_descriptors[static_cast<std::size_t>(k)].refine;
        words_[static_cast<std::size_t>(k)] = refine;
        // The sense flips: words 0, 1, 0 become indices 1, 0, 2, so nonzero now means refined.
        refine = refine != 0 ? 0 : ++refined_fcon_count;
    }
}

void RefinementScope::RestoreSelection()
{
    for (std::size_t k = 1; k < words_.size() && k < fcon_descriptors.size(); ++k) fcon_descriptors[k].refine = words_[k];
}

RefinementScope::~RefinementScope()
{
    // Runs even after Keep, which preserves only the refined values.
    RestoreSelection();
    if (keep_) return;
    specs_.Restore();
    fcon_vector = vector_;
}
