// Small calculated models for the structure picture: atom types, generated
// atoms, located bonds with their specifications, a selected mode, and the
// view and output state of a plain draw (96 dpi, colour, the default plot
// parameters).
#pragma once

#include "base/app_globals.h"
#include "base/utilities.h"
#include "calc/calculation_driver.h"
#include "engine/internal_coordinates.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/state.h"
#include "view/structure_plot.h"
#include "view/structure_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace structure_model {

// Back to an empty model with the start-up settings of the picture.
inline void Clear()
{
    InitConstants();
    FreeCalculationResults();
    genat_count = secondary_atom_count = 0;
    atom_types.Free();
    FreeForceConstantSpecs();
    modes_available = 0;
    selected_mode = 1;
    symmetry_only = 0;
    nrvs_enabled = 0;
    nrvs_active_atom_count = 0;
    model_title = "Test model";
    SetIdentity3x3(view_orientation);
    AtomPlotParams = AtomPlotSettings{};
    AtomPlotParams.label_font.point_size = 10;
    AtomPlotParams.label_font.face = "Times New Roman";
    arrow_scale = 50.0;
    no_translation_a = no_translation_b = no_translation_c = 1;
    for (double& c : atom_centroid) c = 0.0;
    std::memset(primitive_cell_vectors, 0, sizeof primitive_cell_vectors);
    output_device = kOutputScreen;
    output_monochrome = 0;
    output_dots_per_inch = 96.0;
    OutputSettings = GeneralOutputSettings{};
    PostScriptSettings = PostScriptOutputSettings{};
    output_portrait = 1;
    centering_offset_x = centering_offset_y = 0.0;
    plot_window_painted = 0;
    plot_scale = 1.0;
    plot_scale_held = 0;
    draw_bond_base = 1000000;
}

// Appends an atom type of a colour and grey shade; returns its index (1-based).
inline int AddType(int red, int green, int blue, int shade = 0)
{
    if (atom_types.full()) {
        EXPECT_TRUE(GrowArray(atom_types, 0));
    }
    AtomType& t = atom_types[atom_types.count++];
    t = AtomType{};
    t.mass = 12.0;
    t.red = red;
    t.green = green;
    t.blue = blue;
    t.shade = shade;
    t.type_number = atom_types.count;
    return atom_types.count;
}

// Appends a generated atom at (x depth, y across, z up); returns its number.
// Primary atoms must come before secondary ones.
inline int AddAtom(double x, double y, double z, int type, const char* label = "X", bool primary = true)
{
    if (genat.full()) {
        EXPECT_TRUE(GrowArray(genat, 0));
    }
    GeneratedAtom& a = genat[genat.count++];
    a = GeneratedAtom{};
    a.coordinates[0] = x;
    a.coordinates[1] = y;
    a.coordinates[2] = z;
    a.type_index = type;
    std::strncpy(a.label, label, sizeof a.label - 1);
    genat_count = genat.count;
    if (primary)
        primary_atom_count = genat.count;
    else
        secondary_atom_count = genat.count - primary_atom_count;
    return genat.count;
}

// A located bond between two atoms, produced by force constant fcon (its
// length from the atoms' positions); returns its number.
inline int AddBond(int a, int b, int fcon)
{
    if (totco.full()) {
        EXPECT_TRUE(GrowArray(totco, 0));
    }
    InternalCoordinate& k = totco[totco.count++];
    k = InternalCoordinate{};
    k.atom_slots[0] = a;
    k.atom_slots[1] = a;
    k.atom_slots[2] = b;
    k.fcon = fcon;
    const double* p = genat[a - 1].coordinates;
    const double* q = genat[b - 1].coordinates;
    k.value = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
    located_bond_count = totco.count;
    return totco.count;
}

// n bond specifications by atom type and m manual ones (numbered 1..n and
// n + 1 .. n + m in the force-constant vector).
inline void AddBondSpecs(int by_type, int manual)
{
    EXPECT_TRUE(GrowArray(bond_specs, by_type));
    bond_specs.count = by_type;
    EXPECT_TRUE(GrowArray(manual_bond_specs, manual));
    manual_bond_specs.count = manual;
}

// One calculated mode (configuration 0) with the given data, mode 1 selected.
inline void SetOneMode(const char* species, double frequency, double ir, double raman, double depolarisation,
                       double nrvs = 0.0)
{
    mode_counts[0] = 1;
    mode_frequencies[0] = {frequency};
    ir_intensities[0] = {ir};
    raman_intensities[0] = {raman};
    depolarization_ratios[0] = {depolarisation};
    nrvs_factors[0] = {nrvs, 0.0, 0.0, 0.0};
    mode_species_labels.assign(6, '\0');
    for (int k = 0; k < 4; ++k)
        mode_species_labels[static_cast<size_t>(k)] =
            k < static_cast<int>(std::strlen(species)) ? species[k] : ' ';
    selected_mode = 1;
    if (mode_vectors.size() < 4 * static_cast<size_t>(genat.count))
        mode_vectors.resize(4 * static_cast<size_t>(genat.count), 0.0);
}

// The displacement (dx, dy, dz) of atom j in the selected mode, with its
// length.
inline void SetDisplacement(int atom, double dx, double dy, double dz)
{
    if (mode_vectors.size() < 4 * static_cast<size_t>(genat.count))
        mode_vectors.resize(4 * static_cast<size_t>(genat.count), 0.0);
    double* m = &mode_vectors[4 * static_cast<size_t>(atom - 1)];
    m[0] = dx;
    m[1] = dy;
    m[2] = dz;
    m[3] = std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The two-atom model: atoms at y = -1.3 (blue, "N1") and y = +1.3 (red, "O1").
inline void TwoAtoms()
{
    const int blue = AddType(0, 0, 255, 5);
    const int red = AddType(255, 0, 0, 15);
    AddAtom(0, -1.3, 0, blue, "N1");
    AddAtom(0, 1.3, 0, red, "O1");
}

} // namespace structure_model
