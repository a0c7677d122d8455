// The Silhouette's set-up, start and removal tracks and the set-ups of its actor modes: online (its body,
// grid cell and tracks), offline (out of the fight, waiting to be removed), reactivation (back into the
// fight) and release (the objects it made destroyed).
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/common/common_bodyinit.h"
#include "scripts/enemies/common/common_held.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/silhouette/silhouette_answers.h"
#include "scripts/enemies/silhouette/silhouette_cinematic.h"
#include "scripts/enemies/silhouette/silhouette_membership.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

namespace scripts::Silhouette
{
namespace
{
constexpr std::int32_t kInitStateByte = 48;
constexpr std::uint32_t kInitDynamicsFlags = 0x40000004;
constexpr std::uint32_t kStillDynamics = 0x20000000;
constexpr std::int32_t kTouchable = 2;
constexpr std::int32_t kSetupShapeSlots = 5;
constexpr std::int32_t kWeaponSlots = 3;

// The turn actions by kind (row) and phase (column: start, loop, end, the fourth unused by the turn).
constexpr std::int32_t kTurnActions[3][4] = {{11, 12, 13, 14}, {8, 9, 10, 15}, {17, 18, 19, 16}};

// Ties a variable to the id of the animation channel whose object it holds.
struct Channel
{
    Var<ObjRef> variable;
    std::int32_t id;
};
// fn_Setup_Online fills these variables from the channel ids. Code that reads mo_Bone_Pelvis or
// mo_Channel44 relies on that having happened; a new channel variable needs only a row here.
constexpr Channel kChannels[] = {
    {mo_Channel30, 30}, {mo_Channel29, 29}, {mo_Bone_Pelvis, 3}, {mo_Weapon_Hand, 2}, {mo_Channel99, 99},
    {mo_Channel10, 10}, {mo_Channel32, 32}, {mo_Channel33, 33},  {mo_Channel44, 44},
};

// Wipes the record of the last hurt, so that an actor coming online does not start with the kind,
// damage or attacker position of an earlier hit.
void ClearHurt(AI_Instance* self)
{
    Set(self, mi_HurtKind, 0);
    Set(self, mi_HurtPower, 0);
    Set(self, mi_HurtType, 0);
    Set(self, mi_HurtDirection, 0);
    Set(self, mi_HurtExtra1, 0);
    Set(self, mf_Hurt_Damage, 0.0f);
    Set(self, mv_AttackerPosition, MATH_Vector{});
    Set(self, mv_HurtFromBody, MATH_Vector{});
}

using common::DestroyHeld;
} // namespace

// Puts the variables into a known state first and only then sets the online mode; the pelvis, the
// hit record and the turn table follow after it. The target is set to none through fn_SetTarget
// rather than by writing the variable.
int bhv_Init()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    common::Body_InitDynamics(object, kInitStateByte, kInitDynamicsFlags);
    AI_Obj_ChangeExtendedFlags(object, 0x4000, 0);
    std::int32_t zone = 0;
    fn_ZoneB32_Set(me, &zone, 0);
    Set(self, mo_Now_Me, me);
    fn_Sensors_Update(me);
    fn_SetTarget(me, kNoObject);
    // Empties the object and the in-use mark of a slot together, since the two arrays describe the
    // same three slots.
    for (std::int32_t slot = 0; slot < kWeaponSlots; ++slot)
    {
        SetAt(self, mao_Attachment, slot, kNoObject);
        SetAt(self, mai_Attachment_InUse, slot, 0);
    }
    // A random start between 2 and 5 keeps actors set up together from sharing the same value.
    Set(self, mf_Timer292, AI_Rand_Float(2.0f, 5.0f));
    Set(self, mi_AnimFreq_LastAction, -1);
    Set(self, mi_AnimFreq_LastItem, -1);
    Set(self, mf_Clock572, 0.0f);
    AI_Message cleared{};
    AI_Msg_Reset(&cleared);
    Set(self, mm_Stored1, cleared);
    Set(self, mm_Stored2, cleared);
    Set(self, mo_Held, kNoObject);
    Set(self, mi_Init596, 1);
    fn_SetActorMode(me, kModeOnline);
    fn_Setup_Pelvis(me);
    fn_Attack_ClearHits(me);
    fn_TurnActions_Fill(me);
    return kGoOn;
}

// Prepares the looks and the first interest of the actor, then hands track 2 to the function held
// in mfn_Bhv_Watch. It reads mo_Bone_Pelvis, so the channel variables have to be filled before it
// runs.
int bhv_Start()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    fn_Visual_ShowBodyElements(me, Get(self, mo_Bone_Pelvis));
    fn_ExtraVisualChannels_RandomHide(me);
    fn_Shape_ChooseRandom(me);
    fn_Action_Change(me, kResetAction, -1, 1, 1);
    // The main actor is entered even when it does not resolve to an object; only mb_EngagedSet
    // depends on its being there.
    Set(self, mo_Engaged, kMainActor);
    if (ObjectOf(kMainActor))
    {
        Set(self, mb_EngagedSet, 1);
    }
    Set(self, mo_LookAt_Target, kMainActor);
    fn_Body_SetUpdate(me, 0);
    fn_Body_Particles99(me, 1);
    AI_Flow_SwitchTrack(2, FunctionIn(self, mfn_Bhv_Watch));
    // The present time serves as the next taunt time, so no delay is added at the start.
    Set(self, mf_NextTauntTime, AI_Time_GetCurrent());
    return kGoOn;
}

int bhv_Remove()
{
    fn_SetActorMode(RefOf(AI_CurObject), kModeRemoved);
    return kGoOn;
}

// Leaves the body collidable but not updating: fn_Setup_Reactivate switches the update on when the
// actor enters the fight. Tracks 0 and 4 are started last, after the grid cell, channel objects
// and hurt record they may read are in place; fn_Setup_Offline stops both.
void fn_Setup_Online(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    AI_Dyn_SetAuxValue2(object, 0.5f);
    fn_Gravity_Disable(actor);
    common::Body_OnlineCollision(object, Get(self, mi_AlliedType));
    AI_Obj_SetUpdateDisabled(object, 1);
    AI_Obj_ChangeMiscFlags(object, kTouchable, 0);
    Set(self, mv_Grid_HeldCell, PositionOf(actor));
    // Without a grid there is no cell to hold.
    const MATH_Vector at = Get(self, mv_Nav_Position);
    // A cell that already carries the mark 32 is not claimed again, and mb_Grid_CellHeld then
    // keeps its value. The count is tested first, so this condition does not query a cell when
    // there is no grid.
    if (AI_Grid_GetCount() > 0 && AI_Grid_GetCellAtPoint(&at) != kActorMark)
    {
        AI_Grid_SetCellAtPoint(&at, kActorMark);
        Set(self, mb_Grid_CellHeld, 1);
    }
    Set(self, mi_Init3052, 255);
    // Read after the marking above, so a cell claimed just now is stored with the value 32 and not
    // with what it held before.
    Set(self, mi_Nav_Cell, AI_Grid_GetCellAtPoint(&at));
    fn_Grid_OccupyCell(actor);
    fn_Hurt_CheckHP(actor);
    for (const Channel& c : kChannels)
    {
        Set(self, c.variable, RefOf(AI_Ani_GetChannelObject(object, c.id)));
    }
    ClearHurt(self);
    AI_Flow_SwitchTrack(0, Keys().Function(kUpdateFn));
    AI_Flow_SwitchTrack(4, Keys().Function(kMovementFn));
}

// Takes the actor out of the fight step by step: manager, spawner, target, grid cell and weapons
// are let go before collision and effects are switched off. The tracks come last; 0, 1, 3 and 4
// are stopped, while track 2 goes on with the function in mfn_Bhv_Special.
void fn_Setup_Offline(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    fn_CombatManager_Toggle(actor, 0);
    // Decides by mi_HP whether the actor was killed or merely left, so the health must still hold
    // its final value here.
    fn_Spawner_NotifyGone(actor);
    fn_SetTarget(actor, kNoObject);
    fn_Grid_ReleaseCell(actor);
    fn_Weapon_ReleaseAll(actor, 1);
    fn_HeldWeapon_Detach(actor);
    fn_Fight_AttackDone(actor, 1);
    fn_Hurt_Reset(actor);
    fn_Gravity_Disable(actor);
    AI_Col_ChangeZoneMaskA(object, 0, kAllBits);
    AI_Col_ChangeGeometryFlags(object, 0, kAllGeometry);
    AI_Dyn_SetFlags(object, kStillDynamics, 0);
    AI_Mdf_SetDisabled(object, 6, -1, 1);
    AI_Obj_SetUpdateDisabled(ObjectOf(Get(self, mo_Channel44)), 1);
    fn_Body_ParticlesOff(actor, 0);
    // An actor that is already dead keeps its running death timer; setting it again would start
    // the 10.6 s afresh.
    if (Get(self, mi_State) != kStateDead)
    {
        Diag_Hook("Silhouette:: Setup Offline: State Set");
        Set(self, mi_State, kStateDead);
        Set(self, mf_DeathTimer, kDeathDelay);
    }
    AI_Flow_StopTrack(0);
    AI_Flow_StopTrack(1);
    AI_Flow_StopTrack(3);
    AI_Flow_StopTrack(4);
    AI_Flow_SwitchTrack(2, FunctionIn(self, mfn_Bhv_Special));
}

// The counterpart of fn_Setup_Offline for collision, modifier 6, channel 44 and the combat
// manager, with gravity switched on again. It does not restart the tracks that the offline set-up
// stopped.
void fn_Setup_Reactivate(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // Gravity points down the z axis, with the same -25 that the fall uses.
    fn_Gravity_SetIfChanged(actor, 1, {0.0f, 0.0f, -25.0f});
    AI_Col_ChangeZoneMaskA(object, 0x5, 0x2);
    AI_Col_ChangeGeometryFlags(object, kAllGeometry, 0);
    AI_Col_SetZoneCenter(object, 1, {0.0f, 0.0f, 1.35f});
    AI_Obj_SetUpdateDisabled(object, 0);
    Set(self, mb_KeepOnGrid, 1);
    fn_CombatManager_Toggle(actor, 1);
    // An immediate cinematic keeps its own action; otherwise action 20 is started.
    if (Get(self, mi_Cinematic_Immediate) == 0)
    {
        fn_Action_Change(actor, 20, -1, 1, 1);
    }
    // The random parts are added to what is left, not put in its place: a clock at 3 ends up
    // between 13 and 15.5. An attack delay still running is thus never shortened.
    Set(self, mf_Clock572, Get(self, mf_Clock572) + AI_Rand_Float(10.0f, 12.5f));
    Set(self, mf_AttackDelay, Get(self, mf_AttackDelay) + AI_Rand_Float(0.0f, 2.5f));
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
    // The old entries 50 and 100 are reset before entry 40 is triggered. Without a pelvis only
    // this part is skipped.
    if (pelvis)
    {
        AI_Mdf_ResetType47(pelvis, 50);
        AI_Mdf_ResetType47(pelvis, 100);
        AI_Mdf_TriggerType47Entry(pelvis, 40);
    }
    AI_Mdf_SetDisabled(object, 6, -1, 0);
    AI_Obj_SetUpdateDisabled(ObjectOf(Get(self, mo_Channel44)), 0);
}

// Lets go of target and spawner first, then destroys the held objects one after another. When
// DestroyHeld returns false for the duplicate, the impact effect or the weapon, the function ends
// there and the later objects keep their references.
void fn_Setup_Release(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef target = Get(self, mo_Target);
    // A target that still resolves is only reported, and the release goes on. The next test
    // compares with kNoObject instead, so a reference whose object is gone is cleared as well.
    if (ObjectOf(target))
    {
        Diag_Hook("AI Error: The Target is still valid. Impossible");
    }
    if (target != kNoObject)
    {
        fn_SetTarget(actor, kNoObject);
    }
    fn_Spawner_ReleaseReference(actor);
    fn_Body_ParticlesOff(actor, 1);
    const ObjRef me = Get(self, mo_Now_Me);
    if (!DestroyHeld(self, mo_Duplicate, [](ObjRef o) { Enemies::fn_ClearHolder(o); }))
    {
        return;
    }
    // These refer to parts of the duplicate, so they are emptied only once its destruction has
    // succeeded.
    Set(self, mo_DuplicateBody, kNoObject);
    Set(self, mo_DuplicateChannel30, kNoObject);
    Set(self, mo_DuplicateChannel99, kNoObject);
    // The weapon's turn comes only if the impact effect succeeded, because || stops at the first
    // failure.
    if (!DestroyHeld(self, mo_FX_Impact, [me](ObjRef o) { Enemies_FXCarrier::fn_Reference_Remove(o, me); }) ||
        !DestroyHeld(self, mo_Weapon_Held, [](ObjRef o) { Weapon::fn_MainHold_Clear(o, 1); }))
    {
        return;
    }
    DestroyHeld(self, mo_FX_BloodlessDouble, [](ObjRef o) { Enemies::fn_ClearHolder(o); });
}

// The script array takes the phase first and the kind second, the reverse of the table. Kind 1 in
// phase 2 is kTurnActions[1][2], action 10, and is stored at {2, 1}.
void fn_TurnActions_Fill(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t j = 0; j < 3; ++j)
    {
        for (std::int32_t i = 0; i < 4; ++i)
        {
            SetAt(self, mai_TurnActions, {i, j}, kTurnActions[j][i]);
        }
    }
}

// Shows one of the shape channels and stops the others from updating. The draw depends on the
// number of filled slots but is compared with the slot index, so ids have to fill the slots from 0
// without gaps: ids in slots 0 to 2 give a count of 3. With no ids nothing changes.
void fn_Shape_ChooseRandom(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < kSetupShapeSlots; ++i)
    {
        count += GetAt(self, mai_ShapeChannels, i) != 0 ? 1 : 0;
    }
    if (count < 1)
    {
        return;
    }
    Set(self, mi_ShapeChoice, AI_Rand_Int(0, count));
    for (std::int32_t i = 0; i < kSetupShapeSlots; ++i)
    {
        const std::int32_t id = GetAt(self, mai_ShapeChannels, i);
        if (id == 0)
        {
            continue;
        }
        OBJ_GameObject* channel = AI_Ani_GetChannelObject(object, id);
        if (!channel)
        {
            Diag_Hook("Shape Channel requested is Invalid", {static_cast<float>(id)});
            continue;
        }
        AI_Obj_SetUpdateDisabled(channel, i == Get(self, mi_ShapeChoice) ? 0 : 1);
    }
}

// An actor with health left is taken off the spawner's children, while one at 0 or below is
// reported as killed. Without a spawner there is nobody to tell.
void fn_Spawner_NotifyGone(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef spawner = Get(self, mo_Spawner);
    if (spawner == kNoObject)
    {
        return;
    }
    if (Get(self, mi_HP) > 0)
    {
        Enemies_Spawner::fn_Child_Remove(spawner, frame.self());
    }
    else
    {
        Enemies_Spawner::fn_Msg_ChildActorKilled(spawner, Get(self, mo_Now_Me));
    }
}

// Works from a local copy of the reference, because mo_Weapon_Held is emptied before the last call
// still needs the weapon. The notice goes out first, while the weapon is still held and attached.
void fn_HeldWeapon_Detach(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef weapon = Get(self, mo_Weapon_Held);
    if (weapon == kNoObject)
    {
        return;
    }
    fn_Weapon_Notify(actor, weapon, 1);
    Weapon::fn_MainHold_Clear(weapon, 1);
    AI_Obj_DetachFromFather(ObjectOf(weapon));
    Set(self, mo_Weapon_Held, kNoObject);
    AI_Mdf_EnableType9(ObjectOf(weapon), 0, 0);
}

} // namespace scripts::Silhouette
