// The Silhouette's sensors (its position, sight and the grid cells around it) and its grid keeping: an
// actor standing in a refused cell is pushed just across the border into the cell it came from.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

#include <algorithm>
#include <cmath>

namespace scripts::Silhouette
{
namespace
{
// Slightly more than half a cell, so a pushed point lands beyond the border and not on it.
constexpr float kAcross = 0.50005f;
constexpr float kSearchStep = 0.01f;
// Lengths 0.01 to 0.70: the search stops below 0.7073.
constexpr std::int32_t kSearchSteps = 70;
constexpr std::int32_t kAppearEntry = 4;
constexpr std::int32_t kGridLinkOffGrid = 0x1;

bool Accepted(const MATH_Vector& point)
{
    return common::CellIsFree(AI_Grid_GetCellAtPoint(&point));
}

MATH_Vector CellCentre(const MATH_Vector& point)
{
    MATH_Vector centre{};
    AI_Grid_SnapToCell(&point, &centre);
    return centre;
}

// The point just across the border of the cell whose centre is given, on the side of from (z kept); from
// itself when it lies at the centre.
MATH_Vector PushAcross(const MATH_Vector& centre, const MATH_Vector& from)
{
    const float dx = centre.x - from.x;
    const float dy = centre.y - from.y;
    const float most = std::max(std::fabs(dx), std::fabs(dy));
    // At the exact centre there is no direction to push in, and the division below would be by
    // zero.
    if (most == 0.0f)
    {
        return from;
    }
    // Scales the larger axis to kAcross and the other in proportion. From (0.2, -0.1) around a
    // centre at (0, 0), most is 0.2 and k is 2.50025, which gives (0.50005, -0.250025).
    const float k = kAcross / most;
    return {centre.x - k * dx, centre.y - k * dy, from.z};
}
} // namespace

// Refreshes the stored position, sight, cells and smoothed speed in one pass. The actor's own cell
// is released before the cells are read and occupied again at the end, so its own mark does not
// show up in the readings.
void fn_Sensors_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const MATH_Vector position = PositionOf(actor);
    MATH_Vector sight{};
    AI_Obj_GetSight(object, &sight);
    Set(self, mv_Nav_Position, position);
    Set(self, mv_Nav_Sight, sight);
    fn_Grid_ReleaseCell(actor);
    // Sight crossed with up gives the right-hand side: (0, 1, 0) yields (1, 0, 0). The left cell
    // uses the same vector subtracted.
    const MATH_Vector right = COL_Cross(sight, {0.0f, 0.0f, 1.0f});
    const auto cell = [](const MATH_Vector& p) { return AI_Grid_GetCellAtPoint(&p); };
    Set(self, mi_Nav_Cell, cell(position));
    Set(self, mi_Nav_CellRight, cell(COL_Add(position, right)));
    Set(self, mi_Nav_CellLeft, cell(COL_Sub(position, right)));
    Set(self, mi_Nav_CellFront, cell(COL_Add(position, sight)));
    Set(self, mi_Nav_CellBack, cell(COL_Sub(position, sight)));
    if (Get(self, mb_Debug) != 0)
    {
        Diag_Hook("Silhouette: sensors", {position.x, position.y, position.z});
    }
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(object, &speed);
    fn_Navigation_SmoothSpeed(actor, COL_Mul(speed, 0.9f));
    fn_Grid_OccupyCell(actor);
}

// Tries up to three ways out of a refused cell: straight out on the actor's side, out through the
// middle towards the neighbour, then a search further along that line. It does nothing in the
// first frames, in the appear phase kAppearEntry, on a link with bit 0 set or with the keeping
// switched off.
void fn_Grid_KeepInside(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mb_KeepOnGrid) == 0 || Get(self, mi_AppearPhase) == kAppearEntry ||
        Get(self, mi_FrameCount) <= 1 || (Get(self, mi_LinkFlags) & kGridLinkOffGrid) != 0)
    {
        return;
    }
    // Without this the actor's own mark could make the cell it stands in look refused.
    fn_Grid_ReleaseCell(actor);
    AI_Grid_ClearCellTypes();
    AI_Grid_AddCellType(kActorMark);
    const MATH_Vector start = PositionOf(actor);
    const MATH_Vector centre = CellCentre(start);
    if (!Accepted(start))
    {
        MATH_Vector at = PushAcross(centre, start);
        bool placed = Accepted(at);
        if (!placed)
        {
            const MATH_Vector other = CellCentre(at);
            // Halfway between the two centres. If the first push from (0, 0) ended in the cell
            // around (1, 0), the middle is (0.5, 0) and the new point (0.50005, 0), with the
            // sideways part gone.
            const MATH_Vector middle{(other.x + centre.x) * 0.5f, (other.y + centre.y) * 0.5f, at.z};
            at = PushAcross(centre, middle);
            placed = Accepted(at);
        }
        if (placed)
        {
            Set(self, mv_LastGoodPosition, at);
        }
        else
        {
            const MATH_Vector away = FlatUnit(COL_Sub(at, centre));
            // Each probe is measured from the pushed point, not from the last probe. If none is
            // accepted, the actor is still moved to the pushed point; mv_LastGoodPosition is
            // written only when a push itself succeeds.
            for (std::int32_t i = 1; i <= kSearchSteps; ++i)
            {
                const MATH_Vector probe = COL_Add(at, COL_Mul(away, kSearchStep * static_cast<float>(i)));
                if (Accepted(probe))
                {
                    at = probe;
                    break;
                }
            }
        }
        OBJ_GameObject* me = ObjectOf(Get(self, mo_Now_Me));
        AI_Obj_SetPosition(me, at);
        // The collision zones are moved along with the object, and the sensors are read again
        // because the stored position and cells still describe the old place.
        AI_Col_SetZoneMatrixPosition(me, at);
        fn_Sensors_Update(actor);
    }
    fn_Grid_OccupyCell(actor);
}

// Reports the link bit alone; fn_Grid_KeepInside can also stand still for its other reasons while
// this gives 0.
void fnb_IsGridKeepingOff(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = (Get(frame.instance(), mi_LinkFlags) & kGridLinkOffGrid) != 0 ? 1 : 0;
}

// Squared flat distance to a path point: 1 is the first, 2 the current and 3 the one before it. At
// index 2 these are points 0, 2 and 1. Without a path, with an unknown selector, or with 3 at
// index 0, the result is 0, which looks the same as standing on the point.
void fnf_PathPointDistanceSq(ObjRef actor, float* out, std::int32_t which)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0.0f;
    const std::int32_t index = Get(self, mi_Nav_PathIndex);
    if (!self || index == -1)
    {
        return;
    }
    const MATH_Vector position = Get(self, mv_Nav_Position);
    MATH_Vector point = position;
    if (which == 2)
    {
        point = GetAt(self, mav_Nav_Path, index);
    }
    else if (which == 3 && index > 0)
    {
        point = GetAt(self, mav_Nav_Path, index - 1);
    }
    else if (which == 1)
    {
        point = GetAt(self, mav_Nav_Path, 0);
    }
    *out = common::DistanceSqXY(position, point);
}

} // namespace scripts::Silhouette
