// The Molekel mode file (.mkl): the structure and the calculated normal
// modes for the outside Molekel viewer, which animates them.
#pragma once

// Writes the Molekel file of the current structure and modes.
void WriteMolekelFile();
