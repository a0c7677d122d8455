// The state entries: movement (state 3) with the transition to wait, walk or run, state 7, the fight
// (state 10) and state 15, the two weapon rebounds, the hang idle and the wait for a wall-run start. Each
// sets state and sub-state, shapes the body for the state and switches track 2 under the behaviour lock.
#include "scripts/player/talvan_entries.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_handplacement.h"
#include "scripts/player/talvan_hangedges.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kFightKey = 0x057CCB4D;
constexpr std::uint32_t kFeedbackKey = 0x320031FA;
constexpr std::int32_t kHangIdleTimer = 32;
constexpr std::uint32_t kEntriesAirFlag = 0x40000000;
constexpr MATH_Vector kEntriesDown{0.0f, 0.0f, -1.0f};
constexpr MATH_Vector kZero{0.0f, 0.0f, 0.0f};

// The order of these values must match the rows in EntriesKeys, which is indexed by them; a new
// key needs its row at the same place, before kEntriesKeyCount.
enum EntriesKey
{
    kMovement,
    kState7,
    kFight,
    kState15,
    kWallRun,
    kEntriesFeedback,
    kEntriesKeyCount
};

KeyCache<kEntriesKeyCount>& EntriesKeys()
{
    static KeyCache<kEntriesKeyCount> cache({{type::Function, kGroundMoveKey},
                                             {type::Function, kHangKey},
                                             {type::Function, kFightKey},
                                             {type::Function, kBeamWalkKey},
                                             {type::Function, kWallRunKey},
                                             {type::Object, kFeedbackKey}});
    cache.Refresh();
    return cache;
}

// Lets an entry be called with kNoAction when the caller has already set the action, as
// fn_TransitionToMovement and fn_EnterHangIdle do.
void PlayUnlessNone(ObjRef actor, std::int32_t action)
{
    if (action != kNoAction)
    {
        fn_SetAction(actor, action);
    }
}

// Gravity back on, pulling down, with no push of its own.
void StandOnGround(OBJ_GameObject* player)
{
    // fn_EnterState7 passes the same flag in the other argument, so each entry into movement or
    // the fight has to make this call again after a hang.
    AI_Dyn_SetFlags(player, kEntriesAirFlag, 0);
    AI_Dyn_SetAuxVector2(player, &kEntriesDown);
    AI_Dyn_SetDrive(player, &kZero);
}

// a0 and b0 go with mode 0, a1 and b1 with mode 1, and both share the duration. The stagger's 0,
// 0, 190, 160 leaves mode 0 without strength.
void EntriesRumble(float seconds, std::int32_t a0, std::int32_t b0, std::int32_t a1, std::int32_t b1)
{
    const ObjRef feedback = EntriesKeys()[kEntriesFeedback];
    FX_Manager::fn_Rumble_Add(feedback, 0, seconds, a0, b0);
    FX_Manager::fn_Rumble_Add(feedback, 1, seconds, a1, b1);
}

bool EntriesPressed(ObjRef actor, std::int32_t button, float window)
{
    Procedure frame(actor, kModel);
    std::int32_t out = 0;
    fn_WasButtonPressedWithin(actor, &out, Get(frame.instance(), mi_PadIndex), button, window);
    return out != 0;
}

bool InQuadrant(ObjRef actor, std::int32_t quadrant)
{
    std::int32_t out = 0;
    fn_IsStickQuadrant(actor, &out, quadrant);
    return out != 0;
}

// InQuadrant asks where the stick is now; this asks when it came in. With a window of 0.01 a stick
// that has rested in the quadrant for longer does not count.
bool EnteredQuadrant(ObjRef actor, std::int32_t quadrant, float window)
{
    std::int32_t out = 0;
    fn_IsStickQuadrantEnteredWithin(actor, &out, window, quadrant);
    return out != 0;
}
} // namespace

// The action is chosen here and the state is then entered with kNoAction, so fn_EnterMovement
// shapes the body and switches the behaviour without replacing the action or its transition.
void fn_TransitionToMovement(ObjRef actor, std::int32_t movement, std::int32_t transition, std::int32_t flags,
                             std::int32_t blend, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    Set(instance, mv_TurnStart, direction);
    if (movement == -1)
    {
        fn_iGetMovementActionBasedOnJoy(actor, &movement, Get(instance, mf_StickStrength));
    }
    else if (movement > 2)
    {
        Diag_Hook("Talvan->fn_TransitionToMovement : Action is not wait walk or run");
    }
    Set(instance, mi_Movement, movement);
    // The row is the move set as it stands before this entry; fn_EnterMovement works it out again
    // further down, after this action has been started.
    const std::int32_t action = GetAt(instance, mai_MoveActions, {Get(instance, mi_MoveSet), movement});
    if (transition == kNoAction)
    {
        fn_SetAction(actor, action);
    }
    else
    {
        fn_SetActionWithParams(actor, action, transition, flags, blend);
    }
    fn_EnterMovement(actor, kNoAction);
}

void fn_EnterMovement(ObjRef actor, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    // -1 marks a free slot, so follow-up presses buffered in the state being left do not carry
    // over into movement.
    SetAt(instance, mai_FollowUpInput, 0, -1);
    SetAt(instance, mai_FollowUpInput, 1, -1);
    fn_ResetUpperLayerAction(actor);
    PlayUnlessNone(actor, action);

    std::int32_t drawn = 0;
    fn_IsMainWeaponDrawnIdle(actor, &drawn);
    // The special set outranks a drawn weapon: with both true the set is 2, and the armed start
    // time and delay below stay as they were.
    const std::int32_t set = Get(instance, mb_MoveSetSpecial) ? 2 : drawn ? 1 : 0;
    Set(instance, mi_MoveSet, set);
    if (set == 1)
    {
        float now = 0.0f;
        fn_GetRealTime(actor, &now);
        Set(instance, mf_ArmedMoveStart, now);
        Set(instance, mf_ArmedMoveDelay, 4.0f);
    }
    Set(instance, mi_MoveEntryMark3, -2);
    Set(instance, mf_WallRunSpeedBlend, 0.0f);
    Set(instance, mi_MoveEntryClear2, 0);

    // The state being left decides the figure's idle and action, so this test has to stay ahead of
    // fn_SetState.
    if (Get(instance, mi_State) == state::Air)
    {
        fn_PlayFigureIdle(actor, 0, 0, -1.0f);
        fn_PlayFigureAction(actor, 0, 0.5f);
    }
    else
    {
        fn_PlayFigureIdle(actor, 0, 1, 1.0f);
    }
    fn_SetState(actor, state::Ground);
    fn_SetPlayerState(actor, substate::MovementEntries[0].first);
    SetupZde(actor, 0);

    AI_Col_ChangeZoneMaskB(player, 0, 0x220);
    AI_Col_ChangeZoneMaskA(player, 0x13, 0);
    StandOnGround(player);

    fn_ClearWeaponLayerPoses(actor);
    fn_EndWeaponLayerPoses(actor);
    fn_ResetBodyZoneSizes(actor);
    fn_SetHandPlacementMode(actor, 0, -1.0f);
    fn_SetFootPlacementMode(actor, 1, 5.0f, 0.0f);
    fn_ClearTarget(actor);
    fn_PlaceChannel50Object(actor);
    // The behaviour is switched last, so the new one starts with the state, the zones and the
    // placement modes in place and the target cleared.
    fn_SwitchBehaviour(actor, EntriesKeys().Function(kMovement));
}

// A nonzero keepTrack changes state, sub-state, flags and action while the behaviour on the track
// runs on.
void fn_EnterState7(ObjRef actor, std::int32_t subState, std::int32_t keepTrack, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    fn_SnapSword(actor, 0, 3);
    AI_Dyn_SetFlags(frame.object(), 0, kEntriesAirFlag);
    fn_SetFootPlacementMode(actor, 0, 5.0f, 0.0f);
    fn_SetState(actor, state::Hanging);
    fn_SetPlayerState(actor, subState);
    Set(instance, mi_State7Clear1, 0);
    Set(instance, mi_State7Clear2, 0);
    PlayUnlessNone(actor, action);
    if (!keepTrack)
    {
        fn_SwitchBehaviour(actor, EntriesKeys().Function(kState7));
    }
}

// No action is set here: fn_PlayWeaponRebound sets its own after the call, the plain path of
// fn_EnterFightWithAction before it. A nonzero keep skips fn_ResetCombo, which the combo steps and
// the rebounds rely on.
void fn_EnterFight(ObjRef actor, std::int32_t subState, std::int32_t keep)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    fn_PlaceChannel50Object(actor);
    Set(instance, mi_FightEntryClear, 0);
    Set(instance, mb_InFight, 1);
    if (!keep)
    {
        fn_ResetCombo(actor);
    }
    Set(instance, mf_FightEntryValue, 15.0f);
    fn_PlayFigureIdle(actor, 6, 1, 5.0f);
    fn_SetState(actor, state::Fight);
    fn_SetPlayerState(actor, subState);
    SetupZde(actor, 0);
    StandOnGround(frame.object());
    fn_SetHandPlacementMode(actor, 0, -1.0f);
    // Entering the fight again while it runs keeps the behaviour where it is.
    AI_Function* fight = EntriesKeys().Function(kFight);
    if (fight && !AI_Flow_IsTrackFunction(kBehaviourTrack, fight))
    {
        fn_SwitchBehaviour(actor, fight);
    }
}

void fn_EnterState15(ObjRef actor, std::int32_t action)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_State15Clear, 0);
    fn_PlayFigureIdle(actor, 3, 1, 1.0f);
    fn_SetState(actor, state::Stance15);
    fn_SetPlayerState(actor, substate::Stance15);
    PlayUnlessNone(actor, action);
    fn_SwitchBehaviour(actor, EntriesKeys().Function(kState15));
}

void fn_PlayWeaponRebound(ObjRef actor, std::int32_t index, std::int32_t flag)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // The rumble comes before the test, so a rebound is felt outside the fight too; the weapon
    // change and the fight entry need state 10 and the flag.
    EntriesRumble(0.1f, 40, 40, 140, 140);
    if (Get(instance, mi_State) != state::Fight || !flag)
    {
        return;
    }
    fn_ClearWeaponHitList(actor);
    fn_SetObjectTrailActivation(actor, -1, 0);
    fn_SetWeaponActivation(actor, index, 0, 1);
    // keep is 1, so the combo goes on. 1111 is also the sub-state that fn_EnterFightWithAction
    // gives action 732.
    fn_EnterFight(actor, 1111, 1);
    fn_SetAction(actor, GetAt(instance, mai_ReboundActions, index));
}

// Unlike fn_PlayWeaponRebound this does not test the state, so it brings the player into the fight
// from wherever he is, and it passes -1 instead of the index of one weapon.
void fn_PlayReboundStagger(ObjRef actor)
{
    fn_StopTimeEffectsForHurt(actor);
    EntriesRumble(0.15f, 0, 0, 190, 160);
    fn_ClearWeaponHitList(actor);
    fn_SetObjectTrailActivation(actor, -1, 0);
    fn_SetWeaponActivation(actor, -1, 0, 1);
    fn_EnterFight(actor, substate::WeaponMove, 1);
    fn_SetWeaponState(actor, 1008);
    fn_SetAction(actor, 500);
}

// Starts the timer again and plays the idle, but leaves state, sub-state and behaviour alone;
// fn_EnterHangIdle does the entry.
void fn_PlayHangIdle(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_CommPositionParam, 1);
    fn_StartRealTimer(actor, kHangIdleTimer, 1.0f);
    std::int32_t idle = 0;
    fn_GetHangIdleAction(actor, &idle);
    fn_SetAction(actor, idle);
}

// Returns kGoOn to go on waiting and StopTrack once it has handed over. The tests are ranked: an
// action still running with item flag 1 comes first, then an attack, then the start of the run,
// and last the waiting action.
int bhv_WaitForWallRun()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return kGoOn;
    }
    // Cleared on each pass, so a 1 that is still there when the track stops comes from button 1 in
    // that same pass.
    Set(instance, mb_LeaveRequested, 0);
    if (InQuadrant(actor, 0) || EnteredQuadrant(actor, 3, 0.01f) || EnteredQuadrant(actor, 4, 0.01f))
    {
        Set(instance, mb_StandInterrupt, 1);
    }
    const bool ended = AI_Act_IsActionEnded(player) != 0;
    // Until such an action ends, attack, start and idle are held back. A press made meanwhile
    // still counts afterwards if it lies within its window, 0.2 for buttons 1 and 2 and 0.1 for
    // button 0.
    if (AI_Act_TestItemFlags(player, 1) && !ended)
    {
        return kGoOn;
    }
    // An attack asked for is served before any start.
    if (Get(instance, mb_AttackRequested) || EntriesPressed(actor, 2, 0.2f))
    {
        Set(instance, mb_AttackRequested, 0);
        fn_ClearWeaponHitList(actor);
        fn_SetAction(actor, static_cast<std::int32_t>(kRestartActionBit | 229u));
        fn_PlayFigureAction(actor, 1, 0.5f);
        return StopTrack();
    }
    const bool leave = EntriesPressed(actor, 1, 0.2f);
    if (leave)
    {
        Set(instance, mb_LeaveRequested, 1);
    }
    // Button 1 starts the run and marks the leave as well. The stick in quadrant 3 or 4, or button
    // 0, also starts it, with mb_LeaveRequested left at 0.
    if (leave || InQuadrant(actor, 3) || InQuadrant(actor, 4) || EntriesPressed(actor, 0, 0.1f))
    {
        Set(instance, mb_AttackRequested, 0);
        // Side flags of 0x9 contain 0x8 and give action 214 with flags 80; 0x1 does not and gives
        // 215 with flags 16. Transition 230 and blend 4 are common to both.
        const bool front = (Get(instance, mi_WallSideFlags) & 0x8) != 0;
        const std::int32_t action = front ? 214 : 215;
        Set(instance, mi_WallRunAction, action);
        fn_SetActionWithParams(actor, action, 230, front ? 80 : 16, 4);
        fn_PlayFigureIdle(actor, 4, 1, 3.0f);
        fn_SetPlayerState(actor, substate::WallRunStart);
        fn_SwitchCurrentTrack(actor, EntriesKeys().Function(kWallRun));
        return StopTrack();
    }
    // Action 228 is set when the previous one has run out, so the wait does not restart a running
    // action on each pass.
    if (ended)
    {
        fn_SetAction(actor, 228);
    }
    return kGoOn;
}

} // namespace scripts::Talvan
