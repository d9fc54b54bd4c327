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

// Everything the reader may write.
struct SymmetrySnapshot {
    SymmetrySnapshot()
    {
        std::memcpy(matrices, cartesian_symop_matrices, sizeof matrices);
        std::memcpy(rotation, symop_rotation, sizeof rotation);
        std::memcpy(translation, symop_translation, sizeof translation);
        std::memcpy(hm, space_group_hm, sizeof hm);
        std::memcpy(hall, space_group_hall, sizeof hall);
        std::memcpy(number_text, space_group_number_text, sizeof number_text);
        std::memcpy(group_hm, point_group_hm, sizeof group_hm);
        std::memcpy(schoenflies, point_group_schoenflies, sizeof schoenflies);
        std::memcpy(ir, cartesian_ir_activity, sizeof ir);
        std::memcpy(raman, cartesian_raman_activity, sizeof raman);
        for (int k = 0; k <= kMaxSpecies; ++k) species[k] = species_table[k];
    }
    void Restore() const
    {
        std::memcpy(cartesian_symop_matrices, matrices, sizeof matrices);
        std::memcpy(symop_rotation, rotation, sizeof rotation);
        std::memcpy(symop_translation, translation, sizeof translation);
        std::memcpy(space_group_hm, hm, sizeof hm);
        std::memcpy(space_group_hall, hall, sizeof hall);
        std::memcpy(space_group_number_text, number_text, sizeof number_text);
        std::memcpy(point_group_hm, group_hm, sizeof group_hm);
        std::memcpy(point_group_schoenflies, schoenflies, sizeof schoenflies);
        std::memcpy(cartesian_ir_activity, ir, sizeof ir);
        std::memcpy(cartesian_raman_activity, raman, sizeof raman);
        for (int k = 0; k <= kMaxSpecies; ++k) species_table[k] = species[k];
        acentric_group = acentric;
        parsed_symop_count = parsed;
        symop_count = count;
        species_per_pass = per_pass;
        species_count = species_total;
        max_species_functions = functions;
        point_group_number = group;
        space_group_number = number;
        symop_text_count = texts;
        jsymop = option;
        point_group_choice = choice;
        symmetry_file_name = file_name;
    }

    double matrices[kMaxSymops][3][3];
    SymmetryMatrix rotation[kMaxSymops];
    double translation[3][kMaxSymops];
    char hm[kSpaceGroupSymbolWidth], hall[kSpaceGroupSymbolWidth], number_text[kSpaceGroupNumberTextWidth];
    char group_hm[sizeof point_group_hm], schoenflies[sizeof point_group_schoenflies];
    int ir[3][2], raman[6][2];
    SpeciesRecord species[kMaxSpecies + 1];
    int acentric = acentric_group, parsed = parsed_symop_count, count = symop_count;
    int per_pass = species_per_pass, species_total = species_count, functions = max_species_functions;
    int group = point_group_number, number = space_group_number, texts = symop_text_count;
    int option = jsymop, choice = point_group_choice;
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
