/*
 * Finds the place an Assassin clings to and answers whether its target is below it or may be
 * jumped. fni_WallSearch tries an edge near the stored wall point first and falls back to the
 * farther of two side walls; both ways store the point and direction and make a watch zone whose
 * box is turned to match. The two target questions read the block, so they depend on the position,
 * time and target stored there beforehand.
 */
#include "scripts/enemies/assassin/assassin_wall.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/assassin/assassin_vars.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Assassin
{
namespace
{
constexpr std::uint32_t kEdgeZoneKey = 0x3B00EEFB;
constexpr std::uint32_t kWallZoneKey = 0x3B00E726;
constexpr std::int32_t kEdgeSlot = 0;
constexpr std::int32_t kEdgeKind = 1;
constexpr std::int32_t kEdgeMask = 0x80400;
constexpr float kEdgeReachSq = 0.3f * 0.3f;
constexpr float kSideRay = 3.0f;
constexpr float kZoneOut = 14.0f;
constexpr float kQuarterTurn = 1.5707960f;
constexpr float kHalfTurn = 3.1415927f;
constexpr float kTurnTolerance = 0.2f;
constexpr float kBelow = 1.0f;
constexpr float kBelowWait = 2.0f;
constexpr std::int32_t kJumpQuestion = 0x20000004;
constexpr std::int32_t kJumpAllowed = 2;

enum WallKeyIndex
{
    kEdgeZone,
    kWallZone,
    kWallKeyCount,
};

KeyCache<kWallKeyCount>& WallKeys()
{
    static KeyCache<kWallKeyCount> keys({KeySpec{type::Object, kEdgeZoneKey}, KeySpec{type::Object, kWallZoneKey}});
    keys.Refresh();
    return keys;
}

// The ray's wall: its hit point and normal, kept only when it hits.
bool WallAlong(OBJ_GameObject* actor, const MATH_Vector& from, const MATH_Vector& ray, MATH_Vector* point,
               MATH_Vector* normal)
{
    if (!AI_Col_RayCast(actor, from, ray, -1, 0, 0, 1))
    {
        return false;
    }
    AI_Col_GetLastHitPoint(actor, point);
    AI_Col_GetLastHitNormal(actor, normal);
    return true;
}

// A zone copied from the template at the point, with the sight, its box turned to match. The zone the
// actor made before (a search after a reactivation) goes first: each Assassin watches from one zone.
void MakeZone(OBJ_GameObject* actor, AI_Instance* self, std::size_t which, const MATH_Vector& at,
              const MATH_Vector& sight)
{
    if (OBJ_GameObject* old = ObjectOf(Get(self, mo_WallZone)))
    {
        Set(self, mo_WallZone, kNoObject);
        AI_Obj_Destroy(old);
    }
    OBJ_GameObject* from = WallKeys().Object(which);
    OBJ_GameObject* zone = from ? AI_Obj_Duplicate(from, at, actor) : nullptr;
    if (!zone)
    {
        return;
    }
    // fn_WallZone_Orient measures the turn from the copy's sight, so this must come before it.
    AI_Obj_SetSight(zone, sight);
    Set(self, mo_WallZone, RefOf(zone));
    fn_WallZone_Orient(RefOf(actor), RefOf(zone), RefOf(from));
}

// The edge within reach of the wall point: the actor snaps to it and faces along it, on the side its wall
// direction already points to.
bool SnapToEdge(OBJ_GameObject* actor, AI_Instance* self)
{
    const MATH_Vector wallPoint = Get(self, mv_WallPoint);
    const std::int32_t hit = EdgeNear(actor, wallPoint);
    if (hit == -1)
    {
        return false;
    }
    MATH_Vector a{};
    MATH_Vector b{};
    // The two ends come from the query slot that EdgeNear filled, so no other query on that slot
    // may run in between.
    AI_Col_GetQueryHitPoint(kEdgeSlot, hit, 0, &a);
    AI_Col_GetQueryHitPoint(kEdgeSlot, hit, 1, &b);
    MATH_Vector closest{};
    AI_Vec_ClosestPointOnSegment(&wallPoint, &a, &b, &closest);
    // The query box reaches 1 unit in two directions, beyond the limit, so the distance is checked
    // again, squared: 0.2 away gives 0.04 and snaps, while 0.4 gives 0.16, which is over 0.09, and
    // fails.
    if (!(COL_LengthSq(COL_Sub(closest, wallPoint)) < kEdgeReachSq))
    {
        return false;
    }
    Set(self, mv_WallPoint, closest);
    AI_Obj_SetPosition(actor, closest);
    MATH_Vector sight = COL_Sub(a, b);
    if (!(COL_Dot(sight, Get(self, mv_WallDir)) > 0.0f))
    {
        sight = COL_Mul(sight, -1.0f);
    }
    AI_Obj_SetSight(actor, sight);
    // The sight passed in was as long as the edge; the actor's own is read back so that block and
    // zone get the direction it really holds.
    AI_Obj_GetSight(actor, &sight);
    Set(self, mv_WallDir, sight);
    MakeZone(actor, self, kEdgeZone, closest, sight);
    Set(self, mi_Flags, Get(self, mi_Flags) | kFlagEdge);
    return true;
}

// The flat wall to one side: of two, the farther. With none, the actor stays where it stands and watches
// along its sight.
void SnapToWall(OBJ_GameObject* actor, AI_Instance* self)
{
    MATH_Vector here{};
    AI_Obj_GetPosition(actor, &here);
    const MATH_Vector from{here.x, here.y, here.z + 1.0f};
    MATH_Vector axis{};
    AI_Obj_GetWorldAxisX(actor, &axis);
    MATH_Vector point{};
    MATH_Vector normal{};
    const bool first = WallAlong(actor, from, COL_Mul(axis, kSideRay), &point, &normal);
    MATH_Vector secondPoint{};
    MATH_Vector secondNormal{};
    const bool second = WallAlong(actor, from, COL_Mul(axis, -kSideRay), &secondPoint, &secondNormal);
    std::int32_t flags = Get(self, mi_Flags) & ~kFlagMinusX;
    if (second)
    {
        Set(self, mv_WallPoint, here);
        // With level rays both hits lie 1 above here, which adds alike to each squared distance:
        // for walls 1.2 and 2.5 away it is 2.44 against 7.25 and the second wins. Equal distances
        // keep the first.
        if (!first || COL_LengthSq(COL_Sub(secondPoint, here)) > COL_LengthSq(COL_Sub(point, here)))
        {
            point = secondPoint;
            normal = secondNormal;
            flags |= kFlagMinusX;
        }
    }
    Set(self, mi_Flags, flags);
    MATH_Vector sight{};
    if (first || second)
    {
        // The normal moves the point off the wall so that the actor does not stand in it, and the
        // 1 added to raise the rays comes off again.
        const MATH_Vector at = COL_Sub(COL_Add(point, normal), {0.0f, 0.0f, 1.0f});
        AI_Obj_SetPosition(actor, at);
        Set(self, mv_WallPoint, at);
        const float turn = (flags & kFlagMinusX) ? -1.0f : 1.0f;
        const MATH_Vector up{0.0f, 0.0f, 1.0f};
        // A quarter turn about the vertical lays the normal along the wall. Two facing walls have
        // opposite normals, so the minus X side is negated and the actor looks the same way
        // whichever wall it takes.
        sight = COL_Mul(AI_Col_RotateAboutAxis(normal, up, kQuarterTurn), turn);
        AI_Obj_SetSight(actor, sight);
    }
    else
    {
        Diag_Hook("Assassin on Walling: no wall found near initial position");
        Set(self, mv_WallPoint, here);
    }
    AI_Obj_GetSight(actor, &sight);
    Set(self, mv_WallDir, sight);
    // The flat wall's zone stands 14 ahead along the sight, while the edge's zone is put at the
    // edge point itself.
    MakeZone(actor, self, kWallZone, COL_Add(Get(self, mv_WallPoint), COL_Mul(sight, kZoneOut)), sight);
}
} // namespace

std::int32_t EdgeNear(OBJ_GameObject* actor, const MATH_Vector& point)
{
    AI_Col_QueryBoxFromSegment(actor, kEdgeSlot, {-0.3f, -1.0f, -1.0f}, {0.3f, 1.0f, 1.0f});
    return AI_Col_FindNearestQueryHit(kEdgeSlot, point, kEdgeKind, kEdgeMask);
}

void fni_WallSearch(ObjRef actor, std::int32_t* result)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *result = 0;
    if (!self)
    {
        return;
    }
    if (SnapToEdge(frame.object(), self))
    {
        *result = 1;
        return;
    }
    SnapToWall(frame.object(), self);
}

void fn_WallZone_Orient(ObjRef actor, ObjRef zone, ObjRef zoneTemplate)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* copy = ObjectOf(zone);
    OBJ_GameObject* from = ObjectOf(zoneTemplate);
    if (!frame.instance() || !copy || !from)
    {
        return;
    }
    MATH_Vector low{};
    MATH_Vector high{};
    AI_Col_GetBVMin(from, &low);
    AI_Col_GetBVMax(from, &high);
    MATH_Vector fromSight{};
    MATH_Vector copySight{};
    AI_Obj_GetSight(from, &fromSight);
    AI_Obj_GetSight(copy, &copySight);
    const MATH_Vector up{0.0f, 0.0f, 1.0f};
    // The angle is signed about the vertical, and only turns near a quarter or a half are handled:
    // 1.5 is within 0.2 of a quarter turn, 1.3 is not.
    const float turn = AI_Vec_SignedAngle(&fromSight, &copySight, &up);
    MATH_Vector min{};
    MATH_Vector max{};
    if (AI_Math_IsNear(turn, kQuarterTurn, kTurnTolerance))
    {
        // A quarter turn takes x, y to -y, x, so the ends have to swap for min to stay below max:
        // a template box from (-1, -4, 0) to (2, 6, 3) becomes (-6, -1, 0) to (4, 2, 3).
        min = {-high.y, low.x, low.z};
        max = {-low.y, high.x, high.z};
    }
    // A half turn either way is one turn: the angle may come out on either side of it.
    else if (AI_Math_IsNear(turn, kHalfTurn, kTurnTolerance) || AI_Math_IsNear(turn, -kHalfTurn, kTurnTolerance))
    {
        min = {-high.x, -high.y, low.z};
        max = {-low.x, -low.y, high.z};
    }
    else if (AI_Math_IsNear(turn, -kQuarterTurn, kTurnTolerance))
    {
        min = {low.y, -high.x, low.z};
        max = {high.y, -low.x, high.z};
    }
    else
    {
        // A copy facing the template's way keeps its box, and so does one at a slant, which
        // swapping and negating the ends cannot express.
        return;
    }
    AI_Col_SetBVMin(copy, &min);
    AI_Col_SetBVMax(copy, &max);
}

void fni_Target_IsBelow(ObjRef actor, std::int32_t* result)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *result = 0;
    // Exactly 1 lower is not below. At heights 5 and 3.5 the answer is yes, and with mf_Now at 20
    // the state time becomes 22.
    if (self && Get(self, mv_Pos).z - Get(self, mv_TargetPos).z > kBelow)
    {
        *result = 1;
        Set(self, mf_StateTime, Get(self, mf_Now) + kBelowWait);
    }
}

void fni_Target_CanBeJumped(ObjRef actor, std::int32_t* result)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *result = 0;
    if (!self)
    {
        return;
    }
    AI_Message request{};
    request.id = kJumpQuestion;
    // The answer starts zeroed, so if nothing is written to it the result is a no; a yes takes
    // both id 1 and i2 equal to 2.
    AI_Message answer{};
    Combat_Manager::fnm_ActorComm(&answer, Get(self, mo_Target), &request);
    *result = answer.id == 1 && answer.i2 == kJumpAllowed ? 1 : 0;
}

} // namespace scripts::Assassin
