#include "calc/generated_atoms.h"

GrowableTable<GeneratedAtom> genat;
GrowableTable<int> iprim;
int primary_atom_count = 0;
int rotated_translation_axes[3] = {1, 1, 1};
