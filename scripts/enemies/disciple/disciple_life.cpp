// The Disciple's set-up, its removal and its actor modes with the set-up each mode change runs; the hit
// points, the animation frequency, the range test and the clean-up steps the set-ups share.
#include "scripts/enemies/common/common_answers.h"
#include "scripts/enemies/common/common_bodyinit.h"
#include "scripts/enemies/common/common_held.h"
#include "scripts/enemies/common/common_setupvalues.h"
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/durations.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kSetUpStateByte = 48;
constexpr std::uint32_t kSetUpDynamicsFlags = 0x40000004;
constexpr std::int32_t kExtendedBitCleared = 0x4000;
constexpr std::int32_t kZoneMaskBSetUp = 0x20;
// Shares no bit with kZoneMaskBSetUp, so going online does not undo the change fn_Setup made to
// that bit.
constexpr std::int32_t kZoneMaskBOnline = 0x1c40;
constexpr std::uint32_t kDynamicsFlagOffline = 0x20000000;
constexpr std::int32_t kStateOffline = 190;
constexpr float kOfflineTime = 10.6f;
// The position in this list is also the index into mi_PushActions, f_PushWeights and
// f_PushMinTime, so entry 2 of each belongs to action 55.
constexpr std::int32_t kPushActions[kPushEntries] = {53, 54, 55, 59, 60};

// The squared bounds of a range code; an unknown code reports and gives 0.
// The Disciple's range codes on the squared horizontal distance.
constexpr common::RangeCode kRangeCodes[] = {
    {1, 0.1f, 0.1f},   {2, 1.25f, 1.25f},     {5, 9.0f, 225.0f},     {6, 9.0f, 225.0f},    {8, 8.0f, 8.0f},
    {9, 9.0f, 9.0f},   {12, 81.0f, 99999.0f}, {13, 36.0f, 99999.0f}, {14, 121.0f, 100.0f}, {15, 400.0f, 400.0f},
    {21, 9.0f, 36.0f}, {22, 9.0f, 36.0f},     {80, 1e10f, 1e10f}};

// Wipes the record of the last hit as one set, so that no old kind or direction is left beside a
// zero damage.
void ClearLastHurt(AI_Instance* self)
{
    for (auto field : {mi_Hurt_Kind, mi_Hurt_Source, mi_Hurt_Power, mi_Hurt_Direction, mi_Hurt_BitsA19})
    {
        Set(self, field, 0);
    }
    Set(self, f_Hurt_Damage, 0.0f);
    Set(self, v_Hurt_Position, MATH_Vector{});
    Set(self, v_Hurt_Direction, MATH_Vector{});
}

using common::DestroyHeld;
} // namespace

// Runs on the current object and instance, not on a reference passed in. It fills the basic fields
// first, then goes online through fn_ActorMode_Set, and last sets up what depends on that mode.
int fn_Setup()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    common::Body_InitDynamics(object, kSetUpStateByte, kSetUpDynamicsFlags);
    AI_Col_ChangeZoneMaskB(object, 0, kZoneMaskBSetUp);
    AI_Obj_ChangeExtendedBits(object, 0, kExtendedBitCleared);
    AI_Dyn_SetSecondLimit(object, 20.0f);
    // Stored early because other code reads the Disciple's own reference from this field, such as
    // the answers to interactions.
    Set(self, o_Me, me);
    fn_Self_Update(me);
    fn_Target_Set(me, kNoObject);
    fn_AnimFrequency_Set(me, 1, 1.0f);
    // The slots are emptied before the mode change, so the code that walks them later finds
    // kNoObject in unused ones. An empty slot has state 0 and visual 2, the same values
    // fn_WeaponSlot_Release restores after a destroy.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kWeaponSlots); ++i)
    {
        SetAt(self, o_WeaponSlot, i, kNoObject);
        SetAt(self, mi_WeaponSlot_State, i, 0);
        SetAt(self, mi_WeaponSlot_Visual, i, 2);
    }
    Set(self, mi_RandomPick, AI_Rand_Int(1, Get(self, mi_RandomRange)));
    // Both timers start at random values, here between 5 and 20, so Disciples set up together do
    // not share the same timing.
    Set(self, f_ActionTimer, AI_Rand_Float(5.0f, 20.0f));
    Set(self, f_WaitTimer, AI_Rand_Float(2.0f, 15.0f));
    Set(self, mi_LastAction, -1);
    Set(self, mi_LastActionItem, -1);
    Set(self, f_StateElapsed, 0.0f);
    Set(self, o_InteractPartner, kNoObject);
    // Must come before fn_Setup_Pelvis: going online fills o_BodyChannel, and without it the
    // pelvis set-up reports an error and stops.
    fn_ActorMode_Set(me, kModeOnline);
    fn_Setup_Pelvis(me);
    fn_Player_Float_Reset(me);
    fn_ZDE_History_Clear(me);
    fn_SightRequest_Reset(me);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kPushEntries); ++i)
    {
        SetAt(self, mi_PushActions, i, kPushActions[i]);
        SetAt(self, f_PushWeights, i, 0.5f);
        // The minimum time is 80 percent of the action's length, so an action of 2 seconds gives
        // 1.6. It is measured on this object's own actions.
        SetAt(self, f_PushMinTime, i, 0.8f * ActionDurationSeconds(object, kPushActions[i]));
    }
    return kGoOn;
}

int fn_Remove()
{
    // The removal goes through the mode change, which also runs the offline set-up if that has not
    // happened yet.
    fn_ActorMode_Set(RefOf(AI_CurObject), kModeRemoved);
    return kGoOn;
}

void fn_ActorMode_Set(ObjRef me, std::int32_t mode)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t current = Get(self, mi_ActorMode);
    // Asking for the present mode does nothing, so repeated calls do not run a set-up twice in a
    // row.
    if (!self || mode == current)
    {
        return;
    }
    switch (mode)
    {
    case kModeOnline:
        fn_Setup_Online(me);
        break;
    case kModeOffline:
        fn_Setup_Offline(me);
        break;
    case kModeActive:
        fn_Setup_Active(me);
        break;
    case kModeRemoved:
        // Removal builds on the offline clean-up, so a Disciple that is still online or active
        // passes through it first. One already offline skips it and is not signed off from its
        // spawner a second time.
        if (current != kModeOffline)
        {
            fn_Setup_Offline(me);
        }
        fn_Setup_Remove(me);
        break;
    default:
        break;
    }
    // The mode is stored after the set-up, so code run by the set-up still reads the old mode
    // here. An unknown mode runs no set-up but is stored all the same.
    Set(self, mi_ActorMode, mode);
    Set(self, mi_ActorMode_Copy, mode);
}

void fn_Setup_Online(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    AI_Dyn_SetAuxValue2(object, 0.5f);
    fn_Gravity_Reset(me);
    AI_Col_ChangeZoneMaskB(object, kZoneMaskBOnline, 0);
    AI_Col_ChangeZoneMaskA(object, 0, -1);
    AI_Col_ChangeGeometryFlags(object, 0, -1);
    // An allied type of 1 gives the zone user byte 2; every other type gives 1.
    AI_Col_SetZoneUserByte(object, 2, Get(self, mi_AlliedType) == 1 ? 2 : 1);
    AI_Obj_SetUpdateDisabled(object, 1);
    AI_Obj_ChangeMiscFlags(object, 0x2, 0);
    MATH_Vector here{};
    AI_Obj_GetPosition(object, &here);
    Set(self, v_Grid_MarkedCell, here);
    const MATH_Vector position = Get(self, v_Position);
    const std::int32_t cell = AI_Grid_GetCellAtPoint(&position);
    // A cell that already carries the mark is left alone; saving the mark as the previous value
    // would lose what the cell really held. A cell holding 3 is saved as 3 and then overwritten
    // with the mark.
    if (cell != kActorMark)
    {
        // The cell's own value is kept, so that leaving gives it back rather than an older one.
        Set(self, mi_Grid_PreviousCell, cell);
        AI_Grid_SetCellAtPoint(&position, kActorMark);
        Set(self, mi_Grid_CellMarked, 1);
    }
    // Read again after the marking, so this is what the cell holds now, while mi_Grid_PreviousCell
    // holds what it had before.
    Set(self, mi_Grid_CellUnder, AI_Grid_GetCellAtPoint(&position));
    fn_Grid_MarkCell(me);
    fn_Setup_HP(me);
    // These references are looked up once and used elsewhere: the pelvis set-up and the body
    // effects need o_BodyChannel, the offline set-up needs o_SeamChannel, and the impact effect of
    // a held Disciple needs o_Channel29.
    Set(self, o_SeamChannel, RefOf(AI_Ani_GetChannelObject(object, 30)));
    Set(self, o_Channel29, RefOf(AI_Ani_GetChannelObject(object, 29)));
    Set(self, o_BodyChannel, RefOf(AI_Ani_GetChannelObject(object, 3)));
    Set(self, o_Channel2, RefOf(AI_Ani_GetChannelObject(object, 2)));
    Set(self, o_HandChannel, RefOf(AI_Ani_GetChannelObject(object, 16)));
    ClearLastHurt(self);
    // The tracks are switched last, when the hit points, the channels and the cleared hurt record
    // are in place for the functions they run.
    AI_Flow_SwitchTrack(0, Keys().Function(kUpdateFn));
    AI_Flow_SwitchTrack(4, Keys().Function(kMotionFn));
}

void fn_Setup_Offline(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    fn_Managers_Register(me, 0);
    // Tells the spawner while the hit points still show whether the Disciple was killed. The
    // reference to the spawner is kept and is dropped later, in fn_Setup_Remove.
    fn_Spawner_NotifyLeave(me);
    fn_Target_Set(me, kNoObject);
    fn_Grid_RestoreCell(me);
    fn_Hurt_ClearInfo(me);
    fn_Weapon_Release(me);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kWeaponSlots); ++i)
    {
        if (GetAt(self, o_WeaponSlot, i) != kNoObject)
        {
            // The 0 keeps the item in its slot and merely stops its updates, so that
            // fn_Setup_Remove can still find it and destroy it.
            fn_WeaponSlot_Release(me, i, 0);
        }
    }
    fn_Attack_Release(me, 1);
    fn_Gravity_Reset(me);
    AI_Col_ChangeZoneMaskA(object, 0, -1);
    AI_Col_ChangeGeometryFlags(object, 0, -1);
    AI_Dyn_SetFlags(object, kDynamicsFlagOffline, 0);
    AI_Mdf_SetDisabled(object, 6, -1, 1);
    fn_BodyFX_Reset(me, 0);
    fn_BodyPart_EnableModifiers(me, Get(self, o_SeamChannel), 0, 0);
    // A Disciple that already reached the offline state keeps its running timer; setting it again
    // would restart the wait.
    if (Get(self, mi_State) != kStateOffline)
    {
        Diag_Hook("Disciple:: Setup Offline: State Set");
        Set(self, mi_State, kStateOffline);
        Set(self, f_OfflineTimer, kOfflineTime);
    }
    // Track 2 is missing from the list because it is switched to the offline behaviour instead of
    // being stopped.
    for (int track : {0, 1, 3, 4})
    {
        AI_Flow_StopTrack(track);
    }
    AI_Flow_SwitchTrack(2, FunctionIn(self, af_Bhv_Offline));
}

void fn_Setup_Remove(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef target = Get(self, o_Target);
    // The offline set-up has already cleared the target, so finding a live one here is reported.
    // The field is then cleared whether or not its object still exists.
    if (ObjectOf(target))
    {
        Diag_Hook("AI Error: The Target is still valid. Impossible");
    }
    if (target != kNoObject)
    {
        fn_Target_Set(me, kNoObject);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kWeaponSlots); ++i)
    {
        if (GetAt(self, o_WeaponSlot, i) != kNoObject)
        {
            // The 1 asks for the item to be destroyed, which finishes what the offline release
            // left in the slot.
            fn_WeaponSlot_Release(me, i, 1);
        }
    }
    fn_Spawner_Release(me);
    // Comes before the objects below are destroyed, because it reads both the impact effect and
    // the channel of the body copy.
    fn_BodyFX_Reset(me, 1);
    const auto clearHolder = [](ObjRef held) { Enemies::fn_ClearHolder(held); };
    // Each held object gets its own goodbye call through the function passed in. A false result
    // ends the removal at this point, and the objects further down are not touched.
    if (!DestroyHeld(self, o_BodyCopy, clearHolder))
    {
        return;
    }
    // The two channel references belong to the copy, so they are dropped only once the copy's own
    // field is empty.
    if (Get(self, o_BodyCopy) == kNoObject)
    {
        Set(self, o_BodyCopyChannel, kNoObject);
        Set(self, o_BodyCopySeamChannel, kNoObject);
    }
    // The || keeps the order strict: if the effect's turn returns false, the weapon is not tried
    // and the function returns.
    if (!DestroyHeld(self, o_ImpactFX,
                     [&](ObjRef held) { Enemies_FXCarrier::fn_Reference_Remove(held, Get(self, o_Me)); }) ||
        !DestroyHeld(self, o_Weapon, [](ObjRef held) { Weapon::fn_MainHold_Clear(held, 1); }))
    {
        return;
    }
    DestroyHeld(self, o_GorePiece, clearHolder);
}

void fn_Setup_HP(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    std::int32_t level = 1;
    Global::fni_GetDifficulty(Keys()[kGlobal], &level);
    // With no factor for the difficulty both values stay as they are. With 1.5, a maximum of 150
    // and a threshold of 30 become 225 and 45. The fields are scaled in place, so the result
    // builds on whatever they hold at the call.
    if (const auto scale = common::DifficultyFactor(level))
    {
        const float factor = *scale;
        Set(self, mi_HP_Max, AI_RoundToInt(static_cast<float>(Get(self, mi_HP_Max)) * factor));
        Set(self, mi_HP_Threshold, AI_RoundToInt(static_cast<float>(Get(self, mi_HP_Threshold)) * factor));
    }
    const std::int32_t max = Get(self, mi_HP_Max);
    if (max == 0)
    {
        Diag_Hook("AI Error: Actor Invalid HP");
    }
    // Equal values leave no room above the threshold, the case in which the answer to id 42 falls
    // back to 1. It is reported here and the set-up goes on.
    if (max == Get(self, mi_HP_Threshold))
    {
        Diag_Hook("AI Error: Actor Invalid HP");
    }
    // Set after the scaling, so the Disciple starts at its scaled maximum.
    fn_HP_Set(me, max);
}

void fn_Setup_Pelvis(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef body = Get(self, o_BodyChannel);
    if (body == kNoObject)
    {
        Diag_Hook("AI Error: Actor has NO pelvis defined");
        return;
    }
    if (OBJ_GameObject* pelvis = ObjectOf(body))
    {
        // The pelvis gets its own visual before visuals are shared with it; otherwise other users
        // of the same visual could be affected.
        AI_Vis_MakeUnique(pelvis);
    }
    fn_Shape_ShareChannelVisuals(me, me, body);
}

void fn_HP_Set(ObjRef me, std::int32_t hp)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // The points and their ratio are written together, so changes should go through this method to
    // keep them in agreement. With a maximum of 120, setting 30 gives 0.25.
    Set(self, mi_HP, hp);
    // A zero maximum gives the division's IEEE answer (infinity or NaN), as the data would.
    Set(self, f_HP_Ratio, static_cast<float>(hp) / static_cast<float>(Get(self, mi_HP_Max)));
}

void fn_AnimFrequency_Set(ObjRef me, std::int32_t mode, float factor)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_AnimFreq_Mode, mode);
    // Mode 0 returns to the base frequency and ignores the factor. Other modes aim at factor times
    // base: 1.5 on a base of 2 gives a target of 3.
    if (mode == 0)
    {
        Set(self, f_AnimFreq_Target, Get(self, f_AnimFreq_Base));
        Set(self, f_AnimFreq_Factor, 1.0f);
    }
    else
    {
        // Written as a negated comparison so that a NaN is reported as well as zero and negative
        // factors. It is a report only, and the factor is used all the same.
        if (!(factor > 0.0f))
        {
            Diag_Hook("AI Error: The Anim Frequency Target should be greater than 0.0");
        }
        Set(self, f_AnimFreq_Factor, factor);
        Set(self, f_AnimFreq_Target, factor * Get(self, f_AnimFreq_Base));
    }
    // The ramp restarts only when the target differs from the present frequency, so asking for the
    // value already reached does not disturb it.
    if (Get(self, f_AnimFreq_Target) != Get(self, f_AnimFreq))
    {
        Set(self, f_AnimFreq_Rate, 5.0f);
        Set(self, f_AnimFreq_Ramp, 1.0f);
    }
}

void fni_IsInRange(ObjRef me, std::int32_t* out, ObjRef object, std::int32_t low, std::int32_t high)
{
    Procedure frame(me, kModel);
    *out = 0;
    if (object == kNoObject)
    {
        return;
    }
    // The distance is left squared, because the bounds of the range codes are squares too: points
    // 3 and 4 apart on the two axes give 25, and a bound of 400 means 20 units. Height plays no
    // part.
    const float d = DistanceSqXY(PositionOf(object), Get(frame.instance(), v_Position));
    *out = common::Distance_InBand(kRangeCodes, d, low, high, "NOT Supported") ? 1 : 0;
}

void fn_SightRequest_Reset(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    Set(self, f_SightTest_Cooldown, 0.0f);
    Set(self, f_TargetSeen_Hold, 0.0f);
    Set(self, mi_SightRequest_Pending, 0);
    Set(self, mi_Target_Seen, 0);
    // Unlike its neighbours this does not start at 0: the Disciple counts as having gone 10 since
    // its last request.
    Set(self, f_SightRequest_Elapsed, 10.0f);
}

void fn_Player_Float_Reset(ObjRef me)
{
    fn_Player_Float_Clear(me);
}

void fn_ZDE_History_Clear(ObjRef me)
{
    Procedure frame(me, kModel);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kZdeEntries); ++i)
    {
        // Empty entries hold kNoObject, not 0, so a cleared history names no object.
        SetAt(frame.instance(), mi_ZDE_History, i, kNoObject);
    }
}

void fn_WeaponSlot_Release(ObjRef me, std::int32_t slot, std::int32_t destroy)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // The slot's object is kept here: the slot is cleared before the object goes.
    const ObjRef item = GetAt(self, o_WeaponSlot, slot);
    if (item == kNoObject)
    {
        return;
    }
    OBJ_GameObject* object = ObjectOf(item);
    // Without destroy the slot keeps its object and gets state 2; the object stays but its updates
    // are switched off. A later call with destroy set can therefore still find it.
    if (destroy == 0)
    {
        SetAt(self, mi_WeaponSlot_State, slot, 2);
        if (object)
        {
            AI_Obj_SetGroupUpdateDisabled(object, 1);
            AI_Mdf_SetDisabled(object, 9, 0, 1);
        }
        return;
    }
    SetAt(self, o_WeaponSlot, slot, kNoObject);
    // Uses the copy of the reference, as the slot itself is already empty, and must come while the
    // item still exists.
    fn_WeaponSlot_ClearRequest(me, item, 0);
    if (object)
    {
        // Detached from its parent before it is destroyed, so the parent is not left with a
        // destroyed child.
        AI_Obj_DetachFromFather(object);
    }
    // The state and visual return to their empty values only if the destroy reports kGoOn;
    // otherwise they keep what they held, although the slot no longer names the item.
    if (AI_Obj_Destroy(object) == kGoOn)
    {
        SetAt(self, mi_WeaponSlot_State, slot, 0);
        SetAt(self, mi_WeaponSlot_Visual, slot, 2);
    }
}

void fn_WeaponSlot_ClearRequest(ObjRef me, ObjRef item, std::int32_t value)
{
    Procedure frame(me, kModel);
    if (item != kNoObject)
    {
        Weapon::fn_Grip_Clear(item, value);
    }
}

void fn_BodyFX_Reset(ObjRef me, std::int32_t full)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (const ObjRef fx = Get(self, o_ImpactFX); fx != kNoObject)
    {
        // The effect is detached but o_ImpactFX is kept, so fn_Setup_Remove can still remove its
        // reference and destroy it.
        Enemies_FXCarrier::fn_Detach(fx);
    }
    // The body copy and the Disciple's own body get the same treatment; one without an object is
    // skipped.
    for (auto channel : {o_BodyCopyChannel, o_BodyChannel})
    {
        OBJ_GameObject* body = ObjectOf(Get(self, channel));
        if (!body)
        {
            continue;
        }
        AI_Mdf_ResetType47(body, 75);
        // Values 50 and 100 are reset as well on a full reset, which the removal asks for; going
        // offline resets 75 alone.
        if (full != 0)
        {
            AI_Mdf_ResetType47(body, 50);
            AI_Mdf_ResetType47(body, 100);
        }
    }
}

void fn_Spawner_NotifyLeave(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef spawner = Get(self, o_Spawner);
    if (spawner == kNoObject)
    {
        return;
    }
    // The hit points alone decide the message: at 0 the spawner hears of a kill, at any other
    // value of a child that left.
    if (Get(self, mi_HP) != 0)
    {
        Enemies_Spawner::fn_Child_Remove(spawner, frame.self());
    }
    else
    {
        Enemies_Spawner::fn_Msg_ChildActorKilled(spawner, frame.self());
    }
}

void fn_Spawner_Release(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef spawner = Get(self, o_Spawner);
    if (spawner != kNoObject)
    {
        Enemies_Spawner::fn_Child_RemoveReference(spawner, frame.self());
    }
    // Cleared after the spawner has dropped its own reference, so a second call finds kNoObject
    // and makes no further call to it.
    Set(self, o_Spawner, kNoObject);
}

void fn_InfoFlags_Change(ObjRef me, std::int32_t set, std::int32_t clear)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // Bits are cleared before others are set, so a bit named in both ends up set. Flags of 6 with
    // set 1 and clear 3 give (6 & ~3) | 1, which is 5.
    Set(self, mi_InfoFlags, (Get(self, mi_InfoFlags) & ~clear) | set);
}

} // namespace scripts::Disciple
