/*
 * Casts a ray from the actor's position along its sight and writes the distance to the hit point
 * when the object hit carries the wanted misc flag. The output starts at -1, so each early return
 * leaves that answer behind. The hit point belongs to the last cast, so it must be read before
 * another ray is cast.
 */
#include "scripts/enemies/coordination/enemies_probe.h"

#include "engine/ai/natives/aicamera.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/procedure.h"

#include <cmath>

namespace scripts::Enemies
{
namespace
{
constexpr float kProbeReach = 13.0f;
constexpr std::int32_t kProbedMiscFlag = 2;
} // namespace

void fnf_GetProbeDistance(ObjRef actor, float* out)
{
    *out = -1.0f;
    // The actor comes from a message's object field: only a live object is probed.
    OBJ_GameObject* me = LiveObjectOf(actor);
    if (!me)
    {
        return;
    }
    Procedure frame(me);
    MATH_Vector start{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(me, &start);
    AI_Obj_GetSight(me, &sight);
    // The vector carries direction and length together: a sight of (0, 0, 1) becomes (0, 0, 13).
    const MATH_Vector ray{sight.x * kProbeReach, sight.y * kProbeReach, sight.z * kProbeReach};
    OBJ_GameObject* hit = AI_Col_RayCastVector(me, &start, &ray, -1, 0, 0, nullptr);
    if (!hit || (AI_Obj_GetMiscFlags(hit) & kProbedMiscFlag) == 0)
    {
        return;
    }
    MATH_Vector point{};
    AI_Col_GetLastHitPoint(me, &point);
    const float dx = point.x - start.x;
    const float dy = point.y - start.y;
    const float dz = point.z - start.z;
    *out = std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace scripts::Enemies
