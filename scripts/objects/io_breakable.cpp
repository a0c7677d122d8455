/*
 * Runs an object that breaks once, throws out debris, swaps its intact parts for broken ones and
 * tells others about it. The message function on track 0 filters hurts and switch messages, sets
 * the health to 0 and starts the break function on track 2, which walks mi_Stage up to 12. Set-up
 * gives 90 health and then lets the saved record replace it, so an object saved with no health
 * comes back at the last stage and without a message function. The record keeps the health and the
 * broken flag; the stage is derived from the health on loading.
 */
#include "scripts/objects/io_breakable.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/vec3.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_shake.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/coordination/modelkeys.h"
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
#include "scripts/player/talvan.h"

namespace scripts::IO_Breakable
{
namespace
{
// The start time of the current wave for each debris slot; a piece is due once its own
// maf_DebrisDelay has passed since then.
constexpr auto maf_DebrisTime = ArrayOf<float>(kVars, "maf_DebrisTime");
// Set to 1 by fn_ShowBroken and saved, so that loading knows which set of parts to show.
constexpr auto mb_Broken = VarOf<std::int32_t>(kVars, "mb_Broken");
constexpr auto mf_Health = VarOf<float>(kVars, "mf_Health");
// Even stages up to 10 wait for health or debris, stages 1, 5 and 9 fire once, and 12 is the end.
// Stages 3, 7 and 11 are stepped over.
constexpr auto mi_Stage = VarOf<std::int32_t>(kVars, "mi_Stage");
// Set when a piece has been thrown and cleared only at set-up, so a later wave does not throw the
// same piece again.
constexpr auto mai_DebrisSpawned = RunOf<std::int32_t>(kVars, "mai_DebrisSpawned");
constexpr auto maf_DebrisDelay = ArrayOf<float>(kVars, "maf_DebrisDelay");
constexpr auto maf_NotifyDelay = ArrayOf<float>(kVars, "maf_NotifyDelay");
constexpr auto mk_BreakSound = VarOf<std::uint32_t>(kVars, "mk_BreakSound");
constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
constexpr auto mao_BrokenParts = RunOf<std::uint32_t>(kVars, "mao_BrokenParts");
constexpr auto mi_ProgressFlag = VarOf<std::int32_t>(kVars, "mi_ProgressFlag");
constexpr auto mao_DebrisEmitters = RunOf<std::uint32_t>(kVars, "mao_DebrisEmitters");
// Chooses who may break the object; Qualifies spells out the values 0 to 5.
constexpr auto mi_AttackerFilter = VarOf<std::int32_t>(kVars, "mi_AttackerFilter");
constexpr auto mao_Debris = RunOf<std::uint32_t>(kVars, "mao_Debris");
constexpr auto mao_IntactParts = RunOf<std::uint32_t>(kVars, "mao_IntactParts");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto mk_FinalSound = VarOf<std::uint32_t>(kVars, "mk_FinalSound");
constexpr auto mao_NotifyTargets = RunOf<std::uint32_t>(kVars, "mao_NotifyTargets");
constexpr auto mb_AnnounceAtStart = VarOf<std::int32_t>(kVars, "mb_AnnounceAtStart");
// Read side by side with mao_NotifyTargets and maf_NotifyDelay: one index names a target, its
// message and its delay.
constexpr auto mai_NotifyId = RunOf<std::int32_t>(kVars, "mai_NotifyId");
constexpr auto mi_ReportValue = VarOf<std::int32_t>(kVars, "mi_ReportValue");

constexpr std::int32_t kMsgShowBroken = 104;
constexpr std::int32_t kSoundGroup = 2;
constexpr std::int32_t kWaitForMessage = 0x4000;
constexpr std::int32_t kCollidable = 0x100;
// The last stage. Hurts and switch messages have no effect once it is reached.
constexpr std::int32_t kBroken = 12;
constexpr std::uint32_t kMorvekKey = 0x1A005CED;
constexpr std::uint32_t kFilterFourKey = 0x130172C8;
constexpr const char* kNoOwnerText = "IO_Breakable: The owner key is not set for this object";

// The families that never break a breakable, then the models of filters 1 to 4.
enum ModelSlot : std::size_t
{
    // The slots index the key list in Models(), so the two must keep the same order: families 0 to
    // 5, then player 6, brute 7, Morvek 8 and filter four 9.
    kFirstFamily,
    kLastFamily = 5,
    kPlayer,
    kBrute,
    kMorvek,
    kFilterFour,
};

// One cache shared by the lookups in Runs. Runs does not refresh it, so Qualifies does so before
// its first lookup.
KeyCache<10>& Models()
{
    static KeyCache keys({KeySpec{type::Model, model_keys::kDisciple}, KeySpec{type::Model, model_keys::kHorde},
                          KeySpec{type::Model, model_keys::kSilhouette}, KeySpec{type::Model, model_keys::kAssassin},
                          KeySpec{type::Model, model_keys::kPouncer}, KeySpec{type::Model, model_keys::kCrowMaster},
                          KeySpec{type::Model, model_keys::kTalvan}, KeySpec{type::Model, model_keys::kBrute},
                          KeySpec{type::Model, kMorvekKey}, KeySpec{type::Model, kFilterFourKey}});
    return keys;
}

bool Runs(const OBJ_GameObject* sender, std::size_t slot)
{
    // The cache holds the model as a 32-bit address. A model that is not there gives null and
    // counts as no match.
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(Models()[slot]);
    return model && AI_Inst_IsModel(sender, model);
}

// Whether a hurt from the sender, with its hurt word, breaks a breakable of the filter.
bool Qualifies(std::int32_t filter, const OBJ_GameObject* sender, std::int32_t hurt)
{
    Models().Refresh();
    // The families are ruled out before the filter is read, so not even filter 0 lets them break
    // the object.
    for (std::size_t slot = kFirstFamily; slot <= kLastFamily; ++slot)
    {
        if (sender && Runs(sender, slot))
        {
            return false;
        }
    }
    const bool player = sender && Runs(sender, kPlayer);
    // The low four bits are the kind of blow and the next four a detail of it. From the player
    // 0x14 passes, being kind 4 with detail 1, while 0x24 is turned down; kind 2 passes with
    // whatever detail.
    const std::int32_t kind = hurt & 0xF;
    // The player breaks things only with these two kinds of blow.
    if (player && kind != 2 && !(kind == 4 && (hurt >> 4 & 0xF) == 1))
    {
        return false;
    }
    switch (filter)
    {
    case 0:
        // Anyone not ruled out above passes, including a hurt whose sender is gone.
        return true;
    case 1:
        return player;
    case 2:
        return sender && Runs(sender, kBrute);
    case 3:
        return sender && Runs(sender, kMorvek);
    case 4:
        return sender && Runs(sender, kFilterFour);
    case 5:
        // Narrower than filter 1: kind 4 blows from the player do not count here.
        return player && kind == 2;
    default:
        return false;
    }
}

void SetUpdating(OBJ_GameObject* object, bool on)
{
    // The engine call takes a "disabled" value, so the meaning is turned round here.
    AI_Obj_SetUpdateDisabled(object, on ? 0 : 1);
}

// The reverse of fn_RemoveCollision, which takes away the same geometry and zone bits and stops
// the updating.
void CollisionOn(OBJ_GameObject* object)
{
    AI_Col_ChangeGeometryFlags(object, 255, 0);
    AI_Col_ChangeZoneMaskA(object, 0xFFFF, 0);
    SetUpdating(object, true);
}

// The parts of the run shown (updating, their geometry on) or hidden; the breakable itself is left alone
// when asked.
void ShowParts(OBJ_GameObject* breakable, const AI_Instance* self, Run<std::uint32_t> parts, bool shown, bool skipSelf)
{
    for (std::uint32_t i = 0; i < parts.count; ++i)
    {
        OBJ_GameObject* part = ObjectOf(GetAt(self, parts, i));
        // Empty slots are passed over. The breakable may stand in its own part list, and skipSelf
        // keeps this loop from changing its updating and geometry.
        if (!part || (skipSelf && part == breakable))
        {
            continue;
        }
        SetUpdating(part, shown);
        // Geometry is touched only on parts that carry the collidable flag; the others are just
        // switched by their updating.
        if (AI_Obj_TestIdentityFlags(part, kCollidable))
        {
            AI_Col_ChangeGeometryFlags(part, shown ? 255 : 0, shown ? 0 : 255);
        }
    }
}

// Starts the clock for the filled debris slots. It has to run before fn_SpawnDebris in a wave,
// since the delays are measured from this moment.
void StartWave(AI_Instance* self)
{
    const float now = AI_Time_GetCurrent();
    for (std::uint32_t i = 0; i < mao_Debris.count; ++i)
    {
        if (GetAt(self, mao_Debris, i) != kNoObject)
        {
            SetAt(self, maf_DebrisTime, i, now);
        }
    }
}

void Rumble(float seconds)
{
    static KeyCache keys({KeySpec{type::Object, 0x320031FA}});
    keys.Refresh();
    FX_Manager::fn_Rumble_Add(keys[0], 1, seconds, 180, 180);
}

// A qualifying hit: no health left, and the break runs.
void Hit(AI_Instance* self, AI_Function* breaking)
{
    // An object without health is already broken or breaking, so further hits do nothing.
    if (Get(self, mf_Health) <= 0.0f)
    {
        return;
    }
    // One hit takes the whole health, whatever the blow, which sends bhv_Break from stage 0
    // straight to stage 9.
    Set(self, mf_Health, 0.0f);
    // A break already running on track 2 is not started over.
    if (!AI_Flow_IsTrackFunction(2, breaking))
    {
        AI_Flow_SwitchTrack(2, breaking);
    }
}

void Report(std::uint32_t to, ObjRef breakable, std::int32_t value)
{
    AI_Message message = objects::EventMessage(breakable, objects::kEventReport, value);
    AI_Msg_Send(ObjectOf(to), &message);
}
} // namespace

// Runs on track 0 and decides which messages start a break. A hurt has to pass the attacker
// filter; a switch-on message breaks the object without it.
int bhv_Messages()
{
    static KeyCache keys({KeySpec{type::Function, kBreakKey}});
    keys.Refresh();
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef breakable = RefOf(object);
    ForEachMessage(object,
                   [&](const AI_Message& message)
                   {
                       // Read anew for each message, since an earlier one in the same run may have
                       // changed the object.
                       const bool breaking = Get(self, mi_Stage) != kBroken;
                       switch (message.id)
                       {
                       case objects::kMsgHurt:
                           if (breaking &&
                               Qualifies(Get(self, mi_AttackerFilter), ObjectOf(message.sender), message.i1))
                           {
                               Hit(self, keys.Function(0));
                           }
                           break;
                       case objects::kMsgSwitchOn:
                           if (breaking && Get(self, mf_Health) > 0.0f)
                           {
                               Hit(self, keys.Function(0));
                           }
                           else if (breaking)
                           {
                               AI_Obj_ChangeExtendedBits(object, kWaitForMessage, 0);
                           }
                           break;
                       case kMsgShowBroken:
                           fn_ShowBroken(breakable);
                           break;
                       case objects::kMsgNotify:
                           if (message.i1 == objects::kNotifyCheckpoint)
                           {
                               fn_Mem_Save(breakable);
                           }
                           // The wait bit is left alone while the break function holds track 2,
                           // which still has stages to run.
                           if (!AI_Flow_IsTrackFunction(2, keys.Function(0)))
                           {
                               AI_Obj_ChangeExtendedBits(object, kWaitForMessage, 0);
                           }
                           break;
                       default:
                           break;
                       }
                   });
    return kGoOn;
}

// Sets the defaults of an unbroken object, turns its collision on and only then loads the record,
// so that saved values win over defaults. Loading can take the collision away again for an object
// saved with no health.
int bhv_Init()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef breakable = RefOf(object);
    AI_Msg_EnableReceive(object);
    objects::CheckOwnerKey(Get(self, mk_owner), "IO_Breakable: the owner key is not the object's own key");
    AI_Obj_ChangeExtendedFlags(object, 0x1000, 0);
    if (!AI_Col_HasZone(object, 2))
    {
        Diag_Hook("IO_Breakable: the object has no collision zone 2");
    }
    // Above both break limits, 60 and 30, so a fresh object waits in stage 0.
    Set(self, mf_Health, 90.0f);
    Set(self, mi_Stage, 0);
    for (std::uint32_t i = 0; i < mao_Debris.count; ++i)
    {
        SetAt(self, mai_DebrisSpawned, i, 0);
        if (GetAt(self, maf_DebrisDelay, i) > 0.0f)
        {
            SetAt(self, maf_DebrisTime, i, 0.0f);
        }
    }
    AI_Col_SetZoneUserByte(object, 2, 2);
    SetUpdating(object, true);
    AI_Obj_ChangeMiscFlags(object, 2, 0);
    AI_Obj_ChangeExtendedBits(object, kWaitForMessage, 0);
    CollisionOn(object);
    fn_Mem_Load(breakable);
    // A broken object has nothing left to react to, so the message function is started only while
    // there is health.
    if (Get(self, mf_Health) > 0.0f)
    {
        AI_Flow_SwitchTrack(0, keys.Function(0));
    }
    return kGoOn;
}

// Runs the stages on track 2. With the health at 0 the path is 0, 9, 10, 12. With 50 it would be
// 0, 1, 2, 4 and then a wait in stage 4 until the health is 30 or less. Each pass of the loop
// reads stage and health again.
int bhv_Break()
{
    static KeyCache keys({KeySpec{type::Object, Camera::kObjectKey}});
    keys.Refresh();
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef breakable = RefOf(object);
    // The stages run on in one run while their conditions hold; a stage that waits ends the run.
    for (;;)
    {
        const std::int32_t stage = Get(self, mi_Stage);
        const float health = Get(self, mf_Health);
        std::int32_t done = 0;
        switch (stage)
        {
        case 0:
        case 4:
            if (health > (stage == 0 ? 60.0f : 30.0f))
            {
                return kGoOn;
            }
            // No health left skips the partial waves and goes to the final one at 9.
            Set(self, mi_Stage, health == 0.0f ? 9 : stage + 1);
            break;
        case 1:
        case 5:
            StartWave(self);
            AI_Snd_PlayEvent(object, kSoundGroup, Get(self, mk_BreakSound));
            Rumble(0.1f);
            Set(self, mi_Stage, stage + 1);
            break;
        case 2:
        case 6:
            fn_SpawnDebris(breakable, &done);
            // Some piece is still waiting for its delay, so the stage stays and is tried again on
            // the next run.
            if (!done)
            {
                return kGoOn;
            }
            Set(self, mi_Stage, stage + 2);
            break;
        case 8:
            if (health > 0.0f)
            {
                return kGoOn;
            }
            Set(self, mi_Stage, 9);
            break;
        case 9:
            StartWave(self);
            AI_Snd_PlayEvent(object, kSoundGroup, Get(self, mk_FinalSound));
            // -1 means that no game state bit belongs to this object.
            if (Get(self, mi_ProgressFlag) != -1)
            {
                Talvan::fn_SetGameStateBit(kMainActor, Get(self, mi_ProgressFlag));
            }
            Rumble(0.3f);
            Set(self, mi_Stage, 10);
            break;
        case 10:
            fn_SpawnDebris(breakable, &done);
            if (!done)
            {
                return kGoOn;
            }
            // Reached only when the last piece is out, and once, because the stage moves on right
            // after.
            Camera::fn_Shake_StartEx(keys[0], 0.5f, 0.2f, 0.4f, 0, 0.0f, 0.0f);
            Set(self, mi_Stage, kBroken);
            break;
        case kBroken:
            // The closing steps happen once, as track 2 is stopped among them. Parts and collision
            // change before the targets, the GPs and the hint manager are told, so the object is
            // already broken when those messages go out.
            fn_ShowBroken(breakable);
            fn_RemoveCollision(breakable);
            fn_NotifyTargets(breakable);
            AI_Obj_ChangeExtendedBits(object, kWaitForMessage, 0);
            AI_Flow_StopTrack(2);
            if (Get(self, mi_IOId) != -1)
            {
                IO_Manager::fn_SendToGPs(IO_Manager::Object(),
                                         objects::EventMessage(breakable, objects::kEventReport, Get(self, mi_IOId)));
            }
            if (Get(self, mi_ReportValue) != -1)
            {
                static KeyCache hints({KeySpec{type::Object, Hint_Manager::kObjectKey}});
                hints.Refresh();
                Report(hints[0], breakable, Get(self, mi_ReportValue));
            }
            return kGoOn;
        default:
            // A stage out of the table (data or a record) waits as it is.
            return kGoOn;
        }
    }
}

// Saves the object first and then takes it off both manager lists, the registered ids and the
// typed list.
int bhv_Unregister()
{
    const ObjRef breakable = RefOf(AI_CurObject);
    fn_Mem_Save(breakable);
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_UnregisterIO(IO_Manager::Object(), breakable);
        IO_Manager::fn_RemoveTypedIO(IO_Manager::Object(), objects::kTypeBreakable, breakable);
    }
    return kGoOn;
}

int bhv_Restore()
{
    // A broken object keeps its broken look; for the others collision and intact parts are
    // switched on again.
    if (Get(AI_CurInstance, mi_Stage) != kBroken)
    {
        CollisionOn(AI_CurObject);
        fn_ShowIntact(RefOf(AI_CurObject));
    }
    return kGoOn;
}

int bhv_Register()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef breakable = RefOf(AI_CurObject);
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_RegisterIO(IO_Manager::Object(), breakable, Get(self, mi_IOId));
    }
    IO_Manager::fn_AddTypedIO(IO_Manager::Object(), objects::kTypeBreakable, breakable);
    // Only the value 1 asks for the delayed announcement.
    if (Get(self, mb_AnnounceAtStart) == 1)
    {
        IO_Manager::AnnounceDelayed(breakable, Get(self, mi_IOId));
    }
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

// The broken flag goes into the record's value and the health into the x of its vector, with y and
// z left at 0. fn_Mem_Load reads them from the same places. Without an owner key nothing is saved.
void fn_Mem_Save(ObjRef breakable)
{
    Procedure frame(breakable, kModel);
    const AI_Instance* self = frame.instance();
    if (!self || Get(self, mk_owner) == objects::kNone)
    {
        return;
    }
    objects::SavedState state;
    state.hasValue = true;
    state.value = Get(self, mb_Broken);
    state.hasVector = true;
    state.vector = {Get(self, mf_Health), 0.0f, 0.0f};
    objects::SaveRecord(Get(self, mk_owner), kNoOwnerText, state);
}

// Restores health and look. Without an owner key or a record the state stays empty, so the
// defaults from bhv_Init remain and the intact parts are shown.
void fn_Mem_Load(ObjRef breakable)
{
    Procedure frame(breakable, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    objects::SavedState state;
    const objects::LoadResult loaded = Get(self, mk_owner) == objects::kNone
                                           ? objects::LoadResult::NoRecord
                                           : objects::LoadRecord(Get(self, mk_owner), kNoOwnerText, &state);
    if (state.hasVector)
    {
        Set(self, mf_Health, state.vector.x);
        // The exact comparison works because Hit stores exactly 0. Setting the last stage keeps
        // the break from running again and bhv_Restore from turning the collision back on.
        if (state.vector.x == 0.0f)
        {
            fn_RemoveCollision(breakable);
            Set(self, mi_Stage, kBroken);
        }
    }
    if (loaded == objects::LoadResult::Restored && state.hasValue && state.value == 1)
    {
        fn_ShowBroken(breakable);
        return;
    }
    if (state.hasValue)
    {
        Set(self, mb_Broken, 0);
    }
    fn_ShowIntact(breakable);
}

void fn_SpawnDebris(ObjRef breakable, std::int32_t* done)
{
    static const MATH_Vector kOrigin{0, 0, 0};
    Procedure frame(breakable, kModel);
    AI_Instance* self = frame.instance();
    *done = 1;
    for (std::uint32_t i = 0; self && i < mao_Debris.count; ++i)
    {
        OBJ_GameObject* debris = ObjectOf(GetAt(self, mao_Debris, i));
        if (!debris || GetAt(self, mai_DebrisSpawned, i))
        {
            continue;
        }
        if (!AI_Time_IsElapsed(GetAt(self, maf_DebrisTime, i), GetAt(self, maf_DebrisDelay, i)))
        {
            *done = 0;
            continue;
        }
        const MATH_Vector at = PositionOf(RefOf(debris));
        // A piece at the origin is reported through the hook but is still thrown.
        if (MATH_Vec3IsZero(&at))
        {
            Diag_Hook("AI Error: Invalid Vector");
        }
        if (OBJ_GameObject* emitter = ObjectOf(GetAt(self, mao_DebrisEmitters, i)))
        {
            AI_PartGen_AddEntry(emitter, kOrigin, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, debris);
        }
        // Marked even when the slot has no emitter, or the wave would never count as finished.
        SetAt(self, mai_DebrisSpawned, i, 1);
    }
}

// Shows the broken parts, hides the intact ones and notes the change in mb_Broken. The breakable
// is skipped among the broken parts but not among the intact ones, so it can be hidden with them.
// A part in both lists ends up hidden, as the hiding comes second.
void fn_ShowBroken(ObjRef breakable)
{
    Procedure frame(breakable, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    ShowParts(frame.object(), self, mao_BrokenParts, true, true);
    ShowParts(frame.object(), self, mao_IntactParts, false, false);
    Set(self, mb_Broken, 1);
}

void fn_ShowIntact(ObjRef breakable)
{
    Procedure frame(breakable, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Hiding comes first here, so a part in both lists ends up shown. mb_Broken is not touched;
    // fn_Mem_Load sets it.
    ShowParts(frame.object(), self, mao_BrokenParts, false, false);
    ShowParts(frame.object(), self, mao_IntactParts, true, true);
}

void fn_RemoveCollision(ObjRef breakable)
{
    Procedure frame(breakable, kModel);
    if (!frame.instance())
    {
        return;
    }
    AI_Col_ChangeGeometryFlags(frame.object(), 0, 255);
    AI_Col_ChangeZoneMaskA(frame.object(), 0, 0xFFFF);
    SetUpdating(frame.object(), false);
    // Leaving the typed list goes with losing the collision, so the manager no longer lists the
    // object as a breakable.
    IO_Manager::fn_RemoveTypedIO(IO_Manager::Object(), objects::kTypeBreakable, breakable);
}

void fn_NotifyTargets(ObjRef breakable)
{
    Procedure frame(breakable, kModel);
    const AI_Instance* self = frame.instance();
    for (std::uint32_t i = 0; self && i < mao_NotifyTargets.count; ++i)
    {
        OBJ_GameObject* target = ObjectOf(GetAt(self, mao_NotifyTargets, i));
        if (!target)
        {
            continue;
        }
        const std::int32_t id = GetAt(self, mai_NotifyId, i);
        // The two switch ids are sent as the message's own id, with 0 as the event. Another id
        // travels as the event inside a kMsgEvent message.
        const bool switching = id == objects::kMsgSwitchOn || id == objects::kMsgSwitchOff;
        AI_Message message = objects::EventMessage(breakable, switching ? 0 : id, 0);
        // Replaces the id that EventMessage has filled in, so it must follow that call.
        message.id = switching ? id : objects::kMsgEvent;
        const float delay = GetAt(self, maf_NotifyDelay, i);
        // A delay of exactly 0 is sent at once; another value goes to the delayed send.
        if (delay == 0.0f)
        {
            AI_Msg_Send(target, &message);
        }
        else
        {
            AI_Msg_SendDelayed(target, &message, delay);
        }
    }
}

} // namespace scripts::IO_Breakable
