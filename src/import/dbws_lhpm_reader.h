// The readers of the structure in the control files of two Rietveld
// programs, DBWS and LHPM: one phase's cell, symbol and atoms, the other
// records passed over in their fixed order.
#pragma once

// DBWS (a file in the older 9002 layout is read on a second attempt).
bool ImportDbwsFile();
// LHPM.
bool ImportLhpmFile();

// The reader of both: lhpm false reads a DBWS file, true an LHPM file.
bool ImportDbwsLhpmFile(bool lhpm);
