// The IXS run through the outside lattice-dynamics program VIBRATOR
// (command "vibra"): the supercell force model and the Q of IxsParameters
// go to it in the work files, and its modes at that Q, read back from
// IXSwork.vectors, become the modes of isotope configuration 0 with their
// IXS intensities.
#pragma once

#include <functional>

// Reads the scattering factors, sets the added-cell counts to 1, works out
// Q, writes the work files in the run's private folder (the supercell force file
// too while it is out of date, end_of_job_sound being called after its
// run), starts "vibra" there with IXSwork.fdf as its standard input and
// waits for it. Nothing else happens while it runs; Esc ends it. Then
// IXSwork.vectors is read whole, and only then are the new modes stored.
// True when the program ran and all its modes were read; otherwise the
// user has been told why (a failed or stopped program: "Execution of
// VIBRATOR failed") and the modes are as they were.
bool RunIxsCalculation(const std::function<void()>& end_of_job_sound = {});

// While the outside program runs: false once Esc is down (the run then ends
// it). Replaceable for tests.
extern std::function<bool()> ixs_keep_waiting;
