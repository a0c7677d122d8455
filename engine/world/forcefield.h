// stand-in: the force-field manager is not built yet.
#pragma once

void FF_Init();
void FF_Free();
