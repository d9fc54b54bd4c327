// Per-calculation work and result arrays.
#include "calc/results.h"

void FreeCalculationResults()
{
    // The calculation's arrays join here as the driver gains them.
}
