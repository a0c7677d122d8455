// The jump target search: the edges of a volume ahead of the player are walls (facing him) or gap edges;
// a target is set only when a gap lies close ahead, on the nearest wall top with room on it, or at the
// default jump length.
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_edgeflags.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Looks through the edge hits of a collision query for a place to jump to and leaves the answer in
// mv_AutoTargetPoint. fn_FindJumpTargetAhead and fn_FindJumpTargetAlong reset that variable to the
// null point, fill the query slot kProbeSlot, then let Search read the slot, so nothing may reuse
// the slot in between. Search writes the variable only after finding a close gap; a null point
// left in place means there is no target.
constexpr float kNothingFound = 100.0f;
constexpr float kGapReach = 2.0f;

// f is the search direction, side the normal of the vertical plane the edges are cut with.
void Search(ObjRef actor, OBJ_GameObject* player, AI_Instance* instance, const MATH_Vector& f, const MATH_Vector& side)
{
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    float bestWall = kNothingFound;
    float bestGap = kNothingFound;
    MATH_Vector bestPoint{0.0f, 0.0f, -kNullPoint};
    const std::int32_t count = AI_Col_GetQueryHitCount(kProbeSlot);
    for (std::int32_t hit = 0; hit < count; ++hit)
    {
        const std::int32_t info = AI_Col_GetQueryHitInfo(kProbeSlot, hit);
        if (AI_Col_GetQueryHitType(kProbeSlot, hit) != kEdgeHit || (info & kEdgeFlags) == 0)
        {
            continue;
        }
        MATH_Vector n{};
        AI_Col_GetQueryHitNormal(kProbeSlot, hit, &n);
        bool wall = true;
        // A normal along f belongs to a face turned away from the player, so its edge is a gap
        // edge. A two-sided face still counts as a wall, and its normal is flipped so that n
        // points back at the player.
        if (COL_Dot(n, f) > 0.0f)
        {
            wall = (info & kTwoSidedFlags) != 0;
            if (wall)
            {
                n = COL_Mul(n, -1.0f);
            }
        }
        MATH_Vector a{};
        MATH_Vector b{};
        AI_Col_GetQueryHitPoint(kProbeSlot, hit, 0, &a);
        AI_Col_GetQueryHitPoint(kProbeSlot, hit, 1, &b);
        MATH_Vector p{};
        fn_vIntersectSegmentPlane(actor, &p, position, side, a, b);
        // A zero p is taken as no crossing with the plane. A wall top more than 1.0 below the best
        // one so far is dropped even when it is nearer.
        if (IsZero(p) || (wall && p.z < bestPoint.z - 1.0f))
        {
            continue;
        }
        const float d = FlatDistance(position, p);
        // The ray starts 0.5 out from the edge and 0.5 above it and runs 1.5 down, so it reaches
        // 1.0 below the edge. For a gap edge that spot lies beyond the edge, for a wall on the
        // player's side of it.
        const MATH_Vector dropStart = COL_Add(COL_Add(p, COL_Mul(n, 0.5f)), {0.0f, 0.0f, 0.5f});
        if (!wall)
        {
            if (d < bestGap && p.z - position.z < 0.5f && !PlainRay(player, dropStart, {0.0f, 0.0f, -1.5f}))
            {
                bestGap = d;
            }
            continue;
        }
        if (d >= bestWall)
        {
            continue;
        }
        std::int32_t ledge = 0;
        fn_bFindLedgeAt(actor, &ledge, p, n, 1.5f);
        if (ledge && !PlainRay(player, dropStart, {0.0f, 0.0f, -1.5f}))
        {
            bestPoint = p;
            bestWall = d;
        }
    }
    // With a gap at 1.5 and no wall found, bestWall is still 100, so a probe length of 6 gives the
    // default point. A wall at 4 would give its own top.
    if (bestGap < kGapReach)
    {
        Set(instance, mv_AutoTargetPoint,
            bestWall < Get(instance, mf_JumpProbeLength)
                ? bestPoint
                : COL_Add(position, COL_Mul(f, Get(instance, mf_TargetJumpFar))));
    }
}
} // namespace

void fn_FindJumpTargetAhead(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    Set(instance, mv_AutoTargetPoint, MATH_Vector{kNullPoint, kNullPoint, kNullPoint});
    // Covers the same heights as fn_FindJumpTargetAlong, from 3.2 above the player to 3.2 below.
    AI_Col_QueryVolumeAlongAxes(player, kProbeSlot, {0.0f, 0.3f, 3.2f}, Get(instance, mf_JumpProbeLength), -6.4f);
    MATH_Vector sight{};
    MATH_Vector x{};
    AI_Obj_GetSight(player, &sight);
    AI_Obj_GetWorldAxisX(player, &x);
    Search(actor, player, instance, sight, x);
}

void fn_FindJumpTargetAlong(ObjRef actor, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    Set(instance, mv_AutoTargetPoint, MATH_Vector{kNullPoint, kNullPoint, kNullPoint});
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    AI_Col_QueryOrientedVolume(player, kProbeSlot, COL_Add(position, {0.0f, 0.0f, -3.2f}),
                               COL_Mul(direction, Get(instance, mf_JumpProbeLength)), {0.0f, 0.0f, 6.4f});
    MATH_Vector vertical{0.0f, 0.0f, 1.0f};
    MATH_Vector side{};
    // A quarter turn around the vertical gives the normal of the upright plane through the
    // direction; the opposite sign would describe the same plane.
    AI_Vec_RotateAroundAxis(&direction, &vertical, -1.570796f, &side);
    Search(actor, player, instance, direction, side);
}

void fn_DrawJumpProbes(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(frame.object(), &position);
    AI_Obj_GetSight(frame.object(), &sight);
    // The fourth distance of the drawing has no variable in the block: the three that have one are drawn.
    for (const float distance :
         {Get(instance, mf_TargetJumpNear), Get(instance, mf_TargetJumpFar), Get(instance, mf_JumpProbeLength)})
    {
        const MATH_Vector p = COL_Add(position, COL_Mul(sight, distance));
        Diag_Hook("Talvan->fn_DrawJumpProbes", {p.x, p.y, p.z});
    }
}

} // namespace scripts::Talvan
