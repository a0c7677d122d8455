// What the fight manager asks of a Brute every frame: the actor in front of it and the special move it
// chooses (the answer to a cry for help, the fall attack, an attack on the best target in front).
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common_answers.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

namespace scripts::Brute
{
namespace
{
constexpr std::int32_t kEngaged = 0x200;
constexpr std::int32_t kFrontFilters = 0x480D;
constexpr std::int32_t kWaiting = 1;
constexpr std::int32_t kAttacking = 7;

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

// Waiting on its approach, as it stands when it first sees a fight.
bool Waiting(const AI_Instance* self)
{
    return Get(self, mi_State) == kWaiting && RunsBehaviour(self, mfn_Idle);
}

ObjRef FindAhead(ObjRef me, const AI_Instance* self, float firstAngle)
{
    MATH_Vector reach{};
    fnv_Sight_Scaled(me, &reach);
    ObjRef found = kNoObject;
    Combat_Manager::fno_FindBestActor(Keys()[kCombatManager], &found, Get(self, mi_AlliedType), Get(self, mo_Me),
                                      Get(self, mv_Home), reach, firstAngle, 0.785398f, 0.0f, 0.0f, kFrontFilters);
    return found;
}

// The actor becomes the Brute's enemy, target and look-at, and its attack starts.
void Engage(ObjRef me, AI_Instance* self, ObjRef actor)
{
    fn_Target_Set(me, actor);
    Set(self, mi_Combat_TargetType, 1);
    Set(self, mo_Target, actor);
    Set(self, mb_Combat_TargetSet, 1);
    Set(self, mo_LookAt, actor);
    Set(self, mi_State, kAttacking);
}

// The Brute's range codes on the squared horizontal distance.
constexpr common::RangeCode kRangeCodes[] = {{1, 0.1f, 0.1f},    {2, 1.25f, 1.25f}, {5, 25.0f, 225.0f},
                                             {6, 25.0f, 225.0f}, {8, 8.0f, 8.0f},   {9, 16.0f, 16.0f},
                                             {21, 9.0f, 36.0f},  {22, 9.0f, 36.0f}, {80, 1e10f, 1e10f}};
} // namespace

void fno_Attack_FindActorInFront(ObjRef brute, ObjRef* out)
{
    Procedure frame(brute, kModel);
    const AI_Instance* self = frame.instance();
    *out = self ? FindAhead(brute, self, 0.785398f) : kNoObject;
}

// The Disciple's choice has the same cry for help and fall on a target in reach, but it also waits out its
// own held actions, answers its spawner's call and asks leave before it starts on the best target; the
// Brute's tests only the cinematic link and starts on the best target at once.
void fnb_Attack_ChooseSpecial(ObjRef brute, std::int32_t* out, std::int32_t testOnly)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || CinematicRunning())
    {
        return;
    }
    const std::int32_t cinematic = Get(self, mi_Cinematic_State);
    if (Get(self, mi_Cinematic_Kind) != 0 && cinematic != 1 && cinematic != 7)
    {
        return;
    }
    std::int32_t started = 0;
    MATH_Vector point{};
    fnv_CryForHelp_GetPoint(brute, &point);
    if (!IsZero(point))
    {
        if (testOnly != 0)
        {
            *out = 1;
            return;
        }
        // The answer reports no start: the choice goes on to the next moves.
        fnb_CryForHelp_Answer(brute, &started, point);
    }
    std::int32_t inReach = 0;
    fnb_Attack_TargetInReach(brute, &inReach);
    if (inReach != 0)
    {
        if (testOnly == 0)
        {
            fn_Attack_StartFall(brute, &started);
        }
        *out = testOnly != 0 ? 1 : 0;
        return;
    }
    ObjRef actor = kNoObject;
    fno_Attack_FindBestTarget(brute, &actor);
    if (actor == kNoObject)
    {
        *out = testOnly != 0 ? 0 : 1;
        return;
    }
    if (testOnly == 0)
    {
        fn_Attack_StartOnActor(brute, &started, actor);
    }
    *out = testOnly != 0 ? 1 : 0;
}

void fnv_Sight_Scaled(ObjRef brute, MATH_Vector* out)
{
    Procedure frame(brute, kModel);
    const AI_Instance* self = frame.instance();
    const MATH_Vector s = Get(self, mv_Sight);
    const float k = Get(self, mf_Sight_Scale);
    *out = {s.x * k, s.y * k, s.z * k};
}

void fnv_CryForHelp_GetPoint(ObjRef brute, MATH_Vector* out)
{
    Procedure frame(brute, kModel);
    const AI_Instance* self = frame.instance();
    *out = {};
    if (!self || TimerRunning(1) || !Waiting(self))
    {
        return;
    }
    const ObjRef combat = Keys()[kCombatManager];
    // The cry-for-help zones count from 1; 0 is none.
    std::int32_t zone = 0;
    Combat_Manager::fni_CryForHelp_FindZone(combat, &zone, Get(self, mv_Home));
    if (zone <= 0 || !(Get(self, mf_State_Elapsed) > 0.5f))
    {
        return;
    }
    ObjRef actor = kNoObject;
    Combat_Manager::fni_CryForHelp_GetZoneTarget(combat, &actor, zone);
    if (!Engaged(actor))
    {
        Combat_Manager::fnv_CryForHelp_GetZonePosition(combat, out, zone);
    }
}

void fnb_CryForHelp_Answer(ObjRef brute, std::int32_t* out, const MATH_Vector& point)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    Enemies_FightManager::fn_Timer_Set(Keys()[kFightManager], 1, 0.25f);
    if (IsZero(point))
    {
        Diag_Hook("AI Debug: Invalid Emitter location");
    }
    const ObjRef combat = Keys()[kCombatManager];
    std::int32_t zone = 0;
    Combat_Manager::fni_CryForHelp_FindZone(combat, &zone, point);
    ObjRef actor = kNoObject;
    if (zone > 0)
    {
        Combat_Manager::fni_CryForHelp_GetZoneTarget(combat, &actor, zone);
    }
    const ObjRef enemy = Get(self, mo_Enemy);
    if (enemy != kNoObject && AI_Obj_GetDistanceSqXY(frame.object(), ObjectOf(enemy)) < 25.0f)
    {
        Set(self, mi_State, kAttacking);
        return;
    }
    if (actor != kNoObject)
    {
        const MATH_Vector home = Get(self, mv_Home);
        const MATH_Vector away = FlatUnit({home.x - point.x, home.y - point.y, 0.0f});
        const MATH_Vector sight = Get(self, mv_Sight);
        if (away.x * sight.x + away.y * sight.y + away.z * sight.z < 0.0f)
        {
            std::int32_t joins = 0;
            fnb_Attack_CanJoin(brute, &joins, actor, 0);
            // A Brute that can join has no turning attack: it does nothing more.
            if (joins == 0)
            {
                Engage(brute, self, actor);
            }
        }
        return;
    }
    if (enemy == kNoObject)
    {
        Diag_Hook("AI Error: The Target is Invalid");
    }
}

void fnb_Attack_TargetInReach(ObjRef brute, std::int32_t* out)
{
    Procedure frame(brute, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef enemy = Get(self, mo_Enemy);
    OBJ_GameObject* other = ObjectOf(enemy);
    if (self && other && Waiting(self) && Get(self, mf_State_Elapsed) < 0.5f &&
        AI_Obj_GetDistanceSq(frame.object(), other) < 25.0f && !Engaged(enemy))
    {
        *out = 1;
    }
}

void fn_Attack_StartFall(ObjRef brute, std::int32_t* out)
{
    Procedure frame(brute, kModel);
    Set(frame.instance(), mi_State, kAttacking);
    *out = 1;
}

void fno_Attack_FindBestTarget(ObjRef brute, ObjRef* out)
{
    Procedure frame(brute, kModel);
    const AI_Instance* self = frame.instance();
    *out = kNoObject;
    if (!self || TimerRunning(0) || !Waiting(self))
    {
        return;
    }
    const ObjRef found = FindAhead(brute, self, 0.436332f);
    *out = found != kNoObject && !Engaged(found) ? found : kNoObject;
}

void fn_Attack_StartOnActor(ObjRef brute, std::int32_t* out, ObjRef actor)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    *out = 1;
    if (!self)
    {
        return;
    }
    Enemies_FightManager::fn_Timer_Set(Keys()[kFightManager], 0, 0.25f);
    Engage(brute, self, actor);
    Combat_Manager::fni_CryForHelp_AddZone(Keys()[kCombatManager], static_cast<std::int32_t>(Get(self, mo_Me)), actor,
                                           Get(self, mv_Home), 10.0f);
}

void fnb_Attack_CanJoin(ObjRef brute, std::int32_t* out, ObjRef actor, std::int32_t flag)
{
    Procedure frame(brute, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || TimerRunning(3) || Engaged(actor) || !(Get(self, mf_State_Elapsed) > 0.5f))
    {
        return;
    }
    fni_IsInRange(brute, out, actor, flag != 0 ? 1 : 6, 6);
}

void fni_IsInRange(ObjRef brute, std::int32_t* out, ObjRef object, std::int32_t first, std::int32_t second)
{
    Procedure frame(brute, kModel);
    const AI_Instance* self = frame.instance();
    const float d = DistanceSqXY(PositionOf(object), Get(self, mv_Home));
    *out = common::Distance_InBand(kRangeCodes, d, first, second) ? 1 : 0;
}

} // namespace scripts::Brute
