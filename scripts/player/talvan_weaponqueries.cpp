// What the attack and hit code asks of the player's weapon slots (0 the main weapon, 1 the second weapon,
// 2 the level's slot-2 object): the object, its kind, class and table values by the main weapon's place in
// the collected table, its damage factor; and the impact effects of a hit.
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

namespace scripts::Talvan
{
namespace
{
// Answers questions about a weapon slot from three sources: the instance's variables, the cached
// keys of fixed objects and, for the second weapon, the getters of Weapon. Values of the main
// weapon go by its place in the collected table, so fn_GetWeaponSlotOfObject lies beneath
// fn_GetMainWeaponSlot, the main weapon's stats and the damage factor. Nothing here writes an
// instance variable; the getters fill an out parameter, and fn_PlayWeaponImpactEffects alone acts
// on the world.
constexpr std::int32_t kSwordKind = 4;
constexpr std::int32_t kSlot2Kind = 5;
constexpr std::int32_t kWeaponqueriesSoundGroup = 2;

// Positions in the key table of WeaponqueriesKeys, so both must keep the same order.
enum WeaponqueriesKey
{
    kSlot2Object,
    kSwordA,
    kSwordB,
    kClassFive,
    kWeaponqueriesGlobal,
    kWeaponqueriesInterface,
    kWeaponqueriesSparkSound,
    kWeaponqueriesHitSound,
    kWeaponqueriesKeyCount
};

KeyCache<kWeaponqueriesKeyCount>& WeaponqueriesKeys()
{
    static KeyCache<kWeaponqueriesKeyCount> cache({{type::Object, 0x33000A12},
                                                   {type::Object, 0x13013841},
                                                   {type::Object, 0x3300E62F},
                                                   {type::Object, 0x3300E634},
                                                   {type::Object, Global::kObjectKey},
                                                   {type::Object, 0x320031FA},
                                                   {type::SoundEvent, 0xF0170024},
                                                   {type::SoundEvent, 0xF0170040}});
    // Run on each call, before a caller reads a key or an object from the cache.
    cache.Refresh();
    return cache;
}

bool IsSword(OBJ_GameObject* weapon)
{
    const KeyCache<kWeaponqueriesKeyCount>& keys = WeaponqueriesKeys();
    return weapon && (weapon == keys.Object(kSwordA) || weapon == keys.Object(kSwordB));
}

// The main weapon's place in the collected table; -1 without one or outside it.
std::int32_t MainSlot(ObjRef actor)
{
    std::int32_t slot = -1;
    fn_GetMainWeaponSlot(actor, &slot);
    return slot;
}

// A per-collected-slot value of the main weapon (0 when it is not collected).
std::int32_t MainTableValue(ObjRef actor, AI_Instance* instance, Array<std::int32_t> table)
{
    const std::int32_t slot = MainSlot(actor);
    // The place is -1 for a weapon that is not collected and must not be used as an index.
    return slot >= 0 ? GetAt(instance, table, slot) : 0;
}
} // namespace

void fn_GetWeaponObject(ObjRef actor, ObjRef* out, std::int32_t slot)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // Slots 0 and 1 follow what the player holds; slot 2 is a fixed object from the key cache,
    // whatever the instance says.
    switch (slot)
    {
    case 0:
        *out = Get(instance, mo_MainWeapon);
        break;
    case 1:
        *out = Get(instance, mo_SecondWeapon);
        break;
    case 2:
        *out = WeaponqueriesKeys()[kSlot2Object];
        break;
    default:
        *out = kNoObject;
        break;
    }
}

void fn_GetWeaponSlotOfObject(ObjRef actor, std::int32_t* out, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* asked = ObjectOf(object);
    *out = -1;
    // A reference without a live object never enters the loop, so it can't match an empty table
    // entry and the answer stays -1. If an object is listed twice, the lower place wins.
    for (std::uint32_t i = 0; asked && i < mao_CollectedWeapons.count; ++i)
    {
        if (ObjectOf(GetAt(instance, mao_CollectedWeapons, i)) == asked)
        {
            *out = static_cast<std::int32_t>(i);
            return;
        }
    }
}

void fn_GetMainWeaponSlot(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    fn_GetWeaponSlotOfObject(actor, out, Get(frame.instance(), mo_MainWeapon));
}

void fn_GetCollectedWeapon(ObjRef actor, ObjRef* out, std::int32_t flag, std::int32_t index)
{
    Procedure frame(actor, kModel);
    // Any flag other than 0 gives no object, as does an index outside the table.
    const bool inTable = index >= 0 && index < static_cast<std::int32_t>(mao_CollectedWeapons.count);
    *out = flag == 0 && inTable ? GetAt(frame.instance(), mao_CollectedWeapons, index) : kNoObject;
}

void fn_GetWeaponObjectKind(ObjRef actor, std::int32_t* out, ObjRef weapon)
{
    *out = 0;
    // No object has kind 0, and Weapon is not asked about it.
    if (weapon != kNoObject)
    {
        Weapon::fni_GetWeaponType(weapon, out);
    }
}

void fn_GetSecondWeaponValueE(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const ObjRef second = Get(frame.instance(), mo_SecondWeapon);
    *out = -1;
    // Without a second weapon the answer stays -1, not the 0 that the kind and class getters start
    // from.
    if (second != kNoObject)
    {
        Weapon::fni_GetValue216(second, out);
    }
}

void fn_GetWeaponKindOfSlot(ObjRef actor, std::int32_t* out, std::int32_t slot)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const ObjRef second = Get(instance, mo_SecondWeapon);
    // Slot 1 without a second weapon falls through to the main weapon's test at the end, so it
    // answers 4 while a sword is the main weapon.
    if (slot == 1 && second != kNoObject)
    {
        fn_GetWeaponObjectKind(actor, out, second);
        return;
    }
    if (slot == 2)
    {
        *out = kSlot2Kind;
        return;
    }
    *out = IsSword(ObjectOf(Get(instance, mo_MainWeapon))) ? kSwordKind : 0;
}

void fn_GetWeaponClass(ObjRef actor, std::int32_t* out, std::int32_t slot)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = 0;
    const ObjRef second = Get(instance, mo_SecondWeapon);
    // Unlike the kind, the class of slot 1 without a second weapon is 0; the main weapon is not
    // looked at for it.
    if (slot == 1 && second != kNoObject)
    {
        Weapon::fni_GetWeaponClass(second, out);
    }
    else if (slot == 0)
    {
        OBJ_GameObject* main = ObjectOf(Get(instance, mo_MainWeapon));
        *out = main && main == WeaponqueriesKeys().Object(kClassFive) ? 5 : 0;
    }
}

// Only the main weapon has this value; slots 1 and 2 give 0.
void fn_GetWeaponStatA(ObjRef actor, std::int32_t* out, std::int32_t slot)
{
    Procedure frame(actor, kModel);
    *out = slot == 0 ? MainTableValue(actor, frame.instance(), mai_WeaponStatA) : 0;
}

void fn_GetWeaponStatB(ObjRef actor, std::int32_t* out, std::int32_t slot)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = 0;
    const ObjRef second = Get(instance, mo_SecondWeapon);
    // The main weapon's value comes from the table by its collected place, the second weapon's
    // from the weapon itself. Slot 2, or slot 1 with nothing in it, gives 0.
    if (slot == 0)
    {
        *out = MainTableValue(actor, instance, mai_WeaponStatB);
    }
    else if (slot == 1 && second != kNoObject)
    {
        Weapon::fni_GetValue220(second, out);
    }
}

void fn_GetWeaponDamageFactor(ObjRef actor, float* out, std::int32_t slot)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const std::int32_t collected = MainSlot(actor);
    float value = collected >= 0 ? static_cast<float>(GetAt(instance, mai_WeaponDamage, collected)) : 0.0f;
    // The damage of the place before the main weapon's; the first place has none before it and
    // gets 0.
    const float fallback = collected >= 1 ? static_cast<float>(GetAt(instance, mai_WeaponDamage, collected - 1)) : 0.0f;
    *out = 0.0f;
    // Slot 0 returns the table value as it is, even 0: the fallback below serves the other slots
    // only.
    if (slot == 0)
    {
        *out = value;
        return;
    }
    // With damage 0 at place 3 and 40 at place 2, slot 0 gives 0, slot 2 gives 40, and slot 1 with
    // a factor of 2 gives 80.
    if (value == 0.0f)
    {
        value = fallback;
    }
    const ObjRef second = Get(instance, mo_SecondWeapon);
    // Slot 2 uses the main weapon's damage unscaled; slot 1 multiplies it by a whole number from
    // the second weapon and gives 0 when there is none.
    if (slot == 2)
    {
        *out = value;
    }
    else if (slot == 1 && second != kNoObject)
    {
        std::int32_t factor = 0;
        Weapon::fni_GetValue240(second, &factor);
        *out = value * static_cast<float>(factor);
    }
}

// A negative index asks for the default value instead of one from the table.
void fn_GetDamageValue(ObjRef actor, float* out, std::int32_t index)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = index < 0 ? Get(instance, mf_DefaultDamageValue) : GetAt(instance, maf_DamageValues, index);
}

void fn_PlayWeaponImpactEffects(ObjRef actor, std::int32_t slot)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    std::int32_t kind = 0;
    fn_GetWeaponKindOfSlot(actor, &kind, slot);
    // A weapon of the sword kind shows none of these effects. The kind comes from
    // fn_GetWeaponKindOfSlot, so an empty slot 1 also ends here while the main weapon is a sword.
    if (!instance || kind == kSwordKind)
    {
        return;
    }
    const KeyCache<kWeaponqueriesKeyCount>& keys = WeaponqueriesKeys();
    OBJ_GameObject* weapon = nullptr;
    // How far from the weapon's position, along its own Z axis, the particles appear; it is set
    // for each slot below.
    float lift = 0.0f;
    std::uint32_t sound = keys[kWeaponqueriesSparkSound];
    switch (slot)
    {
    case 0:
        weapon = ObjectOf(Get(instance, mo_MainWeapon));
        lift = 0.7f;
        break;
    case 1:
        weapon = ObjectOf(Get(instance, mo_SecondWeapon));
        lift = 0.5f;
        break;
    case 2:
        weapon = keys.Object(kSlot2Object);
        lift = 0.3f;
        sound = keys[kWeaponqueriesHitSound];
        break;
    default:
        break;
    }
    // Reached with an empty slot or a slot outside 0 to 2; there is then no place for the effects,
    // and the sound is left out too.
    if (!weapon)
    {
        return;
    }
    AI_Snd_PlayEvent(player, kWeaponqueriesSoundGroup, sound);
    MATH_Vector at{};
    MATH_Vector up{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(weapon, &at);
    AI_Obj_GetWorldAxisZ(weapon, &up);
    AI_Obj_GetSight(weapon, &sight);
    // The particles start at the lifted point and are given the weapon's sight reversed as their
    // direction.
    Global::fn_GenerateEnvironmentParticles(keys[kWeaponqueriesGlobal], 1, 64, COL_Add(at, COL_Mul(up, lift)),
                                            COL_Mul(sight, -1.0f));
    // Slot 2 gives sound and particles but no rumble.
    if (slot != 2)
    {
        FX_Manager::fn_Rumble_Add(keys[kWeaponqueriesInterface], 1, 0.05f, 180, 180);
        FX_Manager::fn_Rumble_Add(keys[kWeaponqueriesInterface], 0, 0.05f, 0, 0);
    }
}

} // namespace scripts::Talvan
