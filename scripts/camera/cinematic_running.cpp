// Whether a cinematic runs, as the interface object counts them.
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Cinematic
{

void fni_IsCinematicRunning(ObjRef global, std::int32_t* out)
{
    Procedure frame(global, Global::kModel);
    *out = Get(frame.instance(), Global::mi_RunningCinematics) > 0 ? 1 : 0;
}

} // namespace scripts::Cinematic
