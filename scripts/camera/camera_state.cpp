/*
 * Keeps the camera's notion of time and answers short questions about its state for other camera
 * code. Play time advances in fn_UpdatePlayTime and is what the elapsed-time checks compare with,
 * while fn_UpdateRealFrameTime takes slow motion out of the frame time for the slow-motion ramp.
 * The questions read the camera's variables, the manager objects and the function on behaviour
 * track 2, and give their answer through out. A failed consistency check is reported, and the
 * answer is given all the same.
 */
#include "scripts/camera/camera_state.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiview.h"
#include "platform/addr32.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_manager_vars.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Camera
{
namespace
{

// Whether a and b lie within the distance of each other on every axis.
bool Within(const MATH_Vector& a, const MATH_Vector& b, float distance)
{
    return std::fabs(a.x - b.x) <= distance && std::fabs(a.y - b.y) <= distance && std::fabs(a.z - b.z) <= distance;
}

bool ZoneInsertRuns()
{
    Procedure manager(camera::Resolved(camera::Key::ManagerObject), CAM_Manager::kModel);
    return Get(manager.instance(), CAM_Manager::mb_ZoneInsert) != 0;
}
} // namespace

void fn_UpdateRealFrameTime(ObjRef camera)
{
    Procedure frame(camera, kModel);
    const float scale = AI_Time_GetTimeScale();
    // Dividing by the scale undoes the slow motion: 0.01 s at a scale of 0.5 is 0.02 s of real
    // time. A scale of 0 gives 0 and no division.
    Set(frame.instance(), mf_RealFrameTime, scale != 0.0f ? AI_Time_GetFrameTime() / scale : 0.0f);
}

void fn_UpdatePlayTime(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const float clock = AI_Time_GetCurrent();
    if (Get(self, mf_PlayTime) < 0.0f)
    {
        Set(self, mf_PlayTime, clock);
    }
    else
    {
        if (!ObjectOf(kMainActor))
        {
            Diag_Hook("No Main Actor In TimePlay");
            Diag_Hook(kAssert);
        }
        float step = clock - Get(self, mf_LastClock);
        if (OBJ_GameObject* actor = ObjectOf(Get(self, mo_MainActor)))
        {
            // Play time runs at the main actor's pace: a clock step of 0.1 at a factor of 0.5 adds
            // 0.05. Without the actor the full step counts.
            step *= AI_Obj_GetTimeFactor(actor);
        }
        Set(self, mf_PlayTime, Get(self, mf_PlayTime) + step);
    }
    // Stored on the first call too, because the next step is measured from it. A second call at
    // the same clock adds 0.
    Set(self, mf_LastClock, clock);
}

void fnf_GetPlayTime(ObjRef camera, float* out)
{
    Procedure frame(camera, kModel);
    *out = Get(frame.instance(), mf_PlayTime);
}

float PlayTimeOf(ObjRef camera)
{
    float now = 0.0f;
    fnf_GetPlayTime(camera, &now);
    return now;
}

void fnb_Time_Elapsed(ObjRef camera, std::int32_t* out, float start, float duration)
{
    Procedure frame(camera, kModel);
    const float now = Get(frame.instance(), mf_PlayTime);
    // A start in the future counts as elapsed, so a caller does not go on waiting for it, whereas
    // an unset start (0 or below) does not elapse. For a start of 20 and a duration of 0.5 the
    // answer turns to 1 at 20.5.
    if (now < start)
    {
        Diag_Hook("Camera :: fnb_Time_Elapsed : StartTime > CurrentTime");
        Diag_Hook(kAssert);
        Diag_Hook("Camera :: fnb_Time_Elapsed : StartTime > CurrentTime");
        *out = 1;
        return;
    }
    if (start <= 0.0f)
    {
        Diag_Hook("Camera :: fnb_Time_Elapsed : StartTime <= 0.0");
        Diag_Hook(kAssert);
        Diag_Hook("Camera :: fnb_Time_Elapsed : StartTime <= 0.0");
        *out = 0;
        return;
    }
    *out = now - start >= duration ? 1 : 0;
}

void fnf_Time_Elapsed(ObjRef camera, float* out, float start)
{
    Procedure frame(camera, kModel);
    const float now = Get(frame.instance(), mf_PlayTime);
    *out = -1.0f;
    // Both bad cases leave -1, which a valid result cannot be, as the play time is at least the
    // start by then.
    if (now < start)
    {
        Diag_Hook("Camera :: fnf_Time_Elapsed : StartTime > CurrentTime");
        Diag_Hook(kAssert);
        return;
    }
    if (start <= 0.0f)
    {
        Diag_Hook("Camera :: fnf_Time_Elapsed : StartTime <= 0.0");
        Diag_Hook(kAssert);
        return;
    }
    *out = now - start;
}

void fnb_IsTargetFramed(ObjRef camera, std::int32_t* out, float horizontalMargin, float verticalMargin, float lowHeight,
                        float highHeight)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const MATH_Vector at = Get(self, mv_MainActorPosition);
    const MATH_Vector low = AI_View_ProjectPoint(0, {at.x, at.y, at.z + lowHeight});
    const MATH_Vector high = AI_View_ProjectPoint(0, {at.x, at.y, at.z + highHeight});
    // Stored whatever the answer: the on-screen distance between the two heights.
    Set(self, mf_TargetScreenHeight, std::fabs(low.y - high.y));
    // The accepted band lies within 0 to 1, so a margin of 0.1 accepts 0.1 to 0.9. Both points
    // must pass on both axes; a margin above 0.5 accepts nothing.
    const auto inside = [](float v, float margin) { return v >= margin && v <= 1.0f - margin; };
    *out = inside(low.x, horizontalMargin) && inside(high.x, horizontalMargin) && inside(low.y, verticalMargin) &&
                   inside(high.y, verticalMargin)
               ? 1
               : 0;
}

void fno_GetTarget(ObjRef camera, ObjRef* out)
{
    Procedure frame(camera, kModel);
    // Checked for a live object and not just for being set; otherwise the main actor is the
    // target.
    const ObjRef stored = Get(frame.instance(), mo_ZoneTarget);
    *out = ObjectOf(stored) ? stored : RefOf(ObjectOf(kMainActor));
}

void fn_SetSubMode(ObjRef camera, std::int32_t mode)
{
    Procedure frame(camera, kModel);
    if (Get(frame.instance(), mi_SubMode) != mode)
    {
        Set(frame.instance(), mi_SubMode, mode);
    }
}

void fn_ResetSubMode(ObjRef camera)
{
    Procedure frame(camera, kModel);
    Set(frame.instance(), mf_AltIdleTime, 0.0f);
    fn_SetSubMode(camera, 0);
}

void fnb_IsInCinematic(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    std::int32_t requested = 0;
    // The requested mode alone is not enough: track 2 must also be running the fixed or the resume
    // function.
    CAM_Manager::fni_GetRequestedMode(camera::Resolved(camera::Key::ManagerObject), &requested);
    *out = frame.instance() && requested == kModeResume &&
                   (AI_Flow_IsTrackFunction(2, camera::FunctionFor(camera::Key::ModeFixed)) ||
                    AI_Flow_IsTrackFunction(2, camera::FunctionFor(camera::Key::ModeResume)))
               ? 1
               : 0;
}

void fnb_IsBlendRunning(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = Get(self, mb_Trans_PositionBlending) != 0 || Get(self, mb_Trans_SightBlending) != 0 ||
                   Get(self, mb_Trans_FOVBlending) != 0
               ? 1
               : 0;
}

void fnb_IsTransitionRunning(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Function* transition = camera::FunctionFor(camera::Key::ModeTransition);
    *out = frame.instance() && transition && AI_Flow_IsTrackFunction(2, transition) != 0 ? 1 : 0;
}

void fnb_IsInsertPlaying(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    *out = Get(frame.instance(), mb_InsertPlaying) != 0 ? 1 : 0;
}

void fnb_IsANornalInsertRunning(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    const bool insert = ZoneInsertRuns();
    *out = insert ? 1 : 0;
    // The manager's flag decides the answer; the camera's own flag is only compared with it.
    if (insert && Get(frame.instance(), mb_InsertPlaying) == 0)
    {
        Diag_Hook("fnb_IsANornalInsertRunning : !mb_InsertPlaying");
        Diag_Hook(kAssert);
    }
}

void fno_GetGlobalSlot1Object(ObjRef, ObjRef* out)
{
    OBJ_GameObject* object = AI_Glob_GetObject(1);
    // The object in slot 1 is handed out only when it is an instance of this model; otherwise the
    // caller gets kNoObject.
    const auto* model = ADDR32_ToPtrAs<AI_Model>(camera::Resolved(camera::Key::SlotOneModel));
    *out = object && model && AI_Inst_IsModel(object, model) != 0 ? RefOf(object) : kNoObject;
}

void fnb_IsFocusBMMode(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = ObjectOf(Get(self, mo_Focus_Object)) && Get(self, mi_Focus_State) == 4 ? 1 : 0;
    if (*out != 0 && Get(self, mi_Focus_Kind) != kFocusFightTarget)
    {
        Diag_Hook("Inconsistency in BM Mode");
        Diag_Hook(kAssert);
    }
}

void fnb_SlowMotion_IsRunning(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    *out = frame.instance() && Get(frame.instance(), mb_SlowMo_Free) == 0 ? 1 : 0;
}

void fnb_IsFramingFight(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = self && (Get(self, mi_Fight_FoeCount) > 0 || Get(self, mo_Focus_Object) != kNoObject) ? 1 : 0;
}

void fnb_CombatCameraLocked(ObjRef, std::int32_t* out)
{
    std::int32_t mode = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(camera::Resolved(camera::Key::CombatManager), &mode);
    *out = mode == 1 ? 1 : 0;
}

void fnb_IsSlowMotionOn(ObjRef camera, std::int32_t* out)
{
    fnb_SlowMotion_IsRunning(camera, out);
}

void fnb_HasMoved(ObjRef camera, std::int32_t* out, MATH_Vector a1, MATH_Vector a2, MATH_Vector b1, MATH_Vector b2)
{
    // Each axis is tested by itself: a shift of 0.25 on all three is about 0.43 long and still
    // counts as not moved. A restarted zone behaviour counts as a move even when both pairs match.
    Procedure frame(camera, kModel);
    *out = Within(a1, a2, 0.3f) && Within(b1, b2, 0.3f) && Get(frame.instance(), mb_ZoneBehaviorRestarted) == 0 ? 0 : 1;
}

void fnb_IsFreeToMove(ObjRef camera, std::int32_t* out, MATH_Vector a, MATH_Vector b)
{
    Procedure frame(camera, kModel);
    std::int32_t blending = 0;
    // Free means that a and b differ by more than 0.1 on at least one axis and no blend of
    // position, sight or field of view runs.
    fnb_IsBlendRunning(frame.self(), &blending);
    *out = !Within(a, b, 0.1f) && blending == 0 ? 1 : 0;
}

void fnb_IsInCinematicOrIdleLook(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    fnb_IsInCinematic(frame.self(), out);
    // The idle look is consulted only when no cinematic runs, so it cannot overwrite a 1.
    if (*out == 0)
    {
        *out = Get(frame.instance(), mi_IdleLookState) == 1 ? 1 : 0;
    }
}

void fn_SaveTargetPoint(ObjRef camera)
{
    Procedure frame(camera, kModel);
    // A copy, so mv_TargetPoint keeps this position while the actor moves on, until the next call.
    Set(frame.instance(), mv_TargetPoint, Get(frame.instance(), mv_MainActorPosition));
}

} // namespace scripts::Camera
