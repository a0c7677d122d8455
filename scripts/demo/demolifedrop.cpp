/*
 * Takes a share of the main actor's maximum life once, in the first frame that finds the time
 * reached and the actor present.
 */
#include "scripts/demo/demolifedrop.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_lifepoints.h"

namespace scripts::DemoLifeDrop
{

int bhv_Frame()
{
    AI_Instance* self = AI_CurInstance;
    if (!self || Get(self, dropped) != 0 || AI_Time_GetGameTime() < kDropTime || !ObjectOf(kMainActor))
    {
        return kGoOn;
    }
    std::int32_t maximum = 0;
    Talvan::fn_GetMaxLife(kMainActor, &maximum);
    // Integer division drops the remainder: a maximum of 50 loses 12.
    Talvan::fn_AddLife(kMainActor, -(maximum / kDropDivisor), 0.0f);
    Set(self, dropped, 1);
    return kGoOn;
}

} // namespace scripts::DemoLifeDrop
