// The Assassin's walling behaviours: it finds its wall, waits there (hidden or seen) until its target
// walks into the zone it watches, and from an edge slides out along its wall towards the target and back.
#pragma once

namespace scripts::Assassin
{

int bhv_WallStart();
int bhv_HideEdge();
int bhv_HideWall();
int bhv_WallWait();
int bhv_Wall();
int bhv_SlideIn();
int bhv_SlideOut();

} // namespace scripts::Assassin
