// Leaving the fight into movement along the stick, the walk to an object a script linked (with its arrival
// by the hold flags), and the two two-slot buffers of follow-up buttons pressed while an action plays.
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_stick.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <cmath>
#include <initializer_list>

namespace scripts::Talvan
{
namespace
{
// Ends the fight and steers the player until movement or a script takes over. The exit measures
// the turn from the facing the fight last stored to the stick and picks a transition by it. The
// walk to a link runs repeatedly: it writes a turn target and a move amount until the player is
// close, then either starts an orient step or drops the link and settles the player. The two input
// buffers share one helper and differ in their slots, button order and the condition on button 1.
constexpr std::uint32_t kScriptHoldKey = 0x33000FE7;
constexpr std::int32_t kFightStepTimer = 12;
constexpr std::int32_t kMoveTimer = 1;
// 125 degrees in radians; larger turns get a turning transition.
constexpr float kTurnAround = 2.181662f;
constexpr float kArrival = 0.4f;
constexpr float kLinkWalk = 0.7f;
constexpr std::int32_t kFightleaveWallReport = 128;
constexpr std::int32_t kTouchedMask = 192;

// Bits of mi_HoldFlags that choose what happens on arrival. kOrientThere wins: its branch returns
// before the placing and stopping bits are looked at.
enum HoldFlag : std::int32_t
{
    kOrientThere = 0x01,
    kStopTrack = 0x02,
    kPlaceThere = 0x08,
    kFightleaveSheathe = 0x10,
};

// Clears the link as a whole; the flag and the object must go together, since the flag alone makes
// the fight's MayLeave let the player go.
void Unlink(AI_Instance* instance)
{
    Set(instance, mb_ObjectLinked, 0);
    Set(instance, mb_ScriptHold, 1);
    Set(instance, mo_HangObject, kNoObject);
}

// The first just-pressed button of the order goes into the first free slot of the buffer.
template <class Buttons, class Times>
void Buffer(ObjRef actor, Buttons slots, Times times, std::initializer_list<std::int32_t> order, bool button1)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const std::int32_t pad = Get(instance, mi_PadIndex);
    std::int32_t button = -1;
    // The order is a priority: with 2 and 3 pressed in the same frame only 2 is stored by this
    // call.
    for (const std::int32_t b : order)
    {
        std::int32_t pressed = 0;
        // A barred button 1 is not even asked for, so it counts as not pressed.
        if (b != 1 || button1)
        {
            fn_IsButtonJustPressed(actor, &pressed, pad, b);
        }
        if (pressed)
        {
            button = b;
            break;
        }
    }
    if (button < 0)
    {
        return;
    }
    // A slot holding -1 is free. With both slots taken the new press is dropped and the older ones
    // stay.
    for (std::int64_t slot = 0; slot < 2; ++slot)
    {
        if (GetAt(instance, slots, slot) == -1)
        {
            float now = 0.0f;
            fn_GetRealTime(actor, &now);
            SetAt(instance, slots, slot, button);
            // Kept under the same slot index as the button, so the age of each press can be told.
            SetAt(instance, times, slot, now);
            return;
        }
    }
}
} // namespace

void fn_LeaveFightToMovement(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // The timer that MayLeave starts when the target is gone; left running, it could end the next
    // fight too early.
    AI_Time_StopTimer(kFightStepTimer);
    fn_StartRealTimer(actor, kMoveTimer, 1.0f);
    AI_Message request{};
    fn_GetStickMoveRequest(actor, &request);
    const MATH_Vector target = request.vec2;
    Set(instance, mv_TurnTarget, target);
    const MATH_Vector start = Get(instance, mv_TurnStart);
    std::int32_t transition = kNoAction;
    // A zero vector has no direction to measure an angle from, so the transition stays kNoAction.
    if (!IsZero(start) && !IsZero(target))
    {
        const float angle = AI_Vec_SignedAngle(&start, &target, &MATH_ZAxis);
        // 130 degrees gives 538, -130 gives 539, and 90 needs no turning action.
        transition = angle > kTurnAround ? 538 : angle < -kTurnAround ? 539 : kNoAction;
    }
    std::int32_t movement = 0;
    fn_iGetMovementActionBasedOnJoy(actor, &movement, Get(instance, mf_StickStrength));
    Set(instance, mi_Movement, movement);
    fn_TransitionToMovement(actor, movement, transition, 0, 4, target);
    fn_ClearTarget(actor);
    Set(instance, mo_CarryObject, kNoObject);
}

void fn_UpdateWalkToLink(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    OBJ_GameObject* linked = ObjectOf(Get(instance, mo_HangObject));
    // The object may vanish during the walk; the link is then dropped instead of leaving the
    // player bound to it.
    if (!linked)
    {
        Unlink(instance);
        return;
    }
    MATH_Vector at{};
    MATH_Vector position{};
    AI_Obj_GetPosition(linked, &at);
    AI_Obj_GetPosition(player, &position);
    MATH_Vector toward{at.x - position.x, at.y - position.y, 0.0f};
    const float distance = COL_Length(toward);
    // Standing exactly on the spot would divide by zero, so the current sight serves as the
    // direction.
    if (AI_Math_IsZero(distance))
    {
        AI_Obj_GetSight(player, &toward);
    }
    else
    {
        toward = COL_Mul(toward, 1.0f / distance);
    }
    Set(instance, mv_TurnTarget, toward);
    if (AI_Col_HasReport(player, kFightleaveWallReport))
    {
        std::int32_t touched = 0;
        fnb_KickTouchedObjects(actor, &touched, kTouchedMask);
    }
    const std::int32_t hold = Get(instance, mi_HoldFlags);
    std::int32_t drawn = 0;
    fn_IsMainWeaponDrawnIdle(actor, &drawn);
    // Sheathes on the way, but only at movement level 1 and with the weapon drawn and idle; the
    // arrival below covers the other cases.
    if (drawn && (hold & kFightleaveSheathe) && Get(instance, mi_Movement) == 1)
    {
        fn_SheatheMainWeaponBySide(actor, 0);
    }
    // Still too far: only the walking amount is set, and the next call measures again.
    if (!(distance < kArrival))
    {
        Set(instance, mf_MoveAmount, kLinkWalk);
        return;
    }
    fn_ResetInputState(actor);
    AI_Obj_SetUp(player, MATH_ZAxis);
    const MATH_Vector facing = Get(instance, mv_ObjectLinkVector);
    // The link is not dropped here; the script hold function is handed to the orient behaviour
    // instead.
    if (hold & kOrientThere)
    {
        static KeyCache<1> scriptHold({{type::Function, kScriptHoldKey}});
        scriptHold.Refresh();
        fn_SetNbBhv_OrientToObjectTransitions(actor, 1);
        fn_TransitionToBhv_OrientToObject(actor, 0, at, facing, MATH_ZAxis, 0.3f, 1, 0, scriptHold.Function(0),
                                          kNoAction);
        fn_StartOrientStep(actor, 1, 1);
        return;
    }
    Unlink(instance);
    if (hold & kFightleaveSheathe)
    {
        // The layer action is stopped first so that a half-played sheathing does not go on after
        // the sword is snapped into place.
        fn_StopLayerAction(actor, 0);
        fn_SnapSword(actor, 0, 3);
    }
    if (hold & kPlaceThere)
    {
        AI_Obj_SetPosition(player, at);
        AI_Obj_SetSightAndUp(player, facing, MATH_ZAxis);
        // Keeps the stored facing equal to the new sight, so a later turn is not measured from the
        // old one.
        Set(instance, mv_TurnStart, facing);
    }
    Set(instance, mi_MoveEntryMark3, 0);
    Set(instance, mi_Movement, 0);
    fn_SetAction(actor, 1);
    fn_SetSpeed(actor, {});
    // Stopping the track comes last, after the player has been put at rest.
    if (hold & kStopTrack)
    {
        AI_Flow_StopCurrentTrack();
    }
}

void fn_BufferGrabInput(ObjRef actor)
{
    Buffer(actor, mai_GrabInput, maf_GrabInputTime, {2, 3, 0, 1}, true);
}

void fn_BufferFollowUpInput(ObjRef actor)
{
    Procedure frame(actor, kModel);
    // Button 0 is not buffered here, and button 1 only while it is not marked as used.
    Buffer(actor, mai_FollowUpInput, maf_FollowUpInputTime, {2, 3, 1}, Get(frame.instance(), mb_Button1Used) == 0);
}

} // namespace scripts::Talvan
