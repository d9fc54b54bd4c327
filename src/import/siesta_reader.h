// The import of a structure from the SIESTA program: the cell and the atoms
// of its .XV file (lengths in bohr), taken in fixed orientation, and on
// request its .FC force-constant file, averaged over the two displacement
// directions, made symmetric, converted from eV/A^2 to mdyn/A and written
// as the .car file beside the .XV file for the calculation to use.
#pragma once

// Asks for the options and the files itself. True when the structure was
// imported (with the force matrix when asked for and given); false on
// Cancel or failure, also when the force step fails after the structure
// was read: the import is one, and the caller puts the model back.
bool ImportSiestaFile();
