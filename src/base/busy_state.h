// Empty hooks around long work (1 starts, 0 ends): the space-group builder
// and the calculation driver mark their work with them.
#pragma once

void SetBusyState(int busy);
void BeginBusyState();
void EndBusyState();
