// The view-spot pool: while its track 4 runs, an actor whose place leaves the camera's view cone
// (cosine 0.7) is released, and a free spot in the wider cone (cosine 0.5) receives the group's first
// free actor, or its farthest one when the spot is nearer than it. The actors and spots are loaded
// objects: nothing here destroys them.
#pragma once

#include "scripts/enemies/coordination/object_viewspotpool_model.h"

namespace scripts::Object_ViewSpotPool
{

int bhv_Messages();
int bhv_Init();
int bhv_Frame();

} // namespace scripts::Object_ViewSpotPool
