// The hang edges read from a query slot: the hands' grip data for the hand placement, the corner kind at
// an edge's joint and the choice of the edge that goes on past an edge's end.
#include "scripts/player/talvan_hangedges.h"
#include "scripts/kit/vectors.h"

#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aiik.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_edgeflags.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr auto kHangedgesHand1EdgeDir = VarOf<MATH_Vector>(kVars, "mv_Hand1EdgeDir");
constexpr auto kHangedgesHand2EdgeDir = VarOf<MATH_Vector>(kVars, "mv_Hand2EdgeDir");
constexpr auto kHangedgesHand1EdgePoint = VarOf<MATH_Vector>(kVars, "mv_Hand1EdgePoint");
constexpr auto kHangedgesHand2EdgePoint = VarOf<MATH_Vector>(kVars, "mv_Hand2EdgePoint");
constexpr auto kHangedgesHand1EdgeNormal = VarOf<MATH_Vector>(kVars, "mv_Hand1EdgeNormal");
constexpr auto kHangedgesHand2EdgeNormal = VarOf<MATH_Vector>(kVars, "mv_Hand2EdgeNormal");

using VectorVar = decltype(kHangedgesHand1EdgeDir);
struct HandRow
{
    decltype(mo_Hand1Effector) effector;
    VectorVar dir;
    VectorVar normal;
    VectorVar point;
};
constexpr HandRow kHangedgesHands[] = {
    {mo_Hand1Effector, kHangedgesHand1EdgeDir, kHangedgesHand1EdgeNormal, kHangedgesHand1EdgePoint},
    {mo_Hand2Effector, kHangedgesHand2EdgeDir, kHangedgesHand2EdgeNormal, kHangedgesHand2EdgePoint},
};

// The joining edge may rise or fall a little more than 30 degrees, and turn a little more than a right angle.
constexpr float kSteepest = 0.523699f;
constexpr float kSharpest = 1.580796f;
constexpr float kWideTurn = 0.785398f;
constexpr float kJoinRadius = 0.2f;
constexpr std::int32_t kMostJoins = 10;
constexpr float kFullTurn = 6.283185f;

enum Corner
{
    kNoCorner = 0,
    kSteepOrSharp = 1,
    kWide = 2,
    kSmall = 3,
};

MATH_Vector HangedgesEnd(std::int32_t slot, std::int32_t hit, std::int32_t end)
{
    MATH_Vector p{};
    AI_Col_GetQueryHitPoint(slot, hit, end, &p);
    return p;
}

MATH_Vector Direction(std::int32_t slot, std::int32_t hit)
{
    return COL_Sub(HangedgesEnd(slot, hit, 1), HangedgesEnd(slot, hit, 0));
}

// The edge's direction leaving the joint: the chaining native orients the joining edge by the reversed
// bits of the two hits, which leaves it pointing into the joint, while the turn is the one the player takes
// when he goes on along it.
MATH_Vector AwayFrom(std::int32_t slot, std::int32_t hit, const MATH_Vector& joint)
{
    const MATH_Vector a = HangedgesEnd(slot, hit, 0);
    const MATH_Vector b = HangedgesEnd(slot, hit, 1);
    const bool startsThere = COL_LengthSq(COL_Sub(a, joint)) <= COL_LengthSq(COL_Sub(b, joint));
    return startsThere ? COL_Sub(b, a) : COL_Sub(a, b);
}

// The hand's grip on the edge under its IK target; false when there is none.
bool GripHand(AI_Instance* instance, const HandRow& hand, std::int32_t flags)
{
    MATH_Vector target{};
    AI_Mdf_Type25GetVector(ObjectOf(Get(instance, hand.effector)), &target);
    const std::int32_t hit = AI_Col_FindNearestQueryHit(kProbeSlot, target, kEdgeHit, flags);
    if (hit == -1)
    {
        Set(instance, hand.dir, MATH_Vector{});
        Set(instance, hand.normal, MATH_Vector{});
        Set(instance, hand.point, MATH_Vector{});
        return false;
    }
    Set(instance, hand.dir, Direction(kProbeSlot, hit));
    MATH_Vector normal{};
    AI_Col_GetQueryHitNormal(kProbeSlot, hit, &normal);
    Set(instance, hand.normal, normal);
    MATH_Vector nearest{};
    AI_Col_GetQueryHitClosestTo(kProbeSlot, hit, target, &nearest);
    Set(instance, hand.point, nearest);
    return true;
}
} // namespace

void fn_UpdateHandEdgeData(ObjRef actor, std::int32_t flip, const MATH_Vector& point, std::int32_t flags)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    Set(instance, mf_HangMarker, 0.0f);
    for (const HandRow& hand : kHangedgesHands)
    {
        if (!GripHand(instance, hand, flags))
        {
            Set(instance, mf_HangMarker, kNoHangPoint);
        }
    }
    if (Get(instance, mf_HangMarker) != kNoHangPoint)
    {
        MATH_Vector position{};
        AI_Obj_GetPosition(frame.object(), &position);
        Set(instance, mf_HangMarker, point.z - position.z);
        Set(instance, mv_HangPoint, point);
    }
    if (flip)
    {
        for (const HandRow& hand : kHangedgesHands)
        {
            Set(instance, hand.normal, COL_Mul(Get(instance, hand.normal), -1.0f));
        }
    }
}

void fn_GetCornerInfo(ObjRef actor, AI_Message* out, std::int32_t slot, std::int32_t hit, std::int32_t joining)
{
    Procedure frame(actor, kModel);
    AI_Message answer{};
    AI_Msg_Reset(&answer);
    if (joining != -1)
    {
        const MATH_Vector da = Flat(Direction(slot, hit));
        const MATH_Vector db = Direction(slot, joining);
        const MATH_Vector dh = Flat(db);
        MATH_Vector projected{};
        fn_vProjectOnOriginPlaneAlongDir(actor, &projected, db, MATH_ZAxis, MATH_ZAxis);
        std::int32_t vertical = 0;
        fnb_IsWithinCube(actor, &vertical, projected, MATH_Vector{}, 0.0001f);
        if (AI_Vec_Angle(&db, &dh) > kSteepest)
        {
            answer.i1 = kSteepOrSharp;
        }
        else if (vertical)
        {
            Diag_Hook("Detected a fully vertical edge. This is not alowed");
        }
        else
        {
            const float turn = AI_Vec_SignedAngle(&da, &projected, &MATH_ZAxis);
            const float size = std::fabs(turn);
            if (size > kSharpest)
            {
                answer.i1 = kSteepOrSharp;
            }
            else
            {
                answer.f1 = turn;
                answer.f2 = size;
                answer.i1 = size < kWideTurn ? kSmall : kWide;
            }
        }
    }
    *out = answer;
}

void fn_FindNextHangEdge(ObjRef actor, std::int32_t* out, std::int32_t slot, std::int32_t hit)
{
    Procedure frame(actor, kModel);
    *out = -1;
    OBJ_GameObject* player = frame.object();
    if (!player)
    {
        return;
    }
    std::int32_t indices[kMostJoins] = {};
    MATH_Vector points[kMostJoins] = {};
    const MATH_Vector end = HangedgesEnd(slot, hit, 1);
    const std::int32_t met = AI_Col_RunQuery(slot, end, kJoinRadius, kEdgeHit, kEdgeFlags, {indices, kMostJoins},
                                             {points, kMostJoins}, kMostJoins);
    if (met < 2)
    {
        return;
    }
    const MATH_Vector da = Flat(Direction(slot, hit));
    MATH_Vector back{};
    AI_Obj_GetSight(player, &back);
    back = COL_Mul(back, -1.0f);
    const float backSide = AI_Math_SignFloat(AI_Vec_SignedAngle(&da, &back, &MATH_ZAxis));
    float best = kFullTurn;
    for (std::int32_t i = 0; i < met && i < kMostJoins; ++i)
    {
        const std::int32_t m = indices[i];
        if (m == hit)
        {
            continue;
        }
        AI_Col_ChainQueryHits(slot, m, hit);
        const MATH_Vector dm = Flat(AwayFrom(slot, m, end));
        const float r = AI_Vec_SignedAngle(&da, &dm, &MATH_ZAxis);
        // A turn toward the player's back counts its own size; one the other way the rest of the circle. An
        // edge straight on turns to neither side: it counts nothing, whichever side the back lies on.
        const float measure =
            r == 0.0f ? 0.0f : (AI_Math_SignFloat(r) == backSide ? std::fabs(r) : kFullTurn - std::fabs(r));
        if (measure < best)
        {
            best = measure;
            *out = m;
        }
    }
}

void fn_GetHangIdleAction(ObjRef actor, std::int32_t* out)
{
    std::int32_t drawn = 0;
    fn_IsMainWeaponDrawnIdle(actor, &drawn);
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), drawn ? mi_HangAction152 : mi_HangAction136);
}

void fn_GetLedgeKind(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_LedgeKind);
}

} // namespace scripts::Talvan
