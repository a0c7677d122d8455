/*
 * Sorts the requests sent to the camera by id and carries out those about focus and requested
 * shots. The dispatcher passes ids 200 to 400 to the focus handler, 410 and 411 to the placement
 * handler, and most others to the fight events. Handlers keep their results in the camera's
 * variables and fill an answer message whose id tells the sender what became of the request. For a
 * shot, the search and the commit communicate through the chosen-candidate variables, so the
 * search must come first. Recording, when on, logs requests for all cameras in one list.
 */
#include "scripts/camera/camera.h"

#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera_driven.h"
#include "scripts/camera/camera_eventend.h"
#include "scripts/camera/camera_fightreaction.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_place.h"
#include "scripts/camera/camera_place_candidates.h"
#include "scripts/camera/camera_place_cutshots.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/camera/camera_watch.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Camera
{
using vec::Yes;

namespace
{
// One switch for the whole program, not one per camera.
bool g_recording = false;

// No focus is 1 and not 0, so code that tests the kind must not treat it as a truth value.
constexpr std::int32_t kFocusKindNone = 1;
constexpr std::int32_t kFocusStateIdle = 1;
constexpr std::int32_t kFocusStateClose = 3;
constexpr std::int32_t kFocusStateBM = 4;
constexpr std::int32_t kTransitionQuick = 6;
// Request 410 builds and commits its shot under one of these two kinds, and EndMovedShots looks
// for them when the player moves.
constexpr std::int32_t kPlaceRequested = 6;
constexpr std::int32_t kPlaceRequestedExcluding = 7;
constexpr std::int32_t kPlaceFocusShot = 52;

// The 22 of the player's move: the idle look restarts, and the requested shots (and a fight reaction of
// event 10) end.
void EndMovedShots(ObjRef me, AI_Instance* self)
{
    fn_IdleLook_Reset(me);
    const std::int32_t kind = Get(self, mi_Place_Kind);
    if (Yes(fnb_IsASpecialCutRunning, me) && (kind == kPlaceRequested || kind == kPlaceRequestedExcluding))
    {
        fn_EndSpecialEvent(me);
    }
    // Asks again whether a cut is running and reads the kind afresh, because the call above may
    // just have ended the shot.
    if (Yes(fnb_IsASpecialCutRunning, me) && Get(self, mi_Place_Kind) == kPlaceFight &&
        Get(self, mi_Fight_EventKind) == 10)
    {
        fn_EndSpecialEvent(me);
    }
}

// The zone's fight view eases in or out with the focus of a fight target.
void EaseFightView(ObjRef me, AI_Instance* self)
{
    // Stays 0 for a zone without fight view, and then no transition starts.
    std::int32_t fightView = 0;
    fnb_Zone_UsesFightFOV(me, &fightView, Get(self, mo_CurrentZone));
    if (fightView != 0)
    {
        fn_StartTransition(me, 1.2f, 1.2f, kTransitionQuick);
    }
}

AI_Message Zeroed(std::int32_t id)
{
    AI_Message reply;
    AI_Msg_Reset(&reply);
    // The id goes in after the reset, so the reset cannot wipe it.
    reply.id = id;
    return reply;
}

void SetFocusKind(AI_Instance* self, std::int32_t kind)
{
    // A new kind also drops the state left by the old one, such as the close state set by request
    // 205.
    Set(self, mi_Focus_Kind, kind);
    Set(self, mi_Focus_State, kFocusStateIdle);
}

// The placement of request 207: a shot of the focus object from the main actor, seen along the request's
// second vector.
void FocusShot(ObjRef me, AI_Instance* self, const AI_Message& request)
{
    // Position and sight must be in the chosen-candidate variables before the search; the commit
    // reads the same variables afterwards.
    Set(self, mv_Cand_ChosenPosition, Get(self, mv_MainActorPosition));
    Set(self, mv_Cand_ChosenSight, request.vec2);
    const ObjRef focus = Get(self, mo_Focus_Object);
    std::int32_t found = 0;
    fn_Place_SpecialCandidates(me, &found, kPlaceFocusShot, focus, focus);
    if (found != 0)
    {
        std::int32_t committed = 0;
        fn_Place_Commit(me, &committed, kPlaceFocusShot, Get(self, mv_Cand_ChosenPosition),
                        Get(self, mv_Cand_ChosenSight), Get(self, mf_Cand_Roll), 0.0f, -1.0f, -1.0f, 0);
    }
    // Reached with or without a shot, so request 207 ends in the idle state even when no candidate
    // was found.
    Set(self, mi_Focus_State, kFocusStateIdle);
}
} // namespace

void fnm_ProcessRequest(ObjRef camera, AI_Message* answer, AI_Message* request)
{
    Procedure frame(camera, kModel);
    // The choice of handler and the log use this copy, while the handlers receive the caller's own
    // message.
    const AI_Message asked = *request;
    if (g_recording)
    {
        RequestLog().push_back(asked);
    }
    // This id survives for requests 22, 1000 and 1001, since no handler fills the answer for them.
    AI_Message reply = Zeroed(kUnhandledAnswer);
    if (asked.id >= 200 && asked.id <= 400)
    {
        fnm_ProcessFocusRequest(frame.self(), &reply, request);
    }
    else if (asked.id == 410 || asked.id == 411)
    {
        fnm_ProcessPlacementRequest(frame.self(), &reply, request);
    }
    else if (asked.id == 22)
    {
        if (frame.instance())
        {
            EndMovedShots(frame.self(), frame.instance());
        }
    }
    else if (asked.id != 1000 && asked.id != 1001)
    {
        // Takes every id not caught above, so 30 and 405 both arrive here.
        fnm_ProcessFightEvent(frame.self(), &reply, request);
    }
    *answer = reply;
}

void fnm_ProcessFocusRequest(ObjRef camera, AI_Message* answer, AI_Message* request)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    const AI_Message asked = *request;
    // The answer repeats the request's id even when the camera has no instance or the id has no
    // case below, so it does not prove that anything was done.
    AI_Message reply = Zeroed(asked.id);
    const ObjRef sender = asked.sender;
    if (self)
    {
        switch (asked.id)
        {
        case 201:
            SetFocusKind(self, 2);
            fn_Focus_Set(me, sender);
            break;
        case 202:
            SetFocusKind(self, kFocusKindNone);
            fn_Focus_Clear(me);
            break;
        case 203:
        case 222:
            // Unlike 202, these two drop only the object: mb_Focus_Active keeps its value, as it
            // does for 212.
            SetFocusKind(self, kFocusKindNone);
            Set(self, mo_Focus_Object, kNoObject);
            break;
        case 204:
        {
            // Receives both answers in turn and neither is looked at, so the shot is tried even if
            // slow motion did not start.
            std::int32_t ok = 0;
            fnb_SlowMotion_Start(me, &ok, -1.0f, kSlowMoPlacement);
            fn_Place_CommitDirect(me, &ok, kPlaceDelayedFocus, 0.8f);
            break;
        }
        case 205:
        {
            // Writes the focus directly and not through fn_Focus_Set, which would refuse while
            // another object is in focus. Kind, distance and mb_Focus_Active stay as they were.
            MATH_Vector position{};
            MATH_Vector sight{};
            AI_Obj_GetPosition(ObjectOf(sender), &position);
            AI_Obj_GetSight(ObjectOf(sender), &sight);
            Set(self, mo_Focus_Object, sender);
            fn_WatchRemoval(me, sender);
            Set(self, mi_Focus_State, kFocusStateClose);
            Set(self, mv_Focus_Position, position);
            Set(self, mv_Focus_Sight, sight);
            break;
        }
        case 206:
            // Only the close state is ended, so a 206 that arrives after 213 leaves that later
            // state alone.
            if (Get(self, mo_Focus_Object) != kNoObject && Get(self, mi_Focus_State) == kFocusStateClose)
            {
                Set(self, mi_Focus_State, kFocusStateIdle);
            }
            break;
        case 207:
            FocusShot(me, self, asked);
            break;
        case 211:
            SetFocusKind(self, kFocusFightTarget);
            EaseFightView(me, self);
            fn_Focus_Set(me, sender);
            break;
        case 212:
            SetFocusKind(self, kFocusKindNone);
            EaseFightView(me, self);
            Set(self, mo_Focus_Object, kNoObject);
            break;
        case 213:
            Set(self, mi_Focus_State, kFocusStateBM);
            break;
        case 214:
            Set(self, mi_Focus_State, kFocusStateIdle);
            break;
        case 221:
            SetFocusKind(self, 4);
            fn_Focus_Set(me, sender);
            break;
        default:
            break;
        }
    }
    *answer = reply;
}

void fnm_ProcessPlacementRequest(ObjRef camera, AI_Message* answer, AI_Message* request)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    const AI_Message asked = *request;
    // An id of 0 means refused; it changes only when the shot is committed or a running cut is
    // ended.
    AI_Message reply = Zeroed(0);
    if (self && asked.id == 410)
    {
        // Stored before the request is judged, so a refused request leaves its position and sight
        // here too.
        Set(self, mv_Request_Position, asked.vec1);
        Set(self, mv_Request_Sight, asked.vec2);
        // The object in the message counts only when i2 is set; otherwise nothing is excluded.
        const bool excluding = asked.i2 != 0;
        const std::int32_t kind = excluding ? kPlaceRequestedExcluding : kPlaceRequested;
        const ObjRef excluded = excluding ? asked.object : kNoObject;
        // Comes before the permission test, so a refused request shows the main actor as well.
        fn_MainActor_Show(me, 1);
        // Stays 0 when the request is not allowed, which also skips the commit.
        std::int32_t chosen = 0;
        if (Yes(fnb_Place_RequestAllowed, me))
        {
            fn_Place_BuildCandidates(me, &chosen, kind, Get(self, mo_MainActor), excluded);
        }
        std::int32_t committed = 0;
        if (chosen != 0)
        {
            fn_Place_Commit(me, &committed, kind, Get(self, mv_Cand_ChosenPosition), Get(self, mv_Cand_ChosenSight),
                            Get(self, mf_Cand_Roll), 1.4f, -1.0f, -1.0f, 1);
        }
        // Success is judged by the commit, not by the search: a candidate that was found but not
        // committed still answers 0.
        reply.id = committed != 0 ? 410 : 0;
    }
    else if (self && asked.id == 411 && Yes(fnb_IsASpecialCutRunning, me))
    {
        reply.id = 411;
        fn_EndSpecialEvent(me);
    }
    *answer = reply;
}

// All conditions must hold, and the instance is tested first so that the reads after it are
// skipped without one. The speed limit is inclusive: 1.5 passes, 1.6 does not.
void fnb_Place_RequestAllowed(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    *out = self && !Yes(fnb_CombatCameraLocked, me) && !Yes(fnb_IsFramingFight, me) &&
                   Get(self, mi_SubMode) == kSubZone && Get(self, mf_MainActorSpeed) <= 1.5f
               ? 1
               : 0;
}

// The first object keeps the focus: while one is set, a call with another does nothing, so it must
// be cleared before it can change.
void fn_Focus_Set(ObjRef camera, ObjRef object)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mo_Focus_Object) != kNoObject)
    {
        return;
    }
    OBJ_GameObject* focus = ObjectOf(object);
    MATH_Vector here{};
    MATH_Vector there{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(frame.object(), &here);
    AI_Obj_GetPosition(focus, &there);
    AI_Obj_GetSight(focus, &sight);
    Set(self, mo_Focus_Object, object);
    fn_WatchRemoval(frame.self(), object);
    // The distance from the camera object at this moment, held within 20 to 50: 12 is stored as 20
    // and 73 as 50. Position and sight below are likewise copies taken now.
    Set(self, mf_Focus_Distance, vec::Clamped(COL_Length(COL_Sub(there, here)), 20.0f, 50.0f));
    Set(self, mb_Focus_Active, 1);
    Set(self, mv_Focus_Position, there);
    Set(self, mv_Focus_Sight, sight);
}

// Distance, position and sight of the last focus stay behind; only the object and the active flag
// tell that it is over.
void fn_Focus_Clear(ObjRef camera)
{
    Procedure frame(camera, kModel);
    Set(frame.instance(), mo_Focus_Object, kNoObject);
    Set(frame.instance(), mb_Focus_Active, 0);
}

std::vector<AI_Message>& RequestLog()
{
    // Built on first use and shared by all callers. While recording is on it grows by one message
    // per request.
    static std::vector<AI_Message> log;
    return log;
}

void RecordRequests(bool on)
{
    g_recording = on;
    // Clears on switching off as well as on, so the log must be read before recording is stopped.
    RequestLog().clear();
}

} // namespace scripts::Camera
