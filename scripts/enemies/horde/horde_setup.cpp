#include "scripts/enemies/horde/horde_setup.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_standins.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/objects.h"

#include <initializer_list>

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kAttackAtOnce = 0x1;
constexpr std::int32_t kFightMode = 0x10;
constexpr std::int32_t kTargetMainActor = 0x80;
constexpr std::int32_t kFilterFlag = 0x10000;
constexpr float kCryRadius = 10.0f;
constexpr float kCone = 0.785398f;
constexpr float kCloseCone = 0.436332f;
constexpr std::int32_t kEngageTimer = 0;
constexpr std::int32_t kMarkedForNoAttack = 512;

// An entry of the registry is empty when it holds nothing, or a global slot's reference to an empty slot.
bool Empty(ObjRef entry)
{
    return entry == kNoObject || ((entry == kMainActor || entry == kSecondSlot) && !ObjectOf(entry));
}

void FindBest(AI_Instance* self, ObjRef* out, float firstCone, std::int32_t filter)
{
    const MATH_Vector reference = COL_Mul(Get(self, mv_Forward), Get(self, mf_SearchScale));
    Combat_Manager::fno_FindBestActor(Keys()[kCombatManager], out, Get(self, mi_AlliedType), Get(self, mo_Self),
                                      Get(self, mv_Position), reference, firstCone, kCone, 0.0f, 0.0f, filter);
}
} // namespace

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
    if (!self || target == kNoObject)
    {
        return;
    }
    fn_Target_Set(actor, target);
    Set(self, mb_HasFightTarget, 1);
    Set(self, mo_FightTarget, target);
    Set(self, mo_LookTarget, target);
    Combat_Manager::fni_CryForHelp_AddZone(Keys()[kCombatManager], static_cast<std::int32_t>(Get(self, mo_Self)), target,
                                           Get(self, mv_Position), kCryRadius);
}

void fn_Setup_Actor_Location(ObjRef actor, ObjRef spawnPoint)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || spawnPoint == kNoObject)
    {
        return;
    }
    Set(self, mo_SpawnPoint, spawnPoint);
    if (!RunsModel(spawnPoint, kSpawnPointModel))
    {
        Diag_Hook("HORDE::Setup_Actor_Location: SpawnPoint of the actor has NO AI. THIS SHOULD NOT HAPPEN");
        return;
    }
    std::int32_t mode = 0;
    Enemies::fni_GetWordA(spawnPoint, &mode);
    Set(self, mi_SpawnMode, mode);
    std::int32_t jumpZones = 0;
    objects::fni_Spawner_GetKillCount(spawnPoint, &jumpZones);
    Set(self, mo_JumpZoneManager, static_cast<ObjRef>(jumpZones));
}

void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner)
{
    Procedure frame(actor, kModel);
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
        if (index != -1)
        {
            Diag_Hook("Horde:: Reference_AddToActor: weapon index outside the registry", {static_cast<float>(index)});
        }
        return;
    }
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

void fni_GetSearchFilter(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t flagged = 0;
    fni_ActorFlag_Test(actor, &flagged, kFilterFlag);
    *out = flagged != 0 ? 2317 : Get(self, mb_SpawnHold) != 0 || Get(self, mi_SpawnMode) == 2 ? 18703 : 2319;
}

void fno_FindAttackTarget(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModel);
    std::int32_t filter = 0;
    fni_GetSearchFilter(actor, &filter);
    *out = kNoObject;
    FindBest(frame.instance(), out, kCone, filter);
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
    Enemies_FightManager::fni_Actor_TestFlags(fight, &marked, *out, kMarkedForNoAttack);
    if (*out != kNoObject && marked != 0)
    {
        *out = kNoObject;
    }
}

} // namespace scripts::Horde
