// The player's three weapon colliders switched on and off, and the hit list that remembers which object
// each collider has hit since its activation: two parallel arrays, live entries packed from the start, the
// rest (0, -1).
#include "engine/ai/natives/aicolzones.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

#include <algorithm>

namespace scripts::Talvan
{
namespace
{
// The zone-mask bit the collision engine deals hits through.
constexpr std::int32_t kWeaponhitsHitting = 0x8;

// The live entries, as far as the list holds them: a count from the data never reaches past it.
std::int32_t LiveHits(const AI_Instance* instance)
{
    return std::clamp(Get(instance, mi_HitCount), 0, kHitListSize);
}

void ClearSlot(AI_Instance* instance, std::int32_t i)
{
    // Both arrays are cleared together, because an entry is the pair at one index.
    SetAt(instance, mao_HitObjects, i, kNoObject);
    SetAt(instance, mai_HitWeapons, i, -1);
}

// The colliders an index names: all three for -1; none for an index outside them.
bool Range(std::int32_t index, std::int32_t* first, std::int32_t* last)
{
    if (index == -1)
    {
        *first = 0;
        *last = static_cast<std::int32_t>(mao_WeaponColliders.count) - 1;
        return true;
    }
    *first = *last = index;
    // The bounds are written even when the answer is false, so the caller has to test the result
    // before it loops.
    return index >= 0 && index < static_cast<std::int32_t>(mao_WeaponColliders.count);
}
} // namespace

void fn_SetWeaponActivation(ObjRef actor, std::int32_t index, std::int32_t active, std::int32_t clear)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // Only reports; the call is ended by Range below, which also turns away indices under -1,
    // without a message.
    if (index > 2)
    {
        Diag_Hook("Talvan->fn_SetWeaponActivation : Invalid weapon index.");
    }
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (!instance || !Range(index, &first, &last))
    {
        return;
    }
    for (std::int32_t i = first; i <= last; ++i)
    {
        OBJ_GameObject* collider = ObjectOf(GetAt(instance, mao_WeaponColliders, i));
        if (!collider)
        {
            // A slot without a collider is marked inactive whatever was asked for, so the mark
            // never claims a weapon that isn't there.
            SetAt(instance, mai_WeaponActive, i, 0);
            continue;
        }
        SetAt(instance, mai_WeaponActive, i, active);
        if (active != 0)
        {
            // The second argument holds the bits to set, the third those to clear. Forgetting the
            // slot's hits lets a new swing hurt the same objects again.
            AI_Col_ChangeZoneMaskA(collider, kWeaponhitsHitting, 0);
            fn_RemoveWeaponHits(actor, i);
        }
        else if (clear != 0)
        {
            // Reached only with clear set. Without it just the mark drops, and the hitting bit and
            // the hits stay until fn_DeactivateIdleWeapons.
            fn_RemoveWeaponHits(actor, i);
            AI_Col_ChangeZoneMaskA(collider, 0, kWeaponhitsHitting);
        }
    }
}

void fn_SetWeaponActivationSimple(ObjRef actor, std::int32_t index, std::int32_t active)
{
    fn_SetWeaponActivation(actor, index, active, 0);
}

void fn_DeactivateIdleWeapons(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    for (std::uint32_t i = 0; i < mao_WeaponColliders.count; ++i)
    {
        OBJ_GameObject* collider = ObjectOf(GetAt(instance, mao_WeaponColliders, i));
        // Finishes what a deactivation without clear left open; active slots keep their bit and
        // their hits.
        if (collider && GetAt(instance, mai_WeaponActive, i) == 0)
        {
            fn_RemoveWeaponHits(actor, static_cast<std::int32_t>(i));
            AI_Col_ChangeZoneMaskA(collider, 0, kWeaponhitsHitting);
        }
    }
}

void fn_ClearWeaponHitList(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // Covers the full capacity, not just the live entries, so the arrays are clean whatever the
    // count said.
    for (std::int32_t i = 0; i < kHitListSize; ++i)
    {
        ClearSlot(instance, i);
    }
    Set(instance, mi_HitCount, 0);
}

void fn_AddWeaponHit(ObjRef actor, std::int32_t* added, ObjRef object, std::int32_t weapon)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const std::int32_t count = LiveHits(instance);
    *added = 0;
    // With a full list added stays 0, which makes HurtObject leave the object unhurt.
    if (!instance || count >= kHitListSize)
    {
        return;
    }
    // Duplicates are not looked for here; HurtObject asks fn_IsNotInWeaponHitList first.
    SetAt(instance, mao_HitObjects, count, object);
    SetAt(instance, mai_HitWeapons, count, weapon);
    Set(instance, mi_HitCount, count + 1);
    *added = 1;
}

void fn_RemoveWeaponHits(ObjRef actor, std::int32_t weapon)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    std::int32_t count = LiveHits(instance);
    // Removing weapon 0 from weapons (0, 1, 0): the last 0 fills the first place and the count is
    // 2; that place is 0 again, so the 1 fills it and the count is 1; the 1 stays. The order of
    // entries is not kept.
    for (std::int32_t i = 0; i < count;)
    {
        if (GetAt(instance, mai_HitWeapons, i) != weapon)
        {
            ++i;
            continue;
        }
        // The last live entry fills the hole, which is examined again.
        const std::int32_t lastLive = count - 1;
        SetAt(instance, mao_HitObjects, i, GetAt(instance, mao_HitObjects, lastLive));
        SetAt(instance, mai_HitWeapons, i, GetAt(instance, mai_HitWeapons, lastLive));
        ClearSlot(instance, lastLive);
        count = lastLive;
        Set(instance, mi_HitCount, count);
    }
}

void fn_IsNotInWeaponHitList(ObjRef actor, std::int32_t* out, ObjRef object, std::int32_t weapon)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* asked = ObjectOf(object);
    const std::int32_t count = LiveHits(instance);
    *out = 1;
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Slot and object must both match, so an object hit by slot 0 is still new to slot 1.
        if (GetAt(instance, mai_HitWeapons, i) == weapon && ObjectOf(GetAt(instance, mao_HitObjects, i)) == asked)
        {
            *out = 0;
            return;
        }
    }
}

// True for the odd actions from 795 to 803: 797 gives 1, 796 and 805 give 0.
void fn_IsSpecialAttackAction(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    *out = action >= 795 && action <= 803 && action % 2 == 1;
}

} // namespace scripts::Talvan
