// A wall action the probe stored for later: a low edge of the height at the point, faced along +y, with
// the step's start and end actions 120 and 121.
#pragma once

#include "scripts/kit/vars.h"
#include "scripts/player/talvan_vars.h"

inline void StoreDeferredWallAction(AI_Instance* player, float height, const MATH_Vector& point)
{
    namespace T = scripts::Talvan;
    scripts::Set(player, T::mf_DeferredWallHeight, height);
    scripts::Set(player, T::mi_DeferredWallFlags, 0x402403);
    scripts::Set(player, T::mv_DeferredWallPoint, point);
    scripts::Set(player, T::mv_DeferredWallDir, MATH_Vector{0.0f, 1.0f, 0.0f});
    scripts::Set(player, T::mv_DeferredWallNormal, MATH_Vector{0.0f, -1.0f, 0.0f});
    scripts::Set(player, T::mi_DeferredWallKind, 120);
    scripts::Set(player, T::mi_DeferredWallAction, 121);
}
