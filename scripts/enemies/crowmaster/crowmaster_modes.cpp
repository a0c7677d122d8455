// The CrowMaster going online (its body and collision for the fight, its copies made once, the teleport
// points of its levels found, its flock woken, its weapon made), offline (everything let go, the removal
// wait on track 2) and released (the copies destroyed, stopping at a destroy that does not go on).
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/base/vec3.h"
#include "scripts/enemies/brute/clothing_skirt.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/common/common_held.h"
#include "scripts/enemies/coordination/crowmanager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_held.h"
#include "scripts/enemies/crowmaster/crowmaster_membership.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/enemies/crowmaster/crowmaster_weapon.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"

namespace scripts::CrowMaster
{
namespace
{
// As a signed int, -1 has all 32 bits set. The online setup passes it as the first mask of the
// geometry flags and the offline setup as the second, so the two calls are opposites.
constexpr std::int32_t kAllBits = -1;
constexpr std::int32_t kTeleportKind = 17;
constexpr std::int32_t kWakeFlock = 110;
// The mode watch writes the same state number at the end of a fall, and the offline setup tests
// for it to see whether the removal wait has already been set.
constexpr std::int32_t kModesStateRemoval = 176;
// Equals the default of mf_Remove_Timer in the model's description.
constexpr float kModesRemoveWait = 10.6f;
constexpr std::int32_t kSlotCreated = 2;
constexpr std::int32_t kWeaponChannel = 10;
// Splits the twelve cloth pieces: entries 0 to 3 are copied in any fight mode, entries 4 to 11
// only when mi_Info_FightMode is kFightLevels.
constexpr std::int64_t kSingleFightCloth = 4;
// Start value of the nearest-point search. It has to exceed any distance in a level, because a
// point is taken only when it is strictly nearer than the best so far.
constexpr float kFarAway = 1.0e16f;
constexpr MATH_Vector kModesZoneCentre{0.0f, 0.0f, 1.35f};
// A teleport point's level: the first int of its block, whatever its model.
constexpr Var<std::int32_t> kPointLevel{0};

// A copy of the template at the CrowMaster's position in the main world; 0 when it could not be made.
ObjRef Duplicate(OBJ_GameObject* me, ObjRef templateRef, bool unique)
{
    // The third argument passes the CrowMaster itself along with the template and the position.
    // The result is tested before anything else touches the copy, so a failed duplicate simply
    // travels on as an empty reference.
    OBJ_GameObject* copy = AI_Obj_Duplicate(ObjectOf(templateRef), PositionOf(RefOf(me)), me);
    if (copy)
    {
        // The soft bodies ask for this and the named copies do not.
        if (unique)
        {
            AI_Vis_MakeUnique(copy);
        }
        AI_Obj_SetWorldToMain(copy);
    }
    return RefOf(copy);
}

// The copy of a template the model must have: reported when the template is missing, made only into an
// empty variable; a copy that could not be made is reported and gets no set-up.
void CopyNamed(OBJ_GameObject* me, AI_Instance* self, Var<ObjRef> copy, Var<ObjRef> from, const char* missing,
               const char* failed, void (*setup)(ObjRef, ObjRef))
{
    // Tested before the copy variable, so a missing template is reported on each online setup,
    // even when a copy from earlier is still held.
    if (Get(self, from) == kNoObject)
    {
        Diag_Hook(missing);
        return;
    }
    // Going online again keeps the copy from the last time. Without this test the reference would
    // be overwritten and fn_Setup_Release could no longer find the earlier copy to destroy it.
    if (Get(self, copy) != kNoObject)
    {
        return;
    }
    const ObjRef made = Duplicate(me, Get(self, from), false);
    // Stored before the failure test. A failed copy leaves the variable empty, so the next online
    // setup tries again.
    Set(self, copy, made);
    if (made == kNoObject)
    {
        Diag_Hook(failed);
        return;
    }
    setup(made, RefOf(me));
}

// Fills the slots from first up to but not including end. Slot i is made from template i, so
// kSoftBodyTemplates and mao_Cloth must keep the same order. A failure is reported and the loop
// goes on with the next slot; filled slots are left as they are.
void CopySoftBodies(OBJ_GameObject* me, AI_Instance* self, std::int64_t first, std::int64_t end)
{
    for (std::int64_t i = first; i < end; ++i)
    {
        if (GetAt(self, mao_Cloth, i) != kNoObject)
        {
            continue;
        }
        const ObjRef made = Duplicate(me, Get(self, kSoftBodyTemplates[i]), true);
        SetAt(self, mao_Cloth, i, made);
        if (made == kNoObject)
        {
            Diag_Hook("Could not duplicate object mo_FX_Template_SoftBody");
        }
    }
}

// Per level the nearest teleport point of the interactive-object manager's kind-17 list: the first one
// found is kept unless a later one is strictly nearer.
void FindTeleportPoints(AI_Instance* self, const MATH_Vector& at)
{
    // Three parallel arrays, indexed by life level minus one: the variable to write, the best
    // distance so far and the point it belongs to.
    const Var<ObjRef> levels[] = {mo_Teleport_Level1, mo_Teleport_Level2, mo_Teleport_Level3};
    float nearest[] = {kFarAway, kFarAway, kFarAway};
    ObjRef found[] = {kNoObject, kNoObject, kNoObject};
    const ObjRef manager = IO_Manager::Object();
    // Starts at 0, so the loop does not run if the manager leaves the count untouched.
    std::int32_t count = 0;
    IO_Manager::fn_GetTypedIOCount(manager, &count, kTeleportKind);
    for (std::int32_t i = 0; i < count; ++i)
    {
        ObjRef point = kNoObject;
        IO_Manager::fn_GetTypedIO(manager, &point, kTeleportKind, i);
        if (point == kNoObject)
        {
            continue;
        }
        const std::int32_t level = Get(InstanceOf(point), kPointLevel);
        // Out-of-range levels are folded in rather than dropped: 1 and anything below it count as
        // level 1, 2 as level 2, and the rest as level 3. A point with level 0 competes for level
        // 1, one with level 7 for level 3.
        const int index = level <= 1 ? 0 : (level == 2 ? 1 : 2);
        const MATH_Vector p = PositionOf(point);
        const MATH_Vector d{p.x - at.x, p.y - at.y, p.z - at.z};
        const float distance = MATH_Vec3Length(&d);
        // With level 1 points at distances 12, 8 and 8, the second is kept, because the third is
        // not strictly nearer.
        if (distance < nearest[index])
        {
            nearest[index] = distance;
            found[index] = point;
        }
    }
    const char* missing[] = {"CrowMaster::fn_Setup_Online : Could not find any Level 1 teleport in level",
                             "CrowMaster::fn_Setup_Online : Could not find any Level 2 teleport in level",
                             "CrowMaster::fn_Setup_Online : Could not find any Level 3 teleport in level"};
    for (int i = 0; i < 3; ++i)
    {
        // Written even when nothing was found, so a level without a point ends up with an empty
        // reference and not with one from an earlier search.
        Set(self, levels[i], found[i]);
        if (found[i] == kNoObject)
        {
            Diag_Hook(missing[i]);
        }
    }
}

// The message is filled in first and sent only if mo_CrowManager still leads to an object; without
// a flock the call has no effect.
void WakeFlock(AI_Instance* self, ObjRef me)
{
    OBJ_GameObject* flock = ObjectOf(Get(self, mo_CrowManager));
    AI_Message message;
    AI_Msg_Reset(&message);
    message.id = kWakeFlock;
    message.sender = me;
    if (flock)
    {
        AI_Msg_Send(flock, &message);
    }
}

// Wrapped so that it has the signature CopyNamed expects for its setup pointer; CopyNamed calls it
// only for a copy it has just made.
void SkirtSetup(ObjRef copy, ObjRef owner)
{
    Clothing_Skirt::fn_Setup(copy, owner);
}

// Shared by both robe smokes. The matching fn_ReleaseOwner calls are in fn_Setup_Release.
void OwnerSetup(ObjRef copy, ObjRef owner)
{
    Enemies::fn_SetOwner(copy, owner);
}

using common::DestroyHeld;
} // namespace

// The copies come before fn_Cloth_Attach, and the fight starts last, when body, cloth, teleport
// points and weapon are in place. A repeated call reuses the copies and the weapon it finds; the
// collision settings, the teleport search and the flock's message are done anew.
void fn_Setup_Online(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* me = frame.object();
    if (!self)
    {
        return;
    }
    // The mode watch gives the same pull of -50 along Z back after a rewind (kFightGravity), so
    // the two values have to be changed together.
    const MATH_Vector fall{0.0f, 0.0f, -50.0f};
    AI_Dyn_SetGravity(me, &fall);
    AI_Col_ChangeZoneMaskA(me, 5, 2);
    AI_Col_ChangeGeometryFlags(me, kAllBits, 0);
    AI_Col_SetZoneCenter(me, 1, kModesZoneCentre);
    fn_CombatManager_Toggle(actor, 1);
    CopyNamed(me, self, mo_Clothing_Skirt, mo_Clothing_Skirt_Template,
              "Enemies::CrowMaster : Cloting (skirt) template not set",
              "Could not duplicate object mo_Clothing_Skirt_Template", SkirtSetup);
    CopyNamed(me, self, mo_FX_RobeSmoke, mo_FX_Template_Robe_Smoke,
              "Enemies::CrowMaster : mo_FX_Template_Robe_Smoke not set",
              "Could not duplicate object mo_FX_Template_Robe_Smoke", OwnerSetup);
    CopyNamed(me, self, mo_FX_RobeSmokeTrail, mo_FX_Template_RobeSmokeTrail,
              "Enemies::CrowMaster : mo_FX_Template_RobeSmokeTrail not set",
              "Could not duplicate object mo_FX_Template_RobeSmokeTrail", OwnerSetup);
    CopySoftBodies(me, self, 0, kSingleFightCloth);
    // Outside the fight over levels the teleport references stay empty and the flock gets no
    // message.
    if (Get(self, mi_Info_FightMode) == kFightLevels)
    {
        CopySoftBodies(me, self, kSingleFightCloth, kClothPieces);
        FindTeleportPoints(self, PositionOf(actor));
        WakeFlock(self, Get(self, mo_Now_Me));
    }
    fn_Cloth_Attach(actor);
    fn_Weapon_ShowVisual(actor);
    // Entry states 1 and 2 start the CrowMaster hidden; any other value, the default 0 included,
    // shows it at once.
    const std::int32_t entry = Get(self, mi_Cinematic_State);
    const bool hidden = entry == 1 || entry == 2;
    fn_Visible_Set(actor, hidden ? 0 : 1);
    Diag_Hook(hidden ? "online setup HIDE" : "online setup SHOW");
    SetAt(self, mai_Attachment_State, 0, kSlotCreated);
    fn_WeaponSlot_Disable(actor, -1);
    // A weapon is made only when a template is set and slot 0 is empty, so a second online setup
    // does not create another one over the first.
    const ObjRef weapon = Get(self, mo_Weapon_Template);
    if (weapon != kNoObject && GetAt(self, mao_Attachment, 0) == kNoObject)
    {
        fn_Attachment_Create(actor, 0, kWeaponChannel, weapon);
    }
    StartFight(actor, self, false);
}

// Undoes the online setup but keeps the copies; only fn_Setup_Release destroys them. The target is
// let go here, and the release reports one that is still valid.
void fn_Setup_Offline(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* me = frame.object();
    if (!self)
    {
        return;
    }
    fn_CombatManager_Toggle(actor, 0);
    fn_Cloth_Reset(actor);
    fn_Visible_Set(actor, 0);
    fn_Spawner_Notify(actor);
    fn_SetTarget(actor, kNoObject);
    fn_Grid_ReleaseCell(actor);
    fn_Dialog_EndSpeech(actor);
    fn_HeldWeapon_Release(actor);
    if (GetAt(self, mao_Attachment, 0) != kNoObject)
    {
        fn_Attachment_Release(actor, 0, 0);
    }
    fn_Fight_AttackDone(actor, 1);
    // Only the references are dropped, the points themselves stay in the level. The next online
    // setup of a fight over levels searches for them again.
    for (Var<ObjRef> v : {mo_Teleport_Level1, mo_Teleport_Level2, mo_Teleport_Level3})
    {
        Set(self, v, kNoObject);
    }
    const MATH_Vector still{};
    AI_Dyn_SetGravity(me, &still);
    AI_Col_ChangeZoneMaskA(me, 0, kAllBits);
    AI_Col_ChangeGeometryFlags(me, 0, kAllBits);
    AI_Dyn_SetFlags(me, 0x20000000, 0);
    // The mode watch makes the same call with a last argument of 0 when a rewind shows the body
    // again.
    AI_Mdf_SetDisabled(me, 6, -1, 1);
    // An actor already in the removal state keeps its running wait; a second offline call does not
    // set the timer back to 10.6.
    if (Get(self, mi_State) != kModesStateRemoval)
    {
        Diag_Hook("CrowMaster:: Setup Offline: State Set");
        Set(self, mi_State, kModesStateRemoval);
        Set(self, mf_Remove_Timer, kModesRemoveWait);
    }
    // Track 2 is left out because the death behaviour takes it over just below. Track 3 carries
    // the mode watch, so that stops as well.
    for (int track : {0, 1, 3, 4})
    {
        AI_Flow_StopTrack(track);
    }
    // Without a death function track 2 is neither stopped nor switched.
    if (AI_Function* death = FunctionIn(self, mfn_Bhv_Death))
    {
        AI_Flow_SwitchTrack(2, death);
    }
}

// Destroys what the CrowMaster holds, one piece after another, and returns as soon as one destroy
// does not answer kGoOn. What follows in the order is then left untouched and still referenced.
void fn_Setup_Release(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = Get(self, mo_Now_Me);
    if (const ObjRef flock = Get(self, mo_CrowManager); flock != kNoObject)
    {
        CrowManager::fn_Reset(flock);
    }
    const ObjRef target = Get(self, mo_Target);
    // A target that still leads to an object is only reported. The reference is cleared below in
    // either case, also when its object is already gone.
    if (ObjectOf(target))
    {
        Diag_Hook("AI Error: The Target is still valid. Impossible");
    }
    if (target != kNoObject)
    {
        fn_SetTarget(actor, kNoObject);
    }
    if (GetAt(self, mao_Attachment, 0) != kNoObject)
    {
        fn_Attachment_Release(actor, 0, 1);
    }
    fn_Spawner_ReleaseReference(actor);
    const bool skirtGone = DestroyHeld(self, mo_Clothing_Skirt,
                                       [&](ObjRef skirt)
                                       {
                                           // The skirt is taken off its father, and mo_Cloth_Root
                                           // is emptied with it because the mode watch moves
                                           // whatever object that variable names.
                                           AI_Obj_DetachFromFather(ObjectOf(skirt));
                                           Set(self, mo_Cloth_Root, kNoObject);
                                       });
    if (!skirtGone)
    {
        return;
    }
    const auto releaseOwner = [me](ObjRef smoke) { Enemies::fn_ReleaseOwner(smoke, me); };
    // The short circuit keeps the order: the smoke trail is not tried when destroying the robe
    // smoke did not go on.
    if (!DestroyHeld(self, mo_FX_RobeSmoke, releaseOwner) || !DestroyHeld(self, mo_FX_RobeSmokeTrail, releaseOwner))
    {
        return;
    }
    for (std::int64_t i = 0; i < kClothPieces; ++i)
    {
        OBJ_GameObject* cloth = ObjectOf(GetAt(self, mao_Cloth, i));
        if (!cloth)
        {
            continue;
        }
        if (AI_Obj_Destroy(cloth) != kGoOn)
        {
            return;
        }
        // Cleared only after the destroy went on, so a slot whose destroy stopped the procedure
        // still names its piece.
        SetAt(self, mao_Cloth, i, kNoObject);
    }
    if (!DestroyHeld(self, mo_HitFX, [me](ObjRef fx) { Enemies_FXCarrier::fn_Reference_Remove(fx, me); }) ||
        !DestroyHeld(self, mo_Soul, [](ObjRef soul) { Enemies::fn_ClearHolder(soul); }) ||
        !DestroyHeld(self, mo_Grabbed, [me](ObjRef grabbed) { Enemies_FXCarrier::fn_Reference_Remove(grabbed, me); }))
    {
        return;
    }
    // The result is ignored because nothing comes after this step.
    DestroyHeld(self, mo_Weapon_Held, [](ObjRef weapon) { Weapon::fn_MainHold_Clear(weapon, 1); });
}

} // namespace scripts::CrowMaster
