// Where the final fight's leaps go: a teleport point of the arena, a point to the target's flank, or the
// point the moving target leads to. A point is taken only inside the grid, with a grid path to it and with
// no actor's cell round it; the Morvek's own cell is lifted while it looks.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/pursuer/morvek_fight.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

#include <cmath>

namespace scripts::Morvek
{
namespace
{
constexpr auto kLeaptargetsTargetPosition = V<MATH_Vector>("mv_Target_Position");
constexpr auto mv_Target_SmoothedSpeed = V<MATH_Vector>("mv_Target_SmoothedSpeed");
constexpr auto mo_Teleport_Target = V<ObjRef>("mo_Teleport_Target");
constexpr auto kLeaptargetsNavPathIndex = V<std::int32_t>("mi_Nav_PathIndex");
constexpr auto mai_Grid_Cells = RunOf<std::int32_t>(kVars, "mai_Grid_Cells");
constexpr std::int32_t kHeldByActor = 32;
constexpr float kAwaySq = 4.0f;
constexpr float kLeadNearSq = 64.0f;

bool LeaptargetsIsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Whether a cell round the point the offset leads to from the target is held by an actor; the cells are
// kept in mai_Grid_Cells.
bool ActorNear(AI_Instance* self, const MATH_Vector& offset)
{
    constexpr auto kRoom = static_cast<std::int32_t>(mai_Grid_Cells.count);
    std::int32_t cells[kRoom] = {};
    const MATH_Vector from = Get(self, kLeaptargetsTargetPosition);
    const std::int32_t n = AI_Grid_CollectFromPoint(0.9f, &from, &offset, cells, kRoom, kRoom);
    bool held = false;
    for (std::int32_t i = 0; i < n && i < kRoom; ++i)
    {
        SetAt(self, mai_Grid_Cells, i, cells[i]);
        held = held || cells[i] == kHeldByActor;
    }
    return held;
}

// Inside the grid, reachable on the grid and clear of actors from the target; the path is planned and
// dropped again.
bool Reachable(ObjRef actor, AI_Instance* self, const MATH_Vector& point)
{
    fn_Navigation_ResetPath(actor);
    bool ok = AI_Grid_IsPointInside(&point) != 0;
    if (ok)
    {
        fn_Navigation_FindPath(actor, point);
        ok = Get(self, kLeaptargetsNavPathIndex) != -1;
    }
    fn_Navigation_ResetPath(actor);
    return ok && !ActorNear(self, COL_Sub(point, Get(self, kLeaptargetsTargetPosition)));
}
} // namespace

void fno_GetRandomTeleportPoint(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = kNoObject;
    if (!self)
    {
        return;
    }
    const std::int32_t level = Get(self, mi_HP_Level);
    if (level > 2)
    {
        Diag_Hook("Morvek::fno_GetRandomTeleportPoint HP level is supposed to be = 1 or 2");
        return;
    }
    if (level < 1)
    {
        return;
    }
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mao_Teleport_Level2.count); ++i)
    {
        n += GetAt(self, mao_Teleport_Level2, i) != kNoObject ? 1 : 0;
    }
    if (n == 0)
    {
        return;
    }
    const MATH_Vector me = Get(self, mv_Nav_Position);
    const MATH_Vector target = Get(self, kLeaptargetsTargetPosition);
    const std::int32_t first = AI_Rand_Int(0, n);
    for (std::int32_t k = 0; k < n; ++k)
    {
        const ObjRef point = GetAt(self, mao_Teleport_Level2, (first + k) % n);
        const MATH_Vector at = PositionOf(point);
        if (point != kNoObject && point != Get(self, mo_Teleport_Target) && COL_LengthSq(COL_Sub(at, me)) >= kAwaySq &&
            COL_LengthSq(COL_Sub(at, target)) >= kAwaySq)
        {
            *out = point;
            return;
        }
    }
}

ObjRef ChooseTeleport(const FightTurn& t)
{
    ObjRef point = kNoObject;
    if (Get(t.self, mi_HP_Level) < 3)
    {
        fno_GetRandomTeleportPoint(t.me, &point);
    }
    else
    {
        point = Get(t.self, mo_Teleport_Level1);
    }
    Set(t.self, mo_Teleport_Target, point);
    if (point == kNoObject)
    {
        Diag_Hook("Morvek::bhv_FinalFight: no teleport point for the leap");
    }
    return point;
}

void fnv_GetJumpTarget_Flank(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = {};
    if (!self)
    {
        return;
    }
    const MATH_Vector me = Get(self, mv_Nav_Position);
    MATH_Vector h = COL_Sub(me, Get(self, kLeaptargetsTargetPosition));
    h.z = 0.0f;
    const float length = COL_Length(h);
    if (!(length > 0.0f))
    {
        return;
    }
    h = COL_Mul(h, 1.0f / length);
    const MATH_Vector s = COL_Cross(h, MATH_ZAxis);
    const MATH_Vector candidates[] = {COL_Add(me, COL_Mul(h, 8.0f)), COL_Add(me, COL_Mul(s, 8.0f)),
                                      COL_Sub(me, COL_Mul(s, 8.0f)), COL_Sub(me, COL_Mul(h, 13.0f))};
    fn_Grid_ReleaseCell(actor);
    for (const MATH_Vector& c : candidates)
    {
        if (Reachable(actor, self, c))
        {
            *out = c;
            break;
        }
    }
    fn_Grid_OccupyCell(actor);
}

void fnv_GetJumpTarget_Lead(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = {};
    if (!self)
    {
        return;
    }
    const MATH_Vector me = Get(self, mv_Nav_Position);
    const MATH_Vector target = Get(self, kLeaptargetsTargetPosition);
    const bool hasTarget = Get(self, mo_Target) != kNoObject;
    const MATH_Vector speed = hasTarget ? Get(self, mv_Target_SmoothedSpeed) : MATH_Vector{};
    const float k = hasTarget ? 1.0f - COL_Length(speed) / 5.0f : 0.0f;
    fn_Grid_ReleaseCell(actor);
    if (!LeaptargetsIsZero(speed))
    {
        // The path is planned to the point that is returned (the target a second ahead).
        const MATH_Vector ahead = COL_Add(target, speed);
        if (Reachable(actor, self, ahead))
        {
            fn_Grid_OccupyCell(actor);
            *out = ahead;
            return;
        }
    }
    MATH_Vector d = COL_Sub(me, target);
    if (const float length = COL_Length(d); length > 0.0f)
    {
        d = COL_Mul(d, 1.0f / length);
    }
    const MATH_Vector offset = COL_Mul(d, 3.0f * k);
    const bool held = ActorNear(self, offset);
    fn_Grid_OccupyCell(actor);
    const MATH_Vector near = COL_Add(target, offset);
    if (held || COL_LengthSq(COL_Sub(near, me)) < kLeadNearSq)
    {
        fnv_GetJumpTarget_Flank(actor, out);
        return;
    }
    *out = near;
}

} // namespace scripts::Morvek
