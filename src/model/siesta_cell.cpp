/*
 * Defines both cell matrices, starting as the identity, its own inverse.
 */
#include "model/siesta_cell.h"

double siesta_cell_vectors[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
double siesta_cell_inverse[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
