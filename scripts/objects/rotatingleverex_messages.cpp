// The lever's step tables: the step value, then the table entries of the direction and quarter; and what
// it tells others through the lever core.
#include "engine/ai/aimessages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_movingdoor.h"
#include "scripts/objects/io_movingdoor_model.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/rotatingleverex.h"
#include "scripts/objects/rotatingleverex_vars.h"

namespace scripts::RotatingLeverEx
{
namespace
{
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
        AI_Message message = objects::EventMessage(target, objects::lever::CodeOf(action, action), Get(self, mi_IOId));
        message.object = lever;
        objects::SendAfter(ObjectOf(target), message, GetAt(self, table.delay, at));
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
    objects::lever::SendStepValue(kLever, lever, value);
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
    objects::lever::SendLimitMessages(kLever, lever, kind, release);
}

void fn_SendEventValue(ObjRef lever, std::int32_t value)
{
    objects::lever::SendEventValue(kLever, lever, value);
}

void fn_Announce(ObjRef lever)
{
    objects::lever::Announce(kLever, lever);
}

} // namespace scripts::RotatingLeverEx
