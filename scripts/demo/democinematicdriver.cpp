/*
 * Makes two independent checks each frame, the main actor's distance from a mark and the number of
 * shake periods passed, and sends a message when one comes due. The instance remembers in played
 * and shakesSent what has been handled, so neither repeats.
 */
#include "scripts/demo/democinematicdriver.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::DemoCinematicDriver
{
namespace
{
constexpr std::int32_t kStartMessage = 110;
constexpr std::int32_t kCommandMessage = 8;

// Height is left out, so the actor's z has no effect on reaching the mark.
float FlatDistance(const MATH_Vector& a, const MATH_Vector& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
} // namespace

int bhv_Frame()
{
    static KeyCache keys({KeySpec{type::Object, kCinematicObject}, KeySpec{type::Object, FX_Manager::kObjectKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* actor = ObjectOf(kMainActor);
    if (!self || !actor)
    {
        return kGoOn;
    }
    MATH_Vector at{};
    AI_Obj_GetPosition(actor, &at);
    OBJ_GameObject* cinematic = ObjectOf(keys[0]);
    if (Get(self, played) == 0 && cinematic && FlatDistance(at, kMark) <= kMarkRadius)
    {
        AI_Msg_SendId(cinematic, kStartMessage, 0);
        Set(self, played, 1);
    }
    // The cast drops the fraction: at 9.5 s, 9.5 / 4 gives 2 periods.
    const std::int32_t due = static_cast<std::int32_t>(AI_Time_GetGameTime() / kShakeEvery);
    if (due > Get(self, shakesSent))
    {
        if (OBJ_GameObject* manager = ObjectOf(keys[1]))
        {
            AI_Msg_SendId(manager, kCommandMessage, kShakeCommand);
        }
        // Storing the count itself means a jump from 1 to 3 sends one shake, not two.
        Set(self, shakesSent, due);
    }
    return kGoOn;
}

} // namespace scripts::DemoCinematicDriver
