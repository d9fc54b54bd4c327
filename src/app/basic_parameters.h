// The Basic Operating Parameters dialog.
#pragma once

void ShowBasicParametersDialog();
