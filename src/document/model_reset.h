// The resets of the whole model: before a load, and at program end. They
// reach the tables of several subsystems (input atoms, species, observed
// spectra, force-constant records, calculation results).
#pragma once

// Empties the model before a data file is read: observed data and input
// atoms, force-constant specifications, calculation results. Atom types,
// settings and symmetry stay (the reader overwrites them).
void ClearModelForLoad();

// Frees input_atoms and the observed data: species mode counts, observed
// wavenumber lists, observed spectra (names back to "No data").
void FreeObservedData();
// The same without the input atoms: what was observed of a model that an
// import has replaced.
void FreeObservedMeasurements();

// The full reset at program end: observed data, force-constant records and
// calculation results are freed, as before a load.
void ResetModel();
