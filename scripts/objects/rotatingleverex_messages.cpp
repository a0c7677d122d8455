// What the lever tells others: step values and step tables, limit and stop values, activation values and
// its announcement to the manager.
#include "engine/ai/aimessages.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_movingdoor.h"
#include "scripts/objects/io_movingdoor_model.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/rotatingleverex.h"
#include "scripts/objects/rotatingleverex_vars.h"

namespace scripts::RotatingLeverEx
{
namespace
{
constexpr std::int32_t kReleaseWhileMoving = 4321;

// Action 1 and 2 switch the receiver on and off; any other action is sent as it is.
std::int32_t CodeOf(std::int32_t action)
{
    return action == 1 ? objects::kEventOn : action == 2 ? objects::kEventOff : action;
}

// The message to each counted event object, after its own delay.
void ToEventObjects(const AI_Instance* self, const AI_Message& message)
{
    const std::int32_t count = Get(self, mi_EventObjectCount);
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(kListSize); ++i)
    {
        AI_Msg_SendDelayed(ObjectOf(GetAt(self, mao_EventObjects, i)), &message,
                           GetAt(self, maf_EventDelays, i));
    }
}

// One table's entries of the direction and quarter. With doors, a refresh that switches one on puts it
// open at once rather than sending it a request it would play out.
void SendTable(const AI_Instance* self, ObjRef lever, const StepTable& table, bool refresh, bool snapDoors)
{
    const std::int64_t direction = Get(self, mi_Direction);
    const std::int64_t quarter = Get(self, mi_Quarter);
    for (std::int64_t e = 0; e < kStepEntries; ++e)
    {
        const std::array<std::int64_t, 3> at = {e, direction, quarter};
        const ObjRef target = GetAt(self, table.target, at);
        const std::int32_t action = GetAt(self, table.action, at);
        if (target == kNoObject || action == 0 || (refresh && GetAt(self, table.skipOnRefresh, at)))
        {
            continue;
        }
        if (snapDoors && refresh && action == 1 && IsOfModel(InstanceOf(target), IO_MovingDoor::kModel))
        {
            IO_MovingDoor::fn_SnapToEnd(target);
            IO_MovingDoor::fn_StartMotion(target);
            continue;
        }
        AI_Message message = objects::EventMessage(target, CodeOf(action), Get(self, mi_IOId));
        message.object = lever;
        const float delay = GetAt(self, table.delay, at);
        if (delay > 0.0f)
        {
            AI_Msg_SendDelayed(ObjectOf(target), &message, delay);
        }
        else
        {
            AI_Msg_Send(ObjectOf(target), &message);
        }
    }
}
} // namespace

void fn_SendStepMessages(ObjRef lever, std::int32_t value, std::int32_t refresh)
{
    Procedure frame(lever, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, mi_StepValuesOn))
    {
        ToEventObjects(self, objects::EventMessage(frame.self(), value, Get(self, mi_IOId)));
    }
    const bool due = Get(self, mi_ForceStep) || Get(self, mi_Direction) != Get(self, mi_PrevDirection);
    if (Get(self, mi_StepMessagesOn) != 1 || !due)
    {
        return;
    }
    SendTable(self, frame.self(), kTableA, refresh != 0, true);
    SendTable(self, frame.self(), kTableB, refresh != 0, false);
}

void fn_SendLimitMessages(ObjRef lever, std::int32_t kind, std::int32_t release)
{
    Procedure frame(lever, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, mi_LimitMessagesOn))
    {
        const Run<std::int32_t> actions = kind == 0   ? mai_ActionAtMax
                                          : kind == 1 ? mai_ActionAtMin
                                                      : mai_ActionAtStop;
        const std::int32_t count = Get(self, mi_EventObjectCount);
        for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(kListSize); ++i)
        {
            const std::int32_t action = GetAt(self, actions, i);
            const std::int32_t plain = release ? kReleaseWhileMoving : kind;
            AI_Message message = objects::EventMessage(
                frame.self(), action == 1 || action == 2 ? CodeOf(action) : plain, Get(self, mi_IOId));
            message.f1 = Get(self, mf_Angle);
            AI_Msg_SendDelayed(ObjectOf(GetAt(self, mao_EventObjects, i)), &message,
                               GetAt(self, maf_EventDelays, i));
        }
    }
    const std::int32_t reported = kind == 2 ? Get(self, mi_StopIOId) : Get(self, mi_IOId);
    if (reported != objects::kNone)
    {
        IO_Manager::fn_SendToGPs(IO_Manager::Object(),
                                 objects::EventMessage(frame.self(), objects::kEventReport, reported));
    }
}

void fn_SendEventValue(ObjRef lever, std::int32_t value)
{
    Procedure frame(lever, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Message message = objects::EventMessage(frame.self(), value, Get(self, mi_IOId));
    message.f1 = Get(self, mf_Angle);
    ToEventObjects(self, message);
}

void fn_Announce(ObjRef lever)
{
    Procedure frame(lever, kModel);
    const std::int32_t id = Get(frame.instance(), mi_IOId);
    if (!frame.instance() || id == objects::kNone)
    {
        return;
    }
    const AI_Message message = objects::EventMessage(frame.self(), objects::kEventRequest, id);
    AI_Msg_SendDelayed(ObjectOf(IO_Manager::Object()), &message, objects::kRequestDelay);
}

} // namespace scripts::RotatingLeverEx
