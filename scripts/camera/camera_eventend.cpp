/*
 * Starts delayed placements when their time comes and takes placements down again. A start builds
 * the shot into the placement variables and raises the active flag; the end resets the kind, time
 * and flag and, if the special cut still holds track 2, hands the camera back to its zone mode.
 * The placement's kind and flag are shared with the fight reactions, whose end and this one call
 * each other, so the order in which they are cleared matters.
 */
#include "scripts/camera/camera_eventend.h"

#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/camera_fightreaction.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_place_cutshots.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
using vec::Yes;

namespace
{
constexpr std::int32_t kFreeCamZone = 4;

bool SpecialCutOnTrack2()
{
    AI_Function* behaviour = camera::FunctionFor(camera::Key::ModeSpecialCut);
    return behaviour && AI_Flow_IsTrackFunction(2, behaviour) != 0;
}
} // namespace

// The two signs can differ: a delayed start raises the flag without touching track 2 itself, so
// either one counts. No instance gives 0.
void fnb_IsASpecialCutRunning(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    *out = frame.instance() && (Get(frame.instance(), mb_Place_Active) != 0 || SpecialCutOnTrack2()) ? 1 : 0;
}

void fn_EndSpecialEvent(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, mi_SlowMo_Kind) == kSlowMoPlacement)
    {
        fn_SlowMotion_Stop(frame.self());
    }
    if (Get(self, mi_Place_Kind) == kPlaceFight)
    {
        // Cleared before the call because fn_Fight_EndReaction calls back here as long as the kind
        // is kPlaceFight and a cut runs; the active flag may still be set at this point, so the
        // two would recurse without end.
        Set(self, mi_Place_Kind, kPlaceNone);
        fn_Fight_EndReaction(frame.self());
    }
    Set(self, mi_Place_Kind, kPlaceNone);
    Set(self, mi_SpecialCut_State, 0);
    Set(self, mb_Place_Active, 0);
    Set(self, mf_Place_Time, -1.0f);
    if (SpecialCutOnTrack2())
    {
        fn_ReturnToZoneMode(frame.self());
    }
}

void fn_ReturnToZoneMode(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t type = 0;
    Cam_Zone::fni_GetZoneType(Get(self, mo_CurrentZone), &type);
    if (type == kFreeCamZone)
    {
        Set(self, mb_KeepPlacementOnZoneEntry, 1);
    }
    Set(self, mi_RequestedMode, kModeZone);
    // Makes the current mode differ from the requested one before fn_SetModeBehavior is called.
    Set(self, mi_CurrentMode, kModeNone);
    fn_RequestInstantPlacement(frame.self());
    fn_SetModeBehavior(frame.self());
}

void fnb_DelayedPlacement_Allowed(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    *out = self && Get(self, mb_DynamicPlacements) != 0 && Get(self, mb_Place_Active) == 0 &&
                   !Yes(fnb_IsInsertPlaying, me) && !Yes(fnb_IsInCinematic, me) && Get(self, mi_SubMode) == kSubZone
               ? 1
               : 0;
}

void fn_DelayedPlacement_Update(ObjRef camera)
{
    Procedure frame(camera, kModel);
    const ObjRef me = frame.self();
    // The combat lock is tested here because fnb_DelayedPlacement_Allowed leaves it out.
    if (Yes(fnb_DelayedPlacement_Allowed, me) && !Yes(fnb_CombatCameraLocked, me) &&
        Get(frame.instance(), mi_SubMode) != kSubWaypoint)
    {
        fn_DelayedPlacement_Start(me);
    }
}

void fn_DelayedPlacement_Start(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const float at = Get(self, mf_Place_Time);
    float now = 0.0f;
    fnf_GetPlayTime(frame.self(), &now);
    // A time of 0 or less means nothing is scheduled. With 12.0 scheduled, a play time of 11.9
    // returns and 12.0 goes on.
    if (Get(self, mb_Place_Active) != 0 || !(at > 0.0f) || now < at)
    {
        return;
    }
    std::int32_t built = 0;
    fnb_DelayedPlacement_Build(frame.self(), &built, Get(self, mi_Place_Kind));
    if (built == 0)
    {
        // Ending the event also sets the time back to -1, so a failed build is not tried again on
        // the next update.
        fn_EndSpecialEvent(frame.self());
        return;
    }
    Set(self, mb_Place_Active, 1);
    Set(self, mf_Place_Time, -1.0f);
}

void fnb_DelayedPlacement_Build(ObjRef camera, std::int32_t* out, std::int32_t kind)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mf_Place_TimeScale, 0.0f);
    Set(self, mb_Place_Static, 1);
    *out = 0;
    if (kind != kPlaceDelayedFocus)
    {
        return;
    }
    const ObjRef focus = Get(self, mo_Focus_Object);
    std::int32_t found = 0;
    fn_Place_SpecialCandidates(frame.self(), &found, kind, focus, focus);
    if (found == 0)
    {
        return;
    }
    const MATH_Vector sight = Get(self, mv_Cand_ChosenSight);
    const float roll = Get(self, mf_Cand_Roll);
    Set(self, mv_Place_Position, Get(self, mv_Cand_ChosenPosition));
    Set(self, mv_Place_Sight, sight);
    Set(self, mf_Place_Roll, roll);
    // Up is derived from the same sight and roll that are stored beside it; changing one of them
    // alone would leave the three out of step.
    Set(self, mv_Place_Up, TurnedAbout(vec::kUp, COL_Mul(sight, -1.0f), roll));
    Set(self, mf_Place_Focal, 1.6f);
    Set(self, mf_Place_TimeScale, 0.2f);
    Set(self, mb_Place_Static, 0);
    *out = 1;
}

} // namespace scripts::Camera
