#include "import/siesta_settings.h"

double siesta_cell_vectors[9] = {};
double siesta_cell_inverse[9] = {};
