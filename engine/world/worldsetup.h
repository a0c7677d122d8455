// Setting an object up in a world after loading: its tables, group use, display state refresh (use counts
// of the loaded display records, the blending bit), its animation start and the broad-phase rebuild.
#pragma once

struct OBJ_GameObject;
struct WOR_World;

void WOR_SetUpObject(WOR_World* world, OBJ_GameObject* object, int registerArgument);
