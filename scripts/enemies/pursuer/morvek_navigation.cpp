// Morvek's copies of the navigation procedures: only the position, the sight and the unscaled speed
// sampled, its mark kept whatever the fight, the pursuit search (every 1.5 s by its own request, over the
// object it plans with), the passed-point walk, a destination straight above reported.
#include "scripts/enemies/pursuer/morvek_navigation.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/common/common_navigation.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_rows.h"
#include "scripts/kit/vars.h"

namespace scripts::Morvek
{
namespace
{
// Starts from the shared defaults for this model and its stated rows, then overrides only what
// differs here. The result is a compile-time constant, so nothing can change these choices during
// play.
consteval common::NavCopy MakeCopy()
{
    common::NavCopy c = common::NavCopyOf(kModelKey, kStatedRows);
    c.samplesCells = false;
    c.ownSpeedFactor = 1.0f;
    c.search = {.pursuit = true, .setsCellTypes = false, .pathDelay = 1.5f, .checkDelay = 2.0f, .searchFactor = 0.9f};
    // Takes the copy's own checkDelay, a separate member from the 2.0 just written into search;
    // changing one leaves the other as it is.
    c.idleDelay = c.checkDelay;
    c.reportsNoHeading = true;
    return c;
}
constexpr common::NavCopy kNav = MakeCopy();
// The string picks the row, not the constant's name: kNavigationState is the actor's mi_State,
// while mi_Nav_State is the navigation's own state. The two behaviour variables hold function
// addresses, 32 bits wide.
constexpr auto mi_Nav_State = VarOf<std::int32_t>(kStatedRows, "mi_Nav_State");
constexpr auto kNavigationNavPathIndex = VarOf<std::int32_t>(kStatedRows, "mi_Nav_PathIndex");
constexpr auto mf_Nav_PathDelay = VarOf<float>(kStatedRows, "mf_Nav_PathDelay");
constexpr auto kNavigationNavTarget = VarOf<ObjRef>(kStatedRows, "mo_Nav_Target");
constexpr auto kNavigationState = VarOf<std::int32_t>(kStatedRows, "mi_State");
constexpr auto kNavigationBhvAfterApproach = VarOf<std::uint32_t>(kStatedRows, "mo_Bhv_AfterApproach");
constexpr auto mfn_Bhv_Fallback = VarOf<std::uint32_t>(kStatedRows, "mfn_Bhv_Fallback");
} // namespace

void fn_Navigation_UpdateRequest(ObjRef actor)
{
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::uint32_t navigation = Get(self, kNavigationBhvAfterApproach);
    // A path already found (state 1) is left alone while track 2 runs some function other than the
    // navigation behaviour. In another state the request goes on, whichever function runs.
    if (AI_Flow_IsTrackFunction(2, ADDR32_ToPtrAs<AI_Function>(navigation)) == 0 && Get(self, mi_Nav_State) == 1)
    {
        return;
    }
    // Comes before the delay and the state are read, so that a change it makes to either counts in
    // this same call.
    fn_Navigation_CheckTargetMoved(actor);
    // An exact comparison: the delay must have reached 0 itself, and a remainder of either sign
    // ends the call.
    if (Get(self, mf_Nav_PathDelay) != 0.0f)
    {
        return;
    }
    switch (Get(self, mi_Nav_State))
    {
    // State 1 has its path, so the delay is armed again and no search runs. The 1.5 repeats kNav's
    // pathDelay as a literal; to keep the two equal, change both.
    case 1:
        Set(self, mf_Nav_PathDelay, 1.5f);
        return;
    case 2:
    case 3:
        break;
    // State 4 may plan only without a path, index -1; with one it is left to go on.
    case 4:
        if (Get(self, kNavigationNavPathIndex) != -1)
        {
            return;
        }
        break;
    default:
        return;
    }
    // Starting at 0 makes an answer that is not written count as busy, which skips the search.
    std::int32_t idle = 0;
    fnb_Fight_IsIdle(actor, &idle);
    if (idle == 0)
    {
        return;
    }
    fn_Navigation_FindPath(actor, PositionOf(Get(self, kNavigationNavTarget)));
    // The search has no return value; its outcome is read from the path index, and -1 means that
    // no path was found.
    if (Get(self, kNavigationNavPathIndex) == -1)
    {
        fn_Action_Change(actor, 4, -1, 1, 1);
        Set(self, kNavigationState, 2);
        fn_Behaviour_Switch(actor, Get(self, mfn_Bhv_Fallback));
        return;
    }
    // Both states go in before the switch, so the behaviour taking over finds them already set.
    Set(self, mi_Nav_State, 1);
    Set(self, kNavigationState, 14);
    fn_Behaviour_Switch(actor, navigation);
}

// This wrapper and those below only hand kNav to the shared procedure: a change there reaches this
// enemy too, and one meant for this enemy alone belongs in MakeCopy. The pursuit calls this one
// after placing the actor somewhere new, to have the sampled position follow.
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
void fn_Navigation_ClearCheckDelay(ObjRef actor)
{
    common::Nav_ClearCheckDelay(kNav, actor);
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
void fnb_Fight_IsIdle(ObjRef actor, std::int32_t* out)
{
    common::Fight_IsIdle(kNav, actor, out);
}

void fn_Navigation_FollowPath(ObjRef actor)
{
    common::Nav_FollowPath(kNav, actor);
}
void fn_Navigation_AimAtPathPoint(ObjRef actor)
{
    common::Nav_AimAtPathPoint(kNav, actor);
}
void fn_SetDestination(ObjRef actor, const MATH_Vector& point)
{
    common::SetDestination(kNav, actor, point);
}

} // namespace scripts::Morvek
