// stand-in: the animation step and the pose pass of a world, the reset of an animated object and the
// drawing of its skeleton are not built yet: an animation record holds nothing they would move or draw,
// so they do nothing.
#pragma once

struct OBJ_GameObject;
struct WOR_World;

// The actions and animations of the world's animated objects.
void ANI_StepWorld(WOR_World* world);
// The late step: the channel objects take their poses.
void ANI_PoseWorld(WOR_World* world);
// Returns an animated object to its loaded state.
void ANI_Reset(OBJ_GameObject* object);
// Poses and draws the channels of an animated object.
void ANI_DisplaySkeleton(OBJ_GameObject* object);
