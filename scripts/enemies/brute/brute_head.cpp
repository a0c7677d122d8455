// The Brute's head (track 3): turned toward what it looks at within 60 degrees of the body's sight and 50
// up or down, blended with the animation's pose; released while an action or a cinematic owns the head.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>
#include <cmath>

namespace scripts::Brute
{
namespace
{
constexpr float kYawLimit = 1.047198f;
constexpr float kPitchLimit = 0.872665f;
constexpr float kBlendRate = 10.0f;
constexpr float kTurnRate = 7.0f;
constexpr std::int32_t kHeadReleaseControl = 0x200000;

MATH_Vector Neg(const MATH_Vector& v)
{
    return {-v.x, -v.y, -v.z};
}

float Dot(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

MATH_Vector Cross(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The signed angle from a to b about the axis.
float SignedAngle(const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& axis)
{
    return std::atan2(Dot(Cross(a, b), axis), Dot(a, b));
}

MATH_Vector Rotated(const MATH_Vector& v, MATH_Vector axis, float angle)
{
    MATH_Vector out{};
    AI_Vec_RotateAroundAxis(&v, &axis, angle, &out);
    return out;
}
} // namespace

int bhv_HeadTrack()
{
    AI_Instance* self = AI_CurInstance;
    if (AI_Flow_IsTrackFunction(2, FunctionIn(self, mfn_FootBroken)) == 0 &&
        AI_Flow_IsTrackFunction(2, FunctionIn(self, mfn_Offline)) == 0)
    {
        fn_Head_Track(RefOf(AI_CurObject));
    }
    return kGoOn;
}

void fn_Head_Track(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    const std::int32_t a = AI_Act_GetAction(object);
    OBJ_GameObject* head = ObjectOf(Get(self, mo_Bone_Head));
    MATH_Vector headSight{};
    AI_Obj_GetSight(head, &headSight);
    const bool release = (Get(self, mi_ActionFlags) & kFlagWaitAction) != 0 || CinematicRunning() ||
                         InRange(a, 136, 143) || (AI_Obj_GetControlFlags(object) & kHeadReleaseControl) != 0;
    float blend = Get(self, mf_Head_Blend);
    if (release)
    {
        if (blend == 0.0f)
        {
            return;
        }
        if (a == Get(self, mi_Head_LastAction))
        {
            blend = std::max(blend - kBlendRate * dt, 0.0f);
        }
        else
        {
            Set(self, mi_Head_LastAction, a);
            blend = 1.0f;
        }
        Set(self, mv_Head_LookDir, Neg(headSight));
    }
    else
    {
        if (IsZero(Get(self, mv_Head_Sight)) && head)
        {
            Set(self, mv_Head_Sight, Neg(headSight));
        }
        const MATH_Vector headAt = PositionOf(RefOf(head));
        const MATH_Vector lookAt = PositionOf(Get(self, mo_LookAt));
        const MATH_Vector d = Unit({lookAt.x - headAt.x, lookAt.y - headAt.y, lookAt.z - headAt.z});
        MATH_Vector sight{};
        MATH_Vector axisX{};
        MATH_Vector axisZ{};
        AI_Obj_GetSight(object, &sight);
        AI_Obj_GetWorldAxisX(object, &axisX);
        AI_Obj_GetWorldAxisZ(object, &axisZ);
        MATH_Vector h = UnitXY({d.x, d.y, sight.z});
        const float yaw = SignedAngle(sight, h, axisZ);
        if (std::fabs(yaw) > kYawLimit)
        {
            h = Rotated(sight, axisZ, std::clamp(yaw, -kYawLimit, kYawLimit));
        }
        const float pitch = std::clamp(SignedAngle(h, d, axisX), -kPitchLimit, kPitchLimit);
        Set(self, mv_Head_LookDir, Unit(Rotated(h, axisX, pitch)));
        blend = std::min(blend + kBlendRate * dt, 1.0f);
        Set(self, mi_Head_LastAction, a);
    }
    Set(self, mf_Head_Blend, blend);
    if (!head)
    {
        return;
    }
    const MATH_Vector kept = Get(self, mv_Head_Sight);
    const MATH_Vector wanted = Get(self, mv_Head_LookDir);
    MATH_Vector tracked{};
    AI_Vec_Slerp(&kept, &wanted, kTurnRate * dt, &tracked);
    const MATH_Vector pose = Neg(headSight);
    MATH_Vector blended{};
    AI_Vec_Slerp(&pose, &tracked, blend, &blended);
    Set(self, mv_Head_Sight, blended);
    const MATH_Vector flat{blended.x, blended.y, 0.0f};
    const MATH_Vector u = Cross(flat, {0.0f, 0.0f, 1.0f});
    if (!IsZero(blended) && !IsZero(flat))
    {
        AI_Obj_SetUpAndSight(head, flat, Neg(u));
        AI_Obj_SetSight(head, Neg(blended));
    }
}

} // namespace scripts::Brute
