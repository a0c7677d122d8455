// Morvek's target and the vectors it keeps towards it, and the switch of its behaviour track.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vectors.h"

namespace scripts::Morvek
{
namespace
{
constexpr auto kTargetTargetPosition = V<MATH_Vector>("mv_Target_Position");
constexpr auto kTargetTargetSight = V<MATH_Vector>("mv_Target_Sight");
constexpr auto mv_Target_Offset = V<MATH_Vector>("mv_Target_Offset");
constexpr auto mv_Target_DirXY = V<MATH_Vector>("mv_Target_DirXY");
constexpr auto mv_Target_Dir = V<MATH_Vector>("mv_Target_Dir");
constexpr auto mv_Target_OffsetToMe = V<MATH_Vector>("mv_Target_OffsetToMe");
constexpr auto mv_Target_DirToMeXY = V<MATH_Vector>("mv_Target_DirToMeXY");
constexpr auto mv_Target_DirToMe = V<MATH_Vector>("mv_Target_DirToMe");
constexpr auto mv_Target_SmoothedOffsetToMe = V<MATH_Vector>("mv_Target_SmoothedOffsetToMe");
constexpr auto mfn_Bhv_Previous = V<std::uint32_t>("mfn_Bhv_Previous");
// The vectors fn_SetTarget zeroes when the target is lost. A vector that Track starts to write
// belongs here too, or it would outlive its target.
constexpr Var<MATH_Vector> kTargetVectors[] = {kTargetTargetPosition, kTargetTargetSight, mv_Target_Offset,
                                               mv_Target_DirXY,       mv_Target_Dir,      mv_Target_OffsetToMe,
                                               mv_Target_DirToMeXY,   mv_Target_DirToMe,  mv_Target_SmoothedOffsetToMe};

void Track(AI_Instance* self, OBJ_GameObject* target)
{
    const MATH_Vector position = PositionOf(RefOf(target));
    MATH_Vector sight{};
    AI_Obj_GetSight(target, &sight);
    Set(self, kTargetTargetPosition, position);
    Set(self, kTargetTargetSight, sight);
    const MATH_Vector me = Get(self, mv_Nav_Position);
    // At the same point there is no direction to normalise. The position and sight are already
    // new, while the offsets and directions keep their last values.
    if (position.x == me.x && position.y == me.y && position.z == me.z)
    {
        return;
    }
    const MATH_Vector offset = COL_Sub(position, me);
    const MATH_Vector toMe = COL_Sub(me, position);
    Set(self, mv_Target_Offset, offset);
    Set(self, mv_Target_DirXY, NormalizedXY(offset));
    Set(self, mv_Target_Dir, Unit(offset));
    Set(self, mv_Target_OffsetToMe, toMe);
    Set(self, mv_Target_DirToMeXY, NormalizedXY(toMe));
    Set(self, mv_Target_DirToMe, Unit(toMe));
    const MATH_Vector smoothed = Get(self, mv_Target_SmoothedOffsetToMe);
    // Zero means the smoothing has not started: it begins at the true offset and does not creep up
    // from zero. Losing the target zeroes the vector and so starts it afresh.
    if (smoothed.x == 0.0f && smoothed.y == 0.0f && smoothed.z == 0.0f)
    {
        Set(self, mv_Target_SmoothedOffsetToMe, toMe);
        return;
    }
    // Each frame closes the share dt of the gap: from 10 towards 4 with dt 0.1 the step is -0.6
    // and the result 9.4.
    const float dt = AI_Time_GetFrameTime();
    const MATH_Vector step = COL_Sub(toMe, smoothed);
    Set(self, mv_Target_SmoothedOffsetToMe,
        MATH_Vector{smoothed.x + step.x * dt, smoothed.y + step.y * dt, smoothed.z + step.z * dt});
}
} // namespace

// Meant to be called again with the same target, as each call renews the vectors and moves the
// smoothing on by one frame.
void fn_SetTarget(ObjRef actor, ObjRef target)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Read before mo_Target is overwritten below. The speed samples restart only when a target is
    // gained or lost; a direct change from one target to another keeps them.
    const bool had = ObjectOf(Get(self, mo_Target)) != nullptr;
    if (OBJ_GameObject* t = ObjectOf(target))
    {
        Track(self, t);
        if (!had)
        {
            // The samples start from the target's present speed, not from zero.
            MATH_Vector speed{};
            AI_Dyn_GetSpeed(t, &speed);
            fn_Target_ResetSpeedSamples(actor, speed);
        }
    }
    else
    {
        for (Var<MATH_Vector> v : kTargetVectors)
        {
            Set(self, v, MATH_Vector{});
        }
        if (had)
        {
            fn_Target_ResetSpeedSamples(actor, MATH_Vector{});
        }
    }
    // Stored last, so fn_Target_ResetSpeedSamples runs while mo_Target still holds the former
    // target.
    Set(self, mo_Target, target);
}

void fn_Behaviour_Switch(ObjRef actor, std::uint32_t function)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // A death behaviour already on track 2 is left to run on; switching to it again would start it
    // over. Other behaviours have no such test.
    if (function == Get(self, mo_Bhv_Death) && RunsBehaviour(function))
    {
        return;
    }
    // Taken before the switch, as afterwards track 2 would name the new function.
    Set(self, mfn_Bhv_Previous, ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)));
    AI_Flow_SwitchTrack(2, ADDR32_ToPtrAs<AI_Function>(function));
}

} // namespace scripts::Morvek
