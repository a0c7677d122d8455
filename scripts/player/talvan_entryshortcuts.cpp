// The shortcuts into the state entries: the fight entered with the sub-state its action calls for (as a
// plain action, an attack, a requested fight move or a combo step), the return to the fight stance, state 7
// without an action, movement along the current sight, the hang idle, and the player's input switch.
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/global.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kCinematicKey = 0x4E000254;
constexpr std::int32_t kEntryshortcutsSoundGroup = 2;
constexpr std::int32_t kDefaultFightStep = 1100;
constexpr std::int32_t kComboStep = 1113;
constexpr std::int32_t kAttackStep = 1118;
// The search's cone parameter is an int: the quarter turn the entry asks for arrives as 1.
constexpr std::int32_t kEntryTargetCone = 1;

// How the fight is entered once the action has been sorted. Requested falls back to Combo when no
// request is waiting, and both ignore the attack flag.
enum class Move
{
    Plain,
    Requested,
    Combo,
};

// The sparks of action 732 along the main weapon, its sound and the time of the sparks.
void EntryshortcutsSparks(ObjRef actor)
{
    static KeyCache<2> keys({{type::Object, kCinematicKey}, {type::SoundEvent, 0xF0170024}});
    keys.Refresh();
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // Without a main weapon the particles are skipped, but the sound and the time stamp still
    // follow.
    if (OBJ_GameObject* weapon = ObjectOf(Get(instance, mo_MainWeapon)))
    {
        MATH_Vector at{};
        MATH_Vector z{};
        MATH_Vector sight{};
        AI_Obj_GetPosition(weapon, &at);
        AI_Obj_GetWorldAxisZ(weapon, &z);
        AI_Obj_GetSight(weapon, &sight);
        // The particles start half a unit along the weapon's own Z axis and are sent against its
        // sight.
        Global::fn_GenerateEnvironmentParticles(keys[0], 1, 64, COL_Add(at, COL_Mul(z, 0.5f)), COL_Mul(sight, -1.0f));
    }
    AI_Snd_PlayEvent(frame.object(), kEntryshortcutsSoundGroup, keys[1]);
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_SparkActionTime, now);
}
} // namespace

// Sorts the action by sub-state, by kind of move and by the weapon in hand, then enters through
// fn_EnterFight with keep 1. Action 780, for example, sets option 1, becomes kNoAction and asks
// for a requested move; with none waiting, it starts a combo attack with option 1 in sub-state
// 1113.
void fn_EnterFightWithAction(ObjRef actor, std::int32_t action, std::int32_t attack, std::int32_t kind)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    std::int32_t found = 0;
    fn_SelectTarget(actor, &found, kNoObject, 0, kEntryTargetCone);
    std::int32_t hasTarget = 0;
    fn_HasTarget(actor, &hasTarget);
    // A target takes precedence: an object to carry is looked for only when there is none.
    if (!hasTarget)
    {
        fn_FindCarryObject(actor, &found);
    }

    // This choice reaches fn_EnterFight on the plain path alone. Combo and attack entries use 1113
    // and 1118, and a requested move keeps the current sub-state.
    std::int32_t subState = kDefaultFightStep;
    if (action == 522)
    {
        subState = 1123;
    }
    else if (action == 627)
    {
        subState = 1107;
    }
    else if (action == 732)
    {
        EntryshortcutsSparks(actor);
        subState = 1111;
    }

    Move move = Move::Plain;
    // Has to be worked out before the next step, which replaces 780 by kNoAction.
    const std::int32_t option = action == 780 || action == 647 ? 1 : 0;
    if (action == 768 || action == 780)
    {
        move = Move::Requested;
        action = kNoAction;
    }
    else if (action == 647 || action == 639)
    {
        move = Move::Combo;
    }

    std::int32_t inHand = 0;
    fn_IsMainWeaponInHandBase(actor, &inHand);
    if (!inHand)
    {
        // With the main weapon not in hand, 534 and 535 start as combo attacks, and carrying an
        // object turns them into 536 and 537. With the weapon in hand they stay a plain action, or
        // an attack from the table if the attack flag is set.
        if (action == 534 || action == 535)
        {
            fn_EndWeaponLayerPoses(actor);
            move = Move::Combo;
            Set(instance, mi_MainWeaponHandPos, 1);
            std::int32_t carried = 0;
            fn_HasCarryObject(actor, &carried);
            if (carried)
            {
                action = action == 534 ? 536 : 537;
            }
        }
        else
        {
            fn_DrawMainWeaponBySide(actor, 1);
        }
    }
    else
    {
        fn_EndWeaponLayerPoses(actor);
        fn_DrawSecondWeapon(actor);
    }

    if (move == Move::Requested)
    {
        AI_Message request{};
        fn_GetFightMoveRequest(actor, &request, 0, 0);
        // With a request waiting, the attack queue is emptied and the fight entered in the
        // sub-state the player has; the combo and attack starts below are skipped.
        if (request.id != 0)
        {
            fn_ClearAttackQueue(actor);
            fn_EnterFight(actor, Get(instance, mi_SubState), 1);
            return;
        }
        move = Move::Combo;
    }
    if (move == Move::Combo)
    {
        fn_ClearWeaponHitList(actor);
        std::int32_t carried = 0;
        fn_HasCarryObject(actor, &carried);
        fn_StartComboAttack(actor, carried, option, action);
        fn_EnterFight(actor, kComboStep, 1);
        return;
    }
    if (!attack)
    {
        fn_SetAction(actor, action);
        fn_EnterFight(actor, subState, 1);
        return;
    }
    fn_ClearWeaponHitList(actor);
    fn_StartAttackFromTable(actor, action, kind);
    fn_EnterFight(actor, kAttackStep, 1);
}

void fn_EnterFightWithAttack(ObjRef actor, std::int32_t action, std::int32_t attack)
{
    fn_EnterFightWithAction(actor, action, attack, -1);
}

void fn_EnterFightByAction(ObjRef actor, std::int32_t action)
{
    fn_EnterFightWithAction(actor, action, 0, -1);
}

void fn_EnterFightDefault(ObjRef actor, std::int32_t subState)
{
    fn_EnterFight(actor, subState, 0);
}

// Both ways reset the combo, since fn_EnterFightDefault passes keep as 0.
void fn_ReturnToFightStance(ObjRef actor, std::int32_t flag)
{
    Procedure frame(actor, kModel);
    fn_SetFootPlacementMode(actor, 1, 5.0f, 0.0f);
    Set(frame.instance(), mv_TurnTarget, MATH_Vector{});
    if (flag)
    {
        fn_EnterFightDefault(actor, 1125);
        fn_SetAction(actor, 524);
    }
    else
    {
        fn_SetAction(actor, 522);
        fn_EnterFightDefault(actor, 1123);
    }
}

void fn_EnterState7WithoutAction(ObjRef actor, std::int32_t subState, std::int32_t keepTrack)
{
    fn_EnterState7(actor, subState, keepTrack, kNoAction);
}

// The direction handed on is the sight at the time of the call, which fn_TransitionToMovement
// stores in mv_TurnStart.
void fn_TransitionToMovementOnSight(ObjRef actor, std::int32_t movement, std::int32_t transition, std::int32_t flags,
                                    std::int32_t blend)
{
    Procedure frame(actor, kModel);
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    fn_TransitionToMovement(actor, movement, transition, flags, blend, sight);
}

void fn_EnterHangIdle(ObjRef actor)
{
    Procedure frame(actor, kModel);
    // The action is set before the entry, which then gets kNoAction and does not replace it;
    // keepTrack 0 switches the track to the hang behaviour.
    fn_SetAction(actor, Get(frame.instance(), mi_HangAction136));
    fn_MoveBodyZones(actor, {0.0f, 0.3f, 0.0f}, 0.5f);
    fn_EnterState7WithoutAction(actor, substate::HangingEntry, 0);
}

void fn_SetInputOn(ObjRef actor, std::int32_t on)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mb_InputOn, on);
    float left = 0.0f;
    fn_GetTimerLeft(actor, &left, kInputDelayTimer);
    // A time below zero means that the delay is not running. Switching on with 0.4 left sets the
    // flag but keeps the input state, and switching off does not clear it either.
    if (on && left < 0.0f)
    {
        fn_ResetInputState(actor);
    }
}

} // namespace scripts::Talvan
