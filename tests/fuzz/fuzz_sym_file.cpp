// A Cartesian symmetry file read as the point-group dialog reads one by its
// path, then the activity texts of every species it gave. The symmetry
// state is put back after each input, so every input starts from the same
// model.
#include "base/report.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"

#include "fuzz_folder.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Answers the browse question with Cancel; shows nothing.
class Quiet : public Reporter {
public:
    int Report(const std::string&, const std::string&, long style) override
    {
        return (style & wxCANCEL) ? wxCANCEL : wxOK;
    }
};

// Everything the reader may write: the symmetry state, the Cartesian
// operators and activities, and the species.
struct SymmetrySnapshot {
    SymmetrySnapshot()
    {
        std::memcpy(matrices, cartesian_symop_matrices, sizeof matrices);
        std::memcpy(ir, cartesian_ir_activity, sizeof ir);
        std::memcpy(raman, cartesian_raman_activity, sizeof raman);
        for (int k = 0; k <= kMaxSpecies; ++k) species[k] = species_table[k];
    }
    void Restore() const
    {
        symmetry.Restore();
        std::memcpy(cartesian_symop_matrices, matrices, sizeof matrices);
        std::memcpy(cartesian_ir_activity, ir, sizeof ir);
        std::memcpy(cartesian_raman_activity, raman, sizeof raman);
        for (int k = 0; k <= kMaxSpecies; ++k) species_table[k] = species[k];
        species_per_pass = per_pass;
        species_count = species_total;
        max_species_functions = functions;
        point_group_choice = choice;
        symmetry_file_name = file_name;
    }

    SymmetryStateCopy symmetry;
    double matrices[kMaxSymops][3][3];
    int ir[3][2], raman[6][2];
    SpeciesRecord species[kMaxSpecies + 1];
    int per_pass = species_per_pass, species_total = species_count, functions = max_species_functions;
    int choice = point_group_choice;
    std::string file_name = symmetry_file_name;
};

struct Setup {
    Setup() { symop_capacity = kMaxSymops; }
    FuzzFolder folder{"queltan-fuzz-sym"};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Made for this input, gone with it.
    Setup setup;
    const std::string path = setup.folder.Write("group.sym", data, size);
    Quiet quiet;
    Reporter* previous = SetReporter(&quiet);
    const SymmetrySnapshot saved;
    jsymop = 3;
    point_group_choice = 57;
    symmetry_file_name = path;
    if (ReadSymFile() == 1) {
        std::string ir, raman;
        for (int k = 1; k <= species_count; ++k) GetSpeciesActivity(ir, raman, k);
    }
    saved.Restore();
    SetReporter(previous);
    std::remove(path.c_str());
    return 0;
}
