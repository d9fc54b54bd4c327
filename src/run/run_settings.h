// Values a calculation reads that belong to other parts of the model and
// have no other home yet (the rotation of the translation flags, the
// supercell export). The calculation and refinement options are in
// calc_settings.h, the listing sections in listing_options.h, the title in
// model/model_settings.h, the NRVS and energy-curve switches in
// spectra/settings/spectra_params.h, the fixed-orientation cell in
// model/siesta_cell.h.
#pragma once

#include <array>
#include <vector>

// The two integer-pair lists of an older input deck, written into the
// spectrum-plot header; empty for models from other sources.
struct LegacyPairList {
    int leading = 0;
    std::vector<std::array<int, 2>> pairs;
};
extern LegacyPairList legacy_pair_lists[2];

// The translation flags are turned with the pre-calculation rotations
// unless this is set.
extern int rotate_translation_flags;

// Supercell force-file export: the run expands the cell by these many cells
// on each side and saves the translation flags before it sets them.
extern int supercell_export_mode;
extern int supercell_added_a, supercell_added_b, supercell_added_c;
extern int saved_no_translation[3];
// The supercell force-constant file of the outside phonon program matches
// the model (cleared by every change of the forces or the structure).
extern int supercell_force_file_valid;
