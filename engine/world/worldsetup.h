// Setting an object up in a world after loading: its tables, group use, display state refresh (use counts
// of the loaded display records, the blending bit, the particle cache), its animation start and the
// broad-phase rebuild; the reset of every particle cache of a world.
#pragma once

struct OBJ_GameObject;
struct WOR_World;

void WOR_SetUpObject(WOR_World* world, OBJ_GameObject* object, int registerArgument);
// Every particle generator (graphic type 11) among the world's objects drops its cached particle entries
// and starts again from an empty list.
void WOR_ResetVisualCaches(WOR_World* world);
