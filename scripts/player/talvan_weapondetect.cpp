// The player's weapons each frame. In the fight, a blade that has hit nothing yet and meets a wall ahead
// rebounds off it; otherwise whatever a hitting collider touches is hurt once per collider through the
// combat manager, and its answer decides the rebound, the stagger, the sounds and the feedback.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_secondweapon.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_wallvars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

#include <array>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Finds what the player's weapon colliders touch and turns it into hurts, rebounds, sounds and
// feedback. fn_DetectWeaponHits walks the collider slots, skips those whose hitting bit is off,
// tries WallRebound while the hit list is empty in the fight state, then passes what Touched
// returns to HurtObject. The hurt message is built once, at the first touched object, and shared
// by the later ones. The hit list in the instance is the memory between calls: HurtObject asks it,
// then adds to it before the combat manager is called.
enum WeapondetectKey : std::size_t
{
    kSpecialModel, // objects of special hit rules: breakables the strong sword alone cuts
    kCinematic,
    kWeapondetectFeedback,
    kWeapondetectCombat,
    kWeapondetectWallSound,
    kWeapondetectHitSound,
    kWeapondetectKeyCount
};

const KeyCache<kWeapondetectKeyCount>& WeapondetectKeys()
{
    // The entries stand in the order of WeapondetectKey, since the enum values index them; a new
    // key goes in at the same place in both.
    static KeyCache<kWeapondetectKeyCount> cache({{type::Model, 0x32002A41},
                                                  {type::Object, Global::kObjectKey},
                                                  {type::Object, FX_Manager::kObjectKey},
                                                  {type::Object, Combat_Manager::kObjectKey},
                                                  {type::SoundEvent, 0xF006007F},
                                                  {type::SoundEvent, 0xF0170040}});
    cache.Refresh();
    return cache;
}

constexpr std::int32_t kHitting = 0x8; // zone mask A bit that deals hits
// Added to the player's zone mask B for the length of the blade ray only.
constexpr std::int32_t kRayMaskWidening = 0x220;
constexpr std::int32_t kBladeZone = 3;
constexpr std::int32_t kHurtableZone = 2;
// One of these bits in the zone's user byte is enough to make an object hurtable.
constexpr std::int32_t kHurtableBits = 0x43;
constexpr std::int32_t kTouchCapacity = 10;
constexpr std::int32_t kWeapondetectSoundGroup = 2;
constexpr std::int32_t kCanIDoQuery = 0x01000001;
constexpr std::int32_t kRemarkKind = 2;
// Compared with a squared distance, so it stands for 4 units.
constexpr float kWallNear = 16.0f; // squared distance within which a near object keeps the blade off walls
// The cosine of 45 degrees.
constexpr float kWallCosine = 0.707107f;
constexpr float kWallHeight = 0.5f;

// What the helpers share during one call. The pointers are borrowed, and fn_DetectWeaponHits
// checks both for null before any helper runs.
struct Detect
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
};

bool IsSpecial(OBJ_GameObject* object)
{
    const auto* model = ADDR32_ToPtrAs<AI_Model>(WeapondetectKeys()[kSpecialModel]);
    return object && model && AI_Inst_IsModel(object, model);
}

std::int32_t WordF(OBJ_GameObject* object)
{
    std::int32_t word = 0;
    Enemies::fni_GetWordF(RefOf(object), &word);
    return word;
}

std::int32_t MainWeaponSlot(ObjRef actor)
{
    // fn_GetMainWeaponSlot writes -1 when the main weapon is not in the collected table, which
    // fails the test for 6 and up.
    std::int32_t slot = 0;
    fn_GetMainWeaponSlot(actor, &slot);
    return slot;
}

// The strong sword (collected slot 6 and up) cuts a special object whose word F is 1 or less.
bool CutsSpecial(ObjRef actor, OBJ_GameObject* object)
{
    return MainWeaponSlot(actor) >= 6 && WordF(object) <= 1;
}

// Whether the wall test runs: an object close by keeps the blade from rebounding off a wall behind it.
bool WallTestRuns(const Detect& d)
{
    // The near object is the target, else the carried object, else the result of a search; each
    // step runs only when the one before gave no live object.
    ObjRef nearObject = Get(d.instance, mo_Target);
    bool searched = false;
    if (!ObjectOf(nearObject))
    {
        nearObject = Get(d.instance, mo_CarryObject);
    }
    if (!ObjectOf(nearObject))
    {
        fn_FindIOType19(d.actor, &nearObject, PositionOf(d.player), 3.0f);
        searched = true;
    }
    OBJ_GameObject* object = ObjectOf(nearObject);
    if (!object)
    {
        return true;
    }
    // Applies to a searched object only: a special one that the sword can't cut does not hold the
    // wall test back, so the blade may rebound off it.
    if (searched && IsSpecial(object) && !CutsSpecial(d.actor, object))
    {
        return true;
    }
    // At a distance of 3 the square is 9 and the wall test is left out; at 5 it is 25 and the test
    // runs.
    return AI_Obj_GetDistanceSq(d.player, object) > kWallNear;
}

// True when the blade of the slot rebounded off a wall (the call ends there).
bool WallRebound(const Detect& d, OBJ_GameObject* weapon, std::int32_t slot)
{
    if (!WallTestRuns(d))
    {
        return false;
    }
    MATH_Vector axis{};
    AI_Obj_GetWorldAxisZ(weapon, &axis);
    const MATH_Vector sight = SightOf(d.player);
    // Element 0 of the segment is the offset along the weapon's Z axis and element 1 the length
    // from there: with 0.2 and 1.0 the ray covers 0.2 to 1.2.
    MATH_Vector start = COL_Add(PositionOf(weapon), COL_Mul(axis, GetAt(d.instance, maf_BladeSegment, {slot, 0})));
    MATH_Vector blade = COL_Mul(axis, GetAt(d.instance, maf_BladeSegment, {slot, 1}));
    // A blade pointing against the sight is cast from its other end, so the ray runs forward over
    // the same stretch: a start at 0.2 and a length of 1.0 become a start at 1.2 and a length of
    // -1.0.
    if (COL_Dot(blade, sight) < 0.0f)
    {
        start = COL_Add(start, blade);
        blade = COL_Mul(blade, -1.0f);
    }
    const std::int32_t mask = AI_Col_GetZoneMaskB(d.player);
    // The mask belongs to the player, not to the ray, so it is put back right after the cast,
    // before any of the returns below.
    AI_Col_SetZoneMaskB(d.player, mask | kRayMaskWidening);
    OBJ_GameObject* hit = FilteredRay(d.player, start, blade);
    AI_Col_SetZoneMaskB(d.player, mask);
    // The same condition as CutsSpecial, for the main weapon only: what the strong sword cuts is
    // left to the hit code instead of stopping the blade.
    if (!hit || (slot == 0 && IsSpecial(hit) && MainWeaponSlot(d.actor) > 5 && WordF(hit) < 2))
    {
        return false;
    }
    MATH_Vector point{};
    MATH_Vector normal{};
    // Point and normal belong to the player's latest cast, so they are read before another ray can
    // replace them.
    AI_Col_GetLastHitPoint(d.player, &point);
    AI_Col_GetLastHitNormal(d.player, &normal);
    MATH_Vector flat{normal.x, normal.y, 0.0f};
    // A straight up or down normal has no horizontal part to normalise. The X axis takes its
    // place; its product with the normal is 0, so only the height test below can then make this a
    // wall.
    if (flat.x == 0.0f && flat.y == 0.0f)
    {
        flat = {1.0f, 0.0f, 0.0f};
    }
    AI_Vec_Normalize(&flat, &flat);
    const MATH_Vector position = PositionOf(d.player);
    // The product is the horizontal length of the normal: (0.8, 0, 0.6) gives 0.8 and is a wall,
    // (0.6, 0, 0.8) gives 0.6 and is not, unless the point lies more than 0.5 above or below the
    // player's position.
    const bool wall = COL_Dot(normal, flat) > kWallCosine || std::fabs(position.z - point.z) > kWallHeight;
    // A point behind the player, seen along his sight, causes no rebound.
    if (!wall || COL_Dot(COL_Sub(point, position), sight) < 0.0f)
    {
        return false;
    }
    fn_PlayWeaponRebound(d.actor, slot, 1);
    AI_Snd_PlayEvent(d.player, kWeapondetectSoundGroup, WeapondetectKeys()[kWeapondetectWallSound]);
    const std::int32_t material = AI_Col_GetReportMaterialByte(d.player, 0xFFFF);
    // With no material reported the rebound and its sound stay, only the particles are left out.
    if (material != -1)
    {
        Global::fn_GenerateEnvironmentParticles(WeapondetectKeys()[kCinematic], 1, material, point,
                                                COL_Mul(flat, -1.0f));
    }
    return true;
}

// The hurt message of the call, built from the slot that first touched something.
AI_Message HurtMessage(const Detect& d, OBJ_GameObject* weapon, std::int32_t slot)
{
    const std::int32_t bits = AI_Act_GetNextItemBits(d.player);
    AI_Message hurt{};
    AI_Msg_Reset(&hurt);
    hurt.sender = RefOf(d.player);
    hurt.object = RefOf(weapon);
    MATH_Vector low{};
    MATH_Vector high{};
    AI_Col_GetZoneBoxMin(weapon, kBladeZone, &low);
    AI_Col_GetZoneBoxMax(weapon, kBladeZone, &high);
    // Half the box's extent in the weapon's own axes, turned to world axes and added to its
    // position: a box from (0, 0, 0) to (0.2, 0.2, 1.2) gives (0.1, 0.1, 0.6) before the turn.
    const MATH_Vector half = COL_Mul(COL_Sub(high, low), 0.5f);
    MATH_Vector reach{};
    AI_Obj_DirToWorld(weapon, &half, &reach);
    hurt.vec1 = COL_Add(PositionOf(weapon), reach);
    fn_GetAttackDamage(d.actor, &hurt.f1, slot, Get(d.instance, mi_AttackKind), Get(d.instance, mf_AttackBaseDamage));
    fn_GetAttackHitFlags(d.actor, &hurt.i1, slot, bits);
    fn_GetAttackCode(d.actor, &hurt.i2, slot, bits);
    hurt.id = 1;
    return hurt;
}

// What a collider touches: with the time power on, the one actor in a cone ahead; else the objects on its
// blade.
std::int32_t Touched(const Detect& d, OBJ_GameObject* weapon, std::array<std::uint32_t, kTouchCapacity>& met)
{
    std::int32_t timePower = 0;
    fn_IsTimePowerOn(d.actor, &timePower);
    // The search replaces the blade's contacts altogether, so at most one object comes back and
    // met keeps its zeros beyond the first entry.
    if (timePower)
    {
        ObjRef found = kNoObject;
        fn_FindActorAroundAt(d.actor, &found, SightOf(d.player), 0.785398f, 2.0f, 0x40000001);
        met[0] = found;
        return found != kNoObject ? 1 : 0;
    }
    return common::Blade_Collect(weapon, met);
}

void WeapondetectFeedback(float strength)
{
    FX_Manager::fn_Rumble_Add(WeapondetectKeys()[kWeapondetectFeedback], 1, 0.1f, strength, strength);
}

// Tells the loops of fn_DetectWeaponHits how to go on: with the next touched object, with the next
// collider slot, or not at all in this call.
enum class After
{
    NextObject,
    NextSlot,
    Stop,
};

// One touched object: hurt through the combat manager unless the slot has hit it already.
After HurtObject(const Detect& d, OBJ_GameObject* object, std::int32_t slot, const AI_Message& hurt)
{
    std::int32_t fresh = 0;
    fn_IsNotInWeaponHitList(d.actor, &fresh, RefOf(object), slot);
    // Without a hurtable bit, or when this slot has it in the hit list, the object is passed over
    // with no feedback at all.
    if ((AI_Col_GetZoneUserByte(object, kHurtableZone) & kHurtableBits) == 0 || !fresh)
    {
        return After::NextObject;
    }
    // Slot 2 gives no shake, rumble or tint. The feedback comes before the special-object test, so
    // a special object that can't be cut gives it too.
    if (slot < 2)
    {
        std::int32_t heavy = 0;
        fn_IsHeavyHit(d.actor, &heavy);
        fn_CameraShakeFromHurt(d.actor, hurt, heavy);
        WeapondetectFeedback(140.0f);
        FX_Manager::fn_HitTint_Start(WeapondetectKeys()[kWeapondetectFeedback], 0.01f, 0);
    }
    std::int32_t special = 0;
    fn_IsSpecialAttackAction(d.actor, &special, Get(d.instance, mi_AttackAction));
    const bool specialObject = IsSpecial(object);
    // A special object needs the main weapon, a special attack action and the strong sword
    // together. Otherwise the slot is finished for this call, and its remaining touched objects
    // are not looked at.
    if (specialObject && !(slot == 0 && special && CutsSpecial(d.actor, object)))
    {
        return After::NextSlot;
    }
    std::int32_t added = 0;
    // Entered before the hurt is sent, so the slot can't hurt the object again until its hits are
    // removed. A full list refuses the entry, and the object is then not hurt.
    fn_AddWeaponHit(d.actor, &added, RefOf(object), slot);
    if (!added)
    {
        return After::NextObject;
    }
    if (Get(d.instance, mi_CurrentAction) == 590)
    {
        Set(d.instance, mb_Action590Hit, 1);
    }
    std::int32_t answer = 0;
    Combat_Manager::fni_ActorInteraction_Hurt(WeapondetectKeys()[kWeapondetectCombat], &answer, RefOf(object), hurt);
    std::int32_t broken = 0;
    // Done before the answer is looked at, because a weapon that breaks on this hit must not
    // rebound below.
    fn_WearSecondWeapon(d.actor, &broken, slot, special);
    if (answer == 1 && Get(d.instance, mi_State) == state::Walling && Get(d.instance, mi_WallingKind) == 2)
    {
        fn_StartWallingLayerAttack(d.actor);
    }
    else if (answer >= 2 && answer <= 5)
    {
        fn_PlayWeaponImpactEffects(d.actor, slot);
        // Answers 2 to 5 all show the impact, but 3 lets the blade go on. Of the others, 5 plays
        // the rebound with 1, while 2 and 4 play it with 0.
        if (answer != 3 && !broken)
        {
            fn_PlayWeaponRebound(d.actor, slot, answer == 5 ? 1 : 0);
            if (Get(d.instance, mi_State) == state::ColumnOrStrand)
            {
                fn_ReleaseFromColumn(d.actor, -2);
            }
            // Ends the whole call: the sound and the query below are skipped, and later slots are
            // not tested.
            return After::Stop;
        }
    }
    else if (answer == 6)
    {
        WeapondetectFeedback(190.0f);
        fn_PlayReboundStagger(d.actor);
    }
    // Answer 3 is silent for an ordinary object; a special one sounds with any answer that gets
    // here, and with the wall sound.
    if (specialObject || answer != 3)
    {
        AI_Snd_PlayEvent(d.player, kWeapondetectSoundGroup,
                         WeapondetectKeys()[specialObject ? kWeapondetectWallSound : kWeapondetectHitSound]);
    }
    // Both low bits of the attack code must be set: 7 passes, 2 does not. The object's reply then
    // decides whether the player makes a remark.
    if ((hurt.i2 & 0x3) == 0x3)
    {
        std::int32_t reply = 0;
        fn_SendActorComm(d.actor, &reply, RefOf(object), kCanIDoQuery);
        if (reply)
        {
            fn_SayGenericLine(d.actor, kRemarkKind);
        }
    }
    return After::NextObject;
}
} // namespace

void fn_DetectWeaponHits(ObjRef actor)
{
    Procedure frame(actor, kModel);
    const Detect d{actor, frame.instance(), frame.object()};
    if (!d.instance || !d.player)
    {
        return;
    }
    AI_Message hurt{};
    bool built = false;
    for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(mao_WeaponColliders.count); ++slot)
    {
        OBJ_GameObject* weapon = ObjectOf(GetAt(d.instance, mao_WeaponColliders, slot));
        // The bit in the mask decides, not mai_WeaponActive: a slot marked inactive without
        // clearing still hits until fn_DeactivateIdleWeapons runs.
        if (!weapon || (AI_Col_GetZoneMaskA(weapon) & kHitting) == 0)
        {
            continue;
        }
        // The hit list is shared by the slots, so a hit by any of them rules out the wall test for
        // all. The cheap tests stand first and spare the ray.
        if (Get(d.instance, mi_HitCount) == 0 && Get(d.instance, mi_State) == state::Fight &&
            WallRebound(d, weapon, slot))
        {
            return;
        }
        std::array<std::uint32_t, kTouchCapacity> met{};
        const std::int32_t count = Touched(d, weapon, met);
        for (std::int32_t i = 0; i < count; ++i)
        {
            OBJ_GameObject* object = ObjectOf(met[static_cast<std::size_t>(i)]);
            // Skips references that name no live object, and the player himself.
            if (!object || object == d.player)
            {
                continue;
            }
            if (!built)
            {
                hurt = HurtMessage(d, weapon, slot);
                built = true;
            }
            const After after = HurtObject(d, object, slot, hurt);
            if (after == After::Stop)
            {
                return;
            }
            if (after == After::NextSlot)
            {
                break;
            }
        }
    }
}

} // namespace scripts::Talvan
