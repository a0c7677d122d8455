// The Brute's head (track 3): turned toward what it looks at within 60 degrees of the body's sight and 50
// up or down, blended with the animation's pose; released while an action or a cinematic owns the head.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common_headlook.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <cmath>

namespace scripts::Brute
{
namespace
{
constexpr float kYawLimit = 1.047198f;
constexpr float kPitchLimit = 0.872665f;
constexpr std::int32_t kHeadReleaseControl = 0x200000;

// The angle from a to b in the plane across the axis: unlike the Disciple's, which takes the whole angle
// between them, a heading already turned aside has no pitch toward a target level with it.
float AngleAbout(const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& axis)
{
    return std::atan2(COL_Dot(COL_Cross(a, b), axis), COL_Dot(a, b));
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

// The Disciple's head look with the horizontal heading flattened; unlike the Disciple's, the head's axes are
// set through the setters that re-evaluate what hangs on the head.
void fn_Head_Track(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const std::int32_t a = AI_Act_GetAction(object);
    OBJ_GameObject* head = ObjectOf(Get(self, mo_Bone_Head));
    MATH_Vector headSight{};
    AI_Obj_GetSight(head, &headSight);
    common::HeadLookFrame f{.possible = (Get(self, mi_ActionFlags) & kFlagWaitAction) == 0 && !CinematicRunning() &&
                                        !InRange(a, 136, 143) &&
                                        (AI_Obj_GetControlFlags(object) & kHeadReleaseControl) == 0,
                            .hasHead = head != nullptr,
                            .action = a,
                            .dt = AI_Time_GetFrameTime(),
                            .yawMin = -kYawLimit,
                            .yawMax = kYawLimit,
                            .pitchDown = kPitchLimit,
                            .pitchUp = kPitchLimit,
                            .signedAngle = AngleAbout,
                            .forward = COL_Mul(headSight, -1.0f),
                            .head = PositionOf(RefOf(head)),
                            .target = PositionOf(Get(self, mo_LookAt))};
    common::HeadLook_Run(self, {mv_Head_Sight, mv_Head_LookDir, mf_Head_Blend, mi_Head_LastAction}, f, object, head);
}

} // namespace scripts::Brute
