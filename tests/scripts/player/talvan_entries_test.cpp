// The player's state entries: each sets its state and sub-state and hands track 2 to its behaviour (not
// under the behaviour lock, not when the track is kept), the fight is not restarted while it runs, the
// transition picks the wait, walk or run action, the wall-run wait serves an attack before any start, the
// shortcuts choose the fight's sub-state by the action, the input switch, and the two input buffers.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace scripts;

namespace talvan_entries_test
{
// Calls the player's entry functions and checks what they leave behind: state, sub-state, the
// function on track 2, the action and the input fields. The fight, the wall run and the behaviour
// a test starts from are bound to a stub that does nothing, so what is read afterwards comes from
// the entry and not from the behaviour it started. Where the track matters, OnTrack2 first puts a
// known function there, then the entry is called and the pointers are compared. The cases of a
// table share one player, so the fields a case depends on are written again before its call.
constexpr std::uint32_t kFightKey = 0x057CCB4D;
constexpr std::uint32_t kPreviousKey = 0x33000FE7;

// The body of the three stubbed behaviours. It touches no field, so a frame run after an entry
// cannot disturb what the entry has set.
int Recorded()
{
    return 1000;
}
// These are the same three keys that m_testRows binds to Recorded, so the two lists should be
// changed together.
constexpr KeyRow kLaterKeys[] = {{kFightKey, "fight"}, {Talvan::kWallRunKey, "wall run"}, {kPreviousKey, "hold"}};
constexpr ModelDescription kLater =
    OneWordModel("LaterBehaviours", kOwnKeyFirst + 0x220, kOwnVariablesFirst + 0x220, kLaterKeys);

// The mask of one button in the form PlayInput takes: buttons 2 and 3 together are 4 | 8 = 12.
constexpr std::uint32_t Bit(int button)
{
    return 1u << button;
}

class TalvanEntriesTest : public TalvanTest
{
protected:
    TalvanEntriesTest()
    {
        // Models, flags and stub rows are filled in here because the constructor runs before the
        // base's SetUp.
        m_otherModels = {&kLater};
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_testRows = {{kAnyPosition, kFightKey, Recorded},
                      {kAnyPosition, Talvan::kWallRunKey, Recorded},
                      {kAnyPosition, kPreviousKey, Recorded}};
    }
    void SetUp() override
    {
        TalvanTest::SetUp();
        Actor(kLater, false);
        // The player is entered in the global slot 0. TearDown clears the slot again, as it would
        // otherwise outlive the player.
        AI_Glob_SetObject(m_player, 0);
        RealFrame(10.0f);
        m_kit = std::make_unique<TestActionKit>(m_player);
        // The buffer and stick tests need the input switched on; the test of the switch itself
        // sets it anew.
        Set(m_instance, Talvan::mb_InputOn, 1);
    }
    void TearDown() override
    {
        m_kit.reset();
        AI_Glob_ClearObject(0);
        TalvanTest::TearDown();
    }
    // Looks a function up by its key through a cache of one entry made for the call. The tests
    // compare the result with the pointer on track 2, so nothing needs to be kept between calls.
    static AI_Function* Fn(std::uint32_t key)
    {
        KeyCache<1> cache({{type::Function, key}});
        cache.Refresh();
        return cache.Function(0);
    }
    AI_Function* Track2() const { return m_instance->tracks[Talvan::kBehaviourTrack].function; }
    // Writes the track directly instead of going through an entry, so state, sub-state and action
    // stay as they are. The cursor must be set along with the function, otherwise it would still
    // point into the function that was there before.
    void OnTrack2(std::uint32_t key)
    {
        AI_Track& track = m_instance->tracks[Talvan::kBehaviourTrack];
        track.function = Fn(key);
        track.cursor = AI_Flow_StartCursor(track.function);
    }
    // Only the low 16 bits are kept, so the tables can give plain action numbers.
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }
    std::int32_t State() const { return Get(m_instance, Talvan::mi_State); }
    std::int32_t SubState() const { return Get(m_instance, Talvan::mi_SubState); }

    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanEntriesTest, EachEntrySetsItsStateAndHandsTrackTwoToItsBehaviour)
{
    struct Case
    {
        const char* what;
        std::function<void(ObjRef)> enter;
        bool locked;
        std::int32_t state, subState;
        std::uint32_t behaviour; // 0: track 2 keeps the previous behaviour
        std::int32_t action;     // -1: not looked at
    };
    // The two rows that pass 1072 and 1071 to state 7 differ in more than the number: the first
    // sets the keep flag, so its behaviour is 0, and the second leaves it clear and gets the hang
    // behaviour. The last row runs under the lock: its state changes and its track does not.
    const Case cases[] = {
        {"movement with its action", [](ObjRef a) { Talvan::fn_EnterMovement(a, 12); }, false, 3, 1031,
         Talvan::kGroundMoveKey, 12},
        {"state 7 with its action", [](ObjRef a) { Talvan::fn_EnterState7(a, 1073, 0, 130); }, false, 7, 1073,
         Talvan::kHangKey, 130},
        {"state 7 keeping the track", [](ObjRef a) { Talvan::fn_EnterState7(a, 1072, 1, -2); }, false, 7, 1072, 0, -1},
        {"state 7 without an action", [](ObjRef a) { Talvan::fn_EnterState7WithoutAction(a, 1071, 0); }, false, 7, 1071,
         Talvan::kHangKey, -1},
        {"the fight", [](ObjRef a) { Talvan::fn_EnterFight(a, 1100, 0); }, false, 10, 1100, kFightKey, -1},
        {"the fight by default", [](ObjRef a) { Talvan::fn_EnterFightDefault(a, 1104); }, false, 10, 1104, kFightKey,
         -1},
        {"state 15", [](ObjRef a) { Talvan::fn_EnterState15(a, 40); }, false, 15, 1501, Talvan::kBeamWalkKey, 40},
        {"the hang idle", [](ObjRef a) { Talvan::fn_EnterHangIdle(a); }, false, 7, 1073, Talvan::kHangKey, 136},
        {"movement under the behaviour lock", [](ObjRef a) { Talvan::fn_EnterMovement(a, -2); }, true, 3, 1031, 0, -1},
    };
    // The hang idle takes its action from this field, so its row can only see 136 once the field
    // holds it.
    Set(m_instance, Talvan::mi_HangAction136, 136);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starting from a behaviour that no entry here chooses makes a kept track distinguishable
        // from one handed over.
        OnTrack2(kPreviousKey);
        Set(m_instance, Talvan::mb_BehaviourLock, c.locked ? 1 : 0);
        // None of the cases expects state 0, so a state left over from the case before cannot pass
        // for the entry's own.
        Set(m_instance, Talvan::mi_State, 0);
        c.enter(m_ref);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(SubState(), c.subState);
        EXPECT_EQ(Track2(), Fn(c.behaviour ? c.behaviour : kPreviousKey));
        if (c.action >= 0)
        {
            EXPECT_EQ(Action(), c.action);
        }
    }
}

TEST_F(TalvanEntriesTest, EnteringTheFightWhileItRunsDoesNotRestartIt)
{
    OnTrack2(kFightKey);
    AI_Track& track = m_instance->tracks[Talvan::kBehaviourTrack];
    const AI_Word resumed = track.cursor + 7; // a fight part-way through its run
    // A restart would put the cursor back at the function's start. Seven further on, an unchanged
    // cursor proves that the entry left the running fight alone.
    track.cursor = resumed;
    Set(m_instance, Talvan::mi_ComboCountA, 3);
    Talvan::fn_EnterFight(m_ref, 1105, 1);
    EXPECT_EQ(track.cursor, resumed);
    EXPECT_EQ(SubState(), 1105);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ComboCountA), 3) << "the keep flag keeps the combo";
    // This entry has no keep flag: it resets the combo from 3 to 0, yet still leaves the cursor
    // where it was.
    Talvan::fn_EnterFightDefault(m_ref, 1100);
    EXPECT_EQ(track.cursor, resumed);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ComboCountA), 0) << "the combo back at its root";
    EXPECT_EQ(Get(m_instance, Talvan::mb_InFight), 1);
}

TEST_F(TalvanEntriesTest, TheTransitionPlaysTheWaitWalkOrRunActionOfTheMoveSet)
{
    for (std::int32_t set = 0; set < 3; ++set)
    {
        for (std::int32_t movement = 0; movement < 3; ++movement)
        {
            // The number shows which cell was read: 111 is movement 1, the walk, in set 1. The set
            // is the first index and the movement the second.
            SetAt(m_instance, Talvan::mai_MoveActions, {set, movement}, 100 + 10 * movement + set);
        }
    }
    struct Case
    {
        const char* what;
        std::int32_t movement;
        float stick;
        std::int32_t previousSet;
        std::int32_t action;
    };
    // With -1 the stick's strength decides, 0.1 for the wait, 0.5 for the walk and 0.9 for the
    // run. The last row gives the walk together with a stick at 0.9, so the given movement must
    // win.
    const Case cases[] = {
        {"wait by the stick", -1, 0.1f, 0, 100},
        {"walk by the stick", -1, 0.5f, 1, 111},
        {"run by the stick", -1, 0.9f, 2, 122},
        {"a given walk", 1, 0.9f, 0, 110},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mf_StickStrength, c.stick);
        // The action is chosen from the set stored here before the entry works out the new one.
        // With 1 stored the walk is 111, although the player is unarmed and the field reads 0
        // afterwards.
        setVar<std::int32_t>(m_player, "mi_MoveSet", c.previousSet);
        Talvan::fn_TransitionToMovementOnSight(m_ref, c.movement, -2, 0, 0);
        EXPECT_EQ(Action(), c.action) << "the move set of the entry before";
        // The division drops the set and leaves the movement: (122 - 100) / 10 = 2.
        EXPECT_EQ(Get(m_instance, Talvan::mi_Movement), (c.action - 100) / 10);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_MoveSet"), 0) << "unarmed now";
        EXPECT_EQ(State(), 3);
    }
    // Emptied first, so the comparison covers the reports of the next call alone.
    m_diagnostics.clear();
    // Movement 3 is one past the run, the last of the three. Both reports are expected in this
    // order, and the entry must still reach state 3.
    Talvan::fn_TransitionToMovementOnSight(m_ref, 3, -2, 0, 0);
    EXPECT_EQ(m_diagnostics,
              (std::vector<std::string>{"Talvan->fn_TransitionToMovement : Action is not wait walk or run",
                                        "index outside its array"}))
        << "reported, and the table's accessor reads no row 3";
    EXPECT_EQ(State(), 3) << "the entry goes on";
}

TEST_F(TalvanEntriesTest, TheMovementEntryEmptiesTheFollowUpButtonsAndChoosesTheMoveSet)
{
    struct Case
    {
        const char* what;
        bool special, drawn;
        std::int32_t set;
    };
    // The last row has both the special set and a drawn weapon and expects 2, which fixes the
    // order in which the two are asked.
    const Case cases[] = {
        {"unarmed", false, false, 0}, {"the weapon drawn", false, true, 1}, {"the special set first", true, true, 2}};
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both slots are filled with real buttons, so the -1 expected below must come from the
        // entry.
        SetAt(m_instance, Talvan::mai_FollowUpInput, 0, 2);
        SetAt(m_instance, Talvan::mai_FollowUpInput, 1, 3);
        Set(m_instance, Talvan::mb_MoveSetSpecial, c.special ? 1 : 0);
        Set(m_instance, Talvan::mi_MainWeaponHandPos, c.drawn ? 2 : 0);
        // The entry writes 4 only for the armed set. Without this reset the third case would read
        // the 4 left by the second.
        Set(m_instance, Talvan::mf_ArmedMoveDelay, 0.0f);
        Talvan::fn_EnterMovement(m_ref, -2);
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_FollowUpInput, 0), -1);
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_FollowUpInput, 1), -1);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_MoveSet"), c.set);
        EXPECT_EQ(Get(m_instance, Talvan::mf_ArmedMoveDelay), c.set == 1 ? 4.0f : 0.0f);
    }
}

TEST_F(TalvanEntriesTest, TheWallRunWaitServesAnAttackBeforeAnyStartThenStartsOnTheWallsSide)
{
    m_kit->Play({{0, 0}}, 0);
    OnTrack2(Talvan::kWaitForWallRunKey);
    // The stick in quadrant 3 would start the run, but the attack asked for comes first.
    Set(m_instance, Talvan::mi_StickQuadrant, 3);
    setVar<std::int32_t>(m_player, "mb_AttackRequested", 1);
    RealFrame();
    EXPECT_EQ(Action(), 229);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_AttackRequested"), 0);
    EXPECT_EQ(Track2(), Fn(Talvan::kWaitForWallRunKey));
    // The quadrant is still 3 and the attack request was cleared by the frame above, so now the
    // run can start. Side flag 0x8 leads to action 214 and 0x10 to 215.
    for (const std::int32_t sideFlags : {0x8, 0x10})
    {
        SCOPED_TRACE(sideFlags);
        // The pass before ended on the wall run, so the wait has to be put back on the track.
        OnTrack2(Talvan::kWaitForWallRunKey);
        m_kit->Play({{0, 0}}, 0);
        setVar<std::int32_t>(m_player, "mi_WallSideFlags", sideFlags);
        RealFrame();
        const std::int32_t action = sideFlags == 0x8 ? 214 : 215;
        EXPECT_EQ(Action(), 230) << "through the transition";
        // The side's action is not playing yet: 230 comes first and 214 or 215 waits as the
        // pending action.
        EXPECT_EQ(AI_Act_GetPendingAction(m_player) & 0xFFFF, action);
        EXPECT_EQ(Get(m_instance, Talvan::mi_WallRunAction), action);
        EXPECT_EQ(SubState(), 1081);
        EXPECT_EQ(Track2(), Fn(Talvan::kWallRunKey));
    }
    // Nothing asked for: the wait plays action 228 again once its action ended.
    OnTrack2(Talvan::kWaitForWallRunKey);
    // In this quadrant the run does not start, which leaves the replay of the waiting action as
    // the only thing to do.
    Set(m_instance, Talvan::mi_StickQuadrant, 1);
    m_kit->Play({{0, 0}}, 0);
    m_kit->EndAction();
    RealFrame();
    EXPECT_EQ(Action(), 228);
    EXPECT_EQ(Track2(), Fn(Talvan::kWaitForWallRunKey));
}

TEST_F(TalvanEntriesTest, TheFightIsEnteredInTheSubStateItsActionCallsFor)
{
    struct Case
    {
        const char* what;
        std::int32_t action, attack;
        bool carried, drawn;
        std::int32_t subState;
        std::int32_t action2; // the action played, -1 not looked at
    };
    // The last two rows play the same action 600 and differ only in the attack argument, which
    // turns sub-state 1100 into 1118. The rows with 534 and 535 both end in the combo step 1113,
    // with a carried object or without.
    const Case cases[] = {
        {"a requested move without a request is a combo step", 768, 0, false, true, 1113, -1},
        {"a combo move", 639, 0, false, true, 1113, -1},
        {"534 without the weapon drawn and a carried object", 534, 0, true, false, 1113, -1},
        {"535 without a carried object", 535, 0, false, false, 1113, -1},
        {"the stance return", 522, 0, false, true, 1123, 522},
        {"action 627", 627, 0, false, true, 1107, 627},
        {"any other action", 600, 0, false, true, 1100, 600},
        {"an attack", 600, 1, false, true, 1118, 600},
    };
    const ObjRef carried = RefOf(Plain());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written for every case, with kNoObject where nothing is carried, so that an object from
        // an earlier row does not choose the variant.
        setVar<ObjRef>(m_player, "mo_CarryObject", c.carried ? carried : kNoObject);
        Set(m_instance, Talvan::mi_MainWeaponHandPos, c.drawn ? 2 : 0);
        Talvan::fn_EnterFightWithAttack(m_ref, c.action, c.attack);
        EXPECT_EQ(State(), 10);
        EXPECT_EQ(SubState(), c.subState);
        if (c.action == 534)
        {
            EXPECT_EQ(Action(), 536) << "the carried object's variant of the combo step";
        }
        if (c.action2 >= 0)
        {
            EXPECT_EQ(Action(), c.action2);
        }
        // This case began with the weapon's hand position at 0, so the 1 read here was written
        // during the entry.
        if (c.action == 534)
        {
            EXPECT_EQ(Get(m_instance, Talvan::mi_MainWeaponHandPos), 1) << "drawn by the combo's pose";
        }
    }
}

TEST_F(TalvanEntriesTest, TheStanceReturnEndsInItsSubStateAndAction)
{
    // With the flag set the return ends in sub-state 1125 and action 524, without it in 1123 and
    // 522; both ways drop the turn target.
    for (const bool flag : {true, false})
    {
        SCOPED_TRACE(flag);
        // The x of 1 makes the reset visible, since the check expects 0.
        Set(m_instance, Talvan::mv_TurnTarget, MATH_Vector{1.0f, 0.0f, 0.0f});
        Talvan::fn_ReturnToFightStance(m_ref, flag ? 1 : 0);
        EXPECT_EQ(SubState(), flag ? 1125 : 1123);
        EXPECT_EQ(Action(), flag ? 524 : 522);
        EXPECT_EQ(Get(m_instance, Talvan::mv_TurnTarget).x, 0.0f);
    }
}

TEST_F(TalvanEntriesTest, SwitchingTheInputOnClearsItsStateUnlessTheStartUpDelayRuns)
{
    struct Case
    {
        const char* what;
        std::int32_t on;
        float delay; // timer 37's run, 0 for none
        bool cleared;
    };
    const Case cases[] = {
        {"on", 1, 0.0f, true},
        {"on during the start-up's delay", 1, 4.0f, false},
        {"off", 0, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The second case leaves this timer running, so it is stopped before each case and started
        // again only where the row asks for a delay.
        AI_Time_StopTimer(Talvan::kInputDelayTimer);
        if (c.delay > 0.0f)
        {
            Talvan::fn_StartRealTimer(m_ref, Talvan::kInputDelayTimer, c.delay);
        }
        // A strength other than 0 tells a cleared stick from an untouched one. It is stored and
        // read back without arithmetic, so the exact comparison holds.
        Set(m_instance, Talvan::mf_StickStrength, 0.8f);
        Talvan::fn_SetInputOn(m_ref, c.on);
        EXPECT_EQ(Get(m_instance, Talvan::mb_InputOn), c.on);
        EXPECT_EQ(Get(m_instance, Talvan::mf_StickStrength), c.cleared ? 0.0f : 0.8f);
    }
}

TEST_F(TalvanEntriesTest, EachBufferTakesTheFirstButtonOfItsOrderIntoItsFirstFreeSlot)
{
    struct Case
    {
        const char* what;
        bool grab;
        std::uint32_t buttons;
        bool button1Used;
        std::int32_t first, second; // the slots before; after: the button in the first free one
        std::int32_t expectFirst, expectSecond;
    };
    // One call keeps one button at most: with 2 and 3 pressed together the grab's buffer takes 2
    // and its second slot stays -1. Taken slots are not overwritten, so with 3 and 0 in place a
    // further press changes nothing.
    const Case cases[] = {
        {"grab: 2 before 3", true, Bit(2) | Bit(3), false, -1, -1, 2, -1},
        {"grab: 0 before 1", true, Bit(0) | Bit(1), false, -1, -1, 0, -1},
        {"grab: the second slot", true, Bit(1), false, 3, -1, 3, 1},
        {"grab: both taken, the press is lost", true, Bit(2), false, 3, 0, 3, 0},
        {"follow-up: 3 before 1", false, Bit(1) | Bit(3), false, -1, -1, 3, -1},
        {"follow-up: button 0 is not kept", false, Bit(0), false, -1, -1, -1, -1},
        {"follow-up: button 1 while its latch is clear", false, Bit(1), false, -1, -1, 1, -1},
        {"follow-up: not once it is used", false, Bit(1), true, -1, -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto slots = c.grab ? Talvan::mai_GrabInput : Talvan::mai_FollowUpInput;
        SetAt(m_instance, slots, 0, c.first);
        SetAt(m_instance, slots, 1, c.second);
        // A frame without buttons comes first, so that the buttons of the next frame go from up to
        // down even when the case before used the same ones.
        PlayInput({{}});
        RealFrame();
        PlayInput({{c.buttons}});
        RealFrame();
        // Written after both frames, directly before the call, so nothing that runs in them can
        // change the latch the follow-up's buffer looks at.
        Set(m_instance, Talvan::mb_Button1Used, c.button1Used ? 1 : 0);
        if (c.grab)
        {
            Talvan::fn_BufferGrabInput(m_ref);
        }
        else
        {
            Talvan::fn_BufferFollowUpInput(m_ref);
        }
        EXPECT_EQ(GetAt(m_instance, slots, 0), c.expectFirst);
        EXPECT_EQ(GetAt(m_instance, slots, 1), c.expectSecond);
    }
}

TEST_F(TalvanEntriesTest, LeavingTheFightRunsAlongTheStickAndDropsTheTargetAndTheCarriedObject)
{
    for (std::int32_t movement = 0; movement < 3; ++movement)
    {
        // Only set 0 is filled because the player is unarmed; the run is movement 2 and so action
        // 12.
        SetAt(m_instance, Talvan::mai_MoveActions, {0, movement}, 10 + movement);
    }
    for (const float degrees : {130.0f, -130.0f, 100.0f})
    {
        SCOPED_TRACE(degrees);
        const float r = degrees * 3.14159265f / 180.0f;
        // This is +y turned counter-clockwise by the angle: 130 degrees gives about (-0.77, -0.64)
        // and -130 gives (0.77, -0.64). The sign of x tells the two sides apart, which is why
        // comparing x is enough below.
        const MATH_Vector stick{-std::sin(r), std::cos(r), 0.0f};
        Set(m_instance, Talvan::mv_TurnStart, MATH_Vector{0.0f, 1.0f, 0.0f});
        Set(m_instance, Talvan::mf_StickStrength, 0.9f);
        setVar<std::int32_t>(m_player, "mb_StickDirHeld", 1);
        setVar<MATH_Vector>(m_player, "mv_StickWorldDir", stick);
        // Leaving the fight clears the carried object and the target, so both are set again for
        // each angle.
        setVar<ObjRef>(m_player, "mo_CarryObject", RefOf(Plain()));
        Set(m_instance, Talvan::mo_Target, RefOf(Plain()));
        Talvan::fn_LeaveFightToMovement(m_ref);
        EXPECT_EQ(Action(), 12) << "the run";
        EXPECT_EQ(State(), 3);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Movement), 2) << "running by the stick";
        EXPECT_NEAR(Get(m_instance, Talvan::mv_TurnTarget).x, stick.x, 1e-5f);
        EXPECT_NEAR(Get(m_instance, Talvan::mv_TurnStart).x, stick.x, 1e-5f) << "the new movement direction";
        EXPECT_EQ(Get(m_instance, Talvan::mo_Target), kNoObject);
        EXPECT_EQ(var<ObjRef>(m_player, "mo_CarryObject"), kNoObject);
        EXPECT_GT(AI_Time_GetTimerLeft(1), 0.9f) << "timer 1 for a second";
    }
}

TEST_F(TalvanEntriesTest, TheWalkToALinkedObjectStopsOnArrivalByItsHoldFlags)
{
    struct Case
    {
        const char* what;
        bool linked;
        float distance;
        std::int32_t holdFlags;
        bool unlinked;
        float moveAmount; // 0.2: left as it was
    };
    // Two distances and the hold flags make the cases: at 3.0 the player walks on, at 0.3 he has
    // arrived. On arrival 0 and 0x08 end the link in the same call, while 0x01 keeps it for the
    // step that turns him.
    const Case cases[] = {
        {"no linked object", false, 0.0f, 0, true, 0.2f},
        {"far from it: walking", true, 3.0f, 0, false, 0.7f},
        {"standing on it: stops at once", true, 0.3f, 0, true, 0.2f},
        {"arriving, placed onto it", true, 0.3f, 0x08, true, 0.2f},
        {"arriving, oriented onto it in a step", true, 0.3f, 0x01, false, 0.2f},
    };
    // The link's facing is +x while the object lies along +y, so taking the one for the other
    // would show in the checks.
    const MATH_Vector facing{1.0f, 0.0f, 0.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        OBJ_GameObject* link = Plain();
        AI_Obj_SetPosition(link, {0.0f, c.distance, 0.0f});
        Set(m_instance, Talvan::mo_HangObject, c.linked ? RefOf(link) : kNoObject);
        Set(m_instance, Talvan::mb_ObjectLinked, 1);
        Set(m_instance, Talvan::mb_ScriptHold, 0);
        setVar<std::int32_t>(m_player, "mi_HoldFlags", c.holdFlags);
        setVar<MATH_Vector>(m_player, "mv_ObjectLinkVector", facing);
        setVar<float>(m_player, "mf_MoveAmount", 0.2f);
        Talvan::fn_UpdateWalkToLink(m_ref);
        // The end of the link shows in two fields that must change together: mb_ObjectLinked falls
        // from 1 to 0 and mb_ScriptHold rises from 0 to 1.
        EXPECT_EQ(Get(m_instance, Talvan::mb_ObjectLinked) == 0, c.unlinked);
        EXPECT_EQ(Get(m_instance, Talvan::mb_ScriptHold) == 1, c.unlinked);
        EXPECT_FLOAT_EQ(var<float>(m_player, "mf_MoveAmount"), c.moveAmount);
        if (c.linked && c.distance > 1.0f)
        {
            // The turn target is a direction of length 1: an object 3 away still gives y = 1, not
            // 3.
            EXPECT_NEAR(Get(m_instance, Talvan::mv_TurnTarget).y, 1.0f, 1e-5f) << "toward the object";
        }
        if (c.holdFlags == 0x08)
        {
            // Flag 0x08 puts the player on the object itself, from y = 0 to y = 0.3, and turns him
            // to the link's facing.
            EXPECT_NEAR(Position().y, c.distance, 1e-5f);
            EXPECT_NEAR(Sight().x, 1.0f, 1e-5f);
        }
        // Covers the two arrivals that end the link; the one with 0x01 is still turning and is
        // left out.
        if (c.linked && c.distance < 0.4f && c.holdFlags != 0x01)
        {
            EXPECT_EQ(Action(), 1);
            EXPECT_EQ(Get(m_instance, Talvan::mi_Movement), 0);
        }
    }
}

// The two rebounds: a weapon's, in the fight with its flag, turns the weapon off and plays the weapon's
// rebound action in sub-state 1111; the stagger always enters the fight's weapon move with its own action.
TEST_F(TalvanEntriesTest, AWeaponReboundPlaysItsActionOnlyInTheFightAndTheStaggerAlways)
{
    for (std::int32_t i = 0; i < 3; ++i)
    {
        SetAt(m_instance, Talvan::mai_ReboundActions, i, 540 + i);
    }
    struct Case
    {
        const char* what;
        std::int32_t state, flag, index;
        std::int32_t subState, action; // afterwards; action -1 not played
    };
    // Both conditions are needed, the fight state and the flag. The index then chooses the action,
    // 540 + 2 = 542 for the third weapon and 540 for the first.
    const Case cases[] = {
        {"out of the fight", Talvan::state::Ground, 1, 2, 0, -1},
        {"in the fight without the flag", Talvan::state::Fight, 0, 2, 0, -1},
        {"in the fight with the flag", Talvan::state::Fight, 1, 2, 1111, 542},
        {"the first weapon", Talvan::state::Fight, 1, 0, 1111, 540},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Action 600 is none of the rebound actions, so a refused rebound is recognised by finding
        // it still there.
        Talvan::fn_SetAction(m_ref, 600);
        Set(m_instance, Talvan::mi_State, c.state);
        Set(m_instance, Talvan::mi_SubState, 0);
        Talvan::fn_PlayWeaponRebound(m_ref, c.index, c.flag);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(SubState(), c.subState);
        EXPECT_EQ(Action(), c.action >= 0 ? c.action : 600);
    }
    // The stagger starts from the ground on purpose: the fight state found afterwards must come
    // from the call itself, unlike the weapon's rebound, which does nothing in this state.
    Set(m_instance, Talvan::mi_State, Talvan::state::Ground);
    Talvan::fn_PlayReboundStagger(m_ref);
    EXPECT_EQ(State(), Talvan::state::Fight);
    EXPECT_EQ(SubState(), Talvan::substate::WeaponMove);
    EXPECT_EQ(Get(m_instance, Talvan::mi_WeaponState), 1008);
    EXPECT_EQ(Action(), 500);
}

} // namespace talvan_entries_test
