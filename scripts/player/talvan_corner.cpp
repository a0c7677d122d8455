/*
 * Classifies the turn from one queried edge to the next by comparing their directions. The joining
 * edge is first tested for its slope, and only then is its flattened direction measured against
 * that of the first edge. The query slot must still hold the query that produced both hits,
 * because the end points are read from it.
 */
#include "scripts/player/talvan_corner.h"

#include "engine/ai/natives/aicoledges.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan_model.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Both a little past 30 and 90 degrees, so that edges modelled at exactly those angles count as the
// gentler kind.
constexpr float kSteepestSlope = 0.523699f;
constexpr float kSharpestTurn = 1.580796f;
constexpr float kWideTurn = 0.785398f;
constexpr float kVertical = 0.0001f;
constexpr std::int32_t kNoCorner = 0;
constexpr std::int32_t kSteepOrSharp = 1;
constexpr std::int32_t kWide = 2;
constexpr std::int32_t kSmall = 3;

// Runs from end point 0 to end point 1, so the sign of the turn depends on the order of the points
// in the query.
MATH_Vector Along(std::int32_t slot, std::int32_t hit)
{
    MATH_Vector a{};
    MATH_Vector b{};
    AI_Col_GetQueryHitPoint(slot, hit, 0, &a);
    AI_Col_GetQueryHitPoint(slot, hit, 1, &b);
    return COL_Sub(b, a);
}
} // namespace

void fn_GetCornerInfo(ObjRef actor, AI_Message* out, std::int32_t slot, std::int32_t hit,
                      std::int32_t joining)
{
    Procedure frame(actor, kModel);
    *out = {};
    if (joining == -1)
    {
        return;
    }
    MATH_Vector da = Along(slot, hit);
    da.z = 0.0f;
    // The height is kept here for the slope test: (1, 0, 1) against its flat copy (1, 0, 0) is 45
    // degrees, which is too steep.
    const MATH_Vector db = Along(slot, joining);
    const MATH_Vector dh{db.x, db.y, 0.0f};
    if (AI_Vec_Angle(&db, &dh) > kSteepestSlope)
    {
        out->i1 = kSteepOrSharp;
        return;
    }
    if (std::fabs(dh.x) < kVertical && std::fabs(dh.y) < kVertical)
    {
        Diag_Hook("Detected a fully vertical edge. This is not alowed");
        return;
    }
    const MATH_Vector up{0.0f, 0.0f, 1.0f};
    const float turn = AI_Vec_SignedAngle(&da, &dh, &up);
    const float size = std::fabs(turn);
    if (size > kSharpestTurn)
    {
        out->i1 = kSteepOrSharp;
        return;
    }
    out->f1 = turn;
    out->f2 = size;
    // A turn of -1.0 gives f1 -1.0, f2 1.0 and the wide kind; a turn of 0.5 is small.
    out->i1 = size < kWideTurn ? kSmall : kWide;
}

} // namespace scripts::Talvan
