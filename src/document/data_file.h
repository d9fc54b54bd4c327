// The program's own data file (.qnr): the whole model and the settings that
// belong to it, one keyword record per line after the title line.
#pragma once

#include <string>

// Writes the whole model to path (through a temporary file in the same
// folder that replaces path only when everything was written). Returns
// false after a reported failure; the old file is then untouched.
bool WriteDataFile(const std::string& path);

// Reads the data file at path into the model, which the caller has emptied
// with ClearModelForLoad. Returns true when the file was read to its end
// and held a version record; false after any reported failure (the model
// then holds what was read before the failure, so callers that must keep
// the user's model read into a fresh one).
bool ReadDataFile(const std::string& path);

// destination = text, or "*" when text is empty or only blanks and line feeds.
void BlankToStar(std::string& destination, const std::string& text);
