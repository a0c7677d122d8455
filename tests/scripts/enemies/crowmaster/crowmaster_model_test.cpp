// The CrowMaster's set-up, start and removal tracks, its action setter, its behaviour switch and its
// accessors.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/crowmaster/crowmaster_slowmotion.h"

#include <gtest/gtest.h>

namespace crowmaster_model_test
{
using namespace crowmaster_fixture;

// Raises the init, start and removal events on the CrowMaster and checks what each leaves in its
// block, then calls the action setter, the behaviour switch and the accessors directly. The set-up
// has to run first, since the rest works on the variables it fills. Behaviours run on track 2, and
// a switch also records the previous one and marks the mode in the fight manager. Loops over
// fights or difficulties make a new CrowMaster for each case, because the health is given by the
// first set-up.
TEST_F(CrowMasterTest, TheSetUpFillsItsTablesSetsItsHealthByFightAndEntersModeOne)
{
    struct Case
    {
        std::int32_t fight;
        std::int32_t healthMax;
        bool reported;
    };
    // Fights 32 and 1024 replace the planted maximum of 55 with 300. Fight 7 is unknown, so 55
    // stays and is also the health it receives.
    for (const Case c : {Case{32, 300, false}, Case{1024, 300, false}, Case{7, 55, true}})
    {
        SCOPED_TRACE(c.fight);
        MakeCrowMaster();
        // These four values differ from what the set-up writes, so each check below proves that it
        // was written and had not just been there already.
        Set(Block(), C::mi_HP_Max, 55);
        Set(Block(), C::mi_Combo, 4);
        Set(Block(), C::mb_Spawn_Remains, 0);
        SetAt(Block(), C::mao_Attack_Hits, 9, RefOf(Plain()));
        m_diagnostics.clear();
        Init(c.fight);
        EXPECT_EQ(Get(Block(), C::mi_HP_Max), c.healthMax);
        EXPECT_EQ(Reported("CrowMaster::bhv_Init"), c.reported) << "an unknown fight is reported";
        EXPECT_EQ(Get(Block(), C::mo_Now_Me), me);
        EXPECT_EQ(Get(Block(), C::mi_Combo), -1);
        EXPECT_EQ(Get(Block(), C::mb_Spawn_Remains), 1);
        EXPECT_EQ(Get(Block(), C::mi_Info_Life_Level), 1);
        EXPECT_EQ(Get(Block(), C::mb_Combo_Step_Armed), 1);
        EXPECT_FLOAT_EQ(Get(Block(), C::mf_Remove_Timer), 10.6f);
        EXPECT_EQ(GetAt(Block(), C::mao_Attack_Hits, 9), kNoObject) << "all ten entries cleared";
        // The countdown is random, so only its range of 2 to 15 can be checked.
        const float countdown = Get(Block(), C::mf_Random_Countdown);
        EXPECT_GE(countdown, 2.0f);
        EXPECT_LE(countdown, 15.0f);
        EXPECT_FLOAT_EQ(GetAt(Block(), C::maf_Sight_TurnRateMax, 0), 1.5f);
        EXPECT_FLOAT_EQ(GetAt(Block(), C::maf_Sight_TurnRateMax, 4), 6.0f);
        EXPECT_FLOAT_EQ(GetAt(Block(), C::maf_Sight_TurnAccel, 3), 160.0f);
        EXPECT_EQ(GetAt(Block(), C::mai_Combo_Level1, 5), 4);
        EXPECT_EQ(GetAt(Block(), C::mai_Combo_Level2, 0), 5);
        EXPECT_EQ(GetAt(Block(), C::mai_Combo_Level3, 6), 14);
        EXPECT_EQ(Get(Block(), C::mi_ActorMode), 1);
        EXPECT_EQ(Get(Block(), C::mi_HP), c.healthMax) << "the first set-up gives it its health (difficulty 1)";
        EXPECT_TRUE(Reported("AI Error: Actor has NO pelvis defined")) << "the pelvis set-up ran";
    }
}

TEST_F(CrowMasterTest, TheFirstSetUpScalesHealthByDifficultyHoldsItsCellAndReadsItsChannels)
{
    struct Case
    {
        std::int32_t difficulty;
        std::int32_t threshold;
        std::int32_t health;
        std::int32_t thresholdAfter;
    };
    // The maximum of 300 is scaled by 0.75, 1, 1.5 and 1.75 for difficulties 0 to 3 and left alone
    // for 4. The threshold follows with its half dropped: 30 becomes 22 at 0.75 and 52 at 1.75,
    // and a threshold of 0 stays 0.
    for (const Case c :
         {Case{0, 30, 225, 22}, Case{1, 30, 300, 30}, Case{2, 0, 450, 0}, Case{3, 30, 525, 52}, Case{4, 30, 300, 30}})
    {
        SCOPED_TRACE(c.difficulty);
        MakeCrowMaster();
        // Must be set before Init, which reads it; it replaces the difficulty 1 of the fixture.
        Set(universe, Universe::kDifficulty, c.difficulty);
        Set(Block(), C::mi_HP_Event_Threshold, c.threshold);
        // A leftover hurt, which the first set-up has to clear.
        Set(Block(), C::mi_Hurt_Type, 4);
        Set(Block(), C::mf_Hurt_Damage, 15.0f);
        m_diagnostics.clear();
        Init();
        EXPECT_EQ(Get(Block(), C::mi_HP_Max), c.health);
        EXPECT_EQ(Get(Block(), C::mi_HP), c.health);
        EXPECT_EQ(Get(Block(), C::mi_HP_Event_Threshold), c.thresholdAfter);
        EXPECT_EQ(Get(Block(), C::mi_Hurt_Type), 0);
        EXPECT_FLOAT_EQ(Get(Block(), C::mf_Hurt_Damage), 0.0f);
        const MATH_Vector at = Get(Block(), C::mv_Nav_Position);
        // Each case's CrowMaster stands a cell further north, yet all read 32, so this is the mark
        // it puts on its cell and not the cell's number.
        EXPECT_EQ(AI_Grid_GetCellAtPoint(&at), 32) << "it holds the cell it stands in";
        EXPECT_EQ(Get(Block(), C::mb_Grid_Marking), 1);
        EXPECT_EQ(Get(Block(), C::mi_GridCell), 32);
        EXPECT_TRUE(Reported("Head Channel not set")) << "the test skeleton has no channels";
        EXPECT_TRUE(Reported("Channel not in the shape set for the Robe"));
        EXPECT_EQ(Get(Block(), C::mo_Bone_Pelvis), kNoObject) << "a missing channel is stored all the same";
    }
}

TEST_F(CrowMasterTest, SettingAnActionEndsTheComboWaitAndRemembersMoves)
{
    struct Case
    {
        std::int32_t current;
        std::int32_t action;
        std::int32_t flagsBefore;
        std::int32_t flagsAfter;
        std::int32_t lastMove;
    };
    // Bit 0x1 is cleared on leaving a combo action: 61 and 70 count as such, 71 and 5 do not. Bit
    // 0x200 is cleared by a move, which is also remembered: 12 and 39 are moves, 11 and 40 are
    // not. Going from 70 to 12 does both, so 0x201 becomes 0. Bit 0x2 is left as it was in each
    // row.
    const Case cases[] = {
        {61, 40, 0x203, 0x202, 0},  // leaving a combo action stops the wait for its end
        {71, 40, 0x203, 0x203, 0},  // past the combo actions nothing changes
        {70, 12, 0x201, 0x000, 12}, // a move after a combo clears both
        {5, 39, 0x203, 0x003, 39},  {5, 11, 0x200, 0x200, 0},
    };
    Init();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.current * 100 + c.action);
        AI_Act_SetAction(object, c.current);
        Set(Block(), C::mi_WaitFlags, c.flagsBefore);
        // Reset for each row, so that 0 afterwards means that no move was remembered.
        Set(Block(), C::mi_Last_Move_Action, 0);
        C::fn_SetAction(me, c.action, -1, 1, 1);
        EXPECT_EQ(AI_Act_GetAction(object), c.action);
        EXPECT_EQ(Get(Block(), C::mi_WaitFlags), c.flagsAfter);
        EXPECT_EQ(Get(Block(), C::mi_Last_Move_Action), c.lastMove);
    }
}

TEST_F(CrowMasterTest, TheCombatAndTheDeathAreSwitchedToOnlyWhenNotRunningAndOthersAlways)
{
    Init();
    // The mode bits are kept in the fight manager's slot for the actor, so it must be registered
    // before they can be read.
    const std::int32_t slot = Register();
    ASSERT_GE(slot, 0);

    // Puts the combat on the track without the switch function, so the previous behaviour and the
    // mode bits stay untouched and any change below comes from SwitchTo.
    RunOnTrack2(C::mfn_Bhv_Combat);
    Set(Block(), C::mfn_Bhv_Previous, 0u);
    SwitchTo(C::mfn_Bhv_Combat);
    EXPECT_EQ(Get(Block(), C::mfn_Bhv_Previous), 0u) << "the running combat keeps everything";
    EXPECT_EQ(ModeBits(slot), 0);

    RunOnTrack2(C::mfn_Bhv_Approach);
    SwitchTo(C::mfn_Bhv_Approach);
    EXPECT_EQ(Get(Block(), C::mfn_Bhv_Previous), Get(Block(), C::mfn_Bhv_Approach))
        << "the running approach is its own previous";
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Approach));

    SwitchTo(C::mfn_Bhv_Combat);
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Combat));
    EXPECT_EQ(Get(Block(), C::mfn_Bhv_Previous), Get(Block(), C::mfn_Bhv_Approach));
    // Entering the combat through the switch sets this bit; the refused switch above left it
    // clear.
    EXPECT_EQ(ModeBits(slot), 0x200000);

    SwitchTo(C::mfn_Bhv_Death);
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Death));
    EXPECT_EQ(Get(Block(), C::mfn_Bhv_Previous), Get(Block(), C::mfn_Bhv_Combat));
    // A second switch that went through would record the death as its own previous behaviour; the
    // combat recorded there shows that it was refused.
    SwitchTo(C::mfn_Bhv_Death);
    EXPECT_EQ(Get(Block(), C::mfn_Bhv_Previous), Get(Block(), C::mfn_Bhv_Combat)) << "the running death stays";
}

TEST_F(CrowMasterTest, TheStartReadsTheMainActorAndWaitsOrTargetsItByFight)
{
    struct Case
    {
        std::int32_t fight;
        bool mainActor;
        std::int32_t state;
        std::int32_t startFlag;
        bool targeted;
    };
    // Fight 32 waits in state 1 without a target, and 1024 goes to state 5 and targets the main
    // actor if there is one. All of them begin with the approach. The row without a main actor
    // comes last because nothing in the loop brings the actor back.
    for (const Case c : {Case{32, true, 1, 1, false}, Case{1024, true, 5, 1, true}, Case{1024, false, 5, 13, false}})
    {
        // Adding 1 tells the two rows of fight 1024 apart in a failure: 1025 with the main actor,
        // 1024 without.
        SCOPED_TRACE(c.fight + (c.mainActor ? 1 : 0));
        MakeCrowMaster();
        Init(c.fight);
        // Fetched before the global is cleared, for the comparisons further down.
        OBJ_GameObject* player = Puppet();
        if (!c.mainActor)
        {
            AI_Glob_ClearObject(0);
        }
        Start();
        EXPECT_EQ(AI_Act_GetAction(object), 3);
        EXPECT_EQ(Get(Block(), C::mi_State), c.state);
        EXPECT_EQ(Get(Block(), C::mi_Start_Flag), c.startFlag);
        EXPECT_EQ(Get(Block(), C::mb_Started), 1);
        EXPECT_EQ(Get(Block(), C::mo_Player), c.mainActor ? RefOf(player) : kNoObject);
        EXPECT_EQ(Get(Block(), C::mo_Player_Start), Get(Block(), C::mo_Player));
        EXPECT_EQ(Get(Block(), C::mo_Target), c.targeted ? RefOf(player) : kNoObject);
        EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Approach));
    }
}

TEST_F(CrowMasterTest, TheRemovalTakesItOfflineThenReleasesIt)
{
    Init();
    // Given only so that the release has something to let go of; the set-up finds no skirt on the
    // test skeleton.
    Set(Block(), C::mo_Clothing_Skirt, RefOf(Plain()));
    AI_RaiseEvent(object, kEventRemoval);
    // Going offline by message ends in mode 2, the removal in 5; both leave state 176.
    EXPECT_EQ(Get(Block(), C::mi_ActorMode), 5);
    EXPECT_EQ(Get(Block(), C::mi_State), 176) << "offline first: the removal wait";
    EXPECT_FLOAT_EQ(Get(Block(), C::mf_Remove_Timer), 10.6f);
    EXPECT_EQ(Get(Block(), C::mo_Clothing_Skirt), kNoObject) << "then released: its copies destroyed";
}

TEST_F(CrowMasterTest, TheAccessorsReadAndSetTheirVariables)
{
    Init();
    for (const std::int32_t state : {0, 1, 2, 3})
    {
        Set(Block(), C::mi_Cinematic_State, state);
        std::int32_t out = -1;
        C::fnb_Entry_IsCinematic(me, &out);
        EXPECT_EQ(out, state == 1 || state == 2 ? 1 : 0) << state;
    }
    Set(Block(), C::mi_TargetState_Flags, 0x6);
    // Every bit of the mask has to be set: 0x6 holds 0x2 and 0x6, but of 0x3 it has only 0x2, so
    // the answer is 0.
    for (const auto& [mask, all] : {std::pair{0x2, 1}, std::pair{0x6, 1}, std::pair{0x3, 0}})
    {
        std::int32_t out = -1;
        C::fnb_TargetState_Test(me, &out, mask);
        EXPECT_EQ(out, all) << mask;
    }
    C::fn_SlowMotion_Arm(me);
    EXPECT_EQ(Get(Block(), C::mi_SlowMo_StepCount), -2);
    // Slowed down first, so that the clearing is seen to restore the time factor to 1 as well as
    // the step count to 0.
    AI_Obj_SetTimeFactor(object, 0.25f);
    C::fn_SlowMotion_Clear(me);
    EXPECT_EQ(Get(Block(), C::mi_SlowMo_StepCount), 0);
    EXPECT_FLOAT_EQ(AI_Obj_GetTimeFactor(object), 1.0f);
    C::fn_Sight_SetTurnRate(me, 2.5f);
    C::fn_Sight_SetTurnHold(me, 0.5f);
    C::fn_Sight_SetTurnActive(me, 1);
    EXPECT_FLOAT_EQ(Get(Block(), C::mf_Sight_TurnRate), 2.5f);
    EXPECT_FLOAT_EQ(Get(Block(), C::mf_Sight_TurnHold), 0.5f);
    EXPECT_EQ(Get(Block(), C::mb_Sight_TurnActive), 1);
    const MATH_Vector speed{1.0f, 2.0f, 0.0f};
    Set(Block(), C::mv_Target_SmoothedSpeed, speed);
    MATH_Vector out{};
    C::fnv_GetTargetSmoothedSpeed(me, &out);
    EXPECT_FLOAT_EQ(out.y, 2.0f);
}

} // namespace crowmaster_model_test
