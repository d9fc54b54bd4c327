// Per-calculation work and result arrays (freed at the start of every run
// and whenever the model is replaced).
#pragma once

// Closes the modes file and frees every per-calculation array; a second call
// does nothing more.
void FreeCalculationResults();
