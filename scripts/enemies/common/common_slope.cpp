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
    const bool sloped = AI_Col_HasReport(frame.object(), kGroundContact) != 0 && std::fabs(normal.z - 1.0f) > 0.05f;
    *out = sloped ? b : a;
}

} // namespace scripts::common
