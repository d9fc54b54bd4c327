// Minimal stand-in for the Molekel file writer until it is written: writes
// nothing, shows nothing.
#include "import/molekel_file.h"

void WriteMolekelFile() {}
