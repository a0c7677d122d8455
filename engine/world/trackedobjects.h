// stand-in: the engine's table of tracked objects is not built yet; nothing is tracked.
#pragma once

struct OBJ_GameObject;

// Clears every reference of the table to the object.
void ENG_ForgetTrackedObject(OBJ_GameObject* object);
