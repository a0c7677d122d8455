// The vault over an enemy: the run-up until the body meets the enemy, which agrees or counters, the flight
// over it, the moment on top (a drop attack behind it on request) and the way off with the finishing jump
// the follow-up button chose.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_grabframe.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_wallvars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
constexpr auto mai_GrabFinishActions = Array2Of<std::int32_t>(kVars, "mai_GrabFinishActions");
constexpr auto mai_GrabDropActions = RunOf<std::int32_t>(kVars, "mai_GrabDropActions");
constexpr auto mb_GrabDropRequest = VarOf<std::int32_t>(kVars, "mb_GrabDropRequest");
constexpr auto mi_VaultReply = VarOf<std::int32_t>(kVars, "mi_VaultReply");
constexpr auto mv_VaultStartPos = VarOf<MATH_Vector>(kVars, "mv_VaultStartPos");

// The states follow one another in this order; a fall, a counter, a drop attack or a finishing
// jump leaves the chain early.
constexpr std::int32_t kRunUp = 1601;
constexpr std::int32_t kFlight = 1602;
constexpr std::int32_t kOnTop = 1603;
constexpr std::int32_t kEnemyvaultLeaving = 1604;
constexpr std::int32_t kEnemyvaultWallReport = 0x80;
constexpr std::int32_t kFloorReport = 0x40;
// Built like the numbers in Interact, 0x100000 plus an interaction, here 50. It is sent directly
// because the reply is needed.
constexpr std::int32_t kVaultContact = 0x100032;
constexpr std::int32_t kDropInteraction = 60;
constexpr std::int32_t kLeaveAction = 626;

// The finishing jump of a follow-up button: action, attack kind, interaction.
struct FinishingJump
{
    std::int32_t action, kind, interaction;
};

// Gathers what the steps share. It is built anew on each run of the behaviour, so anything that
// must last between runs belongs in the instance's variables.
struct Vault
{
    Vault() : actor(RefOf(AI_CurObject)), frame(actor, kModel), instance(frame.instance()), player(frame.object())
    {
        target = Get(instance, mo_Target);
        quarter = Get(instance, mi_GrabQuarter);
    }
    // Members are initialised in the order they are declared: frame needs actor, and instance and
    // player need frame. Keep this order.
    ObjRef actor;
    Procedure frame;
    AI_Instance* instance;
    OBJ_GameObject* player;
    ObjRef target;
    std::int64_t quarter;
};

// The row names the phase: 1 the flight, 2 the top, 3 the way off and 5 the counter. The quarter
// stored for the grab picks the set.
std::int32_t FinishAction(const Vault& v, std::int64_t row)
{
    return GetAt(v.instance, mai_GrabFinishActions, {v.quarter, row});
}

// Only sets the request and does not clear it, so a press during the run-up or the flight still
// counts once the player is on top.
void NoteDropRequest(const Vault& v)
{
    std::int32_t pressed = 0;
    fn_IsButtonJustPressed(v.actor, &pressed, Get(v.instance, mi_PadIndex), 0);
    if (pressed)
    {
        Set(v.instance, mb_GrabDropRequest, 1);
    }
}

int EnemyvaultFall(const Vault& v)
{
    fn_LeaveGroundDefault(v.actor, 44, 0, 0, 44, 16, 10, 1);
    return kGoOn;
}

// The answer is dropped, so this only notifies the target. Number 60 is sent as 0x10003C.
void Interact(const Vault& v, std::int32_t number)
{
    if (v.target != kNoObject)
    {
        std::int32_t answer = 0;
        Combat_Manager::fni_ActorCommInteract(&answer, RefOf(v.player), v.target, 0x100000 + number);
    }
}

float FrameRatio(OBJ_GameObject* player)
{
    const std::int32_t count = AI_Ani_GetFrameCount(player, 0);
    // A frame count of 0 gives a ratio of 0 instead of a division by zero. Frame 10 of 40 gives
    // 0.25.
    return count > 0 ? AI_Ani_GetFrame(player, 0) / static_cast<float>(count) : 0.0f;
}

int RunUp(const Vault& v)
{
    NoteDropRequest(v);
    // Contact is tested before the floor, so a run that touches both in the same step still asks
    // the enemy.
    if (AI_Col_HasReport(v.player, kEnemyvaultWallReport))
    {
        AI_Message request{};
        AI_Message reply{};
        request.sender = RefOf(v.player);
        request.id = kVaultContact;
        Combat_Manager::fnm_ActorComm(&reply, v.target, &request);
        // The vault fails only if the reply neither agrees nor counters. A reply with id 1 and
        // parameter 1 goes on as a counter.
        if (reply.id != 1 && reply.i1 != 1)
        {
            return EnemyvaultFall(v);
        }
        // A reply of id 1 agrees (-1); its parameter 1, with that id or without, is a counter (1).
        Set(v.instance, mi_VaultReply, reply.i1 == 1 ? 1 : -1);
        MATH_Vector position{};
        AI_Obj_GetPosition(v.player, &position);
        // Flight interpolates from this point on each step, so it must be stored before the state
        // changes.
        Set(v.instance, mv_VaultStartPos, position);
        fn_SetAction(v.actor, FinishAction(v, 1));
        fn_SetPlayerState(v.actor, kFlight);
        return kGoOn;
    }
    return AI_Col_HasReport(v.player, kFloorReport) ? EnemyvaultFall(v) : kGoOn;
}

int Flight(const Vault& v)
{
    NoteDropRequest(v);
    OBJ_GameObject* enemy = ObjectOf(v.target);
    // The target can vanish during the flight, and without it there is no point to fly to.
    if (!enemy)
    {
        return EnemyvaultFall(v);
    }
    MATH_Vector sight{};
    MATH_Vector at{};
    AI_Obj_GetSight(v.player, &sight);
    AI_Obj_GetPosition(enemy, &at);
    const MATH_Vector d = TurnedBy(sight, -Get(v.instance, mf_GrabQuarterAngle));
    // The goal is worked out anew each step and so follows a moving enemy. With the enemy at the
    // origin and d = (1, 0, 0) it is (-1.25, 0, 0.6).
    MATH_Vector goal = COL_Sub(at, COL_Mul(d, 1.25f));
    goal.z = at.z + 0.6f;
    const MATH_Vector start = Get(v.instance, mv_VaultStartPos);
    MATH_Vector position{};
    // The animation's progress drives the path: at half its frames the player is halfway between
    // start and goal.
    AI_Vec_Lerp(&start, &goal, FrameRatio(v.player), &position);
    AI_Obj_SetPosition(v.player, position);
    if (!AI_Act_IsActionEnded(v.player))
    {
        return StopTrack();
    }
    // A counter known since contact takes effect only here, after the flight action has ended.
    if (Get(v.instance, mi_VaultReply) == 1)
    {
        fn_Hurt_Apply(v.actor, 0.0f, FinishAction(v, 5), kNoAction, {}, 1);
        return kGoOn;
    }
    fn_SetAction(v.actor, FinishAction(v, 2));
    fn_SetSpeed(v.actor, {});
    fn_SetPlayerState(v.actor, kOnTop);
    return kGoOn;
}

int OnTop(const Vault& v)
{
    NoteDropRequest(v);
    MATH_Vector sight{};
    AI_Obj_GetSight(v.player, &sight);
    // Stays 0 without a request, so the landing test is skipped and the ordinary way off is taken.
    std::int32_t safe = 0;
    if (Get(v.instance, mb_GrabDropRequest))
    {
        fn_IsAttackLandingSafe(v.actor, &safe, 1, COL_Mul(sight, -1.0f), 0.0f);
    }
    if (safe)
    {
        Interact(v, kDropInteraction);
        // Drops the presses that bhv_EnemyVault has been buffering before the attack begins.
        fn_ClearFollowUpInput(v.actor);
        MATH_Vector position{};
        AI_Obj_GetPosition(v.player, &position);
        Set(v.instance, mv_WallingEntryPos, position);
        fn_EnterAttackState2203(v.actor, 1);
        fn_StartAttackByKindOriented(v.actor, 1, -Get(v.instance, mf_GrabQuarterAngle), 1,
                                     GetAt(v.instance, mai_GrabDropActions, v.quarter), 0);
        return kGoOn;
    }
    if (AI_Act_IsActionEnded(v.player))
    {
        fn_SetAction(v.actor, FinishAction(v, 3));
        fn_SetSpeed(v.actor, {});
        fn_SetPlayerState(v.actor, kEnemyvaultLeaving);
    }
    return StopTrack();
}

int EnemyvaultLeaving(const Vault& v)
{
    if (AI_Col_HasReport(v.player, kEnemyvaultWallReport))
    {
        std::int32_t attacked = 0;
        fn_TryWallAttackOnButton(v.actor, &attacked);
        if (attacked)
        {
            return kGoOn;
        }
    }
    // The buffered button is read only while action item 1 is reported or action 626 runs;
    // otherwise -1 matches no jump.
    const bool open = AI_Act_GetActionItem(v.player) == 1 || Get(v.instance, mi_CurrentAction) == kLeaveAction;
    const std::int32_t button = open ? GetAt(v.instance, mai_FollowUpInput, 0) : -1;
    const bool second = Get(v.instance, mb_HasSecondWeapon) && Get(v.instance, mo_SecondWeapon) != kNoObject;
    const FinishingJump jumps[] = {{590, 58, 52}, {595, 60, 54}, {second ? 591 : 600, 61, second ? 55 : 56}};
    // Maps the button to a row: 2 to the first, 3 to the second, 1 to the third. Button 3 gives
    // action 595, kind 60 and interaction 54. The third row changes its action and interaction
    // with a second weapon at hand, but keeps kind 61.
    const std::int32_t index = button == 2 ? 0 : button == 3 ? 1 : button == 1 ? 2 : -1;
    if (index >= 0)
    {
        const FinishingJump& jump = jumps[index];
        // Interaction 55 occurs only with the second weapon, and the attack target has to be set
        // before the jump starts.
        if (jump.interaction == 55)
        {
            Set(v.instance, mo_AttackTarget, v.target);
        }
        Set(v.instance, mv_TurnTarget, MATH_Vector{});
        fn_LeaveGround(v.actor, jump.action, 0, 0, kNoAction, 0, 0, 2, 0, jump.kind);
        Interact(v, jump.interaction);
        return kGoOn;
    }
    // If the action ends with no jump chosen, the player leaves the enemy with the plain action
    // 580.
    if (AI_Act_IsActionEnded(v.player))
    {
        Set(v.instance, mv_TurnTarget, MATH_Vector{});
        fn_LeaveGroundDefault(v.actor, 580, 0, 0, kNoAction, 0, 0, 0);
        return kGoOn;
    }
    return StopTrack();
}
} // namespace

int bhv_EnemyVault()
{
    Vault v;
    if (!v.instance)
    {
        return kGoOn;
    }
    Set(v.instance, mi_CommPosition, 2);
    Set(v.instance, mi_CommPositionParam, 1);
    // Runs in every state, so a button pressed before the way off can already choose the finishing
    // jump.
    fn_BufferFollowUpInput(v.actor);
    switch (Get(v.instance, mi_SubState))
    {
    case kRunUp:
        return RunUp(v);
    case kFlight:
        return Flight(v);
    case kOnTop:
        return OnTop(v);
    case kEnemyvaultLeaving:
        return EnemyvaultLeaving(v);
    default:
        return kGoOn;
    }
}

} // namespace scripts::Talvan
