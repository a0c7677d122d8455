// The player's clock procedures: every player time is on the unscaled clock, which keeps real seconds
// through slow motion and the time power.
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{

void fn_GetRealTime(ObjRef actor, float* out)
{
    Procedure frame(actor, kModel);
    *out = AI_Time_GetRealTime();
}

void fn_IsRealTimeElapsed(ObjRef actor, std::int32_t* out, float start, float duration)
{
    Procedure frame(actor, kModel);
    // A start never stamped (0 or below) counts as long past.
    *out = !(start > 0.0f) || AI_Time_GetRealTime() - start >= duration;
}

void fn_GetRealTimeRatio(ObjRef actor, float* out, float start, float duration)
{
    Procedure frame(actor, kModel);
    if (duration == 0.0f)
    {
        *out = 1.0f;
        return;
    }
    const float r = (AI_Time_GetRealTime() - start) / duration;
    // A ratio that is not a number (a start or duration that is not one) counts as not begun.
    *out = r > 1.0f ? 1.0f : !(r >= 0.0f) ? 0.0f : r;
}

void fn_StartRealTimer(ObjRef actor, std::int32_t timer, float duration)
{
    Procedure frame(actor, kModel);
    AI_Time_StartRealTimer(timer, duration);
}

void fn_GetTimerLeft(ObjRef actor, float* out, std::int32_t timer)
{
    Procedure frame(actor, kModel);
    *out = AI_Time_GetTimerLeft(timer);
}

} // namespace scripts::Talvan
