// The boss model's answers to the combat manager's actor loop and queries.
#include "scripts/enemies/boss_fights/sivrena_actorloop.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/boss_fights/sivrena_fight.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/kit/procedure.h"

namespace scripts::Sivrena
{
namespace
{
constexpr std::int32_t kEngageTimer = 0;
constexpr float kEngageBlock = 0.25f;

// The answer starts at 0, so a timer counts as running only when the fight manager says so.
bool TimerRunning(std::int32_t index)
{
    std::int32_t running = 0;
    Enemies_FightManager::fni_Timer_IsRunning(Keys()[kFightManager], &running, index);
    return running != 0;
}

bool Flagged512(ObjRef actor)
{
    std::int32_t flagged = 0;
    Enemies_FightManager::fni_Actor_TestFlags(Keys()[kFightManager], &flagged, actor, 512);
    return flagged != 0;
}

// For Sivrena state 51 comes first, then a roll of 0 gives 8, and otherwise health decides: 49
// gives 11 and 50 gives 10. Torveli takes 12 plus a roll, and others get 0.
std::int32_t SpeechAction(const AI_Instance* self)
{
    if (IsSivrena(self))
    {
        if (Get(self, mi_State) == 51)
        {
            return 9;
        }
        if (AI_Rand_Int(0, 2) == 0)
        {
            return 8;
        }
        return Get(self, mi_HP) < 50 ? 11 : 10;
    }
    if (IsTorveli(self))
    {
        return 12 + AI_Rand_Int(0, 4);
    }
    return 0;
}
} // namespace

// With askOnly set it only reports whether the action may start; with 0 it starts it too. The out
// value is cleared first, so each early return means no.
void fnb_IdleAction_Offer(ObjRef actor, std::int32_t* out, std::int32_t askOnly)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || RunsBehaviour(self, mfn_Bhv_Cinematic) || CinematicRunning())
    {
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    OBJ_GameObject* target = ObjectOf(Get(self, mo_Target));
    if ((state != 51 && state != 53) || Get(self, mf_Timer412) != 0.0f || !target)
    {
        return;
    }
    const bool pressing = Answers(actor, Get(self, mo_Target), 1, 0x10000000, 0);
    // The limits are squares: more than 3 away while the target answers the query, else more than
    // 4. A target 3.5 away gives 12.25, enough for the first and too little for the second.
    if (AI_Obj_GetDistanceSqXY(frame.object(), target) <= (pressing ? 9.0f : 16.0f))
    {
        return;
    }
    std::int32_t special = 0;
    // A special that is due goes before the idle action.
    fnb_Special_IsDue(actor, &special);
    if (special != 0)
    {
        return;
    }
    *out = 1;
    if (askOnly == 0)
    {
        fn_Action_Change(actor, SpeechAction(self), -1, 1, 1);
    }
}

// The out value depends on the way of asking. With askOnly set, 1 means an actor was found;
// without it, 1 means there was none, and 0 stays while the one found is engaged.
void fnb_Engage_Offer(ObjRef actor, std::int32_t* out, std::int32_t askOnly)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || CinematicRunning() || Get(self, mi_Mode) != kModeOnline)
    {
        return;
    }
    const std::int32_t handOver = Get(self, mi_Cinematic_State);
    // A cinematic mode blocks the offer except in its states 1, 5 and 8.
    if (Get(self, mi_Cinematic_Mode) != 0 && handOver != 1 && handOver != 5 && handOver != 8)
    {
        return;
    }
    ObjRef other = kNoObject;
    fno_Engage_FindActor(actor, &other);
    if (askOnly != 0)
    {
        *out = other != kNoObject ? 1 : 0;
        return;
    }
    if (other == kNoObject)
    {
        *out = 1;
        return;
    }
    std::int32_t done = 0;
    fn_Engage_Actor(actor, &done, other);
}

void fno_Engage_FindActor(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    // fn_Engage_Actor sets this timer, so right after an engagement the search finds nobody.
    if (!self || TimerRunning(kEngageTimer))
    {
        return;
    }
    MATH_Vector aim{};
    fnv_GetAimVector(actor, &aim);
    std::int32_t filter = 0;
    fni_GetTargetFilter(actor, &filter);
    // Only the manager's best actor is considered: if it carries flag 512 the result is none, and
    // no second choice is sought.
    ObjRef found = kNoObject;
    Combat_Manager::fno_FindBestActor(Keys()[kCombatManager], &found, Get(self, mi_AlliedType), Get(self, mo_Now_Me),
                                      Get(self, mv_Nav_Position), aim, 0.436332f, 0.785398f, 0.0f, 0.0f, filter);
    *out = found != kNoObject && !Flagged512(found) ? found : kNoObject;
}

void fn_Engage_Actor(ObjRef actor, std::int32_t* done, ObjRef other)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *done = 1;
    if (!self)
    {
        return;
    }
    AI_Instance* fightManager = InstanceOf(Keys()[kFightManager], Enemies_FightManager::kModel);
    // The timer belongs to the fight manager, not to this actor, so it holds back the search for
    // whoever asks that manager.
    SetAt(fightManager, Enemies_FightManager::maf_Timers, kEngageTimer, kEngageBlock);
    fn_SetTarget(actor, other);
    Set(self, mi_Cry_FlagA, 1);
    Set(self, mi_Cry_FlagB, 1);
    Set(self, mo_Focus, other);
    Set(self, mo_LookAt_Target, other);
    Combat_Manager::fni_CryForHelp_AddZone(Keys()[kCombatManager], 0, other, Get(self, mv_Nav_Position), 10.0f);
    std::int32_t idle = -1;
    fni_Idle_Action(actor, &idle);
    // Comes last, when the target, focus and look-at are already set, so the idle action begins
    // with the new target in place.
    fn_Action_Change(actor, idle, -1, 1, 1);
}

void fnv_GetAimPosition(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t state = Get(self, mi_State);
    if (self && !IsSivrena(self) && state >= 350 && state <= 375)
    {
        // In states 350 to 375 a model other than Sivrena aims 1 below its own position, so height
        // 5 gives 4.
        const MATH_Vector at = PositionOf(actor);
        *out = {at.x, at.y, at.z - 1.0f};
        return;
    }
    *out = PositionOf(Get(self, mo_LookAt_Channel));
}

// Only 0 and 1 are read from the attachments; another index gives no object instead of reaching
// outside them.
void fno_GetWeapon(ObjRef actor, ObjRef* out, std::int32_t index)
{
    Procedure frame(actor, kModel);
    *out = index == 0 || index == 1 ? GetAt(frame.instance(), mao_Attachment, index) : kNoObject;
}

void fn_Setup_Actor_Location(ObjRef actor, ObjRef location)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || location == kNoObject)
    {
        return;
    }
    Set(self, mo_HeightReference, location);
    // Keeps the position as it is now, so it does not follow a location that moves later, while
    // the reference above still leads to the object.
    Set(self, mv_Location_Position, PositionOf(location));
}

} // namespace scripts::Sivrena
