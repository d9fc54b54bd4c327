/*
 * Defines the rotation, supercell and pair-list settings of a run with their defaults.
 */
#include "run/run_settings.h"

int rotate_translation_flags = 0;
int supercell_export_mode = 0;
int supercell_added_a = 1, supercell_added_b = 1, supercell_added_c = 1;
int saved_no_translation[3] = {1, 1, 1};
int supercell_force_file_valid = 0;
LegacyPairList legacy_pair_lists[2];
