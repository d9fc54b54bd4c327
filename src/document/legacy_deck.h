// Input decks (.qnv): card images whose fields stand in fixed columns,
// each record read with its own FORMAT through the FORMAT record reader,
// into the same model tables as the data file.
#pragma once

#include <string>

// Reads the deck at path into the model. The read starts from the presets
// of every load (PresetModelForLoad); the caller has freed the observed
// data and the force-constant records (FreeObservedData,
// FreeForceConstantSpecs). The model gets the deck's operators as custom
// symmetry. Returns true when the deck was read to its last card; false
// after a reported failure (" Data file not found", "Error reading data
// file", a cell no calculation can take), when the model holds what was
// read before it and the caller puts the user's model back. The deck's
// file is closed on every way out.
bool ReadLegacyDataFile(const std::string& path);
