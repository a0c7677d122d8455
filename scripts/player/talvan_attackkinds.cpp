// The attack of a chosen kind: kind 1 leaps at the target (its blend from the distance to it), kind 2 lunges
// and kind 3 swings wide. The target hears of the attack first and may refuse, which leaves the player
// attacking without one. The oriented twin turns and moves the player onto a target instead of leaping.
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kAttackAnnounced = 4;
constexpr std::int32_t kLeapAnnounced = 5;
constexpr std::int32_t kBlowZoneBit = 0x20;
constexpr std::int32_t kLeapAction = 625;
constexpr std::int32_t kAttackkindsFallAction = 624;
constexpr float kSafeLeapBlend = 0.45f;

// The attack's context: the player, his block and his target (null when none).
struct Attack
{
    ObjRef actor;
    ObjRef self;
    AI_Instance* instance;
    OBJ_GameObject* player;

    OBJ_GameObject* Target() const { return ObjectOf(Get(instance, mo_Target)); }
};

// The target hears of the attack; one that refuses is no longer the target.
void Announce(const Attack& a, std::int32_t what)
{
    const ObjRef target = Get(a.instance, mo_Target);
    if (!ObjectOf(target))
    {
        return;
    }
    std::int32_t reply = 0;
    Combat_Manager::fni_ActorCommInteract(&reply, a.self, target, what);
    if (reply == 0)
    {
        fn_ClearTarget(a.actor);
    }
}

// The direction turned by the angle (unless 0) and negated on request.
MATH_Vector Oriented(MATH_Vector v, float angle, bool negate)
{
    if (angle != 0.0f)
    {
        v = TurnedAboutZ(v, angle);
    }
    return negate ? COL_Mul(v, -1.0f) : v;
}

float LeapBlend(float horizontalDistance)
{
    return (std::clamp(horizontalDistance - 0.5f, 1.27f, 4.67f) - 1.27f) / 3.4f;
}

// The leap climbs from the ground under the player (his own height without ground) to the target.
void SetLeapClimb(const Attack& a, OBJ_GameObject* target)
{
    MATH_Vector ground{};
    fn_vGetGroundBelowPlayer(a.actor, &ground);
    if (IsNullPoint(ground))
    {
        ground = PositionOf(a.player);
    }
    Set(a.instance, mf_LeapClimbHeight, PositionOf(target).z - ground.z + 0.2f);
}

MATH_Vector FlatOffsetTo(const Attack& a, OBJ_GameObject* target)
{
    const MATH_Vector from = PositionOf(a.player);
    const MATH_Vector to = PositionOf(target);
    return {to.x - from.x, to.y - from.y, 0.0f};
}

// Without a target the leap takes the ground ahead as it finds it: a drop ahead turns the leap into a
// fall. False when it did.
bool LeapWithoutTargetLands(const Attack& a, const MATH_Vector& direction, float* blend)
{
    std::int32_t safe = 0;
    fn_bIsGroundNear(a.actor, &safe, 5.35f, direction, -0.3f);
    *blend = safe ? kSafeLeapBlend : 0.0f;
    fn_bIsGroundNear(a.actor, &safe, *blend * 3.0f + 4.0f, direction, -0.3f);
    if (safe)
    {
        return true;
    }
    Set(a.instance, mv_TurnTarget, MATH_Vector{});
    fn_LeaveGroundDefault(a.actor, kAttackkindsFallAction, 0, 0, kNoAction, 0, 0, 0);
    return false;
}

void StartLeapLayers(const Attack& a, float blend)
{
    AI_Ani_ResetLayers(a.player);
    AI_Ani_SetLayerWeight(a.player, 1, blend);
    AI_Ani_SetLayerOptions(a.player, 1, 1, 0);
    fn_ClearFollowUpInput(a.actor);
    Set(a.instance, mv_WallingEntryPos, PositionOf(a.player));
    fn_SetPlayerState(a.actor, 2203);
}

void MarkBlowZones(const Attack& a)
{
    if (OBJ_GameObject* target = a.Target())
    {
        AI_Col_ChangeZoneMaskB(a.player, kBlowZoneBit, 0);
        AI_Col_ChangeZoneMaskB(target, kBlowZoneBit, 0);
    }
}

// Kinds 2 and 3 face the target (the sight without one); kind 3 keeps the facing flat. False for the other
// kinds, which leave the ground as a fall, and for kind 1.
bool StartBlow(const Attack& a, std::int32_t kind, float angle, bool negate, std::int32_t action)
{
    if (kind != 2 && kind != 3)
    {
        return false;
    }
    OBJ_GameObject* target = a.Target();
    MATH_Vector facing = SightOf(a.player);
    if (target)
    {
        const MATH_Vector from = PositionOf(a.player);
        const MATH_Vector to = PositionOf(target);
        facing = Unit({to.x - from.x, to.y - from.y, to.z - from.z});
    }
    if (kind == 3)
    {
        facing.z = 0.0f;
    }
    facing = Oriented(facing, angle, negate);
    AI_Obj_SetSightAndUp(a.player, facing, MATH_ZAxis);
    if (kind == 3)
    {
        MarkBlowZones(a);
        fn_StartAttackFromTable(a.actor, 630, 66);
        fn_SetPlayerState(a.actor, 2206);
        return true;
    }
    AI_Obj_TranslateLocal(a.player, {0.0f, -0.1f, 0.0f});
    fn_StartAttackFromTable(a.actor, action == kNoAction ? 627 : action, 65);
    MarkBlowZones(a);
    fn_SetPlayerState(a.actor, 2204);
    return true;
}

// Steps 1 to 3 of both starts: the direction and the target, told of the attack (and of the leap).
bool Begin(ObjRef actor, Attack* a, MATH_Vector* direction, std::int32_t kind, float angle, bool negate,
           std::int32_t clearTarget)
{
    fn_GetAttackDirection(actor, direction, kind, angle, negate ? 1 : 0, clearTarget);
    Announce(*a, kAttackAnnounced);
    if (kind == 1)
    {
        Announce(*a, kLeapAnnounced);
    }
    return a->instance && a->player;
}
} // namespace

void fn_StartLeapAttack(ObjRef actor, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    const Attack a{actor, frame.self(), frame.instance(), frame.object()};
    if (!a.instance || !a.player)
    {
        return;
    }
    fn_SetFreeZone(actor, 0);
    Set(a.instance, mf_LeapClimbHeight, 0.0f);
    Set(a.instance, mi_LeapStep, 0);
    float blend = 0.0f;
    if (OBJ_GameObject* target = a.Target())
    {
        SetLeapClimb(a, target);
        const MATH_Vector offset = FlatOffsetTo(a, target);
        blend = LeapBlend(std::hypot(offset.x, offset.y));
        Announce(a, kAttackAnnounced);
    }
    else if (!LeapWithoutTargetLands(a, direction, &blend))
    {
        return;
    }
    StartLeapLayers(a, blend);
}

void fn_StartAttackByKind(ObjRef actor, std::int32_t kind, float angle, std::int32_t negate, std::int32_t action,
                          std::int32_t clearTarget)
{
    Procedure frame(actor, kModel);
    Attack a{actor, frame.self(), frame.instance(), frame.object()};
    MATH_Vector direction{};
    if (!Begin(actor, &a, &direction, kind, angle, negate != 0, clearTarget) ||
        StartBlow(a, kind, angle, negate != 0, action))
    {
        return;
    }
    if (kind != 1)
    {
        Set(a.instance, mv_TurnTarget, MATH_Vector{});
        fn_LeaveGroundDefault(actor, kAttackkindsFallAction, 0, 0, kNoAction, 0, 0, 0);
        return;
    }
    float blend = kSafeLeapBlend;
    Set(a.instance, mf_LeapClimbHeight, 0.0f);
    Set(a.instance, mi_LeapStep, 0);
    if (OBJ_GameObject* target = a.Target())
    {
        SetLeapClimb(a, target);
        const MATH_Vector offset = FlatOffsetTo(a, target);
        blend = LeapBlend(std::hypot(offset.x, offset.y));
        AI_Obj_SetSightAndUp(a.player, Oriented(offset, angle, negate != 0), MATH_ZAxis);
        Announce(a, kAttackAnnounced);
    }
    else if (!LeapWithoutTargetLands(a, direction, &blend))
    {
        return;
    }
    fn_SetAction(actor, action == kNoAction ? kLeapAction : action);
    StartLeapLayers(a, blend);
}

void fn_StartAttackByKindOriented(ObjRef actor, std::int32_t kind, float angle, std::int32_t behind,
                                  std::int32_t action, std::int32_t clearTarget)
{
    Procedure frame(actor, kModel);
    Attack a{actor, frame.self(), frame.instance(), frame.object()};
    // For the leap the flag says the attack goes behind: the sight is reversed when it is clear.
    const bool negate = kind == 1 ? behind == 0 : behind != 0;
    MATH_Vector direction{};
    if (!Begin(actor, &a, &direction, kind, angle, negate, clearTarget) || StartBlow(a, kind, angle, negate, action))
    {
        return;
    }
    if (kind != 1)
    {
        Set(a.instance, mv_TurnTarget, MATH_Vector{});
        fn_LeaveGroundDefault(actor, kAttackkindsFallAction, 0, 0, kNoAction, 0, 0, 0);
        return;
    }
    const std::int32_t leapAction = action == kNoAction ? kLeapAction : action;
    OBJ_GameObject* target = a.Target();
    if (!target)
    {
        fn_SetAction(actor, leapAction);
        fn_StartLeapAttack(actor, direction);
        return;
    }
    const float reach = behind ? 1.25f : 0.5f;
    const MATH_Vector facing = Oriented(SightOf(a.player), angle, behind == 0);
    const MATH_Vector from = PositionOf(a.player);
    const MATH_Vector first{from.x + facing.x * reach, from.y + facing.y * reach, from.z + facing.z * reach};
    const MATH_Vector to = PositionOf(target);
    const MATH_Vector toward = Unit({to.x - first.x, to.y - first.y, to.z - first.z});
    const MATH_Vector second{first.x + toward.x * reach, first.y + toward.y * reach, first.z + toward.z * reach};
    const MATH_Vector flat = Flat(COL_Sub(to, first));
    const bool apart = !IsZero(flat);
    MATH_Vector sight = apart ? Unit(flat) : MATH_Vector{kNullPoint, kNullPoint, kNullPoint};
    if (behind && apart)
    {
        sight = TurnedAboutZ(sight, 3.141593f - angle);
    }
    fn_SetFreeZone(actor, 1);
    fn_SetNbBhv_OrientToObjectTransitions(actor, 1);
    fn_TransitionToBhv_OrientToObject(actor, 0, second, sight, MATH_ZAxis, 0.2f, kNoAction, 0, WallLaunchedAttack(),
                                      leapAction);
    fn_StartOrientStep(actor, 1, 1);
    fn_SetPlayerState(actor, 2207);
}

} // namespace scripts::Talvan
