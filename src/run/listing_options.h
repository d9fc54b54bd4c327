// Which sections the calculation listing leaves out (1 = leave it out);
// kept in the data file as "PFLG".
#pragma once

struct ListingFlags {
    int skip_input_data = 0;
    int skip_symmetry_matrices = 0;
    int skip_bonds_angles = 0;
    int skip_final_atoms = 0;
    int skip_species_representations = 0;
    int skip_symmetry_coordinates = 0;
    int skip_mode_details = 0;
    int skip_svectors = 0;
    int skip_correlations = 0;
    int skip_fcon_contributions = 0;
    int skip_mode_basic_data = 0;
};
extern ListingFlags ListingOptions;

constexpr int kListingFlagCount = 11;
// The flags in their file order, 0..10.
int& ListingFlag(int index);
