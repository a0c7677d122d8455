#include "scripts/kit/trackend.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aitime.h"

namespace scripts
{
namespace
{
// Resume points lie past the control codes 0 to 6, so that the runner keeps them as they are; node
// addresses lie far above them.
constexpr AI_Word kResumeBase = 16;
} // namespace

int StopTrack()
{
    if (AI_CursorAddress)
    {
        *AI_CursorAddress = AI_kCompiledStart;
    }
    return kGoOn;
}

int Wait(int resumePoint, float seconds)
{
    if (resumePoint < 0 || resumePoint > kMaxResumePoint)
    {
        return StopTrack();
    }
    if (AI_CursorAddress)
    {
        *AI_CursorAddress = kResumeBase + static_cast<AI_Word>(resumePoint);
    }
    AI_Time_SetTrackWait(seconds);
    return 0;
}

int ResumePoint()
{
    if (!AI_CursorAddress)
    {
        return -1;
    }
    const AI_Word cursor = *AI_CursorAddress;
    if (cursor < kResumeBase || cursor > kResumeBase + kMaxResumePoint)
    {
        return -1;
    }
    return static_cast<int>(cursor - kResumeBase);
}

} // namespace scripts
