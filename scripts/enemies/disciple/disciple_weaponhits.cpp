// What the Disciple's ready weapons hit while it attacks: the objects along each blade in front of it, hurt
// once per attack; a block knocks the weapon away and ends the attack.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"

namespace scripts::Disciple
{
namespace
{
// Room for the references one blade test can return. The loop in fni_Weapon_HitTest checks this
// limit besides the returned count, so it stops at the end of the array.
constexpr std::int32_t kMostMet = 25;
// The cosine of 20 degrees: between unit vectors, a larger dot product means an angle under 20
// degrees.
constexpr float kCone = 0.939693f;
// Both bits must be set to widen the cone; 0x10 or 0x20 alone leaves it narrow.
constexpr std::int32_t kHalfPlaneBits = 0x30;
// Either of these bits is enough to make the attack ignore a block.
constexpr std::int32_t kUnblockableBits = 0x800 | 0x400;
constexpr std::int32_t kAreYou = 0x2000000;

bool InHistory(const AI_Instance* self, ObjRef object)
{
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(kZdeEntries); ++k)
    {
        if (GetAt(self, mi_ZDE_History, k) == object)
        {
            return true;
        }
    }
    return false;
}

// The weapon a block knocks away: the first slot in use, else slot 0's.
ObjRef BlockedWeapon(const AI_Instance* self)
{
    // A stowed slot (state 2) counts as in use here just as a ready one (state 1) does.
    for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(kWeaponSlots); ++slot)
    {
        if (GetAt(self, mi_WeaponSlot_State, slot) != 0)
        {
            return GetAt(self, o_WeaponSlot, slot);
        }
    }
    return GetAt(self, o_WeaponSlot, 0);
}
} // namespace

void fn_Weapons_HitTest(ObjRef me)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    for (std::int32_t slot = 0; self && slot < static_cast<std::int32_t>(kWeaponSlots); ++slot)
    {
        // Only state 1, set by fni_WeaponSlots_Ready, can hit; 0 and the stowed state 2 are passed
        // over.
        if (GetAt(self, mi_WeaponSlot_State, slot) == 1)
        {
            std::int32_t tested = 0;
            fni_Weapon_HitTest(me, &tested, GetAt(self, o_WeaponSlot, slot));
        }
    }
}

// Leaves 0 in out when there is no instance, no live blade or nothing met. Otherwise it ends with
// 1, even if the filters below dropped every object met.
void fni_Weapon_HitTest(ObjRef me, std::int32_t* out, ObjRef weapon)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    // With a limit of 0 the whole half-plane in front counts: an object 80 degrees off has a dot
    // product near 0.17 and passes, where the narrow cone would refuse it.
    const float cone = (AI_Act_GetNextItemBits(frame.object()) & kHalfPlaneBits) == kHalfPlaneBits ? 0.0f : kCone;
    // Other models write words at fixed bytes of any block: the weapon counts only when it is a live object.
    OBJ_GameObject* blade = ObjectOf(weapon);
    if (!blade)
    {
        Diag_Hook("DISCIPLE:: {Weapon} : NO Weapon Available. BAD BAD BAD BAD BAD BAD BAD ");
        return;
    }
    std::uint32_t met[kMostMet] = {};
    const std::int32_t count = common::Blade_Collect(blade, met);
    if (count <= 0)
    {
        return;
    }
    // Copied once before the loop, so the calls made for one object cannot shift the test for the
    // next.
    const MATH_Vector position = Get(self, v_Position);
    const MATH_Vector sight = Get(self, v_Sight);
    const ObjRef own = Get(self, o_Me);
    for (std::int32_t i = 0; i < count && i < kMostMet; ++i)
    {
        const ObjRef o = met[i];
        OBJ_GameObject* object = ObjectOf(o);
        const MATH_Vector d = object ? FlatUnit(COL_Sub(PositionOf(o), position)) : MATH_Vector{};
        // The negated comparison also rejects a dot product that is not a number. The history test
        // keeps an object from being hurt again by later tests of the same attack.
        if (!object || IsZero(d) || !(COL_Dot(d, sight) > cone) || object == ObjectOf(own) || InHistory(self, o))
        {
            continue;
        }
        const std::int32_t kind = AI_Col_GetZoneUserByte(object, 2);
        if (kind == 4 || kind == 8)
        {
            continue;
        }
        if (kind == 64)
        {
            // This kind bypasses fn_Weapon_HitObject: no block is asked about, and the hurt goes
            // out even in the main actor's special mode.
            fn_Hurt_Send(me, o, 0, 2, 5, 5, 2, Get(self, mi_Hurt_MinRank), 9999.0f, {}, position, 0.0f);
        }
        else if (!MainActorSpecialMode())
        {
            fn_Weapon_HitObject(me, o);
        }
    }
    *out = 1;
}

void fn_Weapon_HitObject(ObjRef me, ObjRef object)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* body = frame.object();
    if (!self || object == kNoObject)
    {
        return;
    }
    // Read before the calls below, so the block test and the end action both use the action the
    // hit began with.
    const std::int32_t action = AI_Act_GetAction(body);
    if (!InHistory(self, object))
    {
        // Recorded before the opponent test, so objects that are no foe are also handled once.
        RecordHit(self, object);
    }
    const bool foe = IsOpponent(self, object);
    levels::fn_SetupAttackFromActionBits(me, static_cast<std::int32_t>(object));
    // 48 and 49 are the actions fni_Attack_GetEndAction picks, so an attack that is already ending
    // is not blocked again.
    if (!foe || action == 48 || action == 49)
    {
        return;
    }
    std::int32_t guarded = 0;
    fnb_ActorComm_Ask(me, &guarded, Get(self, o_Hurt_Sender), 1, kAreYou, 0);
    if (guarded == 0 || (AI_Act_GetNextItemBits(body) & kUnblockableBits) != 0)
    {
        return;
    }
    const ObjRef weapon = BlockedWeapon(self);
    Weapon::fn_BlockSound_Play(weapon);
    fn_WeaponSlots_Stow(me, 0);
    // -1 addresses all five slots and 2 starts the fade. A slot that already has that visual is
    // left alone, so its fade does not restart.
    fn_WeaponSlot_SetVisual(me, -1, 2);
    fn_FX_BlockSparks(me, COL_Add(PositionOf(weapon), Get(self, v_Sight)));
    // A nonzero mi_Attack_Chosen keeps the current action running; the sound, the stow and the
    // sparks have happened by then.
    if (Get(self, mi_Attack_Chosen) == 0)
    {
        std::int32_t end = 48;
        fni_Attack_GetEndAction(me, &end, action);
        fn_Action_Set(me, end, -1, 1, 1);
    }
}

void fni_Attack_GetEndAction(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = action == 46 ? 49 : 48;
}

void fn_FX_BlockSparks(ObjRef me, const MATH_Vector& point)
{
    Procedure frame(me, kModel);
    if (OBJ_GameObject* sparks = ObjectOf(Get(frame.instance(), o_BlockSparks)))
    {
        AI_PartGen_AddEntry(sparks, point, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, nullptr);
    }
}

} // namespace scripts::Disciple
