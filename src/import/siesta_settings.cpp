/*
 * Holds the SIESTA import's options and callbacks; the reset changes the options only.
 */
#include "import/siesta_settings.h"

int siesta_no_translation[3] = {0, 0, 0};
int siesta_read_force_matrix = 0;
SiestaAsker siesta_asker;

void ResetSiestaSettings()
{
    siesta_no_translation[0] = siesta_no_translation[1] = siesta_no_translation[2] = 1;
    siesta_read_force_matrix = 1;
}
