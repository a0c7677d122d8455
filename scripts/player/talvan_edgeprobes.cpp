// The edge and drop questions of the climbing behaviours: the hang edge in reach, the edge below to drop
// onto, the object at the hang point, the drop height, room for the body on a ledge, the query hit or wall
// report that faces a direction, and the point where one edge hands over to the next.
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_edgeflags.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// An edge with either bit skips the sixty-degree facing test in HangCandidate. Both bits also
// belong to kTwoSidedFlags, so its normal has already been turned toward the player by then.
constexpr std::int32_t kAlwaysFacingFlags = 0x81000;
constexpr std::int32_t kWideWindowFlags = 0x3003;
constexpr std::int32_t kEdgeprobesBeamFlags = 0x80400;
constexpr std::uint32_t kLowGuardModelKey = 0x080015AB;
constexpr float kSixtyDegrees = 1.047198f;
// Stands for "no ground to drop onto" in the results of fn_GetDropHeight, so it is a marker and
// not a measured height.
constexpr float kNoGround = 8.75f;
// Marks that no candidate has been kept yet. The searches test only its x against kNullPoint.
constexpr MATH_Vector kNone{kNullPoint, kNullPoint, kNullPoint};

// The hang type of an edge's flags, first match.
std::int32_t HangType(std::int32_t flags)
{
    // The order decides when flags from several groups are set: 0x400004 holds a bit of this group
    // and one of the next, and gives 2, not 4. In the same way 0x81000 gives 8, not 16.
    if (flags & 0x3C00C)
    {
        return 2;
    }
    if (flags & 0x400400)
    {
        return 4;
    }
    if (flags & 0x80000)
    {
        return 8;
    }
    if (flags & 0x1000)
    {
        return 16;
    }
    return 1;
}

float Angle(const MATH_Vector& a, const MATH_Vector& b)
{
    return AI_Vec_Angle(&a, &b);
}

// Reads the hit from the probe slot, so the index means something only until the next query fills
// that slot.
MATH_Vector Normal(std::int32_t hit)
{
    MATH_Vector n{};
    AI_Col_GetQueryHitNormal(kProbeSlot, hit, &n);
    return n;
}

// The side is 0 or 1 for the two ends of the edge; like Normal it depends on the query still held
// in the probe slot.
MATH_Vector End(std::int32_t hit, std::int32_t side)
{
    MATH_Vector p{};
    AI_Col_GetQueryHitPoint(kProbeSlot, hit, side, &p);
    return p;
}

// A point of the player's frame in the world.
MATH_Vector FromPlayerFrame(OBJ_GameObject* player, const MATH_Vector& local)
{
    MATH_Vector position{};
    MATH_Vector sight{};
    MATH_Vector up{};
    AI_Obj_GetPosition(player, &position);
    AI_Obj_GetSight(player, &sight);
    AI_Obj_GetWorldAxisZ(player, &up);
    MATH_Vector offset{};
    AI_Vec_LocalToFrame(&offset, &local, &sight, &up);
    return COL_Add(position, offset);
}

bool RunsLowGuard(OBJ_GameObject* object)
{
    static KeyCache<1> cache({{type::Model, kLowGuardModelKey}});
    cache.Refresh();
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(cache[0]);
    // A missing object or a model that did not resolve counts as no match, so callers may pass a
    // null owner.
    return object && model && AI_Inst_IsModel(object, model);
}

// The hang candidate of a hit with the normal n, or none: the position taken onto the edge's plane along n,
// then onto the vertical plane along the edge, then onto the edge kept 0.5 from its ends.
bool HangCandidate(ObjRef actor, std::int32_t hit, const MATH_Vector& position, const MATH_Vector& sight,
                   std::int32_t flags, const MATH_Vector& n, MATH_Vector* out)
{
    // The player has to look into the edge: sight is compared with the reversed normal. The test
    // is negated so that an angle that is not a number is rejected too.
    if ((flags & kAlwaysFacingFlags) == 0 && !(Angle(sight, COL_Mul(n, -1.0f)) < kSixtyDegrees))
    {
        return false;
    }
    const MATH_Vector a = End(hit, 0);
    const MATH_Vector b = End(hit, 1);
    MATH_Vector onPlane{};
    fn_vProjectOnPlaneAlongDir(actor, &onPlane, position, a, n, n);
    MATH_Vector onEdgePlane{};
    // This plane holds both the edge and n, and the point slides along Z onto it, which brings it
    // to the edge's height. For a level edge along x at height 2 with n = (0, -1, 0), the cross
    // product points along Z and the point ends at z = 2.
    fn_vProjectOnPlaneAlongDir(actor, &onEdgePlane, onPlane, a, COL_Cross(COL_Sub(b, a), n), MATH_ZAxis);
    AI_Vec_ClosestPointOnSegmentMargin(&onEdgePlane, &a, &b, 0.5f, out);
    return true;
}
} // namespace

// Filters the edges in a box before the player and keeps the one whose direction lies closest to
// the sight. The normal and the kind are stored only when a candidate is kept, so after a search
// without result they still hold their earlier values while the point is null; check the point
// first.
void fn_FindHangTarget(ObjRef actor, MATH_Vector* out, float minimum, float maximum, float lowest, float highest)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(player, &position);
    AI_Obj_GetSight(player, &sight);
    // Forward is negative y in this box, hence the swapped and negated distances: a range of 0.5
    // to 2 becomes y from -2 to -0.5.
    AI_Col_QueryBoxFromSegment(player, kProbeSlot, {-0.3f, -maximum, lowest}, {0.3f, -minimum, highest});
    MATH_Vector best = kNone;
    float bestAngle = 0.0f;
    const std::int32_t count = AI_Col_GetQueryHitCount(kProbeSlot);
    for (std::int32_t hit = 0; hit < count; ++hit)
    {
        const std::int32_t flags = AI_Col_GetQueryHitInfo(kProbeSlot, hit);
        if (AI_Col_GetQueryHitType(kProbeSlot, hit) != kEdgeHit || (flags & kEdgeFlags) == 0)
        {
            continue;
        }
        MATH_Vector n = Normal(hit);
        // This has to come before HangCandidate, which measures the facing angle with n, and
        // before n is stored as the ledge normal.
        if ((flags & kTwoSidedFlags) && COL_Dot(n, sight) > 0.0f)
        {
            n = COL_Mul(n, -1.0f);
        }
        MATH_Vector candidate{};
        // The height window is applied to the projected candidate and not to the hit, because only
        // the candidate is the place the hands would go.
        if (!HangCandidate(actor, hit, position, sight, flags, n, &candidate) || candidate.z < position.z + lowest ||
            candidate.z > position.z + highest)
        {
            continue;
        }
        const MATH_Vector offset = COL_Sub(candidate, position);
        float d = FlatDistance(candidate, position);
        // A candidate more than ninety degrees off the sight counts as behind and gets a negative
        // distance. One 0.4 behind becomes -0.4 and passes only if the minimum is -0.4 or lower.
        if (Angle(sight, {offset.x, offset.y, 0.0f}) > 1.570796f)
        {
            d = -d;
        }
        if (d < minimum || d > maximum)
        {
            continue;
        }
        OBJ_GameObject* owner = AI_Col_GetQueryHitObject(kProbeSlot, hit);
        // On an object with this model, edges up to 2.75 above the player are taken only from 0.5
        // behind to 0.7 in front; higher ones keep the caller's range.
        if (RunsLowGuard(owner) && candidate.z - position.z <= 2.75f && (d < -0.5f || d > 0.7f))
        {
            continue;
        }
        // This happens for each candidate that passes the windows, before the best is chosen, so
        // the owner need not be that of the final edge.
        if (owner && AI_Obj_TestExtendedBits(owner, 1))
        {
            Set(instance, mb_CameraFlagB, 1);
        }
        // The offset keeps its height here, so a farther edge can beat a nearer one: with a level
        // sight, 1 forward and 1 up is 45 degrees off, 2 forward and 1 up only about 27.
        const float angle = Angle(sight, offset);
        // The null test lets the first candidate in, since no angle is below the starting value of
        // 0. On equal angles the earlier hit stays.
        if (best.x == kNullPoint || angle < bestAngle)
        {
            best = candidate;
            bestAngle = angle;
            Set(instance, mv_LedgeNormal, n);
            Set(instance, mi_LedgeKind, HangType(flags));
        }
    }
    Set(instance, mv_LedgePoint, best);
    *out = best;
}

// Returns the flags of the highest suitable edge below and stores its point. The result is 0 when
// nothing is found, but an edge without flags gives 0 as well; the null ledge point tells the two
// apart.
void fn_FindEdgeBelowToHang(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    MATH_Vector position{};
    MATH_Vector sight{};
    MATH_Vector x{};
    AI_Obj_GetPosition(player, &position);
    AI_Obj_GetSight(player, &sight);
    AI_Obj_GetWorldAxisX(player, &x);
    float depth = 9.0f;
    if (PlainRay(player, FromPlayerFrame(player, {0.0f, 0.1f, 0.0f}), {0.0f, 0.0f, -9.0f}))
    {
        MATH_Vector ground{};
        AI_Col_GetLastHitPoint(player, &ground);
        // Edges under the ground are of no use, so the ground limits the search, with 0.1 to
        // spare: ground 3 below the player gives a depth of 3.1. Without a hit the full 9 stays.
        depth = position.z - ground.z + 0.1f;
    }
    AI_Col_QueryBoxFromSegment(player, kProbeSlot, {-0.1f, -0.7f, -9.5f}, {0.1f, 0.5f, 0.5f});
    MATH_Vector best = kNone;
    std::int32_t bestFlags = 0;
    const MATH_Vector back = COL_Mul(sight, -1.0f);
    const std::int32_t count = AI_Col_GetQueryHitCount(kProbeSlot);
    for (std::int32_t hit = 0; hit < count; ++hit)
    {
        // Every line element is a candidate: its flags go back to the caller, who picks by them.
        if (AI_Col_GetQueryHitType(kProbeSlot, hit) != kEdgeHit)
        {
            continue;
        }
        const std::int32_t flags = AI_Col_GetQueryHitInfo(kProbeSlot, hit);
        MATH_Vector crossing{};
        // The plane passes through the player with its own x axis as normal, so the crossing is
        // where the edge meets the plane straight ahead of and behind the body.
        fn_vIntersectLinePlane(actor, &crossing, position, x, End(hit, 0), End(hit, 1));
        // Only a crossing strictly higher than the best so far goes on, so the highest edge wins
        // and the earlier of two equal ones stays. Crossings up to 0.5 above the player's position
        // still count.
        if (IsNullPoint(crossing) || !(crossing.z < position.z + 0.5f) || position.z - crossing.z > depth ||
            (best.x != kNullPoint && !(crossing.z > best.z)))
        {
            continue;
        }
        // A two-sided edge is given the backward direction as its normal, so it passes the facing
        // test that follows.
        const MATH_Vector n = (flags & kTwoSidedFlags) ? back : Normal(hit);
        if (!(COL_Dot(back, n) > 0.0f))
        {
            continue;
        }
        MATH_Vector local{};
        const MATH_Vector offset = COL_Sub(crossing, position);
        AI_Obj_DirToLocal(player, &offset, &local);
        // The wide group may lie up to 0.7 away on the negative y side, other edges 0.3; the limit
        // on the other side is 0.3 for both.
        const float nearest = (flags & kWideWindowFlags) ? -0.7f : -0.3f;
        if (local.y >= nearest && local.y <= 0.3f)
        {
            best = crossing;
            bestFlags = flags;
        }
    }
    Set(instance, mv_LedgePoint, best);
    *out = bestFlags;
}

// Works from the stored ledge point, so a search that sets mv_LedgePoint has to come first. It
// refills the probe slot, and hit indices from that search no longer apply.
void fn_oGetObjectAtHangPoint(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModel);
    const MATH_Vector target = Get(frame.instance(), mv_LedgePoint);
    *out = kNoObject;
    AI_Col_QuerySphere(frame.object(), kProbeSlot, target, 0.2f);
    const std::int32_t hit = AI_Col_FindNearestQueryHit(kProbeSlot, target, kEdgeHit, kEdgeFlags);
    MATH_Vector nearest{};
    // The sphere of 0.2 only gathers hits; the nearest one must also lie within 0.1 of the point,
    // otherwise no object is returned.
    if (AI_Col_GetQueryHitNearQuery(kProbeSlot, hit, &nearest) && AI_Vec_IsInBox(&nearest, &target, 0.1f))
    {
        *out = RefOf(AI_Col_GetQueryHitObject(kProbeSlot, hit));
    }
}

// The caller must have cast its ray just before, because the point, normal and material are read
// from the player's last hit; rayHit only tells whether there was one.
void fn_GetDropHeight(ObjRef actor, float* out, ObjRef rayHit, std::int32_t, const MATH_Vector& start, float maximum)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    if (rayHit == kNoObject)
    {
        *out = kNoGround;
        return;
    }
    MATH_Vector hit{};
    MATH_Vector normal{};
    AI_Col_GetLastHitPoint(player, &hit);
    AI_Col_GetLastHitNormal(player, &normal);
    const float drop = start.z - hit.z;
    // Ground steeper than 45 degrees gives no height: -1 within the maximum and kNoGround beyond
    // it. A drop from z = 5 to a steep face at z = 2 is 3, so a maximum of 4 gives -1 and a
    // maximum of 2 gives 8.75. On flatter ground the maximum plays no part, but material bit 0x100
    // also gives kNoGround.
    if (COL_Dot(normal, MATH_ZAxis) < 0.707107f)
    {
        *out = drop > maximum ? kNoGround : -1.0f;
        return;
    }
    *out = (AI_Col_GetReportMaterialFlags(player, 0xFFFF) & 0x100) ? kNoGround : drop;
}

void fn_bFindLedgeAt(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& direction,
                     float height)
{
    Procedure frame(actor, kModel);
    // For a unit direction the centre lies 0.68 out, which leaves 0.2 between the point and the
    // spheres of radius 0.48.
    const MATH_Vector q = COL_Add(point, COL_Mul(direction, 0.68f));
    const float top = q.z - 0.28f;
    // The lowest sphere ends exactly at the body height below the point. With the point at z = 10,
    // a level direction and a height of 1.8, the centres are 9.72, 8.68 and 9.2, and the lowest
    // sphere reaches down to 8.2.
    const float bottom = point.z - (height - 0.48f);
    *out = 1;
    for (const float z : {top, bottom, (top + bottom) * 0.5f})
    {
        std::uint32_t found[3] = {};
        // One object in one sphere is enough to refuse the ledge, so the search ends there.
        if (AI_Col_CollectNearObjects(frame.object(), {found, 3}, {q.x, q.y, z}, 0.48f, -1, 0, 0, 2, 3) != 0)
        {
            *out = 0;
            return;
        }
    }
}

void fn_PickWallHitFacing(ObjRef actor, std::int32_t* out, std::int32_t slot, const MATH_Vector& point,
                          std::int32_t typeMask, std::int32_t flagMask, float maximum, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    *out = -1;
    // Only the two query slots exist: any other names no hit.
    const std::int32_t count = slot == 0 || slot == 1 ? AI_Col_GetQueryHitCount(slot) : 0;
    float best = 3.141593f;
    for (std::int32_t hit = 0; hit < count; ++hit)
    {
        MATH_Vector nearest{};
        AI_Col_GetQueryHitClosestTo(slot, hit, point, &nearest);
        // Type and flags are tested as bit masks, so a hit without flags is dropped even by a mask
        // of all bits.
        if ((AI_Col_GetQueryHitType(slot, hit) & typeMask) == 0 ||
            (AI_Col_GetQueryHitInfo(slot, hit) & flagMask) == 0 || !(COL_Length(COL_Sub(nearest, point)) < maximum))
        {
            continue;
        }
        MATH_Vector n{};
        AI_Col_GetQueryHitNormal(slot, hit, &n);
        // The sign is dropped so that normals left and right of the direction count alike; the
        // smallest turn about Z wins.
        const float angle = std::fabs(AI_Vec_SignedAngle(&n, &direction, &MATH_ZAxis));
        if (angle < best)
        {
            best = angle;
            *out = hit;
        }
    }
}

void fn_vGetEdgeTransferPoint(ObjRef actor, MATH_Vector* out, const MATH_Vector& a, const MATH_Vector& b,
                              const MATH_Vector& c, const MATH_Vector& d, const MATH_Vector& e, const MATH_Vector& side,
                              float offset)
{
    Procedure frame(actor, kModel);
    // Heights are left out, so the angle and the crossing are worked out as seen from above.
    const MATH_Vector u{b.x - a.x, b.y - a.y, 0.0f};
    const MATH_Vector v{d.x - c.x, d.y - c.y, 0.0f};
    // Edges running the same way within one degree have no useful crossing, so the end of the
    // first serves as the handover.
    if (Angle(u, v) < 0.017453f)
    {
        *out = b;
        return;
    }
    MATH_Vector axis = MATH_ZAxis;
    MATH_Vector planeNormal{};
    // A quarter turn about Z makes the normal of the vertical plane that runs along the second
    // edge.
    AI_Vec_RotateAroundAxis(&v, &axis, 1.570796f, &planeNormal);
    MATH_Vector crossing = e;
    AI_Vec_IntersectLinePlane(&e, &c, &planeNormal, &u, &crossing);
    MATH_Vector unit{};
    AI_Vec_Normalize(&u, &unit);
    // The offset is applied along the first edge, its sign chosen by the side the second edge runs
    // to. With u along x, a crossing at x = 5 and an offset of 0.3, the result is 4.7 when v
    // points toward side and 5.3 otherwise.
    crossing = COL_Add(crossing, COL_Mul(unit, COL_Dot(v, side) > 0.0f ? -offset : offset));
    // The flat work ignored the slope of the first edge; this puts the point back on its real
    // line.
    AI_Vec_ClosestPointOnLine(&crossing, &a, &b, out);
}

void fn_bOnBeamElement(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    MATH_Vector position{};
    AI_Obj_GetPosition(frame.object(), &position);
    AI_Col_QuerySphere(frame.object(), kProbeSlot, position, 0.3f);
    *out = AI_Col_FindNearestQueryHit(kProbeSlot, position, kEdgeHit, kEdgeprobesBeamFlags) >= 0;
}

// Gives the index of a report, or -1. Index 0 is a valid report, so test the result against -1 and
// not for truth.
void fn_iGetWallReportAgainst(ObjRef actor, std::int32_t* out, const MATH_Vector& direction, float limit)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    *out = -1;
    if (!AI_Col_HasReport(player, 0x80))
    {
        return;
    }
    std::int32_t index = 0;
    if (AI_Col_FindReportAgainstDir(player, &direction, limit, &index) &&
        (AI_Col_GetReportMaterialFlags(player, index) & (0x200 | 0x20)) == 0)
    {
        *out = index;
    }
}

// The zero vector means that no report faces the direction. Unlike fn_iGetWallReportAgainst, this
// neither asks for report 0x80 nor filters by material.
void fn_vGetWallNormalAgainst(ObjRef actor, MATH_Vector* out, const MATH_Vector& direction, float limit)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    *out = {};
    std::int32_t index = 0;
    if (!AI_Col_FindReportAgainstDir(player, &direction, limit, &index))
    {
        return;
    }
    MATH_Vector normal{};
    if (AI_Col_GetReportNormalDir(player, index, &direction, limit, &normal))
    {
        *out = normal;
    }
}

} // namespace scripts::Talvan
