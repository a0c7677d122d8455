/*
 * Runs a container that can be smashed for its content, which is an object, a weapon or a found
 * item. bhv_Init loads the saved state and starts the message loop on track 0; a qualifying hurt
 * or a switch-on marks the container broken and moves it to track 2, where bhv_Broken hands out
 * the content and shows the replacement. A nonzero mf_BreakTime is the broken state that the other
 * functions test. mb_CellBlocked and the two content flags record what has already been applied,
 * so bhv_Sync can bring the world back in line when they disagree with the state. Only the broken
 * state is saved, under the owner key.
 */
#include "scripts/objects/io_breakablecontainer.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimdfeffect.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/vec3.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/hint_manager.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::IO_BreakableContainer
{
namespace
{
// Zero while the container is whole; fn_Break stamps the current time here.
constexpr auto mf_BreakTime = VarOf<float>(kVars, "mf_BreakTime");
constexpr auto mb_ContentGiven = VarOf<std::int32_t>(kVars, "mb_ContentGiven");
constexpr auto mi_ProgressFlag = VarOf<std::int32_t>(kVars, "mi_ProgressFlag");
constexpr auto mi_ContentKind = VarOf<std::int32_t>(kVars, "mi_ContentKind");
constexpr auto mf_Param16 = VarOf<float>(kVars, "mf_Param16");
constexpr auto mf_Weight = VarOf<float>(kVars, "mf_Weight");
constexpr auto mo_DroppedWeapon = VarOf<std::uint32_t>(kVars, "mo_DroppedWeapon");
constexpr auto mi_SizeClass = VarOf<std::int32_t>(kVars, "mi_SizeClass");
constexpr auto mo_ContentObject = VarOf<std::uint32_t>(kVars, "mo_ContentObject");
constexpr auto mo_ContentWeapon = VarOf<std::uint32_t>(kVars, "mo_ContentWeapon");
constexpr auto mf_Param48 = VarOf<float>(kVars, "mf_Param48");
// Set only while this container has marked its grid cell, so blocking and unblocking each act
// once.
constexpr auto mb_CellBlocked = VarOf<std::int32_t>(kVars, "mb_CellBlocked");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
// Written together with mb_ContentGiven by the give and take-back functions; bhv_Sync looks for
// the two differing.
constexpr auto mb_ContentSynced = VarOf<std::int32_t>(kVars, "mb_ContentSynced");
// Derived from the content kind in bhv_Init.
constexpr auto mb_Sturdy = VarOf<std::int32_t>(kVars, "mb_Sturdy");
constexpr auto mk_BreakSound = VarOf<std::uint32_t>(kVars, "mk_BreakSound");
constexpr auto mo_Replacement = VarOf<std::uint32_t>(kVars, "mo_Replacement");
// A weapon whose state persists keeps it at byte 328 of its block.
constexpr auto kWeaponPersists = VarOf<std::int32_t>(Weapon::kVars, "mi_Value328");

constexpr std::int32_t kObject = 1;
constexpr std::int32_t kWeapon = 2;
constexpr std::int32_t kFoundItem = 3;
// Set to let the object wait for messages. The flag calls take the bits to set first and the bits
// to clear second.
constexpr std::int32_t kWaitForMessage = 0x4000;
constexpr std::uint32_t kBodyOff = 0x40000;
constexpr std::int32_t kCellBlocked = 32;
constexpr std::int32_t kFoundReport = 125;
constexpr std::int32_t kSoundGroup = 2;
// Three units, squared.
constexpr float kNearSquared = 9.0f;
constexpr std::uint32_t kSmallSound = 0xF0130018;
constexpr std::uint32_t kLargeSound = 0xF00600A4;
// Indexed by the size class modulo four.
constexpr float kWeights[] = {10.0f, 50.0f, 200.0f, 1000.0f};
constexpr std::int32_t kRangeBits = 0x30000;
constexpr std::int32_t kSecondRange = 0x20000;

// Every function here asks this instead of keeping a separate flag, so anything that resets the
// time to zero makes the container whole again.
bool Broken(const AI_Instance* self)
{
    return Get(self, mf_BreakTime) != 0.0f;
}

void Rumble(OBJ_GameObject* container, float seconds, std::int32_t strength)
{
    static KeyCache keys({KeySpec{type::Object, 0x320031FA}});
    keys.Refresh();
    const MATH_Vector actor = PositionOf(kMainActor);
    const MATH_Vector at = PositionOf(RefOf(container));
    // Squared distances are compared, so no root is needed: an actor 2 units away gives 4 and
    // feels the rumble, while one at exactly 3 gives 9 and does not.
    if (ObjectOf(kMainActor) && MATH_Vec3DistanceSq(&actor, &at) < kNearSquared)
    {
        FX_Manager::fn_Rumble_Add(keys[0], 1, seconds, strength, strength);
    }
}

// What every break does before its effects: the container breaks, frees its cell and wakes.
void Smash(OBJ_GameObject* container)
{
    // Stamping the break time first makes Broken true at once, so a second hurt in the same batch
    // of messages is ignored.
    fn_Break(RefOf(container));
    fn_UnblockCell(RefOf(container));
    // Clears the wait bit set by the message loop so that the track started next can run;
    // bhv_Broken sets it again.
    AI_Obj_ChangeExtendedBits(container, 0, kWaitForMessage);
}

void StartBroken(AI_Function* broken)
{
    // Track 2 holds the one-time aftermath, apart from the message loop on track 0.
    AI_Flow_SwitchTrack(2, broken);
}

void BreakEffects(OBJ_GameObject* container, const AI_Instance* self, AI_Function* broken)
{
    AI_Mdf_SignalType28(container, 0, 0);
    AI_Snd_PlayEvent(container, kSoundGroup, Get(self, mk_BreakSound));
    StartBroken(broken);
}

// Whether the hurt word breaks the container: kind 3 or 2 only when it is not sturdy, kind 4 with sub-kind
// 1 always.
bool Breaks(const AI_Instance* self, std::int32_t hurt)
{
    // The low four bits are the kind and the next four the sub-kind. 0x14 is kind 4, sub-kind 1,
    // and breaks even a sturdy container; 0x24 is kind 4, sub-kind 2, and breaks none; 0x03 breaks
    // only one that is not sturdy.
    const std::int32_t kind = hurt & 0xF;
    const std::int32_t sub = hurt >> 4 & 0xF;
    const bool sturdy = Get(self, mb_Sturdy) != 0;
    return (kind == 3 && !sturdy) || (kind == 4 && sub == 1) || (kind == 2 && !sturdy);
}

void SetCell(OBJ_GameObject* container, std::int32_t value)
{
    // The cell is found from the position at the time of the call, so blocking and unblocking
    // reach the same cell only if the container has not moved in between.
    const MATH_Vector at = PositionOf(RefOf(container));
    AI_Grid_SetCellAtPoint(&at, value);
}

// Whether a weapon keeps its state (none counts as keeping it); the weapon's block is only read.
bool Persists(ObjRef weapon)
{
    const AI_Instance* instance = InstanceOf(weapon);
    // The model test must come before the read, because kWeaponPersists is an offset into a Weapon
    // block. An object of another model therefore counts as keeping its state.
    return weapon == kNoObject || !IsOfModel(instance, Weapon::kModel) || Get(instance, kWeaponPersists) != 0;
}

// The cache is shared by all containers and refreshed on each call, so callers should fetch the
// function anew and not hold on to it.
KeyCache<1>& BrokenFunction()
{
    static KeyCache keys({KeySpec{type::Function, kBrokenKey}});
    keys.Refresh();
    return keys;
}
} // namespace

int bhv_Messages()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Function* broken = BrokenFunction().Function(0);
    // Must precede the message loop: Smash clears this bit, and setting it afterwards would undo
    // the wake.
    AI_Obj_ChangeExtendedBits(object, kWaitForMessage, 0);
    ForEachMessage(object,
                   [&](const AI_Message& message)
                   {
                       if (message.id == objects::kMsgHurt && !Broken(self) && Breaks(self, message.i1))
                       {
                           Smash(object);
                           Rumble(object, 0.15f, 150);
                           BreakEffects(object, self, broken);
                       }
                       else if (message.id == objects::kMsgSwitchOn && !Broken(self))
                       {
                           // A switch-on breaks even a sturdy container, and without the rumble.
                           Smash(object);
                           BreakEffects(object, self, broken);
                       }
                       else if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                       {
                           fn_Mem_Save(RefOf(object));
                       }
                   });
    return kGoOn;
}

// Prepares the container in a fixed order: the owner key is settled before the saved state is
// loaded, and the state is loaded before the code chooses between the broken and the whole setup.
int bhv_Init()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef container = RefOf(object);
    const std::int32_t kind = Get(self, mi_ContentKind);
    const bool transient = kind == kObject || (kind == kWeapon && !Persists(Get(self, mo_ContentWeapon)));
    // Dropping the owner key makes both fn_Mem_Save and fn_Mem_Load return early, so this must
    // happen before the load below.
    if (transient)
    {
        // Such containers come back whole with their level.
        Set(self, mk_owner, objects::kNone);
    }
    AI_Obj_ChangeExtendedBits(object, kWaitForMessage, 0);
    const std::int32_t size = Get(self, mi_SizeClass);
    // The class packs two choices: the group of four picks the sound and the remainder picks the
    // weight. Class 6 gets the large sound and weight 200; class 9 keeps the sound it already has
    // and gets weight 50. The range check also keeps a negative class from indexing before
    // kWeights.
    if (size >= 0 && size < 12)
    {
        if (size < 8)
        {
            Set(self, mk_BreakSound, size < 4 ? kSmallSound : kLargeSound);
        }
        Set(self, mf_Weight, kWeights[size % 4]);
        Set(self, mf_Param16, 4.0f);
        Set(self, mf_Param48, 20.0f);
    }
    else
    {
        Diag_Hook("IO_BreakableContainer: unknown size class");
    }
    AI_Inst_SetStateByte(object, 64);
    AI_Msg_EnableReceive(object);
    AI_Obj_ChangeMiscFlags(object, 3, 0);
    AI_Col_SetZoneUserByte(object, 2, 64);
    AI_Col_ChangeZoneMaskB(object, 64, 0);
    objects::CheckOwnerKey(Get(self, mk_owner), "IO_BreakableContainer: the owner key is not the object's own key");
    if (!AI_Obj_TestExtendedFlags(object, 0x1000))
    {
        Diag_Hook("IO_BreakableContainer: the object lacks extended flag 0x1000");
    }
    // May call fn_Break, which is why Broken is tested only after it.
    fn_Mem_Load(container);
    if (Broken(self))
    {
        fn_ShowReplacement(container);
    }
    else
    {
        const MATH_Vector at = PositionOf(container);
        // A container outside the grid, or in a level without one, leaves its cell flag clear.
        if (AI_Grid_GetCount() > 0 && AI_Grid_IsPointInside(&at))
        {
            fn_BlockCell(container);
        }
        IO_Manager::fn_AddTypedIO(IO_Manager::Object(), objects::kTypeContainer, container);
        if (OBJ_GameObject* replacement = ObjectOf(Get(self, mo_Replacement)))
        {
            // The replacement is kept disabled and without collision until fn_ShowReplacement
            // reverses both.
            AI_Obj_SetUpdateDisabled(replacement, 1);
            AI_Col_ChangeGeometryFlags(replacement, 0, 255);
        }
    }
    AI_Flow_SwitchTrack(0, keys.Function(0));
    // Weapons and found items make the container sturdy, so hurts of kind 2 and 3 no longer break
    // it.
    Set(self, mb_Sturdy, kind == kWeapon || kind == kFoundItem ? 1 : 0);
    return kGoOn;
}

// Reapplies the physical state when the break time and the cell flag disagree. A normal break
// already clears the flag, so it needs nothing here.
int bhv_Sync()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef container = RefOf(object);
    const bool blocked = Get(self, mb_CellBlocked) != 0;
    if (Broken(self) && blocked)
    {
        AI_Dyn_SetFlags(object, kBodyOff, 0);
        AI_Col_ChangeZoneMaskA(object, 0, 0xFFFF);
        AI_Col_ChangeGeometryFlags(object, 0, 255);
        AI_Obj_SetUpdateDisabled(object, 1);
        AI_Obj_ChangeVisualFlags(object, 0, 8);
        fn_UnblockCell(container);
    }
    else if (!Broken(self) && !blocked)
    {
        // Undoes the other branch call by call, and also rejoins the manager's list, which
        // fn_Break left.
        AI_Dyn_SetFlags(object, 0, kBodyOff);
        AI_Col_ChangeZoneMaskA(object, 0xFFFF, 0);
        AI_Col_ChangeGeometryFlags(object, 255, 0);
        AI_Obj_SetUpdateDisabled(object, 0);
        AI_Obj_ChangeVisualFlags(object, 8, 0);
        fn_BlockCell(container);
        IO_Manager::fn_AddTypedIO(IO_Manager::Object(), objects::kTypeContainer, container);
    }
    // The functions here write both flags together, so a difference means mb_ContentGiven was
    // reset elsewhere and the handout has to be reversed.
    if (!Get(self, mb_ContentGiven) && Get(self, mb_ContentSynced))
    {
        fn_TakeBackContent(container);
    }
    return kGoOn;
}

// Finishes a break on its own track. fn_GiveContent does not check whether the content was already
// given, so this must run once per break; stopping the track sees to that.
int bhv_Broken()
{
    const ObjRef container = RefOf(AI_CurObject);
    // After Smash this repeats the collision and list changes to no effect but renews the break
    // time, and the cell call returns early.
    fn_Break(container);
    fn_UnblockCell(container);
    fn_GiveContent(container);
    fn_ShowReplacement(container);
    AI_Flow_StopCurrentTrack();
    AI_Obj_ChangeExtendedBits(AI_CurObject, kWaitForMessage, 0);
    return kGoOn;
}

int bhv_Remove()
{
    const ObjRef container = RefOf(AI_CurObject);
    // Saved first, while the instance still holds its state.
    fn_Mem_Save(container);
    // A broken container has already left the list and freed its cell in the break itself.
    if (!Broken(AI_CurInstance))
    {
        if (IO_Manager::Ready())
        {
            IO_Manager::fn_RemoveTypedIO(IO_Manager::Object(), objects::kTypeContainer, container);
        }
        fn_UnblockCell(container);
    }
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

void fn_IsBroken(ObjRef container, std::int32_t* out)
{
    // A reference that yields no container instance answers 0, the same as a whole one.
    Procedure frame(container, kModel);
    *out = frame.instance() && Broken(frame.instance()) ? 1 : 0;
}

// Changes state only: it gives no content, plays no effect and does not free the cell, which
// callers do separately.
void fn_Break(ObjRef container)
{
    Procedure frame(container, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    IO_Manager::fn_RemoveTypedIO(IO_Manager::Object(), objects::kTypeContainer, container);
    AI_Dyn_SetFlags(frame.object(), kBodyOff, 0);
    Set(self, mf_BreakTime, AI_Time_GetCurrent());
    AI_Col_ChangeZoneMaskA(frame.object(), 0, 0xFFFF);
    AI_Col_ChangeGeometryFlags(frame.object(), 0, 255);
}

// A quieter way to break: it plays no break sound, rumbles slightly less than a hurt, and does
// nothing to a container already broken.
void fn_BreakBySweep(ObjRef container)
{
    Procedure frame(container, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Broken(self))
    {
        return;
    }
    Smash(frame.object());
    Rumble(frame.object(), 0.125f, 140);
    AI_Mdf_SignalType28(frame.object(), 0, 0);
    StartBroken(BrokenFunction().Function(0));
}

void fn_BlockCell(ObjRef container)
{
    Procedure frame(container, kModel);
    AI_Instance* self = frame.instance();
    // The flag makes repeated calls harmless, and without a grid nothing is written or recorded.
    if (!self || Get(self, mb_CellBlocked) || AI_Grid_GetCount() <= 0)
    {
        return;
    }
    SetCell(frame.object(), kCellBlocked);
    Set(self, mb_CellBlocked, 1);
}

void fn_UnblockCell(ObjRef container)
{
    Procedure frame(container, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !Get(self, mb_CellBlocked) || AI_Grid_GetCount() <= 0)
    {
        return;
    }
    // The write flag is raised only around the write that clears the cell and lowered straight
    // after, so later grid writes are unaffected.
    AI_Grid_SetWriteFlags(1);
    SetCell(frame.object(), 0);
    AI_Grid_SetWriteFlags(0);
    Set(self, mb_CellBlocked, 0);
}

// Dispatches on the content kind and then sets both flags, even for an unknown kind or a content
// reference that leads to no object.
void fn_GiveContent(ObjRef container)
{
    Procedure frame(container, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    switch (Get(self, mi_ContentKind))
    {
    case kObject:
        fn_GiveObject(container);
        break;
    case kWeapon:
        fn_GiveWeapon(container);
        break;
    case kFoundItem:
        fn_NotifyHintManager(container, 1);
        fn_SetProgressFlag(container, 0);
        break;
    default:
        break;
    }
    Set(self, mb_ContentSynced, 1);
    Set(self, mb_ContentGiven, 1);
}

// Only a found item is really reversed, with the opposite arguments to fn_GiveContent. Copies of
// objects and weapons already handed out are left alone, though the flags are cleared for every
// kind.
void fn_TakeBackContent(ObjRef container)
{
    Procedure frame(container, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, mi_ContentKind) == kFoundItem)
    {
        // The profile flag stays set: nothing takes a found flag back.
        fn_SetProgressFlag(container, 1);
        fn_NotifyHintManager(container, 0);
    }
    Set(self, mb_ContentSynced, 0);
    Set(self, mb_ContentGiven, 0);
}

// Places a copy half a unit above the container. The instance is not tested here, since
// fn_GiveContent has already returned if it is missing.
void fn_GiveObject(ObjRef container)
{
    Procedure frame(container, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* content = ObjectOf(Get(self, mo_ContentObject));
    if (!content)
    {
        return;
    }
    const MATH_Vector at = PositionOf(container);
    AI_Obj_Duplicate(content, {at.x, at.y, at.z + 0.5f}, frame.object());
    // Forgetting the source means a second call finds no content and gives nothing.
    Set(self, mo_ContentObject, kNoObject);
}

void fn_GiveWeapon(ObjRef container)
{
    static KeyCache keys({KeySpec{type::Model, Weapon::kModelKey}});
    keys.Refresh();
    Procedure frame(container, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* weapon = ObjectOf(Get(self, mo_ContentWeapon));
    if (!weapon)
    {
        return;
    }
    const MATH_Vector at = PositionOf(container);
    OBJ_GameObject* copy = AI_Obj_Duplicate(weapon, {at.x, at.y, at.z + 1.0f}, frame.object());
    // Recorded before the null test, so a failed copy also replaces the previous reference. Unlike
    // fn_GiveObject, the source reference is kept.
    Set(self, mo_DroppedWeapon, RefOf(copy));
    if (!copy)
    {
        return;
    }
    AI_Obj_SetUpdateDisabled(copy, 0);
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(keys[0]);
    // Only a copy that runs the Weapon model is told to drop; any other object stays where it was
    // placed.
    if (model && AI_Inst_IsModel(copy, model))
    {
        Weapon::fn_Action_DropOnGround(RefOf(copy));
    }
}

void fn_NotifyHintManager(ObjRef container, std::int32_t value)
{
    static KeyCache keys({KeySpec{type::Object, Hint_Manager::kObjectKey}});
    keys.Refresh();
    Procedure frame(container, kModel);
    // The value is 1 when the item is found and 0 when it is taken back, with the container as
    // sender.
    AI_Message message = objects::EventMessage(frame.self(), kFoundReport, value);
    AI_Msg_Send(keys.Object(0), &message);
}

void fn_SetProgressFlag(ObjRef container, std::int32_t skip)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    Procedure frame(container, kModel);
    const std::int32_t flag = Get(frame.instance(), mi_ProgressFlag);
    // Zero means the container has no progress flag, which is why the numbering starts at one.
    if (flag == 0)
    {
        return;
    }
    const std::int32_t base = flag & ~kRangeBits;
    // The range bits are stripped and then choose the offset: 5 becomes index 4, while 0x20005
    // becomes 5 + 19 = 24. The second range thus starts at index 20, for 0x20001.
    const std::int32_t index = WrappingSum(base, (flag & kRangeBits) == kSecondRange ? 19 : -1);
    Global::fn_RecordProfileFlag0(keys[0], index, skip);
}

void fn_ShowReplacement(ObjRef container)
{
    Procedure frame(container, kModel);
    OBJ_GameObject* replacement = ObjectOf(Get(frame.instance(), mo_Replacement));
    if (!replacement)
    {
        return;
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    // Position and facing are copied at the moment of showing, so the replacement appears where
    // the container now stands; only then are its updates and collision turned on.
    AI_Obj_SetPosition(replacement, PositionOf(container));
    AI_Obj_SetSight(replacement, sight);
    AI_Obj_SetUpdateDisabled(replacement, 0);
    AI_Col_ChangeGeometryFlags(replacement, 255, 0);
}

void fn_Mem_Save(ObjRef container)
{
    Procedure frame(container, kModel);
    const AI_Instance* self = frame.instance();
    // A container without an owner key, including those cleared in bhv_Init, is never written.
    if (!self || Get(self, mk_owner) == objects::kNone)
    {
        return;
    }
    objects::SavedState state;
    state.hasValue = true;
    state.value = Broken(self) ? 1 : 0;
    objects::SaveRecord(Get(self, mk_owner), "", state);
}

void fn_Mem_Load(ObjRef container)
{
    Procedure frame(container, kModel);
    const AI_Instance* self = frame.instance();
    if (!self || Get(self, mk_owner) == objects::kNone)
    {
        return;
    }
    objects::SavedState state;
    // A missing record or a stored 0 leaves the container whole.
    if (objects::LoadRecord(Get(self, mk_owner), "", &state) == objects::LoadResult::Restored && state.hasValue &&
        state.value != 0)
    {
        // Marks the container broken with the time of loading, not of the original break. Track 2
        // is not started, so the content is not handed out again; bhv_Init shows the replacement.
        fn_Break(container);
        AI_Obj_SetUpdateDisabled(frame.object(), 1);
    }
}

} // namespace scripts::IO_BreakableContainer
