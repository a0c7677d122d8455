// The pursuit behaviour: the timed runs, walks with their dashes and jumps along the manager's links, the
// grab of a caught player handed to the final fight's kill, and the end node's reaction.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/jumpzone.h"
#include "scripts/enemies/pursuer/morvek_actions.h"
#include "scripts/enemies/pursuer/morvek_comm.h"
#include "scripts/enemies/pursuer/morvek_messages.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/enemies/pursuer/morvekmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vectors.h"
#include "scripts/objects/io_manager.h"
#include "scripts/player/talvan.h"

#include <algorithm>
#include <cmath>

namespace scripts::Morvek
{
namespace
{
constexpr auto kPursuitTrackWallRegistered = V<std::int32_t>("mb_Wall_Registered");
constexpr auto kPursuitTrackDialogCooldown = V<float>("mf_Dialog_Cooldown");
constexpr auto mf_PlayerVoice_Cooldown = V<float>("mf_PlayerVoice_Cooldown");
constexpr auto mf_TentacleWarning_Cooldown = V<float>("mf_TentacleWarning_Cooldown");
constexpr auto mb_Tentacule_Emerged = V<std::int32_t>("mb_Tentacule_Emerged");
constexpr auto mb_CloseKill_Disabled = V<std::int32_t>("mb_CloseKill_Disabled");
constexpr auto mb_Pursuit_Hurry = V<std::int32_t>("mb_Pursuit_Hurry");
constexpr auto mv_Jump_Vector = V<MATH_Vector>("mv_Jump_Vector");
constexpr auto mv_Jump_Origin = V<MATH_Vector>("mv_Jump_Origin");
constexpr auto kPursuitTrackJumpTarget = V<MATH_Vector>("mv_Jump_Target");
constexpr auto mo_JumpManager = V<ObjRef>("mo_JumpManager");
constexpr auto mi_Jump_ZoneIndex = V<std::int32_t>("mi_Jump_ZoneIndex");
constexpr auto kPursuitTrackJumpLightOn = V<std::int32_t>("mb_Jump_LightOn");
constexpr auto kPursuitTrackJumpProgress = V<float>("mf_Jump_Progress");
constexpr auto kPursuitTrackTargetPosition = V<MATH_Vector>("mv_Target_Position");
constexpr auto kPursuitTrackTargetSmoothedSpeed = V<MATH_Vector>("mv_Target_SmoothedSpeed");
constexpr auto kPursuitTrackNavSight = V<MATH_Vector>("mv_Nav_Sight");
constexpr auto kPursuitTrackBhvFinalFight = V<std::uint32_t>("mo_Bhv_FinalFight");

// RunState has no case for this state: the actor does nothing until a node or a message writes
// another one.
constexpr std::int32_t kPursuitTrackWaiting = 30;
constexpr std::int32_t kTimedRun = 31;
constexpr std::int32_t kWalk = 32;
constexpr std::int32_t kJumpStart = 33;
constexpr std::int32_t kJumpFlight = 34;
constexpr std::int32_t kLanding = 35;
// Runs after 37, not before it: CloseKill sets 37, the next turn makes it 36, and the turn after
// that places the actor and hands it over.
constexpr std::int32_t kCloseKill = 36;
constexpr std::int32_t kCloseKillNext = 37;
constexpr std::int32_t kFarKill = 39;
constexpr std::int32_t kEndReached = 45;
constexpr std::int32_t kEndReaction = 46;
constexpr std::int32_t kPursuitTrackJumpLink = 2;
constexpr std::int32_t kPursuitTrackWalkLink = 1;
constexpr std::int32_t kPursuitTrackKillPhase = 3;
constexpr std::int32_t kPlaceType = 18;
// Compared with the squared distance, so the grab reaches 4 units.
constexpr float kGrabSq = 16.0f;
constexpr MATH_Vector kPursuitTrackNudge{0.00001f, 0.0f, 0.0f};
constexpr MATH_Vector kPursuitTrackPursuitGravity{0.0f, 0.0f, -50.0f};

// What every state reads: the actor, its block, the manager and the target's horizontal distance.
struct Turn
{
    ObjRef me;
    OBJ_GameObject* object;
    AI_Instance* self;
    ObjRef manager;
    MATH_Vector target;
    // Squared and without height, so limits must be squared too: 16 stands for 4 units and 64 for
    // 8. It is taken at the start of the turn and does not follow a later move.
    float d2;
    float dt;
    bool stuck;
};

// Unlike common::CountDown, a timer already below 0 is brought back to 0.
float Countdown(AI_Instance* self, Var<float> timer, float dt)
{
    // With 0.01 left and a frame of 0.03 the result is 0, not -0.02, so callers may test for <= 0
    // at any frame length.
    const float left = std::max(Get(self, timer) - dt, 0.0f);
    Set(self, timer, left);
    return left;
}

// False both for an action outside the range and for one that has ended, so its negation does not
// mean PursuitTrackEnded, which also needs the action to be in range.
bool PursuitTrackPlaying(OBJ_GameObject* object, std::int32_t first, std::int32_t last)
{
    const std::int32_t action = AI_Act_GetAction(object);
    return action >= first && action <= last && AI_Act_IsActionEnded(object) == 0;
}

bool PursuitTrackEnded(OBJ_GameObject* object, std::int32_t first, std::int32_t last)
{
    const std::int32_t action = AI_Act_GetAction(object);
    return action >= first && action <= last && AI_Act_IsActionEnded(object) != 0;
}

// The target's distance ahead of the actor along the manager's path.
float Ahead(const Turn& t)
{
    float ahead = 0.0f;
    MorvekManager::fnf_GetTargetPathDistance(t.manager, &ahead, t.target);
    return ahead;
}

// Enters through 37 instead of 36, which gives the tentacles a turn's lead over the handover.
// State 37 also counts as busy killing, so a node arriving now cannot replace it.
void CloseKill(const Turn& t)
{
    fn_Action_Change(t.me, 4, -1, 1, 1);
    fn_CloseKill_TentaculeActivation(t.me);
    Set(t.self, mi_State, kCloseKillNext);
}

bool MayGrab(const Turn& t)
{
    return t.d2 <= kGrabSq && Get(t.self, mb_CloseKill_Disabled) == 0;
}

void TurnTowards(OBJ_GameObject* object, const MATH_Vector& point)
{
    const MATH_Vector to = FlatUnit(COL_Sub(point, PositionOf(RefOf(object))));
    // A point straight above or below gives no flat direction; the actor then keeps the sight it
    // has.
    if (to.x != 0.0f || to.y != 0.0f)
    {
        AI_Obj_SetSightAndUp(object, to, MATH_ZAxis);
    }
}

void PlaceAt(const Turn& t, const MATH_Vector& at)
{
    if (OBJ_GameObject* me = ObjectOf(Get(t.self, mo_Now_Me)))
    {
        AI_Obj_SetPosition(me, at);
        AI_Col_SetZoneMatrixPosition(me, at);
        fn_Navigation_UpdateState(t.me);
    }
}

// The actor on the path where the kill takes the player: 5 before the node it heads for when that node is
// near, else its own projection; a zero answer leaves it where it is.
void PlaceOnPath(const Turn& t, bool nearNode)
{
    const MATH_Vector me = PositionOf(t.me);
    MATH_Vector from = me;
    float backSq = 0.0f;
    const ObjRef next = Get(t.self, mo_Node_Next);
    // Nearness is measured with height, and 25 is 5 units squared.
    if (nearNode && next != kNoObject && COL_LengthSq(COL_Sub(PositionOf(next), me)) < 25.0f)
    {
        // On a jump link the measure starts from the node being left, although the nearness was
        // tested against the next one.
        const ObjRef node = Get(t.self, mi_Link_Type) == kPursuitTrackJumpLink ? Get(t.self, mo_Node_Current) : next;
        from = COL_Add(PositionOf(node), kPursuitTrackNudge);
        backSq = 25.0f;
    }
    MATH_Vector at{};
    MorvekManager::fnv_GetPathPointAhead(t.manager, &at, from, backSq);
    if (at.x != 0.0f || at.y != 0.0f || at.z != 0.0f)
    {
        PlaceAt(t, at);
    }
}

void HandToKill(const Turn& t)
{
    // Written before the switch, so the final fight is entered with phase 3 already set.
    Set(t.self, mi_FinalFight_Phase, kPursuitTrackKillPhase);
    fn_Behaviour_Switch(t.me, Get(t.self, kPursuitTrackBhvFinalFight));
}

// Counts both timers down, then looks for a reason to leave: a player too far ahead, a grab, or
// the end of the time or event. Without one it turns the actor to the next node and may send up a
// tentacle.
void TimedRun(const Turn& t)
{
    AI_Instance* self = t.self;
    const float time = Countdown(self, mf_Node_Time, t.dt);
    const float delay = Countdown(self, mf_Node_TentaculeDelay, t.dt);
    const bool eventEnd = Get(self, mb_Node_EventEnd) != 0;
    const bool jump = Get(self, mi_Link_Type) == kPursuitTrackJumpLink;
    // A node that ends by an animation event is not cut short by the player's lead or by the hurry
    // flag.
    if (!eventEnd)
    {
        float ahead = Ahead(t);
        float limit = 15.0f;
        if (jump)
        {
            ObjRef landing = kNoObject;
            MorvekManager::fno_GetNodeAfterTargetNode(t.manager, &landing, Get(self, mo_Node_Next));
            // On a jump link only the lead beyond the landing node counts. A player 20 ahead with
            // the landing 18 away leaves 2, under the limit of 3, so the run goes on; at 22 ahead
            // it is cut short.
            ahead -= std::sqrt(COL_LengthSq(COL_Sub(PositionOf(landing), PositionOf(t.me))));
            limit = 3.0f;
        }
        if (ahead > limit || Get(self, mb_Pursuit_Hurry) != 0)
        {
            // The time must be 0 before the call, or fn_MSG_NetworkNodeReached would choose the
            // timed run again.
            Set(self, mf_Node_Time, 0.0f);
            fn_MSG_NetworkNodeReached(t.me);
            return;
        }
    }
    // The turn goes on after a grab. If the run also ends now, fn_MSG_NetworkNodeReached finds
    // state 37 busy and keeps it, while the far kill below replaces it with 39.
    if (MayGrab(t))
    {
        CloseKill(t);
    }
    if (const ObjRef next = Get(self, mo_Node_Next); next != kNoObject)
    {
        const MATH_Vector node = PositionOf(next);
        fn_SetDestination(t.me, node);
        // A turning action is left to finish before the direction is judged again.
        if (!PursuitTrackPlaying(t.object, 38, 39))
        {
            MATH_Vector sight{};
            AI_Obj_GetSight(t.object, &sight);
            sight = FlatUnit(sight);
            const MATH_Vector to = FlatUnit(COL_Sub(node, PositionOf(t.me)));
            const float side = to.x * sight.y - to.y * sight.x;
            const float dot = to.x * sight.x + to.y * sight.y;
            // 0.92388 is the cosine of 22.5 degrees: within that angle action 4 is enough. Facing
            // (0, 1) with the node towards (1, 0), dot is 0 and side is 1, which gives 39; a node
            // towards (-1, 0) gives 38.
            PlayAction(t.me, t.object, dot < 0.92388f ? (side < 0.0f ? 38 : 39) : 4);
        }
    }
    std::int32_t onLink = 0;
    if (eventEnd)
    {
        // Here the event decides, not the player's place: until it comes the player counts as on
        // the link. A run that ends by time or by a stuck player before the event thus leads to
        // the far kill, one ended by the event to the next link.
        onLink = Get(self, mb_AnimEvent_LinkEnd) == 0 ? 1 : 0;
    }
    else
    {
        MorvekManager::fnb_IsOnCurrentSegment(t.manager, &onLink, t.target, jump ? 1 : 0);
    }
    if (time <= 0.0f || t.stuck || (eventEnd && Get(self, mb_AnimEvent_LinkEnd) != 0))
    {
        Set(self, mf_Node_Time, 0.0f);
        // A player still on the link when the run ends is killed from afar, unless the kills are
        // disabled; otherwise the pursuit moves on.
        if (onLink == 0 || Get(self, mb_CloseKill_Disabled) != 0)
        {
            fn_MSG_NetworkNodeReached(t.me);
        }
        else
        {
            Set(self, mi_State, kFarKill);
        }
        Set(self, mb_Tentacule_Emerged, 0);
        Set(self, mb_AnimEvent_LinkEnd, 0);
        return;
    }
    // At most one tentacle per timed run, as the flag is cleared only when the run ends. With a
    // time of 4 and no delay in the record it comes after 2.8 seconds, 1.2 before the end, and
    // only for a player on the link.
    if (delay <= 0.0f && Get(self, mb_Node_TentaculeAttack) != 0 && Get(self, mb_CloseKill_Disabled) == 0 &&
        onLink != 0 && Get(self, mb_Tentacule_Emerged) == 0)
    {
        ObjRef place = kNoObject;
        IO_Manager::fn_FindNearestIO(Keys()[kLevelMarkers], &place, IO_Manager::kFindType, kPlaceType,
                                     Get(self, kPursuitTrackTargetPosition), {}, 0.0f, 0.0f, 0.0f, 0.0f);
        fn_MSG_TentaculeActivation(t.me, place, 1);
        Set(self, mb_Tentacule_Emerged, 1);
    }
}

// Near the player the Morvek taunts, or the player answers it.
void Voices(const Turn& t)
{
    AI_Instance* self = t.self;
    if (Get(self, kPursuitTrackDialogCooldown) <= 0.0f)
    {
        fn_Dialog_Taunt(t.me, 0);
        // Holds the player's answer back for at least 2 seconds after the taunt: 0.5 left becomes
        // 2, while 5 stays 5.
        Set(self, mf_PlayerVoice_Cooldown, std::max(Get(self, mf_PlayerVoice_Cooldown), 2.0f));
    }
    else if (Get(self, mf_PlayerVoice_Cooldown) <= 0.0f)
    {
        Talvan::fn_PlayRateLimitedSound(kMainActor, 3);
        Set(self, mf_PlayerVoice_Cooldown, 7.0f);
    }
}

// Follows one segment: a grab comes first, then the voices and warnings, then the test for
// arrival, and only a walk still short of its end chooses between a dash and a run.
void Walk(const Turn& t)
{
    AI_Instance* self = t.self;
    const ObjRef start = Get(self, mo_Segment_Start);
    const ObjRef end = Get(self, mo_Segment_End);
    if (start == kNoObject)
    {
        Diag_Hook("Morvek::bhv_Pursuit: mo_Segment_Start is invalid");
    }
    if (end == kNoObject)
    {
        Diag_Hook("Morvek::bhv_Pursuit: mo_Segment_End is invalid");
    }
    if (start == kNoObject || end == kNoObject)
    {
        return;
    }
    const MATH_Vector endAt = PositionOf(end);
    fn_SetDestination(t.me, endAt);
    const ObjRef wall = Get(self, mo_Wall_Node);
    // A registered wall at least as near as the player prevents the grab: with the wall at 3 units
    // and the player at 4, the squares 9 and 16 rule it out. Only distances are compared, not
    // directions.
    const bool wallNearer = Get(self, kPursuitTrackWallRegistered) != 0 && wall != kNoObject &&
                            COL_LengthSq(Flat(COL_Sub(PositionOf(wall), PositionOf(t.me)))) <= t.d2;
    if (MayGrab(t) && !wallNearer)
    {
        CloseKill(t);
        return;
    }
    if (t.d2 <= 64.0f)
    {
        Voices(t);
    }
    if (Get(self, mf_TentacleWarning_Cooldown) <= 0.0f)
    {
        fn_Warning_TentaculeActivation(t.me);
    }
    const MATH_Vector v = COL_Sub(PositionOf(t.me), endAt);
    const MATH_Vector link = FlatUnit(COL_Sub(endAt, PositionOf(start)));
    const MATH_Vector passed = FlatUnit(v);
    // The end also counts as reached once the actor has passed it sideways. On a link from (0, 0)
    // to (10, 0), an actor at (10.5, 3) gives a positive product and has arrived despite being 3
    // off, while one at (9, 3) walks on.
    if (COL_Length(Flat(v)) < 0.3f || passed.x * link.x + passed.y * link.y >= 0.0f)
    {
        fn_MSG_NetworkNodeReached(t.me);
        return;
    }
    const float ahead = Ahead(t);
    MATH_Vector sight{};
    AI_Obj_GetSight(t.object, &sight);
    sight = FlatUnit(sight);
    // passed points from the end back to the actor, so the minus sign makes this the cosine
    // between the sight and the way to the end.
    const float facing = -(passed.x * sight.x + passed.y * sight.y);
    // A dash needs the actor to face the end within 15 degrees (cosine 0.965926), and either a
    // lead of over 15 or the hurry flag.
    if (facing >= 0.965926f && (ahead > 15.0f || Get(self, mb_Pursuit_Hurry) != 0))
    {
        if (!PursuitTrackPlaying(t.object, 30, 34))
        {
            const float r = COL_Length(Flat(v));
            // The action is chosen by the distance left, only when no dash is playing: 12 gives
            // 33, 7 gives 32, 4 gives 31, and 2 falls back to the plain run, 25.
            PlayAction(t.me, t.object, r >= 10.0f ? 33 : r >= 6.0f ? 32 : r >= 3.0f ? 31 : 25);
        }
        fn_FX_RadialBlur(t.me);
        return;
    }
    PlayAction(t.me, t.object, 25);
    // The run follows the player's lead, a sixth of it being the factor: 3 ahead gives 7.5, 9
    // ahead 22.5, and from 12 on it stays at 30.
    AI_Ani_SetSpeed(t.object, 0, 15.0f * std::clamp(ahead * 0.166667f, 0.5f, 2.0f));
}

void JumpStart(const Turn& t)
{
    AI_Instance* self = t.self;
    fn_Action_Change(t.me, 57, -1, 1, 1);
    ObjRef landing = kNoObject;
    MorvekManager::fno_GetNodeAfterTargetNode(t.manager, &landing, Get(self, mo_Node_Next));
    if (landing == kNoObject)
    {
        Diag_Hook("Morvek::bhv_Pursuit: no landing node after the jump's node");
    }
    Set(self, kPursuitTrackJumpTarget, PositionOf(landing));
    TurnTowards(t.object, PositionOf(landing));
    const MATH_Vector at = Get(self, mv_Nav_Position);
    // Keeps how far the actor stands from the node the jump is laid out from. The flight adds this
    // in proportion to its progress: 2 units off at the start, it has made up 1 halfway.
    Set(self, mv_Jump_Vector, COL_Sub(PositionOf(Get(self, mo_Node_Current)), at));
    Set(self, mv_Jump_Origin, at);
    const MATH_Vector still{};
    // The flight sets the position itself on each turn, so gravity would pull against it; Landing
    // puts it back.
    AI_Dyn_SetGravity(t.object, &still);
    AI_Dyn_SetFlags(t.object, 4, 0);
    fn_BodyLight_Toggle(t.me, 0);
    Set(self, mi_State, kJumpFlight);
}

// The action tells the two halves apart, not the state: 57 is the take-off, 44 and 45 the time in
// the air. With another action the turn does nothing.
void JumpFlight(const Turn& t)
{
    AI_Instance* self = t.self;
    const std::int32_t action = AI_Act_GetAction(t.object);
    if (action == 57)
    {
        if (AI_Act_IsActionEnded(t.object) == 0)
        {
            // A grab is possible only while the take-off plays; once the zone's jump has started
            // the player's distance is no longer tested.
            if (MayGrab(t))
            {
                CloseKill(t);
            }
            return;
        }
        ObjRef zones = kNoObject;
        MorvekManager::fno_GetNetJumpManager(t.manager, &zones);
        Set(self, mo_JumpManager, zones);
        std::int32_t zone = -1;
        JumpZone::fn_iSelectJumpZoneForObject(zones, &zone, Get(self, mo_Now_Me), Get(self, mo_Node_Current));
        if (zone == -1)
        {
            Diag_Hook("Morvek::bhv_Pursuit: no jump zone for the jump");
        }
        Set(self, mi_Jump_ZoneIndex, zone);
        fn_Action_Change(t.me, 44, -1, 1, 1);
        float total = 0.0f;
        JumpZone::fnf_Jump_GetTotalTime(zones, &total, zone);
        if (total > 0.0f)
        {
            // Fits the animation to the flight's length: 2 seconds of action over a flight of 4
            // give 15 * 0.5 + 2 = 9.5. The test above avoids dividing by a time of 0.
            AI_Ani_SetSpeed(t.object, 0, 15.0f * (AI_Act_GetActionDuration(t.object, 44) / total) + 2.0f);
        }
        JumpZone::fn_Jump_Start(zones, zone);
        return;
    }
    if (action != 44 && action != 45)
    {
        return;
    }
    const ObjRef zones = Get(self, mo_JumpManager);
    const std::int32_t zone = Get(self, mi_Jump_ZoneIndex);
    float progress = 0.0f;
    JumpZone::fnf_Jump_GetProgress(zones, &progress, zone);
    Set(self, kPursuitTrackJumpProgress, progress);
    if (progress < 1.0f)
    {
        MATH_Vector offset{};
        JumpZone::fn_vJump_Update(zones, &offset, zone);
        const MATH_Vector along = COL_Mul(Get(self, mv_Jump_Vector), progress);
        // Built from the origin each turn instead of the last position, so no error adds up from
        // frame to frame.
        AI_Obj_SetPosition(t.object, COL_Add(COL_Add(Get(self, mv_Jump_Origin), offset), along));
        // The flag makes this happen once per jump; Landing clears it for the next.
        if (progress > 0.6f && Get(self, kPursuitTrackJumpLightOn) == 0)
        {
            fn_BodyLight_Toggle(t.me, 1);
            Set(self, kPursuitTrackJumpLightOn, 1);
        }
        return;
    }
    fn_Action_Change(t.me, 45, -1, 1, 1);
    Set(self, mi_State, kLanding);
}

// Takes two steps: when action 45 ends, the next link picks 60 for a walk or 59 for anything else,
// and when that one ends the pursuit goes on. The link is that of the latest node, which may have
// been stored in flight.
void Landing(const Turn& t)
{
    AI_Instance* self = t.self;
    if (PursuitTrackEnded(t.object, 45, 45))
    {
        fn_Action_Change(t.me, Get(self, mi_Link_Type) == kPursuitTrackWalkLink ? 60 : 59, -1, 1, 1);
        return;
    }
    if (PursuitTrackEnded(t.object, 59, 60))
    {
        Set(self, kPursuitTrackJumpLightOn, 0);
        Set(self, kPursuitTrackJumpProgress, 0.0f);
        // Gravity and flags come back before the next state is chosen, so a walk or timed run does
        // not begin with the flight's settings.
        AI_Dyn_SetGravity(t.object, &kPursuitTrackPursuitGravity);
        AI_Dyn_SetFlags(t.object, 0x40000004, 0);
        fn_MSG_NetworkNodeReached(t.me);
    }
}

void EndReached(const Turn& t)
{
    if (Get(t.self, mb_Pursuit_EndMusic) == 1)
    {
        PursuitEndMusic(t.object, t.self);
    }
    fn_Camera_PursuitEnd(t.me, Keys()[kCamera]);
    fn_Tentacles_SetActive(t.me, -1, 1, 1);
    Set(t.self, mi_State, kEndReaction);
}

// The action playing leads the way. For reaction 0, action 9 from the last node ends in 4, the
// next turn starts 51, and the end of 51 calls fn_Pursuit_End. For other reactions the actor waits
// in action 4 until the player comes within reach.
void EndReaction(const Turn& t)
{
    AI_Instance* self = t.self;
    const std::int32_t action = AI_Act_GetAction(t.object);
    if (action >= 8 && action <= 11)
    {
        if (AI_Act_IsActionEnded(t.object) != 0)
        {
            fn_Action_Change(t.me, 4, -1, 1, 1);
        }
        return;
    }
    if (action >= 50 && action <= 52)
    {
        if (AI_Act_IsActionEnded(t.object) != 0)
        {
            fn_Pursuit_End(t.me);
        }
        return;
    }
    if (Get(self, mi_Node_EndReaction) != 0)
    {
        PlayAction(t.me, t.object, 4);
        // Tests the distance alone; mb_CloseKill_Disabled, which MayGrab respects, has no say
        // here.
        if (t.d2 <= kGrabSq)
        {
            // EndReached turned all the tentacles off, so group 0 has to be woken before the kill.
            fn_Tentacles_SetActive(t.me, 0, 0, 0);
            Set(self, mi_State, kCloseKillNext);
        }
        return;
    }
    fn_Action_Change(t.me, 51, -1, 1, 1);
    if (Get(self, kPursuitTrackDialogCooldown) <= 5.0f)
    {
        Talvan::fn_PlayRateLimitedSound(kMainActor, 2);
    }
    fn_BodyLight_Toggle(t.me, 0);
}

void RunState(const Turn& t)
{
    switch (Get(t.self, mi_State))
    {
    case kTimedRun:
        TimedRun(t);
        break;
    case kWalk:
        Walk(t);
        break;
    case kJumpStart:
        JumpStart(t);
        break;
    case kJumpFlight:
        JumpFlight(t);
        break;
    case kLanding:
        Landing(t);
        break;
    case kCloseKill:
        // With more than 0.5 between their heights the kill becomes the far one. Its turn comes
        // next, and it uses the actor's own projection on the path instead of a place before the
        // node.
        if (std::fabs(PositionOf(t.me).z - Get(t.self, kPursuitTrackTargetPosition).z) > 0.5f)
        {
            Set(t.self, mi_State, kFarKill);
            break;
        }
        PlaceOnPath(t, true);
        HandToKill(t);
        break;
    case kCloseKillNext:
        Set(t.self, mi_State, kCloseKill);
        break;
    case kFarKill:
        PlaceOnPath(t, false);
        HandToKill(t);
        break;
    case kEndReached:
        EndReached(t);
        break;
    case kEndReaction:
        EndReaction(t);
        break;
    default:
        break;
    }
}
} // namespace

// One turn of the pursuit: checks that it may run, gathers what the states share, brings mi_State
// into range, runs a single state and then counts the time.
int bhv_Pursuit()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    TakeOnline(me, self, "Morvek::bhv_Pursuit");
    const ObjRef manager = Get(self, mo_NetManager);
    // Ends the turn before any state runs, so the state functions can count on a manager being
    // set.
    if (Waiting(self, object) || manager == kNoObject)
    {
        return kGoOn;
    }
    std::int32_t stuck = 0;
    fnb_Pursuit_PlayerStuck(me, &stuck);
    if (Get(self, mo_Target) == kNoObject)
    {
        fn_SetTarget(me, kMainActor);
    }
    const ObjRef target = Get(self, mo_Target);
    const MATH_Vector targetAt = PositionOf(target);
    const Turn t{me,
                 object,
                 self,
                 manager,
                 targetAt,
                 COL_LengthSq(Flat(COL_Sub(targetAt, PositionOf(me)))),
                 AI_Time_GetFrameTime(),
                 stuck != 0};
    std::int32_t alive = 0;
    fnb_ActorComm_Ask(me, &alive, target, 0x40000000, 1, 0);
    // An answer of 0 from the target forces the end state before RunState, so it takes effect this
    // turn. Reaction 0 then keeps EndReaction from waiting for a player to come near.
    if (alive == 0)
    {
        Set(self, mi_State, kEndReached);
        Set(self, mi_Node_EndReaction, 0);
    }
    const std::int32_t state = Get(self, mi_State);
    // Catches values left by other behaviours and the 1 that Restart writes; both become 30.
    if (state < kPursuitTrackWaiting || state > kEndReaction)
    {
        Set(self, mi_State, kPursuitTrackWaiting);
    }
    RunState(t);
    // Read again because RunState may have changed it: a turn that reaches the end no longer adds
    // to the pursuit's time.
    const std::int32_t now = Get(self, mi_State);
    if (now != kEndReached && now != kEndReaction)
    {
        const float lasted = Get(self, mf_Pursuit_Time) + t.dt;
        Set(self, mf_Pursuit_Time, lasted);
        // The speed is compared squared, so the player must be moving at more than 2 once the
        // pursuit has lasted over 10 seconds.
        if (Get(self, mf_PlayerVoice_Cooldown) <= 0.0f && lasted > 10.0f &&
            COL_LengthSq(Get(self, kPursuitTrackTargetSmoothedSpeed)) > 4.0f)
        {
            Talvan::fn_PlayRateLimitedSound(kMainActor, 4);
        }
    }
    return kGoOn;
}

} // namespace scripts::Morvek
