/*
 * Adds the entries of kEntries in table order, once apiece, with the instance's "added" variable
 * as the progress kept between calls.
 */
#include "scripts/demo/demofountain.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworlddebug.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoFountain
{

int bhv_Frame()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* me = AI_CurObject;
    for (std::size_t i = 0; i < std::size(kEntries); ++i)
    {
        const Entry& entry = kEntries[i];
        // An entry runs once it is next in line and its time has come. As "added" moves on inside
        // the loop, a first call at 2.5 s adds entries 0 and 1 together.
        if (Get(self, added) != static_cast<std::int32_t>(i) || AI_Time_GetCurrent() < entry.time)
        {
            continue;
        }
        MATH_Vector at{};
        AI_Obj_GetPosition(me, &at);
        at = {at.x + entry.offset[0], at.y + entry.offset[1], at.z + entry.offset[2]};
        const MATH_Vector none{};
        const std::int32_t key = AI_PartGen_AddEntry(me, at, none, none, none, nullptr);
        AI_Wor_DebugWorld(kWorldIndex, AI_kTypeInt, &key);
        Set(self, added, static_cast<std::int32_t>(i + 1));
    }
    return kGoOn;
}

} // namespace scripts::DemoFountain
