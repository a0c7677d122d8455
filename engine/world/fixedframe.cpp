#include "engine/world/fixedframe.h"

#include "Extern/Base/common/src/base/clock.h"
#include "engine/base/engclock.h"
#include "engine/base/stopwatch.h"
#include "engine/world/testaidfile.h"
#include "platform/crtrand.h"
#include "platform/dinput_script.h"
#include "platform/fixed_frames.h"

namespace
{
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr std::uint64_t kFrameMicroseconds = 16666;

bool FixedFrameOn()
{
    static const bool on = []
    {
        const std::string value = ENG_TestAidPath("TVM_FIXED_FRAME");
        const bool fixed = !value.empty() && value != "0";
        if (fixed)
        {
            cvn::UseSteppedTicks(true);
            PLAT_UseFrameInputClock(true);
            PLAT_UseFixedFrames(true);
        }
        return fixed;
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
        // What runs on stopwatches (the interface's flashes, the menus' timers) keeps to the frames too.
        cvn::StepTicks(kFrameMicroseconds * cvn::Clock::GetInstance()->ticksPerMicrosecond);
        // So does the input script: its times name frames, and a run is the same frame for frame.
        PLAT_StepInputFrame();
    }
}

void ENG_FixedFrameEnd()
{
    if (FixedFrameOn())
    {
        PLAT_EndFixedFrame();
    }
}

void ENG_FixedFrameSeed()
{
    if (FixedFrameOn())
    {
        crt_srand(1);
    }
}
