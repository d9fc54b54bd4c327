// gemmi (python3-gemmi, run by the system's /usr/bin/python3) as the
// independent reader of structure files in tests. A reader without an
// independent parser of its own format is checked across formats: the same
// structure written by hand in its format and as a CIF must import to the
// model that gemmi reads from the CIF.
#pragma once

#include <array>
#include <string>
#include <vector>

struct GemmiSite {
    std::string label;
    int atomic_number = 0;
    double fract[3] = {0, 0, 0};
};

struct GemmiStructure {
    bool ok = false;
    double cell[6] = {0, 0, 0, 0, 0, 0};   // Angstrom and degrees
    int sg_number = 0;
    std::string hall;
    std::vector<GemmiSite> sites;
    // The whole cell's atoms: every site under every operator of the group,
    // wrapped into [0, 1), special positions counted once.
    int atoms_in_cell = 0;
};

// Runs script with the system's python and returns what it printed; empty
// when python or a module the script imports is missing or it failed.
std::string RunPython(const std::string& script);

// RunPython with "import gemmi" already done.
std::string RunGemmi(const std::string& script);

// gemmi.read_small_structure of a CIF file; a block that names its group
// only by its Hall symbol gets the group of that symbol.
GemmiStructure ReadCifWithGemmi(const std::string& path);

using Xyz = std::array<double, 3>;

struct GemmiFractions {
    bool ok = false;
    double matrix[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};   // fractional = matrix * Cartesian
    std::vector<Xyz> fractions;
};

// gemmi's fractionalisation matrix of cell (Angstrom and degrees) and its
// fractional coordinates of the Cartesian positions.
GemmiFractions FractionalizeWithGemmi(const double cell[6], const std::vector<Xyz>& positions);
