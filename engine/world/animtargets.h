// stand-in: animation targets and the linked handles of animated objects are not built yet; clearing a
// world's does nothing.
#pragma once

struct WOR_World;

void WOR_ClearAnimationTargets(WOR_World* world);
