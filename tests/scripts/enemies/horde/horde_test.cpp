// A Horde actor beside the combat, fight and actor managers on a floor with a navigation grid: its set-up
// and start, its engagement in the three managers on the first behaviour frame, its modes, the behaviour
// switch, the per-frame updates and the state table of its actions.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/collision/dynspeedvector.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/horde/horde_modes.h"
#include "scripts/kit/procedure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace horde_test
{
using namespace horde_fixture;

// No frame runs in this test, so everything read here was left by the set-up and the start events
// alone; that is why the mode is still 1 and not the 4 that the first behaviour frame brings.
TEST_F(HordeTest, TheSetUpFillsTheBlockAndTheStartPutsTheFreeBehaviour)
{
    Start();
    AI_Instance* b = Block();
    EXPECT_EQ(Get(b, H::mi_Mode), 1);
    EXPECT_EQ(Get(b, H::mi_ModeRequest), 1);
    EXPECT_EQ(Get(b, H::mo_Self), horde);
    EXPECT_TRUE(Runs(0, H::bhv_Update0));
    EXPECT_TRUE(Runs(4, H::bhv_Update4));
    EXPECT_TRUE(Runs(2, H::bhv_Free)) << "the free behaviour";
    EXPECT_TRUE(Runs(3, H::bhv_HeadLookAt));
    EXPECT_EQ(Get(b, H::mi_HitPoints), 20);
    EXPECT_FLOAT_EQ(Get(b, H::mf_HitPointsRatio), 1.0f);
    // The taunt delay is checked by its bounds and not by a value: anything from 5 to 20 passes.
    const float taunt = Get(b, H::mf_Taunt_Delay);
    EXPECT_GE(taunt, 5.0f);
    EXPECT_LE(taunt, 20.0f);
    EXPECT_EQ(Get(b, H::mi_Anim_LastAction), -1);
    EXPECT_EQ(Get(b, H::mb_TargetVisible), 0) << "visible at set-up, then the line of sight reset";
    for (std::int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(GetAt(b, H::mai_WeaponTrail, i), 2);
        EXPECT_EQ(GetAt(b, H::maf_Move_Delay, i), 0.5f);
    }
    const std::int32_t moves[] = {110, 108, 109, 108, 109};
    for (std::int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(GetAt(b, H::mai_Move_Action, i), moves[i]);
    }
    // The attack table of a fighter that does not charge.
    const std::int32_t attacks[] = {69, 79, 80, 0};
    const float reaches[] = {20.0f, 5.0f, 7.0f, 0.0f};
    for (std::int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetAt(b, H::mai_AttackAction, i), attacks[i]);
        EXPECT_EQ(GetAt(b, H::maf_AttackRange, i), reaches[i]);
        // The fourth entry, with action 0 and reach 0, is an empty place in the table, so no
        // weight is asked of it; the three filled ones must weigh from 1 to 3.
        if (attacks[i] != 0)
        {
            EXPECT_GE(GetAt(b, H::mai_AttackWeight, i), 1);
            EXPECT_LE(GetAt(b, H::mai_AttackWeight, i), 3);
        }
    }
    // The five sequences: their states, steps and windows.
    struct Sequence
    {
        // The expected contents of one sequence: the state it belongs to, its actions in order and
        // the number held in window 0 of step 1. The lists differ in length, so a vector holds
        // them, and places behind the last listed step are not compared.
        std::int32_t state;
        std::vector<std::int32_t> steps;
        std::int32_t window0Step1;
    };
    // Each list closes with action 23. In the last three, window 0 of step 1 holds the action that
    // follows the 0 in the same list, 42, 39 and 12; the first two lists have no 0 and hold -1
    // there.
    const Sequence sequences[] = {{320, {46, 47, 48, 49, 50, 51, 23}, -1},
                                  {310, {55, 56, 57, 23}, -1},
                                  {301, {40, 41, 0, 42, 23}, 42},
                                  {302, {37, 38, 0, 39, 23}, 39},
                                  {21, {9, 10, 11, 0, 12, 23}, 12}};
    for (std::int32_t e = 0; e < 5; ++e)
    {
        SCOPED_TRACE(e);
        EXPECT_EQ(GetAt(b, H::mai_Seq_State, e), sequences[e].state);
        for (std::size_t f = 0; f < sequences[e].steps.size(); ++f)
        {
            // SeqStep folds the step and the sequence into one index of a flat array, with the
            // step first; SeqWindow does the same for window, step and sequence. Swapping the
            // arguments would read another sequence's entry.
            EXPECT_EQ(GetAt(b, H::mai_Seq_Action, H::SeqStep(static_cast<std::int64_t>(f), e)), sequences[e].steps[f]);
        }
        EXPECT_EQ(GetAt(b, H::mai_Seq_Param, H::SeqWindow(0, 1, e)), sequences[e].window0Step1);
        EXPECT_EQ(GetAt(b, H::mai_Seq_Param, H::SeqWindow(2, 0, e)), -1);
    }
    EXPECT_EQ(GetAt(b, H::maf_Seq_ParamB, H::SeqWindow(0, 2, 4)), 1.0f) << "the third step's window of the leap";
    // The start: action 1 in state 0, the main actor as fight and look target.
    EXPECT_EQ(AI_Act_GetAction(hordeObject), 1);
    EXPECT_EQ(Get(b, H::mi_State), 0);
    EXPECT_EQ(Get(b, H::mo_FightTarget), kMainActor);
    EXPECT_EQ(Get(b, H::mb_HasFightTarget), 1);
    EXPECT_EQ(Get(b, H::mo_LookTarget), kMainActor);
}

TEST_F(HordeTest, TheFirstBehaviourFrameEngagesTheActorInTheThreeManagers)
{
    Start();
    // A negative slot means that the fight manager does not know the actor: the start alone does
    // not register it, the first frame does.
    EXPECT_LT(FightSlot(), 0);
    Frame();
    AI_Instance* b = Block();
    EXPECT_EQ(Get(b, H::mi_Mode), 4);
    EXPECT_GE(FightSlot(), 0) << "registered with the fight manager";
    std::int32_t index = -1;
    fni_ActorArray_FindOrAdd(manager, &index, horde);
    EXPECT_GE(index, 0);
    std::int32_t count = 0;
    scripts::Actor_Manager::fn_GetActiveCount(RefOf(actorManager), &count, 1);
    EXPECT_EQ(count, 1) << "the actor manager's list 1";
    // Joining again from mode 4 changes nothing; leaving takes it out.
    H::fn_Managers_Join(horde, 1);
    // No frame runs after this call, so all that follows is the work of mode 2's entry itself: it
    // leaves the managers, writes state 1200 and the death timer, puts the down behaviour on track
    // 2 and empties tracks 0 and 4. The count going from 1 to 0 also shows that the second join
    // left no extra entry behind.
    H::fn_SetMode(horde, 2);
    EXPECT_LT(FightSlot(), 0);
    scripts::Actor_Manager::fn_GetActiveCount(RefOf(actorManager), &count, 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Get(b, H::mi_State), 1200);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Death_Timer), 10.6f);
    EXPECT_TRUE(Runs(2, H::bhv_Down));
    EXPECT_EQ(TrackFunction(0), nullptr);
    EXPECT_EQ(TrackFunction(4), nullptr);
}

TEST_F(HordeTest, TheModeSwitchRunsNoEntryForTheCurrentModeAndRemovalAfterSwitchOffOnlyOnce)
{
    Start();
    Frame();
    AI_Instance* b = Block();
    H::fn_SetMode(horde, 4);
    EXPECT_EQ(Get(b, H::mi_Mode), 4);
    H::fn_SetMode(horde, 2);
    // The entry of mode 2 has just written 10.6 here. Overwriting it with 3 makes a second run
    // visible, since that would put 10.6 back when mode 5 is asked for.
    Set(b, H::mf_Death_Timer, 3.0f);
    H::fn_SetMode(horde, 5);
    EXPECT_EQ(Get(b, H::mi_Mode), 5);
    EXPECT_EQ(Get(b, H::mi_ModeRequest), 5);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Death_Timer), 3.0f) << "mode 2's entry did not run again";
}

TEST_F(HordeTest, TheBehaviourSwitchKeepsThePreviousFunctionAndTellsTheFightManager)
{
    Start();
    Frame();
    AI_Instance* b = Block();
    const std::int32_t slot = FightSlot();
    // The slot is used below as an index into the manager's flags, so a negative one has to end
    // the test here.
    ASSERT_GE(slot, 0);
    AI_Instance* fight = AI_InstanceOfObject(fightObject);
    // The flags are read anew at each call, so the lambda gives the mode bits as they stand after
    // the switches, with the other flags of the slot masked off.
    const auto modeBits = [&]
    { return GetAt(fight, Enemies_FightManager::mai_ActorFlags, slot) & Enemies_FightManager::kModeMask; };
    // The block keeps its behaviour functions as 32-bit addresses; they are turned into pointers
    // for the switch and back again for the comparison.
    AI_Function* free = ADDR32_ToPtrAs<AI_Function>(Get(b, H::mfn_Behaviour_Free));
    AI_Function* down = ADDR32_ToPtrAs<AI_Function>(Get(b, H::mfn_Behaviour_Down));
    ASSERT_NE(free, nullptr);
    ASSERT_NE(down, nullptr);
    {
        // The braces bound the Procedure's life: it is opened on the Horde before the direct calls
        // of the switch and closed before the mode bits are read.
        scripts::Procedure frame(horde, H::kModel);
        // Zero is no function's address, so it shows whether the switch stored anything. Asking
        // for the free behaviour while it runs must leave the zero; asking for the down one must
        // store the free one.
        Set(b, H::mfn_PreviousBehaviour, 0u);
        H::fn_Behaviour_Switch(horde, free);
        EXPECT_EQ(Get(b, H::mfn_PreviousBehaviour), 0u) << "the running behaviour again changes nothing";
        H::fn_Behaviour_Switch(horde, down);
        EXPECT_EQ(Get(b, H::mfn_PreviousBehaviour), ADDR32_FromPtr(free));
        // Going back to the free behaviour makes it the last one reported, which is what the idle
        // bits below depend on.
        H::fn_Behaviour_Switch(horde, free);
    }
    EXPECT_EQ(modeBits(), Enemies_FightManager::kModeIdle) << "the free behaviour's mode bits";
}

TEST_F(HordeTest, TheSecondUpdateClearsItsDynamicsFlagOnceAndTheFallGuardKillsFarFromTheSpawnPoint)
{
    Start();
    OBJ_GameObject* spawnPoint = Plain();
    AI_Obj_SetPosition(spawnPoint, {4.0f, 0.5f, 0.0f});
    // The spawn point has to be in the block before the first frame, because the fall guard
    // measures from it during the updates.
    Set(Block(), H::mo_SpawnPoint, RefOf(spawnPoint));
    Frame();
    EXPECT_EQ(Get(Block(), H::mi_FrameCounter), 1);
    // The flag is raised by hand between the frames: the frame that brings the counter to 2 clears
    // it, while the next one leaves it standing when it is raised again.
    AI_Dyn_SetFlags(hordeObject, 0x20000000, 0);
    Frame();
    EXPECT_EQ(Get(Block(), H::mi_FrameCounter), 2);
    EXPECT_EQ(AI_Dyn_GetFlags(hordeObject) & 0x20000000, 0u) << "cleared on the second frame";
    AI_Dyn_SetFlags(hordeObject, 0x20000000, 0);
    Frame();
    EXPECT_NE(AI_Dyn_GetFlags(hordeObject) & 0x20000000, 0u) << "and never again";
    EXPECT_NE(Get(Block(), H::mi_State), 1002);
    // Moving the spawn point 100 up, and not the actor, creates the distance without disturbing
    // the actor's own place or movement. One frame is then enough for action 124 and state 1002.
    AI_Obj_SetPosition(spawnPoint, {4.0f, 0.5f, 100.0f});
    Frame();
    EXPECT_EQ(AI_Act_GetAction(hordeObject), 124);
    EXPECT_EQ(Get(Block(), H::mi_State), 1002);
}

// The state table against every action range, with and without a target, keeping the state.
TEST_F(HordeTest, TheStateTableTurnsEachActionIntoItsState)
{
    Start();
    Frame();
    AI_Instance* b = Block();
    struct Case
    {
        std::int32_t action;
        std::int32_t withTarget;
        std::int32_t withoutTarget;
    };
    // A marker for actions that must not touch the state; being negative, it cannot be mistaken
    // for one of the expected states.
    constexpr std::int32_t kSame = -7;
    // Only 24, 25, 22, 31 and 33 depend on the target: 24, for instance, gives 52 with one and 50
    // without. Several rows test both ends of a range and the actions just outside it, as 93 and
    // 100 give 160 while 92 changes nothing.
    const Case cases[] = {
        {1, 0, 0},          {5, 20, 20},         {6, 20, 20},         {9, 21, 21},        {24, 52, 50},
        {25, 52, 50},       {22, 53, 51},        {31, 53, 51},        {33, 53, 51},       {29, 60, 60},
        {27, 61, 61},       {101, 151, 151},     {105, 151, 151},     {93, 160, 160},     {100, 160, 160},
        {106, 160, 160},    {114, 160, 160},     {115, 160, 160},     {64, 202, 202},     {68, 202, 202},
        {74, 202, 202},     {76, 202, 202},      {79, 202, 202},      {91, 202, 202},     {69, 203, 203},
        {83, 205, 205},     {40, 301, 301},      {37, 302, 302},      {55, 310, 310},     {46, 320, 320},
        {26, 451, 451},     {131, 601, 601},     {132, 603, 603},     {133, 604, 604},    {117, 750, 750},
        {125, 750, 750},    {126, 753, 753},     {129, 753, 753},     {135, 850, 850},    {140, 1011, 1011},
        {142, 1011, 1011},  {141, 1012, 1012},   {143, 1012, 1012},   {138, 1020, 1020},  {147, 1020, 1020},
        {0, kSame, kSame},  {2, kSame, kSame},   {19, kSame, kSame},  {34, kSame, kSame}, {61, kSame, kSame},
        {92, kSame, kSame}, {137, kSame, kSame}, {148, kSame, kSame}, {70, kSame, kSame}, {73, kSame, kSame},
    };
    for (const bool target : {true, false})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "action " << c.action << (target ? " with" : " without") << " target");
            Set(b, H::mo_Target, target ? kMainActor : kNoObject);
            // No row expects 999, so finding it afterwards proves that the state was not written.
            // Action 5 must replace it with 20, action 2 must leave it.
            Set(b, H::mi_State, 999);
            H::fn_Action_OnEnter(horde, c.action, 1, 0);
            const std::int32_t expected = target ? c.withTarget : c.withoutTarget;
            EXPECT_EQ(Get(b, H::mi_State), expected == kSame ? 999 : expected);
            // With the state not kept, every action leaves it alone.
            Set(b, H::mi_State, 999);
            Set(b, H::mi_Surface, 7);
            H::fn_Action_OnEnter(horde, c.action, 0, 0);
            EXPECT_EQ(Get(b, H::mi_State), 999);
            EXPECT_EQ(Get(b, H::mi_Surface), 7);
        }
    }
}

TEST_F(HordeTest, ActionsChooseTheirBehaviourAndTheDeathSwitchesTheActorOff)
{
    Start();
    Frame();
    AI_Instance* b = Block();
    Set(b, H::mo_Target, kMainActor);
    // Action 94 lies between the table's 93 and 100 and so gives state 160. The switch stores the
    // function it replaces, so finding the free behaviour as the previous one proves that the
    // action changed the behaviour.
    H::fn_Action_Set(horde, 94, -1, 1, 1);
    EXPECT_EQ(AI_Act_GetAction(hordeObject), 94);
    EXPECT_EQ(Get(b, H::mi_State), 160);
    EXPECT_EQ(Get(b, H::mfn_PreviousBehaviour), Get(b, H::mfn_Behaviour_Free)) << "the fight behaviour took over";
    // The target is still set, so this gives 53 and not the 51 of an actor without one.
    H::fn_Action_Set(horde, 23, -1, 1, 1);
    EXPECT_EQ(Get(b, H::mi_State), 53);
    EXPECT_EQ(Get(b, H::mi_Surface), 1);
    Set(b, H::mo_Target, kNoObject);
    // The state read back is the 1200 written by mode 2's entry, with the same 10.6 on the timer
    // as a direct change to mode 2 gives.
    H::fn_Action_Set(horde, 145, -1, 1, 1);
    EXPECT_EQ(Get(b, H::mi_State), 1200);
    EXPECT_EQ(Get(b, H::mi_Mode), 2);
    EXPECT_EQ(Get(b, H::mi_HitPoints), 0);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Death_Timer), 10.6f);
    EXPECT_TRUE(Runs(2, H::bhv_Down));
    // The down behaviour counts the death down and destroys the actor.
    Frames(60 * 11);
    EXPECT_TRUE(AI_Obj_WasDestroyed(hordeObject));
    EXPECT_LT(FightSlot(), 0);
}

// The combat manager reaches the engaged actor through the Horde's rows: its information and its grid
// status, which gives its own cell back and marks it again.
TEST_F(HordeTest, TheCombatManagerAsksTheActorAndTogglesItsCellMark)
{
    Start();
    // On the ground, as its entry leaves it.
    Set(Block(), H::mi_Surface, 1);
    Frame();
    std::int32_t out = 0;
    fni_GetActorType(manager, &out, horde);
    EXPECT_EQ(out, 0x4000) << "the fight manager's Horde kind from the data";
    // The marked point is copied, so the same cell is probed before and after the toggling,
    // whatever the actor does to its own record of it.
    const MATH_Vector here = Get(Block(), H::mv_Cell_Marked);
    ASSERT_EQ(Get(Block(), H::mb_CellMarked), 1);
    ASSERT_EQ(AI_Grid_GetCellAtPoint(&here), 32);
    // The call goes to the manager with its list of enemies and not to the actor; 0 takes the
    // marks off and 1 puts them back, so the cell reads 32, then 0, then 32.
    fn_Strategy_SetActorsGridStatus(manager, kGridListEnemies, 0);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&here), 0) << "the floor's value back";
    fn_Strategy_SetActorsGridStatus(manager, kGridListEnemies, 1);
    EXPECT_EQ(AI_Grid_GetCellAtPoint(&here), 32);
}

TEST_F(HordeTest, ATransitionOfTwentyOrLessIsReportedAndUsed)
{
    Start();
    m_diagnostics.clear();
    // 20 is the highest transition that is still reported. The report does not stop the call:
    // action 30 plays all the same.
    H::fn_Action_Play(horde, 30, 20);
    EXPECT_EQ(AI_Act_GetAction(hordeObject), 30);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         "AI Debug: Invalid Transition used. The Action ID is smaller than 20"),
              1);
    H::fn_Action_Play(horde, -1, -1);
    EXPECT_EQ(AI_Act_GetAction(hordeObject), 30) << "-1 plays nothing";
}

} // namespace horde_test
