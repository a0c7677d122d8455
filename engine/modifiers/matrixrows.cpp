#include "engine/modifiers/matrixrows.h"

#include "engine/base/vec3.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"

#include <cmath>

MATH_Vector MDF_Cross(const MATH_Vector& a, const MATH_Vector& b)
{
    MATH_Vector out;
    MATH_Vec3Cross(&out, &a, &b);
    return out;
}

MATH_Vector MDF_Sub(const MATH_Vector& a, const MATH_Vector& b)
{
    MATH_Vector out;
    MATH_Vec3Sub(&out, &a, &b);
    return out;
}

bool MDF_Normalised(const MATH_Vector& v, MATH_Vector* out)
{
    const float length = MATH_Vec3Length(&v);
    if (!(length > 1e-12f) || !std::isfinite(length))
    {
        return false;
    }
    *out = {v.x / length, v.y / length, v.z / length};
    return true;
}

OBJ_GameObject* MDF_GetGroupObject(const MDF_Modifier* modifier, std::int32_t n)
{
    if (n < 0)
    {
        return nullptr;
    }
    if (modifier->group)
    {
        return ANI_GetChannel(static_cast<const ANI_ChannelList*>(modifier->group), static_cast<std::uint32_t>(n));
    }
    const auto* group = static_cast<const LST_TableRef*>(MDF_GetGroup(modifier));
    return group && group->table ? LST_GetObjectAt(group->table, static_cast<std::uint32_t>(n)) : nullptr;
}
