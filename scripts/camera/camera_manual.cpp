/*
 * Decides when the player may steer the camera and posts the requests that start or end the free
 * look, the linked camera and the re-centre. The two IsAllowed tests and the input test only
 * answer; the request functions do not call them, so the caller has to ask first. A request
 * changes the sub-mode, then writes a code and a pending flag and puts the transition behaviour on
 * track 2. The code mostly depends on the sub-mode before the change, so that is read first.
 */
#include "scripts/camera/camera_manual.h"
#include "scripts/camera/cam_zone_alternate.h"
#include "scripts/camera/camera_alternate.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_tracking.h"
#include "scripts/camera/camera_transition.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"

#include <initializer_list>

namespace scripts::Camera
{
namespace
{
constexpr std::int32_t kPad = 0;

using Question = void (*)(ObjRef, std::int32_t*);

// The answer starts at 0, so a question that writes nothing counts as no.
bool Ask(Question question, ObjRef camera)
{
    std::int32_t answer = 0;
    question(camera, &answer);
    return answer != 0;
}

// True at the first button of the list that passes the test; an empty list gives false.
bool AnyButton(std::int32_t (*test)(std::int32_t, std::int32_t), std::initializer_list<std::int32_t> buttons)
{
    for (const std::int32_t button : buttons)
    {
        if (test(kPad, button) != 0)
        {
            return true;
        }
    }
    return false;
}

// Gives 0, which is neither kZoneFixed nor kZoneFreeCam, if the zone writes no type.
std::int32_t ZoneType(ObjRef zone)
{
    std::int32_t type = 0;
    Cam_Zone::fni_GetZoneType(zone, &type);
    return type;
}

// Hands the request to the transition behaviour on track 2.
void Request(AI_Instance* self, std::int32_t code)
{
    // The code and the flag are written before the switch, so the transition behaviour finds them
    // when it starts.
    Set(self, mi_Trans_Request, code);
    Set(self, mb_Trans_RequestPending, 1);
    AI_Flow_SwitchTrack(2, camera::FunctionFor(camera::Key::ModeTransition));
}
} // namespace

// Button 0 counts only in the frame it is pressed, while 1, 2, 3 and 5 also count for as long as
// they are held. A free-look level above 1.0 counts as activity too; exactly 1.0 does not.
void fnb_Input_IsManualActive(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = Get(self, mb_MoveStickXActive) != 0 || Get(self, mb_MoveStickYActive) != 0 ||
                   Get(self, mf_FreeLook_Level) > 1.0f || AnyButton(AI_Inp_IsButtonJustPressed, {0, 2, 5, 1, 3}) ||
                   AnyButton(AI_Inp_IsButtonDown, {2, 5, 1, 3}) || Ask(fnb_MainActor_IsLife1Sub1, camera) ||
                   Ask(fnb_MainActor_IsAction2, camera)
               ? 1
               : 0;
}

// Every condition must hold, and the defaults lean to no for the actor: canLook starts at 0, so
// without an answer from Talvan the look is refused. A free look that already runs also refuses a
// new one.
void fnb_FreeLook_IsAllowed(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t noManualLook = 0;
    Cam_Zone::fnb_GetNoManualLook(Get(self, mo_CurrentZone), &noManualLook);
    std::int32_t canLook = 0;
    Talvan::fnb_IsFree(Get(self, mo_MainActor), &canLook);
    std::int32_t combat = 0;
    fni_GetCombatCommStateValue(camera, &combat);
    *out = noManualLook == 0 && !Ask(fnb_IsANornalInsertRunning, camera) && canLook != 0 &&
                   Get(self, mb_MoveStickXActive) == 0 && Get(self, mb_MoveStickYActive) == 0 &&
                   Get(self, mi_SubMode) != kSubFreeLook && !Ask(fnb_MainActor_IsPosition2, camera) &&
                   !Ask(fnb_MainActor_IsPosition4, camera) && !Ask(fnb_MainActor_IsPosition3, camera) &&
                   !Ask(fnb_MainActor_IsPosition1, camera) && combat == 0
               ? 1
               : 0;
}

void fn_FreeLook_RequestEnter(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    // Kept from before fn_SetSubMode, since the choice of request at the end needs the sub-mode
    // that is being left.
    const std::int32_t subMode = Get(self, mi_SubMode);
    if (subMode == kSubWaypoint)
    {
        return;
    }
    Set(self, mf_FreeLook_Yaw, 0.0f);
    Set(self, mf_FreeLook_Pitch, 0.0f);
    Set(self, mv_FreeLook_Offset, MATH_Vector{});
    MATH_Vector position{};
    AI_Obj_GetPosition(ObjectOf(camera), &position);
    // Keeps where the camera stood when the look began.
    Set(self, mv_PlacementPoint, position);
    fn_SetSubMode(camera, kSubFreeLook);
    Set(self, mf_FreeLook_Level, 0.0f);
    Request(self, subMode == kSubZone ? trans::kZoneToFreeLook : trans::kToFreeLook);
}

void fn_FreeLook_RequestExit(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_SubMode) != kSubFreeLook)
    {
        return;
    }
    // The sub-mode is already back at kSubZone when the request goes out; the code depends only on
    // the type of the current zone.
    fn_LeaveFreeLook(camera);
    Request(self,
            ZoneType(Get(self, mo_CurrentZone)) == kZoneFixed ? trans::kFromFreeLookToZone : trans::kFromFreeLook);
}

// Ends the free look without a transition request, so that fn_EnterInsertMode can use it as well
// as fn_FreeLook_RequestExit.
void fn_LeaveFreeLook(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_SubMode) != kSubFreeLook)
    {
        return;
    }
    OBJ_GameObject* actor = ObjectOf(kMainActor);
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    std::int32_t taken = 0;
    Talvan::fn_FaceDirectionInWait(RefOf(actor), &taken, sight);
    // The actor's sight is read back after the turn instead of reusing the camera's, so what is
    // stored is the direction the actor really has, whether or not it took the turn.
    AI_Obj_GetSight(actor, &sight);
    Set(self, mv_MainActorSight, sight);
    Set(self, mb_FreeLook_RestoreActor, 1);
    fn_SetSubMode(camera, kSubZone);
}

void fn_LookAtLinkedZone(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef zone = Get(self, mo_CurrentZone);
    ObjRef target = kNoObject;
    fno_GetTarget(camera, &target);
    ObjRef linked = kNoObject;
    Cam_Zone::fno_ChooseAlternate(zone, &linked, target, 1);
    // Without a current zone or a linked one, nothing changes.
    if (!ObjectOf(zone) || !ObjectOf(linked))
    {
        return;
    }
    const std::int32_t subMode = Get(self, mi_SubMode);
    // The transition is requested only from the free look or the zone sub-mode and only to a real
    // Cam_Zone. In the other cases the alternate camera is still entered, just without a move.
    if (IsOfModel(InstanceOf(linked), Cam_Zone::kModel) && (subMode == kSubFreeLook || subMode == kSubZone))
    {
        Request(self, subMode == kSubFreeLook ? trans::kFreeLookToAlternate : trans::kToAlternate);
    }
    fn_Alternate_EnterFromZone(camera);
}

// A fixed zone decides first and gives kFromLinkedToZone, whatever the actor does. Otherwise
// action 4 sub-state 3 in a zone without linked look re-centres. With no current zone the plain
// kFromLinked stays.
void fn_LeaveAlternate(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    fn_ResetSubMode(camera);
    std::int32_t code = trans::kFromLinked;
    const ObjRef zone = Get(self, mo_CurrentZone);
    if (ObjectOf(zone))
    {
        std::int32_t linkedLook = 0;
        Cam_Zone::fnb_GetAllowLinkedLook(zone, &linkedLook);
        if (ZoneType(zone) == kZoneFixed)
        {
            code = trans::kFromLinkedToZone;
        }
        else if (Ask(fnb_MainActor_IsAction4Sub3, camera) && linkedLook == 0)
        {
            code = trans::kFromLinkedRecentre;
        }
    }
    Request(self, code);
}

void fnb_Recentre_IsAllowed(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t allowManual = 0;
    Cam_Zone::fnb_GetAllowManual(Get(self, mo_CurrentZone), &allowManual);
    *out = allowManual != 0 && !ObjectOf(Get(self, mo_Focus_Object)) ? 1 : 0;
}

// In a free look a re-centre just means leaving it, and a waypoint ignores it.
void fn_Recentre_Request(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t subMode = Get(self, mi_SubMode);
    if (subMode == kSubFreeLook)
    {
        fn_FreeLook_RequestExit(camera);
        return;
    }
    if (subMode == kSubWaypoint)
    {
        return;
    }
    if (subMode == kSubAlternate)
    {
        fn_ResetSubMode(camera);
    }
    fn_SetSubMode(camera, kSubZone);
    // Uses the sub-mode read at the start; by now the variable holds kSubZone in every case.
    Request(self, subMode == kSubAlternate ? trans::kFromLinkedRecentre : trans::kRecentre);
}

} // namespace scripts::Camera
