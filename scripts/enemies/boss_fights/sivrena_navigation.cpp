// The boss model's copies of the navigation procedures: every step, the cell marked only while the grid
// keeping is on, a search at most every 5 s that accepts only held cells, the fight manager told of the
// target only while the universe uses it, the instant turn stopping the model's own turn.
#include "scripts/enemies/boss_fights/sivrena.h"

#include "scripts/enemies/boss_fights/sivrena_movement.h"
#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/common/common_navigation.h"

namespace scripts::Sivrena
{
namespace
{
// Takes the common description for this model's rows and overrides what differs for this boss.
// Being consteval it runs while compiling, so the finished copy is a constant.
consteval common::NavCopy NavigationMakeCopy()
{
    common::NavCopy c = common::NavCopyOf(kModelKey, kStatedRows);
    c.occupyNeedsActive = true;
    // The shared code gets this model's own test as a function pointer, so the signature must stay
    // actor, result, side.
    c.blockedAheadTest = fnb_Navigation_BlockedAhead;
    c.search.setsCellTypes = true;
    // Copied from pathDelay and not stated as a number, so both stay equal; a change to pathDelay
    // made after this line would not reach idleDelay.
    c.idleDelay = c.pathDelay;
    // Animation event 552 writes this variable, which is how an animation can influence the
    // turning.
    c.turnHold = VarOf<float>(kStatedRows, "mf_Turn_Hold");
    c.turnRate = VarOf<float>(kStatedRows, "mf_TurnRate");
    c.reportsWithFightSwitch = true;
    c.reassertsTarget = true;
    return c;
}
// One constant serves all the wrappers below. It holds no state of a boss; which boss is meant
// comes in with actor on each call.
constexpr common::NavCopy kNav = NavigationMakeCopy();
} // namespace

// This and the following functions only add kNav to the call. A change meant for this boss alone
// belongs in NavigationMakeCopy, since a change in the common procedures reaches any model built
// on them.
void fn_Navigation_UpdateState(ObjRef actor)
{
    common::Nav_UpdateState(kNav, actor);
}
void fn_Grid_ReleaseCell(ObjRef actor)
{
    common::Grid_ReleaseCell(kNav, actor);
}
void fn_Grid_OccupyCell(ObjRef actor)
{
    common::Grid_OccupyCell(kNav, actor);
}
void fn_Grid_UpdateOccupiedCell(ObjRef actor)
{
    common::Grid_UpdateOccupiedCell(kNav, actor);
}
void fn_Target_SmoothSpeed(ObjRef actor, const MATH_Vector& sample)
{
    common::Target_SmoothSpeed(kNav, actor, sample);
}
void fn_Navigation_SmoothSpeed(ObjRef actor, const MATH_Vector& sample)
{
    common::Nav_SmoothSpeed(kNav, actor, sample);
}
void fn_Target_ResetSpeedSamples(ObjRef actor, const MATH_Vector& sample)
{
    common::Target_ResetSpeedSamples(kNav, actor, sample);
}
void fn_Navigation_ResetSpeedSamples(ObjRef actor, const MATH_Vector& sample)
{
    common::Nav_ResetSpeedSamples(kNav, actor, sample);
}

void fn_Navigation_FindPath(ObjRef actor, const MATH_Vector& destination)
{
    common::Nav_FindPath(kNav, actor, destination);
}
void fn_Navigation_PathAvoidWalls(ObjRef actor, std::int32_t count)
{
    common::Nav_PathAvoidWalls(kNav, actor, count);
}
void fn_Navigation_ResetPath(ObjRef actor)
{
    common::Nav_ResetPath(kNav, actor);
}
void fnb_Navigation_HasPath(ObjRef actor, std::int32_t* out)
{
    common::Nav_HasPath(kNav, actor, out);
}
void fn_Navigation_PathCleanUp(ObjRef actor, std::int32_t* out, std::int32_t count)
{
    common::Nav_PathCleanUp(kNav, actor, out, count);
}
void fn_Navigation_PathDebugDisplay(ObjRef actor)
{
    common::Nav_PathDebugDisplay(kNav, actor);
}
void fn_Navigation_CheckTargetMoved(ObjRef actor)
{
    common::Nav_CheckTargetMoved(kNav, actor);
}
// The result is a squared distance, so a limit compared with it must be squared as well: 3 units
// are 9.
void fnf_PathPoint_DistanceSq(ObjRef actor, float* out, std::int32_t which)
{
    common::PathPoint_DistanceSq(kNav, actor, out, which);
}
void fnb_Fight_IsIdle(ObjRef actor, std::int32_t* out)
{
    common::Fight_IsIdle(kNav, actor, out);
}

void fn_Navigation_FollowPath(ObjRef actor)
{
    common::Nav_FollowPath(kNav, actor);
}
void fni_Navigation_IsCornerPassed(ObjRef actor, std::int32_t* out, float limit)
{
    common::Nav_IsCornerPassed(kNav, actor, out, limit);
}
void fn_Navigation_AimAtPathPoint(ObjRef actor)
{
    common::Nav_AimAtPathPoint(kNav, actor);
}

void fn_SetDestination(ObjRef actor, const MATH_Vector& point)
{
    common::SetDestination(kNav, actor, point);
}
void fn_SetWantedSight(ObjRef actor, const MATH_Vector& direction, std::int32_t onlyIfChanged)
{
    common::SetWantedSight(kNav, actor, direction, onlyIfChanged);
}
void fn_SetSight(ObjRef actor, ObjRef target, float fraction, std::int32_t allowBackward)
{
    common::SetSight(kNav, actor, target, fraction, allowBackward);
}

// Letting go of the target runs through here too, with kNoObject, as ForgetOther does. Writing
// mo_Target directly would pass by the shared target handling that the copy's switches set up.
void fn_SetTarget(ObjRef actor, ObjRef target)
{
    common::SetTarget(kNav, actor, target);
}
void fnf_GetTargetDistanceSq(ObjRef actor, float* out, ObjRef target, std::int32_t noOwnSpeed)
{
    common::GetTargetDistanceSq(kNav, actor, out, target, noOwnSpeed);
}

} // namespace scripts::Sivrena
