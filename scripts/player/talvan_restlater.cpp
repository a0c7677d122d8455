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

void fn_PlaceAtBruteSide(ObjRef actor, std::int32_t* out, std::int32_t side)
{
    LogStandIn("fn_PlaceAtBruteSide", actor, {static_cast<double>(side)});
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mo_Target) != kNoObject ? 1 : 0;
}

void fn_StartBrutePushOff(ObjRef actor, std::int32_t* out, std::int32_t variant)
{
    LogStandIn("fn_StartBrutePushOff", actor, {static_cast<double>(variant)});
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mo_Target) != kNoObject ? 1 : 0;
}

} // namespace scripts::Talvan
