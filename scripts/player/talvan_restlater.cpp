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

void fni_GetFallKind(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const std::int32_t action = Get(frame.instance(), mi_CurrentAction);
    if (AI_Act_TestNextItemBits(frame.object(), 4096))
    {
        *out = 1;
    }
    else if (action == 44 || action == 430 || action == 436)
    {
        *out = 2;
    }
    else if (action == 422 || action == 426 || action == 429 || action == 438)
    {
        *out = 4;
    }
    else
    {
        *out = action >= 457 && action <= 459 ? 3 : 0;
    }
}

void fn_CancelTimePowers(ObjRef actor)
{
    LogStandIn("fn_CancelTimePowers", actor, {});
}

void fn_bTryRewind(ObjRef actor, std::int32_t* out)
{
    LogStandIn("fn_bTryRewind", actor, {});
    *out = static_cast<std::int32_t>(StandInAnswer("fn_bTryRewind"));
}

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
