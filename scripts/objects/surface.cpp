/*
 * Gives a caller one list of named calls into many object models, so that it can run their
 * procedures without knowing their signatures. Each row pairs a procedure's name with a small
 * function taking an actor and a number k. That function draws the procedure's arguments from k
 * through HostileInt and HostileFloat, or ignores k when there are none to draw, and drops the
 * results in locals. The actor serves as the object called on and often as a second object too.
 * SurfaceTable hands out the list; the rows keep nothing between calls.
 */
#include "scripts/objects/surface.h"
#include "scripts/objects/io_colorpulse.h"
#include "scripts/objects/io_objectswitch.h"
#include "scripts/objects/io_tentacletrigger.h"

#include "scripts/objects/hint_manager.h"
#include "scripts/objects/io_actiongroup.h"
#include "scripts/objects/io_alignpuzzle.h"
#include "scripts/objects/io_box.h"
#include "scripts/objects/io_breakable.h"
#include "scripts/objects/io_breakablecontainer.h"
#include "scripts/objects/io_contactreaction.h"
#include "scripts/objects/io_countdowntimer.h"
#include "scripts/objects/io_counterbalance.h"
#include "scripts/objects/io_crumblingfloor.h"
#include "scripts/objects/io_damageline.h"
#include "scripts/objects/io_damagezone.h"
#include "scripts/objects/io_enemybreakable.h"
#include "scripts/objects/io_enemyholder.h"
#include "scripts/objects/io_fallingbox.h"
#include "scripts/objects/io_floorswitch.h"
#include "scripts/objects/io_hazard.h"
#include "scripts/objects/io_homingpickup.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_mover.h"
#include "scripts/objects/io_movingdoor.h"
#include "scripts/objects/io_pickup.h"
#include "scripts/objects/io_portal.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/io_sequencepuzzle.h"
#include "scripts/objects/io_shuttle.h"
#include "scripts/objects/io_swayplatform.h"
#include "scripts/objects/io_teleportpoint.h"
#include "scripts/objects/io_thrower.h"
#include "scripts/objects/io_throwtarget.h"
#include "scripts/objects/io_timeattack.h"
#include "scripts/objects/io_trapezetrigger.h"
#include "scripts/objects/io_traps.h"
#include "scripts/objects/objects.h"
#include "scripts/objects/rotatingleverex.h"
#include "scripts/objects/swingpole.h"

namespace scripts::objects
{
namespace
{
// The name is a plain string that the compiler does not compare with the call beside it, so both
// must be changed together when a procedure is renamed. The lambdas capture nothing, so what a row
// passes on depends only on the actor and the k it is given. A row that needs no k leaves that
// parameter unnamed but must still accept it, so that all rows have one signature.
constexpr SurfaceRow kSurfaceRows[] = {
    {"IO_ActionGroup::fn_SendMessage",
     [](ObjRef actor, int k) { IO_ActionGroup::fn_SendMessage(actor, actor, HostileInt(k), HostileInt(k + 1), 0.0f); }},
    {"IO_ActionGroup::fn_SetUp", [](ObjRef actor, int k) { IO_ActionGroup::fn_SetUp(actor, HostileInt(k)); }},
    {"IO_ActionGroup::fn_StartMembers", [](ObjRef actor, int) { IO_ActionGroup::fn_StartMembers(actor); }},
    {"IO_ActionGroup::fn_Finish", [](ObjRef actor, int k) { IO_ActionGroup::fn_Finish(actor, HostileInt(k)); }},
    {"IO_ActionGroup::fn_Start", [](ObjRef actor, int) { IO_ActionGroup::fn_Start(actor); }},
    {"IO_ActionGroup::fn_Stop", [](ObjRef actor, int k) { IO_ActionGroup::fn_Stop(actor, HostileInt(k)); }},
    {"IO_ActionGroup::fn_Request", [](ObjRef actor, int) { IO_ActionGroup::fn_Request(actor); }},
    {"IO_ActionGroup::fn_Mem_Load", [](ObjRef actor, int) { IO_ActionGroup::fn_Mem_Load(actor); }},
    {"IO_ActionGroup::fn_Mem_Save", [](ObjRef actor, int) { IO_ActionGroup::fn_Mem_Save(actor); }},
    {"IO_Box::fn_Mem_Save", [](ObjRef actor, int) { IO_Box::fn_Mem_Save(actor); }},
    {"IO_Box::fn_Mem_Load", [](ObjRef actor, int) { IO_Box::fn_Mem_Load(actor); }},
    {"IO_Box::fn_Announce", [](ObjRef actor, int) { IO_Box::fn_Announce(actor); }},
    {"IO_Box::fn_NotifyMoved", [](ObjRef actor, int k) { IO_Box::fn_NotifyMoved(actor, HostileInt(k)); }},
    {"IO_Box::fn_ClearBlockers", [](ObjRef actor, int) { IO_Box::fn_ClearBlockers(actor); }},
    {"IO_Box::fn_Msg103", [](ObjRef actor, int) { IO_Box::fn_Msg103(actor); }},
    {"IO_Box::fn_UpdateGrid", [](ObjRef actor, int) { IO_Box::fn_UpdateGrid(actor); }},
    {"IO_Box::fn_FillGridRect",
     [](ObjRef actor, int k)
     {
         // Drawn once and used three times: with 2 at k and 5 at k + 1 the points are {2, 2, 0}
         // and {5, 2, 0}. Both have f as their second component, so the rectangle has no extent in
         // that direction, whatever k is.
         const float f = HostileFloat(k);
         IO_Box::fn_FillGridRect(actor, {f, f, 0}, {HostileFloat(k + 1), f, 0}, HostileInt(k));
     }},
    {"IO_Box::fn_IsAvailable",
     [](ObjRef actor, int)
     {
         // The result goes to a local that is not read: the row is there for the call itself. It
         // starts at 0, so the variable has a defined value even if the procedure returns without
         // writing it. Other rows with an out parameter follow the same pattern.
         std::int32_t out = 0;
         IO_Box::fn_IsAvailable(actor, &out);
     }},
    {"IO_Box::fn_GrabFace",
     [](ObjRef actor, int)
     {
         // The local must have the exact type the procedure writes through the pointer, here a
         // float; the address of an int would not convert to it.
         float out = 0;
         IO_Box::fn_GrabFace(actor, &out);
     }},
    {"IO_Box::fn_CanMove",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // The third component below is 0, so the direction lies flat. The first comes from k and
         // the second from k + 1; if both draws are 0 the procedure receives a zero vector, as
         // nothing here normalises or rejects it.
         const float f = HostileFloat(k);
         IO_Box::fn_CanMove(actor, &out, {f, HostileFloat(k + 1), 0});
     }},
    {"IO_Box::fn_FilterDirection",
     [](ObjRef actor, int k)
     {
         // The two integers come from neighbouring indexes, so they can differ within one call.
         // They are passed as drawn, with no limit to a range of directions, which leaves range
         // checks to the procedure.
         std::int32_t out = 0;
         IO_Box::fn_FilterDirection(actor, &out, HostileInt(k), HostileInt(k + 1));
     }},
    {"IO_Box::fn_Push",
     [](ObjRef actor, int k)
     {
         // Builds the same vector from k that the fn_CanMove row builds, but does not ask
         // fn_CanMove first. The push therefore arrives whether or not the box could move that
         // way.
         const float f = HostileFloat(k);
         IO_Box::fn_Push(actor, {f, HostileFloat(k + 1), 0});
     }},
    {"IO_Box::fn_GetOtherLength",
     [](ObjRef actor, int k)
     {
         float out = 0;
         IO_Box::fn_GetOtherLength(actor, &out, HostileFloat(k));
     }},
    {"IO_Box::fn_GetPushStartSound",
     [](ObjRef actor, int)
     {
         // An unsigned 32-bit value, the same type as the sound events the lever's Play reads. The
         // three push sound rows differ only in the procedure they call.
         std::uint32_t out = 0;
         IO_Box::fn_GetPushStartSound(actor, &out);
     }},
    {"IO_Box::fn_GetPushLoopSound",
     [](ObjRef actor, int)
     {
         std::uint32_t out = 0;
         IO_Box::fn_GetPushLoopSound(actor, &out);
     }},
    {"IO_Box::fn_GetPushStopSound",
     [](ObjRef actor, int)
     {
         std::uint32_t out = 0;
         IO_Box::fn_GetPushStopSound(actor, &out);
     }},
    {"IO_Box::fn_GetPushParam",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_Box::fn_GetPushParam(actor, &out);
     }},
    {"IO_Box::fn_HasSavedState",
     [](ObjRef actor, int)
     {
         // Neither saves nor loads first, so the question is put to the actor in whatever state
         // earlier calls left it.
         std::int32_t out = 0;
         IO_Box::fn_HasSavedState(actor, &out);
     }},
    {"IO_Box::fn_Shove", [](ObjRef actor, int) { IO_Box::fn_Shove(actor); }},
    {"IO_Box::fn_UpdateBlockers", [](ObjRef actor, int) { IO_Box::fn_UpdateBlockers(actor); }},
    {"IO_Box::fn_UpdateDust", [](ObjRef actor, int) { IO_Box::fn_UpdateDust(actor); }},
    {"IO_CountdownTimer::fn_SendTimeUp", [](ObjRef actor, int) { IO_CountdownTimer::fn_SendTimeUp(actor); }},
    {"IO_CountdownTimer::fn_PublishTime",
     [](ObjRef actor, int) { IO_CountdownTimer::fn_PublishTime(actor); }},
    {"IO_Manager::fn_RegisterIO", [](ObjRef actor, int k) { IO_Manager::fn_RegisterIO(actor, actor, HostileInt(k)); }},
    {"IO_Manager::fn_UnregisterIO", [](ObjRef actor, int k) { IO_Manager::fn_UnregisterIO(actor, HostileInt(k)); }},
    {"IO_Manager::fn_GetIO",
     [](ObjRef actor, int k)
     {
         // An object result starts as kNoObject, so a lookup that writes nothing leaves no object
         // rather than an unset reference. The number looked up is drawn from k, so it need not
         // belong to a registered object.
         ObjRef out = kNoObject;
         IO_Manager::fn_GetIO(actor, &out, HostileInt(k));
     }},
    {"IO_Manager::fn_RegisterGP", [](ObjRef actor, int) { IO_Manager::fn_RegisterGP(actor, actor); }},
    {"IO_Manager::fn_UnregisterGP", [](ObjRef actor, int k) { IO_Manager::fn_UnregisterGP(actor, HostileInt(k)); }},
    {"IO_Manager::fn_SendToGPs",
     [](ObjRef actor, int k)
     {
         // The braces initialise every field, so those other than id and i1 reach the procedure
         // with defined values rather than leftover stack contents.
         AI_Message message{};
         message.id = HostileInt(k);
         // Drawn from the index after the one used for id, so the parameter can vary apart from
         // the message number.
         message.i1 = HostileInt(k + 1);
         IO_Manager::fn_SendToGPs(actor, message);
     }},
    {"IO_Manager::fn_AddTypedIO", [](ObjRef actor, int k) { IO_Manager::fn_AddTypedIO(actor, HostileInt(k), actor); }},
    {"IO_Manager::fn_RemoveTypedIO",
     [](ObjRef actor, int k) { IO_Manager::fn_RemoveTypedIO(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"IO_Manager::fn_GetIOType",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         IO_Manager::fn_GetIOType(actor, &out, HostileInt(k));
     }},
    {"IO_Manager::fn_GetTypedIOCount",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         IO_Manager::fn_GetTypedIOCount(actor, &out, HostileInt(k));
     }},
    {"IO_Manager::fn_GetTypedIO",
     [](ObjRef actor, int k)
     {
         // The second number comes from k + 2, not k + 1: with k = 3 the draws are at 3 and 5,
         // while the fn_RemoveTypedIO row draws at 3 and 4. The first draw has the same index as
         // in the fn_GetTypedIOCount row, but that count is not asked here to limit the second
         // number.
         ObjRef out = kNoObject;
         IO_Manager::fn_GetTypedIO(actor, &out, HostileInt(k), HostileInt(k + 2));
     }},
    {"IO_Manager::fn_FindNearestIO",
     [](ObjRef actor, int k)
     {
         ObjRef out = kNoObject;
         // With k = 4, the float drawn at 4 fills the whole point, the first component of the
         // second vector and the next argument; the last three floats are drawn at 5, 6 and 7. The
         // integers come from 4 and 5. The four plain floats at the end have one type, so the
         // compiler would not notice if two were swapped.
         const float f = HostileFloat(k);
         IO_Manager::fn_FindNearestIO(actor, &out, HostileInt(k), HostileInt(k + 1), {f, f, f}, {f, 0.0f, 0.0f}, f,
                                      HostileFloat(k + 1), HostileFloat(k + 2), HostileFloat(k + 3));
     }},
    {"IO_Manager::fn_FindThrowTarget",
     [](ObjRef actor, int k)
     {
         ObjRef out = kNoObject;
         // The first vector repeats f in all components. The second takes the draw at k + 1 as its
         // first component: with 2 at k and 5 at k + 1 it is {5, 2, 0}. It is passed at whatever
         // length it has.
         const float f = HostileFloat(k);
         IO_Manager::fn_FindThrowTarget(actor, &out, {f, f, f}, {HostileFloat(k + 1), f, 0.0f}, HostileInt(k),
                                        HostileInt(k + 1));
     }},
    {"IO_Manager::fn_BreakIOsAlongSegment",
     [](ObjRef actor, int k)
     {
         // The ends share f as their third component, so the segment runs level in it: with 2 at k
         // and 5 at k + 1 it goes from {2, 2, 2} to {5, 0, 2}. When both draws are 0 the ends
         // coincide and the segment has no length.
         const float f = HostileFloat(k);
         IO_Manager::fn_BreakIOsAlongSegment(actor, {f, f, f}, {HostileFloat(k + 1), 0.0f, f});
     }},
    {"IO_Manager::fn_SetTypedIOGridCells",
     [](ObjRef actor, int k) { IO_Manager::fn_SetTypedIOGridCells(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"IO_Manager::fn_FindInteractionIO",
     [](ObjRef actor, int k)
     {
         ObjRef out = kNoObject;
         const float f = HostileFloat(k);
         // When the integer drawn at k is exactly 1 the search is made for kMainActor, otherwise
         // for the actor itself, so both cases occur only if the draws include a 1. The fixed 1 in
         // the vector keeps it from being zero: with a float draw of 0 it is {0, 1, 0}.
         IO_Manager::fn_FindInteractionIO(actor, &out, HostileInt(k) == 1 ? kMainActor : actor, {f, 1, 0},
                                          HostileFloat(k + 1));
     }},
    {"IO_Manager::fn_GetInteractGrabPoint",
     [](ObjRef actor, int)
     {
         // The three fn_GetInteract rows ask straight away: none of them runs fn_FindInteractionIO
         // first, so nothing in the row prepares the actor for the question.
         MATH_Vector out{};
         IO_Manager::fn_GetInteractGrabPoint(actor, &out);
     }},
    {"IO_Manager::fn_GetInteractNormal",
     [](ObjRef actor, int)
     {
         MATH_Vector out{};
         IO_Manager::fn_GetInteractNormal(actor, &out);
     }},
    {"IO_Manager::fn_GetInteractWidth",
     [](ObjRef actor, int)
     {
         // The width comes back as an unsigned 32-bit integer and not as a float, so a float local
         // like the one in the grab distance rows would not compile here.
         std::uint32_t out = 0;
         IO_Manager::fn_GetInteractWidth(actor, &out);
     }},
    {"IO_MovingDoor::fn_SnapToEnd", [](ObjRef actor, int) { IO_MovingDoor::fn_SnapToEnd(actor); }},
    {"IO_MovingDoor::fn_StartMotion", [](ObjRef actor, int) { IO_MovingDoor::fn_StartMotion(actor); }},
    {"IO_MovingDoor::fn_Mem_Save", [](ObjRef actor, int) { IO_MovingDoor::fn_Mem_Save(actor); }},
    {"IO_MovingDoor::fn_Mem_Load", [](ObjRef actor, int) { IO_MovingDoor::fn_Mem_Load(actor); }},
    {"IO_MovingDoor::fn_SetGridAlongSegment",
     [](ObjRef actor, int k)
     {
         // With 2 at k and 5 at k + 1 the segment runs from {2, 0, 0} to {5, 2, 0}. Unlike the two
         // points of the fn_FillGridRect row, these differ in the second component too unless f is
         // 0. The last argument is an integer drawn at the same index k.
         const float f = HostileFloat(k);
         IO_MovingDoor::fn_SetGridAlongSegment(actor, {f, 0, 0}, {HostileFloat(k + 1), f, 0}, HostileInt(k));
     }},
    {"IO_MovingDoor::fn_GridOpen", [](ObjRef actor, int) { IO_MovingDoor::fn_GridOpen(actor); }},
    {"RotatingLeverEx::fn_GetGrabDistance",
     [](ObjRef actor, int)
     {
         // The RotatingLeverEx rows and the IO_RotatingLever rows further down are called alike
         // where they share a name, apart from fn_SendLimitMessages, which takes two integers here
         // and one there. The row goes straight to the procedure and does not run the lever's
         // set-up or start functions beforehand.
         float out = 0;
         RotatingLeverEx::fn_GetGrabDistance(actor, &out);
     }},
    {"RotatingLeverEx::fn_Activate",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         RotatingLeverEx::fn_Activate(actor, &out);
     }},
    {"RotatingLeverEx::fn_GetTurnSpeed",
     [](ObjRef actor, int k)
     {
         // The actor is passed twice, as the lever and as the second object, so the procedure
         // works with one object in both roles. The float and the integer are drawn at the same
         // index, so the two cannot be varied separately.
         float out = 0;
         RotatingLeverEx::fn_GetTurnSpeed(actor, &out, actor, HostileFloat(k), HostileInt(k));
     }},
    {"RotatingLeverEx::fn_Rotate",
     [](ObjRef actor, int k)
     {
         // Calls fn_Rotate without fn_CanTurn or fn_Activate before it, so the turn can reach a
         // lever that was not activated.
         float out = 0;
         RotatingLeverEx::fn_Rotate(actor, &out, HostileFloat(k), HostileInt(k));
     }},
    {"RotatingLeverEx::fn_IsAtStop",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         RotatingLeverEx::fn_IsAtStop(actor, &out);
     }},
    {"RotatingLeverEx::fn_CanTurn",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         RotatingLeverEx::fn_CanTurn(actor, &out, {HostileFloat(k), HostileFloat(k + 1), 0});
     }},
    {"RotatingLeverEx::fn_Release",
     [](ObjRef actor, int)
     {
         // Can run with no fn_Activate before it: the row does not check for one, so a release may
         // be the first call a lever gets.
         std::int32_t out = 0;
         RotatingLeverEx::fn_Release(actor, &out);
     }},
    {"RotatingLeverEx::fn_SetAngle",
     [](ObjRef actor, int k) { RotatingLeverEx::fn_SetAngle(actor, HostileFloat(k)); }},
    {"RotatingLeverEx::fn_HasSavedState",
     [](ObjRef actor, int)
     {
         // The next rows call fn_Mem_Save and fn_Mem_Load directly; in the lever's own tracks
         // these run from bhv_Save and bhv_Start.
         std::int32_t out = 0;
         RotatingLeverEx::fn_HasSavedState(actor, &out);
     }},
    {"RotatingLeverEx::fn_Mem_Save", [](ObjRef actor, int) { RotatingLeverEx::fn_Mem_Save(actor); }},
    {"RotatingLeverEx::fn_Mem_Load", [](ObjRef actor, int) { RotatingLeverEx::fn_Mem_Load(actor); }},
    {"RotatingLeverEx::fn_Announce", [](ObjRef actor, int) { RotatingLeverEx::fn_Announce(actor); }},
    {"RotatingLeverEx::fn_SendStepMessages", [](ObjRef actor, int k)
     { RotatingLeverEx::fn_SendStepMessages(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"RotatingLeverEx::fn_SendLimitMessages", [](ObjRef actor, int k)
     { RotatingLeverEx::fn_SendLimitMessages(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"RotatingLeverEx::fn_SendEventValue",
     [](ObjRef actor, int k) { RotatingLeverEx::fn_SendEventValue(actor, HostileInt(k)); }},
    {"IO_RotatingLever::fn_GetGrabDistance",
     [](ObjRef actor, int)
     {
         // Same call as in the RotatingLeverEx group, but into another namespace with its own
         // procedures; the qualifier matters, since the names are otherwise identical.
         float out = 0;
         IO_RotatingLever::fn_GetGrabDistance(actor, &out);
     }},
    {"IO_RotatingLever::fn_Activate",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_RotatingLever::fn_Activate(actor, &out);
     }},
    {"IO_RotatingLever::fn_GetTurnSpeed",
     [](ObjRef actor, int k)
     {
         float out = 0;
         IO_RotatingLever::fn_GetTurnSpeed(actor, &out, actor, HostileFloat(k), HostileInt(k));
     }},
    {"IO_RotatingLever::fn_Rotate",
     [](ObjRef actor, int k)
     {
         float out = 0;
         IO_RotatingLever::fn_Rotate(actor, &out, HostileFloat(k), HostileInt(k));
     }},
    {"IO_RotatingLever::fn_IsAtStop",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_RotatingLever::fn_IsAtStop(actor, &out);
     }},
    {"IO_RotatingLever::fn_CanTurn",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         IO_RotatingLever::fn_CanTurn(actor, &out, {HostileFloat(k), HostileFloat(k + 1), 0});
     }},
    {"IO_RotatingLever::fn_Release",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_RotatingLever::fn_Release(actor, &out);
     }},
    {"IO_RotatingLever::fn_SetAngle",
     [](ObjRef actor, int k) { IO_RotatingLever::fn_SetAngle(actor, HostileFloat(k)); }},
    {"IO_RotatingLever::fn_Mem_Save", [](ObjRef actor, int) { IO_RotatingLever::fn_Mem_Save(actor); }},
    {"IO_RotatingLever::fn_Mem_Load", [](ObjRef actor, int) { IO_RotatingLever::fn_Mem_Load(actor); }},
    {"IO_RotatingLever::fn_Announce", [](ObjRef actor, int) { IO_RotatingLever::fn_Announce(actor); }},
    {"IO_RotatingLever::fn_SendStepValue",
     [](ObjRef actor, int k) { IO_RotatingLever::fn_SendStepValue(actor, HostileInt(k)); }},
    {"IO_RotatingLever::fn_SendLimitMessages",
     [](ObjRef actor, int k) { IO_RotatingLever::fn_SendLimitMessages(actor, HostileInt(k)); }},
    {"IO_RotatingLever::fn_SendEventValue",
     [](ObjRef actor, int k) { IO_RotatingLever::fn_SendEventValue(actor, HostileInt(k)); }},
    {"IO_RotatingLever::fn_PlaceActor",
     [](ObjRef actor, int k) { IO_RotatingLever::fn_PlaceActor(actor, actor, HostileFloat(k), HostileFloat(k + 1)); }},
    {"IO_RotatingLever::fn_HasSavedState",
     [](ObjRef actor, int)
     {
         // Stands after this group's save and load rows, whereas in the RotatingLeverEx group it
         // stands before them; a caller that walks the rows in order therefore asks at a different
         // point.
         std::int32_t out = 0;
         IO_RotatingLever::fn_HasSavedState(actor, &out);
     }},
    {"IO_FloorSwitch::fn_Mem_Save", [](ObjRef actor, int) { IO_FloorSwitch::fn_Mem_Save(actor); }},
    {"IO_FloorSwitch::fn_Mem_Load", [](ObjRef actor, int) { IO_FloorSwitch::fn_Mem_Load(actor); }},
    {"IO_FloorSwitch::fn_Announce", [](ObjRef actor, int) { IO_FloorSwitch::fn_Announce(actor); }},
    {"IO_ThrowTarget::fn_SetActiveStatus",
     [](ObjRef actor, int k) { IO_ThrowTarget::fn_SetActiveStatus(actor, HostileInt(k)); }},
    {"IO_ThrowTarget::fn_IsSingleUse",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_ThrowTarget::fn_IsSingleUse(actor, &out);
     }},
    {"IO_ThrowTarget::fn_Mem_Save", [](ObjRef actor, int) { IO_ThrowTarget::fn_Mem_Save(actor); }},
    {"IO_ThrowTarget::fn_Mem_Load", [](ObjRef actor, int) { IO_ThrowTarget::fn_Mem_Load(actor); }},
    {"IO_TeleportPoint::fn_Mem_Save", [](ObjRef actor, int) { IO_TeleportPoint::fn_Mem_Save(actor); }},
    {"IO_TeleportPoint::fn_Mem_Load", [](ObjRef actor, int) { IO_TeleportPoint::fn_Mem_Load(actor); }},
    {"IO_Breakable::fn_Mem_Save", [](ObjRef actor, int) { IO_Breakable::fn_Mem_Save(actor); }},
    {"IO_Breakable::fn_Mem_Load", [](ObjRef actor, int) { IO_Breakable::fn_Mem_Load(actor); }},
    {"IO_Breakable::fn_SpawnDebris",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_Breakable::fn_SpawnDebris(actor, &out);
     }},
    {"IO_Breakable::fn_ShowBroken", [](ObjRef actor, int) { IO_Breakable::fn_ShowBroken(actor); }},
    {"IO_Breakable::fn_ShowIntact", [](ObjRef actor, int) { IO_Breakable::fn_ShowIntact(actor); }},
    {"IO_Breakable::fn_RemoveCollision", [](ObjRef actor, int) { IO_Breakable::fn_RemoveCollision(actor); }},
    {"IO_Breakable::fn_NotifyTargets", [](ObjRef actor, int) { IO_Breakable::fn_NotifyTargets(actor); }},
    {"IO_BreakableContainer::fn_Break", [](ObjRef actor, int) { IO_BreakableContainer::fn_Break(actor); }},
    {"IO_BreakableContainer::fn_BreakBySweep", [](ObjRef actor, int) { IO_BreakableContainer::fn_BreakBySweep(actor); }},
    {"IO_BreakableContainer::fn_BlockCell", [](ObjRef actor, int) { IO_BreakableContainer::fn_BlockCell(actor); }},
    {"IO_BreakableContainer::fn_UnblockCell", [](ObjRef actor, int) { IO_BreakableContainer::fn_UnblockCell(actor); }},
    {"IO_BreakableContainer::fn_GiveContent", [](ObjRef actor, int) { IO_BreakableContainer::fn_GiveContent(actor); }},
    {"IO_BreakableContainer::fn_TakeBackContent", [](ObjRef actor, int) { IO_BreakableContainer::fn_TakeBackContent(actor); }},
    {"IO_BreakableContainer::fn_GiveObject", [](ObjRef actor, int) { IO_BreakableContainer::fn_GiveObject(actor); }},
    {"IO_BreakableContainer::fn_GiveWeapon", [](ObjRef actor, int) { IO_BreakableContainer::fn_GiveWeapon(actor); }},
    {"IO_BreakableContainer::fn_ShowReplacement", [](ObjRef actor, int) { IO_BreakableContainer::fn_ShowReplacement(actor); }},
    {"IO_BreakableContainer::fn_Mem_Save", [](ObjRef actor, int) { IO_BreakableContainer::fn_Mem_Save(actor); }},
    {"IO_BreakableContainer::fn_Mem_Load", [](ObjRef actor, int) { IO_BreakableContainer::fn_Mem_Load(actor); }},
    {"IO_BreakableContainer::fn_IsBroken",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_BreakableContainer::fn_IsBroken(actor, &out);
     }},
    {"IO_BreakableContainer::fn_NotifyHintManager",
     [](ObjRef actor, int k) { IO_BreakableContainer::fn_NotifyHintManager(actor, HostileInt(k)); }},
    {"IO_BreakableContainer::fn_SetProgressFlag",
     [](ObjRef actor, int k) { IO_BreakableContainer::fn_SetProgressFlag(actor, HostileInt(k)); }},
    {"IO_AlignPuzzle::fn_Mem_Save", [](ObjRef actor, int) { IO_AlignPuzzle::fn_Mem_Save(actor); }},
    {"IO_AlignPuzzle::fn_Mem_Load", [](ObjRef actor, int) { IO_AlignPuzzle::fn_Mem_Load(actor); }},
    {"IO_AlignPuzzle::fn_InitLinks", [](ObjRef actor, int) { IO_AlignPuzzle::fn_InitLinks(actor); }},
    {"IO_AlignPuzzle::fn_InitVisuals", [](ObjRef actor, int) { IO_AlignPuzzle::fn_InitVisuals(actor); }},
    {"IO_AlignPuzzle::fn_Request", [](ObjRef actor, int) { IO_AlignPuzzle::fn_Request(actor); }},
    {"IO_AlignPuzzle::fn_CheckAngle",
     [](ObjRef actor, int)
     {
         // The angle check, the toggle check and fn_IsSolved are asked in separate rows, each with
         // a fresh 0, so no answer from one is carried into the next. Contrast the fni_AskPlayer
         // row at the end, where one variable serves several calls.
         std::int32_t out = 0;
         IO_AlignPuzzle::fn_CheckAngle(actor, &out);
     }},
    {"IO_AlignPuzzle::fn_CheckToggle",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_AlignPuzzle::fn_CheckToggle(actor, &out);
     }},
    {"IO_AlignPuzzle::fn_IsSolved",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_AlignPuzzle::fn_IsSolved(actor, &out);
     }},
    {"IO_AlignPuzzle::fn_ElementFeedback",
     [](ObjRef actor, int k) { IO_AlignPuzzle::fn_ElementFeedback(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"IO_AlignPuzzle::fn_SetLink",
     [](ObjRef actor, int k)
     { IO_AlignPuzzle::fn_SetLink(actor, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2)); }},
    {"IO_AlignPuzzle::fn_StartFade", [](ObjRef actor, int k) { IO_AlignPuzzle::fn_StartFade(actor, HostileInt(k)); }},
    {"IO_AlignPuzzle::fn_SetGlow", [](ObjRef actor, int k) { IO_AlignPuzzle::fn_SetGlow(actor, HostileFloat(k)); }},
    {"IO_AlignPuzzle::fn_NormaliseAngle",
     [](ObjRef actor, int k)
     {
         // Input and result are separate: the drawn angle goes in by value and the answer comes
         // back through out. The draw is not brought into any range before the call.
         float out = 0.0f;
         IO_AlignPuzzle::fn_NormaliseAngle(actor, &out, HostileFloat(k));
     }},
    {"IO_ContactReaction::fn_CheckReady",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_ContactReaction::fn_CheckReady(actor, &out);
     }},
    {"IO_ContactReaction::fn_Mem_Save", [](ObjRef actor, int) { IO_ContactReaction::fn_Mem_Save(actor); }},
    {"IO_ContactReaction::fn_Mem_Load", [](ObjRef actor, int) { IO_ContactReaction::fn_Mem_Load(actor); }},
    {"IO_CounterBalance::fn_MoveRHS",
     [](ObjRef actor, int k)
     {
         // The rows for the two sides take their float at the same index, so one k asks both for
         // the same amount. What done receives is not looked at, and the row makes a single call;
         // it does not repeat until the move is finished.
         std::int32_t done = 0;
         IO_CounterBalance::fn_MoveRHS(actor, &done, HostileFloat(k));
     }},
    {"IO_CounterBalance::fn_MoveLHS",
     [](ObjRef actor, int k)
     {
         std::int32_t done = 0;
         IO_CounterBalance::fn_MoveLHS(actor, &done, HostileFloat(k));
     }},
    {"IO_CounterBalance::fn_RHS_PlaySound_End",
     [](ObjRef actor, int k) { IO_CounterBalance::fn_RHS_PlaySound_End(actor, HostileInt(k)); }},
    {"IO_CounterBalance::fn_LHS_PlaySound_End",
     [](ObjRef actor, int k) { IO_CounterBalance::fn_LHS_PlaySound_End(actor, HostileInt(k)); }},
    {"IO_CounterBalance::fn_PlayStartSoundsRHS", [](ObjRef actor, int) { IO_CounterBalance::fn_PlayStartSoundsRHS(actor); }},
    {"IO_CounterBalance::fn_PlayStartSoundsLHS", [](ObjRef actor, int) { IO_CounterBalance::fn_PlayStartSoundsLHS(actor); }},
    {"IO_CounterBalance::fn_PlaySound",
     [](ObjRef actor, int k)
     { IO_CounterBalance::fn_PlaySound(actor, HostileInt(k), static_cast<std::uint32_t>(HostileInt(k + 1)), actor); }},
    {"IO_CounterBalance::fn_SendEvents", [](ObjRef actor, int k) { IO_CounterBalance::fn_SendEvents(actor, HostileInt(k)); }},
    {"IO_CounterBalance::fn_SendRHSMessages", [](ObjRef actor, int) { IO_CounterBalance::fn_SendRHSMessages(actor); }},
    {"IO_CounterBalance::fn_SendLHSMessages", [](ObjRef actor, int) { IO_CounterBalance::fn_SendLHSMessages(actor); }},
    {"IO_CounterBalance::fn_UpdateSide",
     [](ObjRef actor, int)
     {
         // Called once, not once per side: the procedure gets no argument that tells it which side
         // is meant.
         std::int32_t out = 0;
         IO_CounterBalance::fn_UpdateSide(actor, &out);
     }},
    {"IO_CounterBalance::fn_Mem_Save", [](ObjRef actor, int) { IO_CounterBalance::fn_Mem_Save(actor); }},
    {"IO_CrumblingFloor::fn_Mem_Save", [](ObjRef actor, int) { IO_CrumblingFloor::fn_Mem_Save(actor); }},
    {"IO_CrumblingFloor::fn_Mem_Load", [](ObjRef actor, int) { IO_CrumblingFloor::fn_Mem_Load(actor); }},
    {"IO_CrumblingFloor::fn_SetTilesFalling",
     [](ObjRef actor, int k) { IO_CrumblingFloor::fn_SetTilesFalling(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"IO_CrumblingFloor::fn_ShakeTile",
     [](ObjRef actor, int k) { IO_CrumblingFloor::fn_ShakeTile(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"IO_DamageLine::fn_StartLine", [](ObjRef actor, int) { IO_DamageLine::fn_StartLine(actor); }},
    {"IO_DamageZone::fn_IsSpared",
     [](ObjRef actor, int)
     {
         // The actor stands for the zone and for the object tested against it, so the zone is
         // asked about itself.
         std::int32_t out = 0;
         IO_DamageZone::fn_IsSpared(actor, &out, actor);
     }},
    {"IO_EnemyBreakable::fn_CountHit", [](ObjRef actor, int) { IO_EnemyBreakable::fn_CountHit(actor); }},
    {"IO_EnemyBreakable::fn_Break", [](ObjRef actor, int) { IO_EnemyBreakable::fn_Break(actor); }},
    {"IO_EnemyBreakable::fn_SendBreakMessages", [](ObjRef actor, int) { IO_EnemyBreakable::fn_SendBreakMessages(actor); }},
    {"IO_EnemyBreakable::fn_PiecesBroken", [](ObjRef actor, int) { IO_EnemyBreakable::fn_PiecesBroken(actor); }},
    {"IO_EnemyBreakable::fn_PiecesWhole", [](ObjRef actor, int) { IO_EnemyBreakable::fn_PiecesWhole(actor); }},
    {"IO_EnemyBreakable::fn_Mem_Save", [](ObjRef actor, int) { IO_EnemyBreakable::fn_Mem_Save(actor); }},
    {"IO_EnemyBreakable::fn_Mem_Load", [](ObjRef actor, int) { IO_EnemyBreakable::fn_Mem_Load(actor); }},
    {"IO_EnemyHolder::fn_ClearWeaponCopy", [](ObjRef actor, int) { IO_EnemyHolder::fn_ClearWeaponCopy(actor); }},
    {"IO_EnemyHolder::fn_Start", [](ObjRef actor, int) { IO_EnemyHolder::fn_Start(actor); }},
    {"IO_EnemyHolder::fn_MakeWeaponCopy", [](ObjRef actor, int) { IO_EnemyHolder::fn_MakeWeaponCopy(actor); }},
    {"IO_EnemyHolder::fn_ApplyShapeMode", [](ObjRef actor, int) { IO_EnemyHolder::fn_ApplyShapeMode(actor); }},
    {"IO_EnemyHolder::fn_PickShape", [](ObjRef actor, int) { IO_EnemyHolder::fn_PickShape(actor); }},
    {"IO_EnemyHolder::fn_Animate", [](ObjRef actor, int) { IO_EnemyHolder::fn_Animate(actor); }},
    {"IO_EnemyHolder::fn_RemoveWeaponCopy", [](ObjRef actor, int) { IO_EnemyHolder::fn_RemoveWeaponCopy(actor); }},
    {"IO_EnemyHolder::fn_CheckPlayerInside",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_EnemyHolder::fn_CheckPlayerInside(actor, &out);
     }},
    {"IO_EnemyHolder::fn_Release",
     [](ObjRef actor, int)
     {
         // Release is called without fn_CheckPlayerInside, which has a row of its own, so that
         // answer is not consulted here.
         std::int32_t out = 0;
         IO_EnemyHolder::fn_Release(actor, &out);
     }},
    {"IO_FallingBox::fn_StartFall", [](ObjRef actor, int) { IO_FallingBox::fn_StartFall(actor); }},
    {"IO_FallingBox::fn_StopFall", [](ObjRef actor, int) { IO_FallingBox::fn_StopFall(actor); }},
    {"IO_FallingBox::fn_SendStartMessages", [](ObjRef actor, int) { IO_FallingBox::fn_SendStartMessages(actor); }},
    {"IO_FallingBox::fn_SendLandMessages", [](ObjRef actor, int) { IO_FallingBox::fn_SendLandMessages(actor); }},
    {"IO_FallingBox::fn_Mem_Save", [](ObjRef actor, int) { IO_FallingBox::fn_Mem_Save(actor); }},
    {"IO_FallingBox::fn_Mem_Load", [](ObjRef actor, int) { IO_FallingBox::fn_Mem_Load(actor); }},
    {"IO_Hazard::fn_BuildHurtMessage",
     [](ObjRef actor, int)
     {
         // The message is built into a freshly initialised local and goes no further: the row does
         // not send it. The actor is both the hazard and the second object argument.
         AI_Message out{};
         IO_Hazard::fn_BuildHurtMessage(actor, &out, actor);
     }},
    {"IO_Hazard::fn_Mem_Save", [](ObjRef actor, int) { IO_Hazard::fn_Mem_Save(actor); }},
    {"IO_Hazard::fn_Mem_Load", [](ObjRef actor, int) { IO_Hazard::fn_Mem_Load(actor); }},
    {"IO_HomingPickup::fn_Activate", [](ObjRef actor, int) { IO_HomingPickup::fn_Activate(actor); }},
    {"IO_HomingPickup::fn_Cancel", [](ObjRef actor, int) { IO_HomingPickup::fn_Cancel(actor); }},
    {"IO_HomingPickup::fn_Report", [](ObjRef actor, int) { IO_HomingPickup::fn_Report(actor); }},
    {"IO_Mover::fn_HasSavedState",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_Mover::fn_HasSavedState(actor, &out);
     }},
    {"IO_Mover::fn_RecordStartPositions", [](ObjRef actor, int) { IO_Mover::fn_RecordStartPositions(actor); }},
    {"IO_Mover::fn_SetStep", [](ObjRef actor, int k) { IO_Mover::fn_SetStep(actor, HostileInt(k)); }},
    {"IO_Mover::fn_Mem_Save", [](ObjRef actor, int) { IO_Mover::fn_Mem_Save(actor); }},
    {"IO_Mover::fn_Mem_Load", [](ObjRef actor, int) { IO_Mover::fn_Mem_Load(actor); }},
    {"IO_Mover::fn_Announce", [](ObjRef actor, int) { IO_Mover::fn_Announce(actor); }},
    {"IO_Mover::fn_Finished", [](ObjRef actor, int) { IO_Mover::fn_Finished(actor); }},
    {"IO_Pickup::fn_GiveReward", [](ObjRef actor, int) { IO_Pickup::fn_GiveReward(actor); }},
    {"IO_Pickup::fn_IsRewardPickup",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_Pickup::fn_IsRewardPickup(actor, &out);
     }},
    {"IO_Pickup::fn_ActivateReceiver", [](ObjRef actor, int) { IO_Pickup::fn_ActivateReceiver(actor); }},
    {"IO_Pickup::fn_GetPickupMode",
     [](ObjRef actor, int)
     {
         // The mode is written as a float, not as an integer, so out differs in type from the one
         // in the fn_IsRewardPickup row; an int here would not compile.
         float out = 0;
         IO_Pickup::fn_GetPickupMode(actor, &out);
     }},
    {"IO_Pickup::fn_Mem_Save", [](ObjRef actor, int) { IO_Pickup::fn_Mem_Save(actor); }},
    {"IO_Pickup::fn_Mem_Load", [](ObjRef actor, int) { IO_Pickup::fn_Mem_Load(actor); }},
    {"IO_Portal::fn_Announce", [](ObjRef actor, int) { IO_Portal::fn_Announce(actor); }},
    {"IO_Portal::fn_SwitchSectors", [](ObjRef actor, int) { IO_Portal::fn_SwitchSectors(actor); }},
    {"IO_Portal::fn_SelectSlot", [](ObjRef actor, int k) { IO_Portal::fn_SelectSlot(actor, HostileInt(k)); }},
    {"IO_Portal::fn_GrantUpgrade", [](ObjRef actor, int) { IO_Portal::fn_GrantUpgrade(actor); }},
    {"IO_Portal::fn_SendOn", [](ObjRef actor, int) { IO_Portal::fn_SendOn(actor, actor); }},
    {"IO_Portal::fn_MoveActorToDestination", [](ObjRef actor, int) { IO_Portal::fn_MoveActorToDestination(actor); }},
    {"IO_Portal::fn_AdvanceGameStage", [](ObjRef actor, int) { IO_Portal::fn_AdvanceGameStage(actor); }},
    {"IO_Portal::fn_Stop", [](ObjRef actor, int) { IO_Portal::fn_Stop(actor); }},
    {"IO_SequencePuzzle::fn_Solve", [](ObjRef actor, int) { IO_SequencePuzzle::fn_Solve(actor); }},
    {"IO_SequencePuzzle::fn_RaiseCinematicFlag", [](ObjRef actor, int) { IO_SequencePuzzle::fn_RaiseCinematicFlag(actor); }},
    {"IO_SequencePuzzle::fn_Request", [](ObjRef actor, int) { IO_SequencePuzzle::fn_Request(actor); }},
    {"IO_SequencePuzzle::fn_Mem_Save", [](ObjRef actor, int) { IO_SequencePuzzle::fn_Mem_Save(actor); }},
    {"IO_SequencePuzzle::fn_Mem_Load", [](ObjRef actor, int) { IO_SequencePuzzle::fn_Mem_Load(actor); }},
    {"IO_SequencePuzzle::fn_LightElement",
     [](ObjRef actor, int k) { IO_SequencePuzzle::fn_LightElement(actor, HostileInt(k)); }},
    {"IO_SequencePuzzle::fn_PutOutElement",
     [](ObjRef actor, int k) { IO_SequencePuzzle::fn_PutOutElement(actor, HostileInt(k)); }},
    {"IO_Shuttle::fn_Begin", [](ObjRef actor, int) { IO_Shuttle::fn_Begin(actor); }},
    {"IO_Shuttle::fn_Mem_Save", [](ObjRef actor, int) { IO_Shuttle::fn_Mem_Save(actor); }},
    {"IO_Shuttle::fn_Mem_Load", [](ObjRef actor, int) { IO_Shuttle::fn_Mem_Load(actor); }},
    {"IO_Shuttle::fn_SetAxis", [](ObjRef actor, int) { IO_Shuttle::fn_SetAxis(actor); }},
    {"IO_Shuttle::fn_ComputeLegAngle", [](ObjRef actor, int) { IO_Shuttle::fn_ComputeLegAngle(actor); }},
    {"IO_SwayPlatform::fn_GetActorOffset",
     [](ObjRef actor, int)
     {
         // Platform and actor are the same object, so the offset is asked for an object against
         // itself.
         float out = 0;
         IO_SwayPlatform::fn_GetActorOffset(actor, &out, actor);
     }},
    {"IO_Thrower::fn_Activate", [](ObjRef actor, int) { IO_Thrower::fn_Activate(actor); }},
    {"IO_Thrower::fn_Deactivate", [](ObjRef actor, int) { IO_Thrower::fn_Deactivate(actor); }},
    {"IO_Thrower::fn_StartIdle", [](ObjRef actor, int) { IO_Thrower::fn_StartIdle(actor); }},
    {"IO_Thrower::fn_StopIdle", [](ObjRef actor, int) { IO_Thrower::fn_StopIdle(actor); }},
    {"IO_Thrower::fn_StartWindUp", [](ObjRef actor, int) { IO_Thrower::fn_StartWindUp(actor); }},
    {"IO_Thrower::fn_LoadProjectile", [](ObjRef actor, int) { IO_Thrower::fn_LoadProjectile(actor); }},
    {"IO_Thrower::fn_StartThrow", [](ObjRef actor, int) { IO_Thrower::fn_StartThrow(actor); }},
    {"IO_Thrower::fn_Aim", [](ObjRef actor, int) { IO_Thrower::fn_Aim(actor); }},
    {"IO_Thrower::fn_Launch", [](ObjRef actor, int) { IO_Thrower::fn_Launch(actor); }},
    {"IO_Thrower::fn_EndThrow", [](ObjRef actor, int) { IO_Thrower::fn_EndThrow(actor); }},
    {"IO_Thrower::fn_StartTaunt", [](ObjRef actor, int) { IO_Thrower::fn_StartTaunt(actor); }},
    {"IO_Thrower::fn_GoToMount", [](ObjRef actor, int k) { IO_Thrower::fn_GoToMount(actor, HostileInt(k)); }},
    {"IO_TimeAttack::fn_StartTimeAttack", [](ObjRef actor, int) { IO_TimeAttack::fn_StartTimeAttack(actor); }},
    {"IO_TimeAttack::fn_Checkpoint", [](ObjRef actor, int) { IO_TimeAttack::fn_Checkpoint(actor); }},
    {"IO_TimeAttack::fn_UpdateLiveScore", [](ObjRef actor, int) { IO_TimeAttack::fn_UpdateLiveScore(actor); }},
    {"IO_TimeAttack::fn_TimerStop", [](ObjRef actor, int) { IO_TimeAttack::fn_TimerStop(actor); }},
    {"IO_TimeAttack::fn_StartRound", [](ObjRef actor, int k) { IO_TimeAttack::fn_StartRound(actor, HostileInt(k)); }},
    {"IO_TimeAttack::fn_NextRound", [](ObjRef actor, int k) { IO_TimeAttack::fn_NextRound(actor, HostileInt(k)); }},
    {"IO_TimeAttack::fn_EndRound", [](ObjRef actor, int k) { IO_TimeAttack::fn_EndRound(actor, HostileInt(k)); }},
    {"IO_TimeAttack::fn_Finish", [](ObjRef actor, int k) { IO_TimeAttack::fn_Finish(actor, HostileInt(k)); }},
    {"IO_TimeAttack::fn_WakeRound", [](ObjRef actor, int k) { IO_TimeAttack::fn_WakeRound(actor, HostileInt(k)); }},
    {"IO_TimeAttack::fn_StopRound", [](ObjRef actor, int k) { IO_TimeAttack::fn_StopRound(actor, HostileInt(k)); }},
    {"IO_TimeAttack::fn_SetDisplayScore", [](ObjRef actor, int k) { IO_TimeAttack::fn_SetDisplayScore(actor, HostileInt(k)); }},
    {"IO_TimeAttack::fn_SetDisplayShown", [](ObjRef actor, int k) { IO_TimeAttack::fn_SetDisplayShown(actor, HostileInt(k)); }},
    {"IO_TimeAttack::fn_TimerStart", [](ObjRef actor, int k) { IO_TimeAttack::fn_TimerStart(actor, HostileFloat(k)); }},
    {"IO_TimeAttack::fn_AddTime", [](ObjRef actor, int k) { IO_TimeAttack::fn_AddTime(actor, HostileFloat(k)); }},
    {"IO_TimeAttack::fn_TimeAttack_PrintScore",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         IO_TimeAttack::fn_TimeAttack_PrintScore(actor, &out, HostileInt(k));
     }},
    {"IO_TimeAttack::fn_IsRoundDone",
     [](ObjRef actor, int k)
     {
         // The round number is whatever k yields, with no comparison against the number of rounds
         // before the call. The fn_IsRoundEmpty row and the start, next, end, wake and stop rows
         // draw at the same index, so one k addresses one round number in all of them.
         std::int32_t out = 0;
         IO_TimeAttack::fn_IsRoundDone(actor, &out, HostileInt(k));
     }},
    {"IO_TimeAttack::fn_IsRoundEmpty",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         IO_TimeAttack::fn_IsRoundEmpty(actor, &out, HostileInt(k));
     }},
    {"IO_TimeAttack::fn_GetHealthPercent",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_TimeAttack::fn_GetHealthPercent(actor, &out);
     }},
    {"IO_TimeAttack::fn_GetTimeLeft",
     [](ObjRef actor, int)
     {
         float out = 0.0f;
         IO_TimeAttack::fn_GetTimeLeft(actor, &out);
     }},
    {"IO_TrapezeTrigger::fn_Mem_Save", [](ObjRef actor, int) { IO_TrapezeTrigger::fn_Mem_Save(actor); }},
    {"IO_TrapezeTrigger::fn_Mem_Load", [](ObjRef actor, int) { IO_TrapezeTrigger::fn_Mem_Load(actor); }},
    {"IO_TrapezeTrigger::fn_Announce", [](ObjRef actor, int) { IO_TrapezeTrigger::fn_Announce(actor); }},
    {"IO_TrapezeTrigger::fn_HasSavedState",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_TrapezeTrigger::fn_HasSavedState(actor, &out);
     }},
    {"IO_Traps::fn_GetKind",
     [](ObjRef actor, int)
     {
         // k is ignored in this row, so runs with different k repeat the same call; only the actor
         // and its state can change the outcome.
         std::int32_t out = 0;
         IO_Traps::fn_GetKind(actor, &out);
     }},
    {"IO_Traps::fn_IsSpikeLine",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_Traps::fn_IsSpikeLine(actor, &out);
     }},
    {"IO_Traps::fn_IsPushAlongTravel",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_Traps::fn_IsPushAlongTravel(actor, &out);
     }},
    {"IO_Traps::fn_GetHurtDirection",
     [](ObjRef actor, int)
     {
         // Starts as a zero vector, so if the procedure writes nothing the direction stays {0, 0,
         // 0}.
         MATH_Vector out{};
         IO_Traps::fn_GetHurtDirection(actor, &out);
     }},
    {"IO_Traps::fn_SetMode", [](ObjRef actor, int k) { IO_Traps::fn_SetMode(actor, HostileInt(k)); }},
    {"IO_Traps::fn_PlayAction", [](ObjRef actor, int k) { IO_Traps::fn_PlayAction(actor, HostileInt(k)); }},
    {"IO_Traps::fn_Start_SpikeLine", [](ObjRef actor, int) { IO_Traps::fn_Start_SpikeLine(actor); }},
    {"IO_Traps::fn_Check_Floor",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_Traps::fn_Check_Floor(actor, &out);
     }},
    {"IO_Traps::fn_IsTriggered",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         IO_Traps::fn_IsTriggered(actor, &out);
     }},
    {"IO_Traps::fn_SetQueueEntry",
     [](ObjRef actor, int k) { IO_Traps::fn_SetQueueEntry(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"IO_Traps::fn_GetQueuedHole",
     [](ObjRef actor, int k)
     {
         // Reads the queue at a position taken from k, which the row does not compare with the
         // queue's length first. The fn_SetQueueEntry row above takes its first number from the
         // same index.
         std::int32_t out = 0;
         IO_Traps::fn_GetQueuedHole(actor, &out, HostileInt(k));
     }},
    {"IO_Traps::fn_PopQueuedHole",
     [](ObjRef actor, int)
     {
         // Popping takes no position, and the row makes no check for entries before it, so the
         // queue may be empty when the call is made.
         std::int32_t out = 0;
         IO_Traps::fn_PopQueuedHole(actor, &out);
     }},
    {"IO_Traps::fn_MoveToHole", [](ObjRef actor, int k) { IO_Traps::fn_MoveToHole(actor, HostileInt(k)); }},
    {"IO_Traps::fn_ReleaseHoleLock",
     [](ObjRef actor, int k) { IO_Traps::fn_ReleaseHoleLock(actor, HostileInt(k)); }},
    {"IO_Traps::fn_AdvanceHole", [](ObjRef actor, int) { IO_Traps::fn_AdvanceHole(actor); }},
    {"IO_Traps::fn_NotifyLinkedOff", [](ObjRef actor, int) { IO_Traps::fn_NotifyLinkedOff(actor); }},
    {"IO_Traps::fn_ReturnToRest", [](ObjRef actor, int) { IO_Traps::fn_ReturnToRest(actor); }},
    {"IO_Traps::fn_AttachWeapon",
     [](ObjRef actor, int k)
     {
         // The actor is given as the trap and as the last argument. The returned reference is
         // dropped, so the row does not detach or release whatever was attached.
         ObjRef out = kNoObject;
         IO_Traps::fn_AttachWeapon(actor, &out, HostileInt(k), actor);
     }},
    {"SwingPole::fn_Grab", [](ObjRef actor, int k) { SwingPole::fn_Grab(actor, HostileInt(k)); }},
    {"SwingPole::fn_Swing",
     [](ObjRef actor, int k)
     {
         // Gives the same flat vector as the box's fn_Push row: k supplies the first component, k
         // + 1 the second. fn_Grab is a separate row, so a swing can reach a pole that was not
         // grabbed.
         const float f = HostileFloat(k);
         SwingPole::fn_Swing(actor, {f, HostileFloat(k + 1), 0});
     }},
    {"SwingPole::fn_Sparks", [](ObjRef actor, int) { SwingPole::fn_Sparks(actor); }},
    {"SwingPole::fn_Release", [](ObjRef actor, int) { SwingPole::fn_Release(actor); }},
    {"objects::fni_SetSecondInt", [](ObjRef actor, int k) { fni_SetSecondInt(actor, HostileInt(k)); }},
    {"objects::fni_Spawner_GetKillCount",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         fni_Spawner_GetKillCount(actor, &out);
     }},
    {"objects::fn_SetTimerVisible", [](ObjRef actor, int k) { fn_SetTimerVisible(actor, HostileInt(k)); }},
    {"objects::fn_SetDisplayMode", [](ObjRef actor, int k) { fn_SetDisplayMode(actor, HostileInt(k)); }},
    {"IO_ObjectSwitch::fn_SwitchOn", [](ObjRef actor, int) { IO_ObjectSwitch::fn_SwitchOn(actor); }},
    {"IO_ObjectSwitch::fn_SwitchOff", [](ObjRef actor, int) { IO_ObjectSwitch::fn_SwitchOff(actor); }},
    {"IO_ColorPulse::fn_MakeColor",
     [](ObjRef actor, int k)
     {
         // The four numbers below are drawn at k to k + 3; with k = 2 that is 2, 3, 4 and 5. They
         // are passed whole, not cut down to a byte each, so any narrowing is up to the procedure.
         std::int32_t out = 0;
         IO_ColorPulse::fn_MakeColor(actor, &out, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2),
                                     HostileInt(k + 3));
         // fn_GetByte3 has no row of its own and is run here under the fn_MakeColor name. It is
         // given the same out, and it receives the draw at k, not the colour just made, so the
         // first result is not its input.
         IO_ColorPulse::fn_GetByte3(actor, &out, HostileInt(k));
     }},
    {"IO_TentacleTrigger::fn_Arm", [](ObjRef actor, int) { IO_TentacleTrigger::fn_Arm(actor); }},
    {"IO_TentacleTrigger::fn_Disarm", [](ObjRef actor, int) { IO_TentacleTrigger::fn_Disarm(actor); }},
    {"objects::fn_CreateFxFlash",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         fn_CreateFxFlash(actor, &out);
     }},
    {"objects::fn_RestartFxBurst", [](ObjRef actor, int) { fn_RestartFxBurst(actor); }},
    {"objects::fn_UpdateHealthGlow", [](ObjRef actor, int k) { fn_UpdateHealthGlow(actor, HostileInt(k)); }},
    {"objects::fni_GetFirstInt",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         fni_GetFirstInt(actor, &out);
     }},
    {"objects::fni_ReturnZero",
     [](ObjRef actor, int)
     {
         // Starts at 1, unlike the other integer results, which start at 0: a 0 in out after the
         // call can then only have come from the procedure.
         std::int32_t out = 1;
         fni_ReturnZero(actor, &out);
     }},
    {"Hint_Manager::fn_CanShow",
     [](ObjRef actor, int k)
     {
         // Only asks; the row for fn_RequestHint draws its hint number at the same index but does
         // not call fn_CanShow first.
         std::int32_t out = 0;
         Hint_Manager::fn_CanShow(actor, &out, HostileInt(k));
     }},
    {"Hint_Manager::fn_RequestHint",
     [](ObjRef actor, int k)
     {
         // Both words of the text come from the draws, and the first uses the same index as the
         // hint number. The cast to unsigned is defined for negative numbers: -1 becomes
         // 4294967295. Without the casts the braces would reject a signed value as a narrowing
         // conversion.
         const AI_TextRef text{static_cast<std::uint32_t>(HostileInt(k)), static_cast<std::uint32_t>(HostileInt(k + 1))};
         // text is a local whose address is passed, so it lives only until the row returns; the
         // procedure must not rely on the pointer after that.
         Hint_Manager::fn_RequestHint(actor, HostileInt(k), &text);
     }},
    {"Hint_Manager::fn_Display", [](ObjRef actor, int k) { Hint_Manager::fn_Display(actor, HostileInt(k)); }},
    {"Hint_Manager::fn_GetPlayerFlag",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         Hint_Manager::fn_GetPlayerFlag(actor, &out);
     }},
    {"Hint_Manager::fn_IsCommState",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Hint_Manager::fn_IsCommState(actor, &out, HostileInt(k));
     }},
    {"Hint_Manager::fn_IsLastCommEvent",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Hint_Manager::fn_IsLastCommEvent(actor, &out, HostileInt(k));
     }},
    {"Hint_Manager::fn_GetCommValue",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         Hint_Manager::fn_GetCommValue(actor, &out);
     }},
    {"Hint_Manager::fn_SetValue448", [](ObjRef actor, int k) { Hint_Manager::fn_SetValue448(actor, HostileInt(k)); }},
    {"Hint_Manager::fn_GetValue448",
     [](ObjRef actor, int)
     {
         // fn_SetValue448 is the row just above; the two are not paired in one call, so this asks
         // for whatever value stands at the time and does not compare it with anything.
         std::int32_t out = 0;
         Hint_Manager::fn_GetValue448(actor, &out);
     }},
    {"Hint_Manager::fn_IsBlinking",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Hint_Manager::fn_IsBlinking(actor, &out, HostileInt(k));
     }},
    {"Hint_Manager::fn_AskCombat",
     [](ObjRef actor, int k)
     {
         // The actor fills both object arguments, so it is asked about itself. Three integers
         // follow from k, k + 1 and k + 2; they share a type, so the compiler would accept them in
         // any order.
         std::int32_t out = 0;
         Hint_Manager::fn_AskCombat(actor, &out, actor, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2));
     }},
    {"Hint_Manager::fn_OnActorComm",
     [](ObjRef actor, int k)
     {
         AI_Message request{};
         // The OR sets bit 20 whatever number was drawn and leaves the other bits alone: a draw of
         // 5 gives 0x00100005, and a draw that already has the bit is unchanged. Every request id
         // from this row therefore has that bit.
         request.id = HostileInt(k) | 0x00100000;
         request.f1 = HostileFloat(k);
         // The answer gets its own message, so the procedure does not have to write it into
         // request; the reply is not read.
         AI_Message reply{};
         Hint_Manager::fn_OnActorComm(actor, &reply, request);
     }},
    {"Hint_Manager::fni_AskPlayer",
     [](ObjRef actor, int k)
     {
         using Ask = void (*)(ObjRef, std::int32_t*);
         // Nine questions share one signature, so an array of function pointers runs them all in
         // one row. The entry type makes the compiler reject a procedure with other parameters.
         // Another question of this form needs only an entry here.
         constexpr Ask kAsks[] = {Hint_Manager::fni_AskPlayer_A2_1, Hint_Manager::fni_AskPlayer_A2_2,
                                  Hint_Manager::fni_AskPlayer_A2_3, Hint_Manager::fni_AskPlayer_A4_3,
                                  Hint_Manager::fni_AskPlayer_A4_5, Hint_Manager::fni_AskPlayer_A4_6,
                                  Hint_Manager::fni_AskPlayer_B9_4, Hint_Manager::fni_AskPlayer_B12_1,
                                  Hint_Manager::fni_AskPlayer_C1_0};
         // Shared by all ten calls and not reset between them: each question after the first finds
         // the previous answer in it, and if a procedure wrote nothing that older answer would
         // stay.
         std::int32_t out = 0;
         for (const Ask ask : kAsks)
         {
             ask(actor, &out);
         }
         // Takes an index as a third argument, so it does not fit the Ask type and is called on
         // its own after the loop. The index comes from k and is not limited first; the nine calls
         // before it are the same for every k.
         Hint_Manager::fni_AskPlayer_B4_ByIndex(actor, &out, HostileInt(k));
     }},
};
} // namespace

Surface SurfaceTable()
{
    // The array has static storage, so the rows stay valid after the return for as long as the
    // program runs. No separate count is kept, so adding a row above needs no change here.
    return kSurfaceRows;
}

} // namespace scripts::objects
