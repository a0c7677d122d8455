// The travel of the sliding traps: legs out to the travel distance and back to rest along the trap's sight
// axis, an overshoot reflected back and taken off the pause before the next timed leg.
#include "scripts/objects/io_traps.h"

#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/kit/procedure.h"
#include "scripts/objects/io_traps_vars.h"

#include <cmath>

namespace scripts::IO_Traps
{
namespace
{
// The return speed serves the legs towards a smaller offset when the trap asks for it.
float SpeedFor(const AI_Instance* self, float towards)
{
    return Get(self, mb_UseReturnSpeed) && towards < 0.0f ? Get(self, mf_ReturnSpeed) : Get(self, mf_TravelSpeed);
}
} // namespace

void fn_SetTravelTarget(ObjRef trap, float offset)
{
    Procedure frame(trap, kModel);
    Set(frame.instance(), mf_TravelTarget, offset);
}

void fn_IsTravelDone(ObjRef trap, std::int32_t* out)
{
    Procedure frame(trap, kModel);
    *out = Get(frame.instance(), mb_TravelDone);
}

void fn_TravelStep(ObjRef trap)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mb_TravelDone))
    {
        return;
    }
    const float target = Get(self, mf_TravelTarget);
    const float offset = Get(self, mf_TravelOffset);
    if (offset == target)
    {
        Set(self, mb_TravelDone, 1);
        return;
    }
    const float d = target - offset;
    const float moved = offset + SpeedFor(self, d) * AI_Time_GetFrameTime() * AI_Math_SignFloat(d);
    Set(self, mf_TravelOffset, moved);
    // A leg towards rest ends at 0: the only target below an offset is the rest offset.
    if (target > offset ? moved >= target : moved <= 0.0f)
    {
        Set(self, mb_TravelDone, 1);
        const float r = target - moved;
        Set(self, mf_TravelOffset, target + r);
        if (Get(self, mb_TimedLegs) || Get(self, mb_CatchTimedLeg))
        {
            // The overshoot's time comes off the pause; an exact arrival takes nothing off, even where the
            // other leg's speed is 0 (0 / 0 would leave the trap waiting for ever).
            const float early = r == 0.0f ? 0.0f : std::fabs(r / SpeedFor(self, r));
            Set(self, mf_NextLegTime, AI_Time_GetCurrent() + Get(self, mf_LegDelay) - early);
        }
    }
    const MATH_Vector along{0.0f, -Get(self, mf_TravelOffset), 0.0f};
    MATH_Vector world{};
    AI_Obj_DirToWorld(frame.object(), &along, &world);
    const MATH_Vector rest = Get(self, mv_RestPosition);
    Set(self, mv_TravelPosition, MATH_Vector{rest.x + world.x, rest.y + world.y, rest.z + world.z});
}

void fn_TravelCheck(ObjRef trap, std::int32_t* complete)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    *complete = 0;
    if (!self)
    {
        return;
    }
    fn_TravelStep(trap);
    AI_Obj_SetPosition(frame.object(), Get(self, mv_TravelPosition));
    const bool ready =
        Get(self, mb_TravelDone) && (!Get(self, mb_TimedLegs) || Get(self, mf_NextLegTime) < AI_Time_GetCurrent());
    if (!ready)
    {
        return;
    }
    Set(self, mb_TravelDone, 0);
    if (Get(self, mf_TravelTarget) > 0.0f)
    {
        fn_SetTravelTarget(trap, 0.0f);
    }
    else if (Get(self, mb_StopRequested))
    {
        *complete = 1;
    }
    else
    {
        fn_SetTravelTarget(trap, Get(self, mf_TravelDistance));
        *complete = Get(self, mb_SingleRun);
    }
}

} // namespace scripts::IO_Traps
