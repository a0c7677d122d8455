/*
 * Moves a platform straight up, a little each frame, until it stands a set height above its base.
 * bhv_Setup stores the base height and turns message receipt on, and bhv_Start puts the message
 * reader on track 0. A matching start message goes through fn_StartRise, which sets mi_Rising and
 * puts bhv_Rise on track 2; a stop message, or reaching the height, undoes both. The flag and the
 * track must change together, because the flag alone decides whether a start is accepted and
 * whether bhv_Start resumes a rise.
 */
#include "scripts/objects/io_risingplatform.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::IO_RisingPlatform
{
namespace
{
constexpr auto mi_Rising = VarOf<std::int32_t>(kVars, "mi_Rising");
constexpr auto mi_StartTrigger = VarOf<std::int32_t>(kVars, "mi_StartTrigger");
constexpr auto mf_BaseZ = VarOf<float>(kVars, "mf_BaseZ");
constexpr auto mi_Enabled = VarOf<std::int32_t>(kVars, "mi_Enabled");
constexpr auto mi_StopTrigger = VarOf<std::int32_t>(kVars, "mi_StopTrigger");
constexpr auto mf_RiseSpeed = VarOf<float>(kVars, "mf_RiseSpeed");
constexpr auto mf_RiseHeight = VarOf<float>(kVars, "mf_RiseHeight");

constexpr int kRiseTrack = 2;
constexpr int kEndRun = 0;

KeyCache<2>& Functions()
{
    // The order fixes the indexes used below: Function(0) is the rise, Function(1) the message
    // reader.
    static KeyCache keys({KeySpec{type::Function, kRiseKey}, KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    return keys;
}

// The trigger's id in its low 16 bits; its high 16 bits, taken with their sign, the parameter (0 any).
bool Matches(const AI_Message& message, std::int32_t trigger)
{
    // For example, 0x00020005 asks for id 5 with i1 equal to 2, and 0xFFFF0005 for id 5 with i1
    // equal to -1. A parameter of exactly 0 cannot be asked for, since 0 accepts every i1.
    const std::int32_t id = static_cast<std::int32_t>(static_cast<std::uint32_t>(trigger) & 0xFFFFu);
    const std::int32_t parameter = trigger >> 16;
    return message.id == id && (parameter == 0 || message.i1 == parameter);
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef platform = RefOf(AI_CurObject);
    ForEachMessageUntil(AI_CurObject,
                        [&](const AI_Message& message)
                        {
                            // Enabled is read again for each message; while it is 0 the reading
                            // goes on without acting on anything.
                            if (!Get(self, mi_Enabled))
                            {
                                return kGoOn;
                            }
                            // The start trigger is tested first, so a message that fits both
                            // triggers counts as a start.
                            if (Matches(message, Get(self, mi_StartTrigger)))
                            {
                                if (!Get(self, mi_Rising))
                                {
                                    fn_StartRise(platform);
                                }
                                return kEndRun;
                            }
                            if (Matches(message, Get(self, mi_StopTrigger)))
                            {
                                if (Get(self, mi_Rising))
                                {
                                    // The platform stays where it is. The base height is
                                    // untouched, so a later start only covers the distance still
                                    // left.
                                    Set(self, mi_Rising, 0);
                                    AI_Flow_StopTrack(kRiseTrack);
                                }
                                return kEndRun;
                            }
                            return kGoOn;
                        });
    return kGoOn;
}

int bhv_Setup()
{
    Set(AI_CurInstance, mf_BaseZ, PositionOf(RefOf(AI_CurObject)).z);
    AI_Msg_EnableReceive(AI_CurObject);
    return kGoOn;
}

int bhv_Start()
{
    // mi_Rising can already be set when this runs; the rise then needs its track switched on
    // again, as no start message will do it.
    if (Get(AI_CurInstance, mi_Rising))
    {
        AI_Flow_SwitchTrack(kRiseTrack, Functions().Function(0));
    }
    AI_Flow_SwitchTrack(0, Functions().Function(1));
    return kGoOn;
}

// The height is tested before the move. With base 10, height 3 and a step of 0.2, a platform at
// 12.9 still moves to 13.1, and the next run ends the rise. A height of 0 or less ends it on the
// first run.
int bhv_Rise()
{
    OBJ_GameObject* platform = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    MATH_Vector at = PositionOf(RefOf(platform));
    if (at.z - Get(self, mf_BaseZ) < Get(self, mf_RiseHeight))
    {
        at.z += AI_Time_GetFrameTime() * Get(self, mf_RiseSpeed);
        AI_Obj_SetPosition(platform, at);
        return kGoOn;
    }
    Set(self, mi_Rising, 0);
    AI_Flow_StopTrack(kRiseTrack);
    return kGoOn;
}

// Checks neither mi_Enabled nor mi_Rising; bhv_Messages does that before calling. Without an
// instance nothing happens.
void fn_StartRise(ObjRef platform)
{
    Procedure frame(platform, kModel);
    if (AI_Instance* self = frame.instance())
    {
        Set(self, mi_Rising, 1);
        AI_Flow_SwitchTrack(kRiseTrack, Functions().Function(0));
    }
}

} // namespace scripts::IO_RisingPlatform
