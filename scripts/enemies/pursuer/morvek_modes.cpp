// Morvek's actor modes: the offline set-up that builds it, the online set-up that gives it its tentacles,
// fore-arm copies and owned objects, and the removal that destroys and releases them again; the answers
// when an object it holds goes away, and its music events.
#include "scripts/enemies/common/common_bodyinit.h"
#include "scripts/enemies/common/common_setupvalues.h"
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/pursuer/morvek_answers.h"
#include "scripts/enemies/pursuer/morvek_glow.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/objects/io_manager.h"

namespace scripts::Morvek
{
namespace
{
// Every bit set; the removal passes it as the last argument of its zone mask call.
constexpr std::int32_t kAllBits = -1;
constexpr std::int32_t kModesAllGeometry = 255;
// The grid value that the offline set-up compares a cell with and writes into it, so the same
// number means both taken and to be taken.
constexpr std::int32_t kActorMark = 32;
constexpr std::int32_t kTeleportType = 17;
// The answer of AI_Obj_Destroy that DestroyHeld counts as success; any other answer means trying
// again later.
constexpr std::int32_t kDestroyed = 1000;
// Reads another model's block: the row TeleportLevel of kReads places the level at offset 0 of a
// marker. It must be used with a marker's instance, not with the Morvek's.
constexpr auto kMarkerLevel = CrossOf<std::int32_t>(kReads, "TeleportLevel");

// Ties a bone variable to the animation channel whose object it receives, with the text reported
// when the shape lacks that channel.
struct Bone
{
    Var<ObjRef> variable;
    std::int32_t channel;
    const char* missing;
};
// fn_Setup_Offline walks this table once, so a new bone needs just a row here and its variable.
// Channels 11 and 12 are asked for again by fn_Setup_Online, which makes them the two attachments.
constexpr Bone kBones[] = {
    {mo_Bone_Head, 30, "Head Channel not set"},
    {mo_Bone_Pelvis, 3, "Channel not in the shape set for the pelvis"},
    {mo_Bone_Spine, 2, "Channel not in the shape set for the spine"},
    {mo_Bone_LeftFoot, 4, "Channel not in the shape set for the left foot"},
    {mo_Bone_RightFoot, 5, "Channel not in the shape set for the right foot"},
    {mo_Bone_LeftForeArm, 11, "Channel not in the shape set for the left forearm"},
    {mo_Bone_RightForeArm, 12, "Channel not in the shape set for the right forearm"},
    {mo_Bone_LeftHand, 8, "Channel not in the shape set for the left hand"},
    {mo_Bone_BeamFlare, 96, "Channel not in the shape set for the left hand"},
};

// The hurt record the set-up clears: the unpacked fields of the last hurt message.
constexpr Var<std::int32_t> kHurtInts[] = {mi_Hurt_Type, mi_Hurt_Kind, mi_Hurt_Strength, mi_Hurt_Direction,
                                           mi_Hurt_Flags1};

// The music events of the pursuit (slots 0 to 3), then those of the final fight (4 to 7).
KeyCache<8>& MusicEvents()
{
    // Built on the first call and kept afterwards. The order matters: fn_Setup_SoundEvents picks a
    // group of four by adding 0 or 4 to the slot.
    static KeyCache<8> keys({KeySpec{type::SoundEvent, 0xF02F0000}, KeySpec{type::SoundEvent, 0xF02F0002},
                             KeySpec{type::SoundEvent, 0xF0140090}, KeySpec{type::SoundEvent, 0xF014008E},
                             KeySpec{type::SoundEvent, 0xF0140166}, KeySpec{type::SoundEvent, 0xF014016A},
                             KeySpec{type::SoundEvent, 0xF014016C}, KeySpec{type::SoundEvent, 0xF0140168}});
    // Refreshed on each call, before the caller can read an entry.
    keys.Refresh();
    return keys;
}
// One number for each of the eight entries of mai_Event_Ids. The copying loop runs to the count of
// that row, so this list must not become shorter than it.
constexpr std::int32_t kEventIds[] = {18, 17, 27, 26, 25, 24, 23, 22};

// Destroys the object the variable holds and clears it; false when the destroy did not answer 1000,
// so that the removal stops where it is and the next call tries again. A world that closes may have
// removed the object already.
// Unlike common::DestroyHeld, an object already gone is not destroyed again and its variable is cleared.
bool DestroyHeld(AI_Instance* self, Var<ObjRef> variable)
{
    // The variable is cleared when the object is gone already or its destroy answered 1000. On
    // another answer it keeps the reference, which lets the next attempt find the same object.
    OBJ_GameObject* held = ObjectOf(Get(self, variable));
    if (held && AI_Obj_Destroy(held) != kDestroyed)
    {
        return false;
    }
    Set(self, variable, kNoObject);
    return true;
}

// The removal's steps in their order; false when a destroy failed.
bool Remove(ObjRef actor, AI_Instance* self)
{
    // May run several times for one removal. After a failed destroy the next call starts from the
    // top: the spawner and the objects released before are cleared by then and are passed over,
    // while the calls to the managers are made again.
    const ObjRef me = Get(self, mo_Now_Me);
    // Mirrors the online mode, which adds the actor to this manager in final boss mode alone.
    if (InFinalBossMode(self) && ActorManagerInUse() && ObjectOf(Keys()[kActorManager]))
    {
        Actor_Manager::fn_RemoveActor(Keys()[kActorManager], Get(self, mi_AlliedType), me);
    }
    if (CombatManagerInUse() && ObjectOf(Keys()[kCombatManager]))
    {
        const ObjRef combat = Keys()[kCombatManager];
        Combat_Manager::fn_RemoveAttackerFromAll(combat, me);
        Combat_Manager::fn_Release(combat, Get(self, mi_AlliedType), me);
        if (Get(self, mo_Target) != kNoObject)
        {
            // The release alone frees the target: the attack-ready call stays named, not made.
            Diag_Hook("Combat_Manager::fn_Strategy_Attackers_SetAttackReady(mo_Now_Me, mo_Target, false)");
        }
    }
    if (ObjectOf(Keys()[kSectorManager]))
    {
        Sector_Manager::fn_RemoveIO(Keys()[kSectorManager], actor);
    }
    // Has to run while mi_HP still holds its last value, since that decides whether the spawner
    // hears of a kill or of a plain removal.
    fn_Spawner_Release(actor);
    for (Var<ObjRef> tentacle : kTentacles)
    {
        // Stops at the first tentacle that resists. If the third one fails, the first two are
        // already cleared and the remaining ones wait for the next attempt.
        if (!DestroyHeld(self, tentacle))
        {
            return false;
        }
    }
    // These objects are not the Morvek's own copies, so they are given back and not destroyed. The
    // variable is cleared even if the object no longer exists.
    for (Var<ObjRef> owned : kOwned)
    {
        if (const ObjRef object = Get(self, owned); ObjectOf(object))
        {
            Enemies::fn_ReleaseOwner(object, actor);
        }
        Set(self, owned, kNoObject);
    }
    // The fore-arms were made by Copy in the online set-up, so here they are destroyed. The
    // pursuit one may be empty, which DestroyHeld accepts.
    for (Var<ObjRef> copy : {mo_ForeArm_Left, mo_ForeArm_Right, mo_ForeArm_Pursuit})
    {
        if (!DestroyHeld(self, copy))
        {
            return false;
        }
    }
    // The hit entries refer to the fore-arm copies, and in the final fight also to the actor
    // itself. They own nothing, so they are just cleared once the copies are gone.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Hit_Object.count); ++i)
    {
        SetAt(self, mao_Hit_Object, i, kNoObject);
    }
    if (const ObjRef holder = Get(self, mo_LinkHolder); ObjectOf(holder))
    {
        Enemies_FXCarrier::fn_Reference_Remove(holder, actor);
    }
    // Comes last because it stops the tracks and sets the removed state, which must not happen
    // while a destroy still has to be tried again.
    fn_Remove_Finish(actor);
    return true;
}

// A copy of the template at the actor's position in its world, moved into the main world; 0 without a
// template.
ObjRef Copy(OBJ_GameObject* object, ObjRef templ)
{
    // An unset template gives no object and no report here; fn_Setup_Online has already reported
    // it.
    OBJ_GameObject* source = ObjectOf(templ);
    if (!source)
    {
        return kNoObject;
    }
    OBJ_GameObject* copy = AI_Obj_Duplicate(source, PositionOf(RefOf(object)), object);
    if (copy)
    {
        AI_Obj_SetWorldToMain(copy);
    }
    return RefOf(copy);
}

void ClearTeleports(AI_Instance* self)
{
    // Level 1 has one marker and the other levels a list each. A single loop serves both lists
    // because their rows have the same count, six.
    Set(self, mo_Teleport_Level1, kNoObject);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Teleport_Level2.count); ++i)
    {
        SetAt(self, mao_Teleport_Level2, i, kNoObject);
        SetAt(self, mao_Teleport_Level3, i, kNoObject);
    }
}

// A level-2 or higher marker takes the first free entry of its list; a full list drops it.
void Enlist(AI_Instance* self, Run<ObjRef> list, ObjRef marker)
{
    // An entry counts as free when it holds no object, so the lists have to be empty before a
    // search; fn_Remove_Finish clears them. With six entries, a seventh marker of the same level
    // is left out.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(list.count); ++i)
    {
        if (GetAt(self, list, i) == kNoObject)
        {
            SetAt(self, list, i, marker);
            return;
        }
    }
}

// Sorts the level's markers by their own level. With levels 1, 2, 1, 3 in that order,
// mo_Teleport_Level1 ends up with the third marker, because a later one replaces an earlier one,
// and each list gets one entry. A missing level 1 or 2 is reported, a missing level 3 is not.
void FindTeleports(AI_Instance* self)
{
    const ObjRef markers = Keys()[kLevelMarkers];
    std::int32_t count = 0;
    IO_Manager::fn_GetTypedIOCount(markers, &count, kTeleportType);
    if (count <= 0)
    {
        Diag_Hook("Morvek::fn_Setup_Online : Could not find any Level 1 teleport in level");
        return;
    }
    bool level1 = false;
    bool level2 = false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        ObjRef marker = kNoObject;
        IO_Manager::fn_GetTypedIO(markers, &marker, kTeleportType, i);
        const std::int32_t level = Get(InstanceOf(marker), kMarkerLevel);
        // Takes in 0 and negative levels as well as 1.
        if (level < 2)
        {
            Set(self, mo_Teleport_Level1, marker);
            level1 = true;
        }
        else if (level == 2)
        {
            Enlist(self, mao_Teleport_Level2, marker);
            level2 = true;
        }
        else
        {
            // Any level above 2 lands here, not just 3.
            Enlist(self, mao_Teleport_Level3, marker);
        }
    }
    if (!level1)
    {
        Diag_Hook("Morvek::fn_Setup_Online : Could not find any Level 1 teleport in level");
    }
    if (!level2)
    {
        Diag_Hook("Morvek::fn_Setup_Online : Could not find any Level 2 teleport in level");
    }
}
} // namespace

// The one place in these procedures that writes mi_ActorMode. Asking for the current mode does
// nothing, so a set-up is not repeated by a second request in a row. The mode is stored after the
// work, which means the set-ups still see the previous one, and a mode without a case is stored
// with no further work.
void fn_SetActorMode(ObjRef actor, std::int32_t mode)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || mode == Get(self, mi_ActorMode))
    {
        return;
    }
    switch (mode)
    {
    case kModeOffline:
        fn_Setup_Offline(actor);
        break;
    case kModeRemoved:
        if (!Remove(actor, self))
        {
            // Leaves the old mode in place, so the next request for removal passes the test above
            // and tries again.
            return;
        }
        break;
    case kModeOnline:
        if (InFinalBossMode(self) && ActorManagerInUse())
        {
            // Registered before the online set-up runs; Remove takes the actor out again under the
            // same mode test.
            Actor_Manager::fn_AddActor(Keys()[kActorManager], 1, Get(self, mo_Now_Me));
        }
        fn_Setup_Online(actor);
        break;
    default:
        break;
    }
    Set(self, mi_ActorMode, mode);
}

// Gives the actor its resting state: no motion, its collision zones, a grid cell, hit points,
// bones and an empty hurt record. Tracks 0 and 4 start last, so their behaviours find these values
// in place.
void fn_Setup_Offline(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    AI_Dyn_SetAuxValue2(object, 0.5f);
    const MATH_Vector still{};
    AI_Dyn_SetGravity(object, &still);
    AI_Dyn_SetSpeed(object, &still);
    common::Body_OnlineCollision(object, Get(self, mi_AlliedType));
    AI_Col_SetZoneCenter(object, 2, {0.0f, 0.0f, 1.5f});
    AI_Col_SetZoneSize(object, 2, {0.8f, 0.6f, 3.0f});
    AI_Obj_SetUpdateDisabled(object, 1);
    AI_Obj_ChangeMiscFlags(object, 2, 0);
    Set(self, mv_Grid_HeldCell, PositionOf(actor));
    const MATH_Vector at = Get(self, mv_Nav_Position);
    // The held flag is set here just for a cell that this call marked. A cell that already carries
    // the mark is left alone and the flag keeps its value.
    if (AI_Grid_GetCellAtPoint(&at) != kActorMark)
    {
        AI_Grid_SetCellAtPoint(&at, kActorMark);
        Set(self, mb_Grid_CellHeld, 1);
    }
    fn_Grid_OccupyCell(actor);
    // Stays at 1 if the query writes nothing.
    std::int32_t level = 1;
    Global::fni_GetDifficulty(kNoObject, &level);
    Diag_Hook("i_DifficultyLevel ", {static_cast<float>(level)});
    // Without a factor for the level the bases stay as the data gives them. Otherwise they are
    // overwritten with the scaled and rounded value: a base of 100 and a factor of 1.5 would give
    // 150. The step therefore expects unscaled bases.
    if (const auto scale = common::DifficultyFactor(level))
    {
        const float factor = *scale;
        Set(self, mi_HP_Base, AI_RoundToInt(static_cast<float>(Get(self, mi_HP_Base)) * factor));
        Set(self, mi_HeadHP_Base, AI_RoundToInt(static_cast<float>(Get(self, mi_HeadHP_Base)) * factor));
    }
    // A zero is reported but does not stop the set-up. It matters later, as fn_Spawner_Release
    // takes zero hit points for a kill.
    if (Get(self, mi_HP_Base) == 0)
    {
        Diag_Hook("AI Error: Actor Invalid HP");
    }
    if (Get(self, mi_HeadHP_Base) == 0)
    {
        Diag_Hook("AI Error: Actor Invalid Head HP");
    }
    // Copied after the scaling, so that the actor starts with the full scaled amount.
    Set(self, mi_HP, Get(self, mi_HP_Base));
    Set(self, mi_HeadHP, Get(self, mi_HeadHP_Base));
    for (const Bone& bone : kBones)
    {
        OBJ_GameObject* channel = AI_Ani_GetChannelObject(object, bone.channel);
        // A missing channel is reported and the loop goes on, so code that uses a bone variable
        // has to allow for an empty one.
        if (!channel)
        {
            Diag_Hook(bone.missing);
        }
        Set(self, bone.variable, RefOf(channel));
    }
    // The integers go through the table; the two vectors and the damage have other types and are
    // cleared one by one below.
    for (Var<std::int32_t> field : kHurtInts)
    {
        Set(self, field, 0);
    }
    Set(self, mv_Hurt_AttackerPosition, MATH_Vector{});
    Set(self, mv_Hurt_Direction, MATH_Vector{});
    Set(self, mf_Hurt_Damage, 0.0f);
    AI_Flow_SwitchTrack(0, Keys().Function(kUpkeepFn));
    AI_Flow_SwitchTrack(4, Keys().Function(kAttachmentsFn));
}

// Builds what the Morvek needs to act: teleports and target for the final fight, fore-arm and
// tentacle copies, ownership, then the hit and attachment lists. The lists come after the copies
// because they store references to them.
void fn_Setup_Online(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const bool pursuit = InPursuitMode(self);
    if (InFinalBossMode(self))
    {
        FindTeleports(self);
        // Global object 0 becomes the target, and the Morvek is turned to face it. With the target
        // at (10, 0, 0) and the Morvek at (4, 0, 0) the difference is (6, 0, 0), so the sight
        // becomes (1, 0, 0).
        Set(self, mo_Target, RefOf(AI_Glob_GetObject(0)));
        if (const ObjRef target = Get(self, mo_Target); target != kNoObject)
        {
            const MATH_Vector to = COL_Sub(PositionOf(target), Get(self, mv_Nav_Position));
            MATH_Vector sight{};
            AI_Vec_Normalize(&to, &sight);
            AI_Obj_SetSightAndUp(object, sight, {0.0f, 0.0f, 1.0f});
        }
    }
    AI_Col_ChangeZoneMaskA(object, 5, 2);
    AI_Col_ChangeGeometryFlags(object, kModesAllGeometry, 0);
    AI_Col_SetZoneCenter(object, 1, {0.0f, 0.0f, 1.35f});
    // Missing templates are reported and the set-up goes on; Copy then returns no object for them.
    if (Get(self, mo_Template_ForeArm) == kNoObject)
    {
        Diag_Hook("Enemies::Morvek : ForeArm template not set");
    }
    if (Get(self, mo_Template_Tentacule) == kNoObject)
    {
        Diag_Hook("Enemies::Morvek : Tentacule template not set");
    }
    if (pursuit && Get(self, mo_Template_PursuitForeArm) == kNoObject)
    {
        Diag_Hook("Enemies::Morvek : ForeArm template not set");
    }
    // Two separate copies of one template, so each side can be destroyed on its own.
    Set(self, mo_ForeArm_Left, Copy(object, Get(self, mo_Template_ForeArm)));
    Set(self, mo_ForeArm_Right, Copy(object, Get(self, mo_Template_ForeArm)));
    if (pursuit)
    {
        Set(self, mo_ForeArm_Pursuit, Copy(object, Get(self, mo_Template_PursuitForeArm)));
    }
    // Tentacle ids run from 1 to 8 and their variables from 0 to 7: id 8 is kept in kTentacles[7].
    // fn_Setup_OnTentaculeDestroy relies on the same shift.
    for (std::int32_t id = 1; id <= 8; ++id)
    {
        const ObjRef tentacle = Copy(object, Get(self, mo_Template_Tentacule));
        Set(self, kTentacles[id - 1], tentacle);
        if (tentacle != kNoObject)
        {
            // Hands the tentacle its id, the number by which fn_Setup_OnTentaculeDestroy later
            // finds its variable. A copy that was not made is skipped.
            Morvek_Tentacule::fn_SetOwner(tentacle, actor, id);
        }
    }
    for (Var<ObjRef> owned : kOwned)
    {
        Enemies::fn_SetOwner(Get(self, owned), actor);
    }
    SetAt(self, mao_Hit_Object, 0, Get(self, mo_ForeArm_Left));
    SetAt(self, mao_Hit_Object, 1, Get(self, mo_ForeArm_Right));
    // Slot 2 depends on the mode: the extra fore-arm in the pursuit, the actor itself in the final
    // fight. The message track treats index 2 differently in the pursuit for this reason.
    SetAt(self, mao_Hit_Object, 2, pursuit ? Get(self, mo_ForeArm_Pursuit) : actor);
    SetAt(self, mao_Attachment, 0, RefOf(AI_Ani_GetChannelObject(object, 11)));
    SetAt(self, mao_Attachment, 1, RefOf(AI_Ani_GetChannelObject(object, 12)));
    fn_FX_Flash_Start(actor);
    for (std::int32_t i = 0; i < 3; ++i)
    {
        SetAt(self, mai_Hit_State, i, 2);
    }
    // Index -1 stands for no single hit object; the message track's HitIndex lets the same value
    // through.
    fn_Hit_Disable(actor, -1);
    AI_Obj_SetUpdateDisabled(object, 1);
}

// The part of the removal that has no failing step. The target and the grid cell are let go first,
// while the actor's variables still name them; then it is made still, hidden and cut off from
// collision.
void fn_Remove_Finish(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    fn_SetTarget(actor, kNoObject);
    fn_Grid_ReleaseCell(actor);
    const MATH_Vector still{};
    AI_Dyn_SetGravity(object, &still);
    // Undoes the online set-up, with the arguments turned round: there the geometry call passes
    // 255 and 0, here 0 and 255.
    AI_Col_ChangeZoneMaskA(object, 0, kAllBits);
    AI_Col_ChangeGeometryFlags(object, 0, kModesAllGeometry);
    AI_Dyn_SetFlags(object, 0x20000000, 0);
    AI_Mdf_SetDisabled(object, 6, -1, 1);
    fn_Visuals_Show(actor, 0);
    ClearTeleports(self);
    // Covers the five tracks of kModel.data, among them 0 and 4, which the offline set-up started.
    for (int track = 0; track <= 4; ++track)
    {
        AI_Flow_StopTrack(track);
    }
    Set(self, mi_State, kStateRemoved);
}

// Tells the spawner once how its child ended, then drops the link on both sides. With mo_Spawner
// cleared, a repeated removal attempt returns early and does not report the actor twice.
void fn_Spawner_Release(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef spawner = Get(self, mo_Spawner);
    if (spawner == kNoObject)
    {
        return;
    }
    const ObjRef me = Get(self, mo_Now_Me);
    // Hit points left mean that the actor was just taken away; zero means that it was killed.
    if (Get(self, mi_HP) != 0)
    {
        Enemies_Spawner::fn_Child_Remove(spawner, me);
    }
    else
    {
        Enemies_Spawner::fn_Msg_ChildActorKilled(spawner, me);
    }
    Enemies_Spawner::fn_Child_RemoveReference(spawner, me);
    Set(self, mo_Spawner, kNoObject);
}

// Forgets a tentacle without destroying it, so that the removal does not act on its old reference.
// An id outside 1 to 8 is reported and changes nothing, as id - 1 would leave the table.
void fn_Setup_OnTentaculeDestroy(ObjRef actor, std::int32_t id)
{
    Procedure frame(actor, kModel);
    if (id < 1 || id > 8)
    {
        Diag_Hook("Enemy_Morvek::fn_Setup_OnTentaculeDestroy: Invalid tentacule ID to destroy");
        return;
    }
    Set(frame.instance(), kTentacles[id - 1], kNoObject);
}

void Remove_reference(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || object == kNoObject)
    {
        return;
    }
    const AI_Model* spawner = ADDR32_ToPtrAs<AI_Model>(Keys()[kSpawnerModel]);
    // The spawner is recognised by its model, not by comparing the object with mo_Spawner. If the
    // model cannot be found, the test is skipped and the object is looked for among the owned
    // ones.
    if (spawner && AI_Inst_IsModel(ObjectOf(object), spawner) != 0)
    {
        Set(self, mo_Spawner, kNoObject);
        return;
    }
    for (Var<ObjRef> owned : kOwned)
    {
        // Clears the first variable that refers to the object and stops there.
        if (Designates(Get(self, owned), object))
        {
            Set(self, owned, kNoObject);
            return;
        }
    }
    Diag_Hook("Morvek::Remove_reference : Object Model Type is NOT supported");
}

void fn_Setup_SoundEvents(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // Entries 0 to 3 belong to the pursuit, 4 to 7 to the final fight: slot 2 takes entry 2 in the
    // one and entry 6 in the other. Outside final boss mode the pursuit's group is used.
    const std::size_t first = InFinalBossMode(self) ? 4 : 0;
    for (std::int32_t i = 0; i < 4; ++i)
    {
        SetAt(self, ma_Music_Events, i, MusicEvents()[first + static_cast<std::size_t>(i)]);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mai_Event_Ids.count); ++i)
    {
        SetAt(self, mai_Event_Ids, i, kEventIds[i]);
    }
}

} // namespace scripts::Morvek
