// stand-in: the grid natives' filter objects are not built yet.
#pragma once

struct OBJ_GameObject;

// The grid natives' filter objects A and B; world re-initialisation clears both.
extern OBJ_GameObject* AI_Grid_FilterObjects[2];
