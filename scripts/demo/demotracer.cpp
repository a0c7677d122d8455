/*
 * Runs two tracks that share one counter in the instance: one raises it, the other prints it after
 * each wait.
 */
#include "scripts/demo/demotracer.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiworlddebug.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoTracer
{
namespace
{
constexpr int kAfterWait = 0;
} // namespace

int bhv_Count()
{
    AI_Instance* self = AI_CurInstance;
    Set(self, frames, WrappingSum(Get(self, frames), 1));
    return kGoOn;
}

int bhv_Trace()
{
    // A run that does not resume from the wait prints nothing, so the first count follows a full
    // period.
    if (ResumePoint() == kAfterWait)
    {
        const std::int32_t count = Get(AI_CurInstance, frames);
        AI_Wor_DebugWorld(kTraceWorld, AI_kTypeInt, &count);
    }
    return Wait(kAfterWait, kTracePeriod);
}

} // namespace scripts::DemoTracer
