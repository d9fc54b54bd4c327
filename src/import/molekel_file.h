// The Molekel mode file (.mkl): the structure and the calculated normal
// modes of the current isotope configuration for the outside Molekel
// viewer, which animates them.
#pragma once

// Asks for the file (choose_exchange_file, import/exchange_chooser.h) and
// writes it: the primary atoms of the last calculation (atomic number and
// Cartesian position in the current orientation), then the modes in blocks
// of three from the lowest of the final frequency list, each with its
// species, frequency and the displacements of every atom times the atoms
// window's Scale. Shows "No modes file loaded" without a modes file; a
// mode record that cannot be read stops the writer with a message and
// leaves no file.
void WriteMolekelFile();
