/*
 * Watches for a calm period and runs a special camera placement during it. fn_IdleTimer_Update
 * starts or ends the period, and a negative mf_IdleStartTime means none is running.
 * fn_IdleLook_Update reads the elapsed time and moves mi_IdleLookState between -1, no look, and 1,
 * looking, by way of Take, Renew and End.
 */
#include "scripts/camera/camera_idle.h"

#include "scripts/camera/camera_eventend.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_place.h"
#include "scripts/camera/camera_place_candidates.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_sticks.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
namespace
{
constexpr float kIdleSeconds = 150.0f;
constexpr float kRenewSeconds = 35.0f;
constexpr float kCalmSpeed = 0.3f;
constexpr float kRewindHold = 0.25f;
constexpr std::int32_t kIdleKind = 2;
constexpr std::int32_t kNoLook = -1;
constexpr std::int32_t kLooking = 1;

// Candidates of the idle kind around the main actor, and the commit of the chosen one; 1 on success.
bool BuildIdleCandidates(ObjRef camera, AI_Instance* self)
{
    std::int32_t found = 0;
    fn_Place_BuildCandidates(camera, &found, kIdleKind, Get(self, mo_MainActor), kNoObject);
    return found != 0;
}

// Needs the candidate fields filled by BuildIdleCandidates first. The subject is set only after a
// successful commit, so a failure leaves the former one in place.
std::int32_t CommitIdlePlacement(ObjRef camera, AI_Instance* self)
{
    std::int32_t committed = 0;
    fn_Place_Commit(camera, &committed, kIdleKind, Get(self, mv_Cand_ChosenPosition), Get(self, mv_Cand_ChosenSight),
                    Get(self, mf_Cand_Roll), 1.4f, -1.0f, -1.0f, 0);
    if (committed == 0)
    {
        return kNoLook;
    }
    Set(self, mo_Place_Subject, Get(self, mo_MainActor));
    return kLooking;
}
} // namespace

void fn_IdleTimer_Update(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    std::int32_t input = 0;
    fnb_Input_IsAnyStickActive(me, &input);
    // One active stick, a speed of 0.3 or one foe is enough to end the period.
    if (input == 0 && Get(self, mf_MainActorSpeed) < kCalmSpeed && Get(self, mi_Fight_FoeCount) <= 0)
    {
        fn_IdleTimer_Start(me);
    }
    else
    {
        fn_IdleLook_Reset(me);
    }
}

void fn_IdleTimer_Start(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    // This runs on every calm update; without the test the start would keep moving and the elapsed
    // time would never grow.
    if (Get(self, mf_IdleStartTime) < 0.0f)
    {
        Set(self, mf_IdleStartTime, Get(self, mf_PlayTime));
    }
}

// The comparison is strict, so exactly 150 seconds does not yet count, and without a running
// period the answer is 0.
void fnb_IdleTimer_Exceeds(ObjRef camera, std::int32_t* out, float seconds)
{
    Procedure frame(camera, kModel);
    const float start = Get(frame.instance(), mf_IdleStartTime);
    *out = 0;
    if (start >= 0.0f)
    {
        float elapsed = 0.0f;
        fnf_Time_Elapsed(frame.self(), &elapsed, start);
        *out = elapsed > seconds ? 1 : 0;
    }
}

void fnf_IdleTimer_GetElapsed(ObjRef camera, float* out)
{
    Procedure frame(camera, kModel);
    const float start = Get(frame.instance(), mf_IdleStartTime);
    *out = -1.0f;
    if (start >= 0.0f)
    {
        fnf_Time_Elapsed(frame.self(), out, start);
    }
}

void fn_IdleLook_Update(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    std::int32_t idle = 0;
    fnb_IdleTimer_Exceeds(me, &idle, kIdleSeconds);
    std::int32_t state = Get(self, mi_IdleLookState);
    if (idle != 0)
    {
        // A failed Take leaves the state at -1, so the next update tries again at once; the
        // renewal time matters only while looking.
        if (state == kNoLook)
        {
            fni_IdleLook_Take(me, &state);
            Set(self, mf_IdleLookRenewTime, kRenewSeconds);
        }
        else
        {
            Set(self, mf_IdleLookRenewTime, Get(self, mf_IdleLookRenewTime) - Get(self, mf_RealFrameTime));
            if (Get(self, mf_IdleLookRenewTime) < 0.0f)
            {
                fni_IdleLook_Renew(me, &state);
                // The countdown restarts whether or not a new placement was found.
                Set(self, mf_IdleLookRenewTime, kRenewSeconds);
            }
        }
        Set(self, mi_IdleLookState, state);
    }
    else
    {
        float elapsed = 0.0f;
        fnf_IdleTimer_GetElapsed(me, &elapsed);
        // A negative value means no period runs, so the look ends. A period still short of the
        // limit leaves the state alone.
        if (elapsed < 0.0f)
        {
            fni_IdleLook_End(me, &state);
            Set(self, mi_IdleLookState, state);
        }
    }
    // Raised anew on each update while the look lasts, so nothing has to release it when the look
    // ends.
    if (Get(self, mi_IdleLookState) != kNoLook)
    {
        VCR_Manager::fn_RaiseRewindHold(camera::Resolved(camera::Key::RewindManager), kRewindHold);
    }
}

void fni_IdleLook_Take(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = BuildIdleCandidates(frame.self(), self) ? CommitIdlePlacement(frame.self(), self) : kNoLook;
}

void fni_IdleLook_Renew(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    if (Get(self, mi_IdleLookState) != kLooking)
    {
        *out = kNoLook;
        return;
    }
    if (!BuildIdleCandidates(me, self))
    {
        *out = kLooking;
        return;
    }
    // The old placement ends only once new candidates exist. If the commit then fails, neither
    // placement is left, so the look is ended as well.
    fn_EndSpecialEvent(me);
    *out = CommitIdlePlacement(me, self);
    if (*out == kNoLook)
    {
        fni_IdleLook_End(me, out);
    }
}

} // namespace scripts::Camera
