// The auto-orient scan: the flat direction toward the catchable element in a box ahead that lies closest
// in angle to the scan direction, which a jump turns toward a little.
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_edgeflags.h"
#include "scripts/player/talvan_model.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kColumn = 0x10;
constexpr std::int32_t kSwingColumn = 0x800000;

// Whether the element of the hit may be caught from the scan: a column only with 2 m of it above the
// nearest point, a swing column only when it does not face the scan.
bool Qualifies(std::int32_t hit, std::int32_t flags, const MATH_Vector& nearest, const MATH_Vector& direction)
{
    if (flags == kColumn)
    {
        AI_Col_OrientQueryHit(kProbeSlot, hit, MATH_ZAxis);
        MATH_Vector top{};
        AI_Col_GetQueryHitPoint(kProbeSlot, hit, 1, &top);
        return top.z - nearest.z >= 2.0f;
    }
    if (flags == kSwingColumn)
    {
        MATH_Vector n{};
        AI_Col_GetQueryHitNormal(kProbeSlot, hit, &n);
        return COL_Dot(n, direction) >= 0.0f;
    }
    return true;
}
} // namespace

void fn_vScanForNearbyAutoOrientObject(ObjRef actor, MATH_Vector* out, const MATH_Vector& direction, float halfWidth,
                                       float distance, float maximumAngle, std::int32_t mask)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    *out = {};
    if (!(std::fabs(COL_Length(direction) - 1.0f) < 0.0001f))
    {
        Diag_Hook("Talvan->fn_vScanForNearbyAutoOrientObject : v_ScanDirection is not normalized.");
    }
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    const MATH_Vector centre = COL_Add(COL_Add(position, {0.0f, 0.0f, -1.5f}), COL_Mul(direction, distance / 2.0f));
    AI_Col_QueryBox(player, kProbeSlot, centre, {halfWidth, distance / 2.0f, 3.5f}, direction, MATH_ZAxis);
    float best = 3.141593f;
    const std::int32_t count = AI_Col_GetQueryHitCount(kProbeSlot);
    for (std::int32_t hit = 0; hit < count; ++hit)
    {
        const std::int32_t flags = AI_Col_GetQueryHitInfo(kProbeSlot, hit);
        if (AI_Col_GetQueryHitType(kProbeSlot, hit) != kEdgeHit || (flags & mask) == 0)
        {
            continue;
        }
        MATH_Vector nearest{};
        AI_Col_GetQueryHitClosestTo(kProbeSlot, hit, position, &nearest);
        if (!Qualifies(hit, flags, nearest, direction))
        {
            continue;
        }
        const MATH_Vector offset = COL_Sub(nearest, position);
        if (!(COL_Length(offset) < distance))
        {
            continue;
        }
        const float angle = AI_Vec_Angle(&offset, &direction);
        // A point straight above or below has no flat direction to turn to.
        if (angle < best && angle < maximumAngle && (offset.x != 0.0f || offset.y != 0.0f))
        {
            MATH_Vector flat = offset;
            AI_Vec_NormalizeXY(&flat);
            *out = flat;
            best = angle;
        }
    }
}

} // namespace scripts::Talvan
