/*
 * Reads the optional render settings of a modifier from the stream and derives view values from
 * the current camera. The flags are read first, because they decide which settings follow.
 */
#include "engine/modifiers/rendersettings.h"

#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/loading/readers.h"

#include <algorithm>
#include <cmath>

std::uint32_t MDF_ReadSettingsFlags(LOA_Cursor* cursor, bool narrow)
{
    return narrow ? LOA_ReadByte(cursor, 0) : LOA_ReadShort(cursor, 0);
}

// The order of these tests is the order in the stream and must not change. A setting whose flag is
// clear takes no bytes and keeps its old value.
void MDF_ReadRenderSettings(LOA_Cursor* cursor, std::uint32_t flags, MDF_RenderSettings* s)
{
    if (flags & MDF_RS_TINT)
    {
        s->tint = LOA_ReadInt(cursor, 0);
    }
    if (flags & MDF_RS_OVERLAY)
    {
        s->overlay = LOA_ReadInt(cursor, 0);
    }
    if (flags & MDF_RS_OPTION22)
    {
        s->option22 = LOA_ReadInt(cursor, 0);
    }
    if (flags & MDF_RS_OPTION21)
    {
        s->option21.mode = LOA_ReadInt(cursor, 0);
        for (std::uint32_t& word : s->option21.words)
        {
            word = LOA_ReadInt(cursor, 0);
        }
    }
    if (flags & MDF_RS_OPTION27)
    {
        // The stream order differs from the order the member names suggest.
        s->option27.first = LOA_ReadFloat(cursor, 0);
        s->option27.fifth = LOA_ReadInt(cursor, 0);
        s->option27.sixth = LOA_ReadInt(cursor, 0);
        s->option27.fourth = LOA_ReadFloat(cursor, 0);
        s->option27.third = LOA_ReadInt(cursor, 0);
        s->option27.second = LOA_ReadInt(cursor, 0);
    }
    for (int i = 0; i < 3; ++i)
    {
        if (flags & (MDF_RS_STORED1 << i))
        {
            s->stored[i] = LOA_ReadInt(cursor, 0);
        }
    }
    if (flags & MDF_RS_OPTION8)
    {
        s->option8 = LOA_ReadFloat(cursor, 0);
    }
}

MATH_Vector MDF_CameraPosition()
{
    if (!DISP_CurrentContext)
    {
        return MATH_ZeroVector;
    }
    const MATH_Matrix& m = DISP_CurrentContext->camera.placement;
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

MATH_Vector MDF_CameraSight()
{
    if (!DISP_CurrentContext)
    {
        return MATH_ZeroVector;
    }
    const MATH_Matrix& m = DISP_CurrentContext->camera.placement;
    return {m.m[2][0], m.m[2][1], m.m[2][2]};
}

float MDF_Component(const MATH_Vector& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Maps the angle between sight and axis to 0 to 1: along the axis gives 0, square to it about 0.5,
// against it 1. For sight (0, 0, -2) and axis 2, s is -1, r is 0 and the result is 1. A zero
// sight, as MDF_CameraSight returns without a context, has no angle and gives no value.
std::optional<float> MDF_ViewTerm(const MATH_Vector& sight, int axis)
{
    const float length = MATH_Vec3Length(&sight);
    if (!(length > 0.0f))
    {
        return std::nullopt;
    }
    // Rounding can take the quotient past 1, where acos has no value.
    const float s = std::clamp(MDF_Component(sight, axis) / length, -1.0f, 1.0f);
    const float r = std::acos(std::fabs(s)) / 3.1415f;
    return s > 0.0f ? r : 1.0f - r;
}
