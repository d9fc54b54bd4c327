// C2v as a symmetry file stored in a data file (a CFTT block, put after
// the species records of the water sample, where the writer puts it): the
// four operators, the activities, and the species A1 (z), A2 (xy), B1 (x),
// B2 (y) with their rigid motions Tx Ty Tz Rx Ry Rz. Its operators do not
// turn with the cell.
#pragma once

inline const char* const kWaterC2vFileBlock =
    "CFTT c2v.sym\n"
    "4 4\n"
    "1 0 0  0 1 0  0 0 1\n-1 0 0  0 -1 0  0 0 1\n1 0 0  0 -1 0  0 0 1\n-1 0 0  0 1 0  0 0 1\n"
    " 3 1  4 1  1 1\n 1 1  1 2  1 3  2 1  3 1  4 1\n"
    " A1 1 1 1\n 0 0 1 0 0 0\n 0 0 1\n 1.0\n"
    " A2 1 1 1\n 0 0 0 0 0 1\n 1 1 0\n 1.0\n"
    " B1 1 1 1\n 1 0 0 0 1 0\n 1 0 0\n 1.0\n"
    " B2 1 1 1\n 0 1 0 1 0 0\n 0 1 0\n 1.0\n";
