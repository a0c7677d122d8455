// stand-in: the drawing of an animated object's skeleton is not built yet: it draws nothing.
#pragma once

struct OBJ_GameObject;

// Poses and draws the channels of an animated object.
void ANI_DisplaySkeleton(OBJ_GameObject* object);
