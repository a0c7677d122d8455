// stand-in: see talvan_restlater.h.
#include "scripts/player/talvan_restlater.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_motionlater.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{

void fn_ReportDeathValue(ObjRef actor, std::int32_t value)
{
    LogStandIn("fn_ReportDeathValue", actor, {static_cast<double>(value)});
}

void fn_LeavePushPull(ObjRef actor)
{
    LogStandIn("fn_LeavePushPull", actor, {});
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_PushCase, -1);
    fn_TransitionToMovementOnSight(actor, 0, -2, 0, 0);
}

void fn_EndPushPull(ObjRef actor)
{
    LogStandIn("fn_EndPushPull", actor, {});
}

void fn_SetShape(ObjRef actor, std::int32_t second)
{
    LogStandIn("fn_SetShape", actor, {static_cast<double>(second)});
}

} // namespace scripts::Talvan
