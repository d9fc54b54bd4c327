// The ORTEP reader: the structure part of an ORTEP input deck (title,
// cell, operator cards and atom card pairs), read as fixed-column cards.
#pragma once

// True when the deck was read and the import finished; the deck's
// operators are the symmetry, whatever the symmetry-source option says.
bool ImportOrtepFile();
