/*
 * Moves pages of force constants between the list dialog and the model. One running number covers
 * three blocks in turn: the valence constants, whose flags sit in the descriptors, then the
 * interactions and the manual interactions, whose flags sit in their own tables. Loading rebuilds
 * the vector first; storing writes the vector back and then brings the interaction descriptors
 * into line with the tables.
 */
#include "editors/forces/force_list_page.h"

#include "base/utilities.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"

#include <algorithm>
#include <cmath>

namespace {

// The least-squares flag of force constant k (1-based): the descriptor's
// for the vector's constants, the table's for the interactions.
int* FlagOf(int k)
{
    // With 10 valence constants, 3 interactions and 2 manual ones, k = 10 is the last descriptor
    // flag, 11 is interaction_specs[0] and 14 is manual_interaction_specs[0].
    const int v = valence_fcon_count;
    const int a = interaction_spec_count;
    if (k < 1 || k > fcon_count) return nullptr;
    if (k <= v) return k < static_cast<int>(fcon_descriptors.size()) ? &fcon_descriptors[k].refine : nullptr;
    if (k <= v + a) return &interaction_specs[k - v - 1].lsq_fixed;
    if (k - v - a <= manual_interaction_spec_count) return &manual_interaction_specs[k - v - a - 1].lsq_fixed;
    return nullptr;
}

// The descriptors of the interactions take their tables' flags.
void InteractionDescriptorsFollowTables()
{
    const int v = valence_fcon_count;
    const int a = interaction_spec_count;
    for (int i = 0; i < a && v + i + 1 < static_cast<int>(fcon_descriptors.size()); ++i)
        fcon_descriptors[v + i + 1].refine = interaction_specs[i].lsq_fixed;
    for (int i = 0; i < manual_interaction_spec_count && v + a + i + 1 < static_cast<int>(fcon_descriptors.size());
         ++i)
        fcon_descriptors[v + a + i + 1].refine = manual_interaction_specs[i].lsq_fixed;
}

}  // namespace

ForceListPage LoadForceListPage(int page_start)
{
    BuildForceConstantVector();
    ForceListPage page;
    for (int r = 0; r < kForceListPageRows; ++r) {
        ForceListRow& row = page[static_cast<size_t>(r)];
        const int k = page_start + r + 1;
        if (k >= 1 && k <= fcon_count) {
            row.name = FormatString("%3d ", k) + fcon_descriptors[k].name;
            row.value = ForceConstantValue(k);
            const int* flag = FlagOf(k);
            row.refined = flag && *flag == 0;
        }
        row.name += "  ";
    }
    return page;
}

void StoreForceListPage(int page_start, const ForceListPage& page)
{
    for (int r = 0; r < kForceListPageRows; ++r) {
        const int k = page_start + r + 1;
        // A page has ten rows even when fewer constants are left; the rows past the end are not
        // written.
        if (k < 1 || k > fcon_count) continue;
        SetForceConstantValue(k, page[static_cast<size_t>(r)].value);
        if (int* flag = FlagOf(k)) *flag = page[static_cast<size_t>(r)].refined ? 0 : 1;
    }
    // Has to follow the loop, which puts the edited values and flags where this call takes them
    // from. The interaction flags went straight to their tables, so their descriptors are still
    // old until the next line.
    StoreForceConstantVector(1);
    InteractionDescriptorsFollowTables();
}

bool ForceListPageChanged(const ForceListPage& loaded, const ForceListPage& edited)
{
    for (int r = 0; r < kForceListPageRows; ++r) {
        const ForceListRow& a = loaded[static_cast<size_t>(r)];
        const ForceListRow& b = edited[static_cast<size_t>(r)];
        if (a.refined != b.refined || std::fabs(a.value - b.value) > 0.00001) return true;
    }
    return false;
}

void SetAllForceConstantFlags(int flag)
{
    // The vector is written back below, so it must first match the tables, or older values would
    // replace theirs.
    BuildForceConstantVector();
    for (int k = 1; k <= valence_fcon_count && k < static_cast<int>(fcon_descriptors.size()); ++k)
        fcon_descriptors[k].refine = flag;
    StoreForceConstantVector(1);
    for (int i = 0; i < interaction_spec_count; ++i) interaction_specs[i].lsq_fixed = flag;
    for (int i = 0; i < manual_interaction_spec_count; ++i) manual_interaction_specs[i].lsq_fixed = flag;
    InteractionDescriptorsFollowTables();
}

std::string ForceListHeading(int page_start)
{
    // With no force constants this reads "1 through 0 of 0".
    return FormatString("Showing coordinates %d through %d of %d", page_start + 1,
                        std::min(page_start + kForceListPageRows, fcon_count), fcon_count);
}
