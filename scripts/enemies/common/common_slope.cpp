/*
 * Answers two questions about the ground from the engine's collision data: which of two values
 * suits the slope underfoot, and whether a query finds ground near a position.
 */
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolreports.h"
#include "scripts/enemies/common/common.h"
#include "scripts/kit/procedure.h"

#include <cmath>

namespace scripts::common
{

void fnf_GroundSlope_Select(ObjRef object, float* out, float a, float b)
{
    constexpr std::int32_t kGroundContact = 64;
    Procedure frame(object);
    MATH_Vector normal{};
    AI_Col_GetReportNormal(frame.object(), kGroundContact, &normal);
    // The report check matters because the zero-initialised normal alone would differ from 1 by 1
    // and pass as a slope. For a unit normal, 0.05 is a tilt of about 18 degrees.
    const bool sloped = AI_Col_HasReport(frame.object(), kGroundContact) != 0 && std::fabs(normal.z - 1.0f) > 0.05f;
    *out = sloped ? b : a;
}

bool GroundBelow(OBJ_GameObject* object, const MATH_Vector& position, bool wide)
{
    if (wide)
    {
        AI_Col_QueryVolumeAlongAxes(object, 1, {0.0f, 0.3f, -0.2f}, 0.3f, 1.2f);
    }
    else
    {
        AI_Col_QueryVolumeAlongAxes(object, 1, {0.0f, 1.0f, -0.2f}, 1.8f, 1.75f);
    }
    // Reads the hits of the query just made, so it must come after it; -1 means none matched.
    return AI_Col_FindNearestQueryHit(1, position, 1, 0x40000) != -1;
}

} // namespace scripts::common
