/*
 * Checks four roll-off floats against ordering rules and, if none is broken, converts them once
 * and hands the same block to both the library and its renderer, so the two defaults stay equal.
 */
#include "Extern/Kelm/private/engine/common/src/sound3d/sndrolloff.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/runtime/snd3d.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"

namespace
{
constexpr float kNotSet = -1.0f;

SndReal Converted(float value)
{
    // The unset mark must be caught before scaling, or it would become the distance -65536; a real
    // distance such as 1.5 becomes 98304.
    return value == kNotSet ? SND_C_ROLLOFF_NONE : SND_RealFromDouble(value * 65536.0);
}
} // namespace

const char* SND_CheckRollOff(const float* rollOff)
{
    const float saturation = rollOff[0];
    const float background = rollOff[1];
    const float linear = rollOff[2];
    const float inaudible = rollOff[3];
    const bool bothFar = linear != kNotSet && inaudible != kNotSet;
    if (bothFar && inaudible < linear)
    {
        return "RollOff's DistInaudible must be greater than TransitLinear.";
    }
    // Comes before the sign test because -1.0 is also below zero and would otherwise get the less
    // exact message.
    if (saturation == kNotSet)
    {
        return "RollOff's DistSatur cannot be disabled.";
    }
    if (saturation <= 0)
    {
        return "RollOff's DistSatur must be greater than 0.0";
    }
    if (background != kNotSet && background < saturation)
    {
        return "RollOff's BackGround must be greater than Saturation";
    }
    // The first test already caught an inaudible distance below linear, so this one finds equal
    // distances or a linear distance under saturation: 10, -1, 50, 50 fails here, while 10, -1,
    // 50, 40 fails above.
    if (bothFar && (inaudible <= linear || linear < saturation))
    {
        return "RollOff's distances must respect: Saturation Distance < TransitToLinear Distance < Inaudible "
               "distance.";
    }
    return nullptr;
}

extern "C" void SND_fn_vSetDefaultSoundRollOff(const float* rollOff)
{
    if (rollOff == nullptr)
    {
        SND_fn_vDisplayError(8, "SND_fn_vSetDefaultSoundRollOff received NULL");
        return;
    }
    if (const char* broken = SND_CheckRollOff(rollOff))
    {
        SND_fn_vDisplayError(8, broken);
        return;
    }
    const SndRollOff distances{Converted(rollOff[0]), Converted(rollOff[1]), Converted(rollOff[2]),
                               Converted(rollOff[3])};
    SND_fn_vSetDefaultRollOff(&distances);
    SND_fn_vSetRendererDefaultRollOffSnd(&distances);
}
