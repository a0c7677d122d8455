// A lever's set-up, registration, message function, movement watch, activation timer, removal and saved
// record.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/lever.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::objects::lever
{
namespace
{
// Radians per degree, rounded: a limit of 90 degrees becomes about 1.5708.
constexpr float kDegrees = 0.017453f;
constexpr std::int32_t kStepMessagesOn = 712;
constexpr std::int32_t kStepMessagesOff = 713;
constexpr std::int32_t kNotifyLeave = 5;
constexpr std::int32_t kFollowAngle = 3;
constexpr std::int32_t kFollowRatio = 1;

// The leading non-empty entries of a list, at most its size.
std::int32_t Leading(const AI_Instance* self, Run<std::uint32_t> list)
{
    std::int32_t n = 0;
    // Counting ends at the first empty entry, so a gap hides what follows it: A, empty, B counts
    // as 1.
    while (n < static_cast<std::int32_t>(list.count) && GetAt(self, list, n) != kNoObject)
    {
        ++n;
    }
    return n;
}
} // namespace

const char* const kNoOwnerText = "The Owner's Key is not set. The object will not be where it is currently, "
                                 "but will be replace to it's original position";

// Converts the limits in place and adds to the stored counts, so it must run once per instance: a
// second run would scale the radians again and count the lists twice.
void Init(const Layout& l)
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* lever = AI_CurObject;
    AI_Msg_EnableReceive(lever);
    const float max = Get(self, l.maxAngle);
    const float min = Get(self, l.minAngle);
    // A maximum below 0 or a minimum above 0 is only told to the hook; set-up goes on with the
    // value unchanged. The rest position, angle 0, is expected to lie between the two.
    if (max < 0.0f)
    {
        Diag_Hook("");
    }
    if (min > 0.0f)
    {
        Diag_Hook("");
    }
    const std::int32_t owner = Get(self, l.owner);
    if (owner != kNone)
    {
        CheckOwnerKey(owner, "");
    }
    // Without free rotation and with no room on either side of 0, the lever has nowhere to turn.
    if (!Get(self, l.freeRotation) && max <= 0.0f && min >= 0.0f)
    {
        Diag_Hook("");
    }
    Set(self, l.maxAngle, max * kDegrees);
    Set(self, l.minAngle, min * kDegrees);
    MATH_Vector sight{};
    AI_Obj_GetSight(lever, &sight);
    // Orient turns this direction by the whole angle, so it has to be taken while the lever still
    // stands in its rest position.
    Set(self, l.restSight, sight);
    Set(self, l.slaveCount, WrappingSum(Get(self, l.slaveCount), Leading(self, l.slaves)));
    Set(self, l.eventObjectCount, WrappingSum(Get(self, l.eventObjectCount), Leading(self, l.eventObjects)));
    ListenForRemoval(l);
}

// Only interactive levers are made known to the manager, first in the typed list and then under
// their IO id.
void Register(const Layout& l)
{
    const ObjRef ref = RefOf(AI_CurObject);
    if (Get(AI_CurInstance, l.interactive))
    {
        IO_Manager::fn_AddTypedIO(IO_Manager::Object(), l.ioType, ref);
        IO_Manager::fn_RegisterIO(IO_Manager::Object(), ref, Get(AI_CurInstance, l.ioId));
    }
}

void ListenForRemoval(const Layout& l)
{
    KeyCache<3>& keys = l.functions();
    keys.Refresh();
    // The lever listens to itself for its removal event, with the Removal function as handler. The
    // keys are refreshed first because the handler is looked up through them.
    AI_Flow_SetEventListener(AI_CurObject, AI_CurObject, kEventRemoval, keys.Function(kRemoval));
}

int Messages(const Layout& l)
{
    KeyCache<3>& keys = l.functions();
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* object = AI_CurObject;
    const ObjRef lever = RefOf(object);
    int result = kGoOn;
    ForEachMessage(object,
                   [&](const AI_Message& message)
                   {
                       // The callback cannot end the loop over the messages, so once a result is
                       // set the remaining messages are passed over.
                       if (result != kGoOn)
                       {
                           return;
                       }
                       float applied = 0.0f;
                       switch (message.id)
                       {
                       case kMsgEvent:
                           // stepMessages is optional; a model without it ignores both codes.
                           if (l.stepMessages && (message.i1 == kStepMessagesOn || message.i1 == kStepMessagesOff))
                           {
                               l.stepMessages(lever, message.i1 == kStepMessagesOn ? 1 : 0);
                           }
                           break;
                       case kMsgNotify:
                           if (message.i1 == kNotifyCheckpoint)
                           {
                               l.save(lever);
                           }
                           else if (message.i1 == kNotifyLeave)
                           {
                               Diag_Hook(l.leaveText);
                               // The listener goes before the removal function is called directly,
                               // so the event cannot run the same removal a second time.
                               AI_Flow_RemoveEventListener(object, object, kEventRemoval);
                               result = AI_Flow_CallFunction(keys.Function(kRemoval));
                           }
                           break;
                       case kMsgSwitchOn:
                           Clear(l, self, kLocked);
                           break;
                       case kMsgSwitchOff:
                           Raise(l, self, kLocked);
                           break;
                       case kMsgFollow:
                           // An angle is handed to Rotate as the change itself. The last argument
                           // is 0 in all three calls, so a lever that follows another does not
                           // pass the turn on to its own slaves.
                           if (message.i1 == kFollowAngle)
                           {
                               Rotate(l, lever, &applied, message.f1, 0);
                           }
                           else if (message.i1 == kFollowRatio)
                           {
                               // The ratio is spread over the range: with limits -0.5 and 1.5, a
                               // ratio of 0.5 gives -0.5 + 2.0 * 0.5 = 0.5, which Rotate takes as
                               // its change.
                               const float min = Get(self, l.minAngle);
                               Rotate(l, lever, &applied, min + (Get(self, l.maxAngle) - min) * message.f1, 0);
                           }
                           else
                           {
                               Diag_Hook(l.unknownFollowText);
                               // A change of 0 leaves the angle where it is but still runs the
                               // limit check and sets the orientation again.
                               Rotate(l, lever, &applied, 0.0f, 0);
                           }
                           break;
                       default:
                           break;
                       }
                   });
    return result;
}

// Runs on track 2 from the start of a movement. Rotate stores each step in delta and this function
// zeroes it, so a delta still 0 on the next run means nobody turned the lever in between and the
// movement is over.
int Watch(const Layout& l)
{
    AI_Instance* self = AI_CurInstance;
    if (Get(self, l.delta) == 0.0f || Has(l, self, kAtStop))
    {
        // Release clears kMoving after playing the stop sound itself; the flag then keeps the
        // sound from being repeated here.
        if (Has(l, self, kMoving))
        {
            Play(l, l.stop);
        }
        EndOfMovement();
        Set(self, l.delta, 0.0f);
        SendLimitMessages(l, RefOf(AI_CurObject), 2, 0);
        // With the flag down, the next turn counts as a new movement: Rotate picks a new quarter
        // target and can start this watch again.
        Clear(l, self, kMoving);
        AI_Flow_StopTrack(2);
    }
    Set(self, l.delta, 0.0f);
    return kGoOn;
}

// Measures from the time Activate stored when the lever was grabbed. The track stops itself after
// sending, so one grab gives one activation, and Release can tell from the track whether it is
// still pending.
int ActivationTimer(const Layout& l)
{
    const AI_Instance* self = AI_CurInstance;
    if (AI_Time_IsElapsed(Get(self, l.activationTime), Get(self, l.activationDelay)))
    {
        SendEventValue(l, RefOf(AI_CurObject), kEventActivated);
        AI_Flow_StopTrack(3);
    }
    return kGoOn;
}

int Removal(const Layout& l)
{
    const ObjRef lever = RefOf(AI_CurObject);
    // The manager is called only when it is ready, but the state is saved in either case.
    if (IO_Manager::Ready())
    {
        // Mirrors Register, which adds the typed entry only for interactive levers.
        if (Get(AI_CurInstance, l.interactive))
        {
            IO_Manager::fn_RemoveTypedIO(IO_Manager::Object(), l.ioType, lever);
        }
        IO_Manager::fn_UnregisterIO(IO_Manager::Object(), lever);
    }
    l.save(lever);
    return kGoOn;
}

// With intoRecord false the record is still handed to SaveRecord, but both the value and the
// vector are marked as absent.
void SaveState(const Layout& l, ObjRef lever, bool intoRecord)
{
    Procedure frame(lever, *l.model);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    SavedState state;
    state.extended = true;
    state.hasValue = intoRecord;
    state.value = l.pack(self);
    state.hasVector = intoRecord;
    // The vector carries two angles, not a position: x the current angle, y the quarter target, z
    // unused. LoadState must read them in the same order.
    state.vector = {Get(self, l.angle), Get(self, l.targetAngle), 0.0f};
    SaveRecord(Get(self, l.owner), kNoOwnerText, state);
}

void LoadState(const Layout& l, ObjRef lever)
{
    Procedure frame(lever, *l.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    SavedState state;
    const LoadResult result = LoadRecord(Get(self, l.owner), kNoOwnerText, &state);
    if (result == LoadResult::NoOwner)
    {
        return;
    }
    // A lever with an owner but nothing saved yet announces itself whatever announceOnLoad says.
    if (result == LoadResult::NoRecord)
    {
        Announce(l, lever);
        return;
    }
    if (state.hasValue)
    {
        l.unpack(self, state.value);
    }
    if (state.hasVector)
    {
        Set(self, l.angle, state.vector.x);
        Set(self, l.targetAngle, state.vector.y);
        // The last stop is not part of the record. Marking it unknown makes the next quarter
        // movement take the loaded angle as its starting stop.
        Set(self, l.lastStopAngle, kStopUnknown);
        // Needs both the angle just restored and the rest direction taken in Init.
        Orient(l, frame.object(), self);
    }
    const std::int32_t announce = Get(self, l.announceOnLoad);
    // With announceAfterVector any non-zero setting announces, but only if a vector was restored;
    // otherwise the setting must be exactly 1.
    if (l.announceAfterVector ? state.hasVector && announce != 0 : announce == 1)
    {
        Announce(l, lever);
    }
}

} // namespace scripts::objects::lever
