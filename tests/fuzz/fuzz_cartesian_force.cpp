// A Cartesian force file read for a sample model's two primary atoms (21
// numbers): a refused file leaves the matrix in use as it was, a file read
// gives numbers the calculation can take; the model, which does not keep
// the matrix, still saves and opens again as itself.
#include "base/file_fields.h"
#include "calc/cartesian_force_file.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/results.h"

#include "reader_fuzz.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReaderIntoModel("forces.car", data, size, [](const std::string& path) {
        const int saved_atoms = primary_atom_count;
        const int saved_refine = refine_scale_factor;
        const std::string saved_path = cartesian_force_file;
        primary_atom_count = 2;
        refine_scale_factor = 1;
        cartesian_force_file = path;
        cartesian_force_matrix.assign(21, 7.0);
        const bool read = ReadCartesianForceFile();
        for (double v : cartesian_force_matrix)
            if (read ? !(std::fabs(v) <= kLargestFileNumber) : v != 7.0)
                StopTarget(read ? "a matrix element is no number the file keeps" : "a refused file changed the matrix",
                           std::to_string(v));
        primary_atom_count = saved_atoms;
        refine_scale_factor = saved_refine;
        cartesian_force_file = saved_path;
        LargeDoubleArray().swap(cartesian_force_matrix);
        return read;
    });
    return 0;
}
