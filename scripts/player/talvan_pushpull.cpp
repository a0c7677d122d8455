// Pushing and pulling the held movable object while the hold button is down: the push case by the stick
// (forward, backward, either side or at rest), the object's own refusals, its sounds, a rumble that follows
// the effort, the blend of the walk and side layers and the animation's frequency.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_box.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_handedge.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_pushrelease.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Each frame bhv_PushPull gathers the player's situation into a Push, leaves if the hold can't go
// on, and otherwise turns the stick into one of five cases. ChangeCase does the one-time work when
// the case differs from mi_PushCase, while rumble and blending are renewed frame by frame. What
// lasts between frames is kept in the instance's variables: the case and its start time, the
// effort and the two blend weights. fn_AbortPushPull and fn_EndPushPull both let go of the object
// and return the player to movement.
constexpr std::int32_t kSideLeft = 2;
constexpr std::int32_t kSideRight = 3;
constexpr std::int32_t kPushpullForward = 4;
constexpr std::int32_t kPushpullBackward = 5;
constexpr std::int32_t kAtRest = 6;
constexpr std::int32_t kCaseActions[] = {297, 298, 294, 295, 293}; // cases 2 to 6
// Angles in radians: forward is below about 40 degrees, backward above about 140, and the sides
// run from 50 to 130. The gaps between them count as rest, so the stick must cross a neutral band
// to change direction; 0.8, about 46 degrees, selects nothing.
constexpr float kForwardLimit = 0.69812f;
constexpr float kBackwardLimit = 2.44342f;
constexpr float kSideFrom = 0.87265f;
constexpr float kSideTo = 2.26889f;
constexpr float kPushpullDeadZone = 0.25f;
constexpr std::int32_t kHoldButton = 5;
constexpr std::int32_t kPushpullWallReport = 0x80;
constexpr std::int32_t kMovableKind = 1;
constexpr std::int32_t kWalledKind = 9;
constexpr std::int32_t kLooseKind = 14;

enum PushpullKey
{
    kPushpullEnterHook,
    kPushpullLeaveHook,
    kPushpullInterface,
    kPushpullKeyCount
};

KeyCache<kPushpullKeyCount>& PushpullKeys()
{
    static KeyCache<kPushpullKeyCount> cache(
        {{type::Function, 0x3D000B0E}, {type::Function, 0x3D000B0F}, {type::Object, 0x320031FA}});
    cache.Refresh();
    return cache;
}

// One frame's snapshot, handed to the helpers so that they all judge the same position, stick
// angle and kind of object. It holds plain pointers and is rebuilt on every call of the behaviour.
struct Push
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    ObjRef object;
    std::int32_t kind;
    MATH_Vector position;
    float angle;
};

// Only whether something was found matters; the array merely gives the query somewhere to write
// its five entries at most.
bool Crowded(OBJ_GameObject* player, const MATH_Vector& centre, float radius)
{
    std::uint32_t near[5] = {};
    return AI_Col_CollectNearObjects(player, {near, 5}, centre, radius, -1, 0, 0, 2, 5) != 0;
}

MATH_Vector AxisX(OBJ_GameObject* player)
{
    MATH_Vector x{};
    AI_Obj_GetAxisX(player, &x);
    return x;
}

// The case the stick asks for and the direction it moves the object in.
std::int32_t StickCase(const Push& p, MATH_Vector* direction)
{
    const float a = std::fabs(p.angle);
    MATH_Vector sight{};
    AI_Obj_GetSight(p.player, &sight);
    if (a < kForwardLimit)
    {
        *direction = sight;
        return kPushpullForward;
    }
    if (a > kBackwardLimit)
    {
        *direction = COL_Mul(sight, -1.0f);
        return kPushpullBackward;
    }
    if (a >= kSideFrom && a <= kSideTo)
    {
        // A positive angle means right, which is the negative of the player's X axis; Blend uses
        // the same sign for its side test, so the two must change together.
        const bool right = p.angle > 0.0f;
        *direction = COL_Mul(AxisX(p.player), right ? -1.0f : 1.0f);
        return right ? kSideRight : kSideLeft;
    }
    return kAtRest;
}

std::int32_t ChooseCase(const Push& p, MATH_Vector* direction)
{
    std::int32_t posing = 0;
    fn_IsMainWeaponPosing(p.actor, &posing);
    // Written as a negated comparison, so a strength of exactly 0.25 still counts as rest. On this
    // path the direction is left as the caller set it.
    if (posing || !(Get(p.instance, mf_StickStrength) > kPushpullDeadZone))
    {
        return kAtRest;
    }
    const std::int32_t chosen = StickCase(p, direction);
    // Only the movable kind is asked whether it can move and tested for room; for the other kinds
    // the stick alone decides.
    if (p.kind != kMovableKind || chosen == kAtRest)
    {
        return chosen;
    }
    // Starts at zero, so the object must agree explicitly before the case is allowed.
    std::int32_t can = 0;
    IO_Box::fn_CanMove(p.object, &can, *direction);
    if (!can)
    {
        return kAtRest;
    }
    const MATH_Vector room = COL_Add(p.position, COL_Add(COL_Mul(*direction, 0.1f), {0.0f, 0.0f, 0.7f}));
    // Sideways and backward moves need a free sphere a little ahead in the direction of travel; a
    // forward push is exempt from this test.
    if (chosen != kPushpullForward && Crowded(p.player, room, 0.48f))
    {
        return kAtRest;
    }
    return chosen;
}

void ChangeCase(const Push& p, std::int32_t chosen)
{
    Set(p.instance, mf_WalkBlend, 0.0f);
    OBJ_GameObject* object = ObjectOf(p.object);
    // Attaching makes the object move with the player, and fn_ReleasePushPull lets go of a block
    // only if the player is its father. The father test avoids attaching it twice; the loose kind
    // is left unattached here.
    if (p.kind != kLooseKind && object && AI_Obj_GetFatherOrNull(object) != p.player)
    {
        AI_Obj_AttachToFather(object, p.player);
    }
    if (chosen == kAtRest)
    {
        fn_StopContactSounds(p.actor);
    }
    else
    {
        fn_StartContactSounds(p.actor);
    }
    // Cases start at 2, hence the offset: forward is 4, which reads index 2 and gives action 294.
    fn_SetAction(p.actor, kCaseActions[chosen - kSideLeft]);
    float now = 0.0f;
    fn_GetRealTime(p.actor, &now);
    // Effort is restored only after at least half a second of rest: resting from 10.0 and pushing
    // at 10.6 gives 1 again, while pushing at 10.3 keeps the worn value. The old case and time
    // must be read here, before they are overwritten below.
    if (Get(p.instance, mi_PushCase) == kAtRest && now - Get(p.instance, mf_PushCaseTime) >= 0.5f)
    {
        Set(p.instance, mf_PushEffort, 1.0f);
    }
    Set(p.instance, mf_PushCaseTime, now);
    Set(p.instance, mi_PushCase, chosen);
}

bool MustLeave(const Push& p)
{
    // Both answers start at zero, so a button query that writes nothing counts as a release. An
    // object of the walled kind also ends the hold as soon as the player has a wall report.
    std::int32_t lost = 0;
    fn_bCheckGroundLost(p.actor, &lost, 1);
    std::int32_t held = 0;
    fn_IsButtonDown(p.actor, &held, Get(p.instance, mi_PadIndex), kHoldButton);
    return lost || !held || (p.kind == kWalledKind && AI_Col_HasReport(p.player, kPushpullWallReport));
}

// The walk and side layers' weights and the animation's frequency.
void Blend(const Push& p, std::int32_t chosen, float dt)
{
    const bool side = chosen == kSideLeft || chosen == kSideRight;
    const MATH_Vector sideDir = COL_Mul(AxisX(p.player), chosen == kSideRight ? -1.0f : 1.0f);
    const MATH_Vector sideSpot = COL_Add(p.position, COL_Add(COL_Mul(sideDir, 0.85f), {0.0f, 0.0f, 0.5f}));
    const bool blocked = side && Crowded(p.player, sideSpot, 0.45f);
    // An angle beyond 2.9 lies outside the side range, so this can't be true together with
    // blocked.
    const bool pullingBack = Get(p.instance, mf_PushLimit) < 1.1f && std::fabs(p.angle) > 2.9f;
    float walk = Get(p.instance, mf_WalkBlend);
    float sideBlend = Get(p.instance, mf_SideBlend);
    if (pullingBack)
    {
        walk = 0.0f;
    }
    else if (blocked)
    {
        walk = AI_Math_Lerp(walk, 1.0f, 3.0f * dt);
        sideBlend = AI_Math_Lerp(sideBlend, 1.0f, 3.0f * dt);
    }
    else
    {
        const float ratio = Get(p.instance, mf_StickRatioSmooth);
        // Rescales the stick so that the dead zone's edge gives 0 and full tilt gives 1, then caps
        // it: a ratio of 0.625 gives 0.5, and with a cap variable of 0.2 a ratio of 1 gives 0.8.
        const float target = AI_Math_Clamp((ratio - kPushpullDeadZone) / (1.0f - kPushpullDeadZone), 0.0f,
                                           1.0f - Get(p.instance, mf_PushBlendCap));
        walk = AI_Math_Lerp(walk, target, 0.7f * dt);
        sideBlend = 0.0f;
    }
    Set(p.instance, mf_WalkBlend, walk);
    Set(p.instance, mf_SideBlend, sideBlend);
    // Last frame's weights are cleared first, because only one of layers 1 and 2 is set below and
    // the other would otherwise linger.
    AI_Ani_ResetLayers(p.player);
    if (blocked)
    {
        AI_Ani_SetLayerWeight(p.player, 2, sideBlend);
    }
    else
    {
        AI_Ani_SetLayerWeight(p.player, 1, walk);
    }
    AI_Ani_SetBaseLayerBit(p.player, 0x2);
    // This value stands when the side is blocked. Pulling back a movable object slows it to 3; in
    // the other cases it is derived from the walk weight with 10 and 50 as bounds.
    float frequency = 15.0f;
    if (p.kind == kMovableKind && pullingBack)
    {
        frequency = 3.0f;
    }
    else if (!blocked)
    {
        fn_fGetCoefNormWithBoundary(p.actor, &frequency, walk, 10.0f, 50.0f);
    }
    fn_SetAnimFrequency(p.actor, 0, frequency);
}
} // namespace

int bhv_PushPull()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    AI_Instance* instance = procedure.instance();
    OBJ_GameObject* player = procedure.object();
    if (!instance)
    {
        return kGoOn;
    }
    const KeyCache<kPushpullKeyCount>& keys = PushpullKeys();
    ListenToTrackChange(player, keys.Function(kPushpullEnterHook), keys.Function(kPushpullLeaveHook));
    Set(instance, mi_CommPosition, 12);
    Set(instance, mi_WallRunPhase, 1);
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    Set(instance, mv_PushStartPos, position);
    const Push p{actor,
                 instance,
                 player,
                 Get(instance, mo_ContactObject),
                 Get(instance, mi_ContactKind),
                 position,
                 Get(instance, mf_StickAngleRaw)};
    if (MustLeave(p))
    {
        fn_AbortPushPull(actor);
        return kGoOn;
    }
    MATH_Vector direction{};
    const std::int32_t chosen = ChooseCase(p, &direction);
    if (chosen != Get(instance, mi_PushCase))
    {
        ChangeCase(p, chosen);
    }
    const float dt = AI_Time_GetFrameTime();
    if (chosen != kAtRest)
    {
        const float effort = Get(instance, mf_PushEffort);
        // Full effort gives strength 85 and half effort 42, the fraction being cut off. Effort
        // falls by 0.05 a second, so it lasts 20 seconds of pushing from 1 to 0, and it doesn't
        // fall at rest.
        const std::int32_t strength = AI_TruncToInt32(effort * 85.0f);
        FX_Manager::fn_Rumble_Add(keys[kPushpullInterface], 1, 0.1f, strength, strength);
        Set(instance, mf_PushEffort, std::max(effort - 0.05f * dt, 0.0f));
    }
    // Layers are blended only with the smoothed stick past the dead zone and layer 1 present;
    // otherwise the side weight restarts from zero next time.
    if (!(Get(instance, mf_StickRatioSmooth) > kPushpullDeadZone) || !AI_Ani_HasLayer(player, 1))
    {
        Set(instance, mf_SideBlend, 0.0f);
        return kGoOn;
    }
    Blend(p, chosen, dt);
    return kGoOn;
}

void fn_AbortPushPull(ObjRef actor)
{
    Procedure frame(actor, kModel);
    // No case has the value -1, so the next frame of pushing that finds it here runs ChangeCase
    // whatever the stick asks for.
    Set(frame.instance(), mi_PushCase, -1);
    if (Get(frame.instance(), mo_HangObject) != kNoObject)
    {
        fn_ReleasePushPull(actor);
    }
    fn_TransitionToMovementOnSight(actor, 0, -2, 0, 0);
}

void fn_EndPushPull(ObjRef actor)
{
    Procedure frame(actor, kModel);
    // Needs no test for a held object, since the release returns at once when there is none.
    // Unlike an abort, this leaves mi_PushCase as it is.
    fn_ReleasePushPull(actor);
    fn_TransitionToMovementOnSight(actor, 0, -2, 0, 0);
}

} // namespace scripts::Talvan
