// The attachment model: two objects kept on two skeleton channels of the object, each placed on its channel
// with the axes of its element of the three axis arrays.
#include "scripts/player/attach.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/attach_model.h"

namespace scripts::Attach
{
namespace
{
constexpr auto mao_Attached = RunOf<std::uint32_t>(kVars, "mao_Attached");
constexpr auto mav_AxisX = ArrayOf<MATH_Vector>(kVars, "mav_AxisX");
constexpr auto mav_AxisY = ArrayOf<MATH_Vector>(kVars, "mav_AxisY");
constexpr auto mav_AxisZ = ArrayOf<MATH_Vector>(kVars, "mav_AxisZ");
constexpr auto mai_Channels = RunOf<std::int32_t>(kVars, "mai_Channels");
} // namespace

int bhv_KeepOnChannels()
{
    Procedure frame(RefOf(AI_CurObject), kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return kGoOn;
    }
    for (std::uint32_t i = 0; i < mao_Attached.count; ++i)
    {
        OBJ_GameObject* object = ObjectOf(GetAt(instance, mao_Attached, i));
        const std::int32_t channel = GetAt(instance, mai_Channels, i);
        OBJ_GameObject* socket = object && channel != 0 ? AI_Ani_GetChannelObject(frame.object(), channel) : nullptr;
        if (!socket)
        {
            continue;
        }
        AI_Obj_AttachToFather(object, socket);
        AI_Obj_SetLocalPlacement(object, {0.0f, 0.0f, 0.0f}, GetAt(instance, mav_AxisX, i),
                                 GetAt(instance, mav_AxisY, i), GetAt(instance, mav_AxisZ, i));
    }
    return kGoOn;
}

} // namespace scripts::Attach
