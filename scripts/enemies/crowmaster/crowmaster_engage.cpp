// The CrowMaster's engagement for the fight manager's actor pass: a cry for help answered, its near target
// engaged, or a new target found and called for. Each engagement puts it in the approach's state 5.
#include "scripts/enemies/crowmaster/crowmaster_fight.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/cinematic.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_answers.h"
#include "scripts/enemies/crowmaster/crowmaster_membership.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr std::int32_t kEngaging = 5;
constexpr std::int32_t kEngageNotNow = 512;
constexpr float kTimerTime = 0.25f;
constexpr float kFacing = 0.436332f;

// Timer 0 is set by fn_CryForHelp_Call and timer 1 by fn_CryForHelp_Answer. Timer 1 holds back
// fnv_CryForHelp_GetPosition, timer 2 fnb_CryForHelp_CanJoin.
bool EngageTimerRuns(std::int32_t index)
{
    std::int32_t running = 0;
    Enemies_FightManager::fni_Timer_IsRunning(Keys()[kFightManager], &running, index);
    return running != 0;
}

bool Flagged(ObjRef actor)
{
    std::int32_t flagged = 0;
    Enemies_FightManager::fni_Actor_TestFlags(Keys()[kFightManager], &flagged, actor, kEngageNotNow);
    return flagged != 0;
}

// An exactly zero vector stands for no call, which is what fnv_CryForHelp_GetPosition gives when
// it finds none.
bool IsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The cry-for-help zone at the point: its index (0 none) and the actor it calls for.
ObjRef CallerAt(const MATH_Vector& point, std::int32_t* zone)
{
    const ObjRef combat = Keys()[kCombatManager];
    *zone = 0;
    Combat_Manager::fni_CryForHelp_FindZone(combat, zone, point);
    ObjRef caller = kNoObject;
    // Without a zone the caller stays kNoObject, so callers can test either result.
    if (*zone > 0)
    {
        Combat_Manager::fni_CryForHelp_GetZoneTarget(combat, &caller, *zone);
    }
    return caller;
}

void TakeTarget(ObjRef me, AI_Instance* self, ObjRef target)
{
    fn_SetTarget(me, target);
    Set(self, mi_Start_Flag, 1);
    // mo_Player is also one of the references that Engaged reads when another actor asks.
    Set(self, mo_Player, target);
    Set(self, mb_Started, 1);
    Set(self, mo_Player_Start, target);
    Set(self, mi_State, kEngaging);
}
} // namespace

// With testOnly set, nothing is engaged and 1 means that there is something to engage. Without it
// the choice is carried out, and 1 means that no target was found, while 0 covers an engagement as
// well as an early return.
void fnb_Fight_Decide(ObjRef actor, std::int32_t* out, std::int32_t testOnly)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    std::int32_t cinematic = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kGlobal], &cinematic);
    const std::int32_t entry = Get(self, mi_Cinematic_State);
    // A running cinematic always stops the decision. Otherwise a cinematic mode does so too,
    // unless the cinematic state is 1 or 7.
    if (cinematic != 0 || (Get(self, mi_Cinematic_Mode) != 0 && entry != 1 && entry != 7))
    {
        return;
    }
    MATH_Vector call{};
    fnv_CryForHelp_GetPosition(actor, &call);
    if (!IsZero(call))
    {
        if (testOnly != 0)
        {
            *out = 1;
            return;
        }
        std::int32_t answered = 0;
        fn_CryForHelp_Answer(actor, &answered, call);
    }
    std::int32_t near = 0;
    fnb_Attack_IsNear(actor, &near);
    if (near != 0)
    {
        if (testOnly != 0)
        {
            *out = 1;
            return;
        }
        std::int32_t engaged = 0;
        fnb_Fight_EngageCurrent(actor, &engaged);
        return;
    }
    ObjRef target = kNoObject;
    // Reached only when the current target is not near, so a near one takes precedence over a
    // search.
    fno_FindAttackTarget(actor, &target);
    if (target == kNoObject)
    {
        // Only tested, there is nothing to engage; decided, nothing was engaged.
        *out = testOnly != 0 ? 0 : 1;
        return;
    }
    if (testOnly != 0)
    {
        *out = 1;
        return;
    }
    std::int32_t join = 0;
    fnb_CryForHelp_CanJoin(actor, &join, target, 0);
    std::int32_t result = 0;
    // Joining comes first; only a CrowMaster that can't join calls others to the target. Neither
    // result is passed on to out.
    if (join != 0)
    {
        fni_ActorInfo_CanAttack(actor, &result);
    }
    else
    {
        fn_CryForHelp_Call(actor, &result, target);
    }
}

void fnv_CryForHelp_GetPosition(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = {};
    // A call is heard only in state 1 of the approach on track 2. Once an engagement has set state
    // 5, this gives the zero vector.
    if (!self || EngageTimerRuns(1) || Get(self, mi_State) != 1 ||
        !AI_Flow_IsTrackFunction(2, FunctionIn(self, mfn_Bhv_Approach)))
    {
        return;
    }
    std::int32_t zone = 0;
    const ObjRef caller = CallerAt(Get(self, mv_Nav_Position), &zone);
    // Readiness must be above 0.5, so exactly 0.5 is refused, and a caller flagged as not now is
    // left alone.
    if (zone > 0 && Get(self, mf_Attack_Readiness) > 0.5f && !Flagged(caller))
    {
        Combat_Manager::fnv_CryForHelp_GetZonePosition(Keys()[kCombatManager], out, zone);
    }
}

void fn_CryForHelp_Answer(ObjRef actor, std::int32_t* out, const MATH_Vector& position)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    if (!self)
    {
        return;
    }
    // Set before any outcome is known, so an answer that finds nobody also holds back the next
    // one.
    Enemies_FightManager::fn_Timer_Set(Keys()[kFightManager], 1, kTimerTime);
    if (IsZero(position))
    {
        Diag_Hook("CrowMaster::fn_CryForHelp_Answer: no position");
    }
    std::int32_t zone = 0;
    const ObjRef caller = CallerAt(position, &zone);
    OBJ_GameObject* target = ObjectOf(Get(self, mo_Target));
    // The distance is squared, so 25 means 5 units over X and Y. A target 3 off on both axes gives
    // 18 and is kept; one 4 off on both gives 32, and the caller is considered instead.
    if (target && AI_Obj_GetDistanceSqXY(object, target) < 25.0f)
    {
        Set(self, mi_State, kEngaging);
        return;
    }
    if (caller == kNoObject)
    {
        if (!target)
        {
            Diag_Hook("CrowMaster::fn_CryForHelp_Answer: nobody to answer");
        }
        return;
    }
    const MATH_Vector d = Unit(COL_Sub(Get(self, mv_Nav_Position), position));
    bool ok = false;
    // d points from the call to the CrowMaster, so a negative product means that it looks towards
    // the call. Standing at the origin and looking along +X, with the call at X = 10, d is -X and
    // the product is -1.
    if (COL_Dot(d, Get(self, mv_Nav_Sight)) < 0.0f)
    {
        std::int32_t yes = 0;
        fnb_CryForHelp_CanJoin(actor, &yes, caller, 0);
        // The second permission is asked for only when the first is refused; either is enough.
        if (yes == 0)
        {
            fnb_Attack_IsAllowed(actor, &yes, caller, 0);
        }
        ok = yes != 0;
    }
    if (ok)
    {
        std::int32_t unused = 0;
        fni_ActorInfo_CanAttack(actor, &unused);
        return;
    }
    // Reached when the call lies behind or to the side, or when both permissions were refused: the
    // caller becomes the new target.
    TakeTarget(actor, self, caller);
}

void fnb_CryForHelp_CanJoin(ObjRef actor, std::int32_t* out, ObjRef other, std::int32_t flag)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    // The negated comparison also refuses a NaN readiness.
    if (!self || EngageTimerRuns(2) || !(Get(self, mf_Attack_Readiness) > 0.5f))
    {
        return;
    }
    std::int32_t facing = 0;
    Enemies::fnb_IsFacing(Keys()[kCombatManager], &facing, Get(self, mo_Now_Me), other, kFacing);
    if (facing == 0)
    {
        return;
    }
    std::int32_t band = 0;
    // A non-zero flag lowers the first bound from 5 to 1. Both calls in this file pass 0.
    fnb_Distance_InBand(actor, &band, other, flag != 0 ? 1 : 5, 5);
    *out = band != 0 && !Flagged(other) ? 1 : 0;
}

void fn_CryForHelp_Call(ObjRef actor, std::int32_t* out, ObjRef target)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 1;
    if (!self)
    {
        return;
    }
    // The timer, the zone and state 5 go together: the zone marks the target for others, and the
    // state stops this CrowMaster from answering calls itself.
    Enemies_FightManager::fn_Timer_Set(Keys()[kFightManager], 0, kTimerTime);
    fn_CryForHelp_AddZone(actor, target);
    Set(self, mi_State, kEngaging);
}

} // namespace scripts::CrowMaster
