// The trap's mode switch, its actions and animation speed, and its kind accessor.
#include "scripts/objects/io_traps.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/objects/io_traps_vars.h"

namespace scripts::IO_Traps
{

// Holds the small accessors that drive the trap's state: the mode with its start time, the action
// with its animation speed, and the kind query. fn_SetMode both records the mode and steers track
// 2, so a mode written directly would leave the track behind. fn_PlayAction applies the current
// speed factor, while fn_SetSpeedTarget only stores a target and leaves the running animation
// alone.
void fn_GetKind(ObjRef trap, std::int32_t* out)
{
    Procedure frame(trap);
    *out = Get(frame.instance(), mi_Kind);
}

void fn_SetMode(ObjRef trap, std::int32_t mode)
{
    static KeyCache keys({KeySpec{type::Function, kWarmUpKey}, KeySpec{type::Function, kActiveKey},
                          KeySpec{type::Function, kRetractKey}});
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    keys.Refresh();
    switch (mode)
    {
    case kIdle:
        AI_Flow_StopTrack(2);
        break;
    case kWarmUp:
    case kWarmUpAction:
        AI_Flow_SwitchTrack(2, keys.Function(0));
        break;
    case kStarting:
        AI_Flow_SwitchTrack(2, keys.Function(1));
        break;
    case kRetractDelay:
        AI_Flow_SwitchTrack(2, keys.Function(2));
        break;
    // Other modes leave track 2 as it is but are still recorded below.
    default:
        break;
    }
    Set(self, mi_Mode, mode);
    Set(self, mf_ModeTime, AI_Time_GetCurrent());
}

void fn_PlayAction(ObjRef trap, std::int32_t action)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AI_Act_SetAction(frame.object(), action);
    // Taken before scaling, so the factor is not folded into the base: base 2 with factor 0.5
    // plays at 1 and keeps 2 as the base.
    Set(self, mf_AnimBaseSpeed, AI_Ani_GetSpeed(frame.object(), 0));
    AI_Ani_SetSpeed(frame.object(), 0, Get(self, mf_AnimBaseSpeed) * Get(self, mf_AnimSpeed));
}

void fn_SetSpeedTarget(ObjRef trap, float factor)
{
    Procedure frame(trap, kModel);
    Set(frame.instance(), mf_AnimSpeedTarget, factor);
}

} // namespace scripts::IO_Traps
