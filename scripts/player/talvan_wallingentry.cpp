// The start of a wall run: three probes find a wall steep enough ahead or beside the stick's direction, the
// entry refuses where a ledge is in reach or the wall is short, then one or two orient steps carry the
// player onto it and the walling behaviour follows. The hang-point search finds the ledge above a wall.
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_wallvars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr float kLeastStick = 0.9f;
constexpr std::int32_t kWallingentryWallReports = 128;
constexpr std::int32_t kNoWalling = 0x10000;
constexpr std::int32_t kNoSideWalling = 0x20000;
constexpr std::int32_t kWallingentryLastRay = 0xFFFF;
constexpr float kLeastDistance = 0.173648f;
// About 70 degrees in radians, used both for the steepness of the wall and for the angle between
// its normal and the run.
constexpr float kLeastSteepness = 1.22171f;
// The cosine of 30 degrees: a run within that angle of straight into the wall counts as a front
// entry.
constexpr float kWallingentryFrontCosine = 0.866025f;
constexpr float kWallGap = 0.49f;
constexpr float kLeastLedgeHeight = 2.5f;
constexpr float kEntrySpeed = 7.0f;
constexpr float kSlowEntry = 2.0f;
constexpr std::int32_t kFrontAction = 61;
// The two side actions are bases; the walling kind is subtracted from them to reach the variant.
constexpr std::int32_t kLeftSideAction = 87;
constexpr std::int32_t kRightSideAction = 84;
constexpr std::int32_t kSettleAction = 32;
constexpr std::int32_t kEntryStep = 1051;
constexpr std::uint32_t kWallingentryFallingFlag = 0x40000000;
constexpr MATH_Vector kWallingentryNone{kNullPoint, kNullPoint, kNullPoint};

constexpr std::int32_t kHangSlot = 0;
constexpr std::int32_t kHangHit = 1;
constexpr std::int32_t kHangFlags = 0x4FF40F;
constexpr std::int32_t kAnyFacing = 0x4C1400;
constexpr float kWallingentryEndMargin = 0.52f;
constexpr float kEdgeJoin = 0.2f;
constexpr float kHangReach = 3.0f;
constexpr std::int32_t kWallingentryMostJoins = 10;

float WallingentryAngle(const MATH_Vector& a, const MATH_Vector& b)
{
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives no
    // number; the clamp prevents that.
    return std::acos(std::clamp(COL_Dot(Unit(a), Unit(b)), -1.0f, 1.0f));
}

// The three probes ahead, stopping at the first hit: straight along, then across from the far end to
// each side.
bool ProbeWall(OBJ_GameObject* player, const MATH_Vector& raised, const MATH_Vector& d)
{
    // With d = (1, 0, 0) the side probes run from 2.0 ahead by (-0.7, 1.2, 0) and (-0.7, -1.2, 0),
    // back and outwards, and so meet walls beside the path that the straight ray passes by.
    const MATH_Vector side{-d.y, d.x, 0.0f};
    const MATH_Vector near = COL_Add(raised, COL_Mul(d, 1.3f));
    const MATH_Vector far = COL_Add(raised, COL_Mul(d, 2.0f));
    if (FilteredRay(player, raised, COL_Mul(d, 2.0f)))
    {
        // Returning at once matters: fn_GotoWallingEntry reads the last hit's point and normal,
        // which another ray would replace.
        return true;
    }
    for (const float s : {1.2f, -1.2f})
    {
        if (FilteredRay(player, far, COL_Sub(COL_Add(near, COL_Mul(side, s)), far)))
        {
            return true;
        }
    }
    return false;
}

// The wall goes on above the hit: three rays, each half a metre higher and a little longer.
bool TallWall(OBJ_GameObject* player, const MATH_Vector& hit, const MATH_Vector& n)
{
    MATH_Vector start = COL_Add(hit, COL_Mul(n, 0.5f));
    for (int i = 0; i < 3; ++i)
    {
        // Raised before the ray, so the heights are 0.5, 1.0 and 1.5 above the hit. The rays are
        // 1.0, 1.3 and 1.6 long and start 0.5 out from the wall, so they reach 0.5, 0.8 and 1.1
        // behind the hit. A wall that leans back still counts.
        start.z += 0.5f;
        const MATH_Vector ray = COL_Mul(n, -(1.0f + 0.3f * static_cast<float>(i)));
        if (!(i < 2 ? FilteredRay(player, start, ray) : PlainRay(player, start, ray)))
        {
            return false;
        }
    }
    return true;
}

// Hang edges that touch the end within the join distance: fewer than two means none goes on past it.
bool EdgeGoesOn(OBJ_GameObject* player, const MATH_Vector& crossing, const MATH_Vector& end)
{
    // Overwrites kHangSlot, the slot fn_FindHangPoint is scanning, so indices from the earlier
    // query no longer apply afterwards.
    AI_Col_QuerySphere(player, kHangSlot, crossing, kWallingentryEndMargin);
    std::int32_t indices[kWallingentryMostJoins] = {};
    MATH_Vector points[kWallingentryMostJoins] = {};
    const std::int32_t joined =
        AI_Col_RunQuery(kHangSlot, end, kEdgeJoin, kHangHit, kHangFlags, {indices, kWallingentryMostJoins},
                        {points, kWallingentryMostJoins}, kWallingentryMostJoins);
    // The edge under test touches its own end, so a second one is needed to carry on past it.
    return joined >= 2;
}
} // namespace

// Takes the first edge in query order that passes the tests, not the nearest. The out point starts
// as the null point, which is what the caller sees on failure, and the direction is normalised in
// the caller's variable.
void fn_FindHangPoint(ObjRef actor, MATH_Vector* out, const MATH_Vector& start, MATH_Vector* direction, float height)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    AI_Instance* instance = frame.instance();
    *out = kWallingentryNone;
    *direction = Unit(*direction);
    const MATH_Vector d = *direction;
    if (!player || !instance)
    {
        return;
    }
    // The volume starts 0.2 before the start point, so an edge right at the start is still inside
    // it.
    const MATH_Vector origin = COL_Sub(start, COL_Mul(d, 0.2f));
    const MATH_Vector extent{0.0f, 0.0f, height};
    AI_Col_QueryOrientedVolume(player, kHangSlot, origin, d, extent);
    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    // Normal of the upright plane that holds the direction. With d = (1, 0, 0) it is (0, -1, 0),
    // and the plane cuts an edge straight ahead of the start.
    const MATH_Vector planeNormal = COL_Cross(d, MATH_ZAxis);
    // The end check refills the slot: a point it leaves too far sends the scan on over the first query again.
    for (std::int32_t hit = 0; hit < AI_Col_GetQueryHitCount(kHangSlot); ++hit)
    {
        const std::int32_t flags = AI_Col_GetQueryHitInfo(kHangSlot, hit);
        if (AI_Col_GetQueryHitType(kHangSlot, hit) != kHangHit || !(flags & kHangFlags))
        {
            continue;
        }
        // Edges with one of the kAnyFacing flags are taken from either side. Others need a normal
        // that points against the player's sight.
        if (!(flags & kAnyFacing))
        {
            MATH_Vector normal{};
            AI_Col_GetQueryHitNormal(kHangSlot, hit, &normal);
            if (COL_Dot(sight, normal) >= 0.0f)
            {
                continue;
            }
        }
        // Cleared first so that flags which give no hang action can be told from a value left by
        // an earlier hit.
        Set(instance, mi_HangAction136, kNoAction);
        fn_SetHangTypeFromFlags(actor, flags);
        if (Get(instance, mi_HangAction136) == kNoAction)
        {
            continue;
        }
        MATH_Vector a{};
        MATH_Vector b{};
        AI_Col_GetQueryHitPoint(kHangSlot, hit, 0, &a);
        AI_Col_GetQueryHitPoint(kHangSlot, hit, 1, &b);
        MATH_Vector x{};
        fn_vIntersectSegmentPlane(actor, &x, start, planeNormal, a, b);
        // Rejects an edge that does not cross the plane, and a crossing at or above the search
        // height. A crossing below the start is not rejected here, which is why the caller
        // compares heights again.
        if (IsNullPoint(x) || x.z - start.z >= height)
        {
            continue;
        }
        const MATH_Vector end = COL_Length(COL_Sub(a, x)) <= COL_Length(COL_Sub(b, x)) ? a : b;
        if (COL_Length(COL_Sub(end, x)) < kWallingentryEndMargin)
        {
            const bool goesOn = EdgeGoesOn(player, x, end);
            if (!goesOn)
            {
                // Moves the point back along the edge until it is 0.52 from the end: a crossing
                // 0.1 from the end shifts by 0.42.
                x = COL_Sub(end, COL_Mul(Unit(COL_Sub(end, x)), kWallingentryEndMargin));
            }
            if (COL_Length(COL_Sub(x, start)) >= kHangReach)
            {
                // Repeats the first query with the same arguments, so the loop's index and hit
                // count refer to that list again.
                AI_Col_QueryOrientedVolume(player, kHangSlot, origin, d, extent);
                continue;
            }
        }
        // A straight-line limit from the start, applied in addition to the height limit.
        if (COL_Length(COL_Sub(x, start)) < kHangReach)
        {
            *out = x;
            return;
        }
    }
}

void fn_GotoWallingEntry(ObjRef actor, std::int32_t* started, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    AI_Instance* instance = frame.instance();
    *started = 0;
    static KeyCache<1> keys({{type::Function, kWallingKey}});
    keys.Refresh();
    // Written as a negated comparison so that a stick strength that is not a number is refused
    // too. A touching surface with the no-walling material also ends the attempt.
    if (!player || !instance || !(Get(instance, mf_StickStrength) >= kLeastStick) ||
        AI_Col_FindReportByMaterial(player, kWallingentryWallReports, kNoWalling) != -1)
    {
        return;
    }
    const MATH_Vector d = Unit(direction);
    Set(instance, mv_WallingDir, d);
    const MATH_Vector p = PositionOf(player);
    // The probes start 1.0 above the player's position, which also sets the height of a level
    // ray's hit.
    if (!ProbeWall(player, COL_Add(p, MATH_ZAxis), d))
    {
        return;
    }
    MATH_Vector hit{};
    MATH_Vector n0{};
    AI_Col_GetLastHitPoint(player, &hit);
    AI_Col_GetLastHitNormal(player, &n0);
    // The player's distance from the wall plane, measured along its normal. Too close is refused,
    // and so is a position behind the surface, where the value is negative.
    if (COL_Dot(COL_Sub(p, hit), n0) < kLeastDistance)
    {
        return;
    }
    // Read before the hang search and the tall-wall rays, since it asks for the report of the last
    // ray and that must still be the probe.
    const std::int32_t material = AI_Col_GetReportMaterialFlags(player, kWallingentryLastRay);
    const MATH_Vector n = Unit({n0.x, n0.y, 0.0f});
    // The first test refuses surfaces whose normal is within 70 degrees of straight up. The second
    // uses the flattened normal and refuses runs leading away from the wall; a run along it, at 90
    // degrees, passes, as does one turned up to 20 degrees outwards.
    if (WallingentryAngle(n0, MATH_ZAxis) < kLeastSteepness || WallingentryAngle(n, d) < kLeastSteepness)
    {
        return;
    }
    // Stored before the remaining refusals, so a 1 here means a wall was found, not that the run
    // started; the started out value tells that.
    Set(instance, mb_WallingWallFound, 1);
    Set(instance, mv_WallingEntryPos, p);
    Set(instance, mf_WallingEntryZ, p.z);
    const MATH_Vector q = COL_Add(p, {0.0f, 0.0f, 0.5f});
    Set(instance, mv_WallingPoint, kWallingentryNone);
    const bool front = COL_Dot(COL_Mul(d, -1.0f), n) > kWallingentryFrontCosine;
    std::int32_t action = kFrontAction;
    MATH_Vector facing{};
    MATH_Vector target{};
    if (front)
    {
        if (material & kNoWalling)
        {
            return;
        }
        Set(instance, mb_WallingFront, 1);
        facing = COL_Mul(n, -1.0f);
        // Stands 0.49 out from the wall and 0.5 below the hit. For a level probe that is 0.5 above
        // the player's position, the same height as q.
        target = COL_Sub(COL_Add(hit, COL_Mul(n, kWallGap)), {0.0f, 0.0f, 0.5f});
    }
    else
    {
        if (material & kNoSideWalling)
        {
            return;
        }
        Set(instance, mb_WallingFront, 0);
        // The sign tells which side the wall is on. With n = (-1, 0, 0) and d = (0.6, 0.8, 0) the
        // value is 0.8, the wall lies to the right, and the right-side base is taken.
        const float turn = COL_Cross(n, COL_Mul(d, -1.0f)).z;
        action = (turn < 0.0f ? kLeftSideAction : kRightSideAction) - Get(instance, mi_WallingKind);
        // Removes the part of the run that goes into the wall, leaving the direction along it. In
        // the same example (0.6, 0.8, 0) becomes (0, 1, 0).
        facing = Unit(COL_Sub(d, COL_Mul(n, COL_Dot(d, n))));
        MATH_Vector onWall{};
        fn_vProjectOnPlaneAlongDir(actor, &onWall, q, hit, n, n);
        // One unit further along the wall from the player's projection onto it, and kWallGap away
        // from its surface.
        target = COL_Add(COL_Add(onWall, facing), COL_Mul(n, kWallGap));
        float now = 0.0f;
        fn_GetRealTime(actor, &now);
        Set(instance, mf_WallingSideTime, now);
    }
    AI_Obj_DetachFromFather(player);
    // A separate variable because the hang search writes the normalised direction back into it.
    MATH_Vector along = COL_Mul(n, -1.0f);
    MATH_Vector hang{};
    fn_FindHangPoint(actor, &hang, COL_Add(hit, COL_Mul(n, 0.5f)), &along, 5.0f);
    const bool ledge = !IsNullPoint(hang);
    if (ledge)
    {
        // Just reports the odd result; the height test below does the refusing, since a value of
        // zero or less is also under 2.5.
        if (hang.z - p.z <= 0.0f)
        {
            Diag_Hook("Talvan->fn_GotoWallingEntry : HangPoint found is lower than current position. Bad detection. "
                      "Position : ",
                      {p.x, p.y, p.z});
            Diag_Hook("Talvan->fn_GotoWallingEntry : HangPoint found is lower than current position. Bad detection");
        }
        if (hang.z - p.z < kLeastLedgeHeight)
        {
            return;
        }
    }
    // A front run needs proof that there is wall to climb: a ledge at least 2.5 up is enough,
    // otherwise the three rays decide. A side run skips this test.
    if (front && !ledge && !TallWall(player, hit, n))
    {
        return;
    }
    float time = 0.0f;
    // The duration follows from the distance, so the approach keeps the same speed: 1.4 away takes
    // 0.2 seconds.
    fn_fGetTimeToTravelAtSpeed(actor, &time, COL_Length(COL_Sub(target, q)), kEntrySpeed);
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(player, &speed);
    AI_Function* walling = keys.Function(0);
    // A slow player gets an extra settling step of 0.1 seconds before the move to the wall. The
    // vertical speed is not counted, so falling alone does not make the entry fast.
    if (COL_Length({speed.x, speed.y, 0.0f}) < kSlowEntry)
    {
        fn_SetFootPlacementMode(actor, 0, 10.0f, 0.0f);
        // The count has to match the transitions filled in below, slots 0 and 1 here and just slot
        // 0 in the other branch.
        fn_SetNbBhv_OrientToObjectTransitions(actor, 2);
        fn_TransitionToBhv_OrientToObject(actor, 0, kWallingentryNone, kWallingentryNone, MATH_ZAxis, 0.1f,
                                          kSettleAction, 1, walling, kNoAction);
        fn_TransitionToBhv_OrientToObject(actor, 1, target, facing, MATH_ZAxis, time, action, 1, walling, kNoAction);
    }
    else
    {
        fn_SetFootPlacementMode(actor, 0, -1.0f, 0.0f);
        fn_SetNbBhv_OrientToObjectTransitions(actor, 1);
        fn_TransitionToBhv_OrientToObject(actor, 0, target, facing, MATH_ZAxis, time, action, 1, walling, kNoAction);
    }
    AI_Dyn_SetFlags(player, kWallingentryFallingFlag, 0);
    const MATH_Vector away = COL_Mul(n, -1.0f);
    AI_Dyn_SetAuxVector2(player, &away);
    AI_Dyn_SetAuxValue2(player, 0.1f);
    // Starts the first slot, so the transitions must be filled in before this call.
    fn_StartOrientStep(actor, 0, 0);
    fn_SetState(actor, state::Walling);
    fn_SetPlayerState(actor, kEntryStep);
    fn_PlayFigureAction(actor, 0, 2.0f);
    Set(instance, mf_WallingStartZ, PositionOf(player).z);
    *started = 1;
}

} // namespace scripts::Talvan
