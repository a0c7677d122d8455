#include "scripts/enemies/horde/horde_moves.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_standins.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kWallContact = 128;
constexpr std::int32_t kPosition = 0x10000000;
constexpr std::int32_t kChargeTimer = 14;
constexpr std::int32_t kRayZoneBit = 32;

bool IsZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

bool FlatZero(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

std::int32_t Classify(ObjRef actor, const MATH_Vector& a, const MATH_Vector& b, std::int32_t sides)
{
    std::int32_t out = 0;
    fni_Direction_Classify(actor, &out, a, b, sides);
    return out;
}

bool OnWall(const AI_Instance* self)
{
    return Get(self, mi_WallSide) != 0;
}

// A move or side-step action that still plays.
bool Dodging(ObjRef actor, std::int32_t action)
{
    std::int32_t dodge = 0;
    fni_Action_IsDodge(actor, &dodge, action);
    return dodge != 0;
}
} // namespace

void fni_Direction_Classify(ObjRef, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b, std::int32_t sides)
{
    if (FlatZero(a) || FlatZero(b))
    {
        *out = 1;
        return;
    }
    const MATH_Vector u = UnitXY(a);
    const MATH_Vector v = UnitXY(b);
    const float c = COL_Cross(u, v).z;
    const float k = COL_Dot(u, v);
    if (k >= 0.707107f && c >= -0.785398f && c <= 0.785398f)
    {
        *out = 1;
    }
    else if (sides != 0)
    {
        *out = c >= 0.0f ? 3 : 4;
    }
    else if (k <= -0.707107f && std::fabs(c) <= 0.785398f)
    {
        *out = 2;
    }
    else
    {
        *out = c <= -0.698132f ? 4 : c >= 0.698132f ? 3 : 0;
    }
}

void fnf_Destination_GetTurnSide(ObjRef actor, float* out, const MATH_Vector& point, const MATH_Vector& forward)
{
    Procedure frame(actor, kModel);
    *out = 0.0f;
    if (IsZero(point))
    {
        Diag_Hook("Horde:: Invalid Horde Destination occuring. Destination is NullVector");
        return;
    }
    const MATH_Vector d = UnitXY(COL_Sub(point, Get(frame.instance(), mv_Position)));
    *out = COL_Cross(forward, d).z;
}

void fnv_Destination_Get(ObjRef actor, MATH_Vector* out, std::int32_t endPoint)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = {};
    const std::int32_t index = Get(self, mi_PathIndex);
    if (index >= 0)
    {
        *out = GetAt(self, mav_Path, endPoint != 0 ? 0 : index);
        return;
    }
    if (Get(self, mo_Target) != kNoObject)
    {
        *out = Get(self, mv_Dest_Snapped);
        return;
    }
    Diag_Hook("AI Horde:: BAD Destination Selected");
}

void fni_Destination_IsFar(ObjRef actor, std::int32_t* out, std::int32_t, float, std::int32_t longRange)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    if (!self)
    {
        return;
    }
    const MATH_Vector here = Get(self, mv_Position);
    if (!OnWall(self))
    {
        MATH_Vector p{};
        fnv_Destination_Get(actor, &p, 1);
        if (IsZero(p))
        {
            return;
        }
        const float s = COL_LengthSq(COL_Sub(here, p));
        *out = s == 0.0f || s >= (longRange != 0 ? 144.0f : 16.0f) ? 1 : 0;
        return;
    }
    if (Get(self, mi_SpawnMode) == 2)
    {
        *out = 1;
        return;
    }
    if (AI_Col_HasReport(object, kWallContact) == 0)
    {
        return;
    }
    if (AI_Flow_EveryEleventhFrame(object) != 0)
    {
        MATH_Vector axis{};
        AI_Obj_GetWorldAxisX(object, &axis);
        const MATH_Vector start = COL_Sub(COL_Add(here, COL_Mul(Get(self, mv_Forward), 2.0f)), COL_Mul(axis, 0.25f));
        Diag_Hook("Horde:: wall probe from", {start.x, start.y, start.z});
        MATH_Vector hit{};
        fnv_Ray_GetHitPoint(actor, &hit, start, COL_Mul(axis, 0.75f));
        Diag_Hook("Horde:: wall probe hit", {hit.x, hit.y, hit.z});
        Set(self, mv_Wall_Probe, hit);
    }
    if (IsZero(Get(self, mv_Wall_Probe)))
    {
        return;
    }
    const ObjRef target = Get(self, mo_Target);
    if (target == kNoObject)
    {
        *out = 1;
        return;
    }
    const bool ahead = Classify(actor, Get(self, mv_Forward), Get(self, mv_TargetDir), 0) == 1;
    *out = ahead && DistanceSqXY(PositionOf(target), here) >= (longRange != 0 ? 144.0f : 6.0f) ? 1 : 0;
}

void fni_Move_GetAction(ObjRef actor, std::int32_t* out, float distance, float turnSide)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = -1;
    if (!self)
    {
        return;
    }
    if (OnWall(self))
    {
        const std::int32_t side = Get(self, mi_WallSide);
        *out = Get(self, mi_SpawnMode) == 2 ? 0 : side == 1 ? 94 : side == 2 ? 95 : 0;
        return;
    }
    if (Get(self, mb_Charger) != 0 && !CinematicRunning())
    {
        const bool boost = Get(self, mb_Boost) != 0;
        if ((boost && distance >= 3.0f) ||
            (!boost && distance > 9.0f && !FightTimerRuns(kChargeTimer) &&
             !Asks(actor, Get(self, mo_Target), 1, kPosition)))
        {
            *out = 114;
            return;
        }
    }
    // The walk band is tested before the run band: 16 to 25 walks.
    if (distance >= 1.373584f && distance <= 25.0f)
    {
        *out = turnSide >= 0.0f ? 96 : 97;
    }
    else if (distance >= 16.0f && distance <= 9999.0f)
    {
        *out = turnSide >= 0.0f ? 98 : 99;
    }
}

void fni_Action_NeedTurn(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    if (!self)
    {
        return;
    }
    const MATH_Vector forward = Get(self, mv_Forward);
    const MATH_Vector look = Get(self, mv_LookDir);
    const ObjRef target = Get(self, mo_Target);
    if (OnWall(self))
    {
        const bool near = target == kNoObject || DistanceSqXY(PositionOf(target), Get(self, mv_Position)) <= 4.0f;
        const bool free = action == 101 || action == 102 || !Dodging(actor, action) || AI_Act_IsActionEnded(object) != 0;
        *out = Get(self, mi_SpawnMode) != 2 && !near && free && Classify(actor, forward, look, 0) == 2 ? 1 : 0;
        return;
    }
    if ((action >= 103 && action <= 105) || Dodging(actor, action))
    {
        if (AI_Act_IsActionEnded(object) == 0)
        {
            return;
        }
    }
    if (target == kNoObject)
    {
        const bool approach = Get(self, mo_ApproachObject) != kNoObject;
        if (!approach || IsZero(Get(self, mv_Approach_Dest)))
        {
            return;
        }
    }
    if (FlatZero(look))
    {
        return;
    }
    *out = COL_Dot(forward, look) < 0.642788f ? 1 : 0;
}

void fni_Action_GetTurn(ObjRef actor, std::int32_t* out, std::int32_t)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = -1;
    if (!self)
    {
        return;
    }
    const std::int32_t c = Classify(actor, Get(self, mv_Forward), Get(self, mv_LookDir), 0);
    if (!OnWall(self))
    {
        *out = c == 2 ? 103 : c == 3 ? 104 : c == 4 ? 105 : -1;
        return;
    }
    const std::int32_t side = Get(self, mi_WallSide);
    if (Get(self, mi_SpawnMode) != 2 && c == 2)
    {
        *out = side == 1 ? 101 : side == 2 ? 102 : -1;
    }
}

void Action_GetBest_Idle(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t side = Get(self, mi_WallSide);
    const std::int32_t wall = side == 1 ? 24 : side == 2 ? 25 : -1;
    switch (Get(self, mi_Surface))
    {
    case 1:
        *out = wall != -1 ? wall : 23;
        return;
    case 2:
        *out = wall;
        return;
    default:
        Diag_Hook("HORDE::Action_GetBest_Idle: Cannot Select the Best Idle Action. Bad SpawnPoint AI");
        *out = -1;
    }
}

void fni_Wall_WantDrop(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || Get(self, mi_SpawnMode) == 2 || !OnWall(self))
    {
        return;
    }
    if (AI_Col_HasReport(frame.object(), kWallContact) == 0)
    {
        *out = 1;
        return;
    }
    const ObjRef target = Get(self, mo_Target);
    *out = target != kNoObject && DistanceSqXY(PositionOf(target), Get(self, mv_Position)) > 16.0f ? 1 : 0;
}

void fni_Action_IsMove(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = (action >= 94 && action <= 99) || action == 110 || action == 111 || action == 114 ? 1 : 0;
}

void fnv_Ray_GetHitPoint(ObjRef actor, MATH_Vector* out, const MATH_Vector& start, const MATH_Vector& vector)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* object = frame.object();
    *out = {};
    // The actor's own zones stay out of its ray.
    const std::int32_t mask = AI_Col_GetZoneMaskB(object);
    AI_Col_ChangeZoneMaskB(object, 0, kRayZoneBit);
    OBJ_GameObject* hit = AI_Col_RayCast(object, start, vector, -1, 0, 0, 1);
    AI_Col_SetZoneMaskB(object, mask);
    if (hit)
    {
        AI_Col_GetLastHitPoint(object, out);
    }
}

void fn_Dest_SetKind(ObjRef actor, std::int32_t kind)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_DestKind, kind);
}

void fn_Path_Stop(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_PathIndex, -1);
    Set(frame.instance(), mi_DestKind, 1);
}

void fni_Path_IsActive(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_PathIndex) != -1 && Get(frame.instance(), mb_NoPath) == 0 ? 1 : 0;
}

} // namespace scripts::Horde
