// stand-in: world files and world loading are not built yet: setting an object up in a world files it
// into the world's tables and marks it set up.
#pragma once

struct OBJ_GameObject;
struct WOR_World;

void WOR_SetUpObject(WOR_World* world, OBJ_GameObject* object, int registerArgument);
