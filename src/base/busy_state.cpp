/*
 * Begin and end both go through SetBusyState, which ignores its argument.
 */
#include "base/busy_state.h"

void SetBusyState(int) {}
void BeginBusyState() { SetBusyState(1); }
void EndBusyState() { SetBusyState(0); }
