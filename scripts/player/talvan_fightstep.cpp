// The fight state's input handling: in one frame at most one of a follow-up attack, a fight move toward
// the target, a jump or an evade, a vault, a support mounted, a jump to an automatic target, a throw, a
// pick-up, a grab, or the next step of the queued attack combo. The answer tells the fight behaviour what
// started (see talvan_fight.h); "the end" of a frame empties the attack queue, except while a combo step
// plays, and answers nothing.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightaim.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_grabentry.h"
#include "scripts/player/talvan_pickup.h"
#include "scripts/player/talvan_roomsearch.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_stick.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

namespace scripts::Talvan
{
namespace
{
// The target at the last queued attack, kept so that QueuedAttack notices when it has been lost.
constexpr auto kFightstepPreviousTarget = VarOf<std::uint32_t>(kVars, "mo_PreviousTarget");

constexpr std::int32_t kFightstepItemHeld = 1;   // the item may not be left
constexpr std::int32_t kFightstepItemTimed = 2;  // the item may be left once timer 10 is over
constexpr std::int32_t kFightstepItemFrozen = 8; // nothing is read in this item
constexpr std::int32_t kItemJumpable = 0x20;     // a jump may break the item
constexpr std::int32_t kFollowUpBits = 0x100;
constexpr std::int32_t kFightstepAttackItemTimer = 10;
constexpr std::int32_t kCanIDo = 0x01000100;
// The same value as kAgreeRequest in the fight moves; in both places a yes leads to
// fn_FightMove_Agreed.
constexpr std::int32_t kStateAction = 0x10000001;
constexpr float kFightstepStickRest = 0.25f;
constexpr float kFightstepFront = 0.785398f;
// With kFightstepFront this gives the 45 and 135 degree edges that SectorOf uses too.
constexpr float kSide = 2.356194f;
constexpr float kFarForDash = 1.875f;

// What the helpers need in one frame. It is built after the instance and the player were tested,
// so the helpers use both without a test of their own.
struct FightstepStep
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    AI_Message* out;
    std::int32_t pad;
};

bool FightstepPressedWithin(const FightstepStep& s, std::int32_t button, float window)
{
    std::int32_t pressed = 0;
    fn_WasButtonPressedWithin(s.actor, &pressed, s.pad, button, window);
    return pressed != 0;
}

bool AttackPressedWithin(const FightstepStep& s, float window)
{
    return FightstepPressedWithin(s, 2, window) || FightstepPressedWithin(s, 3, window);
}

bool HasTarget(const FightstepStep& s)
{
    std::int32_t has = 0;
    fn_HasTarget(s.actor, &has);
    return has != 0;
}

bool FightstepTimePowerOn(const FightstepStep& s)
{
    std::int32_t on = 0;
    fn_IsTimePowerOn(s.actor, &on);
    return on != 0;
}

bool Consents(const FightstepStep& s, std::int32_t request)
{
    std::int32_t answer = 0;
    fn_SendActorComm(s.actor, &answer, Get(s.instance, mo_Target), request);
    return answer != 0;
}

float TargetDistance(const FightstepStep& s)
{
    OBJ_GameObject* target = ObjectOf(Get(s.instance, mo_Target));
    if (!target)
    {
        // No target counts as distance 0, which is neither far for the dash nor beyond band 0.
        // Otherwise the height difference counts, unlike in fn_PerformFightMove.
        return 0.0f;
    }
    return COL_Length(COL_Sub(PositionOf(target), PositionOf(s.player)));
}

// A move started: the fight keeps its state.
void Keep(const FightstepStep& s)
{
    SetMoveResult(s.out, 0, 0);
}

// An attack of the follow-ups, its hits counted afresh.
void FightstepAttack(const FightstepStep& s, std::int32_t subState, std::int32_t action, std::int32_t kind)
{
    fn_ClearWeaponHitList(s.actor);
    Set(s.instance, mi_AttackSector, 0);
    // The follow-ups have fixed actions and look nothing up by distance; they set sector 0 and
    // band 1 themselves.
    Set(s.instance, mi_AttackFlagD, 1);
    fn_SetPlayerState(s.actor, subState);
    fn_StartAttackFromTable(s.actor, action, kind);
    SetMoveResult(s.out, 1, 0);
}

void FightstepEnd(const FightstepStep& s)
{
    const std::int32_t subState = Get(s.instance, mi_SubState);
    // The sub-states of a playing combo step: 1113 is set by the queued and time power combos,
    // 1117 by strikes and special moves. Emptying the queue here would lose the presses made for
    // the next step.
    if (subState != 1113 && subState != 1117)
    {
        fn_ClearAttackQueue(s.actor);
    }
    *s.out = {};
}

// A fight move's answer given on, the attack queue emptied first.
bool Request(const FightstepStep& s, std::int32_t air, std::int32_t vaultOnly)
{
    if (!HasTarget(s))
    {
        return false;
    }
    // The answer is collected in a local message, so a request that starts nothing leaves the
    // step's own answer and the queue untouched. Only a move that started empties the queue, since
    // the old presses belonged to the attack it replaces.
    AI_Message request{};
    fn_GetFightMoveRequest(s.actor, &request, air, vaultOnly);
    if (request.id == 0)
    {
        return false;
    }
    fn_ClearAttackQueue(s.actor);
    *s.out = request;
    return true;
}

// The stick's world direction through the camera as it is now, levelled by the camera's pitch, flattened and
// normalised.
MATH_Vector JumpDirection(const FightstepStep& s)
{
    const MATH_Vector stick = LevelledStick(s.actor);
    MATH_Vector d{stick.x, stick.y, 0.0f};
    AI_Vec_NormalizeXY(&d);
    return d;
}

void Evade(const FightstepStep& s, std::int32_t subState, std::int32_t action, bool remark)
{
    if (remark)
    {
        fn_SayGenericLine(s.actor, 0);
    }
    fn_SetPlayerState(s.actor, subState);
    fn_SetAction(s.actor, action);
    Keep(s);
}

// Step 6: a jump press; true when it answered, false to go on with the free test.
bool FightstepJump(const FightstepStep& s, float absAngle)
{
    // The tries run from the most specific to the plainest: vault over the target, jump with the
    // stick at rest, vault ahead, room search, automatic target, wall attack, evade. The first
    // that starts ends the frame.
    std::int32_t ok = 0;
    fn_CanVaultTarget(s.actor, &ok, 1);
    if (ok)
    {
        // The move's own message is dropped and Keep gives the answer. The angle of 0 has no
        // effect while the target exists, as the direction then comes from its position.
        AI_Message ignored{};
        fn_PerformFightMove(s.actor, &ignored, Get(s.instance, mo_Target), 3, 0.0f, 0);
        Set(s.instance, mi_AttackFlagD, 0);
        Keep(s);
        return true;
    }
    // A resting stick gives no direction for the searches below, so the jump starts at once.
    if (!(Get(s.instance, mf_StickStrength) > kFightstepStickRest))
    {
        fn_SetPlayerState(s.actor, 1106);
        fn_LeaveGroundNoAttack(s.actor, 559, 0, 0, kNoAction, 0, 0, 0, 1);
        fn_SetFootPlacementMode(s.actor, 0, 5.0f, 0.0f);
        Keep(s);
        return true;
    }
    if (absAngle < kFightstepFront)
    {
        fn_CanVaultTarget(s.actor, &ok, 0);
        std::int32_t vaulted = 0;
        if (ok)
        {
            // Quadrant 1 is the one kSectors gives for straight ahead, and the sector and quarter
            // angle are set to 0 to match.
            fn_TryEnemyVault(s.actor, &vaulted, 1);
        }
        if (vaulted)
        {
            Set(s.instance, mi_AttackSector, 0);
            Set(s.instance, mi_AttackFlagD, 0);
            Set(s.instance, mf_GrabQuarterAngle, 0.0f);
            Keep(s);
            return true;
        }
    }
    const MATH_Vector d = JumpDirection(s);
    std::int32_t started = 0;
    // Each search runs only if the one before it started nothing. The main weapon is sheathed for
    // the room search's result alone.
    fnb_TryRoomSearchNear(s.actor, &started, d);
    if (started)
    {
        fn_SheatheMainWeaponBySide(s.actor, 0);
        Keep(s);
        return true;
    }
    fn_JumpToAutoTarget(s.actor, &started, d);
    if (!started)
    {
        fn_TryWallAttackFromScript(s.actor, &started, 1, Get(s.instance, mf_StickAngle), 0);
    }
    if (started)
    {
        Keep(s);
        return true;
    }
    // What is left is an evade by the stick's quarter: 0.3 gives action 541, 1.2 gives 554, -1.2
    // gives 549 and 3.0 gives 546. The sub-states matter later: 1103 and 1104 allow the attack in
    // GuardFollowUp, 1105 the one at the start of fn_FightStep.
    const float angle = Get(s.instance, mf_StickAngle);
    if (absAngle < kFightstepFront)
    {
        Evade(s, 1107, 541, false);
        return true;
    }
    if (angle > 0.0f && angle < kSide)
    {
        Evade(s, 1104, 554, true);
        return true;
    }
    if (angle > -kSide && angle < 0.0f)
    {
        Evade(s, 1103, 549, true);
        return true;
    }
    // absAngle comes from the caller while angle is read from the instance, so the two can
    // disagree. A sideways absAngle that fits neither side starts nothing, and the step goes on.
    if (absAngle < kSide)
    {
        return false;
    }
    Evade(s, 1105, 546, true);
    fn_SetFootPlacementMode(s.actor, 0, 5.0f, 0.0f);
    return true;
}

// Step 8: an attack button with the stick pushed starts a wall attack; true when it did.
bool WallAttack(const FightstepStep& s)
{
    // The target is asked before the buttons are read, so it gets the request even in frames
    // without a press. A missing target counts as no consent, which does not stop the attack but
    // is passed on to it.
    const bool noConsent = !HasTarget(s) || !Consents(s, kCanIDo);
    // Button 2 wins if both were pressed. The button's number is also the kind given to the wall
    // attack.
    const std::int32_t kind = FightstepPressedWithin(s, 2, 0.3f) ? 2 : FightstepPressedWithin(s, 3, 0.3f) ? 3 : 0;
    if (kind == 0)
    {
        return false;
    }
    std::int32_t started = 0;
    fn_TryWallAttackFromScript(s.actor, &started, kind, Get(s.instance, mf_StickAngle), noConsent ? 1 : 0);
    if (started)
    {
        SetMoveResult(s.out, 1, 0);
    }
    return started != 0;
}

// Step 10: the attack that follows an evade to the side; true when it started.
bool GuardFollowUp(const FightstepStep& s, std::int32_t action)
{
    if (!AttackPressedWithin(s, 0.5f))
    {
        return false;
    }
    const std::int32_t subState = Get(s.instance, mi_SubState);
    // Action or sub-state is enough, so the follow-up still works when one of them has already
    // moved on. From 1103 it is action 552 in sub-state 1121, from 1104 action 557 in 1119.
    if (action == 550 || subState == 1103)
    {
        FightstepAttack(s, 1121, 552, 55);
        return true;
    }
    if (action == 555 || subState == 1104)
    {
        FightstepAttack(s, 1119, 557, 55);
        return true;
    }
    return false;
}

// Steps 12 and 13: a throw of the second weapon or a pick-up on button 1; true when one started.
bool ThrowOrPickUp(const FightstepStep& s, std::int32_t action)
{
    std::int32_t down = 0;
    fn_IsButtonDown(s.actor, &down, s.pad, 1);
    std::int32_t ready = 0;
    fn_IsSecondWeaponReady(s.actor, &ready);
    // A held button is enough for a throw, as long as mb_Button1Used is not set. The pick-up below
    // needs a press in this very frame, so holding the button does not pick anything up.
    if ((down || FightstepPressedWithin(s, 1, 0.2f)) && ready && !Get(s.instance, mb_Button1Used))
    {
        // 780 and 781 are the second weapon's strikes straight ahead in bands 0 and 1, see
        // mai_FightMoveTable2.
        fn_StartThrow(s.actor, action == 745 || action == 780 || action == 781 ? 1 : 0);
        Keep(s);
        return true;
    }
    std::int32_t pressed = 0;
    fn_IsButtonJustPressed(s.actor, &pressed, s.pad, 1);
    std::int32_t found = 0;
    if (pressed)
    {
        fn_FindPickUpObject(s.actor, &found);
    }
    if (found)
    {
        fn_StartPickUp(s.actor);
        Keep(s);
        return true;
    }
    return false;
}

bool ComboBlocked(const FightstepStep& s)
{
    std::int32_t blocked = 0;
    // Both callers ask after fn_StartComboAttack, so the node and count are the ones in force once
    // that step has been started.
    fn_IsComboStepBlocked(s.actor, &blocked, Get(s.instance, mi_ComboNode), Get(s.instance, mi_ComboCountA));
    return blocked != 0;
}

// Step 14: with the time power only the first queue slot is served, then the queue is emptied.
void TimePowerCombo(const FightstepStep& s)
{
    // Buttons 2 and 3 lead to the same attack here, always started with the arguments of the main
    // weapon.
    const std::int32_t first = GetAt(s.instance, mai_AttackQueue, 0);
    if (first != 2 && first != 3)
    {
        *s.out = {};
        return;
    }
    // Measured before the attack starts. A target more than 1.875 away, or a blocked step, brings
    // the dash around it.
    const bool far = TargetDistance(s) > kFarForDash;
    fn_StartComboAttack(s.actor, 0, 0, kNoAction);
    Set(s.instance, mi_AttackSector, 0);
    Set(s.instance, mi_AttackFlagD, 0);
    fn_SetPlayerState(s.actor, 1113);
    if (ComboBlocked(s) || far)
    {
        fn_DashAroundTarget(s.actor, 1);
    }
    fn_ClearAttackQueue(s.actor);
    SetMoveResult(s.out, 1, 1);
}

bool Held(ObjRef weapon)
{
    return ObjectOf(weapon) != nullptr;
}

// Step 15: the queued attacks.
void QueuedAttack(const FightstepStep& s)
{
    AI_Instance* instance = s.instance;
    Set(instance, mi_AttackSector, 0);
    Set(instance, mi_AttackFlagD, 0);
    // The entry is the number of the button pressed: 2 needs the main weapon, 3 the second one.
    // The weapon reference must also lead to an existing object.
    const std::int32_t q = GetAt(instance, mai_AttackQueue, Get(instance, mi_AttackQueueIndex));
    const bool main = Get(instance, mb_HasMainWeapon) && Held(Get(instance, mo_MainWeapon)) && q == 2;
    const bool second = Get(instance, mb_HasSecondWeapon) && Held(Get(instance, mo_SecondWeapon)) && q == 3;
    const bool target = HasTarget(s);
    // For button 3 the target is asked even without a second weapon, while button 2 needs the main
    // weapon in hand.
    if ((main || q == 3) && target && Consents(s, kStateAction))
    {
        fn_FightMove_Agreed(s.actor, s.out, 0, TargetDistance(s));
        return;
    }
    std::int32_t close = 0;
    if (FightstepPressedWithin(s, 3, 0.2f))
    {
        fn_FindCloseTarget(s.actor, &close, 1);
    }
    OBJ_GameObject* targetObject = ObjectOf(Get(instance, mo_Target));
    if (close && target && targetObject)
    {
        MATH_Vector v = COL_Sub(PositionOf(targetObject), PositionOf(s.player));
        // The reach is compared on the ground plane. A grab that does not start falls through to
        // the normal attack.
        v.z = 0.0f;
        float reach = 0.0f;
        fn_GetTargetReach(s.actor, &reach);
        if (COL_Length(v) < reach)
        {
            std::int32_t quarter = 0;
            std::int32_t side = 0;
            std::int32_t started = 0;
            fn_Grab_GetQuarter(s.actor, &quarter, v);
            fn_GetActorFacingSide(s.actor, &side, v, Get(instance, mo_Target));
            fn_Grab_Start(s.actor, &started, quarter, side);
            if (started)
            {
                Keep(s);
                return;
            }
        }
    }
    if (!main && !second)
    {
        FightstepEnd(s);
        return;
    }
    // The press is used up here, before the tests below can refuse it, so a refused press is not
    // tried again next frame. With a size of 2, index 0 moves to 1 and the queue stays; index 1
    // moves to 2 and the queue is emptied.
    const std::int32_t next = WrappingSum(Get(instance, mi_AttackQueueIndex), 1);
    Set(instance, mi_AttackQueueIndex, next);
    if (next >= Get(instance, mi_AttackQueueSize))
    {
        fn_ClearAttackQueue(s.actor);
    }
    AI_Time_StopTimer(kFightstepAttackItemTimer);
    // The target was lost since the last queued attack. This press and the rest of the queue are
    // dropped once; with the memory cleared, the next press attacks without a target.
    if (!target && Get(instance, kFightstepPreviousTarget) != kNoObject)
    {
        fn_ClearAttackQueue(s.actor);
        Set(instance, kFightstepPreviousTarget, kNoObject);
        *s.out = {};
        return;
    }
    Set(instance, kFightstepPreviousTarget, Get(instance, mo_Target));
    std::int32_t open = 0;
    fn_CheckComboWindow(s.actor, &open);
    if (!open)
    {
        *s.out = {};
        return;
    }
    // The first step against a target goes through the strike tables by distance. Sector 0 makes
    // the strike open a combo in every band, and later steps take the branch below.
    if (target && Get(instance, mi_ComboNode) == 0)
    {
        fn_FightMove_Strike(s.actor, s.out, 0, TargetDistance(s), second ? 1 : 0);
        return;
    }
    std::int32_t carried = 0;
    if (!target)
    {
        // Only an attack without a target looks for an object to carry, and it searches for a new
        // one only if none is held.
        fn_HasCarryObject(s.actor, &carried);
        if (!carried)
        {
            fn_FindCarryObject(s.actor, &carried);
        }
    }
    fn_StartComboAttack(s.actor, target ? 0 : carried, second ? 1 : 0, kNoAction);
    // After a blocked step nothing may follow, so the remaining presses are thrown away.
    if (ComboBlocked(s))
    {
        fn_ClearAttackQueue(s.actor);
    }
    fn_SetPlayerState(s.actor, 1113);
    SetMoveResult(s.out, 1, 1);
}
} // namespace

// The order of the tests is the priority of the inputs: each one that starts something returns, so
// a later one never acts in the same frame.
void fn_FightStep(ObjRef actor, AI_Message* out, float strength, float absAngle)
{
    (void)strength; // the caller's stick strength; the step reads the player's own
    Procedure frame(actor, kModel);
    *out = {};
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance || !player)
    {
        return;
    }
    const FightstepStep s{actor, instance, player, out, Get(instance, mi_PadIndex)};

    // Stands before the frozen test, so the attack out of the backward evade works even in an item
    // that reads nothing else. It also comes before the queueing, so its press is not queued by
    // this step.
    if (Get(instance, mi_SubState) == 1105 && AI_Act_TestNextItemBits(player, kFollowUpBits) &&
        AttackPressedWithin(s, 0.5f))
    {
        FightstepAttack(s, 1120, 548, 86);
        return;
    }
    if (AI_Act_TestItemFlags(player, kFightstepItemFrozen))
    {
        return;
    }

    const std::int32_t action = AI_Act_GetAction(player);
    const std::int32_t subState = Get(instance, mi_SubState);
    const bool guard = subState == 1124 || subState == 1126;
    // Presses are queued before the item is known to be free, which lets a player press ahead
    // during a combo step. In other sub-states FightstepEnd empties the queue again.
    fn_QueueAttackButtons(actor);
    // An item is free if it is not held, if it is timed and timer 10 has run below zero, or if its
    // action has ended.
    const bool free =
        !AI_Act_TestItemFlags(player, kFightstepItemHeld) ||
        (AI_Act_TestItemFlags(player, kFightstepItemTimed) && AI_Time_GetTimerLeft(kFightstepAttackItemTimer) < 0.0f) ||
        AI_Act_IsActionEnded(player);
    std::int32_t drawnLongEnough = 0;
    const float drawTime = Get(instance, mf_MainWeaponDrawTime);
    fn_IsRealTimeElapsed(actor, &drawnLongEnough, drawTime, 0.5f);
    // A jump needs the main weapon to have been out for at least 0.5; a draw time of 0 counts as
    // not drawn and blocks it.
    const bool jump =
        drawTime > 0.0f && drawnLongEnough && !Get(instance, mb_Button0Used) && FightstepPressedWithin(s, 0, 0.2f);

    // A jumpable item goes on although it is not free, but only as far as the vault and the jump;
    // the second free test below stops the rest.
    if (!AI_Act_TestItemFlags(player, kItemJumpable) && !free)
    {
        return FightstepEnd(s);
    }
    // The vault comes before the jump because both listen to button 0. In the two guard sub-states
    // it is skipped, while the jump stays possible.
    if (!guard && Request(s, 0, 1))
    {
        return;
    }
    if (jump && FightstepJump(s, absAngle))
    {
        return;
    }
    if (!free)
    {
        return FightstepEnd(s);
    }

    const bool timePower = FightstepTimePowerOn(s);
    if (!guard)
    {
        // Tried before the general request because both read buttons 2 and 3, so a wall attack
        // wins when one is possible.
        if (!timePower && Get(instance, mf_StickStrength) > kFightstepStickRest && WallAttack(s))
        {
            return;
        }
        if (Request(s, 0, 0))
        {
            return;
        }
    }
    if (GuardFollowUp(s, action))
    {
        return;
    }
    // From a guard sub-state only a jump or a follow-up attack can start; throws, pick-ups and
    // queued attacks are cut off here.
    if (guard)
    {
        return FightstepEnd(s);
    }
    if (ThrowOrPickUp(s, action))
    {
        return;
    }
    if (timePower)
    {
        return TimePowerCombo(s);
    }
    QueuedAttack(s);
}

} // namespace scripts::Talvan
