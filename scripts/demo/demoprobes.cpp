/*
 * Gives two objects a per-frame track each: one moves its object to the point its ray hits, the
 * other reports once when the crate is found in its zone. The tracks share no state; the second
 * keeps its latch in the instance's variables, so it lasts between frames.
 */
#include "scripts/demo/demoprobes.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiworlddebug.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoProbes
{
namespace
{
KeyCache<1> g_crate({{type::Object, kCrateObjectKey}});

MATH_Vector Vector(const float (&v)[3])
{
    return {v[0], v[1], v[2]};
}
} // namespace

int bhv_ProbeFrame()
{
    OBJ_GameObject* me = AI_CurObject;
    if (AI_Col_RayCast(me, Vector(kRayStart), Vector(kRay), kRayInclude, 0, 0, kRayType))
    {
        // Filled and read only after a cast that reported a hit; on a miss the object stays where
        // it is.
        MATH_Vector hit;
        AI_Col_GetLastHitPoint(me, &hit);
        AI_Obj_SetPosition(me, hit);
    }
    return kGoOn;
}

int bhv_TriggerFrame()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* me = AI_CurObject;
    g_crate.Refresh();
    // The zone test stands first, so it still runs in each frame after the latch is set.
    if (!AI_Col_TestPosInZone(me, g_crate.Object(0), kTriggerZone) || Get(self, seen))
    {
        return kGoOn;
    }
    Set(self, seen, 1);
    AI_Obj_ChangeUserFlags(me, kSeenFlag, 0);
    const std::int32_t inside = 1;
    AI_Wor_DebugWorld(kTriggerWorldIndex, AI_kTypeInt, &inside);
    return kGoOn;
}

} // namespace scripts::DemoProbes
