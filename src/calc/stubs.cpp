// Minimal stand-in for the calculation driver until it is written.
#include "calc/calculation_driver.h"

#include "calc/results.h"
#include "model/force_specs.h"
#include "model/tables.h"

void ResetModel()
{
    FreeObservedData();
    FreeForceConstantSpecs();
    FreeCalculationResults();
}

void SetBusyState(int) {}
