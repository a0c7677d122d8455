// The lever's registered functions: set-up, start, message function, movement watch, activation timer,
// removal and save.
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/rotatingleverex.h"
#include "scripts/objects/rotatingleverex_vars.h"

namespace scripts::RotatingLeverEx
{

int bhv_Init()
{
    objects::lever::Init(kLever);
    return kGoOn;
}

int bhv_Start()
{
    objects::lever::Register(kLever);
    // Loading comes after Register and before the next two calls, so MarkLimits and Orient work on
    // the lever as fn_Mem_Load leaves it.
    fn_Mem_Load(RefOf(AI_CurObject));
    objects::lever::MarkLimits(kLever, AI_CurInstance);
    objects::lever::Orient(kLever, AI_CurObject, AI_CurInstance);
    objects::lever::ListenForRemoval(kLever);
    return kGoOn;
}

int bhv_Messages()
{
    // The core's own result is returned, so it decides what the track does next, unlike in
    // bhv_Start, which returns kGoOn every time.
    return objects::lever::Messages(kLever);
}

int bhv_Watch()
{
    return objects::lever::Watch(kLever);
}

int bhv_ActivationTimer()
{
    return objects::lever::ActivationTimer(kLever);
}

int bhv_Removal()
{
    return objects::lever::Removal(kLever);
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

} // namespace scripts::RotatingLeverEx
