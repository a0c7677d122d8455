// The CrowMaster's weapon in slot 0: its release and drop, its look, and its hits. An object of collision
// user byte 64 is hurt every frame it is touched (it is never entered in the hit list); 4 and 8 are never
// hurt.
#include "scripts/enemies/crowmaster/crowmaster_weapon.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_comm.h"
#include "scripts/enemies/crowmaster/crowmaster_hits.h"
#include "scripts/enemies/crowmaster/crowmaster_messages.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <array>

namespace scripts::CrowMaster
{
namespace
{
constexpr std::int32_t kLookSteady = 0;
constexpr std::int32_t kLookRising = 1;
constexpr std::int32_t kLookFalling = 2;
// The part of the timer over which the level moves; dividing by it turns the time left into a
// share from 1 down to 0.
constexpr float kFadeSpan = 0.5f;
constexpr std::int32_t kFullElement = 128;
// Also the size of the buffer given to Blade_Collect, whose returned count is used to index it and
// so must not exceed 25.
constexpr std::int32_t kBladeObjects = 25;
constexpr std::int32_t kUntouchableA = 4;
constexpr std::int32_t kUntouchableB = 8;
constexpr std::int32_t kAlwaysHurt = 64;
constexpr float kAlwaysHurtDamage = 10000.0f;
constexpr std::int32_t kZoneFront = 5;

OBJ_GameObject* SlotWeapon(const AI_Instance* self)
{
    return ObjectOf(GetAt(self, mao_Attachment, 0));
}
} // namespace

// Writes out before the null check, so the caller gets a value even for an empty slot. The weapon
// is read first because the slot is cleared further down, after grip and parent link are undone.
void fn_WeaponSlot_Release(ObjRef actor, ObjRef* out, std::int32_t index)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int64_t slot = SlotOf(index);
    const ObjRef weapon = GetAt(self, mao_Attachment, slot);
    *out = weapon;
    OBJ_GameObject* w = ObjectOf(weapon);
    if (!w)
    {
        return;
    }
    Weapon::fn_Grip_Clear(weapon, 0);
    AI_Obj_DetachFromFather(w);
    SetAt(self, mao_Attachment, slot, kNoObject);
    SetAt(self, mai_Attachment_State, slot, 0);
    AI_Mdf_EnableType9(w, 0, 0);
}

void fn_Weapon_Drop(ObjRef actor, std::int32_t index)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || index == -1)
    {
        return;
    }
    // Has to come before the release: SlotWeapon looks in the slot, which the release empties.
    if (OBJ_GameObject* held = SlotWeapon(self))
    {
        AI_Obj_SetUpdateDisabled(held, 0);
    }
    ObjRef weapon = kNoObject;
    fn_WeaponSlot_Release(actor, &weapon, index);
    if (weapon != kNoObject)
    {
        Weapon::fn_Action_DropOnGround(weapon);
    }
}

// Sets the falling look but leaves the fade timer alone, so what fn_Weapon_FadeUpdate does next
// depends on the time already there.
void fn_Weapon_ShowVisual(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (OBJ_GameObject* weapon = SlotWeapon(self))
    {
        AI_Vis_SetLevelHighBits(weapon, 0, 0, 255);
        AI_Mdf_EnableType9(weapon, 0, 0);
        Set(self, mi_Weapon_Visual, kLookFalling);
    }
}

void fn_Weapon_FadeUpdate(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* weapon = SlotWeapon(self);
    const std::int32_t look = Get(self, mi_Weapon_Visual);
    if (!weapon || look == kLookSteady)
    {
        return;
    }
    const float t = GetAt(self, maf_Weapon_FadeTimer, 0);
    if (t > 0.0f && t < kFadeSpan)
    {
        // With t = 0.1, d is 0.2: a rising look gives 128 - 25.6 = 102.4, cut to 102, and a
        // falling one gives 25.6, cut to 25. As the timer runs down, rising nears 128 and falling
        // nears 0.
        const float d = AI_Math_Clamp(t / kFadeSpan, 0.0f, 1.0f);
        const float value = look == kLookRising ? kFullElement - kFullElement * d : kFullElement * d;
        AI_Vis_SetLevelByte(weapon, 0, 0, AI_TruncToInt32(value));
    }
    else if (look == kLookFalling)
    {
        Set(self, mi_Weapon_Visual, kLookSteady);
        AI_Mdf_EnableType9(weapon, 0, 0);
    }
}

// If the blade meets the CrowMaster itself, an object already in the hit list and a new one, out
// is 1 and only the new one is handled. Out would be 1 even if all were skipped, as it follows the
// count.
void fn_Attack_HitActors(ObjRef actor, std::int32_t* out, ObjRef weapon)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    OBJ_GameObject* blade = ObjectOf(weapon);
    if (!self || !blade)
    {
        return;
    }
    std::array<std::uint32_t, kBladeObjects> met{};
    const std::int32_t count = common::Blade_Collect(blade, met);
    *out = count != 0 ? 1 : 0;
    const ObjRef me = Get(self, mo_Now_Me);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ObjRef c = met[static_cast<std::size_t>(i)];
        if (c == kNoObject || c == me)
        {
            continue;
        }
        bool known = false;
        // Stops at the first match. Objects of byte 64 are not entered in the list by this
        // function, so they pass this search again on the next frame.
        for (std::int64_t h = 0; h < mao_Attack_Hits.count && !known; ++h)
        {
            known = GetAt(self, mao_Attack_Hits, h) == c;
        }
        if (known)
        {
            continue;
        }
        Set(self, mb_Attack_Hit, 1);
        const std::int32_t kind = AI_Col_GetZoneUserByte(ObjectOf(c), 2);
        if (kind == kUntouchableA || kind == kUntouchableB)
        {
            continue;
        }
        // Sent directly, with fixed damage and a zero direction, and without going through
        // fn_Hurt_History_Add.
        if (kind == kAlwaysHurt)
        {
            fn_Msg_SendHurt(actor, c, 0, 2, kZoneFront, 5, 2, Get(self, mi_Attack_Power), kAlwaysHurtDamage, {}, 0.0f);
        }
        else
        {
            fn_Hurt_History_Add(actor, c);
        }
    }
}

// Builds one hurt from the action being played, how far its animation has run, and the active
// weapon's value as damage. The direction runs towards mo_Target, not towards victim.
void fn_Attack_SendHurt(ObjRef actor, ObjRef victim)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const std::int32_t action = AI_Act_GetAction(object);
    const float share = AnimationShare(object);
    const MATH_Vector from = PositionOf(actor);
    const MATH_Vector to = PositionOf(Get(self, mo_Target));
    const MATH_Vector offset{to.x - from.x, to.y - from.y, to.z - from.z};
    MATH_Vector dir{};
    AI_Vec_Normalize(&offset, &dir);
    std::int32_t ask = 0;
    fnb_ActorComm_Ask(actor, &ask, Get(self, mo_Target), 0x2000000, 1, 0);
    // A non-zero answer rules out the strong blow. Otherwise action 21 is strong throughout, and
    // action 20 from a quarter of its animation on: a share of 0.25 counts, 0.24 does not.
    const bool strong = ask == 0 && (action == 21 || (action == 20 && share >= 0.25f));
    const std::int32_t strength = strong ? 5 : 0;
    // Action 20 gives strength 5 and late 2 when strong, 0 and 1 when not; action 21 gives late 0
    // either way.
    const std::int32_t late = action != 20 ? 0 : (strong ? 2 : 1);
    std::int32_t value = 0;
    fni_GetActiveWeaponValue(actor, &value);
    fn_Msg_SendHurt(actor, victim, strength, 3, kZoneFront, 0, late, Get(self, mi_Attack_Power),
                    static_cast<float>(value), dir, 0.0f);
}

} // namespace scripts::CrowMaster
