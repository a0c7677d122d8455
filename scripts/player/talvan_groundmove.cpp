// The player on foot: standing, walking and running under the stick (states 1031 to 1033, 1000 while a
// weapon move runs out), turning, turning round at a run, the wall, column and climb entries, the
// buttons, and the take-off into a jump, a jump at a ledge, an obstacle jump or a forward roll.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/global.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightaim.h"
#include "scripts/player/talvan_hangtype.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_pickup.h"
#include "scripts/player/talvan_pushstart.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_roomsearch.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_stick.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_targettests.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
// The state kept while a weapon move runs out. SetStates leaves it at once for a walk or a run,
// while a waiting player stays in it until bhv_GroundMove sees the action end.
constexpr std::int32_t kWeaponMove = 1000;
// The base of three consecutive states: adding kWait, kWalk or kRun gives 1031, 1032 or 1033, so
// the movement values below must stay 0, 1 and 2.
constexpr std::int32_t kStanding = 1031;
constexpr std::int32_t kGroundmoveGroundReport = 0x40;
// The movement values also index mai_MoveActions and mai_UTurnAction. kNoAction in mi_Movement
// means that no movement is chosen, and it has to be filtered out before such a lookup.
constexpr std::int32_t kWait = 0;
constexpr std::int32_t kWalk = 1;
constexpr std::int32_t kRun = 2;
// A stance, not a movement, though it shares the value 2 with kRun. It is the first index into
// mai_MoveActions, beside 0 for no weapon drawn and 1 for a drawn one.
constexpr std::int32_t kWading = 2;
constexpr std::int32_t kRollAction = 27;
constexpr float kUTurnAngle = 2.181662f; // 125 degrees
constexpr std::int32_t kRunningCinematicsOffset = 208;
const MATH_Vector kGroundmoveUp{0.0f, 0.0f, 1.0f};

// What the helpers share during one frame. bhv_GroundMove fills it once and passes it by const
// reference; the lasting state is in the instance variables.
struct Ground
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    // The action as it was at the start of the frame. It is not refreshed after fn_SetAction, so
    // later tests in the same frame still compare against the old action.
    std::int32_t action;
};

// Positions in the list that GroundmoveKeys builds; the two orders must match, and the size given
// to KeyCache must follow.
enum GroundmoveKey
{
    kGlobalObject,
    kRayObject,
    kObstacleJump,
    kSplashObject,
};

// The cache is built on the first call and refreshed on each one, so callers fetch through this
// function instead of holding on to the result.
KeyCache<4>& GroundmoveKeys()
{
    static KeyCache<4> cache({{type::Object, Global::kObjectKey},
                              {type::Object, 0x330057FD},
                              {type::Function, 0x33000F20},
                              {type::Object, 0x33000D47}});
    cache.Refresh();
    return cache;
}

// The clamp keeps a long frame from overshooting: a rate of 8 with a frame of 0.2 s gives t = 1.6,
// which lands on b and not beyond it.
float GroundmoveLerp(float a, float b, float t)
{
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// The vertical part is left out, so rising or falling does not count as ground speed.
float FlatSpeed(OBJ_GameObject* player)
{
    MATH_Vector v{};
    AI_Dyn_GetSpeed(player, &v);
    return std::sqrt(v.x * v.x + v.y * v.y);
}

bool GroundmovePressed(const Ground& g, std::int32_t button)
{
    std::int32_t out = 0;
    fn_IsButtonJustPressed(g.actor, &out, Get(g.instance, mi_PadIndex), button);
    return out != 0;
}

bool WeaponDrawn(const Ground& g)
{
    std::int32_t out = 0;
    fn_IsMainWeaponDrawnIdle(g.actor, &out);
    return out != 0;
}

// A cinematic running, as the interface object counts them.
bool CinematicRunning()
{
    const AI_Instance* global = InstanceOf(RefOf(GroundmoveKeys().Object(kGlobalObject)));
    return Get(global, Var<std::int32_t>{kRunningCinematicsOffset}) != 0;
}

// The stance comes first in the lookup and the movement second, the reverse of the parameter
// order.
std::int32_t MoveAction(const Ground& g, std::int32_t move, std::int32_t stance)
{
    return GetAt(g.instance, mai_MoveActions, {stance, move});
}

// The special move set wins over the weapon: with it on, the stance is kWading whether or not a
// weapon is drawn.
std::int32_t StanceHere(const Ground& g)
{
    return Get(g.instance, mb_MoveSetSpecial) ? kWading : WeaponDrawn(g) ? 1 : 0;
}

// Brings the player state in line with the movement chosen last frame. States other than 1000 and
// 1031 to 1033 are left alone, and so is the state when mi_Movement is kNoAction. For example,
// 1031 with a movement of kRun asks for 1033.
void SetStates(const Ground& g, std::int32_t state)
{
    if (state == kWeaponMove || (state >= kStanding && state <= kStanding + 2))
    {
        const std::int32_t move = Get(g.instance, mi_Movement);
        if (move == kWalk || move == kRun)
        {
            fn_SetPlayerState(g.actor, kStanding + move);
        }
        else if (move == kWait && state != kWeaponMove)
        {
            fn_SetPlayerState(g.actor, kStanding);
        }
    }
    // Read again instead of reusing the parameter, so that a change made by fn_SetPlayerState
    // counts. States 1031, 1032 and 1033 give the phases 1, 2 and 3.
    const std::int32_t now = Get(g.instance, mi_SubState);
    if (now >= kStanding && now <= kStanding + 2)
    {
        Set(g.instance, mi_WallRunPhase, now - kStanding + 1);
    }
}

// The stick read into the direction the player wants and its ratio, ramped in after a stop; a walk to a
// linked object steers instead.
void ReadStick(const Ground& g)
{
    if (Get(g.instance, mb_WalkToTarget))
    {
        fn_UpdateWalkToLink(g.actor);
        return;
    }
    // The ramp rises by 2 a second, so it goes from 0 to 1 in half a second, and the cap stops it
    // at 1. With mb_NoMoveRamp set it stays at the value it has.
    if (!Get(g.instance, mb_NoMoveRamp) && Get(g.instance, mf_MoveRamp) < 1.0f)
    {
        Set(g.instance, mf_MoveRamp, std::fmin(Get(g.instance, mf_MoveRamp) + 2.0f * AI_Time_GetFrameTime(), 1.0f));
    }
    float angle = 0.0f;
    fn_GetStickAngle(g.actor, &angle, 1);
    fn_SetMoveFromStick(g.actor, angle, Get(g.instance, mf_MoveRamp));
}

// The action decides the direction of the test: the sight for 11, 27 and 45, the speed for 461 to
// 464 and for the turns 538 and 539. For other actions nothing is tried here and the answer is
// false.
bool WallTestByAction(const Ground& g)
{
    std::int32_t out = 0;
    if (g.action == 11 || g.action == 27 || g.action == 45)
    {
        fn_TryWallActionAlongSight(g.actor, &out, 0);
    }
    else if ((g.action >= 461 && g.action <= 464) || g.action == 538 || g.action == 539)
    {
        fn_TryWallActionAlongSpeed(g.actor, &out);
    }
    return out != 0;
}

// A turn on the spot binds the player until the stick asks for the other way.
bool FreeToDecide(const Ground& g)
{
    // Flag 0x01 on the action item holds the player until the action has ended. For 538 and 539
    // this answer is replaced below by the direction of the stick.
    bool free = AI_Act_TestItemFlags(g.player, 0x01) == 0 || AI_Act_IsActionEnded(g.player);
    if (g.action == 538 || g.action == 539)
    {
        const MATH_Vector wanted = Get(g.instance, mv_TurnTarget);
        if (IsZero(wanted))
        {
            return true;
        }
        const MATH_Vector sight = SightOf(g.player);
        const float a = AI_Vec_SignedAngle(&sight, &wanted, &kGroundmoveUp);
        // 538 is left for a negative angle from the sight to the wanted direction, 539 for a
        // positive one. At 538 an angle of -0.3 frees the player and 0.3 does not; an angle of
        // exactly zero frees neither.
        free = (g.action == 538 && a < 0.0f) || (g.action == 539 && a > 0.0f);
        if (free)
        {
            Set(g.instance, mi_NextMoveAction, kNoAction);
        }
    }
    return free;
}

// A stick turned back at a run: the turn-round action, once within 0.5 s at a run.
bool TurnRound(const Ground& g)
{
    const MATH_Vector from = Get(g.instance, mv_TurnStart);
    const MATH_Vector wanted = Get(g.instance, mv_TurnTarget);
    // Four conditions must hold: both directions known, the stick past half way, and more than 125
    // degrees between them. The zero tests come first because a zero vector has no angle to
    // measure.
    if (IsZero(from) || IsZero(wanted) || !(Get(g.instance, mf_StickAmountCopy) > 0.5f) ||
        !(std::fabs(AI_Vec_SignedAngle(&from, &wanted, &kGroundmoveUp)) > kUTurnAngle))
    {
        return false;
    }
    // The start direction takes over the wanted one, so the same stick direction does not measure
    // as a new turn on the next frame.
    Set(g.instance, mv_TurnStart, wanted);
    if (Get(g.instance, mi_ResetMoveAction))
    {
        Set(g.instance, mi_ResetMoveAction, 0);
        Set(g.instance, mi_Movement, kWait);
    }
    // This comes after the reset above, so a player still moving faster than 3.3 gets the running
    // turn even when the movement was just put back to kWait.
    if (Get(g.instance, mf_GroundSpeed) > 3.3f)
    {
        Set(g.instance, mi_Movement, kRun);
    }
    std::int32_t move = Get(g.instance, mi_Movement);
    // The movement indexes mai_UTurnAction below, so kNoAction is turned into kWait first.
    move = move == kNoAction ? kWait : move;
    Set(g.instance, mi_Movement, move);
    bool play = true;
    // A clock of zero means that no running turn was stamped yet, and the turn plays. Within 0.5 s
    // of the last one the action is skipped, but the function still clears the movement and ends
    // the frame.
    if (move == kRun)
    {
        const float last = Get(g.instance, mf_UTurnTime);
        std::int32_t elapsed = 0;
        fn_IsRealTimeElapsed(g.actor, &elapsed, last, 0.5f);
        play = last == 0.0f || elapsed;
        if (play)
        {
            Set(g.instance, mf_UTurnTime, RealNow(g.actor));
        }
    }
    if (play)
    {
        fn_SetAction(g.actor, GetAt(g.instance, mai_UTurnAction, move));
    }
    // With both cleared, the next frame that reaches the movement choice finds no previous
    // movement and goes through ChangeMove, even if the stick asks for the same movement as before
    // the turn.
    Set(g.instance, mi_Movement, kNoAction);
    Set(g.instance, mi_NextMoveAction, kNoAction);
    return true;
}

// A change of the movement action: its action by the stance, the stop of a fast walk, the wait's clock.
void ChangeMove(const Ground& g, std::int32_t move, std::int32_t previous, std::int32_t stance)
{
    // Each change into a run starts the animation frequency at 12 again; GroundRun raises it from
    // there.
    if (move == kRun)
    {
        Set(g.instance, mf_RunAnimFrequency, 12.0f);
    }
    const bool drawn = WeaponDrawn(g);
    // GroundmoveWalk aims the blend at 0.5 at most and GroundRun sets it to 1, so a value above
    // 0.55 here is left from a run that has just slowed to a walk. Such a stop gets its own action
    // parameters.
    if (previous == kWalk && move == kWait && Get(g.instance, mf_WalkBlend) > 0.55f)
    {
        // A wait in the wading stance with the weapon drawn uses action 2 instead of the table
        // entry; the same exception is made further down and in StanceAction.
        if (stance == kWading && drawn)
        {
            fn_SetActionWithParams(g.actor, 2, 18, 8, 10);
        }
        else
        {
            fn_SetActionWithParams(g.actor, MoveAction(g, kWait, stance), stance == 1 ? 18 : 17, 8, 10);
        }
    }
    else if (previous == kWalk && move == kWait && g.action == 9 && AI_Act_GetActionItem(g.player) == 0)
    {
        fn_SetActionWithParams(g.actor, MoveAction(g, kWait, stance), 8, 81, 0);
    }
    else
    {
        // The stance is worked out afresh and stored, since the weapon may have been drawn or put
        // away since mi_MoveStance was last written. The parameter is overwritten from here on.
        stance = StanceHere(g);
        Set(g.instance, mi_MoveStance, stance);
        if (stance == kWading && drawn && move == kWait)
        {
            fn_SetAction(g.actor, 2);
        }
        else if ((g.action == 538 || g.action == 539) && AI_Act_IsInTransition(g.player))
        {
            // The turn is forced at the frame it has already reached, so it does not start over,
            // and the movement action is then requested with its own parameters.
            AI_Act_ForceAction(g.player, g.action, static_cast<std::int32_t>(AI_Ani_GetFrame(g.player, 0)));
            const std::int32_t next = MoveAction(g, move, stance);
            fn_SetActionWithParams(g.actor, next, next, 16, 4);
        }
        else
        {
            fn_SetAction(g.actor, MoveAction(g, move, stance));
        }
    }
    if (move == kWait)
    {
        // Restarts the idle clock, so the delay of 4 is counted from this stop and not from an
        // older action.
        Set(g.instance, mf_IdleDelay, 4.0f);
        Set(g.instance, mf_LastActionTime, RealNow(g.actor));
    }
}

void GroundmoveWalk(const Ground& g)
{
    // The weights below belong to layer 1, so nothing is done while that layer is absent or the
    // action is still in transition.
    if (AI_Act_IsInTransition(g.player) || !AI_Ani_HasLayer(g.player, 1))
    {
        return;
    }
    const float threshold = GetAt(g.instance, maf_StickLevels, 1);
    float t = 0.0f;
    // The share of the stick's range above the walking threshold, scaled by 1.2 and capped at 0.5.
    // With a threshold of 0.4, a ratio of 0.6 gives 0.2 / 0.6 * 1.2 = 0.4, and 0.7 gives 0.6, cut
    // to 0.5. A threshold of 1 would divide by zero, hence the test.
    if (!Get(g.instance, mb_MoveSetSpecial) && threshold < 1.0f)
    {
        t = std::fmin((Get(g.instance, mf_MoveRatio) - threshold) / (1.0f - threshold) * 1.2f, 0.5f);
    }
    const float blend = Get(g.instance, mf_WalkBlend);
    const float dt = AI_Time_GetFrameTime();
    // The blend closes in fastest during a cinematic. Otherwise a blend above 0.5, as left by a
    // run, moves more slowly than a lower one.
    const float rate = CinematicRunning() ? 15.0f * dt : blend > 0.5f ? 3.0f * dt : 5.0f * dt;
    const float next = GroundmoveLerp(blend, t, rate);
    Set(g.instance, mf_WalkBlend, next);
    // Since the target blend stops at 0.5, doubling it lets the layer reach full weight: 0.2 gives
    // 0.4 and 0.5 gives 1.
    AI_Ani_SetLayerWeight(g.player, 1, std::fmin(2.0f * next, 1.0f));
    AI_Ani_SetBaseLayerBit(g.player, 1);
    float frequency = 0.0f;
    fn_fGetCoefNormWithBoundary(g.actor, &frequency, next, 20.0f, 75.0f);
    fn_SetAnimFrequency(g.actor, 0, frequency);
    AI_Ani_RefreshPose(g.player);
}

void GroundRun(const Ground& g)
{
    // Other actions can still be playing while the movement is already kRun; their frequency and
    // the blend are left as they are.
    if (g.action != 4 && g.action != 5)
    {
        return;
    }
    float slope = 0.0f;
    if (AI_Col_HasReport(g.player, kGroundmoveGroundReport))
    {
        MATH_Vector normal{};
        AI_Col_GetReportNormal(g.player, kGroundmoveGroundReport, &normal);
        MATH_Vector x{};
        AI_Obj_GetWorldAxisX(g.player, &x);
        const MATH_Vector sight = SightOf(g.player);
        // Adding a quarter turn makes -90 degrees the zero point, and 30 degrees to either side of
        // it fill the range -1 to 1. An angle of -1.309 becomes 0.2618, a slope of 0.5, which adds
        // 1 to the frequency. Without a ground report the slope stays 0.
        const float a = AI_Vec_SignedAngle(&sight, &normal, &x) + 1.570796f;
        slope = std::clamp(a, -0.523599f, 0.523599f) / 0.523599f;
    }
    // The part that grows by 2 a second is held between 12 and 16 before the slope adds or takes
    // up to 2, so the result lies between 10 and 18.
    const float frequency =
        std::clamp(Get(g.instance, mf_RunAnimFrequency) + 2.0f * AI_Time_GetFrameTime(), 12.0f, 16.0f) + 2.0f * slope;
    Set(g.instance, mf_RunAnimFrequency, frequency);
    fn_SetAnimFrequency(g.actor, 0, frequency);
    // A full blend marks the run for what follows: GroundmoveWalk eases down from it, and
    // ChangeMove recognises a fast stop by it.
    Set(g.instance, mf_WalkBlend, 1.0f);
}

void GroundmoveFace(const Ground& g)
{
    const MATH_Vector sight = SightOf(g.player);
    // While the action item carries flag 0x04 the stick does not turn the player. Both directions
    // are set to the sight, which leaves no turn pending from before.
    if (AI_Act_TestItemFlags(g.player, 0x04))
    {
        Set(g.instance, mv_TurnStart, sight);
        Set(g.instance, mv_TurnTarget, sight);
        return;
    }
    const MATH_Vector wanted = Get(g.instance, mv_TurnTarget);
    if (IsZero(wanted))
    {
        // Without a stick direction the orientation is set from the sight and the up axis, as with one.
        Set(g.instance, mv_TurnStart, sight);
        AI_Obj_SetSightAndUp(g.player, sight, kGroundmoveUp);
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    float left = 0.0f;
    fn_GetTimerLeft(g.actor, &left, 20);
    // The share of the way to turn this frame. At a frame of 0.02 s the usual rate covers 0.16, a
    // walk to a target or a running timer 20 covers 0.2, and the roll only 0.06, which makes it
    // hard to steer.
    const float k = Get(g.instance, mb_WalkToTarget) ? 10.0f * dt
                    : g.action == kRollAction        ? 3.0f * dt
                    : left > 0.0f                    ? 10.0f * dt
                                                     : 8.0f * dt;
    MATH_Vector from{};
    AI_Vec_Lerp(&sight, &wanted, std::fmin(k, 1.0f), &from);
    Set(g.instance, mv_TurnStart, from);
    // Blending two opposite directions can cancel out to zero, which gives no orientation to set,
    // so the player then keeps the one he has.
    if (!IsZero(from))
    {
        AI_Obj_SetSightAndUp(g.player, from, kGroundmoveUp);
    }
}

// Nothing to jump to: an obstacle close ahead is jumped over, else the player rolls forward.
void ObstacleOrRoll(const Ground& g)
{
    const MATH_Vector sight = SightOf(g.player);
    const MATH_Vector position = PositionOf(g.player);
    // The ray starts 0.9 above the player's position and reaches along 1.5 times the sight. It is
    // a first test: the box below is queried only when the ray meets an object without extended
    // bit 4.
    OBJ_GameObject* hit = FilteredRay(g.player, COL_Add(position, {0.0f, 0.0f, 0.9f}), COL_Mul(sight, 1.5f));
    if (hit && !AI_Obj_TestExtendedBits(hit, 4))
    {
        // The volume ahead of the player in its own axes: 2.0 forward, 2.5 up.
        AI_Col_QueryBoxFromSegment(g.player, 0, {-1.0f, -2.0f, 0.0f}, {1.0f, 0.0f, 2.5f});
        const std::int32_t count = AI_Col_GetQueryHitCount(0);
        for (std::int32_t i = 0; i < count; ++i)
        {
            if (AI_Col_GetQueryHitType(0, i) == 1 && (AI_Col_GetQueryHitInfo(0, i) & 0x40101) != 0)
            {
                Set(g.instance, mf_ObstacleJumpTime, RealNow(g.actor));
                // Aiming at the present sight drops the stick's direction, so the obstacle is
                // jumped straight ahead.
                Set(g.instance, mv_TurnTarget, sight);
                fn_SwitchCurrentTrack(g.actor, GroundmoveKeys().Function(kObstacleJump));
                return;
            }
        }
    }
    AI_Col_ChangeZoneMaskA(g.player, 1, 0x12);
    SetupZde(g.actor, 4);
    OBJ_GameObject* splash = GroundmoveKeys().Object(kSplashObject);
    if (Get(g.instance, mb_MoveSetSpecial) && splash)
    {
        AI_Obj_Duplicate(splash, COL_Add(COL_Add(position, sight), {0.0f, 0.0f, 0.25f}), nullptr);
    }
    Set(g.instance, mi_NextMoveAction, kNoAction);
    // The next frame then takes kRun as the previous movement, so a stick still asking for a run
    // is no change and does not bring ChangeMove in over the roll.
    Set(g.instance, mi_Movement, kRun);
    fn_SetAction(g.actor, kRollAction);
}

// The take-off: a ledge ahead to hang from, a place to jump to, an obstacle to jump over, or the roll.
void GroundmoveTakeOff(const Ground& g)
{
    // Results of an earlier jump must not leak into this one: mb_JumpHasTarget is handed to
    // fn_LeaveGround below whichever way the choice goes.
    Set(g.instance, mb_JumpHasTarget, 0);
    Set(g.instance, mf_JumpHeight, 0.0f);
    const float v = FlatSpeed(g.player);
    MATH_Vector hang{};
    // The first two bounds move forward with speed. Standing still they are -0.5 and 1.5, and at a
    // speed of 5.5 they are 0.5 and 2.5.
    fn_FindHangTarget(g.actor, &hang, v / 5.5f - 0.5f, v / 5.5f + 1.5f, 2.5f, 3.2f);
    std::int32_t action = kNoAction;
    float distance = 0.0f;
    if (!IsNullPoint(hang))
    {
        Set(g.instance, mb_JumpHasTarget, 1);
        Set(g.instance, mb_HangTargetSet, 1);
        Set(g.instance, mv_TurnTarget, MATH_Vector{});
        fn_SetupHangType(g.actor, Get(g.instance, mi_LedgeKind));
        // The kind, the offset and the normal are read after fn_SetupHangType, so whatever that
        // call changes is taken into account.
        const std::int32_t type = Get(g.instance, mi_LedgeKind);
        action = (type & (1 | 4)) ? 134 : 163;
        const MATH_Vector offset = Get(g.instance, mv_HangOffset);
        const MATH_Vector normal = Get(g.instance, mv_LedgeNormal);
        // The ledge point becomes the point for the player himself: shifted along the ledge normal
        // by -offset.y and lowered by offset.z. An offset of y -0.4 and z 2 gives a point 0.4 out
        // along the normal and 2 below.
        MATH_Vector target = COL_Add(hang, COL_Mul(normal, -offset.y));
        target.z -= offset.z;
        Set(g.instance, mv_AutoTargetPoint, target);
    }
    else if (Get(g.instance, mi_Movement) == kWait)
    {
        fn_StartZonePulse(g.actor, 0, 0.8f, 0.3f, 0.75f, 0.1f);
        action = 33;
    }
    else
    {
        const MATH_Vector sight = SightOf(g.player);
        MATH_Vector found{};
        // The first scan runs from 1.3 to 7, within about 30 degrees; only if it finds nothing
        // does the second look from 2 to 8 with another mask. What comes back is used as a
        // direction, and the target is set 6 units along it.
        fn_vScanForNearbyAutoOrientObject(g.actor, &found, sight, 1.3f, 7.0f, 0.52359f, 0x1800230);
        if (IsZero(found))
        {
            fn_vScanForNearbyAutoOrientObject(g.actor, &found, sight, 2.0f, 8.0f, 0.52359f, 0x1800000);
        }
        if (!IsZero(found))
        {
            Set(g.instance, mv_AutoTargetPoint, COL_Add(PositionOf(g.player), COL_Mul(found, 6.0f)));
            Set(g.instance, mv_TurnTarget, found);
        }
        else
        {
            fn_FindJumpTargetAhead(g.actor);
        }
        // Filled either from the scan or by fn_FindJumpTargetAhead. A null point leaves the action
        // unset, and the take-off becomes an obstacle jump or a roll.
        const MATH_Vector target = Get(g.instance, mv_AutoTargetPoint);
        if (!IsNullPoint(target))
        {
            Set(g.instance, mf_JumpHeight, static_cast<float>(Get(g.instance, mi_TargetJumpSource)));
            distance = COL_Length(COL_Sub(target, PositionOf(g.player)));
            action = 39;
        }
    }
    if (action == kNoAction)
    {
        ObstacleOrRoll(g);
        return;
    }
    fn_LeaveGround(g.actor, action, 1, Get(g.instance, mb_JumpHasTarget), kNoAction, 0, 0, 2, 1, -1);
    if (action != 33)
    {
        fn_SheatheMainWeaponBySide(g.actor, Get(g.instance, mb_HangTargetSet));
    }
    if (action == 39)
    {
        // A range of zero gives the layer no weight.
        const float low = Get(g.instance, mf_TargetJumpNear);
        const float high = Get(g.instance, mf_TargetJumpFar);
        const float range = high - low;
        // The weight grows with the distance between the two limits and is full from five sixths
        // of the range on. With limits 2 and 6, a distance of 4 gives 2 / 4 * 1.2 = 0.6.
        const float weight =
            range > 0.0f ? std::fmin(1.0f, (std::clamp(distance, low, high) - low) / range * 1.2f) : 0.0f;
        AI_Ani_SetLayerWeight(g.player, 1, weight);
        AI_Ani_SetLayerOptions(g.player, 1, 1, 0);
    }
}

// With the weapon drawn: button 5 the fight move 523, button 1 the second weapon's attack, button 3 the
// stick's attack of kind 3. True when one started.
bool ArmedButtons(const Ground& g)
{
    std::int32_t out = 0;
    if (PressedWithin(g.actor, g.instance, 5, 0.2f))
    {
        fn_EnterFightByAction(g.actor, 523);
        return true;
    }
    fn_IsSecondWeaponReady(g.actor, &out);
    // When the second weapon is not ready or the press was already used, button 1 is passed over
    // and button 3 is still looked at.
    if (PressedWithin(g.actor, g.instance, 1, 0.2f) && out && !Get(g.instance, mb_Button1Used))
    {
        fn_StartThrow(g.actor, 0);
        Set(g.instance, mi_Movement, kWait);
        return true;
    }
    // Without enough stick this returns false, and Buttons can still use the same press for move
    // 780.
    if (PressedWithin(g.actor, g.instance, 3, 0.2f) && Get(g.instance, mf_StickAmountCopy) > 0.25f)
    {
        out = 0;
        fn_TryWallAttackFromScript(g.actor, &out, 3, Get(g.instance, mf_StickAngle), 1);
        return out != 0;
    }
    return false;
}

// The stance's action for the movement, after the weapon was drawn or put away.
void StanceAction(const Ground& g, std::int32_t stance)
{
    Set(g.instance, mi_MoveStance, stance);
    const std::int32_t move = Get(g.instance, mi_Movement);
    if (stance == kWading && WeaponDrawn(g) && move == kWait)
    {
        fn_SetAction(g.actor, 2);
    }
    else if (move >= kWait && move <= kRun)
    {
        fn_SetAction(g.actor, MoveAction(g, move, stance));
    }
}

void DrawWeapon(const Ground& g)
{
    fn_DrawMainWeaponBySide(g.actor, 0);
    fn_StampActionTime(g.actor);
    Set(g.instance, mf_IdleDelay, 4.0f);
    // The stance is given outright and not asked of StanceHere, so it does not depend on
    // WeaponDrawn already answering yes just after the draw.
    StanceAction(g, Get(g.instance, mb_MoveSetSpecial) ? kWading : 1);
}

bool EnemyWithinReach(const Ground& g)
{
    std::int32_t out = 0;
    fn_HasTargetInRange(g.actor, &out, 1);
    return out != 0;
}

// The second weapon follows the main one: put away with it, drawn beside it. With the main weapon drawn an
// enemy near starts the guard move once a second, and a quiet while puts the weapon away. True when the
// frame ends here.
bool SecondWeapon(const Ground& g, bool fifthFrame)
{
    std::int32_t out = 0;
    // Asked again here, not taken from Buttons, because Buttons may have called DrawWeapon just
    // before.
    if (!WeaponDrawn(g))
    {
        fn_IsSecondWeaponDrawnIdle(g.actor, &out);
        if (out)
        {
            fn_SheatheSecondWeapon(g.actor, 0);
        }
        return false;
    }
    std::int32_t near = 0;
    fn_UpdateTarget(g.actor, &near);
    if (near)
    {
        float left = 0.0f;
        fn_GetTimerLeft(g.actor, &left, 1);
        // Timer 1 spaces the guard moves a second apart. While it runs, the enemy near still keeps
        // the weapon from being put away below.
        if (left <= 0.0f)
        {
            fn_StartRealTimer(g.actor, 1, 1.0f);
            fn_EnterFightByAction(g.actor, 522);
            return true;
        }
    }
    std::int32_t sheathe = 0;
    // Putting the weapon away is considered only on a fifth frame, with no enemy near, outside a
    // weapon move and without flag 0x10 on the action item.
    if (!near && fifthFrame && Get(g.instance, mi_SubState) != kWeaponMove && !AI_Act_TestItemFlags(g.player, 0x10))
    {
        fn_ShouldSheatheWeapon(g.actor, &sheathe, 0);
    }
    if (sheathe)
    {
        fn_SheatheMainWeaponBySide(g.actor, 0);
        StanceAction(g, Get(g.instance, mb_MoveSetSpecial) ? kWading : 0);
    }
    else if (AI_Act_IsActionEnded(g.player))
    {
        fn_SetAction(g.actor, 2);
    }
    fn_DrawSecondWeapon(g.actor);
    return false;
}

// The buttons: walling, pick-up, push and pull or an interaction, the jump, the fight moves and the
// weapon. True when the frame ends here.
bool Buttons(const Ground& g)
{
    std::int32_t out = 0;
    const MATH_Vector sight = SightOf(g.player);
    // Flag 0x02 on the action item shuts the buttons out, with one exception: during the roll,
    // button 1 takes a weapon found on the way, without the pick-up action. The frame goes on in
    // either case.
    if (AI_Act_TestItemFlags(g.player, 0x02))
    {
        if (g.action == kRollAction && GroundmovePressed(g, 1))
        {
            fn_FindPickUpObject(g.actor, &out);
            if (out)
            {
                fn_SetSecondWeapon(g.actor, Get(g.instance, mo_PickUpWeapon), 0);
            }
        }
        return false;
    }
    // The order of the tests from here on is the priority of the actions. A test that finds
    // nothing to do falls through, so one press can be offered to several actions in turn.
    if (Get(g.instance, mb_Button5Held))
    {
        fn_GotoWallingEntry(g.actor, &out, sight);
        if (out)
        {
            Set(g.instance, mv_TurnTarget, MATH_Vector{});
            return true;
        }
    }
    if (PressedWithin(g.actor, g.instance, 1, 0.2f))
    {
        fn_FindPickUpObject(g.actor, &out);
        if (out)
        {
            fn_StartPickUp(g.actor);
            Set(g.instance, mi_Movement, kWait);
            return true;
        }
    }
    if (GroundmovePressed(g, 5))
    {
        fn_TryStartPushPull(g.actor, &out, sight);
        if (out)
        {
            fn_SheatheMainWeaponBySide(g.actor, 0);
            return true;
        }
        fn_bTryInteract(g.actor, &out, sight);
        if (out)
        {
            return true;
        }
    }
    // bhv_GroundMove has already offered this press to the room search, so the ordinary take-off
    // comes only after that search found nothing.
    if (GroundmovePressed(g, 0) && !Get(g.instance, mb_JumpDisabled))
    {
        GroundmoveTakeOff(g);
        return true;
    }
    // The weapon's state before DrawWeapon can change it; the fight tests below all use this one
    // answer.
    const bool drawn = WeaponDrawn(g);
    if (Get(g.instance, mb_CanFight) && PressedWithin(g.actor, g.instance, 2, 0.2f))
    {
        if (drawn && Get(g.instance, mf_StickAmountCopy) > 0.25f)
        {
            fn_TryWallAttackFromScript(g.actor, &out, 2, Get(g.instance, mf_StickAngle), 1);
            if (out)
            {
                return true;
            }
        }
        std::int32_t out2 = 0;
        fn_IsMainWeaponInHandBase(g.actor, &out2);
        // A weapon drawn or in the hand gives 768 whatever the movement. Without one, a run gives
        // 535 and other movements 534.
        fn_EnterFightByAction(g.actor, drawn || out2 ? 768 : Get(g.instance, mi_Movement) == kRun ? 535 : 534);
        return true;
    }
    if (Get(g.instance, mb_CanFight) && drawn && ArmedButtons(g))
    {
        return true;
    }
    if (Get(g.instance, mb_HasSecondWeapon) && Get(g.instance, mo_SecondWeapon) != kNoObject && drawn &&
        PressedWithin(g.actor, g.instance, 3, 0.2f))
    {
        fn_EnterFightByAction(g.actor, 780);
        return true;
    }
    // Taken once and used twice: for drawing the weapon when an enemy is within reach and, in
    // SecondWeapon, for putting it away.
    const bool fifthFrame = AI_Flow_EveryFifthFrame(g.player) != 0;
    if (!drawn && (PressedWithin(g.actor, g.instance, 1, 0.2f) || PressedWithin(g.actor, g.instance, 3, 0.2f) ||
                   (fifthFrame && !AI_Act_TestItemFlags(g.player, 0x10) && EnemyWithinReach(g))))
    {
        DrawWeapon(g);
    }
    return SecondWeapon(g, fifthFrame);
}

// At a run the body leans into the turn.
void RunLean(const Ground& g, std::int32_t move)
{
    if (move != kRun || !AI_Ani_HasLayer(g.player, 1))
    {
        Set(g.instance, mf_RunLean, 0.0f);
        return;
    }
    const MATH_Vector before = Get(g.instance, mv_PrevFacing);
    const MATH_Vector now = Get(g.instance, mv_TurnStart);
    // The turn since the last frame, times 15 in all with the next line, held to 90 degrees. A
    // turn of 0.05 gives 0.75, a share of about 0.48 and a lean target of about 0.33. Scaled turns
    // under 10 degrees count as none, which keeps small corrections from rocking the body.
    float a = IsZero(before) || IsZero(now) ? 0.0f : 10.0f * AI_Vec_SignedAngle(&before, &now, &kGroundmoveUp);
    a = std::clamp(1.5f * a, -1.570796f, 1.570796f);
    const float l = std::fabs(a) < 0.174533f ? 0.0f : a / 1.570796f;
    const float lean = GroundmoveLerp(Get(g.instance, mf_RunLean), 0.7f * l, 5.0f * AI_Time_GetFrameTime());
    Set(g.instance, mf_RunLean, lean);
    // Layers 1 and 2 carry the two sides of the lean. The reset comes first so that the side used
    // before does not keep its weight when the lean changes sign.
    AI_Ani_ResetLayers(g.player);
    AI_Ani_SetLayerWeight(g.player, lean < 0.0f ? 1 : 2, std::fabs(lean));
    AI_Ani_SetBaseLayerBit(g.player, 1);
    AI_Ani_RefreshPose(g.player);
}

// Ground that is another object carries the player.
void GroundmoveRide(const Ground& g)
{
    if (OBJ_GameObject* ground = AI_Col_GetReportOtherObject(g.player, kGroundmoveGroundReport))
    {
        fn_AttachToCarrier(g.actor, RefOf(ground));
    }
}
} // namespace

// One frame of the player on foot. Knock-down, weapon move, lost ground and wall tests come first,
// and each can end the frame through StopTrack. Then the stick gives a movement, walls may change
// it, and the turn-round, climb, column and room search get their chance. What remains sets the
// action, turns the player, reads the buttons and updates the lean and the smoothed speed for the
// next frame. Returning early skips those last updates, so mv_PrevFacing and mf_GroundSpeed keep
// their older values.
int bhv_GroundMove()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    Ground g{actor, procedure.instance(), procedure.object(), 0};
    if (!g.instance)
    {
        return kGoOn;
    }
    AI_Instance* instance = g.instance;
    OBJ_GameObject* player = g.player;
    g.action = Get(instance, mi_CurrentAction);
    Set(instance, mi_CommMode, 2);
    Set(instance, mi_CommAction, 3);
    Set(instance, mi_CommPosition, 9);
    SetStates(g, Get(instance, mi_SubState));
    std::int32_t out = 0;
    fn_ApplyDeferredKnockDown(actor, &out);
    if (out)
    {
        return StopTrack();
    }
    if (Get(instance, mi_SubState) == kWeaponMove)
    {
        fn_UpdateThrowCharge(actor, &out);
        if (out)
        {
            return StopTrack();
        }
        // SetStates does not take a waiting player out of state 1000, so the end of the action
        // does it here.
        if (AI_Act_IsActionEnded(player))
        {
            Set(instance, mi_NextMoveAction, kNoAction);
            fn_SetPlayerState(actor, kStanding);
        }
    }
    // The answer is 1 both for a wall action and for a fall. Either way the player has left the
    // ground movement, and nothing below may choose an action over it.
    fn_bCheckGroundLost(actor, &out, 1);
    if (out)
    {
        return StopTrack();
    }
    ReadStick(g);
    // A roll that ends on ground whose material has bit 16 is started again, so the player keeps
    // rolling for as long as he ends up on such ground.
    if (g.action == kRollAction && AI_Act_IsActionEnded(player) &&
        (AI_Col_GetReportMaterialFlags(player, kGroundmoveGroundReport) & 16) != 0)
    {
        fn_SetActionWithParams(actor, kRollAction, kRollAction, 16, 10);
        return StopTrack();
    }
    if (WallTestByAction(g))
    {
        return StopTrack();
    }
    float ratio = Get(instance, mf_MoveRatio);
    MATH_Vector direction = Get(instance, mv_TurnTarget);
    std::int32_t requested = 0;
    fn_iGetMovementActionBasedOnJoy(actor, &requested, ratio);
    AI_Message deflected{};
    // The wall can change the ratio and the direction and can force a movement. The results are
    // written back, so the turn-round, the walk blend and the facing below work with the deflected
    // values and not with the raw stick.
    fn_DeflectMoveOnWall(actor, &deflected, requested, ratio, &direction);
    ratio = deflected.f1;
    const std::int32_t forced = deflected.i1;
    Set(instance, mf_MoveRatio, ratio);
    Set(instance, mv_TurnTarget, direction);

    // TurnRound changes the movement variables, so it must not be called unless the player is
    // free; the order of the two calls matters.
    if (FreeToDecide(g) && TurnRound(g))
    {
        return StopTrack();
    }
    Set(instance, mi_ResetMoveAction, 0);
    const MATH_Vector sight = SightOf(player);
    const float smooth = Get(instance, mf_StickAmountCopy);
    // Climbing wants the stick pushed almost fully, catching a column just a quarter of the way.
    if (smooth > 0.99f)
    {
        fn_TryClimbOnto(actor, &out, 0x40103, sight);
        if (out)
        {
            return StopTrack();
        }
    }
    if (smooth > 0.25f)
    {
        fn_TryCatchColumn(actor, &out, -1, sight);
        if (out)
        {
            fn_SheatheMainWeaponBySide(actor, 0);
            return StopTrack();
        }
    }
    if (GroundmovePressed(g, 0) && !Get(instance, mb_JumpDisabled))
    {
        fnb_TryRoomSearchFar(actor, &out, -1, sight);
        if (out)
        {
            fn_SheatheMainWeaponBySide(actor, 0);
            return StopTrack();
        }
    }
    const std::int32_t previous = Get(instance, mi_Movement);
    // A known movement becomes the one to compare with. After a turn-round it is kNoAction, and
    // the cleared mi_NextMoveAction is kept so that ChangeMove runs.
    if (previous != kNoAction)
    {
        Set(instance, mi_NextMoveAction, previous);
    }
    fn_iGetMovementActionBasedOnJoy(actor, &requested, Get(instance, mf_MoveRatio));
    // A forced value of -1 means that the wall asks for nothing and the stick decides, with the
    // ratio as deflected.
    const std::int32_t move = forced != -1 ? forced : requested;
    Set(instance, mi_Movement, move);
    fn_TryWallActionAlongSight(actor, &out, 0);
    if (out)
    {
        return StopTrack();
    }
    std::int32_t stance = Get(instance, mi_MoveStance);
    // The special move set imposes its stance. When it has just ended the stance is worked out
    // from the weapon, and otherwise the stored one stays.
    const std::int32_t wanted = Get(instance, mb_MoveSetSpecial) ? kWading : stance == kWading ? StanceHere(g) : stance;
    if (wanted != stance)
    {
        stance = wanted;
        Set(instance, mi_MoveStance, stance);
        // This must come after mi_NextMoveAction was filled from the previous movement. Clearing
        // it makes a change of stance start a new action even when the movement is the same.
        Set(instance, mi_NextMoveAction, kNoAction);
    }
    const std::int32_t last = Get(instance, mi_NextMoveAction);
    if (move != last)
    {
        ChangeMove(g, move, last, stance);
    }
    if (last == kNoAction)
    {
        Set(instance, mi_NextMoveAction, move);
    }
    if (move == kWait)
    {
        std::int32_t allowed = 0;
        fn_IsInputAllowed(actor, &allowed);
        if (allowed)
        {
            fn_UpdateIdleAction(actor);
        }
        else if (g.action == 1 && AI_Act_IsActionEnded(player))
        {
            fn_SetAction(actor, static_cast<std::int32_t>(0x80000001u));
        }
        // The next walk then blends in from zero.
        Set(instance, mf_WalkBlend, 0.0f);
    }
    else if (move == kWalk)
    {
        GroundmoveWalk(g);
    }
    else if (move == kRun)
    {
        GroundRun(g);
    }
    // Before the buttons, because Buttons and the take-off read the sight anew and should find the
    // player already turned for this frame.
    GroundmoveFace(g);
    if (Buttons(g))
    {
        return StopTrack();
    }
    // The lean compares this frame's facing with mv_PrevFacing, so it must come after
    // GroundmoveFace and before mv_PrevFacing is overwritten below.
    RunLean(g, move);
    GroundmoveRide(g);
    const float v = FlatSpeed(player);
    const float speed = Get(instance, mf_GroundSpeed);
    // A rise in speed is taken at once, a drop is eased in. From 5 to a sudden stop with frames of
    // 0.02 s the value goes 5, 4, 3.2, so TurnRound still sees a run for a moment after the player
    // has braked.
    Set(instance, mf_GroundSpeed, v > speed ? v : GroundmoveLerp(speed, v, 10.0f * AI_Time_GetFrameTime()));
    Set(instance, mv_PrevFacing, Get(instance, mv_TurnStart));
    // In the special move set the roll is slowed: each frame that gets this far sets the speed to
    // three quarters of its current value.
    if (Get(instance, mb_MoveSetSpecial) && g.action == kRollAction)
    {
        MATH_Vector velocity{};
        AI_Dyn_GetSpeed(player, &velocity);
        fn_SetSpeed(actor, COL_Mul(velocity, 0.75f));
    }
    return kGoOn;
}

} // namespace scripts::Talvan
