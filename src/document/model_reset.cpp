// The resets of the whole model.
#include "document/model_reset.h"

#include "calc/calculation_driver.h"
#include "model/force_specs.h"
#include "model/observed_spectra.h"
#include "model/tables.h"
#include "symmetry/species.h"

// The innermost reset: FreeObservedData, ClearModelForLoad and ResetModel all run through it, so
// whatever is freed here also goes in those wider resets, while input_atoms survives only a direct
// call.
void FreeObservedMeasurements()
{
    observed_frequency_count = 0;
    FreeObservedWavenumbers();
    FreeObservedSpectra();
}

void FreeObservedData()
{
    input_atoms.Free();
    FreeObservedMeasurements();
}

void ClearModelForLoad()
{
    FreeObservedData();
    FreeForceConstantSpecs();
    FreeCalculationResults();
}

void ResetModel() { ClearModelForLoad(); }
