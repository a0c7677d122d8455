/*
 * Runs a one-shot trigger as a small state machine kept in the object's script variables. Init
 * resets the flags, registers the object, loads the saved state and hands its own track to the
 * watch, in that order, so that loaded values win over the resets. The watch turns a hold or a
 * message request into the firing state; firing plays the start tracks and sends events to the
 * targets. The message function and the watch work through shared variables: the fired bit blocks
 * a second firing, and the message flag asks for one without an actor.
 */
#include "scripts/objects/io_trapezetrigger.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aieventtrack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"
#include "scripts/player/talvan_entries.h"

namespace scripts::IO_TrapezeTrigger
{
namespace
{
constexpr auto mb_ResetCycle = VarOf<std::int32_t>(kVars, "mb_ResetCycle");
// A request from SwitchOn to the watch to fire without an actor. It stays set through Fire, which
// reads it to skip some targets and the report to the manager, and is cleared right after.
constexpr auto mb_MessageFire = VarOf<std::int32_t>(kVars, "mb_MessageFire");
constexpr auto mb_SwitchedOff = VarOf<std::int32_t>(kVars, "mb_SwitchedOff");
// Bit i is set once target i has been given its first delay. The reset cycle leaves the mask
// alone, so a trapeze made ready again uses the normal delays for those targets.
constexpr auto mi_SentMask = VarOf<std::int32_t>(kVars, "mi_SentMask");
// Goes out as the object of the target messages: the second slot after a firing by message, no
// object after one by an actor's hold. It is not part of the saved value.
constexpr auto mo_Activator = VarOf<std::uint32_t>(kVars, "mo_Activator");
// Set by firing and by switching off alike. While it is set, the watch starts no new firing and
// SwitchOn does nothing; the reset cycle clears it.
constexpr auto mb_Fired = VarOf<std::int32_t>(kVars, "mb_Fired");
constexpr auto mb_Enabled = VarOf<std::int32_t>(kVars, "mb_Enabled");
constexpr auto mb_SavedFlag = VarOf<std::int32_t>(kVars, "mb_SavedFlag");
constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State");
constexpr auto mao_Targets = RunOf<std::uint32_t>(kVars, "mao_Targets");
constexpr auto mai_TargetSkipOnMessage = RunOf<std::int32_t>(kVars, "mai_TargetSkipOnMessage");
constexpr auto maf_TargetFirstDelay = RunOf<float>(kVars, "maf_TargetFirstDelay");
constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
constexpr auto mai_EndTracks = RunOf<std::int32_t>(kVars, "mai_EndTracks");
constexpr auto mai_TargetKind = RunOf<std::int32_t>(kVars, "mai_TargetKind");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto mb_AlwaysAsk = VarOf<std::int32_t>(kVars, "mb_AlwaysAsk");
constexpr auto maf_TargetDelay = RunOf<float>(kVars, "maf_TargetDelay");
constexpr auto mb_LimitRewind = VarOf<std::int32_t>(kVars, "mb_LimitRewind");
constexpr auto mb_ResetPlayerFlag = VarOf<std::int32_t>(kVars, "mb_ResetPlayerFlag");
constexpr auto mai_StartTracks = RunOf<std::int32_t>(kVars, "mai_StartTracks");

constexpr int kStateByte = 64;
constexpr std::int32_t kEventTracks = 0x2000000;
// Compared with f1 of the switch-off message; with this value the switch-off also saves and
// commits the record.
constexpr float kCommitSwitch = 2.0f;
constexpr const char* kNoOwnerText = "The owner key is not set for this object [IO_TrapezeTrigger]";

// The states: idle, firing, waiting for the start tracks, back to idle, and the reset cycle (start the end
// tracks, wait for them, switch the targets off).
constexpr std::int32_t kIdle = 0;
// The watch sets this just before its switch reads the state, so the firing happens in the same
// run that noticed the hold.
constexpr std::int32_t kFiring = 1;
constexpr std::int32_t kStartTracks = 2;
constexpr std::int32_t kBackToIdle = 3;
constexpr std::int32_t kEndTracksStart = 4;
constexpr std::int32_t kEndTracks = 5;
constexpr std::int32_t kResetTargets = 6;

// The saved value: the flag in bit 0, fired in bit 1, the state in bits 2-9, the first-delay mask in bits
// 10-19; each field kept to its width.
std::int32_t Packed(const AI_Instance* self)
{
    // Masks a variable to its lowest bits, so that an oversized value cannot spill into the
    // neighbouring field.
    const auto bits = [&](Var<std::int32_t> var, std::uint32_t width)
    { return static_cast<std::uint32_t>(Get(self, var)) & ((1u << width) - 1u); };
    // Example: flag 0, fired 1, state 2 and mask 5 give 0 + 2 + 8 + 5120 = 5130. fn_Mem_Load takes
    // the fields apart with the same shifts and widths, so the two must change together, and old
    // records would then read differently.
    return static_cast<std::int32_t>(bits(mb_SavedFlag, 1) | bits(mb_Fired, 1) << 1 | bits(mi_State, 8) << 2 |
                                     bits(mi_SentMask, 10) << 10);
}

// Plays each set entry of the run (the track's number plus one); whether any of them still plays.
bool PlayTracks(OBJ_GameObject* trapeze, const AI_Instance* self, Run<std::int32_t> tracks, bool start)
{
    // With start false this is a pure query, which the watch repeats on later runs to wait for
    // tracks it started earlier.
    bool playing = false;
    for (std::uint32_t i = 0; i < tracks.count; ++i)
    {
        const std::int32_t n = GetAt(self, tracks, i);
        if (n == 0)
        {
            continue;
        }
        // Entries are stored one higher so that 0 can mean empty: an entry of 1 plays track 0.
        const std::int32_t track = WrappingSum(n, -1);
        if (start)
        {
            AI_Eve_PlayTrack(trapeze, track);
        }
        // Once one track is found playing the rest are not queried, but the loop goes on, since
        // later entries may still have to be started.
        playing = playing || !AI_Eve_IsTrackStopped(trapeze, track);
    }
    return playing;
}

// The target's event, at once for a delay of 0, else after it.
void Tell(ObjRef trapeze, const AI_Instance* self, ObjRef target, std::int32_t code, float delay)
{
    // The trapeze is the sender of the event; the activator is added separately as the message's
    // object.
    AI_Message message = objects::EventMessage(trapeze, code, 0);
    message.object = Get(self, mo_Activator);
    if (delay == 0.0f)
    {
        AI_Msg_Send(ObjectOf(target), &message);
    }
    else
    {
        AI_Msg_SendDelayed(ObjectOf(target), &message, delay);
    }
}

// The code a target of the kind is told on firing; 0 for a kind outside the table.
std::int32_t FiringCode(std::int32_t kind)
{
    // Kinds 0 and 2 are both switched on here; they differ later, when the reset cycle switches
    // off kind 2 and leaves kind 0 as it is.
    switch (kind)
    {
    case 0:
    case 2:
        return objects::kEventOn;
    case 1:
        return objects::kEventOff;
    default:
        return 0;
    }
}

void Fire(ObjRef trapeze, OBJ_GameObject* object, AI_Instance* self)
{
    // A missing flag is only reported; the firing goes on, so the targets are still told.
    if (!AI_Obj_TestIdentityFlags(object, kEventTracks))
    {
        Diag_Hook("IO_TrapezeTrigger: the object has no event tracks");
    }
    // The result is not needed here: the watch asks again in its start-tracks state.
    PlayTracks(object, self, mai_StartTracks, true);
    const bool byMessage = Get(self, mb_MessageFire) != 0;
    for (std::uint32_t i = 0; i < mao_Targets.count; ++i)
    {
        const ObjRef target = GetAt(self, mao_Targets, i);
        // The skip flag counts only for a firing by message; when an actor takes hold, the same
        // target is told.
        if (target == kNoObject || (byMessage && GetAt(self, mai_TargetSkipOnMessage, i)))
        {
            continue;
        }
        const std::int32_t code = FiringCode(GetAt(self, mai_TargetKind, i));
        if (code == 0)
        {
            // Such a target would be told the previous target's code: it is left out.
            Diag_Hook("IO_TrapezeTrigger: a target kind outside 0 to 2 is skipped");
            continue;
        }
        // The target's index is its bit in the mask, so target 3 uses 8. Ten targets fill just the
        // ten bits that Packed keeps.
        const std::int32_t bit = static_cast<std::int32_t>(1u << i);
        const float first = GetAt(self, maf_TargetFirstDelay, i);
        float delay = GetAt(self, maf_TargetDelay, i);
        // The first delay is added once per target. With a delay of 0.5 and a first delay of 2,
        // the first event comes after 2.5 and later ones after 0.5. A first delay of 0 leaves the
        // bit clear, which changes nothing in the sum.
        if (!(Get(self, mi_SentMask) & bit) && first != 0.0f)
        {
            Set(self, mi_SentMask, Get(self, mi_SentMask) | bit);
            delay += first;
        }
        Tell(trapeze, self, target, code, delay);
    }
    // Only a firing by an actor's hold is reported to the manager, with the trapeze's id as the
    // event's value.
    if (!byMessage)
    {
        IO_Manager::fn_SendToGPs(IO_Manager::Object(),
                                 objects::EventMessage(trapeze, objects::kEventReport, Get(self, mi_IOId)));
    }
}

// Slot 0's object, else slot 1's, hangs from the trapeze.
bool Held(OBJ_GameObject* trapeze)
{
    for (const ObjRef slot : {kMainActor, kSecondSlot})
    {
        OBJ_GameObject* actor = ObjectOf(slot);
        // Hanging is read from the object hierarchy: the actor counts as holding on while the
        // trapeze is its direct father. An empty slot is passed over.
        if (actor && AI_Obj_GetFather(actor) == trapeze)
        {
            return true;
        }
    }
    return false;
}

void SwitchOn(AI_Instance* self, bool byMessage, AI_Function* watch)
{
    // A fired or switched-off trapeze stays as it is, and a request to fire by message is dropped
    // too.
    if (Get(self, mb_Fired))
    {
        return;
    }
    // Brings the state machine back to idle before the watch is put on track 2, so its next run
    // starts from the trigger check.
    Set(self, mb_Enabled, 1);
    Set(self, mb_ResetCycle, 0);
    Set(self, mi_State, kIdle);
    AI_Flow_SwitchTrack(2, watch);
    if (byMessage)
    {
        // The watch takes this in place of a hold the next time it finds the state idle.
        Set(self, mb_MessageFire, 1);
    }
}

// Switching off marks the trapeze as fired without firing it, so the off state is saved through
// the fired bit. One that has already fired keeps its track running, and a firing still in
// progress is only reported.
void SwitchOff(ObjRef trapeze, AI_Instance* self, float commit)
{
    if (!Get(self, mb_Fired))
    {
        Set(self, mb_SwitchedOff, 1);
        AI_Flow_StopTrack(2);
        Set(self, mb_Fired, 1);
    }
    else if (Get(self, mi_State) != kIdle)
    {
        Diag_Hook("IO_TrapezeTrigger: switched off while it fires");
    }
    if (commit == kCommitSwitch)
    {
        // The save comes before the commit so that the committed record already holds the fired
        // bit set above.
        fn_Mem_Save(trapeze);
        AI_InstRec_Commit(ObjectOf(trapeze));
    }
}
} // namespace

int bhv_Messages()
{
    // The cache is static, so it outlives the call, and it is refreshed on each run before the
    // watch function is taken from it.
    static KeyCache keys({KeySpec{type::Function, kWatchKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    const ObjRef trapeze = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       const bool event = message.id == objects::kMsgEvent;
                       // Switching on and off can each come as a message id of their own or as an
                       // event whose i1 holds the code; both forms lead to the same helper.
                       if (message.id == objects::kMsgSwitchOn || (event && message.i1 == objects::kEventOn))
                       {
                           SwitchOn(self, false, keys.Function(0));
                       }
                       else if (message.id == objects::kMsgSwitchOnFire)
                       {
                           SwitchOn(self, true, keys.Function(0));
                       }
                       else if (message.id == objects::kMsgSwitchOff || (event && message.i1 == objects::kEventOff))
                       {
                           SwitchOff(trapeze, self, message.f1);
                       }
                       else if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                       {
                           fn_Mem_Save(trapeze);
                       }
                   });
    return kGoOn;
}

int bhv_Init()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}, KeySpec{type::Function, kWatchKey}});
    keys.Refresh();
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef trapeze = RefOf(object);
    AI_Inst_SetStateByte(object, kStateByte);
    AI_Msg_EnableReceive(object);
    AI_Obj_ChangeExtendedBits(object, 1, 0);
    objects::CheckOwnerKey(Get(self, mk_owner), "IO_TrapezeTrigger: the owner key is not the object's own key");
    if (!AI_Obj_TestExtendedFlags(object, 0x1000) || !AI_Obj_TestExtendedFlags(object, 0x100))
    {
        Diag_Hook("IO_TrapezeTrigger: the object lacks extended flag 0x1000 or 0x100");
    }
    // Tests the value the object came with, so it has to stand before the line that sets the flag
    // to 1.
    if (Get(self, mb_Enabled) && !AI_Obj_TestExtendedFlags(object, 0x8000))
    {
        Diag_Hook("IO_TrapezeTrigger: the object lacks extended flag 0x8000");
    }
    Set(self, mb_SwitchedOff, 0);
    Set(self, mb_Enabled, 1);
    Set(self, mb_ResetCycle, 0);
    // bhv_Remove has the same guard, so without a ready manager the lists are left untouched at
    // both ends.
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_AddTypedIO(IO_Manager::Object(), objects::kTypeTrapeze, trapeze);
        IO_Manager::fn_RegisterIO(IO_Manager::Object(), trapeze, Get(self, mi_IOId));
    }
    // Comes after the resets and the registration: the load may overwrite the fired bit and the
    // state, or announce the trapeze to the manager by its id.
    fn_Mem_Load(trapeze);
    AI_Flow_SwitchTrack(0, keys.Function(0));
    // Replaces init on the track it runs on, so the watch takes over from here; the message
    // function has track 0 to itself.
    AI_Flow_SwitchCurrentTrack(keys.Function(1));
    return kGoOn;
}

int bhv_Watch()
{
    static KeyCache keys({KeySpec{type::Object, VCR_Manager::kObjectKey}});
    keys.Refresh();
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef trapeze = RefOf(object);
    // Both flags are read once at the start, so the whole run works with the same values even
    // where a state below clears them.
    const bool enabled = Get(self, mb_Enabled) != 0;
    const bool reset = Get(self, mb_ResetCycle) != 0;
    // All three conditions are needed: idle keeps a running cycle from being restarted, and the
    // fired bit keeps an actor who is still hanging from firing again once the state is back to
    // idle.
    if (Get(self, mi_State) == kIdle && !Get(self, mb_Fired) && (Held(object) || Get(self, mb_MessageFire)))
    {
        // Set before the state moves on, because Fire puts it into the messages later in this same
        // run.
        Set(self, mo_Activator, Get(self, mb_MessageFire) ? kSecondSlot : kNoObject);
        if (Get(self, mb_LimitRewind))
        {
            VCR_Manager::fn_RaiseRewindHold(keys[0], 1.0f);
        }
        if (Get(self, mb_ResetPlayerFlag))
        {
            Talvan::fn_SetInputOn(kMainActor, 0);
        }
        Set(self, mi_State, kFiring);
    }
    switch (Get(self, mi_State))
    {
    case kFiring:
        // A disabled trapeze goes through the same states and is marked as fired, but plays and
        // tells nothing.
        if (enabled)
        {
            Fire(trapeze, object, self);
        }
        Set(self, mb_Fired, 1);
        Set(self, mi_State, kStartTracks);
        // Cleared only after Fire has read it; left set, it would cause another firing as soon as
        // the reset cycle clears the fired bit.
        Set(self, mb_MessageFire, 0);
        break;
    case kStartTracks:
        // Stays in this state while a start track still plays. With no start tracks set, the first
        // check leads straight back to idle.
        if (enabled && PlayTracks(object, self, mai_StartTracks, false))
        {
            break;
        }
        Set(self, mi_State, kIdle);
        break;
    case kBackToIdle:
        Set(self, mi_State, kIdle);
        break;
    // The reset cycle takes one state a run: start the end tracks, wait for them, switch off the
    // targets. Without the reset flag the states are still passed through, but nothing is played
    // or told and the fired bit stays.
    case kEndTracksStart:
        if (reset)
        {
            PlayTracks(object, self, mai_EndTracks, true);
        }
        Set(self, mi_State, kEndTracks);
        break;
    case kEndTracks:
        if (!reset || !PlayTracks(object, self, mai_EndTracks, false))
        {
            Set(self, mi_State, kResetTargets);
        }
        break;
    case kResetTargets:
        if (reset)
        {
            for (std::uint32_t i = 0; i < mao_Targets.count; ++i)
            {
                const ObjRef target = GetAt(self, mao_Targets, i);
                // Only kind 2 is switched off again, after its normal delay; the first delay plays
                // no part here.
                if (target != kNoObject && GetAt(self, mai_TargetKind, i) == 2)
                {
                    Tell(trapeze, self, target, objects::kEventOff, GetAt(self, maf_TargetDelay, i));
                }
            }
            // This makes the trapeze ready again: with the state back at idle, the next hold fires
            // it.
            Set(self, mb_Fired, 0);
        }
        Set(self, mi_State, kIdle);
        Set(self, mb_SwitchedOff, 0);
        Set(self, mb_ResetCycle, 0);
        Set(self, mb_Enabled, 1);
        break;
    default:
        break;
    }
    return kGoOn;
}

int bhv_Remove()
{
    const ObjRef trapeze = RefOf(AI_CurObject);
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_RemoveTypedIO(IO_Manager::Object(), objects::kTypeTrapeze, trapeze);
        IO_Manager::fn_UnregisterIO(IO_Manager::Object(), trapeze);
    }
    // Saved on the way out, so the record holds the last state and position.
    fn_Mem_Save(trapeze);
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

void fn_Mem_Save(ObjRef trapeze)
{
    Procedure frame(trapeze, kModel);
    const AI_Instance* self = frame.instance();
    // An owner key that is not set means there is nowhere to save, so the call ends without a
    // report.
    if (!self || Get(self, mk_owner) == objects::kNone)
    {
        return;
    }
    objects::SavedState state;
    state.extended = true;
    state.hasValue = true;
    state.value = Packed(self);
    state.hasVector = true;
    // The position is saved too, so that a trapeze moved since the start is put back where it
    // stood.
    state.vector = PositionOf(trapeze);
    objects::SaveRecord(Get(self, mk_owner), kNoOwnerText, state);
}

void fn_Mem_Load(ObjRef trapeze)
{
    Procedure frame(trapeze, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Asking takes precedence over the record: with this flag set, a saved state is neither read
    // nor applied.
    if (Get(self, mb_AlwaysAsk))
    {
        fn_Announce(trapeze);
        return;
    }
    objects::SavedState state;
    switch (objects::LoadRecord(Get(self, mk_owner), kNoOwnerText, &state))
    {
    // Without an owner key the trapeze keeps the values init gave it and does not announce itself,
    // unlike the case of a key without a record.
    case objects::LoadResult::NoOwner:
        return;
    case objects::LoadResult::NoRecord:
        fn_Announce(trapeze);
        return;
    default:
        break;
    }
    if (state.hasValue)
    {
        const auto value = static_cast<std::uint32_t>(state.value);
        // Undoes Packed: 5130 gives flag 0, fired 1, state 2 and mask 5. The state comes back as
        // it was, so a cycle saved halfway goes on from that state.
        Set(self, mb_SavedFlag, static_cast<std::int32_t>(value & 1u));
        Set(self, mb_Fired, static_cast<std::int32_t>(value >> 1 & 1u));
        Set(self, mi_State, static_cast<std::int32_t>(value >> 2 & 0xFFu));
        Set(self, mi_SentMask, static_cast<std::int32_t>(value >> 10 & 0x3FFu));
    }
    // Value and position are applied independently, so a record with just one of them restores
    // that one.
    if (state.hasVector)
    {
        AI_Obj_SetPosition(frame.object(), state.vector);
    }
}

void fn_Announce(ObjRef trapeze)
{
    Procedure frame(trapeze, kModel);
    if (frame.instance())
    {
        IO_Manager::AnnounceDelayed(frame.self(), Get(frame.instance(), mi_IOId));
    }
}

// Writes 1 or 0 in either case, with 0 also for an object without an instance of this model.
void fn_HasSavedState(ObjRef trapeze, std::int32_t* out)
{
    Procedure frame(trapeze, kModel);
    *out = frame.instance() && objects::HasRecord(Get(frame.instance(), mk_owner)) ? 1 : 0;
}

} // namespace scripts::IO_TrapezeTrigger
