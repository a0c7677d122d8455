// The three values a connecting hit hands its victim, read from the attack's weapon slot and its hit flags
// (bits 0-2 a strength, bits 8-9 a direction or style).
#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_targettests.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

namespace scripts::Talvan
{
namespace
{
// Packs a hit into the numbers its victim receives. Damage is the slot's weapon factor times a
// base value, the strength code sits from bit 8 up, and the attack code keeps two flag bits at the
// bottom with the weapon kind from bit 16 up. Only the strength goes through IsHeavy, which weighs
// slot, weapon and flags together.
constexpr std::int32_t kHeavyBit = 0x100;
constexpr std::int32_t kHeavyStrength = 3;
constexpr float kTargetRange = 12.0f;

std::int32_t KindOfSlot(ObjRef actor, std::int32_t slot)
{
    std::int32_t kind = 0;
    fn_GetWeaponKindOfSlot(actor, &kind, slot);
    return kind;
}

// The heavy weapons: a kind 2 or 4 weapon on a blow with the heavy bit, or a second weapon of type 1.
bool IsHeavy(ObjRef actor, AI_Instance* instance, std::int32_t slot, std::int32_t hitFlags)
{
    if ((hitFlags & kHeavyBit) != 0)
    {
        const std::int32_t kind = KindOfSlot(actor, slot);
        if (kind == 2 || kind == 4)
        {
            return true;
        }
    }
    // Reached also when the heavy bit is set but the kind is neither 2 nor 4; the second weapon
    // counts for slot 1 alone.
    const ObjRef second = Get(instance, mo_SecondWeapon);
    if (slot != 1 || second == kNoObject)
    {
        return false;
    }
    std::int32_t type = 0;
    Weapon::fni_GetWeaponClass(second, &type);
    return type == 1;
}
} // namespace

void fn_GetAttackDamage(ObjRef actor, float* out, std::int32_t slot, std::int32_t kind, float baseDamage)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // For kinds 33 to 35 with action item 0 the caller's base gives way to mf_DefaultDamageValue,
    // and the log below shows the replaced value.
    if (kind >= 33 && kind <= 35 && frame.object() && AI_Act_GetActionItem(frame.object()) == 0)
    {
        baseDamage = Get(instance, mf_DefaultDamageValue);
    }
    float factor = 0.0f;
    fn_GetWeaponDamageFactor(actor, &factor, slot);
    *out = factor * baseDamage;
    Diag_Hook(" Do Damage = ", {baseDamage});
    Diag_Hook(" Multiplier= ", {factor});
    Diag_Hook(" Total= ", {*out});
}

void fn_GetHitStrengthCode(ObjRef actor, std::int32_t* out, std::int32_t slot, std::int32_t hitFlags)
{
    Procedure frame(actor, kModel);
    // Heavy replaces the low bits instead of adding to them: flags 0x105 give 3 * 256 = 768 when
    // heavy, 5 * 256 = 1280 when not.
    const std::int32_t strength = IsHeavy(actor, frame.instance(), slot, hitFlags) ? kHeavyStrength : hitFlags & 7;
    *out = strength * 256;
}

void fn_GetAttackCode(ObjRef actor, std::int32_t* out, std::int32_t slot, std::int32_t hitFlags)
{
    Procedure frame(actor, kModel);
    std::int32_t code = (hitFlags >> 8) & 3;
    std::int32_t weaponClass = 0;
    fn_GetWeaponClass(actor, &weaponClass, slot);
    // Class 2 forces both low bits, class 5 just bit 0: flags 0x200 with class 5 and kind 4 give 3
    // + 4 * 65536 = 262147.
    if (weaponClass == 2)
    {
        code |= 3;
    }
    if (weaponClass == 5)
    {
        code |= 1;
    }
    *out = code + KindOfSlot(actor, slot) * 65536;
}

void fn_HasTargetInRange(ObjRef actor, std::int32_t* out, std::int32_t drawFlag)
{
    Procedure frame(actor, kModel);
    fn_IsTargetAvailable(actor, out, drawFlag, kTargetRange);
}

} // namespace scripts::Talvan
