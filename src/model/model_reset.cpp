// The resets of the model before a load: observed data, specifications and
// calculation results.
#include "base/report.h"
#include "run/results.h"
#include "model/force_specs.h"
#include "model/observed_spectra.h"
#include "model/tables.h"
#include "symmetry/species.h"

void FreeObservedWavenumbers()
{
    for (SpeciesRecord& species : species_table) {
        species.mode_count = 0;
        for (int c = 0; c < kIsotopeConfigurations; ++c) {
            // Swapping with an empty temporary gives the memory back; clear() would be free to
            // keep it.
            std::vector<ObservedWavenumber>().swap(species.fobs[c]);
            species.fobs_count[c] = 0;
            species.fobs_capacity[c] = 0;
        }
    }
}

void FreeObservedData()
{
    input_atoms.Free();
    // The total over the species goes to 0 together with the counts it sums.
    observed_frequency_count = 0;
    FreeObservedWavenumbers();
    FreeObservedSpectra();
}

void ClearModelForLoad()
{
    // This frees the input atoms as well, through FreeObservedData.
    FreeObservedData();
    FreeForceConstantSpecs();
    FreeCalculationResults();
}
