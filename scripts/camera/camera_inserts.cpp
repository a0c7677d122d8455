/*
 * Takes the camera into an insert and brings it back to its zone behaviour. fn_SetInsertTrigger
 * records the trigger and the override object, fn_EnterInsertMode stops whatever else drives the
 * camera, and the way in is then a transition on track 2 or a cut. fn_StartInsertExit and
 * fn_EndInsert give the picture back through LeaveInsert, but the playing flag and the trigger are
 * cleared in fn_EndInsertOnCamera. These steps share their state through the camera's variable
 * block. Screen fades and the cut on a player hit stand apart from that path.
 */
#include "scripts/camera/camera_inserts.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/gfx/effectscript.h"
#include "platform/addr32.h"
#include "scripts/camera/cam_inserttrigger.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/camera_alternate.h"
#include "scripts/camera/camera_eventend.h"
#include "scripts/camera/camera_fixed.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_manual.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_place.h"
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_tracking.h"
#include "scripts/camera/camera_transition.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
using vec::Yes;

namespace
{
constexpr std::int32_t kCinematicTarget = 3;
constexpr float kInsertsRewindHold = 0.25f;
// Equal to kCinematicTarget by number only: this one is a cut type and placement kind, the other a
// kind of insert target.
constexpr std::int32_t kCutDirect = 3;
constexpr std::uint32_t kCuttingAttackerModel = 0x32002491;

// Only reports: the caller goes on after it, so a running special cut does not stop the insert.
void AssertNoSpecialCut(ObjRef camera, const char* what)
{
    if (Yes(fnb_IsASpecialCutRunning, camera))
    {
        Diag_Hook(kAssert);
        Diag_Hook(what);
    }
}

// Fills in the request but leaves the track alone. The caller switches track 2 to the transition
// behaviour afterwards, so that the behaviour finds the duration, the code and the pending flag
// already written.
void RequestTransition(AI_Instance* self, float time, std::int32_t param, std::int32_t request)
{
    Set(self, mf_Trans_Duration, time);
    Set(self, mb_Trans_EffectAlways, param);
    Set(self, mi_Trans_Request, request);
    Set(self, mb_Trans_RequestPending, 1);
}

// What both ends of an insert do first: the target point kept, the foes forgotten, the zone behaviour back.
void LeaveInsert(ObjRef camera)
{
    fn_SaveTargetPoint(camera);
    fn_Fight_ResetFoeLists(camera);
    fn_RestartZoneBehavior(camera, 0);
}

// The hurt kinds of a blow that the camera shows.
bool CutsForKind(std::int32_t kind)
{
    return kind == 1 || kind == 2 || kind == 7 || kind == 12;
}
} // namespace

void fn_SetInsertTrigger(ObjRef camera, ObjRef trigger, ObjRef target, std::int32_t kind)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef running = Get(self, mo_InsertTrigger);
    if (running != kNoObject)
    {
        // The old trigger is finished before the new values go in. fn_EndInsertOnCamera clears
        // mb_InsertPlaying and mo_InsertTrigger, so a finish that reached it after the writes
        // below would wipe out the new insert.
        Cam_InsertTrigger::fn_Finish(running);
    }
    if (kind == kCinematicTarget)
    {
        VCR_Manager::fn_RaiseRewindHold(camera::Resolved(camera::Key::RewindManager), kInsertsRewindHold);
    }
    Set(self, mb_InsertPlaying, 1);
    Set(self, mo_OverrideObject, target);
    Set(self, mo_InsertTrigger, trigger);
}

void fnb_IsReadyForInsert(ObjRef camera, std::int32_t* out)
{
    *out = Yes(fnb_MainActor_IsPosition2, camera) || Yes(fnb_MainActor_IsFallingHigh, camera) ? 0 : 1;
}

// The special cut, slow motion and transition are ended before the fixed behaviour takes track 2,
// so none of them goes on driving the camera under the insert.
void fn_EnterInsertMode(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    if (Yes(fnb_IsASpecialCutRunning, me))
    {
        fn_EndSpecialEvent(me);
    }
    if (Yes(fnb_IsSlowMotionOn, me))
    {
        fn_SlowMotion_Stop(me);
    }
    fn_Transition_End(me);
    if (Yes(fnb_IsSubModeAlternate, me))
    {
        fn_ResetSubMode(me);
        fn_SetSubMode(me, kSubAlternate);
    }
    else if (Get(self, mi_SubMode) == kSubFreeLook)
    {
        // fn_LeaveFreeLook and not fn_FreeLook_RequestExit, because the latter also posts a
        // transition request, which would still be pending when the fixed behaviour takes the
        // track.
        fn_LeaveFreeLook(me);
    }
    AI_Flow_SwitchTrack(2, camera::FunctionFor(camera::Key::ModeFixed));
}

void fn_StartInsertTrans(ObjRef camera, ObjRef, float time, std::int32_t param, std::int32_t)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    AssertNoSpecialCut(frame.self(), "fn_StartInsertTrans && fnb_IsASpecialCutRunning");
    RequestTransition(self, time, param, trans::kInsert);
    AI_Flow_SwitchTrack(2, camera::FunctionFor(camera::Key::ModeTransition));
}

void fn_StartInsertCut(ObjRef camera, ObjRef, std::int32_t)
{
    Procedure frame(camera, kModel);
    AssertNoSpecialCut(frame.self(), "fn_StartInsertCut && fnb_IsASpecialCutRunning");
}

// Leaves by a move: the zone behaviour is restarted first, then the kInsertToZone request goes to
// track 2. The playing flag and the trigger stay as they are here.
void fn_StartInsertExit(ObjRef camera, ObjRef target, float time, std::int32_t param, std::int32_t)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    LeaveInsert(frame.self());
    RequestTransition(self, time, param, trans::kInsertToZone);
    Set(self, mo_OverrideObject, target);
    fn_RecordPlacement(frame.self());
    AI_Flow_SwitchTrack(2, camera::FunctionFor(camera::Key::ModeTransition));
}

// Leaves by a cut: an instant placement is requested where fn_StartInsertExit asks for a
// transition, and track 2 is not switched here.
void fn_EndInsert(ObjRef camera, ObjRef target, std::int32_t)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    LeaveInsert(me);
    fn_RequestInstantPlacement(me);
    Set(self, mo_OverrideObject, target);
    const ObjRef zone = Get(self, mo_CurrentZone);
    // Starts at 0, which is not kZoneFreeCam, and the test below also needs the zone to exist, so
    // a missing zone never asks for the override.
    std::int32_t type = 0;
    Cam_Zone::fni_GetZoneType(zone, &type);
    // The override is flagged only if the free camera already runs on track 2; a free-camera zone
    // under some other behaviour leaves the flag alone.
    if (ObjectOf(zone) && type == kZoneFreeCam &&
        AI_Flow_IsTrackFunction(2, camera::FunctionFor(camera::Key::ModeFreeCam)))
    {
        Set(self, mb_OverrideAsked, 1);
    }
    fn_RecordPlacement(frame.self());
}

void fn_EndInsertOnCamera(ObjRef camera, ObjRef, ObjRef target, std::int32_t kind)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    // Raised for every kind here, while fn_SetInsertTrigger raises it for kind 3 only.
    VCR_Manager::fn_RaiseRewindHold(camera::Resolved(camera::Key::RewindManager), kInsertsRewindHold);
    if (kind == kCinematicTarget)
    {
        Cinematic::fn_Rearm(target);
    }
    Set(self, mo_OverrideObject, target);
    Set(self, mb_InsertPlaying, 0);
    Set(self, mo_InsertTrigger, kNoObject);
    // The restart comes after the insert's flag and trigger are cleared, so it does not find an
    // insert still marked as playing.
    fn_Restart(me);
    if (!ObjectOf(Get(self, mo_CurrentZone)))
    {
        fn_FallBackToDefaultZone(me);
    }
}

void fnb_IsSubModeFreeLook(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    *out = Get(frame.instance(), mi_SubMode) == kSubFreeLook ? 1 : 0;
}

void fn_ScreenFade(ObjRef, std::uint32_t colour, float fadeIn, float hold, float fadeOut)
{
    GFX_StartScreenFade(colour, fadeIn, hold, fadeOut);
}

void fn_FadeToBlack(ObjRef camera)
{
    // Opaque black with no fade in and no fade out: the screen is black at once, stays so for 0.5
    // seconds and returns without a ramp.
    fn_ScreenFade(camera, 0xFF000000u, 0.0f, 0.5f, 0.0f);
}

void fn_CC_AskForCut(ObjRef camera, std::int32_t type)
{
    if (type != kCutDirect)
    {
        Diag_Hook("fn_CC_AskForCut :: Unknown Cam Special Cut");
        return;
    }
    // fn_Place_CommitDirect has to be given somewhere to write its result; the result is not used.
    std::int32_t done = 0;
    fn_Place_CommitDirect(camera, &done, kCutDirect, -1.0f);
}

// All conditions must hold together. A blow of kind 7 with flag 1 from the cutting model cuts; the
// same blow with flag 0, or one of kind 3, does nothing.
void fn_CC_OnPlayerHit(ObjRef camera, ObjRef attacker, std::int32_t kind, std::int32_t flag)
{
    static KeyCache keys({KeySpec{type::Model, kCuttingAttackerModel}});
    // Refreshed on each hit before keys[0] is read, because the static cache outlives a world and
    // would otherwise keep the word of an earlier one.
    keys.Refresh();
    OBJ_GameObject* object = ObjectOf(attacker);
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(keys[0]);
    if (object && model && AI_Inst_IsModel(object, model) != 0 && flag != 0 && CutsForKind(kind))
    {
        fn_CC_AskForCut(camera, kCutDirect);
    }
}

} // namespace scripts::Camera
