/*
 * Runs in the steps in which something else places the camera, and so leaves its position alone:
 * it deals with slow motion, the main actor's hiding and the camera clock. The driven flag carries
 * over between steps and tells the first one from the rest. The play time and the last clock
 * reading belong together and are written in one go.
 */
#include "scripts/camera/camera_driven.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/vec3.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"

namespace scripts::Camera
{
namespace
{
// Nearer than this to the main actor's head the camera hides him.
constexpr float kHeadRoom = 0.4f;
constexpr float kHeadHeight = 1.5f;
} // namespace

int bhv_mode_driven()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    std::int32_t slowMotion = 0;
    fnb_IsSlowMotionOn(me, &slowMotion);
    // The flag is read before it is set below; the other way round, this stop would never run.
    if (Get(self, mb_ExternallyDriven) == 0 && slowMotion != 0)
    {
        fn_SlowMotion_Stop(me);
    }
    Set(self, mb_ExternallyDriven, 1);
    MATH_Vector head{};
    AI_Obj_GetPosition(ObjectOf(kMainActor), &head);
    head.z += kHeadHeight;
    MATH_Vector at{};
    AI_Obj_GetPosition(frame.object(), &at);
    const MATH_Vector d{at.x - head.x, at.y - head.y, at.z - head.z};
    // With the actor at height 0 the head is at 1.5: a camera 0.3 away from that point hides him,
    // and a distance of exactly 0.4 does too.
    fn_MainActor_Show(me, MATH_Vec3Length(&d) > kHeadRoom ? 1 : 0);
    fn_UpdatePlayTimeDriven(me);
    return kGoOn;
}

void fn_UpdatePlayTimeDriven(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const float now = AI_Time_GetCurrent();
    float step = now - Get(self, mf_LastClock);
    if (OBJ_GameObject* actor = ObjectOf(kMainActor))
    {
        step *= AI_Obj_GetTimeFactor(actor);
    }
    // 0.04 s at a time factor of 0.5 adds 0.02 to the play time, while the last clock keeps
    // unscaled time for the next difference.
    Set(self, mf_PlayTime, Get(self, mf_PlayTime) + step);
    Set(self, mf_LastClock, now);
}

void fn_MainActor_Show(ObjRef camera, std::int32_t show)
{
    Procedure frame(camera, kModel);
    Set(frame.instance(), mb_FreeLook_RestoreActor, 0);
    Talvan::fn_FreezePlayer(kMainActor, show == 0 ? 1 : 0);
}

} // namespace scripts::Camera
