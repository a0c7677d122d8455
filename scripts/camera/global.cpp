// stand-in: see global.h.
#include "scripts/camera/global.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Global
{

void fn_GenerateEnvironmentParticles(ObjRef global, std::int32_t kind, std::int32_t material,
                                     const MATH_Vector& point, const MATH_Vector& direction)
{
    Talvan::LogStandIn("Global::fn_GenerateEnvironmentParticles", global,
                       {static_cast<double>(kind), static_cast<double>(material), point.x, point.y, point.z,
                        direction.x, direction.y, direction.z});
}

} // namespace scripts::Global
