// What a lever tells others: its sounds and the end of a movement for the music, step values, limit and
// stop values, activation values and its announcement to the manager.
#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aisound.h"
#include "scripts/kit/procedure.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/lever.h"
#include "scripts/objects/protocol.h"

namespace scripts::objects::lever
{
namespace
{
constexpr std::int32_t kSoundRow = 1;
constexpr std::int32_t kEndRow = 29;
constexpr std::int32_t kReleaseWhileMoving = 4321;

} // namespace

// Reads the current instance and object instead of taking a lever reference, so the lever itself
// must be the one running when this is called. A sound of 0 means none is set and plays nothing.
void Play(const Layout& l, Var<std::uint32_t> sound)
{
    const AI_Instance* self = AI_CurInstance;
    const std::uint32_t event = Get(self, sound);
    if (event == 0)
    {
        return;
    }
    // With soundAsMusic set, the sound goes out as a music request and the lever's sound group is
    // not used.
    if (Get(self, l.soundAsMusic))
    {
        AI_Snd_MusicRequest(AI_CurObject, kSoundRow, event);
    }
    else
    {
        AI_Snd_PlayEvent(AI_CurObject, Get(self, l.soundGroup), event);
    }
}

void EndOfMovement()
{
    AI_Snd_MusicRequest(AI_CurObject, kEndRow, 0);
}

void ToEventObjects(const Layout& l, const AI_Instance* self, const AI_Message& message)
{
    const std::int32_t count = Get(self, l.eventObjectCount);
    // Object i is paired with delay i. The count is an instance value that Init adds to, so it is
    // also capped by the size of the list to keep the index inside it.
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(l.eventObjects.count); ++i)
    {
        AI_Msg_SendDelayed(ObjectOf(GetAt(self, l.eventObjects, i)), &message, GetAt(self, l.eventDelays, i));
    }
}

void SendStepValue(const Layout& l, ObjRef lever, std::int32_t value)
{
    Procedure frame(lever, *l.model);
    const AI_Instance* self = frame.instance();
    if (self && Get(self, l.stepValuesOn))
    {
        ToEventObjects(l, self, EventMessage(frame.self(), value, Get(self, l.ioId)));
    }
}

// Kind 0 is the maximum, 1 the minimum and 2 a stop. Release passes a non-zero release; the watch
// and the limit check pass 0.
void SendLimitMessages(const Layout& l, ObjRef lever, std::int32_t kind, std::int32_t release)
{
    Procedure frame(lever, *l.model);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, l.limitMessagesOn))
    {
        const Run<std::int32_t> actions = kind == 0 ? l.actionAtMax : kind == 1 ? l.actionAtMin : l.actionAtStop;
        const std::int32_t count = Get(self, l.eventObjectCount);
        for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(l.eventObjects.count); ++i)
        {
            const std::int32_t action = GetAt(self, actions, i);
            // Without limitValueIsKind both arguments of CodeOf are the configured action. With it
            // the second one tells what happened: the watch's kind 2 with release 0 gives 2, while
            // Release's kind 2 with release 1 gives 4321.
            const std::int32_t plain = !l.limitValueIsKind ? action : release ? kReleaseWhileMoving : kind;
            AI_Message message = EventMessage(frame.self(), CodeOf(action, plain), Get(self, l.ioId));
            message.f1 = Get(self, l.angle);
            AI_Msg_SendDelayed(ObjectOf(GetAt(self, l.eventObjects, i)), &message, GetAt(self, l.eventDelays, i));
        }
    }
    // The report to the GPs does not depend on limitMessagesOn. A stop is reported under its own
    // id, a limit under the lever's id, and kNone suppresses the report.
    const std::int32_t reported = kind == 2 ? Get(self, l.stopIOId) : Get(self, l.ioId);
    if (reported != kNone)
    {
        IO_Manager::fn_SendToGPs(IO_Manager::Object(), EventMessage(frame.self(), kEventReport, reported));
    }
}

void SendEventValue(const Layout& l, ObjRef lever, std::int32_t value)
{
    Procedure frame(lever, *l.model);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Message message = EventMessage(frame.self(), value, Get(self, l.ioId));
    // Only the models that ask for it get the angle in f1; for the others it stays as the reset
    // left it.
    if (l.valuesCarryAngle)
    {
        message.f1 = Get(self, l.angle);
    }
    ToEventObjects(l, self, message);
}

void Announce(const Layout& l, ObjRef lever)
{
    Procedure frame(lever, *l.model);
    const std::int32_t id = Get(frame.instance(), l.ioId);
    if (!frame.instance() || id == kNone)
    {
        return;
    }
    AI_Message message = EventMessage(frame.self(), kEventRequest, id);
    // The same request goes to the manager either way; the delayed form arrives kRequestDelay, 0.1
    // seconds, later.
    if (l.announceDelayed)
    {
        AI_Msg_SendDelayed(ObjectOf(IO_Manager::Object()), &message, kRequestDelay);
    }
    else
    {
        AI_Msg_Send(ObjectOf(IO_Manager::Object()), &message);
    }
}

} // namespace scripts::objects::lever
