// The running cinematics, as the interface object counts them.
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Cinematic
{

// Writes exactly 1 or 0 to out, whatever the size of the count.
void fni_IsCinematicRunning(ObjRef global, std::int32_t* out)
{
    Procedure frame(global, Global::kModel);
    *out = Get(frame.instance(), Global::mi_RunningCinematics) > 0 ? 1 : 0;
}

void fn_RaiseRunningCount(ObjRef global)
{
    Procedure frame(global, Global::kModel);
    AI_Instance* self = frame.instance();
    // The sum goes through WrappingSum, not a plain signed +, whose overflow would be undefined.
    Set(self, Global::mi_RunningCinematics, WrappingSum(Get(self, Global::mi_RunningCinematics), 1));
}

void fn_LowerRunningCount(ObjRef global)
{
    Procedure frame(global, Global::kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t running = Get(self, Global::mi_RunningCinematics);
    // The count stops at zero: a lowering without its raise would otherwise leave -1, and the next
    // raise would give 0, hiding a cinematic that runs.
    if (running > 0)
    {
        Set(self, Global::mi_RunningCinematics, running - 1);
    }
}

} // namespace scripts::Cinematic
