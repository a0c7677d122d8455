/*
 * Runs the camera's slow motion from the grant to the return to normal speed. fnb_SlowMotion_Start
 * asks the combat manager for the ownership, marks the slow motion as running and applies the
 * first scale. The ramp then raises the scale with real time, and on reaching 1 it calls
 * fn_SlowMotion_Stop, which gives the ownership back and ends the event behind it. The combat
 * manager's owner and the camera's own free flag are separate states: fn_SlowMotion_ApplyTimeScale
 * tests the first, while start and stop test the second.
 */
#include "scripts/camera/camera_slowmotion.h"

#include "engine/ai/natives/aitime.h"
#include "scripts/camera/camera_eventend.h"
#include "scripts/camera/camera_fightreaction.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
constexpr auto kSlowMoFree = CrossOf<std::int32_t>(Combat_Manager::kWrites, "CameraSlowMoFree");
constexpr auto kSlowMoTimeScale = CrossOf<float>(Combat_Manager::kWrites, "CameraSlowMoTimeScale");

ObjRef CombatManager()
{
    static KeyCache keys({KeySpec{type::Object, Combat_Manager::kObjectKey}});
    keys.Refresh();
    return keys[0];
}
} // namespace

void fni_SlowMotion_Request(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (Get(self, kSlowMoFree) != 0)
    {
        return;
    }
    std::int32_t granted = 0;
    Combat_Manager::fni_SlowMotion_Toggle(CombatManager(), &granted, frame.self(), 1);
    if (granted == 0)
    {
        return;
    }
    fn_SlowMotion_ApplyTimeScale(frame.self(), Get(self, kSlowMoTimeScale));
    *out = 1;
}

void fn_SlowMotion_ApplyTimeScale(ObjRef camera, float scale)
{
    // Written as a negated range so that NaN is refused too. The unset value -1 also ends here,
    // before the stored scale or the engine's is touched.
    if (!(scale > 0.0f && scale <= 1.0f))
    {
        return;
    }
    Procedure frame(camera);
    ObjRef owner = kNoObject;
    Combat_Manager::fno_SlowMotion_GetOwner(CombatManager(), &owner);
    if (!Designates(owner, frame.self()))
    {
        return;
    }
    Set(frame.instance(), kSlowMoTimeScale, scale);
    // Compared with the engine's scale and not the stored one, so a scale changed elsewhere is put
    // back even when the stored value is the same.
    if (AI_Time_GetTimeScale() != scale)
    {
        AI_Time_SetTimeScale(scale);
    }
}

void fn_SlowMotion_RampStep(ObjRef camera, std::int32_t* over)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_SlowMo_Ramping) != 0)
    {
        const float old = Get(self, mf_SlowMo_TimeScale);
        const float x = old + Get(self, mf_RealFrameTime) * Get(self, mf_SlowMo_RampRate);
        // The sum is capped at 1, and a negative rate cannot lower the scale. From 0.4 at a rate
        // of 2 a second, a real frame of 0.05 s gives 0.5. The cap yields exactly 1, which makes
        // the equality test below reliable.
        const float scale = x > 1.0f ? 1.0f : x >= old ? x : old;
        if (scale == 1.0f)
        {
            fn_SlowMotion_Stop(frame.self());
        }
        else
        {
            fn_SlowMotion_ApplyTimeScale(frame.self(), scale);
        }
    }
    *over = Get(self, mb_SlowMo_Free);
}

void fnb_SlowMotion_Start(ObjRef camera, std::int32_t* out, float timeScale, std::int32_t kind)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || Get(self, mb_SlowMo_Free) == 0)
    {
        return;
    }
    std::int32_t granted = 0;
    Combat_Manager::fni_SlowMotion_Toggle(CombatManager(), &granted, frame.self(), 1);
    if (granted == 0)
    {
        return;
    }
    float now = 0.0f;
    fnf_GetPlayTime(frame.self(), &now);
    Set(self, mf_SlowMo_StartTime, now);
    Set(self, mf_SlowMo_LastStartTime, now);
    Set(self, mb_SlowMo_Free, 0);
    // With the ramp off, the new scale holds until fn_SlowMotion_StartRamp.
    Set(self, mb_SlowMo_Ramping, 0);
    Set(self, mi_SlowMo_Kind, kind);
    fn_SlowMotion_ApplyTimeScale(frame.self(), timeScale);
    *out = 1;
}

void fn_SlowMotion_Stop(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t running = 0;
    fnb_SlowMotion_IsRunning(frame.self(), &running);
    if (running == 0)
    {
        return;
    }
    std::int32_t released = 0;
    Combat_Manager::fni_SlowMotion_Toggle(CombatManager(), &released, frame.self(), 0);
    Set(self, mf_SlowMo_TimeScale, -1.0f);
    Set(self, mf_SlowMo_StartTime, -1.0f);
    // Set before the two ends below: if either calls this procedure again,
    // fnb_SlowMotion_IsRunning answers 0 and it returns at once.
    Set(self, mb_SlowMo_Free, 1);
    const std::int32_t kind = Get(self, mi_SlowMo_Kind);
    std::int32_t placement = 0;
    fnb_IsASpecialCutRunning(frame.self(), &placement);
    if (kind == kSlowMoPlacement && placement != 0)
    {
        Set(self, mi_SlowMo_Kind, kSlowMoNone);
        fn_EndSpecialEvent(frame.self());
    }
    else if (kind == kSlowMoState && Get(self, mi_Fight_EventKind) > 0)
    {
        Set(self, mi_SlowMo_Kind, kSlowMoNone);
        fn_Fight_EndReaction(frame.self());
    }
    Set(self, mi_SlowMo_Kind, kSlowMoNone);
    // Writes the engine's scale directly, since fn_SlowMotion_ApplyTimeScale refuses a camera that
    // does not own the slow motion.
    fn_SlowMotion_ResetTimeScale(frame.self());
}

void fn_SlowMotion_ResetTimeScale(ObjRef camera)
{
    Procedure frame(camera, kModel);
    Set(frame.instance(), mf_SlowMo_TimeScale, -1.0f);
    AI_Time_SetTimeScale(1.0f);
}

void fn_SlowMotion_StartRamp(ObjRef camera, float rate)
{
    Procedure frame(camera, kModel);
    Set(frame.instance(), mf_SlowMo_RampRate, rate);
    Set(frame.instance(), mb_SlowMo_Ramping, 1);
    std::int32_t over = 0;
    fn_SlowMotion_RampStep(frame.self(), &over);
}

} // namespace scripts::Camera
