// Minimal stand-in until the Basic Operating Parameters dialog is written.
#include "app/basic_parameters.h"

void ShowBasicParametersDialog() {}
