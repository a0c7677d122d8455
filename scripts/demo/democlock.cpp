/*
 * Rewrites a text object's number with the current time each frame and keeps no state between
 * frames.
 */
#include "scripts/demo/democlock.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aitime.h"
#include "engine/display/textlayout.h"
#include "scripts/kit/trackend.h"

namespace scripts::DemoClock
{

int bhv_Frame()
{
    DISP_Text_SetNumber(AI_CurObject, kString, AI_Time_GetCurrent(), kDecimals);
    return kGoOn;
}

} // namespace scripts::DemoClock
