#include "scripts/demo/demobeacon.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/vec3.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoBeacon
{

int bhv_Frame()
{
    OBJ_GameObject* actor = ObjectOf(kMainActor);
    if (!actor)
    {
        return kGoOn;
    }
    // The ears go with the main actor, as a camera's script would put them, and the beacon keeps beside
    // them: what the listener hears changes with its turn alone, wherever the player runs.
    AI_Snd_SetListenerCamera(actor);
    AI_Snd_SetListenerOrientationObject(actor);
    MATH_Vector at{};
    AI_Obj_GetPosition(actor, &at);
    AI_Obj_SetPosition(AI_CurObject, {at.x + kBesideListener.x, at.y + kBesideListener.y, at.z + kBesideListener.z});
    AI_Instance* self = AI_CurInstance;
    const std::int32_t begun = Get(self, slots);
    if (AI_Time_GetCurrent() < kFirstBurst + kBurstEvery * static_cast<float>(begun))
    {
        return kGoOn;
    }
    // The player switches the beacon on with the move stick, so a run without input stays quiet.
    MATH_Vector stick{};
    AI_Inp_GetMoveStick(0, &stick);
    if (MATH_Vec3Length(&stick) > kSwitchOn)
    {
        AI_Snd_PlayEvent(AI_CurObject, kChannel, kNoiseEvent);
    }
    Set(self, slots, WrappingSum(begun, 1));
    return kGoOn;
}

} // namespace scripts::DemoBeacon
