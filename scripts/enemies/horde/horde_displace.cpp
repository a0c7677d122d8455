#include "scripts/enemies/horde/horde_displace.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/durations.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/objects.h"

#include <algorithm>

namespace scripts::Horde
{
namespace
{
constexpr float kNone = 9999.0f;
constexpr std::int32_t kMoves = static_cast<std::int32_t>(mai_Move_Action.count);

// The slide's direction by its kind; zero for a kind without one.
MATH_Vector SlideDirection(const AI_Instance* self)
{
    switch (Get(self, mi_Push_Kind))
    {
    case 1:
    {
        const ObjRef toward = Get(self, mo_Push_Toward);
        return ObjectOf(toward) ? COL_Sub(PositionOf(toward), Get(self, mv_Position)) : MATH_Vector{};
    }
    case 2:
        return Get(self, mv_Push_Dir);
    case 3:
        return Get(self, mv_Forward);
    default:
        return {};
    }
}

void Glide(ObjRef actor, AI_Instance* self, float dt)
{
    if (Get(self, mf_Push_Remaining) <= 0.0f)
    {
        return;
    }
    if (levels::AI_Vec_IsEqual(Get(self, mv_Position), Get(self, mv_Push_End)) != 0)
    {
        fn_Push_Reset(actor);
        return;
    }
    const float left = Get(self, mf_Push_Remaining) - dt;
    Set(self, mf_Push_Remaining, left);
    if (left >= 0.0f)
    {
        const float u = 1.0f - std::max(left / Get(self, mf_Push_Duration), 0.0f);
        const MATH_Vector from = Get(self, mv_Push_Start);
        const MATH_Vector to = Get(self, mv_Push_End);
        MATH_Vector point{};
        AI_Vec_Lerp(&from, &to, u, &point);
        fn_Place(actor, point, {});
    }
    if (left <= 0.0f)
    {
        fn_Push_Reset(actor);
    }
}

void Slide(ObjRef actor, AI_Instance* self, float dt)
{
    if (Get(self, mf_Push_Duration) <= 0.0f)
    {
        return;
    }
    const float duration = std::max(Get(self, mf_Push_Duration) - dt, 0.0f);
    Set(self, mf_Push_Duration, duration);
    MATH_Vector d = SlideDirection(self);
    if (d.x == 0.0f && d.y == 0.0f)
    {
        return;
    }
    AI_Vec_NormalizeXY(&d);
    const float s = std::min(dt * Get(self, mf_Push_Speed), 0.1f);
    AI_Vec_SetLength(&d, s);
    fn_Move_By(actor, COL_Mul(d, s));
    if (duration == 0.0f)
    {
        fn_Push_Reset(actor);
    }
}
} // namespace

void fn_Push_Reset(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_Push_Value, 0);
    Set(self, mi_Push_Kind, 0);
    Set(self, mf_Push_Duration, 0.0f);
    Set(self, mf_Push_Remaining, 0.0f);
    Set(self, mf_Push_Speed, 0.0f);
    Set(self, mf_Push_TargetSpeed, 0.0f);
    Set(self, mv_Push_Dir, MATH_Vector{});
    Set(self, mv_Push_Start, MATH_Vector{});
    Set(self, mo_Push_Toward, kNoObject);
}

void fni_Push_IsActive(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mf_Push_Remaining) > 0.0f ? 1 : 0;
}
void fn_Push_StartToPoint(ObjRef actor, const MATH_Vector& point, float time)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_Push_Value, 1);
    Set(self, mi_Push_Kind, 4);
    Set(self, mv_Push_End, point);
    Set(self, mv_Push_Start, Get(self, mv_Position));
    Set(self, mv_Push_Dir, MATH_Vector{});
    Set(self, mf_Push_Duration, time);
    Set(self, mf_Push_Remaining, time);
}

void fn_Push_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    const float duration = Get(self, mf_Push_Duration);
    const float speed = Get(self, mf_Push_Speed);
    const float aimed = Get(self, mf_Push_TargetSpeed);
    if (duration > 0.0f && speed < aimed)
    {
        Set(self, mf_Push_Speed, std::min(speed + dt * Get(self, mf_Push_Accel), aimed));
    }
    else if (duration <= 0.0f || speed > aimed)
    {
        Set(self, mf_Push_Speed, std::max(speed - dt * Get(self, mf_Push_Decel), 0.0f));
    }
    if (Get(self, mi_Push_Kind) == 4)
    {
        Glide(actor, self, dt);
    }
    else
    {
        Slide(actor, self, dt);
    }
}

void fn_Move_By(ObjRef actor, const MATH_Vector& vector)
{
    Procedure frame(actor, kModel);
    if (OBJ_GameObject* object = frame.object())
    {
        MATH_Vector here{};
        AI_Obj_GetPosition(object, &here);
        AI_Obj_SetPosition(object, COL_Add(here, vector));
    }
}

void fn_TimedPush_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_TimedPush) == 0)
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    const float timer = std::max(Get(self, mf_TimedPush_Timer) - dt, 0.0f);
    Set(self, mf_TimedPush_Timer, timer);
    if (timer <= 0.0f)
    {
        Set(self, mb_TimedPush, 0);
        return;
    }
    if (Get(self, mf_TimedPush_Ramp) < 1.0f)
    {
        Set(self, mf_TimedPush_Ramp, std::min(Get(self, mf_TimedPush_Ramp) + 10.0f * dt, 1.0f));
    }
    MATH_Vector v = Get(self, mv_TimedPush_Dir);
    AI_Vec_SetLength(&v, dt * Get(self, mf_TimedPush_Speed) * Get(self, mf_TimedPush_Ramp));
    AI_Dyn_SetSpeed(frame.object(), &v);
}

void fn_Bump_CheckEnd(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_Bump_State) == 2 && AI_Act_IsActionEnded(frame.object()) != 0)
    {
        Set(self, mi_Bump_State, 0);
    }
}

void fn_Avoid_CheckEnd(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_Avoid_State) == 2 && AI_Act_IsActionEnded(frame.object()) != 0)
    {
        Set(self, mi_Avoid_State, 0);
    }
}

void fnf_Move_GetShortest(ObjRef actor, float* out, std::int32_t type)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = kNone;
    if (type != 1 && type != 2)
    {
        return;
    }
    for (std::int32_t i = 0; i < kMoves; ++i)
    {
        const std::int32_t action = GetAt(self, mai_Move_Action, i);
        if (action > 0)
        {
            const float value =
                type == 1 ? ActionDurationSeconds(frame.object(), action) : GetAt(self, maf_Move_Delay, i);
            *out = std::min(*out, value);
        }
    }
}

void fn_FreeZone_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_HitPoints) == 0 || Get(self, mi_Entry_Phase) == 4 || Get(self, mi_Surface) == 2)
    {
        return;
    }
    const auto endChecks = [actor]
    {
        fn_Bump_CheckEnd(actor);
        fn_Avoid_CheckEnd(actor);
        fn_TimedPush_Update(actor);
    };
    const ObjRef fight = Keys()[kFightManager];
    std::int32_t zone = -1;
    Enemies_FightManager::fni_FreeZone_IsIn(fight, &zone, Enemies_FightManager::kZones1To20, Get(self, mo_Self),
                                            0.0f, 0);
    std::int32_t gliding = 0;
    fni_Push_IsActive(actor, &gliding);
    if (zone == -1 || gliding == 1)
    {
        endChecks();
        return;
    }
    MATH_Vector exit{};
    Enemies_FightManager::fnv_FreeZone_GetBorderPoint(fight, &exit, zone, 0, Get(self, mv_Position),
                                                      Get(self, mv_Forward));
    float leave = 0.0f;
    Enemies_FightManager::fnf_FreeZone_GetLeaveTime(fight, &leave, zone);
    if (leave == 0.0f)
    {
        fn_Place(actor, exit, MATH_Vector{});
        return;
    }
    fn_Push_StartToPoint(actor, exit, 0.9f * leave);
    float shortest = 0.0f;
    fnf_Move_GetShortest(actor, &shortest, 1);
    if (leave >= shortest)
    {
        endChecks();
    }
}

void fni_Entry_CanStart(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mf_Idle_Delay) == 0.0f && !CinematicRunning() ? 1 : 0;
}

void fni_Entry_GetAction(ObjRef actor, std::int32_t* out, std::int32_t second)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = -1;
    const ObjRef point = Get(self, mo_SpawnPoint);
    if (point == kNoObject)
    {
        return;
    }
    if (!RunsModel(point, kSpawnPointModel))
    {
        Diag_Hook("Horde:: The HORDE spawn point has NOT it's AI {Enemies_Navigation_Horde}");
        return;
    }
    std::int32_t kind = 0;
    objects::fni_GetFirstInt(point, &kind);
    struct Entry
    {
        std::int32_t first;
        std::int32_t second;
    };
    static constexpr Entry kEntries[] = {{23, 23}, {7, 15}, {8, 16}, {5, 13}, {6, 14}, {9, 17}, {23, 23}};
    if (kind >= 0 && kind < static_cast<std::int32_t>(std::size(kEntries)))
    {
        *out = second != 0 ? kEntries[kind].second : kEntries[kind].first;
    }
}

} // namespace scripts::Horde
