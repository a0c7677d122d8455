// A tuning value that scripts share between their collision probes: one float for the program's run,
// set at engine start and never reset per world.
#pragma once

extern float COL_SharedFloat;

// Sets the shared float to its start value, 0.5.
void COL_InitSharedFloat();
