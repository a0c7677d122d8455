/*
 * Changes an actor's combat state by writing fields of its instance: hit windows, weapon trails,
 * pushes, bump and avoid requests, and death. A weapon slot whose mai_WeaponHit is 0 has no
 * window, and opening, closing and trail changes skip it; otherwise the value moves between 1
 * (open) and 2 (closed). Closing one slot passes on to its trail, while closing all slots hides
 * all weapons. A slide request picks a direction and a length and hands them to Reaction_Slide,
 * which only records the push. The kill goes through the hit point and float procedures, so the
 * ratio and the gravity change with it.
 */
#include "scripts/enemies/horde/horde_events.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdftrail.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Horde
{
namespace
{
// The weapon slots are 0 to 4, so 5 can stand for the body. It has to be tested before ForSlots,
// which visits no slot for 5.
constexpr std::int32_t kBody = 5;
constexpr std::int32_t kEverySlot = -1;
constexpr std::int32_t kSlots = static_cast<std::int32_t>(kWeaponSlots);
constexpr std::int32_t kBodyZoneBit = 4;
constexpr std::int32_t kEventsGravityKey = 4;
constexpr std::int32_t kOpen = 1;
constexpr std::int32_t kClosed = 2;
constexpr std::int32_t kTrailOn = 1;
constexpr std::int32_t kTrailFading = 2;
constexpr float kPushSpeed = 20.0f;

// The slots an index names: -1 every one, 0 to 4 the one, anything else none.
template <class F> void ForSlots(std::int32_t index, F&& f)
{
    for (std::int32_t slot = 0; slot < kSlots; ++slot)
    {
        // With -1 the function runs for slots 0 to 4 in order, with 2 for slot 2 alone, and with 7
        // for none, so a bad index never reaches the arrays.
        if (index == kEverySlot || index == slot)
        {
            f(slot);
        }
    }
}

// The weapon's trail modifiers and its visual's high bits (0 shown, 255 hidden).
void ShowWeapon(OBJ_GameObject* weapon, bool shown)
{
    AI_Mdf_EnableType9(weapon, 0, shown ? 1 : 0);
    AI_Vis_SetLevelHighBits(weapon, 0, 0, shown ? 0 : 255);
}
} // namespace

void fn_HitHistory_Clear(ObjRef actor)
{
    Procedure frame(actor, kModel);
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(mao_ZDE_History.count); ++i)
    {
        SetAt(frame.instance(), mao_ZDE_History, i, kNoObject);
    }
}

void fni_HitWindow_Open(ObjRef actor, std::int32_t index)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // The body's window has no condition on the state, which is why it is handled before the
    // attack test; the entry and other states can use it too.
    if (index == kBody)
    {
        AI_Col_ChangeZoneMaskA(frame.object(), kBodyZoneBit, 0);
        Set(self, mi_BodyHitWindow, 1);
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    if (state < 200 || state > 299)
    {
        return;
    }
    ForSlots(index,
             [&](std::int32_t slot)
             {
                 // A slot at 0 is left alone, so opening cannot give a window to a slot that has
                 // none; it only turns 2 back into 1.
                 if (GetAt(self, mai_WeaponHit, slot) != 0)
                 {
                     SetAt(self, mai_WeaponHit, slot, kOpen);
                 }
             });
}

void fn_HitWindow_Close(ObjRef actor, std::int32_t index)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (index == kBody)
    {
        Set(self, mi_BodyHitWindow, 0);
        return;
    }
    ForSlots(index,
             [&](std::int32_t slot)
             {
                 if (GetAt(self, mai_WeaponHit, slot) != 0)
                 {
                     SetAt(self, mai_WeaponHit, slot, kClosed);
                     // One closed slot lets its trail fade. For -1 this is skipped, because
                     // fn_Weapon_HideAll below hides the weapons outright and marks the trails
                     // itself.
                     if (index != kEverySlot)
                     {
                         fn_WeaponTrail_Update(actor, slot, 0);
                     }
                 }
             });
    if (index == kEverySlot)
    {
        fn_Weapon_HideAll(actor);
    }
}

void fn_WeaponTrail_Update(ObjRef actor, std::int32_t index, std::int32_t on)
{
    Procedure frame(actor, kModel);
    ForSlots(index,
             [&](std::int32_t slot)
             {
                 if (GetAt(frame.instance(), mai_WeaponHit, slot) != 0)
                 {
                     fn_WeaponTrail_Set(actor, slot, on != 0 ? kTrailOn : kTrailFading);
                 }
             });
}

void fn_WeaponTrail_Set(ObjRef actor, std::int32_t first, std::int32_t kind)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    ForSlots(first,
             [&](std::int32_t slot)
             {
                 // A slot already in this kind is skipped, so repeated calls do not set the fade
                 // time back to 0.3 and the fade can run out.
                 if (GetAt(self, mai_WeaponHit, slot) == 0 || GetAt(self, mai_WeaponTrail, slot) == kind)
                 {
                     return;
                 }
                 if (OBJ_GameObject* weapon = ObjectOf(GetAt(self, mao_Weapon, slot)))
                 {
                     if (kind == kTrailOn)
                     {
                         ShowWeapon(weapon, true);
                         SetAt(self, maf_WeaponTrailFade, slot, 0.0f);
                     }
                     else if (kind == kTrailFading)
                     {
                         // Fading hides the visual at once but leaves the trail modifiers on;
                         // ShowWeapon with false would switch off both.
                         SetAt(self, maf_WeaponTrailFade, slot, 0.3f);
                         AI_Vis_SetLevelHighBits(weapon, 0, 0, 255);
                     }
                 }
                 // The kind is recorded even when the weapon does not resolve, so the next call
                 // with the same kind returns early.
                 SetAt(self, mai_WeaponTrail, slot, kind);
             });
}

void fn_Weapon_HideAll(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    ForSlots(kEverySlot,
             [&](std::int32_t slot)
             {
                 // Slots without a window are included here, unlike in the other weapon
                 // procedures. Recording the fading kind means a later request to show the trail
                 // is not taken for a repeat.
                 if (OBJ_GameObject* weapon = ObjectOf(GetAt(self, mao_Weapon, slot)))
                 {
                     ShowWeapon(weapon, false);
                     SetAt(self, mai_WeaponTrail, slot, kTrailFading);
                 }
             });
}

void fn_Slide_Request(ObjRef actor, std::int32_t value, std::int32_t kind, float length, float accel, float decel)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // A non-zero value with no length is dropped before anything is written, so a running push
    // survives it. A value of 0 goes through even with length 0.
    if (value != 0 && length == 0.0f)
    {
        return;
    }
    MATH_Vector direction = Get(self, mv_Forward);
    const std::int32_t action = AI_Act_GetAction(frame.object());
    const ObjRef target = Get(self, mo_Target);
    // Only actions 64 to 91 aim at the target; otherwise, or without a target, the actor's forward
    // stays the direction.
    if (action >= 64 && action <= 91 && target != kNoObject)
    {
        float reach = 0.0f;
        fnf_Attack_GetRange(actor, &reach, action);
        float distance = 0.0f;
        fnf_Target_GetPredictedDistanceSq(actor, &distance, target, 1);
        direction = Get(self, mv_TargetDirXY);
        // An attack that does not reach its target slides half as far again.
        if (value != 0 && reach < distance)
        {
            // The distance is squared, so the reach is compared on the same scale. With reach 4
            // and distance 9 a length of 2 becomes 3; with reach 9 it stays 2.
            length *= 1.5f;
        }
    }
    Reaction_Slide(actor, value, kind, direction, length, accel, decel);
}

void Reaction_Slide(ObjRef actor, std::int32_t value, std::int32_t kind, const MATH_Vector& direction, float length,
                    float accel, float decel)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Both goals are emptied first, so that a push towards a target cannot keep the direction of
    // an earlier push, or the reverse. A kind other than 1 and 2 leaves both empty.
    Set(self, mo_Push_Toward, kNoObject);
    Set(self, mv_Push_Dir, MATH_Vector{});
    if (kind == 1)
    {
        const ObjRef target = Get(self, mo_Target);
        if (target == kNoObject)
        {
            Diag_Hook("AI Error: {Reaction_Slide} Invalid Actor to go toward");
        }
        Set(self, mo_Push_Toward, target);
    }
    else if (kind == 2)
    {
        // A direction without a horizontal part has no flat unit vector, so it is reported and
        // stored unchanged instead of being normalised.
        if (direction.x == 0.0f && direction.y == 0.0f)
        {
            Diag_Hook("AI Error: {Reaction_Slide} Invalid Direction Sight to apply");
            Set(self, mv_Push_Dir, direction);
        }
        else
        {
            Set(self, mv_Push_Dir, FlatUnit(direction));
        }
    }
    Set(self, mf_Push_Duration, length);
    Set(self, mf_Push_Remaining, length);
    Set(self, mf_Push_TargetSpeed, kPushSpeed);
    // Neither rate may exceed the target speed: an acceleration of 35 is stored as 20, one of 12
    // stays 12. There is no lower limit.
    Set(self, mf_Push_Accel, std::min(accel, kPushSpeed));
    Set(self, mi_Push_Kind, kind);
    Set(self, mf_Push_Decel, std::min(decel, kPushSpeed));
    Set(self, mi_Push_Value, value);
}

void fn_Bump_SetPoint(ObjRef actor, const MATH_Vector& point)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // State 2 protects the point in use. In state 1 a new call replaces the waiting point and
    // restarts its timer.
    if (Get(self, mi_Bump_State) == 2)
    {
        return;
    }
    Set(self, mf_Bump_Timer, 2.5f);
    Set(self, mv_Bump_Point, point);
    Set(self, mi_Bump_State, 1);
}

void fn_Avoid_SetPoint(ObjRef actor, const MATH_Vector& point)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_Avoid_State) == 2)
    {
        return;
    }
    Set(self, mf_Avoid_Timer, 4.0f);
    Set(self, mv_Avoid_Point, point);
    Set(self, mi_Avoid_State, 1);
}

void fn_Kill(ObjRef actor, ObjRef killer)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* by = ObjectOf(killer);
    // A killer that does not resolve leaves the actor untouched, hit points included. An actor
    // already marked removed is not killed twice.
    if (!self || !by || Get(self, mi_Removed) != 0)
    {
        return;
    }
    // Only a kill by the actor's own pelvis, as fn_Fall_Die makes it, marks the actor removed.
    // After another killer the mark stays 0, so a later fn_Fall_Die still has its full effect.
    if (Designates(Get(self, mo_Pelvis), killer))
    {
        Set(self, mi_Removed, 1);
    }
    fn_HitPoints_Set(actor, 0);
    fn_Float_Stop(actor);
    AI_Col_ChangeZoneMaskA(frame.object(), 0, -1);
    AI_Col_ChangeGeometryFlags(frame.object(), 0, 255);
    // The modifier belongs to the killer's object. When that is the actor's own pelvis, it is the
    // entry whose end state 1002 waits for.
    AI_Mdf_ResetType47(by, 50);
    AI_Mdf_TriggerType47Entry(by, 0);
}

void fn_HitPoints_Set(ObjRef actor, std::int32_t value)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_HitPoints, value);
    // The value is not clamped: 30 of 120 gives 0.25, and 150 of 120 gives 1.25.
    Set(self, mf_HitPointsRatio, static_cast<float>(value) / static_cast<float>(Get(self, mi_HitPointsMax)));
}

void fn_Float_Stop(ObjRef actor)
{
    Procedure frame(actor, kModel);
    fn_Player_Float_Remove(actor, kEventsGravityKey);
    const MATH_Vector zero{};
    AI_Dyn_SetGravity(frame.object(), &zero);
}

void fn_TurnSpeed_Set(ObjRef actor, float value)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mf_Turn_Speed, value);
}

} // namespace scripts::Horde
