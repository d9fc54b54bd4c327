// The closing pages of a calculation's listing: the force constants a
// refinement moves, the table of calculated against observed wavenumbers of
// every isotope configuration with its deviation summaries, and the force
// constants ranked by their contribution to the modes.
#pragma once

// The refined force constants (descriptor refinement index not 0) as
// "%3d:%9.4f " entries (number, value), six to a line, under
// " Force constants selected and starting values:" (after_cycle false) or
// " --- Cycle %3d - New values of force constants:".
void ListForceConstantValues(bool after_cycle, int cycle);

// The list of frequencies of each isotope configuration solved (only the
// first in a Gauss-Newton refinement), with the spectrum-file rows of every
// mode, the NRVS factors, and the deviation summaries. Leaves
// current_isotope_config at 0.
void ListFrequencies();

// Closes the symmetry scratch file, lists the ranked contributions of every
// force constant (unless the listing leaves them out or the run is on a
// Cartesian force matrix) and frees them. Each force constant is listed
// with the value the modes were calculated with.
void ListRankedContributions();

// One force constant of the ranked table: "%3d %6.3f" (index + 1, value),
// then its ranked modes four to a line, " / %6.1f %4s %3d" (wavenumber,
// species, contribution in percent rounded half away from zero), further
// lines indented by ten blanks.
void PrintRankedContributionLine(int index, double value);
