#include "scripts/camera/camera_override.h"

#include "scripts/kit/arith.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
// The override's value through its model's handle; the member's zero for an object of no listed model.
template <class T> T Read(ObjRef source, Var<T> OverrideVariables::*member)
{
    Procedure frame(source);
    const auto* row = OverrideModels().Find(frame.object());
    return row ? Get(frame.instance(), row->call->*member) : T{};
}
} // namespace

OverrideTable& OverrideModels()
{
    // No model of the game carries the override variables yet.
    static OverrideTable table("OverrideModels", {});
    return table;
}

void fnb_Override_UsesPlacement(ObjRef source, std::int32_t* out)
{
    *out = Read(source, &OverrideVariables::usesPlacement);
}

void fnb_Override_AngleFree(ObjRef source, std::int32_t* out)
{
    *out = Read(source, &OverrideVariables::angleFree);
}

void fnf_Override_GetDistance(ObjRef source, float* out)
{
    *out = Read(source, &OverrideVariables::distance);
}

void fnf_Override_GetAngle(ObjRef source, float* out)
{
    Procedure frame(source);
    const auto* row = OverrideModels().Find(frame.object());
    if (!row)
    {
        *out = 0.0f;
        return;
    }
    *out = WrapDegrees(Get(frame.instance(), row->call->angle));
    Set(frame.instance(), row->call->angle, *out);
}

void fnv_Override_GetAxis(ObjRef source, MATH_Vector* out)
{
    *out = Read(source, &OverrideVariables::axis);
}

} // namespace scripts::Camera
