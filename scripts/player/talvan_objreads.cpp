// The small reads every player behaviour makes.
#include "scripts/player/talvan_objreads.h"

#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{

// Wraps engine and script calls that answer through an out pointer so that they return a value,
// each starting from a zeroed local.
MATH_Vector PositionOf(OBJ_GameObject* object)
{
    MATH_Vector p{};
    AI_Obj_GetPosition(object, &p);
    return p;
}

MATH_Vector SightOf(OBJ_GameObject* object)
{
    MATH_Vector s{};
    AI_Obj_GetSight(object, &s);
    return s;
}

// The comparison is exact: negative zero counts as zero, but a vector with a tiny component such
// as 0.000001 doesn't.
bool IsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

float RealNow(ObjRef actor)
{
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    return now;
}

// The pad comes from the instance, which is read without a check and so must not be null.
bool PressedWithin(ObjRef actor, const AI_Instance* instance, std::int32_t button, float window)
{
    std::int32_t out = 0;
    fn_WasButtonPressedWithin(actor, &out, Get(instance, mi_PadIndex), button, window);
    return out != 0;
}

} // namespace scripts::Talvan
