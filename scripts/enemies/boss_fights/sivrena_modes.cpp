// The boss model's modes and their set-ups: the first set-up, the health by difficulty and fight, going
// online with its threshold tables, the allied type, and the release when it is removed.
#include "scripts/enemies/boss_fights/sivrena_life.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_cinematic.h"
#include "scripts/enemies/boss_fights/sivrena_held.h"
#include "scripts/enemies/boss_fights/sivrena_membership.h"
#include "scripts/enemies/boss_fights/sivrena_setup.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/boss_fights/sivrena_small.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/brute/enemies_projectile.h"
#include "scripts/enemies/common/common_bodyinit.h"
#include "scripts/enemies/common/common_held.h"
#include "scripts/enemies/common/common_setupvalues.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/weapon_requestclear.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>

namespace scripts::Sivrena
{
namespace
{
constexpr std::int32_t kAllGeometry = 255;
constexpr std::int32_t kTouchable = 2;
// The world in which neither fight's scripted object is taken.
constexpr std::int32_t kNoScriptedObjectWorld = 0x32000DE4;

// Fills the array from index 0 and leaves the elements past the list's end as they were: {0.5f,
// 0.004f} writes elements 0 and 1 and does not touch element 2.
void SetRun(AI_Instance* self, Run<float> run, std::initializer_list<float> values)
{
    std::int64_t i = 0;
    for (const float v : values)
    {
        SetAt(self, run, i++, v);
    }
}

// The object a key of the instance's data names, unless the key is -1 or the current world is the one
// that takes neither.
ObjRef ScriptedObject(std::int32_t key)
{
    // The key is compared while still signed, since -1 cast to unsigned would pass as an ordinary
    // key. The world is read on each call, so the same key can give an object in one world and
    // nothing in another.
    if (key == -1 || CurrentWorldKey() == kNoScriptedObjectWorld)
    {
        return kNoObject;
    }
    return ResolveChecked({type::Object, static_cast<std::uint32_t>(key)});
}

// Chooses the tables by boss and by fight. A pairing without a branch of its own writes nothing,
// and a scripted object that does not resolve leaves the field it would have filled unchanged.
void ThresholdTables(AI_Instance* self)
{
    const std::int32_t fight = Get(self, mi_Fight);
    if (IsSivrena(self))
    {
        SetRun(self, maf_Duel_HP, {0.75f, 0.5f, 0.25f});
        if (fight == 1)
        {
            // Added behind the three entries shared by both fights, so in fight 1 the table reads
            // 0.75, 0.5, 0.25, 0.004.
            SetAt(self, maf_Duel_HP, 3, 0.004f);
            if (const ObjRef target = ScriptedObject(Get(self, mk_Fight2_Target)); target != kNoObject)
            {
                Set(self, mo_WalkTarget, target);
            }
        }
    }
    else if (IsTorveli(self))
    {
        if (fight == 0)
        {
            SetRun(self, maf_Duel_HP, {0.75f, 0.25f, 0.004f});
            if (const ObjRef interactive = ScriptedObject(Get(self, mk_Fight1_Interactive)); interactive != kNoObject)
            {
                Set(self, mo_Interactive, interactive);
            }
            SetRun(self, maf_Tornado_HP, {0.75f, 0.25f, 0.0f, 0.0f});
        }
        else if (fight == 1)
        {
            SetRun(self, maf_Duel_HP, {0.5f, 0.004f});
            SetRun(self, maf_Tornado_HP, {0.75f, 0.5f, 0.25f, 0.0f});
        }
    }
}

// Puts the whole hurt record back to zero. mi_Hurt_Kind matters most here, because bhv_Monitor
// takes a value other than 0 as a hurt still to be cleared.
void ClearHurtFields(AI_Instance* self)
{
    for (const auto field : {mi_Hurt_Kind, mi_Hurt_Sub, mi_Hurt_Strength, mi_Hurt_Direction, mi_Hurt_Bits19})
    {
        Set(self, field, 0);
    }
    Set(self, mf_Hurt_Damage, 0.0f);
    Set(self, mv_AttackerPosition, MATH_Vector{});
    Set(self, mv_HurtDirection, MATH_Vector{});
}

// Stores the references that later code uses instead of searching the model again; bhv_Placement
// pairs the body's channels 29 and 30 with the same two on the head. The head is optional, and its
// channels and owner are set only when mo_Head resolves, so mo_Head must be filled before this
// runs.
void Children(ObjRef actor, AI_Instance* self, OBJ_GameObject* object)
{
    const auto child = [](OBJ_GameObject* o, std::int32_t id) { return RefOf(AI_Ani_GetChannelObject(o, id)); };
    Set(self, mo_LookAt_Channel, child(object, 30));
    Set(self, mo_Head_Bone, child(object, 29));
    Set(self, mo_Bone_Pelvis, child(object, 3));
    Set(self, mo_Weapon_Hand, child(object, 2));
    if (OBJ_GameObject* head = ObjectOf(Get(self, mo_Head)))
    {
        Set(self, mo_Head_Channel30, child(head, 30));
        Set(self, mo_Head_Channel29, child(head, 29));
        Enemies::fn_SetOwner(Get(self, mo_Head), actor);
    }
    if (IsTorveli(self))
    {
        Set(self, mo_Weapon_SecondHolder, child(object, 6));
        Set(self, mo_Torveli_Child7, child(object, 7));
    }
}

// Each slot with a template and no attachment (or one that names an empty global slot) gets a new one.
void RecreateAttachments(ObjRef actor, AI_Instance* self)
{
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttachments); ++i)
    {
        const ObjRef templ = GetAt(self, mao_Attachment_Template, i);
        const ObjRef attachment = GetAt(self, mao_Attachment, i);
        // The two global slots are resolved because their value is a fixed name that stays the
        // same when nothing stands behind it. Any other reference counts as filled without being
        // looked up.
        const bool empty = attachment == kNoObject ||
                           ((attachment == kMainActor || attachment == kSecondSlot) && !ObjectOf(attachment));
        if (templ != kNoObject && empty)
        {
            fn_Attachment_Create(actor, i, i + 10, templ);
        }
    }
}

} // namespace

// Runs the set-up belonging to the new mode and then records it. Asking for the current mode does
// nothing, so a set-up is not repeated by a repeated request. A mode without a case is still
// recorded, just with no work done.
void fn_Mode_Set(ObjRef actor, std::int32_t mode)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || mode == Get(self, mi_Mode))
    {
        return;
    }
    switch (mode)
    {
    case kModeSetUp:
        fn_Setup_Init(actor);
        break;
    case kModeRemoved:
        // A boss that is already offline has been through the offline set-up, so removal goes
        // straight on to the release.
        if (Get(self, mi_Mode) != kModeOffline)
        {
            fn_Setup_Offline(actor);
        }
        AI_Glob_ClearObject(1);
        fn_Release(actor);
        break;
    case kModeOffline:
        fn_Setup_Offline(actor);
        break;
    case kModeOnline:
        fn_Setup_Online(actor);
        // Global slot 1 must name the boss before the attachments are looked at again, since one
        // of them may refer to a global slot. This second pass after fn_Setup_Online creates only
        // for slots that still read as empty.
        AI_Glob_SetObject(frame.object(), 1);
        RecreateAttachments(actor, self);
        fn_Action_Change(actor, 1, -1, 1, 1);
        break;
    default:
        break;
    }
    // Written after the switch, so the set-ups called above still read the mode being left. The
    // wanted mode is written with it so that the two agree once the change is done.
    Set(self, mi_Mode, mode);
    Set(self, mi_Mode_Wanted, mode);
}

// First set-up: holds the grid cell, gives the starting health, finds the child objects and starts
// the behaviours. It leaves the object's updates disabled; fn_Setup_Online enables them again.
void fn_Setup_Init(ObjRef actor)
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
    const MATH_Vector at = Get(self, mv_Nav_Position);
    // mb_Grid_CellHeld is raised only when this call did the marking, which keeps a cell that was
    // already held apart from one the boss took itself.
    if (AI_Grid_GetCellAtPoint(&at) != kCellHeld)
    {
        AI_Grid_SetCellAtPoint(&at, kCellHeld);
        Set(self, mb_Grid_CellHeld, 1);
    }
    Set(self, mi_Nav_CellMark, 255);
    // Read after the marking above, so the stored value is that of the cell as it stands now, not
    // as it was found.
    Set(self, mi_Nav_Cell, AI_Grid_GetCellAtPoint(&at));
    fn_Grid_OccupyCell(actor);

    // Only the current health is scaled, and mi_HP_Max stays as it is. With a maximum of 1000,
    // difficulty 2 stores 1500 and a ratio of 1.5, and difficulty 3 stores 2500. A difficulty
    // outside 0 to 3 sets no health at all.
    const std::int32_t max = Get(self, mi_HP_Max);
    switch (Difficulty())
    {
    case 0:
    case 1:
        fn_HP_Set(actor, max);
        break;
    case 2:
        fn_HP_Set(actor, AI_TruncToInt32(static_cast<float>(max) * 1.5f));
        break;
    case 3:
        fn_HP_Set(actor, AI_TruncToInt32(static_cast<float>(max) * 2.5f));
        break;
    default:
        break;
    }
    if (max == 0)
    {
        Diag_Hook("AI Error: Actor Invalid HP");
    }

    Children(actor, self, object);
    ClearHurtFields(self);
    // The update goes on track 0 and the monitor on track 4. They are switched on last, when the
    // health, the child references and the hurt fields they work with have been filled.
    AI_Flow_SwitchTrack(0, Keys().Function(kUpdateFn));
    AI_Flow_SwitchTrack(4, Keys().Function(kMonitorFn));
}

// Scales mi_HP_Max in place by difficulty and fight, then fills the health to the new maximum.
// Each call multiplies the result of the one before, so it must run once per set-up. With a
// maximum of 1000 and a difficulty factor of 1, Sivrena in fight 1 gets 455 and Torveli 3000.
void fn_Setup_HP(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    float factor = 1.0f;
    if (Get(self, mi_Fight) == 1 && IsSivrena(self))
    {
        factor = 0.455f;
        Set(self, mf_Damage_Factor, 1.6f);
    }
    else if (Get(self, mi_Fight) == 1 && IsTorveli(self))
    {
        factor = 3.0f;
        Set(self, mf_Damage_Factor, 1.4f);
    }
    // Without a factor for the difficulty the maximum keeps its old value, and the fight's factor
    // is not applied either.
    if (const auto byDifficulty = common::DifficultyFactor(Difficulty()))
    {
        const float max = static_cast<float>(Get(self, mi_HP_Max)) * *byDifficulty * factor;
        Set(self, mi_HP_Max, AI_RoundToInt(max));
    }
    else
    {
        Diag_Hook("Error");
    }
    fn_HP_Set(actor, Get(self, mi_HP_Max));
    if (Get(self, mi_HP_Max) == 0)
    {
        Diag_Hook("AI Error: Actor Invalid HP");
    }
}

void fn_Setup_Online(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    AI_Col_ChangeZoneMaskA(object, 0, 2);
    AI_Col_ChangeGeometryFlags(object, kAllGeometry, 0);
    AI_Col_SetZoneCenter(object, 1, {0.0f, 0.0f, 1.35f});
    AI_Obj_SetUpdateDisabled(object, 0);
    fn_Grid_WallMode_On(actor);
    fn_CombatManager_Toggle(actor, 1);
    // The random amounts are added to what the timers already hold, so going online again moves
    // them further on. The attack time gains 10 to 12.5, the other two at most 2.5.
    Set(self, mf_Attack_Elapsed, Get(self, mf_Attack_Elapsed) + AI_Rand_Float(10.0f, 12.5f));
    Set(self, mf_Timer92, Get(self, mf_Timer92) + AI_Rand_Float(0.0f, 2.5f));
    Set(self, mf_Timer240, Get(self, mf_Timer240) + AI_Rand_Float(0.0f, 2.5f));
    RecreateAttachments(actor, self);
    ThresholdTables(self);
}

void fn_Setup_AlliedType(ObjRef actor, std::int32_t type)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_AlliedType, type);
}

// Lets go of everything the boss holds. The steps that destroy objects come last, because a
// destroy that does not answer kGoOn ends the function at once and leaves the steps after it
// undone.
void fn_Release(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, mo_Target) != kNoObject)
    {
        Diag_Hook("");
        fn_SetTarget(actor, kNoObject);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttachments); ++i)
    {
        if (ObjectOf(GetAt(self, mao_Attachment, i)))
        {
            fn_Attachment_Release(actor, i, 1);
        }
    }
    if (OBJ_GameObject* head = ObjectOf(Get(self, mo_Head)))
    {
        // The owner is released while mo_Head still names the head. The head is detached and
        // deactivated rather than destroyed, and with its three references cleared bhv_Placement
        // has no head left to place.
        Enemies::fn_ReleaseOwner(Get(self, mo_Head), actor);
        AI_Obj_DetachFromFather(head);
        AI_Obj_SetUpdateDisabled(head, 1);
        AI_Obj_DeactivateInWorld(head);
        Set(self, mo_Head, kNoObject);
        Set(self, mo_Head_Channel30, kNoObject);
        Set(self, mo_Head_Channel29, kNoObject);
    }
    fn_Spawner_Unlink(actor);
    fn_Orbit_Release(actor);
    const ObjRef spawned = Get(self, mo_Spawned);
    if (ObjectOf(spawned))
    {
        // The carrier must drop the boss while it still exists, so both calls come before
        // DestroyHeld.
        Enemies_FXCarrier::fn_Detach(spawned);
        Enemies_FXCarrier::fn_Reference_Remove(spawned, actor);
    }
    if (!common::DestroyHeld(self, mo_Spawned))
    {
        return;
    }
    if (ObjectOf(Get(self, mo_Held)))
    {
        Enemies::fn_RequestC_Clear(Get(self, mo_Held), 1);
    }
    if (!common::DestroyHeld(self, mo_Held))
    {
        return;
    }
    // The clamp keeps the loop inside the array whatever the count field holds; a count of -1, for
    // example, gives no passes.
    const std::int32_t count = std::clamp<std::int32_t>(Get(self, mi_Tornado_Count), 0, kTornadoes);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ObjRef tornado = GetAt(self, mao_Tornado, i);
        if (OBJ_GameObject* t = ObjectOf(tornado))
        {
            // The projectile forgets the boss before it is destroyed, and its slot is emptied only
            // after the destroy has answered kGoOn.
            Enemies_Projectile::fn_Referrer_Forget(tornado, actor);
            if (AI_Obj_Destroy(t) != kGoOn)
            {
                return;
            }
        }
        SetAt(self, mao_Tornado, i, kNoObject);
    }
    Set(self, mi_Tornado_Count, 0);
}

// Sets the health and the ratio derived from it together, so changes of health should go through
// here or the two drift apart. The value is not clamped to the maximum: 250 of 1000 gives 0.25,
// and 1500 of 1000 gives 1.5.
void fn_HP_Set(ObjRef actor, std::int32_t hp)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t max = Get(self, mi_HP_Max);
    if (max == 0)
    {
        Diag_Hook("AI Error: Actor Invalid HP");
    }
    Set(self, mi_HP, hp);
    Set(self, mf_HP_Ratio, static_cast<float>(hp) / static_cast<float>(max));
}

} // namespace scripts::Sivrena
