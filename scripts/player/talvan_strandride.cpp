// Hanging from a swinging strand: the ride under the strand's grip point until the swing has almost died
// out, then the short settle onto the catch point in front of the hang object and the hand-over to the
// strand hang.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aimdfrope.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_climbvars.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_strand.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_wallvars.h"

#include <algorithm>

namespace scripts::Talvan
{
namespace
{

// PlaceUnderGrip and bhv_StrandSettle both subtract this from the hang point, so a hang point at z
// 10 puts the player's position at z 8.581. The two must share the value, or the body would jump
// when the ride hands over to the settle.
constexpr MATH_Vector kBodyBelowHand{0.0f, 0.0f, 1.419f};
// Lies below each value SwingLimit can return (0.5, 1 and 1.5), so the action change is due before
// or in the same call as the end of the ride.
constexpr float kStillSwing = 0.05f;
constexpr float kCatchReach = 0.2f;

// The order of the entries matters: index 0 is the function bhv_StrandSettle switches to, index 1
// the one bhv_StrandRide switches to.
KeyCache<2>& StrandrideKeys()
{
    static KeyCache<2> cache({{type::Function, 0x1E000078}, {type::Function, 0x1E00012F}});
    cache.Refresh();
    return cache;
}

// The swing the action changes below, by the swing level.
float SwingLimit(std::int32_t level)
{
    // A level other than 0 or 1 gets 1.5, so full swing needs no case of its own.
    return level == 0 ? 0.5f : level == 1 ? 1.0f : 1.5f;
}
} // namespace

// Takes the grip into the top object's local space, fixes its depth there and turns it back, so
// the hang point follows the swing sideways and in height while the depth stays constant. It moves
// the player and returns the hang point, which the ride needs later as the start of the settle.
MATH_Vector PlaceUnderGrip(const StrandFrame& r, const MATH_Vector& grip)
{
    MATH_Vector at{};
    AI_Obj_GetPosition(r.top, &at);
    const MATH_Vector offset = COL_Sub(grip, at);
    MATH_Vector local{};
    AI_Obj_DirToLocal(r.top, &offset, &local);
    // A local offset of (0.1, 0.4, -3) becomes (0.1, -0.3, -3), whatever way the top object is
    // turned.
    local.y = -0.3f;
    MATH_Vector back{};
    AI_Obj_DirToWorld(r.top, &local, &back);
    const MATH_Vector hang = COL_Add(at, back);
    AI_Obj_SetPosition(r.player, COL_Sub(hang, kBodyBelowHand));
    return hang;
}

int bhv_StrandRide()
{
    StrandFrame r;
    if (!r.instance)
    {
        return kGoOn;
    }
    Set(r.instance, mi_CommPosition, 4);
    Set(r.instance, mi_CommPositionParam, 3);
    Set(r.instance, mi_CommAction, 4);
    Set(r.instance, mi_CommActionParam, 6);
    MATH_Vector grip{};
    AI_Mdf_GetRopeHangPoint(r.segment, AI_Time_GetFrameTime(), &grip);
    const MATH_Vector hang = PlaceUnderGrip(r, grip);
    MATH_Vector at{};
    AI_Obj_GetPosition(r.top, &at);

    const std::int32_t action = Get(r.instance, mi_CurrentAction);
    // An action other than 920 is sent to 924, so the item flag test is what stops a later call
    // from turning 921 into 924.
    if (AI_Mdf_IsRopeSettled(r.segment, SwingLimit(Get(r.instance, mi_StrandSwingLevel))) &&
        !AI_Act_TestItemFlags(r.player, 2))
    {
        fn_SetAction(r.actor, action == 920 ? 921 : 924);
    }
    if (!AI_Mdf_IsRopeSettled(r.segment, kStillSwing))
    {
        fn_UpdateStrandGrabPoint(r.actor);
        return kGoOn;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(r.top, &sight);
    // These three values are the whole input of bhv_StrandSettle. Progress has to go back to 0, or
    // the settle would start at the end of an earlier one.
    Set(r.instance, mv_StrandCatchFrom, hang);
    Set(r.instance, mf_StrandCatchProgress, 0.0f);
    // The x and y come from the top object and the height from the hang point. With the top at
    // (10, 5, 20), a sight of (0, -1, 0) and a hang height of 14, the catch point is (10, 4.8,
    // 14).
    Set(r.instance, mv_StrandCatchTo,
        MATH_Vector{at.x + kCatchReach * sight.x, at.y + kCatchReach * sight.y, hang.z + kCatchReach * sight.z});
    // The action is read again instead of reusing the earlier value, since the step above may have
    // changed it in this same call.
    fn_SetAction(r.actor, Get(r.instance, mi_CurrentAction) == 921 ? 922 : 925);
    fn_SwitchBehaviour(r.actor, StrandrideKeys().Function(1));
    return StopTrack();
}

int bhv_StrandSettle()
{
    StrandFrame r;
    if (!r.instance)
    {
        return kGoOn;
    }
    // Progress grows by 5 per second, so the settle takes 0.2 seconds: frames of 0.02 seconds add
    // 0.1 each. The cap gives exactly 1, which the equality test below relies on.
    const float progress = std::min(Get(r.instance, mf_StrandCatchProgress) + 5.0f * AI_Time_GetFrameTime(), 1.0f);
    Set(r.instance, mf_StrandCatchProgress, progress);
    const MATH_Vector from = Get(r.instance, mv_StrandCatchFrom);
    const MATH_Vector to = Get(r.instance, mv_StrandCatchTo);
    MATH_Vector hang{};
    AI_Vec_Lerp(&from, &to, progress, &hang);
    MATH_Vector axis{};
    AI_Obj_GetWorldAxisX(r.top, &axis);
    AI_Mdf_FatherStrandProject(r.segment, hang, COL_Mul(axis, -1.0f));
    AI_Obj_SetPosition(r.player, COL_Sub(hang, kBodyBelowHand));
    // Both conditions must hold. If the action outlasts the move, the player stays at the catch
    // point with progress at 1 until it ends.
    if (progress == 1.0f && AI_Act_IsActionEnded(r.player))
    {
        fn_SetAction(r.actor, 908);
        fn_SwitchBehaviour(r.actor, StrandrideKeys().Function(0));
    }
    fn_UpdateStrandGrabPoint(r.actor);
    return kGoOn;
}

} // namespace scripts::Talvan
