// What the fight manager asks of a Disciple every frame: its stand-by attacks, the actor in front of it and
// the special move it chooses (the answer to a cry for help, the fall attack, the spawner's call for the
// player, an attack on the best target in front).
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Disciple
{
namespace
{
// Picks and starts a Disciple's attacks. fnb_Attack_ChooseSpecial tries the moves in a fixed
// order: a call for help, the current target, the spawner's call, then the best actor ahead. Each
// has a check that changes nothing and a start method that sets a state or an action. Timers and
// actor flags in the fight manager and cry zones in the combat manager are held outside the
// Disciple, and consulting them lets one fighter's choice hold back or attract others. Several
// starts put the Disciple in state 8, which Available does not accept, so most checks then fail
// until it waits again.
constexpr std::int32_t kEngaged = 0x200;
constexpr MATH_Vector kFallGravity{0.0f, 0.0f, -25.0f};

// The timers belong to the fight manager, not to the Disciple, so one that is running blocks
// whoever asks for the same number.
bool TimerRunning(std::int32_t timer)
{
    std::int32_t running = 0;
    Enemies_FightManager::fni_Timer_IsRunning(Keys()[kFightManager], &running, timer);
    return running != 0;
}

// The fight manager marks an actor that already has its attackers.
bool Engaged(ObjRef actor)
{
    std::int32_t set = 0;
    Enemies_FightManager::fni_Actor_TestFlags(Keys()[kFightManager], &set, actor, kEngaged);
    return set != 0;
}

bool OnLink(ObjRef me)
{
    return Answers(fnb_Network_IsOn, me);
}

// Waiting for something to do: pursuing (20), or standing (3) on the idle behaviour.
bool Available(const AI_Instance* self)
{
    const std::int32_t state = Get(self, mi_State);
    // State 20 is enough on its own, but state 3 counts only while the idle behaviour runs.
    return state == 20 || (state == 3 && RunsBehaviour(self, af_Bhv_Idle));
}

// The actor becomes the target the Disciple looks at and faces.
void Engage(ObjRef me, AI_Instance* self, ObjRef actor)
{
    fn_Target_Set(me, actor);
    Set(self, mi_LookAt_Mode, 1);
    Set(self, o_Opponent, actor);
    Set(self, mi_LookAt_On, 1);
    Set(self, o_LookAt, actor);
    fn_Airborne_Set(me, 0);
}

void AddCryForHelp(AI_Instance* self, ObjRef actor)
{
    // The zone lies at the Disciple's own position and carries its own reference, by which
    // fnv_CryForHelp_GetPoint later recognises and skips its own cry.
    Combat_Manager::fni_CryForHelp_AddZone(Keys()[kCombatManager], static_cast<std::int32_t>(Get(self, o_Me)), actor,
                                           Get(self, v_Position), 10.0f);
}

// The stand-by attack: in the state, its timer over, the shared timer 5 free and the blocking behaviour off.
void StandBy(ObjRef me, std::int32_t* out, std::int32_t testOnly, std::int32_t state, Var<float> timer,
             std::int32_t action)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = self && !RunsBehaviour(self, af_Bhv_Blocking) && Get(self, mi_State) == state && Get(self, timer) == 0.0f &&
                   !TimerRunning(5)
               ? 1
               : 0;
    // A test call only reports; the action starts when testOnly is 0 and the conditions hold, so a
    // real call tests again and needs no earlier test.
    if (*out != 0 && testOnly == 0)
    {
        fn_Action_Set(me, action, -1, 1, 1);
    }
}

// The actor the combat manager finds ahead within the angles, 5 units behind to 8 ahead.
ObjRef FindAhead(ObjRef me, const AI_Instance* self, float firstAngle)
{
    MATH_Vector reach{};
    fnv_Sight_Scaled(me, &reach);
    // The filters come from the Disciple itself, so the search leaves the choice of suitable
    // actors to its own rules.
    std::int32_t filters = 0;
    fni_Target_QueryFilter(me, &filters);
    ObjRef found = kNoObject;
    Combat_Manager::fno_FindBestActor(Keys()[kCombatManager], &found, Get(self, mi_AlliedType), Get(self, o_Me),
                                      Get(self, v_Position), reach, firstAngle, 0.785398f, -5.0f, 8.0f, filters);
    return found;
}

// The free zone holding the Disciple: its index, -1 for none.
std::int32_t FreeZoneOf(const AI_Instance* self)
{
    // Here -1 means none and 0 is a valid index, unlike the cry zones, where 0 means none.
    std::int32_t zone = -1;
    Enemies_FightManager::fni_FreeZone_IsIn(Keys()[kFightManager], &zone, Enemies_FightManager::kZones100To150,
                                            Get(self, o_Me), 0.0f, 0);
    return zone;
}

// The point and the actor of a call: the cry for help at the point, else the free zone holding the Disciple.
ObjRef CallerAt(const AI_Instance* self, const MATH_Vector& point, MATH_Vector* at)
{
    // The cry for help is looked up at the given point, but the free zone at the Disciple's own
    // place. When neither exists the result is kNoObject and the position is left unwritten, so
    // the caller has to preset it.
    const ObjRef combat = Keys()[kCombatManager];
    // The cry-for-help zones count from 1; 0 is none.
    std::int32_t zone = 0;
    Combat_Manager::fni_CryForHelp_FindZone(combat, &zone, point);
    ObjRef actor = kNoObject;
    if (zone > 0)
    {
        Combat_Manager::fni_CryForHelp_GetZoneTarget(combat, &actor, zone);
        Combat_Manager::fnv_CryForHelp_GetZonePosition(combat, at, zone);
        return actor;
    }
    const std::int32_t free = FreeZoneOf(self);
    if (free != -1)
    {
        Enemies_FightManager::fno_FreeZone_GetSource(Keys()[kFightManager], &actor, free);
        Enemies_FightManager::fnv_FreeZone_GetStart(Keys()[kFightManager], at, free);
    }
    return actor;
}
} // namespace

void fnb_Attack_FromWait(ObjRef me, std::int32_t* out, std::int32_t testOnly)
{
    StandBy(me, out, testOnly, 3, f_ActionTimer, 8);
}

void fnb_Attack_FromStance(ObjRef me, std::int32_t* out, std::int32_t testOnly)
{
    // fn_Setup_Active adds up to 2.5 to this timer. StandBy wants exactly 0, so the stance attack
    // is not offered until the timer is back there.
    StandBy(me, out, testOnly, 55, f_IdleTimer, 33);
}

void fno_Attack_FindActorInFront(ObjRef me, ObjRef* out)
{
    Procedure frame(me, kModel);
    // The first angle is 45 degrees in radians, wider than the 25 degrees that
    // fno_Attack_FindBestTarget uses.
    const AI_Instance* self = frame.instance();
    *out = self ? FindAhead(me, self, 0.785398f) : kNoObject;
}

// Runs through the moves in order of priority. With testOnly the answer is 1 as soon as a move is
// available, and nothing is started. In a real run the sense is reversed: 0 follows a started move
// and 1 means that the list ended without one. The refusals at the top give 0 in both cases.
void fnb_Attack_ChooseSpecial(ObjRef me, std::int32_t* out, std::int32_t testOnly)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    if (!self || CinematicRunning() || Get(self, mi_ActorMode) != kModeActive)
    {
        return;
    }
    // Outside a cinematic's end mode, a secondary animation or one of four unfinished actions
    // blocks the choice. In an end mode, only cinematic states 1 and 8 let it go on.
    if (Get(self, mi_Cinematic_EndMode) == 0)
    {
        const std::int32_t action = AI_Act_GetAction(object);
        if (AI_Ani_HasSecondaryIndex(object) != 0 ||
            ((action == 140 || action == 141 || action == 146 || action == 147) && AI_Act_IsActionEnded(object) == 0))
        {
            return;
        }
    }
    else if (Get(self, mi_Cinematic_State) != 1 && Get(self, mi_Cinematic_State) != 8)
    {
        return;
    }
    std::int32_t started = 0;
    MATH_Vector point{};
    fnv_CryForHelp_GetPoint(me, &point);
    // The zero vector stands for no call, so a call located exactly at the world origin would be
    // passed over.
    if (!IsZero(point))
    {
        if (testOnly != 0)
        {
            *out = 1;
            return;
        }
        // The answer reports no start: the choice goes on to the next moves.
        fnb_CryForHelp_Answer(me, &started, point);
    }
    std::int32_t available = 0;
    fnb_Attack_TargetInReach(me, &available);
    if (available != 0)
    {
        if (testOnly != 0)
        {
            *out = 1;
            return;
        }
        // No actor is announced here: the move goes at the target the Disciple already has.
        fn_Attack_StartFall(me, &started, kNoObject);
        if (started != 0)
        {
            return;
        }
    }
    fnb_Attack_SpawnerCallsPlayer(me, &available);
    if (available != 0)
    {
        if (testOnly != 0)
        {
            *out = 1;
            return;
        }
        fn_Attack_StartOnPlayer(me, &started);
        if (started != 0)
        {
            return;
        }
    }
    ObjRef actor = kNoObject;
    fno_Attack_FindBestTarget(me, &actor);
    if (actor == kNoObject)
    {
        *out = testOnly != 0 ? 0 : 1;
        return;
    }
    if (testOnly != 0)
    {
        *out = 1;
        return;
    }
    // An allowed attack goes to fn_Attack_Start, which may report that it did not start. The other
    // branch reports a start whenever it is taken.
    std::int32_t allowed = 0;
    fnb_Attack_IsAllowed(me, &allowed, actor, 0);
    if (allowed != 0)
    {
        fn_Attack_Start(me, &started, actor);
    }
    else
    {
        fn_Attack_StartOnActor(me, &started, actor);
    }
    *out = started != 0 ? 0 : 1;
}

void fnv_CryForHelp_GetPoint(ObjRef me, MATH_Vector* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = {};
    // The Disciple must have been in its state for more than 0.5, so it does not react the moment
    // it starts waiting.
    if (!self || TimerRunning(1) || TimerRunning(4) || CinematicRunning() || !Available(self) ||
        !(Get(self, f_StateElapsed) > 0.5f))
    {
        return;
    }
    const ObjRef combat = Keys()[kCombatManager];
    const MATH_Vector position = Get(self, v_Position);
    const ObjRef own = Get(self, o_Me);
    std::int32_t zone = 0;
    Combat_Manager::fni_CryForHelp_FindZone(combat, &zone, position);
    MATH_Vector point{};
    ObjRef actor = kNoObject;
    if (zone > 0)
    {
        std::int32_t crier = 0;
        Combat_Manager::fni_CryForHelp_GetZoneGroup(combat, &crier, zone);
        // The cry may be its own, made by an earlier attack; answering it would make the Disciple
        // call itself.
        if (static_cast<ObjRef>(crier) == own)
        {
            return;
        }
        Combat_Manager::fni_CryForHelp_GetZoneTarget(combat, &actor, zone);
        Combat_Manager::fnv_CryForHelp_GetZonePosition(combat, &point, zone);
    }
    else
    {
        const std::int32_t free = FreeZoneOf(self);
        if (free == -1)
        {
            return;
        }
        Enemies_FightManager::fnv_FreeZone_GetStart(Keys()[kFightManager], &point, free);
        Enemies_FightManager::fno_FreeZone_GetSource(Keys()[kFightManager], &actor, free);
        // A free zone counts only if its source is another actor, at nearly the same height and
        // less than 7 units away, as the square is compared with 49: 6 units give 36 and pass, 8
        // give 64 and fail. The cry zones skip these tests.
        if (actor == kNoObject || actor == own || AI_Math_IsNear(point.z, position.z, 1.0f) == 0 ||
            !(COL_LengthSq(COL_Sub(point, position)) < 49.0f))
        {
            return;
        }
    }
    if (!IsOpponent(self, actor))
    {
        return;
    }
    const std::int32_t motion = Get(self, mi_Motion_Flags);
    const bool linked = OnLink(me);
    // On a network link the flags decide. With neither 0x20 nor 0x40 the call is ignored; with
    // 0x20 alone it must lie within f_Attack_DistanceLink, which is compared with a squared
    // distance and so has to hold a square; with 0x40 there is no limit. Off a link none of this
    // applies.
    if ((linked && (motion & 0x60) == 0) || Engaged(actor) ||
        (linked && (motion & 0x60) == 0x20 &&
         COL_LengthSq(COL_Sub(point, position)) > Get(self, f_Attack_DistanceLink)))
    {
        return;
    }
    *out = point;
}

// Turns the Disciple towards a call, or straight into an attack on the actor behind it. The answer
// stays 0 on every path, so what really happened shows only in the state, the action and the
// target.
void fnb_CryForHelp_Answer(ObjRef me, std::int32_t* out, const MATH_Vector& point)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    // Timer 1 also blocks fnv_CryForHelp_GetPoint and fnb_Attack_SpawnerCallsPlayer, so for 0.25
    // no further call is taken up and the spawner's call is not tried right after this answer.
    Enemies_FightManager::fn_Timer_Set(Keys()[kFightManager], 1, 0.25f);
    if (IsZero(point))
    {
        Diag_Hook("AI Debug: Invalid Emitter location");
    }
    MATH_Vector at{};
    const ObjRef actor = CallerAt(self, point, &at);
    fn_Attack_Announce(me, actor);
    const ObjRef target = Get(self, o_Target);
    // With a target less than 5 units away on the ground plane (squared, 25) the Disciple keeps it
    // and does not switch to the caller's actor.
    if (target != kNoObject && DistanceSqXY(PositionOf(target), Get(self, v_Position)) < 25.0f)
    {
        Set(self, mi_State, 8);
        return;
    }
    if (actor == kNoObject)
    {
        if (target == kNoObject)
        {
            Diag_Hook("AI Error: The Target is Invalid");
        }
        return;
    }
    const MATH_Vector away = FlatUnit(COL_Sub(Get(self, v_Position), point));
    std::int32_t started = 0;
    // The vector runs from the call to the Disciple, so a negative product means it faces the
    // call. With the Disciple at the origin, the call at (4, 0, 0) and sight (1, 0, 0), the vector
    // is (-1, 0, 0) and the product -1.
    if (COL_Dot(away, Get(self, v_Sight)) < 0.0f)
    {
        std::int32_t allowed = 0;
        fnb_Attack_IsAllowed(me, &allowed, actor, 0);
        std::int32_t joins = 0;
        if (allowed == 0)
        {
            // Joining is asked only when a full attack is not allowed, so the full attack has
            // priority.
            fnb_Attack_CanJoin(me, &joins, actor, 0);
        }
        if (allowed != 0)
        {
            fn_Attack_Start(me, &started, actor);
        }
        else if (joins != 0)
        {
            fn_Attack_StartTurning(me, &started, actor);
        }
        else
        {
            Engage(me, self, actor);
            fn_Gravity_Set(me, 0, kFallGravity);
            Set(self, mi_State, 8);
        }
        return;
    }
    if (TimerRunning(4))
    {
        return;
    }
    Engage(me, self, actor);
    std::int32_t near = 0;
    fni_IsInRange(me, &near, actor, 1, 15);
    // The call is not in front here: an actor in range is met with action 7, one out of range with
    // state 8.
    if (near != 0)
    {
        fn_Action_Set(me, 7, -1, 1, 1);
    }
    else
    {
        Set(self, mi_State, 8);
    }
}

// Accepts the present target when it is a free opponent less than 5 units away and the Disciple
// has waited long enough. It finds no new target.
void fnb_Attack_TargetInReach(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef target = Get(self, o_Target);
    OBJ_GameObject* other = ObjectOf(target);
    if (!self || !other || CinematicRunning() || !Available(self) || !(Get(self, f_StateElapsed) > 0.5f) ||
        !(AI_Obj_GetDistanceSq(frame.object(), other) < 25.0f) || !IsOpponent(self, target) || Engaged(target))
    {
        return;
    }
    // On a link with flag 0x20 the target must also lie within the link's attack distance,
    // measured without height.
    if (OnLink(me) && (Get(self, mi_Motion_Flags) & 0x20) != 0 &&
        !(DistanceSqXY(PositionOf(target), Get(self, v_Position)) < Get(self, f_Attack_DistanceLink)))
    {
        return;
    }
    *out = 1;
}

// The current target is left as it is, since neither fn_Target_Set nor Engage is called; the
// passed actor is only announced.
void fn_Attack_StartFall(ObjRef me, std::int32_t* out, ObjRef announced)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 1;
    fn_Attack_Announce(me, announced);
    fn_Airborne_Set(me, 0);
    fn_Gravity_Set(me, 0, kFallGravity);
    Set(self, mi_State, 8);
}

void fnb_Attack_SpawnerCallsPlayer(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    const ObjRef spawner = Get(self, o_Spawner);
    std::int32_t calls = 0;
    if (spawner != kNoObject)
    {
        Enemies::fni_GetUsed(spawner, &calls);
    }
    *out = spawner != kNoObject && !TimerRunning(1) && !TimerRunning(4) && calls != 0 && !OnLink(me) ? 1 : 0;
}

// Reports a start even without an instance, so fnb_Attack_ChooseSpecial stops at this move.
void fn_Attack_StartOnPlayer(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 1;
    if (!self)
    {
        return;
    }
    Engage(me, self, kMainActor);
    fn_Attack_Announce(me, kMainActor);
    Set(self, mi_State, 8);
}

void fno_Attack_FindBestTarget(ObjRef me, ObjRef* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = kNoObject;
    // Timer 0 is the one fn_Attack_StartOnActor sets, so after such a start this search pauses for
    // every Disciple using the same fight manager. On a link, flag 0x20 is needed.
    if (!self || TimerRunning(0) || CinematicRunning() || !Available(self) ||
        (OnLink(me) && (Get(self, mi_Motion_Flags) & 0x20) == 0))
    {
        return;
    }
    // The search gives one actor. If that one is engaged the answer is kNoObject, and no second
    // candidate is looked for.
    const ObjRef found = FindAhead(me, self, 0.436332f);
    *out = found != kNoObject && !Engaged(found) ? found : kNoObject;
}

void fn_Attack_StartOnActor(ObjRef me, std::int32_t* out, ObjRef actor)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 1;
    if (!self)
    {
        return;
    }
    Enemies_FightManager::fn_Timer_Set(Keys()[kFightManager], 0, 0.25f);
    fn_Attack_Announce(me, actor);
    Engage(me, self, actor);
    fn_Gravity_Set(me, 0, kFallGravity);
    // The cry lets other fighters near this position pick up the same actor through the combat
    // manager.
    AddCryForHelp(self, actor);
    Set(self, mi_State, 8);
}

void fnb_Attack_CanJoin(ObjRef me, std::int32_t* out, ObjRef actor, std::int32_t flag)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || TimerRunning(3) || Engaged(actor) || !IsOpponent(self, actor) || !(Get(self, f_StateElapsed) > 0.5f))
    {
        return;
    }
    // The range test writes the answer itself. A flag other than 0 changes its first number from 6
    // to 1, and fnb_CryForHelp_Answer passes 0.
    fni_IsInRange(me, out, actor, flag != 0 ? 1 : 6, 6);
}

// Starts with an action instead of state 8, chosen by where the target lies, and also cries for
// help so that others can follow.
void fn_Attack_StartTurning(ObjRef me, std::int32_t* out, ObjRef actor)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 1;
    if (!self)
    {
        return;
    }
    Engage(me, self, actor);
    fn_Gravity_Set(me, 0, kFallGravity);
    AddCryForHelp(self, actor);
    std::int32_t action = 4;
    fni_Attack_GetTurnAction(me, &action);
    fn_Action_Set(me, action, -1, 1, 1);
}

void fni_Attack_GetTurnAction(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    // A target behind the line of sight gives action 9: sight (1, 0, 0) and direction (-1, 0, 0)
    // make -1. A target ahead or exactly to the side, where the product is 0, gives 4.
    const AI_Instance* self = frame.instance();
    *out = COL_Dot(Get(self, v_Sight), Get(self, v_ToTargetXY)) < 0.0f ? 9 : 4;
}

} // namespace scripts::Disciple
