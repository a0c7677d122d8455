// stand-in: the swept-sphere pass for fast objects is not built yet; it sweeps nothing.
#pragma once

struct WOR_World;

void SWEEP_WorldPass(WOR_World* world);
