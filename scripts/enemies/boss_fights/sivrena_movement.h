// How the boss moves on the navigation grid: its sight turned at a rate that grows by what it does, its
// place kept on free cells (sliding round its target), its lunges, its path requests and the blocked-way
// test of its navigation update.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

void fn_Orientation_Update(ObjRef actor);
void fn_Navigation_GRID_WALL_Process(ObjRef actor);
// 1 two circles cross and a free point was found on one side, 2 the nearest free point to the point, 0
// none; mode 1 puts the boss there.
void fn_Grid_SlideAround(ObjRef actor, std::int32_t* out, std::int32_t mode, const MATH_Vector& centre, float r1,
                         const MATH_Vector& point, float r2);
// The lunge towards a point step short of the target: progress -1 follows the running action (ten times
// its progress), slide leaves the boss where it is, keepHeight takes the target's height.
void fn_Move_TowardsTarget(ObjRef actor, std::int32_t* moved, float step, float progress, std::int32_t slide,
                           std::int32_t keepHeight);
void fn_Navigation_UpdateRequest(ObjRef actor);
// Side 1 ahead, 2 behind: the cell one unit that way and its two neighbours across the sight all blocked.
void fnb_Navigation_BlockedAhead(ObjRef actor, std::int32_t* out, std::int32_t side);

} // namespace scripts::Sivrena
