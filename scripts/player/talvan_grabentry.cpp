/*
 * Works out how the player stands to an enemy, starts the grab on it and moves the player in. The
 * quarter and the side are found first and handed to the start, which records the target, checks
 * the line and the height, asks the enemy and enters the grab behaviour. From then on the approach
 * step runs on what the start left in the instance variables: the out-of-place mark, the quarter
 * angle and the frame positions. The out-of-place mark ties them together: the height check sets
 * it first, a refusal can only raise it, and the approach picks its reference point by it.
 */
#include "scripts/player/talvan_grabentry.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_grab.h"

#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_grabframe.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr auto kGrabentryGrabQuarter = VarOf<std::int32_t>(kVars, "mi_GrabQuarter");

// The cosine of 45 degrees. It is compared with a plain dot product, so the direction given to
// fn_Grab_GetQuarter has to be of unit length: one of length 2 at 60 degrees off the sight gives
// 1.0 and would count as front.
constexpr float kFrontCosine = 0.707107f;
constexpr float kLineHeight = 0.9f;
constexpr float kLineSideOffset = 0.125f;
constexpr float kHeightTolerance = 0.4f;
constexpr MATH_Vector kGroundRay{0.0f, 0.0f, -3.0f};
constexpr std::uint32_t kGrabentryFallingFlag = 0x40000000;
constexpr std::int32_t kShieldRequest = 17;
constexpr std::int32_t kGrabentryGrabState = 26;
constexpr std::int32_t kApproach = 2601;
constexpr std::int32_t kGrabentryLeapZone = 8;
constexpr std::int32_t kGrabentryHoldZone = 9;

struct Quarter
{
    float angle;
    std::int32_t request;
};
// Indexed by the quarter that fn_Grab_GetQuarter returns, so the order must stay front, back,
// left, right. The angles are in radians, and only the back has a request of its own.
constexpr Quarter kQuarters[] = {{0.0f, 15}, {-3.1415927f, 16}, {-1.570796f, 15}, {1.570796f, 15}};
// The columns of mai_GrabActions that hold each side's start action.
constexpr std::int64_t kStartColumn[] = {0, 2};

KeyCache<2>& GrabentryKeys()
{
    static KeyCache<2> cache({{type::Function, 0x26000046}, {type::Object, Enemies_FightManager::kObjectKey}});
    cache.Refresh();
    return cache;
}

// An object that no longer resolves gives the origin, not an error.
MATH_Vector GrabentryPositionOf(ObjRef object)
{
    MATH_Vector position{};
    if (OBJ_GameObject* o = ObjectOf(object))
    {
        AI_Obj_GetPosition(o, &position);
    }
    return position;
}

// The enemy's answer to the grab's request: a refusal puts the grab out of place.
void Ask(AI_Instance* instance, OBJ_GameObject* player, ObjRef target, std::int32_t request)
{
    // Once the height check has failed the enemy is not asked at all, so it does not react to a
    // grab that cannot take hold.
    if (Get(instance, mb_GrabOutOfPlace))
    {
        return;
    }
    // The answer starts at 0, so a request that nobody answers counts as a refusal.
    std::int32_t answer = 0;
    Combat_Manager::fni_ActorCommInteract(&answer, RefOf(player), target, request);
    if (answer == 0)
    {
        Set(instance, mb_GrabOutOfPlace, 1);
    }
}
} // namespace

void fn_Grab_GetQuarter(ObjRef actor, std::int32_t* quarter, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    const float d = COL_Dot(sight, direction);
    if (d > kFrontCosine)
    {
        *quarter = 0;
        return;
    }
    if (d < -kFrontCosine)
    {
        *quarter = 1;
        return;
    }
    // Neither front nor back, so the sign of the flat cross product decides: with the sight along
    // +y and the direction along +x it is 1 * 1 - 0 * 0 = 1, which gives 3.
    MATH_Vector a = direction;
    MATH_Vector b = sight;
    AI_Vec_Normalize(&a, &a);
    AI_Vec_Normalize(&b, &b);
    *quarter = a.x * b.y - a.y * b.x > 0.0f ? 3 : 2;
}

void fn_GetActorFacingSide(ObjRef actor, std::int32_t* side, const MATH_Vector& direction, ObjRef other)
{
    Procedure frame(actor, kModel);
    MATH_Vector sight{};
    // An object that does not resolve leaves the sight at zero; the dot product is then 0 and the
    // side comes out as 1.
    if (OBJ_GameObject* o = ObjectOf(other))
    {
        AI_Obj_GetSight(o, &sight);
    }
    *side = COL_Dot(sight, direction) < 0.0f ? 0 : 1;
}

void fn_GetEnemyFacingSide(ObjRef actor, std::int32_t* side, ObjRef enemy)
{
    Procedure frame(actor, kModel);
    MATH_Vector direction = COL_Sub(GrabentryPositionOf(enemy), GrabentryPositionOf(actor));
    // Only the sign of the dot product matters later, so the direction needs no normalizing, but a
    // height difference must not sway it. With the enemy 2 ahead along +y and looking along -y the
    // product is -2, side 0; looking along +y it is 2, side 1.
    direction.z = 0.0f;
    fn_GetActorFacingSide(actor, side, direction, enemy);
}

void fn_Grab_Start(ObjRef actor, std::int32_t* started, std::int32_t quarter, std::int32_t side)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *started = 0;
    const ObjRef target = Get(instance, mo_Target);
    if (!instance || target == kNoObject)
    {
        return;
    }
    // Stored before the line is tested because fn_Grab_CheckHeight reads it. It therefore stays
    // set when the line is blocked and the start reports 0.
    Set(instance, mo_GrabTarget, target);
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    const MATH_Vector targetPosition = GrabentryPositionOf(target);
    std::int32_t clear = 0;
    // The line starts 0.9 above the player's position and runs parallel to the way to the enemy,
    // so it ends as far above the enemy's position.
    fn_IsLineClearToObject(actor, &clear, COL_Add(position, {0.0f, 0.0f, kLineHeight}),
                           COL_Sub(targetPosition, position), target, kLineSideOffset);
    if (!clear)
    {
        return;
    }
    fn_SayGenericLine(actor, 1);
    Set(instance, mi_GrabStartSide, side);
    std::int32_t request = 15;
    if (quarter >= 0 && quarter < 4)
    {
        Set(instance, mf_GrabQuarterAngle, kQuarters[quarter].angle);
        request = kQuarters[quarter].request;
    }
    else
    {
        Diag_Hook("Talvan : i_Quarter not valid for Grab", {static_cast<float>(quarter)});
    }
    Set(instance, kGrabentryGrabQuarter, quarter);

    fn_SetFootPlacementMode(actor, 0, 10.0f, 0.0f);
    AI_Dyn_SetFlags(player, 0, kGrabentryFallingFlag);
    // What an earlier grab left behind is wiped here: an old abort mark or struggle peak would
    // otherwise act on the new grab.
    fn_ClearGrabInput(actor);
    Set(instance, mb_GrabButtonReleased, 0);
    Set(instance, mb_GrabAbort, 0);
    Set(instance, mf_GrabStruggle, 0.0f);
    Set(instance, mf_GrabStruggleMax, 0.0f);
    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    fn_PrepareAnimMotion(actor, position, sight, targetPosition, {});
    AI_Message height{};
    // This assignment overwrites the mark, so it has to come before Ask, which only raises it; the
    // other way round a refusal would be lost.
    fn_Grab_CheckHeight(actor, &height, 1);
    Set(instance, mb_GrabOutOfPlace, height.i1);

    // Guards the index into kStartColumn, and leaves before the enemy is asked or the state
    // changes.
    if (side != 0 && side != 1)
    {
        Diag_Hook("mi_GrabStartSide has not a valid value ", {static_cast<float>(side)});
        return;
    }
    // The plain grab asks by quarter, for example 0x100000 + 16 from behind; the shield asks with
    // 17 whatever the quarter.
    Ask(instance, player, target, side == 0 ? 0x100000 + request : 0x100000 + kShieldRequest);
    fn_SetAction(actor, GetAt(instance, mai_GrabActions, {kStartColumn[side], quarter}));

    // Room is claimed only for a grab that can take hold, one zone along the player's way and one
    // around the frame target.
    if (!Get(instance, mb_GrabOutOfPlace))
    {
        const MATH_Vector hold = Get(instance, mv_GrabHoldPos);
        const MATH_Vector at = Get(instance, mv_ClimbFrameTarget);
        MATH_Vector along = COL_Sub(at, hold);
        along.z = 0.0f;
        AI_Vec_Normalize(&along, &along);
        // The direction is flat but the length comes from the full distance: 2 between the points
        // gives (2 + 2) * 0.75 = 3.
        along = COL_Mul(along, (COL_Length(COL_Sub(at, hold)) + 2.0f) * 0.75f);
        const ObjRef zones = GrabentryKeys()[1];
        Enemies_FightManager::fn_FreeZone_Insert(zones, actor, target, 2, kGrabentryLeapZone, position, 1.5f, along,
                                                 0.0f, 4.0f, 0.0f);
        Enemies_FightManager::fn_FreeZone_Insert(zones, actor, target, 1, kGrabentryHoldZone, at, 1.65f,
                                                 {0.0f, 1.0f, 0.0f}, 0.0f, Enemies_FightManager::kZonePermanent, 0.0f);
    }
    fn_SetState(actor, kGrabentryGrabState);
    // The same value as kGrabApproach, so an outside request to end the grab during the approach
    // marks it aborted and does not cut it short.
    fn_SetPlayerState(actor, kApproach);
    fn_SwitchBehaviour(actor, GrabentryKeys().Function(0));
    *started = 1;
}

void fn_Grab_CheckHeight(ObjRef actor, AI_Message* result, std::int32_t direct)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *result = {};
    // Out of place until proven otherwise: no held enemy, or no ground found, leaves this 1.
    result->i1 = 1;
    const ObjRef held = Get(instance, mo_GrabTarget);
    if (held == kNoObject)
    {
        return;
    }
    const MATH_Vector at = GrabentryPositionOf(held);
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    float dz = at.z - position.z;
    if (!direct)
    {
        // The ray reaches 3 down. Without a hit vec1 stays zero, so it is a ground point only if
        // the ray hit.
        if (!FilteredRay(player, position, kGroundRay))
        {
            return;
        }
        AI_Col_GetLastHitPoint(player, &result->vec1);
        dz = result->vec1.z - at.z;
    }
    // The two ways subtract in opposite order, which the absolute value evens out. A difference of
    // 0.3 is in place, 0.5 is not.
    result->i1 = std::fabs(dz) > kHeightTolerance ? 1 : 0;
}

void fn_Grab_Approach(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    const ObjRef target = Get(instance, mo_Target);
    // While the grab is in place the motion follows the enemy's current position. Refused, out of
    // place or with the enemy gone, it plays toward the stored frame target, so the player does
    // not chase an enemy that is not taking part.
    const MATH_Vector reference = !Get(instance, mb_GrabOutOfPlace) && ObjectOf(target)
                                      ? GrabentryPositionOf(target)
                                      : Get(instance, mv_ClimbFrameTarget);
    fn_AnimMotionStep(actor, 17, reference, Get(instance, mv_GrabHoldPos), Get(instance, mv_ClimbFrameSight),
                      Get(instance, mf_GrabQuarterAngle), 1.25f, {});
}

} // namespace scripts::Talvan
