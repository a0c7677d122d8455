// The climb onto a low obstacle: an edge met ahead within its window, between 0.7 and 2.5 above the feet,
// gives one of two climb actions blended by its height and hands track 2 to the climb-onto behaviour. An
// edge that needs headroom is climbed only with the four clearance rays free, and gets a climb target.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/objects/io_manager.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_rays.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Decides whether the player starts climbing an obstacle ahead and, if so, prepares the climb and
// hands control on. fn_ArmClimbOntoTimer opens a half-second window on timer 20, and
// fn_TryClimbOnto does nothing unless that window is running. The try reads the edge through query
// slot 0, filters it by object kind, state, angle and height, and changes the action, state and
// behaviour only after the last refusal. Its results travel in the player's variables; out is 1
// for a started climb and 0 for a refusal.
constexpr std::int32_t kClimbTimer = 20;
constexpr float kWindow = 0.5f;
// Compared for equality below, so it must stay exactly the value the timer gives when it is absent
// or stopped.
constexpr float kStopped = -10.0f;
constexpr std::int32_t kNeverClimbedKind = 9;
constexpr std::int32_t kHeadroomEdge = 0x40000;
constexpr std::int32_t kWalkEdge = 2;
constexpr float kClimbontoAlong = 0.707107f;
constexpr std::int32_t kClimbingState = 1034;
const MATH_Vector kClimbontoUp{0.0f, 0.0f, 1.0f};

KeyCache<2>& ClimbontoBehaviours()
{
    static KeyCache<2> cache({{type::Function, 0x33000F20}, {type::Function, 0x0A0001FA}});
    cache.Refresh();
    return cache;
}

// Where the line through a and b crosses the plane; false when it runs along the plane.
bool Cross(const MATH_Vector& planePoint, const MATH_Vector& normal, const MATH_Vector& a, const MATH_Vector& b,
           MATH_Vector* out)
{
    // Solves a + d * k for the plane, where k is the distance from a to the plane along the normal
    // divided by what d covers along it. k is not clamped, so the point may lie beyond a or b. On
    // failure out keeps its old value, which is why callers that ignore the result seed it first.
    const MATH_Vector d = COL_Sub(b, a);
    const float across = COL_Dot(d, normal);
    if (std::fabs(across) < 1e-6f)
    {
        return false;
    }
    *out = COL_Add(a, COL_Mul(d, COL_Dot(COL_Sub(planePoint, a), normal) / across));
    return true;
}

// The four clearance rays above an edge that needs headroom: true when none hits.
bool HeadroomFree(OBJ_GameObject* player, const MATH_Vector& t, const MATH_Vector& n, const MATH_Vector& edge)
{
    const MATH_Vector s = TurnedBy(n, 1.570796f);
    MATH_Vector w{};
    MATH_Vector axis = edge;
    AI_Vec_RotateAroundAxis(&n, &axis, 1.570796f, &w);
    for (const float k : {0.55f, -0.55f, 0.18f, -0.18f})
    {
        const MATH_Vector through = COL_Add(t, COL_Mul(s, k));
        MATH_Vector q = through;
        // Slides the shifted point along w onto the horizontal plane through t, so that the four
        // rays share one height.
        Cross(t, kClimbontoUp, through, COL_Add(through, w), &q);
        // With a unit n the ray runs from 0.5 before the edge to 0.7 past it, 0.2 above it.
        const MATH_Vector start = COL_Add(COL_Sub(q, COL_Mul(n, 0.5f)), {0.0f, 0.0f, 0.2f});
        if (FilteredRay(player, start, COL_Mul(n, 1.2f)))
        {
            return false;
        }
    }
    return true;
}
} // namespace

void fn_ArmClimbOntoTimer(ObjRef actor, std::int32_t on)
{
    Procedure frame(actor, kModel);
    if (!on)
    {
        AI_Time_StopTimer(kClimbTimer);
        return;
    }
    float left = 0.0f;
    fn_GetTimerLeft(actor, &left, kClimbTimer);
    // Only an absent or stopped window opens: one that ran out stays shut until the contact ends (its stop).
    if (left == kStopped)
    {
        fn_StartRealTimer(actor, kClimbTimer, kWindow);
    }
}

void fn_TryClimbOnto(ObjRef actor, std::int32_t* out, std::int32_t mask, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    float left = 0.0f;
    fn_GetTimerLeft(actor, &left, kClimbTimer);
    const std::int32_t action = Get(instance, mi_CurrentAction);
    const MATH_Vector dir = Unit(direction);
    if (!instance || !(left > 0.0f) || action == 27 || action == 30 || COL_LengthSq(dir) == 0.0f)
    {
        return;
    }
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    AI_Col_QueryOrientedVolume(player, 0, position, COL_Mul(dir, 0.8f), {0.0f, 0.0f, 2.5f});
    const std::int32_t hit = AI_Col_FindNearestQueryHit(0, position, 1, mask);
    if (hit < 0)
    {
        return;
    }
    const std::int32_t flags = AI_Col_GetQueryHitInfo(0, hit);
    OBJ_GameObject* object = AI_Col_GetQueryHitObject(0, hit);
    std::int32_t kind = 0;
    IO_Manager::fn_GetIOType(IO_Manager::Object(), &kind, RefOf(object));
    // The window starts at 0.5 s, so more than 0.3 left means its first 0.2 s, whatever the name
    // suggests. In that time an object of nonzero kind is refused unless track 2 already runs the
    // first cached behaviour, and a headroom edge is refused in state 10.
    const bool windowOld = left > 0.3f;
    if (kind == kNeverClimbedKind ||
        (!AI_Flow_IsTrackFunction(kBehaviourTrack, ClimbontoBehaviours().Function(0)) && kind != 0 && windowOld) ||
        (flags == kHeadroomEdge && Get(instance, mi_State) == 10 && windowOld))
    {
        return;
    }
    MATH_Vector n{};
    AI_Col_GetQueryHitNormal(0, hit, &n);
    // From here on n points the way the player is heading, into the obstacle.
    if (COL_Dot(n, dir) < 0.0f)
    {
        n = COL_Mul(n, -1.0f);
    }
    if (Get(instance, mi_State) == state::Ground)
    {
        // 0.707107 is the cosine of 45 degrees: the edge must lie within that angle of both turn
        // vectors, either way round. A zero vector fails, and a started climb leaves mv_TurnTarget
        // zero.
        if (std::fabs(COL_Dot(n, Get(instance, mv_TurnStart))) < kClimbontoAlong ||
            std::fabs(COL_Dot(n, Get(instance, mv_TurnTarget))) < kClimbontoAlong)
        {
            return;
        }
        Set(instance, mb_ClimbAlongNormal, 0);
    }
    else
    {
        if (std::fabs(COL_Dot(n, dir)) < kClimbontoAlong)
        {
            return;
        }
        Set(instance, mb_ClimbAlongNormal, 1);
    }
    MATH_Vector p0{};
    MATH_Vector p1{};
    AI_Col_GetQueryHitPoint(0, hit, 0, &p0);
    AI_Col_GetQueryHitPoint(0, hit, 1, &p1);
    MATH_Vector t{};
    // Finds where the edge line meets the plane through the player that contains dir. A crossing
    // less than 0.2 from either end is refused.
    if (!Cross(position, TurnedBy(dir, -1.570796f), p0, p1, &t) || COL_Length(COL_Sub(t, p0)) < 0.2f ||
        COL_Length(COL_Sub(t, p1)) < 0.2f)
    {
        return;
    }
    const float h = t.z - position.z;
    if (flags == kHeadroomEdge)
    {
        if (!HeadroomFree(player, t, n, Unit(COL_Sub(p1, p0))))
        {
            return;
        }
        // Points back toward the player. The crossing i is then his foot point on the edge's
        // plane, and the target lies straight out from t by his present distance: 0.6 away from
        // the plane gives a target 0.6 in front of t.
        const MATH_Vector facing = COL_Dot(n, dir) >= 0.0f ? COL_Mul(n, -1.0f) : n;
        MATH_Vector i = t;
        Cross(t, facing, position, COL_Add(position, facing), &i);
        const float distance = COL_Length(COL_Sub(i, position));
        Set(instance, mv_ClimbTarget, COL_Add(MATH_Vector{t.x, t.y, i.z}, COL_Mul(facing, distance)));
        Set(instance, mb_ClimbHasTarget, 1);
    }
    else if (flags == kWalkEdge)
    {
        Set(instance, mb_ClimbOntoWalkEdge, 1);
    }
    std::int32_t climb = 0;
    float weight = 0.0f;
    if (h > 2.5f || !(h > 0.7f))
    {
        return;
    }
    // The weight runs from 0 to 1 within each action: h = 1.1 gives 392 at 0.5, h = 1.5 gives 392
    // at 1, and h = 2 gives 393 at 0.5.
    if (h > 1.5f)
    {
        climb = 393;
        weight = h - 1.5f;
    }
    else
    {
        climb = 392;
        weight = (h - 0.7f) / 0.8f;
    }
    fn_AttachToCarrier(actor, RefOf(object));
    AI_Dyn_SetFlags(player, 0, 0x40000000);
    fn_SetAction(actor, climb);
    AI_Ani_ResetLayers(player);
    // Set after the layer reset, which comes first so that it cannot undo the weight, and before
    // the pose is refreshed.
    AI_Ani_SetLayerWeight(player, 1, weight);
    AI_Ani_RefreshPose(player);
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_ClimbStartTime, now);
    Set(instance, mo_NearEnemy, kNoObject);
    Set(instance, mi_Int1900, 0);
    Set(instance, mv_TurnStart, COL_Mul(n, -1.0f));
    Set(instance, mv_TurnTarget, MATH_Vector{});
    fn_SetState(actor, state::Ground);
    fn_SetPlayerState(actor, kClimbingState);
    fn_SetFootPlacementMode(actor, 0, -1.0f, 0.0f);
    fn_SwitchBehaviour(actor, ClimbontoBehaviours().Function(1));
    *out = 1;
}

} // namespace scripts::Talvan
