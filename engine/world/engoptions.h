// stand-in: the engine's options record is not built yet; only the blood-off option that the menus and the
// scripts read is kept.
#pragma once

// 1: no blood.
void ENG_SetBloodOff(int off);
int ENG_IsBloodOff();
