// The landing after a jump (track 2): the impact until the feet are down, then the crouch, which lets the
// player draw his weapon, buffer an attack or a leave request, and returns to movement or the fight.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Runs a landing as a small machine of steps kept in mi_SubState, one step per call of
// bhv_Landing. The impact step 1803 waits for the landed part of the action and checks the ground,
// then hands over to the crouch 1804, or starts a new fall. The crouch weighs wall actions,
// drawing, the fight and leaving in a fixed order, and trades places with the drawing step 1806.
// The buffering step 1805 stores a button in mi_TimedIndex and returns to the crouch, which acts
// on it: -1 is empty, 0 a request to leave, 2 and 3 are attacks.
inline constexpr auto kLandingTimedIndex = VarOf<std::int32_t>(kVars, "mi_TimedIndex");
inline constexpr auto kLandingLandingLean = VarOf<float>(kVars, "mf_LandingLean");

// These values are shared with the code that starts the landing: fn_Land sets step 1803 through
// its own constant, so the two must stay equal.
constexpr std::int32_t kLandingImpact = 1803;
constexpr std::int32_t kLandingCrouch = 1804;
constexpr std::int32_t kBuffering = 1805;
constexpr std::int32_t kDrawing = 1806;
constexpr std::int32_t kCrouchAction = 470;
constexpr std::int32_t kDrawAction = 471;
constexpr std::int32_t kDrawButton = 5;
constexpr float kLandingPressWindow = 0.2f;
constexpr std::int32_t kLandingGroundReport = 64;
constexpr std::uint32_t kLandingAirDynamicsFlag = 0x40000000;

// Bundles what the helpers need for one run. The pointers come from the Procedure in bhv_Landing,
// which must outlive it, and the instance is checked there before a helper is called.
struct LandingLanding
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
};

bool LandingPressed(const LandingLanding& l, std::int32_t button)
{
    std::int32_t pressed = 0;
    fn_WasButtonPressedWithin(l.actor, &pressed, Get(l.instance, mi_PadIndex), button, kLandingPressWindow);
    return pressed != 0;
}

// Asks for the button's state now, whereas LandingPressed also accepts a press a short while ago.
bool LandingHeld(const LandingLanding& l, std::int32_t button)
{
    std::int32_t down = 0;
    fn_IsButtonDown(l.actor, &down, Get(l.instance, mi_PadIndex), button);
    return down != 0;
}

bool Drawn(const LandingLanding& l)
{
    std::int32_t drawn = 0;
    fn_IsMainWeaponDrawnIdle(l.actor, &drawn);
    return drawn != 0;
}

// 0 without a second weapon, 1 with one, 2 with one of kind 2, 3 or 4.
std::int32_t SecondWeaponClass(const LandingLanding& l)
{
    if (!Get(l.instance, mb_HasSecondWeapon))
    {
        return 0;
    }
    std::int32_t kind = 0;
    fn_GetWeaponObjectKind(l.actor, &kind, Get(l.instance, mo_SecondWeapon));
    // Crouch uses the result as an index into tables of three, so it must stay between 0 and 2. A
    // kind of 1 or 5 gives 1.
    return kind >= 2 && kind <= 4 ? 2 : 1;
}

void StampWhenSpecial(const LandingLanding& l)
{
    if (Get(l.instance, mb_MoveSetSpecial))
    {
        float now = 0.0f;
        fn_GetRealTime(l.actor, &now);
        Set(l.instance, mf_StampA, now);
    }
}

int LandingImpact(const LandingLanding& l)
{
    const std::int32_t action = AI_Act_GetAction(l.player);
    // Only reported: the step goes on, but with a single item it can't get past the wait for item
    // 1 below.
    if (AI_Act_GetItemCount(l.player, action & 0xFFFF) < 2)
    {
        Diag_Hook("Talvan->bhv_Landing : the landing action has no landed item", {static_cast<float>(action)});
    }
    const std::int32_t current = Get(l.instance, mi_CurrentAction);
    const std::int32_t item = AI_Act_GetActionItem(l.player);
    // Only the pushed-back landings look for a wall action along their speed, and only while their
    // first item still plays.
    if (item == 0 && (current == 486 || current == 489))
    {
        std::int32_t found = 0;
        fn_TryWallActionAlongSpeed(l.actor, &found);
        if (found)
        {
            return StopTrack();
        }
    }
    if (item < 1)
    {
        return kGoOn;
    }
    MATH_Vector ground{};
    fn_vGetGroundBelowPlayer(l.actor, &ground);
    MATH_Vector position{};
    AI_Obj_GetPosition(l.player, &position);
    const bool found = !IsNullPoint(ground);
    // Landing actions 611 to 614 are allowed a larger distance. With the ground 0.3 away, 612
    // counts as landed, while 486 needs the ground report as well. A null ground point fails both
    // ways.
    const float reach = current >= 611 && current <= 614 ? 0.35f : 0.1f;
    const bool landed = (found && COL_Length(COL_Sub(ground, position)) <= reach) ||
                        (found && AI_Col_HasReport(l.player, kLandingGroundReport));
    if (!landed)
    {
        // The ground is gone, so a fall with action 433 begins; NormalLanding knows that action
        // and brings the player back to the crouch.
        fn_LeaveGroundDefault(l.actor, 433, 0, 0, kNoAction, 0, 0, 1);
        Set(l.instance, mv_TurnTarget, MATH_Vector{});
        return StopTrack();
    }
    AI_Dyn_SetFlags(l.player, kLandingAirDynamicsFlag, 0);
    SetupZde(l.actor, 5);
    // Emptied before the crouch starts, so that a value left from earlier isn't taken for a
    // buffered attack.
    Set(l.instance, kLandingTimedIndex, -1);
    fn_SetPlayerState(l.actor, kLandingCrouch);
    return kGoOn;
}

// The weapon drawn: a requested fight move, or an attack by a button (or the one buffered); false when
// nothing asked for the fight.
bool EnterFightFromCrouch(const LandingLanding& l)
{
    // A pending move request comes before the buttons. Without one, button 2 is tested before 3,
    // each by a press or by the buffer, and false leaves everything as it was for the rest of
    // Crouch.
    AI_Message request{};
    fn_GetFightMoveRequest(l.actor, &request, 1, 0);
    bool comboStart = false;
    if (request.id != 0)
    {
        comboStart = request.i2 != 0;
    }
    else
    {
        const std::int32_t buffered = Get(l.instance, kLandingTimedIndex);
        std::int32_t button = -1;
        if (LandingPressed(l, 2) || buffered == 2)
        {
            button = 2;
            fn_StartAttackFromTable(l.actor, 690, 83);
        }
        else if (LandingPressed(l, 3) || buffered == 3)
        {
            button = 3;
            fn_StartAttackFromTable(l.actor, 694, 84);
        }
        else
        {
            return false;
        }
        Set(l.instance, kLandingTimedIndex, button);
        fn_ClearTarget(l.actor);
        MATH_Vector sight{};
        AI_Obj_GetSight(l.player, &sight);
        std::int32_t chosen = 0;
        fn_ChooseTarget(l.actor, &chosen, kNoObject, 0, 1.570796f, 4.5f, 0x800, sight);
        // Only button 2 opens the combo. It enters the fight at step 1117 with 1, while button 3
        // enters at 1808 with 0.
        if (button == 2)
        {
            fn_SetComboAfterFirstStep(l.actor, 0);
            comboStart = true;
        }
    }
    StampWhenSpecial(l);
    fn_EnterFight(l.actor, comboStart ? 1117 : 1808, comboStart ? 1 : 0);
    return true;
}

int LandingLeave(const LandingLanding& l)
{
    Set(l.instance, kLandingTimedIndex, 0);
    fn_ClearTarget(l.actor);
    Set(l.instance, mo_CarryObject, kNoObject);
    StampWhenSpecial(l);
    struct Way
    {
        std::int32_t quadrant;
        std::int32_t transition;
        std::int32_t fightAction;
        std::int32_t fightStep;
    };
    // The order of the rows is the order of the tests, and the first quadrant that answers wins.
    // For quadrant 1 the player leaves by transition 461 without the weapon, or by fight action
    // 466 and step 1107 with it.
    constexpr Way kWays[] = {{3, 463, 468, 1103}, {1, 461, 466, 1107}, {4, 464, 469, 1104}, {2, 462, 467, 1105}};
    const Way* way = nullptr;
    for (const Way& w : kWays)
    {
        std::int32_t in = 0;
        fn_IsStickQuadrant(l.actor, &in, w.quadrant);
        if (in)
        {
            way = &w;
            break;
        }
    }
    if (!Drawn(l))
    {
        // Without a direction the transition is 460; with the weapon drawn the same case plays
        // fight action 522.
        fn_TransitionToMovementOnSight(l.actor, 0, way ? way->transition : 460, 80, 12);
    }
    else if (way)
    {
        fn_SetAction(l.actor, way->fightAction);
        fn_EnterFightDefault(l.actor, way->fightStep);
    }
    else
    {
        fn_EnterFightByAction(l.actor, 522);
    }
    fn_PlayFigureAction(l.actor, 0, 1.0f);
    return StopTrack();
}

int Crouch(const LandingLanding& l)
{
    std::int32_t special = 0;
    fn_bOnBeamElement(l.actor, &special);
    if (special)
    {
        std::int32_t taken = 0;
        fn_TryWallActionAlongSight(l.actor, &taken, 0);
        if (taken)
        {
            return StopTrack();
        }
    }
    const bool ended = AI_Act_IsActionEnded(l.player) != 0;
    // While the current item carries flag 1 and the action hasn't ended, the run stops here and no
    // button or target is looked at.
    if (AI_Act_TestItemFlags(l.player, 1) && !ended)
    {
        return StopTrack();
    }
    const bool shown = Get(l.instance, mb_HasMainWeapon) != 0;
    const bool drawn = Drawn(l);
    // Comes before the fight check, so holding the draw button wins over an attack pressed or
    // buffered in the same run.
    if (shown && LandingHeld(l, kDrawButton))
    {
        if (drawn)
        {
            fn_SetAction(l.actor, kDrawAction);
        }
        else
        {
            fn_SetActionWithParams(l.actor, kDrawAction, SecondWeaponClass(l) == 2 ? 511 : 509, 64, 6);
        }
        fn_SetPlayerState(l.actor, kDrawing);
        return StopTrack();
    }
    if (drawn && EnterFightFromCrouch(l))
    {
        return StopTrack();
    }
    std::int32_t inRange = 0;
    // The range is asked for only while the main weapon is there but not drawn; otherwise inRange
    // stays 0 and the branch below is skipped.
    if (!drawn && shown)
    {
        fn_HasTargetInRange(l.actor, &inRange, 1);
    }
    if (inRange)
    {
        constexpr std::int32_t kActions[] = {510, 514, 512};
        constexpr std::int32_t kTransitions[] = {509, 513, 511};
        // The class picks the pair: 0 gives 510 after 509, 1 gives 514 after 513, 2 gives 512
        // after 511. The step stays 1804, so a later run can enter the fight once the weapon
        // counts as drawn.
        const std::int32_t c = SecondWeaponClass(l);
        fn_SetActionWithParams(l.actor, kActions[c], kTransitions[c], 16, 6);
        return StopTrack();
    }
    // Only a buffered attack button holds the crouch: an empty buffer (-1) leaves as the leave request (0)
    // does, or every landing would keep the player crouched until he pressed button 0.
    if (Get(l.instance, mb_Button0Used) || (!LandingPressed(l, 0) && Get(l.instance, kLandingTimedIndex) > 0))
    {
        // Restarts the crouch when it has run out, so the player stays down while waiting. A
        // buffered 3 without a press of button 0 waits here; a press of 0 leaves in spite of it,
        // unless mb_Button0Used is set.
        if (ended)
        {
            fn_SetAction(l.actor, kCrouchAction);
        }
        return kGoOn;
    }
    return LandingLeave(l);
}

int Drawing(const LandingLanding& l)
{
    const bool held = LandingHeld(l, kDrawButton);
    if (AI_Act_IsActionEnded(l.player) && held)
    {
        fn_SetAction(l.actor, kDrawAction);
    }
    // The step ends only when the button is up, the item no longer carries flag 1 and no blend is
    // running; cutting in earlier would break off the movement.
    if (!(AI_Act_TestItemFlags(l.player, 1) || AI_Ani_IsBlending(l.player) || held))
    {
        fn_SetAction(l.actor, kCrouchAction);
        fn_SetPlayerState(l.actor, kLandingCrouch);
        return StopTrack();
    }
    if (AI_Ani_HasLayer(l.player, 1))
    {
        const float angle = Get(l.instance, mf_StickAngle);
        const float target = Get(l.instance, mf_StickStrength) > 0.25f ? -(angle > 0.0f   ? 1.0f
                                                                           : angle < 0.0f ? -1.0f
                                                                                          : 0.0f)
                                                                       : 0.0f;
        // The target has the opposite sign of the stick angle, or 0 with the stick at rest. With
        // the stick at 0.5 and a frame of 1/60, a lean of 0 moves 7/60 of the way to -1, so to
        // about -0.12, which gives layer 2 a weight of 0.12.
        const float lean = AI_Math_Lerp(Get(l.instance, kLandingLandingLean), target, 7.0f * AI_Time_GetFrameTime());
        Set(l.instance, kLandingLandingLean, lean);
        // Reset before each weight is set, because only one side is written below; without it the
        // other layer would keep its old weight when the lean changes sign.
        AI_Ani_ResetLayers(l.player);
        if (lean < 0.0f)
        {
            AI_Ani_SetLayerWeight(l.player, 2, -lean);
        }
        else
        {
            AI_Ani_SetLayerWeight(l.player, 1, lean);
        }
    }
    return kGoOn;
}

int Buffering(const LandingLanding& l)
{
    // A later button overwrites an earlier one, so with 2 and 0 both pressed within the window the
    // request to leave wins.
    for (const std::int32_t button : {2, 3, 0})
    {
        if (LandingPressed(l, button))
        {
            Set(l.instance, kLandingTimedIndex, button);
        }
    }
    if (AI_Act_IsActionEnded(l.player))
    {
        fn_SetAction(l.actor, kCrouchAction);
        fn_SetPlayerState(l.actor, kLandingCrouch);
    }
    return kGoOn;
}
} // namespace

int bhv_Landing()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    const LandingLanding l{actor, procedure.instance(), procedure.object()};
    if (!l.instance)
    {
        return kGoOn;
    }
    // Read once, so the values reported below and the step that runs agree even when that step
    // moves on to another.
    const std::int32_t step = Get(l.instance, mi_SubState);
    if (step == kLandingCrouch || step == kBuffering || step == kDrawing)
    {
        Set(l.instance, mi_CommAction, 1);
    }
    // Reported on every run: 10 while drawing, 9 with parameter 1 otherwise, the impact included.
    if (step == kDrawing)
    {
        Set(l.instance, mi_CommPosition, 10);
    }
    else
    {
        Set(l.instance, mi_CommPosition, 9);
        Set(l.instance, mi_CommPositionParam, 1);
    }
    switch (step)
    {
    case kLandingImpact:
        return LandingImpact(l);
    case kLandingCrouch:
        return Crouch(l);
    case kDrawing:
        return Drawing(l);
    case kBuffering:
        return Buffering(l);
    default:
        return kGoOn;
    }
}

} // namespace scripts::Talvan
