/*
 * Offers a table that pairs a procedure's name with a small function calling it on a given object,
 * with arguments made up from a single number k. SurfaceTable() hands out the table; a caller
 * picks a row and passes the object and k, and the helpers at the top turn k into floats,
 * integers, vectors, references, behaviours and messages. What a procedure gives back is dropped,
 * so a row makes the call and judges nothing. The procedures work on the object they are given, so
 * what one row changes is there for the next row run on the same object.
 */
#include "scripts/player/surface.h"

#include "platform/addr32.h"
#include "scripts/kit/vars.h"
#include "scripts/player/ashwave.h"
#include "scripts/player/cameraslotuser.h"
#include "scripts/player/levelscript.h"
#include "scripts/player/mirror.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_actorcomm.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_brute.h"
#include "scripts/player/talvan_cinematic.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_events.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightaim.h"
#include "scripts/player/talvan_footplacement.h"
#include "scripts/player/talvan_freedirection.h"
#include "scripts/player/talvan_grab.h"
#include "scripts/player/talvan_grabattack.h"
#include "scripts/player/talvan_grabentry.h"
#include "scripts/player/talvan_handplacement.h"
#include "scripts/player/talvan_hangedges.h"
#include "scripts/player/talvan_hangtype.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_land.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_outercalls.h"
#include "scripts/player/talvan_pickup.h"
#include "scripts/player/talvan_pushstart.h"
#include "scripts/player/talvan_reads.h"
#include "scripts/player/talvan_roomsearch.h"
#include "scripts/player/talvan_secondweapon.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_stick.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_targettests.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weapons.h"

#include <iterator>

namespace scripts::player
{
namespace
{
using namespace Talvan;

// Three neighbouring indices make one vector, so HostileVector(4) uses the values of 4, 5 and 6.
// Vectors asked for at k and k + 1 therefore share two values, shifted by one component, while
// those at k and k + 3 share no index. The rows below use both spacings.
MATH_Vector HostileVector(int k)
{
    return {HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2)};
}

// References only ever hold 0, a slot, the resolver's miss or an object: the actor stands for the last.
ObjRef R(ObjRef actor, int k)
{
    // The array is built on each call because its last element is the actor passed in. With five
    // elements, k = 2 gives kSecondSlot, k = 4 gives the actor and k = 5 starts over with
    // kNoObject.
    const ObjRef references[] = {kNoObject, kMainActor, kSecondSlot, kNotLoaded, actor};
    // The cast to unsigned keeps the index within the array for a negative k too: -1 becomes
    // 4294967295, and that modulo 5 is 0, where a signed remainder would be -1.
    return references[static_cast<unsigned>(k) % std::size(references)];
}

// A behaviour as the player's data names one: on odd k, the function word of a player's locked behaviour
// (0 or a function, as the block holds it); none otherwise.
AI_Function* Behaviour(ObjRef actor, int k)
{
    const AI_Instance* instance = InstanceOf(actor);
    // The model is tested before the word is read, since mp_LockedBehaviour names a place in this
    // model's block and another model's block may hold something else there. An even k gives null
    // whatever the actor is, so half of a run of k passes no behaviour.
    if (k % 2 == 0 || !IsOfModel(instance, kModel))
    {
        return nullptr;
    }
    // The block holds the function as an address word, not as a native pointer, so it is converted
    // on the way out.
    return ADDR32_ToPtrAs<AI_Function>(Get(instance, mp_LockedBehaviour));
}

float F(int k)
{
    return HostileFloat(k);
}
std::int32_t I(int k)
{
    return HostileInt(k);
}

// A hurt message as any sender may queue one: any id, word, floats, vectors and sender.
AI_Message HostileHurt(ObjRef actor, int k)
{
    // Value-initialised, so plain fields that are not set below are zero and not left over from
    // the stack.
    AI_Message m{};
    m.id = I(k);
    m.i1 = I(k + 1);
    m.i2 = I(k + 2);
    m.f1 = F(k + 3);
    // The two vectors take three indices each, k + 4 to k + 6 and k + 7 to k + 9, which is why the
    // sender comes from k + 10. No index serves two fields.
    m.vec1 = HostileVector(k + 4);
    m.vec2 = HostileVector(k + 7);
    // Sender and object are neighbours in the reference list: k = 0 gives indices 10 and 11, so
    // kNoObject and kMainActor; k = 4 gives 14 and 15, so the actor as sender and kNoObject as
    // object.
    m.sender = R(actor, k + 10);
    m.object = R(actor, k + 11);
    return m;
}

// An event message as any sender may queue one: ids 0, 2 and 7, the events whose reactions destroy, link,
// strike or convert, and any other number.
AI_Message HostileEvent(ObjRef actor, int k)
{
    static constexpr std::int32_t kIds[] = {0, 2, 7};
    static constexpr std::int32_t kEvents[] = {0, 216, 241, 276, 288, 289, 274, 218, 219, INT32_MAX};
    // Starts as a hurt message, so the second integer, the float, the vectors and the references
    // stay as HostileHurt filled them; only the id and i1 are replaced after this.
    AI_Message m = HostileHurt(actor, k);
    // The remainder by 3 picks the id and the remainder by 10 below picks the event number. As 3
    // and 10 have no common factor, the two do not stay locked together: k = 1 gives id 2 with
    // 216, k = 21 gives id 0 with 216.
    m.id = kIds[static_cast<unsigned>(k) % std::size(kIds)];
    // One k in four takes a free number instead: k = 3 gives id 0 with I(15). At k = 5 the id is 7
    // and the number 289. An entry passed over this way is still reached later: k = 3 skips entry
    // 3, but k = 13 gives it, which is 276.
    m.i1 = k % 4 == 3 ? I(k + 12) : kEvents[static_cast<unsigned>(k) % std::size(kEvents)];
    return m;
}

// Each row is a name and a function taking the object and k. The name is plain text with no tie to
// the call beside it, so a renamed procedure has to be changed in both places. The functions
// capture nothing; what they need comes from their two parameters, and where the second has no
// name, k makes no difference to the row. Four rows call several procedures and carry a
// descriptive name: the player reads, the upgrade queries, the power queries and the refusal
// effects.
constexpr SurfaceRow kSurfaceRows[] = {
    {"Talvan::fn_fGetTimeToTravelAtSpeed",
     [](ObjRef a, int k)
     {
         // The variable only gives the procedure somewhere to write. It has no starting value and
         // is gone when the lambda returns; the same goes for the plain result variables further
         // down.
         float out;
         // Neighbouring indices feed the two floats, so the value of index 5, passed second at k =
         // 4, is passed first at k = 5. A run of k thus tries the same number in both places.
         fn_fGetTimeToTravelAtSpeed(a, &out, F(k), F(k + 1));
     }},
    {"Talvan::fn_fGetCoefNormWithBoundary",
     [](ObjRef a, int k)
     {
         float out;
         // A window of three indices slides along with k: 0, 1, 2, then 1, 2, 3. The floats are
         // passed as they come and are not put in any order of size.
         fn_fGetCoefNormWithBoundary(a, &out, F(k), F(k + 1), F(k + 2));
     }},
    {"Talvan::fn_fGetAngleDiff",
     [](ObjRef a, int k)
     {
         float out;
         fn_fGetAngleDiff(a, &out, F(k), F(k + 1));
     }},
    {"Talvan::fnb_IsWithinCube",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The two vectors overlap. At k = 0 the first takes indices 0, 1, 2 and the second 1, 2,
         // 3, and the float takes index 2, so it equals the last component of the first.
         fnb_IsWithinCube(a, &out, HostileVector(k), HostileVector(k + 1), F(k + 2));
     }},
    {"Talvan::fnb_TryRoomSearch",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // An odd k passes -2 in place of HostileInt, so that this one number comes up often and
         // the even k are left for arbitrary ones: k = 3 gives -2, k = 4 gives I(4).
         fnb_TryRoomSearch(a, &out, k % 2 ? -2 : I(k), HostileVector(k), F(k + 1));
     }},
    {"Talvan::fnb_TryRoomSearchNear",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fnb_TryRoomSearchNear(a, &out, HostileVector(k));
     }},
    {"Talvan::fnb_TryRoomSearchFar",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // Same choice of the integer as in the fnb_TryRoomSearch row: at one k both rows pass the
         // same number and the same vector, and only the float is left out here.
         fnb_TryRoomSearchFar(a, &out, k % 2 ? -2 : I(k), HostileVector(k));
     }},
    {"Talvan::fn_vProjectOnPlaneAlongDir",
     [](ObjRef a, int k)
     {
         MATH_Vector out;
         // Four overlapping vectors need just six indices, k to k + 5: at k = 2 they start at 2,
         // 3, 4 and 5, and the last one ends at 7. None is normalised first, so a direction has
         // whatever length the values give.
         fn_vProjectOnPlaneAlongDir(a, &out, HostileVector(k), HostileVector(k + 1), HostileVector(k + 2),
                                    HostileVector(k + 3));
     }},
    {"Talvan::fn_vProjectOnOriginPlaneAlongDir",
     [](ObjRef a, int k)
     {
         MATH_Vector out;
         // One vector fewer than for fn_vProjectOnPlaneAlongDir, but the three that are passed
         // start at the same indices as the first three there.
         fn_vProjectOnOriginPlaneAlongDir(a, &out, HostileVector(k), HostileVector(k + 1), HostileVector(k + 2));
     }},
    {"Talvan::fn_vIntersectLinePlane",
     [](ObjRef a, int k)
     {
         MATH_Vector out;
         fn_vIntersectLinePlane(a, &out, HostileVector(k), HostileVector(k + 1), HostileVector(k + 2),
                                HostileVector(k + 3));
     }},
    {"Talvan::fn_vIntersectSegmentPlane",
     [](ObjRef a, int k)
     {
         // A result variable of its own, although fn_vIntersectLinePlane gets the same four
         // vectors at the same k: for one k the two procedures answer for the same numbers.
         MATH_Vector out;
         fn_vIntersectSegmentPlane(a, &out, HostileVector(k), HostileVector(k + 1), HostileVector(k + 2),
                                   HostileVector(k + 3));
     }},
    {"Talvan::fn_vGetSideDirXY",
     [](ObjRef a, int k)
     {
         MATH_Vector out;
         // This procedure takes its vectors by address, and the address of a returned temporary
         // cannot be taken, so both need a named variable that lives until the call is over.
         MATH_Vector p = HostileVector(k);
         MATH_Vector q = HostileVector(k + 1);
         fn_vGetSideDirXY(a, &out, &p, &q);
     }},
    {"Talvan::fn_vSnapDirToAxes",
     [](ObjRef a, int k)
     {
         MATH_Vector out;
         // A fresh vector for each call, because the procedure gets its address: if it writes to
         // the vector, the change ends with this lambda.
         MATH_Vector direction = HostileVector(k);
         // The reference and the vector come from the same k. At k = 3 the reference is kNotLoaded
         // and at k = 4 the actor itself, so the object is at times both the caller and the one
         // referred to.
         fn_vSnapDirToAxes(a, &out, R(a, k), &direction);
     }},
    {"Talvan::fn_iGetTurnActionToChannel3",
     [](ObjRef a, int)
     {
         std::int32_t out;
         // No argument depends on k, so repeated runs of this row can differ only through the
         // state that the call finds.
         fn_iGetTurnActionToChannel3(a, &out);
     }},
    {"Talvan::fn_SetAction", [](ObjRef a, int k) { fn_SetAction(a, I(k)); }},
    {"Talvan::fn_SetActionWithParams",
     [](ObjRef a, int k) { fn_SetActionWithParams(a, I(k), I(k + 1), I(k + 2), I(k + 3)); }},
    {"Talvan::fn_SetLayerAction", [](ObjRef a, int k) { fn_SetLayerAction(a, I(k)); }},
    {"Talvan::fn_SetLayer1Action", [](ObjRef a, int k) { fn_SetLayer1Action(a, I(k)); }},
    {"Talvan::fn_StopLayerAction", [](ObjRef a, int k) { fn_StopLayerAction(a, I(k)); }},
    {"Talvan::fn_GetLayerAction",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_GetLayerAction(a, &out);
     }},
    {"Talvan::fn_IsLayerActionEnded",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_IsLayerActionEnded(a, &out);
     }},
    {"Talvan::fn_GetLayerItemFlags",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_GetLayerItemFlags(a, &out);
     }},
    {"Talvan::fn_SetAnimFrequency", [](ObjRef a, int k) { fn_SetAnimFrequency(a, I(k), F(k)); }},
    {"Talvan::fn_GetRealTime",
     [](ObjRef a, int)
     {
         float out;
         fn_GetRealTime(a, &out);
     }},
    {"Talvan::fn_IsRealTimeElapsed",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The same two floats go to fn_GetRealTimeRatio at the same k, and nothing here rules out
         // zero or a negative number for either of them.
         fn_IsRealTimeElapsed(a, &out, F(k), F(k + 1));
     }},
    {"Talvan::fn_GetRealTimeRatio",
     [](ObjRef a, int k)
     {
         float out;
         fn_GetRealTimeRatio(a, &out, F(k), F(k + 1));
     }},
    {"Talvan::fn_StartRealTimer", [](ObjRef a, int k) { fn_StartRealTimer(a, I(k), F(k)); }},
    {"Talvan::fn_GetTimerLeft",
     [](ObjRef a, int k)
     {
         float out;
         // The integer is the same I(k) that fn_StartRealTimer gets in the row above, so at one k
         // both rows name the same timer.
         fn_GetTimerLeft(a, &out, I(k));
     }},
    {"Talvan::fn_SetState", [](ObjRef a, int k) { fn_SetState(a, I(k)); }},
    {"Talvan::fn_SwitchBehaviour", [](ObjRef a, int k) { fn_SwitchBehaviour(a, Behaviour(a, k)); }},
    {"Talvan::fn_SwitchCurrentTrack", [](ObjRef a, int k) { fn_SwitchCurrentTrack(a, Behaviour(a, k)); }},
    {"Talvan::fn_ForceBehaviour", [](ObjRef a, int k) { fn_ForceBehaviour(a, Behaviour(a, k)); }},
    {"Talvan::fn_LeaveGroundDefault",
     [](ObjRef a, int k) { fn_LeaveGroundDefault(a, I(k), I(k + 1), I(k + 2), I(k + 3), I(k + 4), I(k + 5), I(k + 6)); }},
    {"Talvan::fn_SetWeaponState", [](ObjRef a, int k) { fn_SetWeaponState(a, I(k)); }},
    {"Talvan::fn_SetSavedMode", [](ObjRef a, int k) { fn_SetSavedMode(a, I(k)); }},
    {"Talvan::fn_WrapAngle",
     [](ObjRef a, int k)
     {
         float out;
         // A float of any size goes in; nothing brings it near one turn beforehand, so the
         // wrapping has to deal with whatever distance the value has.
         fn_WrapAngle(a, &out, F(k));
     }},
    {"Talvan::fn_IsShapeOn",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_IsShapeOn(a, &out);
     }},
    {"Talvan::fn_IsShapeOff",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_IsShapeOff(a, &out);
     }},
    {"Talvan::fn_ExcludeObject",
     [](ObjRef a, int k)
     {
         ObjRef out;
         // Two references from neighbouring entries: k = 3 pairs kNotLoaded with the actor, k = 4
         // pairs the actor with kNoObject. For k from 0 up they are never the same entry of the
         // list.
         fn_ExcludeObject(a, &out, R(a, k), R(a, k + 1));
     }},
    {"Talvan::fn_SetPlayerState", [](ObjRef a, int k) { fn_SetPlayerState(a, I(k)); }},
    {"Talvan::fn_WeaponOffOnLeave", [](ObjRef a, int) { fn_WeaponOffOnLeave(a); }},
    {"Talvan::fn_AllowRewindRecording", [](ObjRef a, int k) { fn_AllowRewindRecording(a, I(k)); }},
    {"Talvan::fn_ForbidRewindRecording", [](ObjRef a, int k) { fn_ForbidRewindRecording(a, I(k)); }},
    {"Talvan::fn_UpdateBehaviourLock", [](ObjRef a, int) { fn_UpdateBehaviourLock(a); }},
    {"Talvan::fnb_IsInitialised",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fnb_IsInitialised(a, &out);
     }},
    {"Talvan::fnb_ActionDiffersFrom74",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fnb_ActionDiffersFrom74(a, &out);
     }},
    {"Talvan::fnb_IsOnSplashGround",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fnb_IsOnSplashGround(a, &out);
     }},
    {"Talvan::fni_GetInt1924",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fni_GetInt1924(a, &out);
     }},
    {"Talvan::fno_GetLinkedFigure",
     [](ObjRef a, int)
     {
         ObjRef out;
         // The result is a reference and not a pointer, so out is an ObjRef; it is dropped without
         // being turned into an object.
         fno_GetLinkedFigure(a, &out);
     }},
    {"Talvan::fno_GetLinkedPartner",
     [](ObjRef a, int)
     {
         ObjRef out;
         fno_GetLinkedPartner(a, &out);
     }},
    {"Talvan::fn_StampActionTime", [](ObjRef a, int) { fn_StampActionTime(a); }},
    {"Talvan::fn_SetGrabPoint", [](ObjRef a, int k) { fn_SetGrabPoint(a, HostileVector(k)); }},
    {"Talvan::fn_GotoBehaviour", [](ObjRef a, int k) { fn_GotoBehaviour(a, Behaviour(a, k), I(k), I(k + 1), I(k + 2)); }},
    {"Talvan::fnb_IsOnCarrier",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fnb_IsOnCarrier(a, &out);
     }},
    {"Talvan::fnb_IsAliveInFreeMode",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fnb_IsAliveInFreeMode(a, &out);
     }},
    {"Talvan::fnb_IsFree",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fnb_IsFree(a, &out);
     }},
    {"Talvan::fnv_GetChannel1Pos",
     [](ObjRef a, int)
     {
         MATH_Vector out;
         fnv_GetChannel1Pos(a, &out);
     }},
    {"Talvan::fnv_GetChannel3Pos",
     [](ObjRef a, int)
     {
         MATH_Vector out;
         fnv_GetChannel3Pos(a, &out);
     }},
    {"Talvan::fn_SetWorldAlternative", [](ObjRef a, int k) { fn_SetWorldAlternative(a, I(k)); }},
    {"Talvan::fnv_GetHeadPosition",
     [](ObjRef a, int)
     {
         MATH_Vector out;
         fnv_GetHeadPosition(a, &out);
     }},
    {"Talvan::fni_GetMoveState",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fni_GetMoveState(a, &out);
     }},
    {"Talvan::fnb_UsesParts",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fnb_UsesParts(a, &out);
     }},
    {"Talvan::fn_EndInteraction", [](ObjRef a, int) { fn_EndInteraction(a); }},
    {"Talvan::fn_AttachToCarrier", [](ObjRef a, int k) { fn_AttachToCarrier(a, R(a, k)); }},
    {"Talvan::fn_TeleportAndFace", [](ObjRef a, int k) { fn_TeleportAndFace(a, HostileVector(k), HostileVector(k + 1)); }},
    {"Talvan::fn_FaceDirectionInWait",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The direction is not made a unit vector or kept level; the three values of k to k + 2
         // are handed over unchanged.
         fn_FaceDirectionInWait(a, &out, HostileVector(k));
     }},
    {"Talvan::fn_StartFxRamp", [](ObjRef a, int k) { fn_StartFxRamp(a, F(k), I(k)); }},
    {"Talvan::fn_IsInputAllowed",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_IsInputAllowed(a, &out);
     }},
    {"Talvan::fn_IsStickQuadrant",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The integer is not limited to a small range: I(k) goes in as it comes.
         // fn_IsStickWorldQuadrant gets the same number at the same k.
         fn_IsStickQuadrant(a, &out, I(k));
     }},
    {"Talvan::fn_IsStickWorldQuadrant",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_IsStickWorldQuadrant(a, &out, I(k));
     }},
    {"Talvan::fn_IsStickQuadrantEnteredWithin",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The float comes before the integer here, unlike in fn_WasButtonPressedWithin below,
         // where the two integers come first and the float last.
         fn_IsStickQuadrantEnteredWithin(a, &out, F(k), I(k));
     }},
    {"Talvan::fn_WasButtonPressedWithin",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The integers use k and k + 1, and the float goes back to k. The other button rows that
         // take arguments follow the same pattern, so at one k they ask about the same pair of
         // integers.
         fn_WasButtonPressedWithin(a, &out, I(k), I(k + 1), F(k));
     }},
    {"Talvan::fn_ReadInput", [](ObjRef a, int) { fn_ReadInput(a); }},
    {"Talvan::fn_ResetInputState", [](ObjRef a, int) { fn_ResetInputState(a); }},
    {"Talvan::fn_IsButtonJustPressed",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_IsButtonJustPressed(a, &out, I(k), I(k + 1));
     }},
    {"Talvan::fn_IsButtonDown",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_IsButtonDown(a, &out, I(k), I(k + 1));
     }},
    {"Talvan::fn_IsButtonJustReleased",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_IsButtonJustReleased(a, &out, I(k), I(k + 1));
     }},
    {"Talvan::fn_GetButtonCharge",
     [](ObjRef a, int k)
     {
         float out;
         fn_GetButtonCharge(a, &out, I(k), I(k + 1), F(k));
     }},
    {"Talvan::fn_IsButtonHeldFor",
     [](ObjRef a, int k)
     {
         // The result is a float although the name reads like a yes-or-no question, so out cannot
         // be the integer that the rows for pressed and released buttons use.
         float out;
         fn_IsButtonHeldFor(a, &out, I(k), I(k + 1), F(k));
     }},
    {"Talvan::fn_WasButtonReleasedWithin",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_WasButtonReleasedWithin(a, &out, I(k), I(k + 1), F(k));
     }},
    {"Talvan::fn_QueueAttackButtons", [](ObjRef a, int) { fn_QueueAttackButtons(a); }},
    {"Talvan::fn_UpdateButton5Held", [](ObjRef a, int) { fn_UpdateButton5Held(a); }},
    {"Talvan::SetupZde", [](ObjRef a, int k) { SetupZde(a, I(k)); }},
    {"Talvan::fn_iGetMovementActionBasedOnJoy",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_iGetMovementActionBasedOnJoy(a, &out, F(k));
     }},
    {"Talvan::fn_ResetBodyZones", [](ObjRef a, int) { fn_ResetBodyZones(a); }},
    {"Talvan::fn_ResetBodyZoneSizes", [](ObjRef a, int) { fn_ResetBodyZoneSizes(a); }},
    {"Talvan::fn_MoveBodyZones", [](ObjRef a, int k) { fn_MoveBodyZones(a, HostileVector(k), F(k)); }},
    {"Talvan::fn_UpdateBodyZones", [](ObjRef a, int) { fn_UpdateBodyZones(a); }},
    {"Talvan::fn_ApplyBodyZones", [](ObjRef a, int) { fn_ApplyBodyZones(a); }},
    {"Talvan::fn_StartZonePulse",
     [](ObjRef a, int k) { fn_StartZonePulse(a, I(k), F(k), F(k + 1), F(k + 2), F(k + 3)); }},
    {"Talvan::fn_UpdateZonePulse", [](ObjRef a, int) { fn_UpdateZonePulse(a); }},
    {"Talvan::fn_ApplyZonePulse", [](ObjRef a, int) { fn_ApplyZonePulse(a); }},
    {"Talvan::fn_SetSpeed", [](ObjRef a, int k) { fn_SetSpeed(a, HostileVector(k)); }},
    {"Talvan::fn_Fall_StartIfUnsupported",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_Fall_StartIfUnsupported(a, &out, I(k));
     }},
    {"Talvan::fn_ClampSpeed", [](ObjRef a, int k) { fn_ClampSpeed(a, F(k)); }},
    {"Talvan::fn_RandomPush", [](ObjRef a, int k) { fn_RandomPush(a, F(k), F(k + 1)); }},
    {"Talvan::fn_DampRise", [](ObjRef a, int) { fn_DampRise(a); }},
    {"Talvan::fn_CancelRise", [](ObjRef a, int) { fn_CancelRise(a); }},
    {"Talvan::fn_PushOutOfEnemy",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_PushOutOfEnemy(a, &out, I(k));
     }},
    {"Talvan::fn_SlideToOrientTarget", [](ObjRef a, int k) { fn_SlideToOrientTarget(a, F(k)); }},
    {"Talvan::fn_SetNbBhv_OrientToObjectTransitions",
     [](ObjRef a, int k) { fn_SetNbBhv_OrientToObjectTransitions(a, I(k)); }},
    {"Talvan::fn_TransitionToBhv_OrientToObject",
     [](ObjRef a, int k)
     {
         // The pointer argument is always null here, so this row covers just the case without one.
         // The integers use indices k to k + 3, and the three vectors overlap.
         fn_TransitionToBhv_OrientToObject(a, I(k), HostileVector(k), HostileVector(k + 1), HostileVector(k + 2),
                                           F(k), I(k + 1), I(k + 2), nullptr, I(k + 3));
     }},
    {"Talvan::fn_StartOrientStep", [](ObjRef a, int k) { fn_StartOrientStep(a, I(k), I(k + 1)); }},
    {"Talvan::fn_ResetOrientSteps", [](ObjRef a, int) { fn_ResetOrientSteps(a); }},
    {"Talvan::fn_FitAnimToTime", [](ObjRef a, int k) { fn_FitAnimToTime(a, I(k), F(k)); }},
    {"Talvan::fn_PrepareAnimMotion",
     [](ObjRef a, int k)
     { fn_PrepareAnimMotion(a, HostileVector(k), HostileVector(k + 1), HostileVector(k + 2), HostileVector(k + 3)); }},
    {"Talvan::fn_AnimMotionStep",
     [](ObjRef a, int k)
     {
         // The pair of floats sits between the third and the fourth vector, so the arguments do
         // not follow the order of the indices: F(k) is also the first component of the first
         // vector.
         fn_AnimMotionStep(a, I(k), HostileVector(k), HostileVector(k + 1), HostileVector(k + 2), F(k), F(k + 1),
                           HostileVector(k + 3));
     }},
    {"Talvan::fn_MotionStep",
     [](ObjRef a, int k)
     {
         // Takes what fn_AnimMotionStep takes, in the same order, plus one more float at the end,
         // from k + 2.
         fn_MotionStep(a, I(k), HostileVector(k), HostileVector(k + 1), HostileVector(k + 2), F(k), F(k + 1),
                       HostileVector(k + 3), F(k + 2));
     }},
    {"Talvan::fnb_AreSidesFree",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fnb_AreSidesFree(a, &out, HostileVector(k), HostileVector(k + 1));
     }},
    {"Talvan::fnb_IsSplashGroundBelow",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fnb_IsSplashGroundBelow(a, &out);
     }},
    {"Talvan::fn_ProbeFootMaterial", [](ObjRef a, int k) { fn_ProbeFootMaterial(a, HostileVector(k), I(k)); }},
    {"Talvan::fn_ProbeGroundMaterial",
     [](ObjRef a, int k) { fn_ProbeGroundMaterial(a, HostileVector(k), HostileVector(k + 1), I(k)); }},
    {"Talvan::fnb_IsSpotFree",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // Gets the same pair of vectors at one k as fnb_AreSidesFree, fn_IsSpaceFreeAhead,
         // fn_IsSpaceFreeAbove and fn_IsSpaceFreeBehind, so the answers of these tests refer to
         // the same numbers.
         fnb_IsSpotFree(a, &out, HostileVector(k), HostileVector(k + 1));
     }},
    {"Talvan::fn_vFindGroundBelow",
     [](ObjRef a, int k)
     {
         MATH_Vector out;
         fn_vFindGroundBelow(a, &out, HostileVector(k), I(k));
     }},
    {"Talvan::fn_vGetGroundBelowPlayer",
     [](ObjRef a, int)
     {
         MATH_Vector out;
         fn_vGetGroundBelowPlayer(a, &out);
     }},
    {"Talvan::fn_FindJumpTargetAhead", [](ObjRef a, int) { fn_FindJumpTargetAhead(a); }},
    {"Talvan::fn_FindJumpTargetAlong", [](ObjRef a, int k) { fn_FindJumpTargetAlong(a, HostileVector(k)); }},
    {"Talvan::fn_DrawJumpProbes", [](ObjRef a, int) { fn_DrawJumpProbes(a); }},
    {"Talvan::fn_SetFreeZone", [](ObjRef a, int k) { fn_SetFreeZone(a, I(k)); }},
    {"Talvan::fn_MoveFreeZone", [](ObjRef a, int) { fn_MoveFreeZone(a); }},
    {"Talvan::fnb_KickTouchedObjects",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fnb_KickTouchedObjects(a, &out, I(k));
     }},
    {"Talvan::fnb_NotifyTouchedObjects",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fnb_NotifyTouchedObjects(a, &out, I(k), I(k + 1));
     }},
    {"Talvan::fn_BounceOffWall", [](ObjRef a, int k) { fn_BounceOffWall(a, HostileVector(k)); }},
    {"Talvan::fn_vGetWallNormalAt",
     [](ObjRef a, int k)
     {
         MATH_Vector out;
         fn_vGetWallNormalAt(a, &out, HostileVector(k));
     }},
    {"Talvan::fn_TryBounceOffWall",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_TryBounceOffWall(a, &out, I(k));
     }},
    {"Talvan::fn_TryBounceOffWallHere",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_TryBounceOffWallHere(a, &out);
     }},
    {"Talvan::fn_TryBounceOffRepellingGround",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_TryBounceOffRepellingGround(a, &out);
     }},
    {"Talvan::fn_bWallReaction",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_bWallReaction(a, &out);
     }},
    {"Talvan::fn_vScanForNearbyAutoOrientObject",
     [](ObjRef a, int k)
     {
         MATH_Vector out;
         // The vector, the floats and the integer all start from k, so the three floats repeat the
         // three components of the vector in order.
         fn_vScanForNearbyAutoOrientObject(a, &out, HostileVector(k), F(k), F(k + 1), F(k + 2), I(k));
     }},
    {"Talvan::fn_ActivateCheat",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // An odd k picks one of the numbers 0 to 5 by halving: 1 gives 0, 3 gives 1, 11 gives 5
         // and 13 is back at 0. An even k passes whatever HostileInt gives.
         fn_ActivateCheat(a, &out, k % 2 ? k / 2 % 6 : I(k));
     }},
    {"Talvan::fnb_RestoreFromRecord",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fnb_RestoreFromRecord(a, &out);
     }},
    {"Talvan::fn_RefillLifeAtObject",
     [](ObjRef a, int)
     {
         float out;
         fn_RefillLifeAtObject(a, &out);
     }},
    {"Talvan::fn_EndRefillWait", [](ObjRef a, int) { fn_EndRefillWait(a); }},
    {"Talvan::fnb_IsRefillWaiting",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fnb_IsRefillWaiting(a, &out);
     }},
    {"Talvan::fn_GetUpgradeCount",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_GetUpgradeCount(a, &out);
     }},
    {"Talvan::fn_RefillPower", [](ObjRef a, int) { fn_RefillPower(a); }},
    {"Talvan::player reads",
     [](ObjRef a, int k)
     {
         // One variable takes the results of five reads in turn, a later one replacing an earlier
         // one, since only the calls count. The item below needs a variable of its own, being a
         // reference.
         std::int32_t out = 0;
         fni_GetPlayerInt1056(a, &out);
         fni_GetPlayerInt5264(a, &out);
         fni_GetPlayerInt1924(a, &out);
         fni_GetPlayerInt4976(a, &out);
         fni_IsPlayerState2(a, &out);
         ObjRef item = kNoObject;
         // The item is asked for by an arbitrary integer. The variable starts as kNoObject, so it
         // has a defined value even if the procedure leaves it alone.
         fni_GetPlayerItem(a, &item, I(k));
     }},
    {"Talvan::fn_LandingParticles", [](ObjRef a, int k) { fn_LandingParticles(a, HostileVector(k), F(k)); }},
    {"Talvan::fn_PlayRateLimitedSound", [](ObjRef a, int k) { fn_PlayRateLimitedSound(a, I(k)); }},
    {"Talvan::fn_GetContactStartSound",
     [](ObjRef a, int k)
     {
         std::uint32_t out;
         // The reference takes the place that the object has in most rows, so the object itself
         // goes in at k = 4, 9 and so on, and kNoObject at k = 0.
         fn_GetContactStartSound(R(a, k), &out);
     }},
    {"Talvan::fn_GetContactLoopSound",
     [](ObjRef a, int k)
     {
         std::uint32_t out;
         // Same choice of reference as for the start and the stop sound, so at one k the three
         // rows ask about the same object.
         fn_GetContactLoopSound(R(a, k), &out);
     }},
    {"Talvan::fn_GetContactStopSound",
     [](ObjRef a, int k)
     {
         std::uint32_t out;
         fn_GetContactStopSound(R(a, k), &out);
     }},
    {"Talvan::fn_InitFigureTables", [](ObjRef a, int) { fn_InitFigureTables(a); }},
    {"Talvan::fn_PlayFigureAction", [](ObjRef a, int k) { fn_PlayFigureAction(a, k % 2 ? k / 2 % 6 : I(k), F(k)); }},
    {"Talvan::fn_PlayFigureIdle",
     [](ObjRef a, int k) { fn_PlayFigureIdle(a, k % 2 ? k / 2 % 10 : I(k), I(k + 1), F(k)); }},
    {"Talvan::fn_UpdateFigureIdle", [](ObjRef a, int) { fn_UpdateFigureIdle(a); }},
    {"Talvan::fn_ShowLinkedFigure", [](ObjRef a, int k) { fn_ShowLinkedFigure(a, I(k)); }},
    {"Talvan::fn_FreezePlayer", [](ObjRef a, int k) { fn_FreezePlayer(a, I(k)); }},
    {"Talvan::fn_SetChannel3Particles", [](ObjRef a, int k) { fn_SetChannel3Particles(a, I(k)); }},
    {"Talvan::fn_SetBehaviourRestAction", [](ObjRef a, int) { fn_SetBehaviourRestAction(a); }},
    {"Talvan::fn_UpdateIdleAction", [](ObjRef a, int) { fn_UpdateIdleAction(a); }},
    {"Talvan::fn_ResetUpperLayerAction", [](ObjRef a, int) { fn_ResetUpperLayerAction(a); }},
    {"Talvan::fn_SayGenericLine", [](ObjRef a, int k) { fn_SayGenericLine(a, I(k)); }},
    {"Talvan::fn_EndDialogLine", [](ObjRef a, int) { fn_EndDialogLine(a); }},
    {"Talvan::fn_ReleaseFromContact", [](ObjRef a, int) { fn_ReleaseFromContact(a); }},
    {"Talvan::fno_SnapFollowerToCamera",
     [](ObjRef a, int)
     {
         ObjRef out;
         fno_SnapFollowerToCamera(a, &out);
     }},
    {"Talvan::fn_UpdateWorldResources", [](ObjRef a, int) { fn_UpdateWorldResources(a); }},
    {"Talvan::fn_SetGameStateBit", [](ObjRef a, int k) { fn_SetGameStateBit(a, k % 2 ? k / 2 % 5 - 1 : I(k)); }},
    {"Talvan::fn_TryStartDrinkOrPush",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // fn_TryStartPushPull in the next row gets the same vector at the same k. A start made
         // here may have changed the object's state before that row is run.
         fn_TryStartDrinkOrPush(a, &out, HostileVector(k));
     }},
    {"Talvan::fn_TryStartPushPull",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_TryStartPushPull(a, &out, HostileVector(k));
     }},
    {"Talvan::fn_HasRoomToPush",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The vectors begin at k and k + 3, so they share no index, unlike the pairs taken at k
         // and k + 1 elsewhere. At k = 4 the reference is the actor itself.
         fn_HasRoomToPush(a, &out, HostileVector(k), HostileVector(k + 3), R(a, k));
     }},
    {"Talvan::fn_TryCatchColumn",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The integer is -1, 0 or 1 for four k in five: k = 6, 7 and 8 give those in turn. Where
         // k modulo 5 is 4, I(k) is added, so k = 9 gives I(9) - 1.
         fn_TryCatchColumn(a, &out, k % 3 - 1 + (k % 5 == 4 ? I(k) : 0), HostileVector(k));
     }},
    {"Talvan::fn_TryCatchPoleOrRope",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // Built just like the integer for fn_TryCatchColumn, so both rows try the same number at
         // the same k; a change to one formula belongs in the other as well.
         fn_TryCatchPoleOrRope(a, &out, k % 3 - 1 + (k % 5 == 4 ? I(k) : 0), HostileVector(k));
     }},
    {"Talvan::fn_TryCatchSwingColumn",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_TryCatchSwingColumn(a, &out);
     }},
    {"Talvan::fn_CatchColumnInFront",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_CatchColumnInFront(a, &out);
     }},
    {"Talvan::fn_GrabNearbyHotSpot",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_GrabNearbyHotSpot(a, &out);
     }},
    {"Talvan::fn_bTryInteract",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_bTryInteract(a, &out, HostileVector(k));
     }},
    {"Talvan::fn_SplashWhileActing", [](ObjRef a, int) { fn_SplashWhileActing(a); }},
    {"Talvan::fn_DripAfterSplash", [](ObjRef a, int) { fn_DripAfterSplash(a); }},
    {"Talvan::fn_BurstFourGenerators", [](ObjRef a, int) { fn_BurstFourGenerators(a); }},
    {"Talvan::fn_GroundImpactEffects", [](ObjRef a, int k) { fn_GroundImpactEffects(a, F(k)); }},
    {"Talvan::fn_StartContactSounds", [](ObjRef a, int) { fn_StartContactSounds(a); }},
    {"Talvan::fn_StopContactSounds", [](ObjRef a, int) { fn_StopContactSounds(a); }},
    {"Talvan::fn_PlaceChannel50Object", [](ObjRef a, int) { fn_PlaceChannel50Object(a); }},
    {"Talvan::fn_UpdateStrandGrabPoint", [](ObjRef a, int) { fn_UpdateStrandGrabPoint(a); }},
    {"Talvan::fnb_IsUsableObjectAhead",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fnb_IsUsableObjectAhead(a, &out);
     }},
    {"Talvan::fn_SetClimbSubtype", [](ObjRef a, int k) { fn_SetClimbSubtype(a, I(k)); }},
    {"Talvan::fn_SetHangTypeFromFlags", [](ObjRef a, int k) { fn_SetHangTypeFromFlags(a, I(k)); }},
    {"Talvan::fn_SetupHangType", [](ObjRef a, int k) { fn_SetupHangType(a, I(k)); }},
    {"Talvan::fn_FindFreeDirection",
     [](ObjRef a, int k)
     {
         MATH_Vector free;
         // A variable of its own, because the procedure takes this vector by address. It starts at
         // k + 3 to keep clear of the first vector's indices k to k + 2.
         MATH_Vector direction = HostileVector(k + 3);
         // Ten indices in a row, none used twice: at k = 0 the vectors take 0 to 2, 3 to 5 and 6
         // to 8, and the integer takes 9.
         fn_FindFreeDirection(a, &free, HostileVector(k), &direction, HostileVector(k + 6), I(k + 9));
     }},
    {"Talvan::fn_StartWallAction",
     [](ObjRef a, int k)
     {
         // Eight arguments from few indices: the float and the first integer use k, the vectors
         // start at k, k + 1 and k + 2, and the integers end at k + 3. The order follows the
         // procedure's parameters, not the indices.
         fn_StartWallAction(a, F(k), I(k), HostileVector(k), I(k + 1), HostileVector(k + 1), HostileVector(k + 2),
                            I(k + 2), I(k + 3));
     }},
    {"Talvan::fn_RunDeferredWallAction",
     [](ObjRef a, int k)
     {
         // The answer is a whole message here and not a number. Nothing is filled in beforehand,
         // so its fields say something only once the procedure has written them.
         AI_Message out;
         fn_RunDeferredWallAction(a, &out, I(k));
     }},
    {"Talvan::fn_FindHangTarget",
     [](ObjRef a, int k)
     {
         MATH_Vector out;
         // Four floats from k to k + 3 with no order among them, so nothing ensures that one is
         // smaller than the next.
         fn_FindHangTarget(a, &out, F(k), F(k + 1), F(k + 2), F(k + 3));
     }},
    {"Talvan::fn_FindEdgeBelowToHang",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_FindEdgeBelowToHang(a, &out);
     }},
    {"Talvan::fn_oGetObjectAtHangPoint",
     [](ObjRef a, int)
     {
         ObjRef out;
         fn_oGetObjectAtHangPoint(a, &out);
     }},
    {"Talvan::fn_GetDropHeight",
     [](ObjRef a, int k)
     {
         float out;
         // The reference, the integer and the vector all start at k; the float takes k + 1 and so
         // equals the second component of the vector.
         fn_GetDropHeight(a, &out, R(a, k), I(k), HostileVector(k), F(k + 1));
     }},
    {"Talvan::fn_bFindLedgeAt",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The float from k + 2 is the last component of the first vector and the middle one of
         // the second, the same layout as for fnb_IsWithinCube.
         fn_bFindLedgeAt(a, &out, HostileVector(k), HostileVector(k + 1), F(k + 2));
     }},
    {"Talvan::fn_PickWallHitFacing",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The integers come from k, k + 1 and k + 2 but are split by a vector, and F(k) repeats
         // the first component of that vector.
         fn_PickWallHitFacing(a, &out, I(k), HostileVector(k), I(k + 1), I(k + 2), F(k), HostileVector(k + 1));
     }},
    {"Talvan::fn_TryWallAction",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // Here the direction comes from k. fn_TryWallActionAlongSight and
         // fn_TryWallActionAlongSpeed below are given no vector, so they have to get theirs from
         // somewhere other than the row.
         fn_TryWallAction(a, &out, I(k), HostileVector(k), I(k + 1));
     }},
    {"Talvan::fn_TryWallActionAlongSight",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_TryWallActionAlongSight(a, &out, I(k));
     }},
    {"Talvan::fn_TryWallActionAlongSpeed",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_TryWallActionAlongSpeed(a, &out);
     }},
    {"Talvan::fn_TryCatchEdge",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_TryCatchEdge(a, &out);
     }},
    {"Talvan::fn_bIsGroundNear",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The first float takes k and the vector k + 1 to k + 3. The last float goes back to k +
         // 2, which makes it the middle component of that vector.
         fn_bIsGroundNear(a, &out, F(k), HostileVector(k + 1), F(k + 2));
     }},
    {"Talvan::fn_vGetEdgeTransferPoint",
     [](ObjRef a, int k)
     {
         MATH_Vector out;
         // Six vectors, each one index further on, cover k to k + 7: at k = 0 the first is 0, 1, 2
         // and the last 5, 6, 7. The float repeats index k.
         fn_vGetEdgeTransferPoint(a, &out, HostileVector(k), HostileVector(k + 1), HostileVector(k + 2),
                                  HostileVector(k + 3), HostileVector(k + 4), HostileVector(k + 5), F(k));
     }},
    {"Talvan::fn_bOnBeamElement",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_bOnBeamElement(a, &out);
     }},
    {"Talvan::fn_iGetWallReportAgainst",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The same vector and float go to fn_vGetWallNormalAgainst at the same k, so both
         // procedures are asked about the same case.
         fn_iGetWallReportAgainst(a, &out, HostileVector(k), F(k));
     }},
    {"Talvan::fn_vGetWallNormalAgainst",
     [](ObjRef a, int k)
     {
         MATH_Vector out;
         fn_vGetWallNormalAgainst(a, &out, HostileVector(k), F(k));
     }},
    {"Talvan::fn_EnterMovement", [](ObjRef a, int k) { fn_EnterMovement(a, I(k)); }},
    {"Talvan::fn_IsTargetNear",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_IsTargetNear(a, &out);
     }},
    {"Talvan::fn_ShouldSheatheWeapon",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_ShouldSheatheWeapon(a, &out, I(k));
     }},
    {"Talvan::fn_IsSpaceFreeAhead",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_IsSpaceFreeAhead(a, &out, HostileVector(k), HostileVector(k + 1));
     }},
    {"Talvan::fn_FindTargetAround",
     [](ObjRef a, int k)
     {
         ObjRef out;
         // The cast makes the integer unsigned; a negative one wraps to a large value, -1 becoming
         // 4294967295, and is passed on like any other set of bits.
         fn_FindTargetAround(a, &out, static_cast<std::uint32_t>(I(k)), F(k), F(k + 1));
     }},
    {"Talvan::fn_ReleaseFromColumn", [](ObjRef a, int k) { fn_ReleaseFromColumn(a, I(k)); }},
    {"Talvan::fn_TryColumnSideJump",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_TryColumnSideJump(a, &out, F(k), I(k), I(k + 1));
     }},
    {"Talvan::fn_SnapHeightOnHangObject", [](ObjRef a, int) { fn_SnapHeightOnHangObject(a); }},
    {"Talvan::fn_CatchStrand",
     [](ObjRef a, int)
     {
         std::int32_t caught;
         fn_CatchStrand(a, &caught);
     }},
    {"Talvan::fn_Grab_GetQuarter",
     [](ObjRef a, int k)
     {
         std::int32_t quarter;
         // The vector is all zero if its three values are, and then it points nowhere; nothing
         // here filters that case out.
         fn_Grab_GetQuarter(a, &quarter, HostileVector(k));
     }},
    {"Talvan::fn_GetActorFacingSide",
     [](ObjRef a, int k)
     {
         std::int32_t side;
         // Both the vector and the reference come from k, while fn_GetEnemyFacingSide below is
         // given the reference alone.
         fn_GetActorFacingSide(a, &side, HostileVector(k), R(a, k));
     }},
    {"Talvan::fn_GetEnemyFacingSide",
     [](ObjRef a, int k)
     {
         std::int32_t side;
         fn_GetEnemyFacingSide(a, &side, R(a, k));
     }},
    {"Talvan::fn_Grab_Start",
     [](ObjRef a, int k)
     {
         std::int32_t started;
         fn_Grab_Start(a, &started, I(k), I(k + 1));
     }},
    {"Talvan::fn_Grab_CheckHeight",
     [](ObjRef a, int k)
     {
         AI_Message result;
         fn_Grab_CheckHeight(a, &result, I(k));
     }},
    {"Talvan::fn_Grab_Approach", [](ObjRef a, int) { fn_Grab_Approach(a); }},
    {"Talvan::fn_EnterFall", [](ObjRef a, int k) { fn_EnterFall(a, I(k), Behaviour(a, k)); }},
    {"Talvan::fn_fGetRepeatDelay",
     [](ObjRef a, int k)
     {
         float out;
         fn_fGetRepeatDelay(a, &out, I(k), I(k + 1));
     }},
    {"Talvan::fn_SetContactObject", [](ObjRef a, int k) { fn_SetContactObject(a, R(a, k)); }},
    {"Talvan::fn_SetupFollowers", [](ObjRef a, int) { fn_SetupFollowers(a); }},
    {"Talvan::fn_ReleaseFollower", [](ObjRef a, int k) { fn_ReleaseFollower(a, R(a, k)); }},
    {"Talvan::fn_IsMainWeaponPosing",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_IsMainWeaponPosing(a, &out);
     }},
    {"Talvan::fn_IsSecondWeaponDrawnIdle",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_IsSecondWeaponDrawnIdle(a, &out);
     }},
    {"Talvan::fn_IsSecondWeaponReady",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_IsSecondWeaponReady(a, &out);
     }},
    {"Talvan::fn_SetWeaponActivation",
     [](ObjRef a, int k) { fn_SetWeaponActivation(a, I(k), I(k + 1), I(k + 2)); }},
    {"Talvan::fn_DeactivateIdleWeapons", [](ObjRef a, int) { fn_DeactivateIdleWeapons(a); }},
    {"Talvan::fn_AddWeaponHit",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The reference and the integer are those that the fn_IsNotInWeaponHitList row uses at
         // the same k, so both rows concern the same entry. fn_RemoveWeaponHits gets the same
         // integer and sits between the two in the table.
         fn_AddWeaponHit(a, &out, R(a, k), I(k));
     }},
    {"Talvan::fn_RemoveWeaponHits", [](ObjRef a, int k) { fn_RemoveWeaponHits(a, I(k)); }},
    {"Talvan::fn_IsNotInWeaponHitList",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_IsNotInWeaponHitList(a, &out, R(a, k), I(k));
     }},
    {"Talvan::fn_SetObjectTrailActivation", [](ObjRef a, int k) { fn_SetObjectTrailActivation(a, I(k), I(k + 1)); }},
    {"Talvan::fn_SetWeaponSlotTrail", [](ObjRef a, int k) { fn_SetWeaponSlotTrail(a, I(k), I(k + 1)); }},
    {"Talvan::fn_Weapon_ActiveGlowOnTrail",
     [](ObjRef a, int k) { fn_Weapon_ActiveGlowOnTrail(a, I(k), I(k + 1), I(k + 2)); }},
    {"Talvan::fn_SnapSword", [](ObjRef a, int k) { fn_SnapSword(a, I(k), I(k + 1)); }},
    {"Talvan::fn_SheatheSecondWeapon", [](ObjRef a, int k) { fn_SheatheSecondWeapon(a, I(k)); }},
    {"Talvan::fn_EndWeaponLayerPoses", [](ObjRef a, int) { fn_EndWeaponLayerPoses(a); }},
    {"Talvan::fn_AttachSlot2ObjectToBody", [](ObjRef a, int k) { fn_AttachSlot2ObjectToBody(a, I(k)); }},
    {"Talvan::fn_ResnapWeaponsToFathers", [](ObjRef a, int) { fn_ResnapWeaponsToFathers(a); }},
    {"Talvan::fn_GetCollectedWeapon",
     [](ObjRef a, int k)
     {
         ObjRef out;
         // Two integers picked freely, so they need not name a weapon that was ever collected.
         fn_GetCollectedWeapon(a, &out, I(k), I(k + 1));
     }},
    {"Talvan::fn_GetWeaponKindOfSlot",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // This row and the next three take the same lone integer, so at one k they answer for the
         // same number; two of them answer in integers and two in floats.
         fn_GetWeaponKindOfSlot(a, &out, I(k));
     }},
    {"Talvan::fn_GetWeaponStatB",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_GetWeaponStatB(a, &out, I(k));
     }},
    {"Talvan::fn_GetWeaponDamageFactor",
     [](ObjRef a, int k)
     {
         float out;
         fn_GetWeaponDamageFactor(a, &out, I(k));
     }},
    {"Talvan::fn_GetDamageValue",
     [](ObjRef a, int k)
     {
         float out;
         fn_GetDamageValue(a, &out, I(k));
     }},
    {"Talvan::fn_PlayWeaponImpactEffects", [](ObjRef a, int k) { fn_PlayWeaponImpactEffects(a, I(k)); }},
    {"Talvan::fn_SelectTarget",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The reference may be the object itself, at k = 4 for instance, so the procedure is also
         // offered its own object.
         fn_SelectTarget(a, &out, R(a, k), I(k), I(k + 1));
     }},
    {"Talvan::fn_FindCloseTarget",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_FindCloseTarget(a, &out, I(k));
     }},
    {"Talvan::fn_UpdateTargetLock",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_UpdateTargetLock(a, &out);
     }},
    {"Talvan::fn_CanGrabTarget",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_CanGrabTarget(a, &out);
     }},
    {"Talvan::fn_PickTargetAhead",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_PickTargetAhead(a, &out);
     }},
    {"Talvan::fn_RayBetweenPoints",
     [](ObjRef a, int k)
     {
         ObjRef out;
         // The two points share two of their three values, each moved over by one component, so
         // they differ unless all four values involved are equal.
         fn_RayBetweenPoints(a, &out, HostileVector(k), HostileVector(k + 1));
     }},
    {"Talvan::fn_FindTargetBelow",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_FindTargetBelow(a, &out, HostileVector(k), F(k));
     }},
    {"Talvan::fn_FindCarryObject",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_FindCarryObject(a, &out);
     }},
    {"Talvan::fn_FindCarryObjectAhead",
     [](ObjRef a, int k)
     {
         ObjRef out;
         // Vectors at k and k + 1 and floats at k and k + 1: the two floats are the first
         // components of the two vectors.
         fn_FindCarryObjectAhead(a, &out, HostileVector(k), HostileVector(k + 1), F(k), F(k + 1));
     }},
    {"Talvan::fn_GetStickMoveRequest",
     [](ObjRef a, int)
     {
         AI_Message out;
         fn_GetStickMoveRequest(a, &out);
     }},
    {"Talvan::fn_IsStickInDirection",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // The floats come from k to k + 2 and the integer from k; the floats are not brought into
         // any range before the call.
         fn_IsStickInDirection(a, &out, F(k), F(k + 1), F(k + 2), I(k));
     }},
    {"Talvan::fn_UseAllButtons", [](ObjRef a, int) { fn_UseAllButtons(a); }},
    {"Talvan::fn_GetAttackDamage",
     [](ObjRef a, int k)
     {
         float out;
         // fn_GetHitStrengthCode and fn_GetAttackCode get the same two integers at the same k as
         // this row, so the damage and both codes belong to one pair.
         fn_GetAttackDamage(a, &out, I(k), I(k + 1), F(k));
     }},
    {"Talvan::fn_GetHitStrengthCode",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_GetHitStrengthCode(a, &out, I(k), I(k + 1));
     }},
    {"Talvan::fn_GetAttackCode",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_GetAttackCode(a, &out, I(k), I(k + 1));
     }},
    {"Talvan::fn_HasTargetInRange",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_HasTargetInRange(a, &out, I(k));
     }},
    {"Talvan::fn_StartAttack",
     [](ObjRef a, int k) { fn_StartAttack(a, I(k), I(k + 1), I(k + 2), I(k + 3), F(k), I(k + 4), I(k + 5)); }},
    {"Talvan::fn_StartAttackPlain",
     [](ObjRef a, int k) { fn_StartAttackPlain(a, I(k), I(k + 1), I(k + 2), I(k + 3), F(k)); }},
    {"Talvan::fn_StartAttackFromTable", [](ObjRef a, int k) { fn_StartAttackFromTable(a, I(k), I(k + 1)); }},
    {"Talvan::fn_StartAttackKind0", [](ObjRef a, int k) { fn_StartAttackKind0(a, I(k)); }},
    {"Talvan::fn_GetAttackHitFlags",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_GetAttackHitFlags(a, &out, I(k), I(k + 1));
     }},
    {"Talvan::fn_CheckAttackEnd", [](ObjRef a, int) { fn_CheckAttackEnd(a); }},
    {"Talvan::fn_SetAttackRecord",
     [](ObjRef a, int k) { fn_SetAttackRecord(a, F(k), I(k), I(k + 1), I(k + 2)); }},
    {"Talvan::fn_IsHeavyHitItem",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_IsHeavyHitItem(a, &out);
     }},
    {"Talvan::fn_IsHeavyHit",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_IsHeavyHit(a, &out);
     }},
    {"Talvan::fn_Riposte", [](ObjRef a, int k) { fn_Riposte(a, I(k)); }},
    {"Talvan::fn_ApplyDeferredKnockDown",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_ApplyDeferredKnockDown(a, &out);
     }},
    {"Talvan::fn_DropQueuedEvent213", [](ObjRef a, int) { fn_DropQueuedEvent213(a); }},
    {"Talvan::fn_ClearAttackQueue", [](ObjRef a, int) { fn_ClearAttackQueue(a); }},
    {"Talvan::fn_ClearFollowUpInput", [](ObjRef a, int) { fn_ClearFollowUpInput(a); }},
    {"Talvan::fn_ClearGrabInput", [](ObjRef a, int) { fn_ClearGrabInput(a); }},
    {"Talvan::fn_TransitionToMovement",
     [](ObjRef a, int k) { fn_TransitionToMovement(a, I(k), I(k + 1), I(k + 2), I(k + 3), HostileVector(k)); }},
    {"Talvan::fn_EnterState7", [](ObjRef a, int k) { fn_EnterState7(a, I(k), I(k + 1), I(k + 2)); }},
    {"Talvan::fn_EnterFight", [](ObjRef a, int k) { fn_EnterFight(a, I(k), I(k + 1)); }},
    {"Talvan::fn_EnterState15", [](ObjRef a, int k) { fn_EnterState15(a, I(k)); }},
    {"Talvan::fn_PlayWeaponRebound", [](ObjRef a, int k) { fn_PlayWeaponRebound(a, I(k), I(k + 1)); }},
    {"Talvan::fn_PlayReboundStagger", [](ObjRef a, int) { fn_PlayReboundStagger(a); }},
    {"Talvan::fn_PlayHangIdle", [](ObjRef a, int) { fn_PlayHangIdle(a); }},
    {"Talvan::fn_EnterFightWithAction",
     [](ObjRef a, int k) { fn_EnterFightWithAction(a, I(k), I(k + 1), I(k + 2)); }},
    {"Talvan::fn_EnterFightWithAttack", [](ObjRef a, int k) { fn_EnterFightWithAttack(a, I(k), I(k + 1)); }},
    {"Talvan::fn_EnterFightByAction", [](ObjRef a, int k) { fn_EnterFightByAction(a, I(k)); }},
    {"Talvan::fn_EnterFightDefault", [](ObjRef a, int k) { fn_EnterFightDefault(a, I(k)); }},
    {"Talvan::fn_ReturnToFightStance", [](ObjRef a, int k) { fn_ReturnToFightStance(a, I(k)); }},
    {"Talvan::fn_EnterState7WithoutAction", [](ObjRef a, int k) { fn_EnterState7WithoutAction(a, I(k), I(k + 1)); }},
    {"Talvan::fn_TransitionToMovementOnSight",
     [](ObjRef a, int k) { fn_TransitionToMovementOnSight(a, I(k), I(k + 1), I(k + 2), I(k + 3)); }},
    {"Talvan::fn_EnterHangIdle", [](ObjRef a, int) { fn_EnterHangIdle(a); }},
    {"Talvan::fn_SetInputOn", [](ObjRef a, int k) { fn_SetInputOn(a, I(k)); }},
    {"Talvan::fn_GetDifficultyFactor",
     [](ObjRef a, int)
     {
         float out;
         fn_GetDifficultyFactor(a, &out);
     }},
    {"Talvan::fn_GetScaledValue25",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_GetScaledValue25(a, &out);
     }},
    {"Talvan::fn_GetScaledValue100",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_GetScaledValue100(a, &out);
     }},
    {"Talvan::fn_GetScaledValue250",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_GetScaledValue250(a, &out);
     }},
    {"Talvan::fn_UpgradeLife", [](ObjRef a, int k) { fn_UpgradeLife(a, I(k)); }},
    {"Talvan::fn_SetMaxLifeHigh", [](ObjRef a, int) { fn_SetMaxLifeHigh(a); }},
    {"Talvan::fn_RestoreLife", [](ObjRef a, int) { fn_RestoreLife(a); }},
    {"Talvan::fn_AddLife", [](ObjRef a, int k) { fn_AddLife(a, I(k), F(k)); }},
    {"Talvan::fn_ChangeLife", [](ObjRef a, int k) { fn_ChangeLife(a, I(k)); }},
    {"Talvan::fni_GetLife",
     [](ObjRef a, int)
     {
         std::int32_t out;
         // The rows from fn_UpgradeLife to fn_ChangeLife stand above this one, so in table order
         // this read comes after those calls.
         fni_GetLife(a, &out);
     }},
    {"Talvan::fn_GetMaxLife",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_GetMaxLife(a, &out);
     }},
    {"Talvan::fn_GetLifeUpgrades",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_GetLifeUpgrades(a, &out);
     }},
    {"Talvan::fn_RegenerateLife", [](ObjRef a, int) { fn_RegenerateLife(a); }},
    {"Talvan::fn_UpdateCommLife", [](ObjRef a, int) { fn_UpdateCommLife(a); }},
    {"Talvan::fn_IsFightForced",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_IsFightForced(a, &out);
     }},
    {"Talvan::fn_IsTargetAvailable",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_IsTargetAvailable(a, &out, I(k), F(k));
     }},
    {"Talvan::fn_StopSheatheTimer", [](ObjRef a, int) { fn_StopSheatheTimer(a); }},
    {"Talvan::fn_ForgetTarget", [](ObjRef a, int k) { fn_ForgetTarget(a, R(a, k)); }},
    {"Talvan::fn_SetSavedWord",
     [](ObjRef a, int k)
     {
         // Other models keep an object at byte 24: the row puts their word back for the rows after it.
         const ObjRef o = R(a, k);
         // The old word has to be read before the first call below, which may overwrite it. Byte
         // 24 is given directly because the object need not be of the player's model.
         const std::int32_t kept = Get(InstanceOf(o), Var<std::int32_t>{24});
         // The procedure runs twice in this row: once with an arbitrary integer, then with the
         // word that was in the block, so its second call also serves to put things back.
         fn_SetSavedWord(o, I(k));
         fn_SetSavedWord(o, kept);
     }},
    {"Talvan::fn_SetFootPlacementMode", [](ObjRef a, int k) { fn_SetFootPlacementMode(a, I(k), F(k), F(k + 1)); }},
    {"Talvan::fn_UpdateFootPlacement", [](ObjRef a, int) { fn_UpdateFootPlacement(a); }},
    {"Talvan::fn_LeaveFightToMovement", [](ObjRef a, int) { fn_LeaveFightToMovement(a); }},
    {"Talvan::fn_UpdateWalkToLink", [](ObjRef a, int) { fn_UpdateWalkToLink(a); }},
    {"Talvan::fn_BufferGrabInput", [](ObjRef a, int) { fn_BufferGrabInput(a); }},
    {"Talvan::fn_BufferFollowUpInput", [](ObjRef a, int) { fn_BufferFollowUpInput(a); }},
    {"Talvan::fn_UpdateFightStrafeBlend", [](ObjRef a, int k) { fn_UpdateFightStrafeBlend(a, HostileVector(k)); }},
    {"Talvan::fn_ProbeWallAlongDir",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_ProbeWallAlongDir(a, &out, HostileVector(k));
     }},
    {"Talvan::fn_JumpToAutoTarget",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_JumpToAutoTarget(a, &out, HostileVector(k));
     }},
    {"Talvan::fn_TrySpecialMoveOnTarget",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_TrySpecialMoveOnTarget(a, &out);
     }},
    {"Talvan::fn_DeflectMoveOnWall",
     [](ObjRef a, int k)
     {
         AI_Message out;
         MATH_Vector direction = HostileVector(k);
         // The direction is passed by address and the answer comes back as a message. The message,
         // and any change made to the direction, are dropped here.
         fn_DeflectMoveOnWall(a, &out, I(k), F(k), &direction);
     }},
    {"Talvan::fn_InitComboTables", [](ObjRef a, int) { fn_InitComboTables(a); }},
    {"Talvan::fn_ResetCombo", [](ObjRef a, int) { fn_ResetCombo(a); }},
    {"Talvan::fn_SetComboAfterFirstStep", [](ObjRef a, int k) { fn_SetComboAfterFirstStep(a, I(k)); }},
    {"Talvan::fn_IsComboStepBlocked",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // In table order fn_InitComboTables has been called a few rows earlier. The two integers
         // are passed without a range check.
         fn_IsComboStepBlocked(a, &out, I(k), I(k + 1));
     }},
    {"Talvan::fn_StartComboAttack", [](ObjRef a, int k) { fn_StartComboAttack(a, I(k), I(k + 1), I(k + 2)); }},
    {"Talvan::fn_CheckComboWindow",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_CheckComboWindow(a, &out);
     }},
    {"Talvan::fn_InitFightMoveTables", [](ObjRef a, int) { fn_InitFightMoveTables(a); }},
    {"Talvan::fn_GetFightMoveRequest",
     [](ObjRef a, int k)
     {
         AI_Message out;
         // The request comes back as a message and is dropped: fn_PerformFightMove in the next row
         // gets a message of its own and never this answer.
         fn_GetFightMoveRequest(a, &out, I(k), I(k + 1));
     }},
    {"Talvan::fn_PerformFightMove",
     [](ObjRef a, int k)
     {
         AI_Message out;
         // The reference stands before the numbers here but at the end in
         // fn_FightMove_SecondWeapon, so the argument list of one does not fit the other.
         fn_PerformFightMove(a, &out, R(a, k), I(k), F(k), I(k + 1));
     }},
    {"Talvan::fn_FightMove_Special",
     [](ObjRef a, int k)
     {
         AI_Message out;
         fn_FightMove_Special(a, &out, I(k), F(k), I(k + 1));
     }},
    {"Talvan::fn_FightMove_Heavy",
     [](ObjRef a, int k)
     {
         AI_Message out;
         // Three integers and no float, unlike fn_FightMove_Special and fn_FightMove_Strike, which
         // take an integer, a float and an integer.
         fn_FightMove_Heavy(a, &out, I(k), I(k + 1), I(k + 2));
     }},
    {"Talvan::fn_FightMove_Strike",
     [](ObjRef a, int k)
     {
         AI_Message out;
         fn_FightMove_Strike(a, &out, I(k), F(k), I(k + 1));
     }},
    {"Talvan::fn_FightMove_Agreed",
     [](ObjRef a, int k)
     {
         AI_Message out;
         fn_FightMove_Agreed(a, &out, I(k), F(k));
     }},
    {"Talvan::fn_FightMove_SecondWeapon",
     [](ObjRef a, int k)
     {
         AI_Message out;
         fn_FightMove_SecondWeapon(a, &out, I(k), F(k), R(a, k));
     }},
    {"Talvan::fn_FightStep",
     [](ObjRef a, int k)
     {
         AI_Message out;
         fn_FightStep(a, &out, F(k), F(k + 1));
     }},
    {"Talvan::fn_UpdateThrowCharge",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_UpdateThrowCharge(a, &out);
     }},
    {"Talvan::fn_UpdateChargedAttack",
     [](ObjRef a, int)
     {
         AI_Message out;
         // This row and fn_UpdateChargedSecondAttack answer with a message, whereas
         // fn_UpdateThrowCharge before them writes an integer.
         fn_UpdateChargedAttack(a, &out);
     }},
    {"Talvan::fn_UpdateChargedSecondAttack",
     [](ObjRef a, int)
     {
         AI_Message out;
         fn_UpdateChargedSecondAttack(a, &out);
     }},
    {"Talvan::fn_UpdateLockStruggle",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_UpdateLockStruggle(a, &out);
     }},
    {"Talvan::fn_EnterAttackState", [](ObjRef a, int k) { fn_EnterAttackState(a, I(k), I(k + 1), I(k + 2)); }},
    {"Talvan::fn_EnterAttackState2203", [](ObjRef a, int k) { fn_EnterAttackState2203(a, I(k)); }},
    {"Talvan::fn_PickAttackTarget",
     [](ObjRef a, int k)
     {
         ObjRef out;
         fn_PickAttackTarget(a, &out, I(k), HostileVector(k));
     }},
    {"Talvan::fn_GetAttackDirection",
     [](ObjRef a, int k)
     {
         MATH_Vector out;
         // No vector goes in, only three integers and a float; the direction is what comes out.
         fn_GetAttackDirection(a, &out, I(k), F(k), I(k + 1), I(k + 2));
     }},
    {"Talvan::fn_IsAttackLandingSafe",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_IsAttackLandingSafe(a, &out, I(k), HostileVector(k), F(k));
     }},
    {"Talvan::fn_TryAirAttack",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_TryAirAttack(a, &out, HostileVector(k));
     }},
    {"Talvan::fn_TryWallAttackOnButton",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_TryWallAttackOnButton(a, &out);
     }},
    {"Talvan::fn_TryWallAttackFromScript",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // One integer fewer than for fn_TryWallAttack, which takes a further one from k + 2; the
         // arguments that both have are the same at one k.
         fn_TryWallAttackFromScript(a, &out, I(k), F(k), I(k + 1));
     }},
    {"Talvan::fn_TryWallAttack",
     [](ObjRef a, int k)
     {
         std::int32_t started;
         fn_TryWallAttack(a, &started, I(k), F(k), I(k + 1), I(k + 2));
     }},
    {"Talvan::fn_IsLineClearToObject",
     [](ObjRef a, int k)
     {
         std::int32_t clear;
         // The two vectors are taken at k and k + 3 and share no index. The float from k + 1 is
         // the middle component of the first vector.
         fn_IsLineClearToObject(a, &clear, HostileVector(k), HostileVector(k + 3), R(a, k), F(k + 1));
     }},
    {"Talvan::fn_StartGrabAttack",
     [](ObjRef a, int k) { fn_StartGrabAttack(a, I(k), I(k + 1), R(a, k), HostileVector(k + 2)); }},
    {"Talvan::fn_StartLeapAttack", [](ObjRef a, int k) { fn_StartLeapAttack(a, HostileVector(k)); }},
    {"Talvan::fn_StartAttackByKind",
     [](ObjRef a, int k) { fn_StartAttackByKind(a, I(k), F(k), I(k + 1), I(k + 2), I(k + 3)); }},
    {"Talvan::fn_StartAttackByKindOriented",
     [](ObjRef a, int k) { fn_StartAttackByKindOriented(a, I(k), F(k), I(k + 1), I(k + 2), I(k + 3)); }},
    {"Mirror::fn_SetActive", [](ObjRef a, int k) { Mirror::fn_SetActive(a, I(k)); }},
    {"CameraSlotUser::fn_RegisterSlots", [](ObjRef a, int) { CameraSlotUser::fn_RegisterSlots(a); }},
    {"CameraSlotUser::fn_UnregisterSlots", [](ObjRef a, int) { CameraSlotUser::fn_UnregisterSlots(a); }},
    {"Ashwave::fn_Restart", [](ObjRef a, int) { Ashwave::fn_Restart(a); }},
    {"Ashwave::fn_SetDuration", [](ObjRef a, int k) { Ashwave::fn_SetDuration(a, F(k), I(k)); }},
    {"Ashwave::fn_SetRamp1", [](ObjRef a, int k) { Ashwave::fn_SetRamp1(a, F(k), F(k + 1), F(k + 2), I(k)); }},
    {"Ashwave::fn_SetRamp2", [](ObjRef a, int k) { Ashwave::fn_SetRamp2(a, F(k), F(k + 1), F(k + 2), I(k)); }},
    {"Ashwave::fn_SetHitParams",
     [](ObjRef a, int k) { Ashwave::fn_SetHitParams(a, R(a, k), I(k), F(k), I(k + 1)); }},
    {"Ashwave::fn_GetClock",
     [](ObjRef a, int)
     {
         float out;
         // The Ashwave rows get the same object as the Talvan rows, whatever its model is; the row
         // makes no test before the call.
         Ashwave::fn_GetClock(a, &out);
     }},
    {"Ashwave::fn_GetRamp1",
     [](ObjRef a, int)
     {
         float out;
         Ashwave::fn_GetRamp1(a, &out);
     }},
    {"Ashwave::fn_AdvanceClock", [](ObjRef a, int) { Ashwave::fn_AdvanceClock(a); }},
    {"Ashwave::fn_CollectHits", [](ObjRef a, int) { Ashwave::fn_CollectHits(a); }},
    {"Talvan::fn_Hurt_Standard",
     [](ObjRef a, int k)
     {
         std::int32_t dead;
         // Here the indices run on without reuse: the float takes k, the integers k + 1 and k + 2,
         // and the vector k + 3 to k + 5.
         fn_Hurt_Standard(a, &dead, F(k), I(k + 1), I(k + 2), HostileVector(k + 3));
     }},
    {"Talvan::fn_StartDeath",
     [](ObjRef a, int k) { fn_StartDeath(a, I(k), I(k + 1), I(k + 2), I(k + 3), F(k + 4), I(k + 5)); }},
    {"Talvan::fn_SetHandPlacementMode", [](ObjRef a, int k) { fn_SetHandPlacementMode(a, I(k), F(k + 1)); }},
    {"Talvan::fn_UpdateHandPlacement", [](ObjRef a, int) { fn_UpdateHandPlacement(a); }},
    {"Talvan::fnb_ProcessHurtMessages",
     [](ObjRef a, int k)
     {
         std::int32_t handled;
         // The message is built afresh for this call. fnb_ProcessPlainHurt and
         // fnb_ProcessTrapMessages get one built the same way from the same k, so the three rows
         // offer their handlers the same kind of input.
         fnb_ProcessHurtMessages(a, &handled, HostileHurt(a, k));
     }},
    {"Talvan::ProcessEventMessages",
     [](ObjRef a, int k)
     {
         std::int32_t handled;
         // Uses HostileEvent and not HostileHurt, because an arbitrary id and number would meet
         // one of the ids 0, 2 and 7 together with a listed event number only by chance.
         ProcessEventMessages(a, &handled, HostileEvent(a, k));
     }},
    {"Talvan::fn_WearSecondWeapon",
     [](ObjRef a, int k)
     {
         std::int32_t broken;
         // An odd k passes exactly 1 and an even k an arbitrary integer, while the second integer
         // always comes from k + 1: k = 5 gives 1 and I(6).
         fn_WearSecondWeapon(a, &broken, k % 2 ? 1 : I(k), I(k + 1));
     }},
    {"Talvan::fn_ThrowSecondWeapon",
     [](ObjRef a, int)
     {
         std::int32_t thrown;
         fn_ThrowSecondWeapon(a, &thrown);
     }},
    {"Talvan::fn_TakeEnemyWeapon",
     [](ObjRef a, int)
     {
         std::int32_t taken;
         fn_TakeEnemyWeapon(a, &taken);
     }},
    {"Talvan::fn_WeaponHitParticles", [](ObjRef a, int k) { fn_WeaponHitParticles(a, k % 2 ? k % 4 : I(k)); }},
    {"Talvan::fnb_ProcessPlainHurt",
     [](ObjRef a, int k)
     {
         std::int32_t handled;
         fnb_ProcessPlainHurt(a, &handled, HostileHurt(a, k));
     }},
    {"Talvan::fn_FlushMessages", [](ObjRef a, int) { fn_FlushMessages(a); }},
    {"Talvan::fn_GotoWallingEntry",
     [](ObjRef a, int k)
     {
         std::int32_t started;
         fn_GotoWallingEntry(a, &started, HostileVector(k));
     }},
    {"Talvan::fn_FindHangPoint",
     [](ObjRef a, int k)
     {
         MATH_Vector point;
         // A named vector because its address is passed; it starts at k + 3, after the three
         // indices of the first vector, and the float follows at k + 6.
         MATH_Vector direction = HostileVector(k + 3);
         fn_FindHangPoint(a, &point, HostileVector(k), &direction, F(k + 6));
     }},
    {"Talvan::fn_GetWallingVariantAction",
     [](ObjRef a, int k)
     {
         std::int32_t action;
         // fn_GetWallingBaseAction and fn_IsWallingActionVariant get I(k) too, so at one k the
         // three rows agree on the first integer. The action found here is not fed into them.
         fn_GetWallingVariantAction(a, &action, I(k), I(k + 1));
     }},
    {"Talvan::fn_GetWallingBaseAction",
     [](ObjRef a, int k)
     {
         std::int32_t action;
         fn_GetWallingBaseAction(a, &action, I(k));
     }},
    {"Talvan::fn_IsWallingActionVariant",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_IsWallingActionVariant(a, &out, I(k));
     }},
    {"Talvan::fn_StartWallingKnockBack", [](ObjRef a, int k) { fn_StartWallingKnockBack(a, F(k)); }},
    {"Talvan::fn_StartWallingAttack",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_StartWallingAttack(a, &out);
     }},
    {"Talvan::fn_UpdateWallingAttackBlend", [](ObjRef a, int) { fn_UpdateWallingAttackBlend(a); }},
    {"Talvan::fn_StartWallingSideAttack",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_StartWallingSideAttack(a, &out);
     }},
    {"Talvan::fn_StartWallingLayerAttack", [](ObjRef a, int) { fn_StartWallingLayerAttack(a); }},
    {"Talvan::fn_UpdateWallingKind",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_UpdateWallingKind(a, &out);
     }},
    {"Talvan::fn_HandleAirContacts",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_HandleAirContacts(a, &out, I(k));
     }},
    {"Talvan::fn_SlipOffObject",
     [](ObjRef a, int k)
     {
         std::int32_t done;
         fn_SlipOffObject(a, &done, I(k));
     }},
    {"Talvan::fn_HandleWallMaterialContact",
     [](ObjRef a, int)
     {
         std::int32_t handled;
         fn_HandleWallMaterialContact(a, &handled);
     }},
    {"Talvan::fn_AnnounceLandingZone",
     [](ObjRef a, int k) { fn_AnnounceLandingZone(a, HostileVector(k), R(a, k + 3)); }},
    {"Talvan::fn_AnnounceLandingZoneHere", [](ObjRef a, int) { fn_AnnounceLandingZoneHere(a); }},
    {"Talvan::fn_ClearLandingZone", [](ObjRef a, int) { fn_ClearLandingZone(a); }},
    {"Talvan::fn_ClearLandingZoneOnFloor", [](ObjRef a, int) { fn_ClearLandingZoneOnFloor(a); }},
    {"Talvan::fn_GetFallActionClass",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_GetFallActionClass(a, &out);
     }},
    {"Talvan::fn_IsFatalFall",
     [](ObjRef a, int)
     {
         std::int32_t out;
         // Neither this row nor fn_fGetFallHeight passes a height, so both procedures have to work
         // from the object they are given.
         fn_IsFatalFall(a, &out);
     }},
    {"Talvan::fn_SetDeathCauseFromActor", [](ObjRef a, int k) { fn_SetDeathCauseFromActor(a, R(a, k)); }},
    {"Talvan::fn_fGetFallHeight",
     [](ObjRef a, int)
     {
         float out;
         fn_fGetFallHeight(a, &out);
     }},
    {"Talvan::fn_CanVaultTarget",
     [](ObjRef a, int k)
     {
         std::int32_t ok;
         // fn_TryEnemyVault gets the same integer in the next row. The answer given here is not
         // consulted before that attempt, so the attempt is also made when this said no.
         fn_CanVaultTarget(a, &ok, I(k));
     }},
    {"Talvan::fn_TryEnemyVault",
     [](ObjRef a, int k)
     {
         std::int32_t started;
         fn_TryEnemyVault(a, &started, I(k));
     }},
    {"Talvan::fn_EnterEnemyVaultStep", [](ObjRef a, int k) { fn_EnterEnemyVaultStep(a, I(k), I(k + 1)); }},
    {"Talvan::fn_EnterLandingStep1803", [](ObjRef a, int) { fn_EnterLandingStep1803(a); }},
    {"Talvan::fn_EnterLandingStep1804", [](ObjRef a, int) { fn_EnterLandingStep1804(a); }},
    {"Talvan::fnb_ProcessTrapMessages",
     [](ObjRef a, int k)
     {
         std::int32_t handled;
         fnb_ProcessTrapMessages(a, &handled, HostileHurt(a, k));
     }},
    {"Talvan::fn_Land", [](ObjRef a, int k) { fn_Land(a, I(k), F(k + 1)); }},
    {"Talvan::fnm_ActorComm",
     [](ObjRef a, int k)
     {
         // Both messages are named variables because the procedure takes their addresses; the two
         // rows after this one pass the request itself and need no name for it.
         AI_Message request = HostileHurt(a, k);
         AI_Message answer;
         fnm_ActorComm(a, &answer, &request);
     }},
    {"Talvan::fnm_ActorComm_State",
     [](ObjRef a, int k)
     {
         AI_Message answer;
         fnm_ActorComm_State(a, &answer, HostileHurt(a, k));
     }},
    {"Talvan::fnm_ActorComm_Queries",
     [](ObjRef a, int k)
     {
         AI_Message answer;
         fnm_ActorComm_Queries(a, &answer, HostileHurt(a, k));
     }},
    {"Talvan::fn_ReleaseGrabbedEnemy", [](ObjRef a, int) { fn_ReleaseGrabbedEnemy(a); }},
    {"Talvan::fn_ForgetObject", [](ObjRef a, int k) { fn_ForgetObject(a, R(a, k)); }},
    {"Talvan::fn_RemoveLinkedObjectOfModel", [](ObjRef a, int k) { fn_RemoveLinkedObjectOfModel(a, R(a, k)); }},
    {"Talvan::fn_LandFromAttack",
     [](ObjRef a, int)
     {
         std::int32_t handled;
         fn_LandFromAttack(a, &handled);
     }},
    {"Talvan::fn_Upgrade", [](ObjRef a, int) { fn_Upgrade(a); }},
    {"Talvan::fn_UpdatePowerMax", [](ObjRef a, int) { fn_UpdatePowerMax(a); }},
    {"Talvan::upgrade queries",
     [](ObjRef a, int)
     {
         // The four integer queries share one variable, so an answer lasts only until the next
         // call. fn_QueryRewind needs a message to write into, hence the second variable.
         std::int32_t out;
         fn_HasRewind(a, &out);
         fn_HasSlowDown(a, &out);
         fn_HasFastForward(a, &out);
         fn_GetShockWaveLevel(a, &out);
         AI_Message answer;
         fn_QueryRewind(a, &answer);
     }},
    {"Talvan::power queries",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_GetPower(a, &out);
         fn_IsSlowMotionOn(a, &out);
         fn_IsTimePowerOn(a, &out);
         // The two progress values are floats, so they cannot go through the integer variable used
         // above.
         float progress;
         fn_GetSlowMotionProgress(a, &progress);
         fn_GetTimePowerProgress(a, &progress);
     }},
    {"Talvan::fn_EmptyPower", [](ObjRef a, int) { fn_EmptyPower(a); }},
    {"Talvan::fn_SpendPower", [](ObjRef a, int k) { fn_SpendPower(a, I(k), I(k + 1)); }},
    {"Talvan::fn_AddPower", [](ObjRef a, int k) { fn_AddPower(a, I(k)); }},
    {"Talvan::fn_HandleTimeInput", [](ObjRef a, int) { fn_HandleTimeInput(a); }},
    {"Talvan::fn_HandleTimePowerInput", [](ObjRef a, int) { fn_HandleTimePowerInput(a); }},
    {"Talvan::fn_StartSlowMotion", [](ObjRef a, int k) { fn_StartSlowMotion(a, I(k)); }},
    {"Talvan::fn_UpdateSlowMotion", [](ObjRef a, int) { fn_UpdateSlowMotion(a); }},
    {"Talvan::fn_StopSlowMotion", [](ObjRef a, int k) { fn_StopSlowMotion(a, I(k), I(k + 1)); }},
    {"Talvan::fn_EndSlowMotion", [](ObjRef a, int) { fn_EndSlowMotion(a); }},
    {"Talvan::fn_SendSlowMotionEnd", [](ObjRef a, int) { fn_SendSlowMotionEnd(a); }},
    {"Talvan::fn_StartTimePower", [](ObjRef a, int) { fn_StartTimePower(a); }},
    {"Talvan::fn_UpdateTimePower", [](ObjRef a, int) { fn_UpdateTimePower(a); }},
    {"Talvan::fn_StopTimePower", [](ObjRef a, int k) { fn_StopTimePower(a, I(k)); }},
    {"Talvan::fn_EndTimePower", [](ObjRef a, int k) { fn_EndTimePower(a, I(k)); }},
    {"Talvan::fn_StartAshwave", [](ObjRef a, int) { fn_StartAshwave(a); }},
    {"Talvan::fn_ResetTimeEffects", [](ObjRef a, int) { fn_ResetTimeEffects(a); }},
    {"Talvan::fn_StopTimeEffectsForEvent", [](ObjRef a, int) { fn_StopTimeEffectsForEvent(a); }},
    {"Talvan::fn_StopTimeEffectsForHurt", [](ObjRef a, int) { fn_StopTimeEffectsForHurt(a); }},
    {"Talvan::refusal effects",
     [](ObjRef a, int)
     {
         // Neither effect takes an argument beyond the object, so one row runs both; the second
         // starts right after the first, with no time in between.
         fn_ShowSlowMotionRefused(a);
         fn_ShowTimePowerRefused(a);
     }},
    {"Talvan::fn_TryStartRewind",
     [](ObjRef a, int)
     {
         std::int32_t out;
         // fn_EndRewind in the next row is called whether or not a rewind was started here.
         fn_TryStartRewind(a, &out);
     }},
    {"Talvan::fn_EndRewind", [](ObjRef a, int) { fn_EndRewind(a); }},
    {"Talvan::fn_FadeBlur", [](ObjRef a, int) { fn_FadeBlur(a); }},
    {"Talvan::fn_FindPickUpObject",
     [](ObjRef a, int)
     {
         std::int32_t out;
         // The answer is not passed on: fn_StartPickUp in the next row is called even when nothing
         // was found here.
         fn_FindPickUpObject(a, &out);
     }},
    {"Talvan::fn_StartPickUp", [](ObjRef a, int) { fn_StartPickUp(a); }},
    {"Talvan::fn_StartThrow", [](ObjRef a, int k) { fn_StartThrow(a, I(k)); }},
    {"Talvan::fn_ResetBlur", [](ObjRef a, int) { fn_ResetBlur(a); }},
    {"Talvan::fnb_ProcessCinematicMessages",
     [](ObjRef a, int k)
     {
         // Commands 0 to 6 as often as any other word, so that every branch runs.
         AI_Message message = HostileHurt(a, k);
         // HostileHurt put I(k + 1) into i1. On an odd k it is brought into the range 0 to 6; the
         // remainder is taken unsigned because a signed one would keep the minus sign: -1 gives 3
         // here, not -1.
         message.i1 = k % 2 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(message.i1) % 7u) : message.i1;
         std::int32_t handled;
         fnb_ProcessCinematicMessages(a, &handled, message);
     }},
    {"Talvan::fn_SetupForCinematic", [](ObjRef a, int k) { fn_SetupForCinematic(a, I(k), R(a, k + 1)); }},
    {"Talvan::fn_UpdateHandEdgeData",
     [](ObjRef a, int k) { fn_UpdateHandEdgeData(a, I(k), HostileVector(k + 1), I(k + 2)); }},
    {"Talvan::fn_GetCornerInfo",
     [](ObjRef a, int k)
     {
         AI_Message out;
         // fn_FindNextHangEdge in the next row gets the first two of these three integers at the
         // same k.
         fn_GetCornerInfo(a, &out, I(k), I(k + 1), I(k + 2));
     }},
    {"Talvan::fn_FindNextHangEdge",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_FindNextHangEdge(a, &out, I(k), I(k + 1));
     }},
    {"Talvan::fn_GetHangIdleAction",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_GetHangIdleAction(a, &out);
     }},
    {"Talvan::fn_GetLedgeKind",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_GetLedgeKind(a, &out);
     }},
    {"Talvan::fn_LetGoOfHang", [](ObjRef a, int k) { fn_LetGoOfHang(a, k % 2 ? kNoAction : I(k)); }},
    {"Talvan::fn_IsSpaceFreeAbove",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_IsSpaceFreeAbove(a, &out, HostileVector(k), HostileVector(k + 1));
     }},
    {"Talvan::fn_SavePlayerRecord", [](ObjRef a, int) { fn_SavePlayerRecord(a); }},
    {"Talvan::fn_ProcessAttackHurt", [](ObjRef a, int k) { fn_ProcessAttackHurt(a, HostileHurt(a, k)); }},
    {"Talvan::fn_Hurt_OnBeam", [](ObjRef a, int k) { fn_Hurt_OnBeam(a, F(k), F(k + 1)); }},
    {"Talvan::fn_StartBruteClimb", [](ObjRef a, int) { fn_StartBruteClimb(a); }},
    {"Talvan::fn_UpdateRideSway", [](ObjRef a, int) { fn_UpdateRideSway(a); }},
    {"Talvan::fn_PlaceAtBruteSide",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // fn_TryPlaceAtBruteSide gets the same integer right after, so in table order it meets an
         // object that this row may already have moved.
         fn_PlaceAtBruteSide(a, &out, I(k));
     }},
    {"Talvan::fn_TryPlaceAtBruteSide",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_TryPlaceAtBruteSide(a, &out, I(k));
     }},
    {"Talvan::fn_StartBrutePushOff",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_StartBrutePushOff(a, &out, I(k));
     }},
    {"Talvan::fn_TeleportTo", [](ObjRef a, int k) { fn_TeleportTo(a, HostileVector(k), HostileVector(k + 1)); }},
    {"Talvan::fn_SnapToGround", [](ObjRef a, int) { fn_SnapToGround(a); }},
    {"Talvan::fn_ReleaseObjectAndTurn", [](ObjRef a, int) { fn_ReleaseObjectAndTurn(a); }},
    {"Talvan::fn_UpdateRewindRecording", [](ObjRef a, int) { fn_UpdateRewindRecording(a); }},
    {"Talvan::fn_RequestRewindBudget", [](ObjRef a, int k) { fn_RequestRewindBudget(a, F(k)); }},
    {"Talvan::fn_CheckHierarchy", [](ObjRef a, int) { fn_CheckHierarchy(a); }},
    {"Talvan::fn_GetChargeStepRatio",
     [](ObjRef a, int)
     {
         float out;
         fn_GetChargeStepRatio(a, &out);
     }},
    {"Talvan::fn_IsSpaceFreeBehind",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fn_IsSpaceFreeBehind(a, &out, HostileVector(k), HostileVector(k + 1));
     }},
    {"Talvan::fn_LocalInit", [](ObjRef a, int k) { fn_LocalInit(a, I(k)); }},
    {"Talvan::fn_AttachHelperObjects", [](ObjRef a, int) { fn_AttachHelperObjects(a); }},
    {"Talvan::fn_SetShape", [](ObjRef a, int k) { fn_SetShape(a, I(k)); }},
    {"Talvan::fn_ReapplyShape", [](ObjRef a, int) { fn_ReapplyShape(a); }},
    {"Talvan::fn_SwitchShape", [](ObjRef a, int k) { fn_SwitchShape(a, I(k)); }},
    {"Talvan::fn_UpdateSecondForm", [](ObjRef a, int) { fn_UpdateSecondForm(a); }},
    {"Talvan::fn_ReadCheatInput", [](ObjRef a, int) { fn_ReadCheatInput(a); }},
    {"LevelScript::fn_ActivateObject", [](ObjRef a, int k) { LevelScript::fn_ActivateObject(a, R(a, k)); }},
    {"LevelScript::fn_DeactivateObject", [](ObjRef a, int k) { LevelScript::fn_DeactivateObject(a, R(a, k)); }},
    {"Talvan::fn_Grab_BreakFree",
     [](ObjRef a, int)
     {
         std::int32_t out;
         // In table order this row and fn_Grab_LetGo come before fn_Grab_IsHolding, so that read
         // can find a grab already ended.
         fn_Grab_BreakFree(a, &out);
     }},
    {"Talvan::fn_Grab_LetGo",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_Grab_LetGo(a, &out);
     }},
    {"Talvan::fn_Grab_IsHolding",
     [](ObjRef a, int)
     {
         std::int32_t out;
         fn_Grab_IsHolding(a, &out);
     }},
    {"Talvan::fn_Grab_ShieldStruggleStart",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         // Takes a whole hurt message, sender and object included, just as the hurt handlers above
         // do; at k = 4 the sender is the object itself.
         fn_Grab_ShieldStruggleStart(a, &out, HostileHurt(a, k));
     }},
    {"Talvan::fni_Grab_Projection",
     [](ObjRef a, int k)
     {
         std::int32_t out;
         fni_Grab_Projection(a, &out, I(k));
     }},
    {"Talvan::fn_Grab_StrikeHeld", [](ObjRef a, int) { fn_Grab_StrikeHeld(a); }},
};
} // namespace

// The rows come out in the order written above. That matters when they are run one after another
// on one object, since a row finds what the ones before it left. The array is constexpr at
// namespace scope and so exists for the whole run of the program.
Surface SurfaceTable()
{
    return kSurfaceRows;
}

} // namespace scripts::player
