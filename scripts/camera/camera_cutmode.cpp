/*
 * Runs a special cut: a shot that jumps to a placement already stored in the mv_Place and mf_Place
 * variables, may follow its subject, and ends after a hold time. bhv_mode_specialcut steps
 * mi_SpecialCut_State through start, update and finish. The follow methods never move the camera
 * themselves: they rewrite the stored placement and report whether they did, and Apply then sets
 * it. mf_Fight_LastReactionTime and mf_Fight_HoldTime together decide when the cut is over.
 */
#include "scripts/camera/camera_cutmode.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiview.h"
#include "scripts/camera/camera_eventend.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_place_candidates.h"
#include "scripts/camera/camera_place_fight.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/camera/objectvectors.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_targets.h"

namespace scripts::Camera
{
using vec::Raised;
using vec::Yes;

namespace
{
// States start at 1 because 0 in mi_SpecialCut_State means that the cut has not begun.
constexpr std::int32_t kStarting = 1;
constexpr std::int32_t kRunning = 2;
constexpr std::int32_t kEnding = 3;
// This and the next two are placement kinds, compared with mi_Place_Kind; they are not states,
// although kActorShot has the same value as kRunning.
constexpr std::int32_t kLookPast = 4;
constexpr std::int32_t kActorShot = 2;
constexpr std::int32_t kFocusShot = 52;
constexpr float kNoHold = -1.0f;

// Sets the committed placement on the camera: at once (a jump) or as this frame's position.
void Apply(ObjRef me, AI_Instance* self, bool jump)
{
    // A time scale of 0 or less leaves the running one as it is; the focal below follows the same
    // rule. The follow methods use this to change only what they need.
    if (const float scale = Get(self, mf_Place_TimeScale); scale > 0.0f)
    {
        fn_SlowMotion_ApplyTimeScale(me, scale);
    }
    const MATH_Vector position = Get(self, mv_Place_Position);
    if (jump)
    {
        MATH_Vector out{};
        fn_TeleportTo(me, &out, position);
    }
    else
    {
        fn_SetPosition(me, position);
    }
    MATH_Vector sight = Get(self, mv_Place_Sight);
    MATH_Vector up = Get(self, mv_Place_Up);
    fn_SetSightAndUp(me, &sight, &up);
    if (const float focal = Get(self, mf_Place_Focal); focal > 0.0f)
    {
        fn_SetFOV(me, focal);
    }
}

// The hold time of a fight reaction's cut, by the event it answers and its parameter.
float FightHoldTime(AI_Instance* self)
{
    // The parameter is looked at first and wins over the event: event 33 with parameter 12 holds
    // 0.3, not 0.6.
    switch (Get(self, mi_Fight_EventParam))
    {
    case 12:
        return 0.3f;
    case 15:
        return 1.1f;
    case 14:
        return kNoHold;
    default:
        break;
    }
    switch (Get(self, mi_Fight_EventKind))
    {
    case 33:
        return 0.6f;
    case 39:
    case 77:
        return 0.8f;
    case 72:
        return 1.75f;
    default:
        return kNoHold;
    }
}

// Kind 31: the shot follows the event it answers (event 6 keeps the position and sight it has).
void FollowFightEvent(ObjRef me, AI_Instance* self, MATH_Vector& position, MATH_Vector& sight)
{
    const ObjRef object = Get(self, mo_Fight_EventObject);
    const std::int32_t event = Get(self, mi_Fight_EventKind);
    const std::int32_t parameter = Get(self, mi_Fight_EventParam);
    switch (event)
    {
    case 6:
        // Happens once, because the hold set here is no longer negative. Later frames bring a time
        // scale of 0, which Apply ignores, so the 0.1 stays in force until the cut finishes.
        if (parameter == 12 && Get(self, mf_Fight_HoldTime) < 0.0f)
        {
            // The cut now ends 0.2 s later, slowed down.
            Set(self, mf_Fight_LastReactionTime, PlayTimeOf(me));
            Set(self, mf_Fight_HoldTime, 0.2f);
            Set(self, mf_Place_TimeScale, 0.1f);
        }
        return;
    case 39:
        // The view narrows by one unit a second down to 1.2.
        Set(self, mf_Place_TimeScale, -1.0f);
        // Starts from the view's present value, so the steps add up: 1.5 with a frame of 0.02
        // becomes 1.48.
        Set(self, mf_Place_Focal, vec::Clamped(AI_View_GetFieldOfView(0) - Get(self, mf_RealFrameTime), 1.2f, 2.0f));
        Set(self, mf_Place_Roll, 0.0f);
        break;
    case 33:
    {
        const MATH_Vector at = PositionOf(object);
        if (parameter == 1)
        {
            // Each frame halfway toward a point behind the object.
            MATH_Vector direction{};
            camera::fnv_GetEventDirection(object, &direction);
            // The average starts from the stored position, which the caller updates afterwards, so
            // with an object at rest the remaining distance halves each frame: 4, 2, 1.
            position = COL_Mul(COL_Add(Get(self, mv_Place_Position), Raised(COL_Sub(at, direction), 0.3f)), 0.5f);
        }
        // Taken after the move above, so the sight starts from this frame's position.
        sight = COL_Sub(at, position);
        break;
    }
    default:
    {
        MATH_Vector point{};
        fn_Place_ComputeSightPoint(me, &point, event, object, 0);
        sight = COL_Sub(point, position);
        break;
    }
    }
}
} // namespace

// Separate tests instead of a switch let one call pass through several states: a cut that starts
// is also updated in the same frame, and one that runs out is finished without waiting for the
// next. With no special cut running the track stops.
int bhv_mode_specialcut()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    if (!self || !Yes(fnb_IsASpecialCutRunning, me))
    {
        Diag_Hook("Camera : bhv_mode_specialcut : no special cut");
        return StopTrack();
    }
    if (Get(self, mi_SpecialCut_State) == 0)
    {
        Set(self, mi_SpecialCut_State, kStarting);
    }
    std::int32_t done = 0;
    if (Get(self, mi_SpecialCut_State) == kStarting)
    {
        fn_SpecialCut_Start(me, &done);
        if (done == 1 || done == 2)
        {
            Set(self, mi_SpecialCut_State, done == 1 ? kRunning : kEnding);
        }
    }
    if (Get(self, mi_SpecialCut_State) == kRunning)
    {
        fn_SpecialCut_Update(me, &done);
        if (done == 1 || done == 2)
        {
            Set(self, mi_SpecialCut_State, kEnding);
        }
    }
    if (Get(self, mi_SpecialCut_State) == kEnding)
    {
        fn_SpecialCut_Finish(me, &done);
        if (done == 1 || done == 2)
        {
            // Gives the camera back only once the finish step has restored the time scale.
            fn_EndSpecialEvent(me);
        }
    }
    return kGoOn;
}

// Takes the start time and the hold time before it jumps, because the update later in the same
// frame already compares them.
void fn_SpecialCut_Start(ObjRef camera, std::int32_t* done)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *done = 0;
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    Set(self, mf_Fight_LastReactionTime, PlayTimeOf(me));
    fn_StopShakes(me);
    fn_SpecialCut_SetHoldTime(me, Get(self, mi_Place_Kind));
    Apply(me, self, true);
    *done = 1;
}

void fn_SpecialCut_Update(ObjRef camera, std::int32_t* done)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *done = 0;
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    const std::int32_t kind = Get(self, mi_Place_Kind);
    std::int32_t over = 0;
    // Tested before following, so the camera no longer moves on the frame that ends the cut.
    fnb_SpecialCut_IsOver(me, &over, kind);
    if (over != 0)
    {
        *done = 1;
        return;
    }
    std::int32_t moved = 0;
    fn_SpecialCut_Follow(me, &moved, kind);
    // A shot that reports no movement keeps the placement set at the start.
    if (moved != 0)
    {
        Apply(me, self, false);
    }
}

// The kind is not used: only the hold time counts. A hold of 0 or less answers 0, so such a cut
// does not run out by time.
void fnb_SpecialCut_IsOver(ObjRef camera, std::int32_t* out, std::int32_t)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    const float hold = Get(self, mf_Fight_HoldTime);
    if (self && hold > 0.0f)
    {
        fnb_Time_Elapsed(frame.self(), out, Get(self, mf_Fight_LastReactionTime), hold);
    }
}

void fn_SpecialCut_SetHoldTime(ObjRef camera, std::int32_t kind)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    // Kinds 2 to 4 and 6 to 8 have no time limit, kinds from kPlaceFight to 69 have their own
    // times, and the rest, kind 5 among them, hold 1.5.
    switch (kind)
    {
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
        Set(self, mf_Fight_HoldTime, kNoHold);
        return;
    default:
        break;
    }
    if (kind >= kPlaceFight && kind <= 69)
    {
        fn_SpecialCut_SetSpecialHoldTime(frame.self(), kind);
        return;
    }
    Set(self, mf_Fight_HoldTime, 1.5f);
}

void fn_SpecialCut_SetSpecialHoldTime(ObjRef camera, std::int32_t kind)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    // Only kPlaceFight looks further, at the event being answered; a kind not named here gets the
    // same 1.5 as ordinary cuts.
    const float hold = kind == kPlaceDelayedFocus ? 4.1f
                       : kind == kFocusShot       ? 1.9f
                       : kind == kPlaceFight      ? FightHoldTime(self)
                                                  : 1.5f;
    Set(self, mf_Fight_HoldTime, hold);
}

// Handles the two ordinary kinds that turn after their subject and passes kinds from kPlaceFight
// to 69 on. A static placement is never changed. Both ordinary kinds keep the camera where it
// stands and change only sight and up.
void fn_SpecialCut_Follow(ObjRef camera, std::int32_t* moved, std::int32_t kind)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *moved = 0;
    if (!self || Get(self, mb_Place_Static) != 0)
    {
        return;
    }
    const ObjRef me = frame.self();
    if (kind >= kPlaceFight && kind <= 69)
    {
        fn_SpecialCut_FollowSpecial(me, moved, kind);
        return;
    }
    if (kind != kLookPast && kind != kActorShot)
    {
        return;
    }
    MATH_Vector position{};
    AI_Obj_GetPosition(frame.object(), &position);
    // The start has already applied the time scale and the focal; -1 keeps Apply from setting them
    // again every frame.
    Set(self, mf_Place_TimeScale, -1.0f);
    Set(self, mf_Place_Focal, -1.0f);
    Set(self, mv_Place_Position, position);
    if (kind == kLookPast)
    {
        // Halfway between the camera's own sight and a point above the main actor; the up vector leans back
        // toward the world's vertical.
        MATH_Vector sight{};
        AI_Obj_GetSight(frame.object(), &sight);
        const MATH_Vector toward = Unit(COL_Sub(Raised(Get(self, mv_MainActorPosition), 1.25f), position));
        Set(self, mv_Place_Sight, COL_Mul(COL_Add(toward, sight), 0.5f));
        // One part vertical to three parts last up vector: a sideways lean of 0.4 becomes 0.3, so
        // the camera rights itself over several frames.
        Set(self, mv_Place_Up, COL_Mul(COL_Add(vec::kUp, COL_Mul(Get(self, mv_LastUp), 3.0f)), 0.25f));
    }
    else
    {
        MATH_Vector point{};
        fnv_SpecialCut_ActorPoint(me, &point, Get(self, mi_Place_ChosenIndex), Get(self, mo_Place_Subject));
        Set(self, mv_Place_Sight, COL_Sub(point, position));
        Set(self, mf_Place_Roll, 0.0f);
    }
    *moved = 1;
}

void fn_SpecialCut_FollowSpecial(ObjRef camera, std::int32_t* moved, std::int32_t kind)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *moved = 0;
    if (!self || Get(self, mb_Place_Static) != 0)
    {
        return;
    }
    const ObjRef me = frame.self();
    OBJ_GameObject* object = frame.object();
    // 0 leaves the time scale alone unless one of the branches below sets another.
    Set(self, mf_Place_TimeScale, 0.0f);
    MATH_Vector position = Get(self, mv_Place_Position);
    MATH_Vector sight = Get(self, mv_Place_Sight);
    MATH_Vector here{};
    AI_Obj_GetPosition(object, &here);
    // A fight shot on event 6 stays on the stored placement; the others start from where the
    // camera is and what it looks at now.
    const bool keeps = kind == kPlaceFight && Get(self, mi_Fight_EventKind) == 6;
    if (!keeps)
    {
        position = here;
        AI_Obj_GetSight(object, &sight);
    }
    if (kind == kPlaceDelayedFocus)
    {
        // The time scale rises from 0.2 to 0.5 over the cut's hold time (a hold of 0 or less: at once).
        const float hold = Get(self, mf_Fight_HoldTime);
        const float elapsed = PlayTimeOf(me) - Get(self, mf_Fight_LastReactionTime);
        // With a hold of 4.1 the scale is 0.2 up to 0.82 after the start, 0.4 at 1.64, and 0.5
        // from 2.05 on.
        Set(self, mf_Place_TimeScale, hold > 0.0f ? vec::Clamped(elapsed / hold, 0.2f, 0.5f) : 0.5f);
        sight = COL_Sub(Raised(Get(self, mv_TargetPoint), 0.5f), position);
    }
    else if (kind == kPlaceFight)
    {
        // Position and sight go in by reference and may both come back changed.
        FollowFightEvent(me, self, position, sight);
    }
    else if (kind != kFocusShot)
    {
        ObjRef designated = kNoObject;
        Talvan::fn_GetTarget(Get(self, mo_MainActor), &designated);
        // Halfway between the main actor's target and the camera's target point, so that both stay
        // in view as they move.
        const MATH_Vector middle = COL_Mul(COL_Add(PositionOf(designated), Get(self, mv_TargetPoint)), 0.5f);
        sight = COL_Sub(Raised(middle, 0.5f), position);
    }
    // The differences above have any length; the sight is made a unit vector before it serves as
    // the axis of the roll.
    sight = Unit(sight);
    // Stored for Apply, and also as the starting point of the next frame for the events that read
    // the stored placement.
    Set(self, mv_Place_Position, position);
    Set(self, mv_Place_Sight, sight);
    Set(self, mv_Place_Up, TurnedAbout(vec::kUp, COL_Mul(sight, -1.0f), Get(self, mf_Place_Roll)));
    *moved = 1;
}

// Undoes a slowdown the cut may have applied. It is done at once, so the ending state lasts a
// single call.
void fn_SpecialCut_Finish(ObjRef camera, std::int32_t* done)
{
    fn_SlowMotion_ResetTimeScale(camera);
    *done = 1;
}

} // namespace scripts::Camera
