// Support of the benchmarks that calculate a P1 crystal: the crystal model,
// a scratch folder for the run's files, and the peak memory of the process.
#pragma once

#include "base/app_globals.h"
#include "calc/calculation_driver.h"
#include "document/model_reset.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/run_settings.h"
#include "symmetry/crystal_system.h"
#include "symmetry/state.h"

#include "process_figures.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <dirent.h>
#include <unistd.h>

namespace bench {

// A folder of its own for the run's files (hundreds of megabytes at 1000
// atoms), removed with everything in it when the benchmark ends.
class ScratchFolder {
public:
    ScratchFolder()
    {
        char templ[] = "/tmp/queltan_bench_XXXXXX";
        if (mkdtemp(templ)) path = templ;
    }
    ~ScratchFolder()
    {
        if (path.empty()) return;
        FreeCalculationResults();   // closes the modes file
        if (DIR* dir = opendir(path.c_str())) {
            while (const dirent* entry = readdir(dir))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    unlink((path + "/" + entry->d_name).c_str());
            closedir(dir);
        }
        rmdir(path.c_str());
    }
    std::string path;
};

// nx x ny x nz carbon atoms 2 A apart with a small random shift, bonds to the
// nearest neighbours and the right angles between them.
inline void SetUpCrystal(int nx, int ny, int nz)
{
    static const ScratchFolder scratch;
    const std::string folder = scratch.path.empty() ? "/tmp" : scratch.path;
    InitConstants();
    FreeCalculationResults();
    FreeObservedData();
    FreeForceConstantSpecs();
    atom_types.Free();
    ResetSymmetryState();
    program_folder = folder;
    current_file_path = folder + "/crystal.qnr";
    model_title = "P1 crystal";

    jsymop = 1;
    std::strcpy(symop_text[0].text, "X,Y,Z");
    symop_text_count = 1;
    acentric_group = 1;
    lattice_centring = 1;
    std::strcpy(lattice_letter, "P");
    point_group_number = 1;
    std::strcpy(point_group_schoenflies, "C1");
    std::strcpy(point_group_hm, "1");
    std::strcpy(space_group_hm, "P1");
    const double spacing = 2.0;
    cell_a = nx * spacing;
    cell_b = ny * spacing;
    cell_c = nz * spacing;
    cell_alpha = cell_beta = cell_gamma = 90.0 * deg_to_rad;
    no_translation_a = no_translation_b = no_translation_c = 0;
    for (double& a : pre_rotation_angles) a = 0.0;

    calc_type = symmetry_only = frequencies_only = conversion_mode = 0;
    cartesian_force_mode = refine_scale_factor = supercell_export_mode = 0;
    write_spectrum_plot = write_modes_text = 0;
    isotope_config_count = 1;
    ListingOptions = ListingFlags();

    GrowArray(atom_types, 1);
    atom_types.count = 1;
    atom_types[0] = AtomType{};
    atom_types[0].type_number = 6;
    atom_types[0].mass = 12.011;

    std::mt19937 random(17);
    std::uniform_real_distribution<double> jitter(-0.04, 0.04);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                if (input_atoms.full()) GrowArray(input_atoms, input_atoms.count + 20);
                InputAtom& a = input_atoms[input_atoms.count++];
                a = InputAtom{};
                char label[8];
                std::snprintf(label, sizeof label, "C%d", input_atoms.count);
                a.label = label;
                a.type = 6;
                a.x = (i + 0.25 + jitter(random)) / nx;
                a.y = (j + 0.25 + jitter(random)) / ny;
                a.z = (k + 0.25 + jitter(random)) / nz;
            }

    GrowArray(bond_specs, 1);
    bond_specs.count = 1;
    BondSpec& bond = bond_specs[0];
    GrowArray(bond.pairs, 1);
    bond.pairs.count = 1;
    bond.pairs[0] = {6, 6};
    bond.force = 4.5;
    bond.d_min = 1.5;
    bond.d_max = 2.4;
    bond.distance_exponent = 9;
    bond.distance_d0 = 1.5;

    GrowArray(angle_specs, 1);
    angle_specs.count = 1;
    AngleSpec& angle = angle_specs[0];
    GrowArray(angle.triples, 1);
    angle.triples.count = 1;
    angle.triples[0] = {6, 6, 6};
    angle.force = 0.4;
    angle.d_max1 = angle.d_max2 = 2.4;
    angle.angle_min = 70.0;
    angle.angle_max = 110.0;
    angle.angle_type = 0;

    // The program's own stages: location, then the plain solution.
    calculation_test_stages = CalculationTestStages();
}

// Rock salt as a P1 cell of n x n x n conventional cells (a = 5.64 A): 8 n^3
// atoms, Na at the face-centred places and Cl halfway along a, each bonded
// to its six neighbours at 2.82 A, with the right angles between them.
inline void SetUpRockSalt(int n)
{
    SetUpCrystal(1, 1, 1);
    model_title = "Rock salt P1";
    const double a = 5.64 * n;
    cell_a = cell_b = cell_c = a;
    input_atoms.count = 0;
    GrowArray(atom_types, 2);
    atom_types.count = 2;
    atom_types[0] = AtomType{};
    atom_types[0].type_number = 11;
    atom_types[0].mass = 22.98977;
    atom_types[1] = AtomType{};
    atom_types[1].type_number = 17;
    atom_types[1].mass = 35.453;
    const double face_centred[4][3] = {{0, 0, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                for (int kind = 0; kind < 2; ++kind)
                    for (const auto& p : face_centred) {
                        if (input_atoms.full()) GrowArray(input_atoms, input_atoms.count + 64);
                        InputAtom& atom = input_atoms[input_atoms.count++];
                        atom = InputAtom{};
                        char label[16];
                        std::snprintf(label, sizeof label, "%s%d", kind == 0 ? "Na" : "Cl", input_atoms.count);
                        atom.label = label;
                        atom.type = kind == 0 ? 11 : 17;
                        atom.x = (i + p[0] + 0.5 * kind) / n;
                        atom.y = (j + p[1]) / n;
                        atom.z = (k + p[2]) / n;
                    }
    BondSpec& bond = bond_specs[0];
    bond.pairs[0] = {11, 17};
    bond.force = 1.2;
    bond.d_min = 2.5;
    bond.d_max = 3.1;
    bond.distance_d0 = 2.82;
    AngleSpec& angle = angle_specs[0];
    GrowArray(angle.triples, 2);
    angle.triples.count = 2;
    angle.triples[0] = {17, 11, 17};
    angle.triples[1] = {11, 17, 11};
    angle.force = 0.1;
    angle.d_max1 = angle.d_max2 = 3.1;
    angle.angle_min = 80.0;
    angle.angle_max = 100.0;
}

}  // namespace bench
