#include "engine/world/fixedframe.h"

#include "engine/base/engclock.h"
#include "engine/world/testaidfile.h"

namespace
{
constexpr float kFrameSeconds = 1.0f / 60.0f;

bool FixedFrameOn()
{
    static const bool on = []
    {
        const std::string value = ENG_TestAidPath("TVM_FIXED_FRAME");
        return !value.empty() && value != "0";
    }();
    return on;
}
} // namespace

void ENG_FixedFrameStep()
{
    if (FixedFrameOn())
    {
        // A forced step from 0 each frame: the same whole microseconds every time, never drifting as a
        // growing float sum would.
        TIM_Clock.previousForcedTime = 0.0f;
        TIM_Clock.forcedTime = kFrameSeconds;
    }
}
