/*
 * Answers queries about a Horde actor's attacks and sets up or drops the objects it refers to.
 * Each procedure opens a frame on the actor and reads or writes its instance variables, which
 * carry the state from call to call. Attack queries meet in fni_Attack_CanReach, which works from
 * the stored position and direction of the target. Searches take a filter from
 * fni_GetSearchFilter, pass through FindBest to the combat manager, and a chosen target is
 * installed by fn_FightTarget_Set before an idle action starts. The spawn mode stored by
 * fn_Setup_Actor_Location steers the flag set-up, the filter and the wall reach, so it has to be
 * in place before they run.
 */
#include "scripts/enemies/horde/horde_setup.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_target.h"
#include "scripts/enemies/horde/horde_turn.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kAttackAtOnce = 0x1;
constexpr std::int32_t kFightMode = 0x10;
constexpr std::int32_t kTargetMainActor = 0x80;
constexpr std::int32_t kFilterFlag = 0x10000;
constexpr float kCryRadius = 10.0f;
constexpr float kSetupCone = 0.785398f;
constexpr float kCloseCone = 0.436332f;
constexpr std::int32_t kEngageTimer = 0;
constexpr std::int32_t kMarkedForNoAttack = 512;
constexpr std::int32_t kSetupStatePosition = 0x10000000;
constexpr std::int32_t kSetupStateAction = 0x20000000;
constexpr std::int32_t kSetupCanIDo = 0x1000000;
constexpr std::int32_t kSetupSpecialTimer = 13;
constexpr std::int32_t kSetupTauntTimer = 5;
constexpr std::int32_t kSetupGroundContact = 64;

// An entry of the registry is empty when it holds nothing, or a global slot's reference to an empty slot.
bool Empty(ObjRef entry)
{
    return entry == kNoObject || ((entry == kMainActor || entry == kSecondSlot) && !ObjectOf(entry));
}

// The common route of the target searches. The forward vector is scaled by mf_SearchScale to give
// the search its reference; callers vary only the first cone and the filter, while the second cone
// stays at kSetupCone. Callers also give out a starting value before the call.
void FindBest(AI_Instance* self, ObjRef* out, float firstCone, std::int32_t filter)
{
    const MATH_Vector reference = COL_Mul(Get(self, mv_Forward), Get(self, mf_SearchScale));
    Combat_Manager::fno_FindBestActor(Keys()[kCombatManager], out, Get(self, mi_AlliedType), Get(self, mo_Self),
                                      Get(self, mv_Position), reference, firstCone, kSetupCone, 0.0f, 0.0f, filter);
}

// Both ends of a range count: {300, 398} takes 300 and 398 but not 399, and a single state is
// written as a range with equal ends.
bool SetupInStates(std::int32_t state, std::initializer_list<std::pair<std::int32_t, std::int32_t>> ranges)
{
    for (const auto& [first, last] : ranges)
    {
        if (state >= first && state <= last)
        {
            return true;
        }
    }
    return false;
}
} // namespace

// Tries the normal reach first and the extended one only when the actor holds the attack grant.
// fni_Attack_CanReach resets out at its start, so the second answer replaces the first instead of
// adding to it.
void fni_ActorInfo_CanAttack(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef target = Get(self, mo_Target);
    if (target == kNoObject)
    {
        return;
    }
    fni_Attack_CanReach(actor, out, target, 0, 0);
    if (*out == 0 && Get(self, mb_AttackGranted) != 0)
    {
        fni_Attack_CanReach(actor, out, target, 0, 1);
    }
}

// Stricter than fni_ActorInfo_CanAttack: the actor must also be alive, outside a cinematic, with
// its action timer at exactly zero and in none of the listed states. It tries the normal reach
// alone, so an attack grant does not widen this answer.
void fni_ActorInfo_CanPerformAttack(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef target = Get(self, mo_Target);
    if (!self || CinematicRunning() || target == kNoObject || Get(self, mi_HitPoints) <= 0 ||
        Get(self, mf_Action_Timer) != 0.0f)
    {
        return;
    }
    // These two questions are put only when the target is the object in global slot 0. A yes to
    // the first or a no to the second refuses the attack; other targets skip both.
    if (ObjectOf(target) == AI_Glob_GetObject(0) &&
        (Asks(actor, target, 8, kSetupStateAction) || !Asks(actor, target, 14, kSetupCanIDo)))
    {
        return;
    }
    if (SetupInStates(Get(self, mi_State),
                      {{205, 205}, {60, 61}, {151, 151}, {160, 160}, {100, 119}, {300, 398}, {1000, 1499}}) ||
        RunsBehaviour(self, mfn_Behaviour_Down))
    {
        return;
    }
    fni_Attack_CanReach(actor, out, target, 0, 0);
}

// Passes a chain of refusals, picks a reach by surface, then tests horizontal distance, facing
// and, off walls, height. The variables mv_TargetPos, mv_TargetDirXY and mv_FromTargetSmooth must
// already describe the target passed in, because only the questions and the wall height test use
// the argument itself. The fourth parameter is ignored.
void fni_Attack_CanReach(ObjRef actor, std::int32_t* out, ObjRef target, std::int32_t, std::int32_t extended)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    if (!self)
    {
        return;
    }
    // When the first question is answered yes, the second must be too; and while fight timer 13
    // runs, a yes to question 8192 refuses as well. When the first answer is no, none of this
    // applies.
    if (Asks(actor, target, 1, kSetupStatePosition))
    {
        const bool may = Asks(actor, target, 14, kSetupCanIDo);
        if (!may || (FightTimerRuns(kSetupSpecialTimer) && Asks(actor, target, 8192, kSetupCanIDo)))
        {
            return;
        }
    }
    if (RunsBehaviour(self, mfn_Behaviour_Down) || Get(self, mb_TargetVisible) != 1 || BoostedCharger(self))
    {
        return;
    }
    const MATH_Vector here = Get(self, mv_Position);
    const MATH_Vector there = Get(self, mv_TargetPos);
    const std::int32_t surface = Get(self, mi_Surface);
    // The reach is a squared distance, since it is compared with COL_LengthSq below: 8 lets the
    // target be just under 2.83 units away. This default holds for surfaces other than 1 and 2,
    // where extended changes nothing.
    float reach = 8.0f;
    MATH_Vector aim = Get(self, mv_AttackOffset);
    if (surface == 2)
    {
        // In spawn mode 2 the height difference is not tested, and the answer to the question only
        // decides whether the diagnostic is sent. In other modes a wall attack needs the target
        // within 1 unit of the actor's height.
        if (Get(self, mi_SpawnMode) == 2)
        {
            if (Asks(actor, Get(self, mo_LastAggressor), 4, kSetupStateAction, 2))
            {
                Diag_Hook("Horde:: Actor is walling. Duel is ON");
            }
        }
        else if (std::fabs(PositionOf(target).z - here.z) > 1.0f)
        {
            return;
        }
        // The extra is added to a squared reach, so it is in squared units too: 9 plus 7 gives 16,
        // a distance of 4, not 3 plus the root of 7. Clearing aim measures from the actor's own
        // position on walls.
        reach = Get(self, mf_WallAttackReach) + (extended != 0 ? Get(self, mf_WallAttackReachExtra) : 0.0f);
        aim = {};
    }
    else if (surface == 1)
    {
        // The call overwrites the default of 8, leaving 0 when no attack is allowed at this
        // distance. A reach of 0 fails the test below for every gap, so without an extension the
        // answer is then no.
        fnf_Attack_GetBestRange(actor, &reach, DistanceSqXY(there, here));
        reach += extended != 0 ? Get(self, mf_AttackReachExtra) : 0.0f;
    }
    // This is the actor's position plus the attack offset, minus the target's position. With the
    // actor at x 0, an offset of 1 and the target at 3, the gap is -2 and its square 4, inside a
    // reach of 8. Height is dropped because it has its own tests.
    MATH_Vector gap = COL_Add(COL_Sub(aim, there), here);
    gap.z = 0.0f;
    if (COL_LengthSq(gap) >= reach || COL_Dot(Get(self, mv_Forward), Get(self, mv_TargetDirXY)) <= 0.523599f)
    {
        return;
    }
    *out = 1;
    if (surface != 2)
    {
        MATH_Vector normal{};
        AI_Col_GetReportNormal(object, kSetupGroundContact, &normal);
        // An upright normal has z equal to 1, so z of 0.9 differs by 0.1 and counts as a slope,
        // which raises the height limit from 1 to 1.5. The contact report is required as well,
        // because the zero starting normal would otherwise pass as a slope.
        const bool sloped = AI_Col_HasReport(object, kSetupGroundContact) != 0 && std::fabs(normal.z - 1.0f) >= 0.05f;
        if (std::fabs(Get(self, mv_FromTargetSmooth).z) > (sloped ? 1.5f : 1.0f))
        {
            *out = 0;
        }
    }
}

// Takes the largest range among the attacks allowed at the given distance, which the caller passes
// squared. Ranges of 4 and 6 that are allowed and 9 that is not give 6. Slots whose action is 0 or
// less are skipped, and allowed restarts at 0 for each slot so that one attack's answer cannot
// carry over to the next.
void fnf_Attack_GetBestRange(ObjRef actor, float* out, float distance)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0.0f;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttacks); ++i)
    {
        const std::int32_t action = GetAt(self, mai_AttackAction, i);
        std::int32_t allowed = 0;
        if (action > 0)
        {
            fni_Attack_IsAllowed(actor, &allowed, action, distance);
        }
        if (allowed != 0 && GetAt(self, maf_AttackRange, i) > *out)
        {
            *out = GetAt(self, maf_AttackRange, i);
        }
    }
}

// Only an engaged actor outside a cinematic gets as far as the search. With testOnly set, a target
// that is found is reported without being engaged, though the search obeys the same timer and
// marks as a real attack.
void fni_Attack(ObjRef actor, std::int32_t* out, std::int32_t testOnly)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || CinematicRunning() || Get(self, mi_Mode) != kModeEngaged)
    {
        return;
    }
    // A timed entry lets the attack through only in phases 1 and 8, and then the secondary
    // animation is not looked at. Without a timed entry, a secondary animation blocks the attack.
    if (Get(self, mb_Entry_Timed) != 0)
    {
        const std::int32_t phase = Get(self, mi_Entry_Phase);
        if (phase != 1 && phase != 8)
        {
            return;
        }
    }
    else if (AI_Ani_HasSecondaryIndex(frame.object()) != 0)
    {
        return;
    }
    ObjRef found = kNoObject;
    fno_FindCloseTarget(actor, &found);
    if (found != kNoObject)
    {
        if (testOnly != 0)
        {
            *out = 1;
            return;
        }
        std::int32_t engaged = 0;
        fn_Attack_Engage(actor, &engaged, found);
        return;
    }
    *out = testOnly == 0 ? 1 : 0;
}

void fn_Attack_Engage(ObjRef actor, std::int32_t* out, ObjRef target)
{
    Procedure frame(actor, kModel);
    // The timer belongs to the fight manager, not to this actor. fno_FindCloseTarget finds nothing
    // while it runs, so one engagement holds off the next for 0.25, even when another actor is
    // asking.
    Enemies_FightManager::fn_Timer_Set(Keys()[kFightManager], kEngageTimer, 0.25f);
    fn_FightTarget_Set(actor, target);
    std::int32_t idle = -1;
    Action_GetBest_Idle(actor, &idle);
    fn_Action_Set(actor, idle, -1, 1, 1);
    *out = 1;
}

// Offers an action in states 50, 51 and 53 only, with a different set of conditions for 50 than
// for the other two. With testOnly set, the same conditions are checked and reported through out,
// but no action is started.
void fni_Attack_Special(ObjRef actor, std::int32_t* out, std::int32_t testOnly)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || RunsBehaviour(self, mfn_Behaviour_Cinematic))
    {
        return;
    }
    const ObjRef target = Get(self, mo_Target);
    // The limit is squared: a target must be more than 6 units away horizontally, so one at 5
    // units gives 25 and is too near. Having no target counts as far.
    const bool far = target == kNoObject || DistanceSqXY(Get(self, mv_Position), PositionOf(target)) > 36.0f;
    const bool ready = Get(self, mf_Taunt_Delay) == 0.0f && !FightTimerRuns(kSetupTauntTimer);
    const std::int32_t state = Get(self, mi_State);
    if (state == 50)
    {
        if (!ready || !far)
        {
            return;
        }
        const std::int32_t side = Get(self, mi_WallSide);
        if (testOnly == 0 && (side == 1 || side == 2))
        {
            fn_Action_Set(actor, side == 1 ? 29 : 30, -1, 1, 1);
        }
        *out = 1;
        return;
    }
    if (state == 51 || state == 53)
    {
        // No target passes at once; otherwise the actor must be both far from the target and
        // turned towards it.
        const bool facing =
            target == kNoObject || (far && COL_Dot(Get(self, mv_Forward), Get(self, mv_TargetDirXY)) > 0.610865f);
        if (!ready || BoostedCharger(self) || !facing)
        {
            return;
        }
        if (testOnly == 0)
        {
            fn_Action_Set(actor, AI_Rand_Int(0, 2) == 0 ? 27 : 28, -1, 1, 1);
        }
        *out = 1;
    }
}

// Flags 0x91 combine 0x80, 0x10 and 0x1, and in spawn mode 1 make the main actor the fight target.
// With 0x11 no target is picked, so both diagnostics are sent and nothing is attacked. The flags
// are stored in either case, and the spawn mode must already be set when this runs.
void fn_Setup_Actor_Flag(ObjRef actor, std::int32_t flags)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_SetupFlags, flags);
    ObjRef target = kNoObject;
    if (flags & kFightMode)
    {
        if (flags & kTargetMainActor)
        {
            target = RefOf(AI_Glob_GetObject(0));
        }
        else
        {
            Diag_Hook("Horde:: Setup_Actor_Flag: Fight Mode: Attack Selection: unknown");
        }
    }
    if ((flags & kAttackAtOnce) == 0)
    {
        return;
    }
    if (target == kNoObject)
    {
        Diag_Hook("Horde:: Setup_Actor_Flag: NO Target specified to attack");
    }
    else if ((flags & kFightMode) && Get(self, mi_SpawnMode) == 1)
    {
        fn_FightTarget_Set(actor, target);
    }
}

void fn_FightTarget_Set(ObjRef actor, ObjRef target)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // An empty target is ignored, not taken as a request to clear; a fight target is dropped
    // through fn_Reference_RemoveFromActor.
    if (!self || target == kNoObject)
    {
        return;
    }
    fn_Target_Set(actor, target);
    Set(self, mb_HasFightTarget, 1);
    Set(self, mo_FightTarget, target);
    Set(self, mo_LookTarget, target);
    Combat_Manager::fni_CryForHelp_AddZone(Keys()[kCombatManager], static_cast<std::int32_t>(Get(self, mo_Self)),
                                           target, Get(self, mv_Position), kCryRadius);
}

void fn_Setup_Actor_Location(ObjRef actor, ObjRef spawnPoint)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || spawnPoint == kNoObject)
    {
        return;
    }
    // The reference is stored before the model check, so it is kept even when the object is no
    // Horde spawn point; the spawn mode and jump-zone object then stay as they were.
    Set(self, mo_SpawnPoint, spawnPoint);
    if (!RunsModel(spawnPoint, kSpawnPointModel))
    {
        Diag_Hook("HORDE::Setup_Actor_Location: SpawnPoint of the actor has NO AI. THIS SHOULD NOT HAPPEN");
        return;
    }
    std::int32_t mode = 0;
    Enemies::fni_GetUsed(spawnPoint, &mode);
    Set(self, mi_SpawnMode, mode);
    std::int32_t jumpZones = 0;
    // The value read here is used as an object reference, not as a count, which is why it is cast
    // before it is stored.
    objects::fni_Spawner_GetKillCount(spawnPoint, &jumpZones);
    Set(self, mo_JumpZoneManager, static_cast<ObjRef>(jumpZones));
}

void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner)
{
    Procedure frame(actor, kModel);
    // An empty reference leaves the present spawner in place, so this call cannot clear it.
    if (spawner != kNoObject)
    {
        Set(frame.instance(), mo_Spawner, spawner);
    }
}

void fn_Setup_Actor_AlliedType(ObjRef actor, std::int32_t type)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_AlliedType, type);
}

void fn_Reference_AddToActor(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !RunsModel(object, kWeaponModel))
    {
        return;
    }
    std::int32_t index = -1;
    Weapon::fni_GetGripValue(object, &index);
    // The grip value comes from the weapon's data: the registry has eight entries.
    if (index < 0 || index >= static_cast<std::int32_t>(mao_WeaponRegistry.count))
    {
        // An index of -1, also the starting value, is passed over silently. Any other index
        // outside 0 to 7, such as 8, is reported; either way the weapon is not registered.
        if (index != -1)
        {
            Diag_Hook("Horde:: Reference_AddToActor: weapon index outside the registry", {static_cast<float>(index)});
        }
        return;
    }
    // The first weapon at an index keeps it: a later one with the same grip value is dropped
    // without a report.
    if (Empty(GetAt(self, mao_WeaponRegistry, index)))
    {
        SetAt(self, mao_WeaponRegistry, index, object);
    }
}

void fno_GetActorWeapon_FromWeaponID(ObjRef actor, ObjRef* out, std::int32_t id)
{
    Procedure frame(actor, kModel);
    *out = id == 0 || id == 1 ? GetAt(frame.instance(), mao_Weapon, id) : kNoObject;
}

void fnv_GetHeadPosition(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    *out = PositionOf(Get(frame.instance(), mo_Head));
}

// The grant is what allows fni_ActorInfo_CanAttack to try the extended reach. Giving it back goes
// through fn_Attack_Release instead of a plain write of 0.
void fn_ActorInfo_ToggleAttack(ObjRef actor, std::int32_t value)
{
    Procedure frame(actor, kModel);
    if (value != 0)
    {
        Set(frame.instance(), mb_AttackGranted, value);
        return;
    }
    fn_Attack_Release(actor, 0);
}

// Returns after the first match, so an object held in several roles loses one of them per call.
// Models are checked before target references, which means a weapon, spawner or hit effect never
// reaches the target rules.
void fn_Reference_RemoveFromActor(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (RunsModel(object, kWeaponModel))
    {
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(kWeaponSlots); ++i)
        {
            // The weapon is detached from its parent object before its slot is emptied, and the
            // slot's hit and trail values are reset with it. The weapon registry is left alone.
            if (Designates(GetAt(self, mao_Weapon, i), object))
            {
                AI_Obj_DetachFromFather(ObjectOf(object));
                SetAt(self, mao_Weapon, i, kNoObject);
                SetAt(self, mai_WeaponHit, i, 0);
                SetAt(self, mai_WeaponTrail, i, 2);
                return;
            }
        }
        return;
    }
    // The spawner and the hit effect are recognised by the model of the object passed in, without
    // comparing it with the reference the actor holds.
    if (RunsModel(object, kSpawnerModel))
    {
        Set(self, mo_Spawner, kNoObject);
        return;
    }
    if (RunsModel(object, kHitEffectModel))
    {
        Set(self, mo_HitEffect, kNoObject);
        return;
    }
    if (Designates(Get(self, mo_FightTarget), object))
    {
        Set(self, mo_FightTarget, kNoObject);
        return;
    }
    if (Designates(Get(self, mo_Target), object))
    {
        fn_Target_Set(actor, kNoObject);
        return;
    }
    for (auto reference : {mo_SecondTarget, mo_LookTarget, mo_Push_Toward, mo_LastInteractor})
    {
        if (Designates(Get(self, reference), object))
        {
            Set(self, reference, kNoObject);
            return;
        }
    }
    Diag_Hook("Horde:: Object Model Type is NOT supported", {static_cast<float>(object)});
}

// The set-up flag takes precedence over the spawn conditions, and spawn mode 2 gives the same
// filter as a spawn hold.
void fni_GetSearchFilter(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t flagged = 0;
    fni_ActorFlag_Test(actor, &flagged, kFilterFlag);
    *out = flagged != 0 ? 2317 : Get(self, mb_SpawnHold) != 0 || Get(self, mi_SpawnMode) == 2 ? 18703 : 2319;
}

// Uses the wider cone and, unlike fno_FindCloseTarget, consults neither the engage timer nor the
// no-attack mark.
void fno_FindAttackTarget(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModel);
    std::int32_t filter = 0;
    fni_GetSearchFilter(actor, &filter);
    *out = kNoObject;
    FindBest(frame.instance(), out, kSetupCone, filter);
}

// With set-up flag 0x80 the main actor is taken without a search; otherwise the combat manager
// picks. The target becomes the fight and look target, then an idle action is set.
void fn_Target_Choose(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    ObjRef target = kMainActor;
    std::int32_t mainActor = 0;
    fni_ActorFlag_Test(actor, &mainActor, kTargetMainActor);
    if (mainActor == 0)
    {
        std::int32_t filter = 0;
        fni_GetSearchFilter(actor, &filter);
        FindBest(self, &target, kSetupCone, filter);
    }
    // The object check is needed besides the comparison because kMainActor names a global slot,
    // which can be empty while the reference itself is not kNoObject.
    if (target == kNoObject || !ObjectOf(target))
    {
        return;
    }
    fn_FightTarget_Set(actor, target);
    fn_LookAt_Set(actor, PositionOf(target));
    std::int32_t idle = -1;
    Action_GetBest_Idle(actor, &idle);
    fn_Action_Set(actor, idle, -1, 1, 1);
}

void fno_FindCloseTarget(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModel);
    *out = kNoObject;
    const ObjRef fight = Keys()[kFightManager];
    std::int32_t running = 0;
    Enemies_FightManager::fni_Timer_IsRunning(fight, &running, kEngageTimer);
    if (running != 0)
    {
        return;
    }
    std::int32_t filter = 0;
    fni_GetSearchFilter(actor, &filter);
    FindBest(frame.instance(), out, kCloseCone, filter);
    std::int32_t marked = 0;
    // The mark is tested on the search's single result. A marked actor therefore gives no target
    // at all; the search is not repeated for the next best one.
    Enemies_FightManager::fni_Actor_TestFlags(fight, &marked, *out, kMarkedForNoAttack);
    if (*out != kNoObject && marked != 0)
    {
        *out = kNoObject;
    }
}

} // namespace scripts::Horde
