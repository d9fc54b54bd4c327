/*
 * Holds the listing flags and maps a file-order index to one of them, returning a reference so the
 * caller can read or set it.
 */
#include "run/listing_options.h"

ListingFlags ListingOptions;

int& ListingFlag(int index)
{
    int* const flags[kListingFlagCount] = {
        &ListingOptions.skip_input_data,         &ListingOptions.skip_symmetry_matrices,
        &ListingOptions.skip_bonds_angles,       &ListingOptions.skip_final_atoms,
        &ListingOptions.skip_species_representations, &ListingOptions.skip_symmetry_coordinates,
        &ListingOptions.skip_mode_details,       &ListingOptions.skip_svectors,
        &ListingOptions.skip_correlations,       &ListingOptions.skip_fcon_contributions,
        &ListingOptions.skip_mode_basic_data};
    // An index outside 0..10 falls back to flag 0, so 11 reaches skip_input_data.
    if (index < 0 || index >= kListingFlagCount) index = 0;
    return *flags[index];
}
