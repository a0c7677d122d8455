#include "scripts/camera/camera_fightreaction.h"

#include "scripts/camera/camera_later.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_special.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{

void fn_Fight_EndReaction(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_Fight_EventKind, -3);
    Set(self, mi_Fight_EventParam, -3);
    Set(self, mo_Fight_EventObject, kNoObject);
    std::int32_t specialCut = 0;
    fnb_IsASpecialCutRunning(frame.self(), &specialCut);
    if (specialCut != 0 && Get(self, mi_Place_Kind) == kPlaceFight)
    {
        fn_EndSpecialEvent(frame.self());
    }
    std::int32_t slowMotion = 0;
    fnb_SlowMotion_IsRunning(frame.self(), &slowMotion);
    const std::int32_t kind = Get(self, mi_SlowMo_Kind);
    if (slowMotion != 0 && (kind == kSlowMoState || kind == kSlowMoPlacement))
    {
        fn_SlowMotion_Stop(frame.self());
    }
}

void fn_Fight_EnterInsertMode(ObjRef camera, std::int32_t* out, ObjRef)
{
    fn_EnterInsertMode(camera);
    *out = 1;
}

} // namespace scripts::Camera
