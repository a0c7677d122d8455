// The second weapon's wear, throw and taking, and the weapons' impact particles.
#include "scripts/player/talvan_secondweapon.h"
#include "scripts/kit/vectors.h"

#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_targettests.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kWearingHit = 1;
constexpr std::int32_t kLifeGiving = 3;
constexpr std::int32_t kLifeTaking = 4;
constexpr std::int32_t kLifeStep = 5;
constexpr std::int32_t kSecondweaponFullThrow = 317;
constexpr std::int32_t kPlainThrow = 316;
constexpr std::int32_t kThrowGlowTimer = 11;
constexpr float kThrowGlowTime = 2.0f;
constexpr std::int32_t kCameraThrowRequest = 33;
constexpr std::int32_t kGiveWeapon = 38;
constexpr std::int32_t kUnarmedKind = 4;
constexpr std::int32_t kSecondweaponLastRayHit = 0xFFFF;
constexpr std::int32_t kImpactMaterial = 53;
constexpr std::int32_t kSecondweaponNoMaterial = -1;

enum SecondweaponKey
{
    kSecondweaponFeedback,
    kSecondweaponCamera,
    kSecondweaponGlobal,
    kSecondweaponImpact,
    kSlot2Weapon,
    kSecondweaponKeyCount
};

// The entries must stand in the order of SecondweaponKey, because callers index the cache with
// those values. Each call refreshes the cache before handing it out.
KeyCache<kSecondweaponKeyCount>& SecondweaponKeys()
{
    static KeyCache<kSecondweaponKeyCount> cache({{type::Object, 0x320031FA},
                                                  {type::Object, Camera::kObjectKey},
                                                  {type::Object, Global::kObjectKey},
                                                  {type::Object, 0x2E004EFD},
                                                  {type::Object, 0x33000A12}});
    cache.Refresh();
    return cache;
}

// Target, close target and aim point are cleared together, so that a later throw can't pick up the
// aim of an earlier one. fn_ThrowSecondWeapon calls this both after a throw and when there is no
// weapon to throw.
void ClearThrowAim(AI_Instance* instance)
{
    Set(instance, mo_AttackTarget, kNoObject);
    Set(instance, mo_CloseThrowTarget, kNoObject);
    Set(instance, mv_ThrowAimPoint, MATH_Vector{});
}
} // namespace

// The life effect of the weapon's class is applied first and the durability is spent afterwards,
// so the strike that breaks the weapon still gives or takes life.
void fn_WearSecondWeapon(ObjRef actor, std::int32_t* broken, std::int32_t hitKind, std::int32_t useSaved)
{
    *broken = 0;
    Procedure frame(actor, kModel);
    const ObjRef weapon = Get(frame.instance(), mo_SecondWeapon);
    if (hitKind != kWearingHit || weapon == kNoObject)
    {
        return;
    }
    std::int32_t type = 0;
    Weapon::fni_GetWeaponClass(weapon, &type);
    if (type == kLifeGiving)
    {
        fn_ChangeLife(actor, kLifeStep);
    }
    else if (type == kLifeTaking)
    {
        std::int32_t life = 0;
        fni_GetLife(actor, &life);
        // The strict comparison keeps this cost from killing the player: a life of 6 drops to 1,
        // while a life of 5 is left alone.
        if (life > kLifeStep)
        {
            fn_ChangeLife(actor, -kLifeStep);
        }
    }
    // The wear of a hit is the value the weapon keeps for its main holder, the player here.
    std::int32_t cost = 0;
    Weapon::fni_GetMainValue(weapon, &cost);
    // The saved word replaces the cost only when the weapon's own value is above zero, so a weapon
    // that costs nothing per hit stays free even with useSaved set.
    if (cost > 0 && useSaved)
    {
        fni_GetSavedWord(weapon, &cost);
    }
    std::int32_t spent = 0;
    Weapon::fni_Durability_Consume(weapon, &spent, cost);
    if (spent)
    {
        // The player lets go of the weapon before it is activated. The local reference taken at
        // the top still names it once the slot has been emptied.
        fn_SetSecondWeapon(actor, kNoObject, 0);
        Weapon::fn_Action_Activate(weapon);
        *broken = 1;
    }
}

// The aim is worked out while the weapon is still held, then the player lets go, the weapon is
// sent off, the aim is cleared and the camera is told. The weapon's reference is kept locally
// because the slot is emptied midway.
void fn_ThrowSecondWeapon(ObjRef actor, std::int32_t* out)
{
    *out = 0;
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const ObjRef weapon = Get(instance, mo_SecondWeapon);
    if (weapon == kNoObject)
    {
        ClearThrowAim(instance);
        return;
    }
    // Aim directions run from the weapon's position, not the player's, so the flight line passes
    // through the aimed point.
    const MATH_Vector from = PositionOf(ObjectOf(weapon));
    MATH_Vector direction{};
    AI_Obj_GetSight(frame.object(), &direction);
    // This becomes 1 only for a throw at the stored aim point. A throw at an attack target or
    // along the sight leaves it 0, and the camera receives it in i1.
    std::int32_t aimed = 0;
    if (const ObjRef target = Get(instance, mo_AttackTarget); target != kNoObject)
    {
        MATH_Vector aim{};
        Combat_Manager::fnv_GetActorAimPoint(CombatManager(), &aim, target);
        direction = Unit(COL_Sub(aim, from));
    }
    else if (const MATH_Vector aim = Get(instance, mv_ThrowAimPoint); !IsZero(aim))
    {
        // The zero vector stands for no aim point, which is why ClearThrowAim writes it.
        direction = Unit(COL_Sub(aim, from));
        aimed = 1;
    }
    // The comparison is exact, so a full throw needs the power to have reached the very value of
    // mf_ThrowPowerFull; anything just short of it is a plain throw.
    const bool full = Get(instance, mf_ThrowPower) == Get(instance, mf_ThrowPowerFull);
    const ObjRef feedback = SecondweaponKeys()[kSecondweaponFeedback];
    const float strength = full ? 180.0f : 130.0f;
    FX_Manager::fn_Rumble_Add(feedback, 1, 0.05f, strength, strength);
    FX_Manager::fn_Rumble_Add(feedback, 0, 0.05f, 0.0f, 0.0f);
    if (full)
    {
        fn_StartRealTimer(actor, kThrowGlowTimer, kThrowGlowTime);
        fn_Weapon_ActiveGlowOnTrail(actor, 1, 2, 1);
    }
    const std::int32_t code = full ? kSecondweaponFullThrow : kPlainThrow;
    std::int32_t answer = 0;
    Combat_Manager::fni_ActorCommInteract(&answer, actor, CombatManager(), code);
    fn_SetSecondWeapon(actor, kNoObject, 0);
    // The lowest bit of the code tells the weapon whether the throw is full: 317 & 1 is 1 and 316
    // & 1 is 0. New codes would have to keep the full one odd and the plain one even.
    Weapon::fn_Action_Throw(weapon, direction, code & 1, kMainActor);
    ClearThrowAim(instance);
    AI_Message request{};
    request.id = kCameraThrowRequest;
    request.sender = actor;
    request.object = weapon;
    request.i1 = aimed;
    AI_Message reply{};
    Camera::fnm_ProcessRequest(SecondweaponKeys()[kSecondweaponCamera], &reply, &request);
    *out = 1;
}

void fn_TakeEnemyWeapon(ObjRef actor, std::int32_t* out)
{
    *out = 0;
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const ObjRef target = Get(instance, mo_Target);
    // Taking needs a target and an empty second slot, so a weapon already carried is never
    // replaced here.
    if (target == kNoObject || Get(instance, mo_SecondWeapon) != kNoObject)
    {
        return;
    }
    std::int32_t answer = 0;
    // The target is asked first, and only a nonzero answer leads to the manager's handover. The
    // manager may still return no weapon, which leaves out at 0 and the slot empty.
    Combat_Manager::fni_ActorCommInteract(&answer, actor, target, kGiveWeapon);
    if (!answer)
    {
        return;
    }
    ObjRef weapon = kNoObject;
    Combat_Manager::fno_ActorInteraction_GiveWeapon(CombatManager(), &weapon, target);
    if (weapon == kNoObject)
    {
        return;
    }
    fn_SetSecondWeapon(actor, weapon, 0);
    *out = 1;
}

void fn_WeaponHitParticles(ObjRef actor, std::int32_t slot)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    std::int32_t kind = 0;
    fn_GetWeaponKindOfSlot(actor, &kind, slot);
    if (kind == kUnarmedKind)
    {
        return;
    }
    // A slot other than 0, 1 or 2 gives null and ends at the check below.
    OBJ_GameObject* weapon = slot == 0   ? ObjectOf(Get(instance, mo_MainWeapon))
                             : slot == 1 ? ObjectOf(Get(instance, mo_SecondWeapon))
                             : slot == 2 ? SecondweaponKeys().Object(kSlot2Weapon)
                                         : nullptr;
    if (!weapon || !player)
    {
        return;
    }
    MATH_Vector z{};
    AI_Obj_GetWorldAxisZ(weapon, &z);
    // The ray starts half a metre from the weapon's position along its own z axis and drops half a
    // metre. With the weapon upright at height 0.7 it runs from 1.2 down to 0.7. The hit point and
    // material read below belong to this ray, so no other ray of the player may come between.
    if (!FilteredRay(player, COL_Add(PositionOf(weapon), COL_Mul(z, 0.5f)), {0.0f, 0.0f, -0.5f}))
    {
        return;
    }
    MATH_Vector point{};
    AI_Col_GetLastHitPoint(player, &point);
    // This one material has its own generator, placed 0.25 above the hit, and returns so that the
    // general particles are not added on top.
    if (AI_Col_GetReportMaterialIndex(player, kSecondweaponLastRayHit) == kImpactMaterial)
    {
        AI_PartGen_AddEntry(SecondweaponKeys().Object(kSecondweaponImpact), COL_Add(point, {0.0f, 0.0f, 0.25f}), {}, {},
                            {}, nullptr);
        return;
    }
    if (const std::int32_t material = AI_Col_GetReportMaterialByte(player, kSecondweaponLastRayHit);
        material != kSecondweaponNoMaterial)
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(player, &sight);
        // The sight is negated so that the direction passed on points back towards the player.
        Global::fn_GenerateEnvironmentParticles(SecondweaponKeys()[kSecondweaponGlobal], 1, material, point,
                                                COL_Mul(sight, -1.0f));
    }
}

} // namespace scripts::Talvan
