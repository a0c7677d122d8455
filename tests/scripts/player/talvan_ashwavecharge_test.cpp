// The Ashwave charge: its steps by the action's end and the gauge, one unit spent per step, the release
// at the level's values or back to the fight without a wave, and the leave hooks of the charge and the
// grab attack; a wave never released is destroyed with the charge, and the weapons go off only as
// sub-state 1000 is left in the weapons' active state.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "scripts/camera/camera.h"
#include "scripts/kit/vars.h"
#include "scripts/player/ashwave_model.h"
#include "scripts/player/ashwave_vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace scripts;

namespace talvan_ashwavecharge_test
{
// SetUp opens the scene with this key and maps it to the template actor, which is the object the
// charge's enter hook copies its wave from.
constexpr std::uint32_t kTemplateKey = 0x057CCBB3;
constexpr float kFrame = 1.0f / 60.0f;
// The timer that paces a charging step; the tests read -10 from it once it has stopped.
constexpr std::int32_t kStepTimer = 31;

// Drives the charge frame by frame: Enter sets the power and runs the first frame, Charge repeats
// a frame with the button held or not, and EndActionAndCharge moves on to the next step. The
// results are read from the player's variables, the wave's variables and the recorded camera
// requests.
class TalvanAshwaveChargeTest : public TalvanTest
{
protected:
    TalvanAshwaveChargeTest()
    {
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels = {&Ashwave::kModel};
    }
    void SetUp() override
    {
        // Calls ScriptTest directly and not TalvanTest, because the scene is opened here with the
        // template's key; TearDown skips the same level.
        ScriptTest::SetUp();
        OpenPlayerScene({kTemplateKey});
        UseTestWorld();
        AI_Time_Reset();
        TIM_Clock.realTimeSeconds = 10.0f;
        AI_Glob_SetObject(m_player, 0);
        m_template = Actor(Ashwave::kModel, false, OBJ_ID_AI);
        // Must happen before the first charge frame, since the enter hook makes its wave in that
        // frame.
        MapObject(kTemplateKey, m_template);
        m_kit = std::make_unique<TestActionKit>(m_player);
        setVar<std::int32_t>(m_player, "mb_InputOn", 1);
        Set(m_instance, Talvan::mf_WaveTime, 1.0f);
        // Simple numbers to trace through a release: at level 2 the amplitude is 2 * 5 + 5 = 15
        // and the hit value is 35, while the wave time of 1 becomes the released wave's duration.
        Set(m_instance, Talvan::mf_WaveLevelScale, 5.0f);
        Set(m_instance, Talvan::mf_WaveBaseScale, 5.0f);
        Set(m_instance, Talvan::mi_WaveValueL1, 20);
        Set(m_instance, Talvan::mi_WaveValueL2, 35);
        Set(m_instance, Talvan::mi_WaveValueL3, 50);
        Set(m_instance, Talvan::mi_PowerMax, 10);
        Set(m_instance, Talvan::mf_SlowMotionTimeScale, 1.0f);
        Camera::RecordRequests(true);
    }
    void TearDown() override
    {
        Camera::RecordRequests(false);
        AI_Glob_ClearObject(0);
        // The kit works on the player, so it goes before the scene is taken down.
        m_kit.reset();
        ScriptTest::TearDown();
    }

    // The charge's frame with button 4 held or not (the action still playing unless ended): the pad read,
    // then the behaviour.
    int Charge(bool held, bool ended = false)
    {
        // Started anew in each frame, so that the action counts as still playing unless the caller
        // asks for its end.
        m_kit->Play({{0, 0}}, 0);
        if (ended)
        {
            m_kit->EndAction();
        }
        InputFrame input;
        input.buttons = held ? 1u << 4 : 0u;
        PlayInput({input});
        RealFrame(kFrame);
        // The behaviour sees the button only through what this call stores, so reading the pad
        // must come first.
        Talvan::fn_ReadInput(m_ref);
        return Run(Talvan::bhv_AshwaveCharge);
    }
    // The current action played to its end, then the charge's frame.
    int EndActionAndCharge(bool held) { return Charge(held, true); }
    // A registered function of the player run as its track runs it.
    int Run(int (*function)())
    {
        // Registered functions take no arguments; they find their object and instance in these two
        // globals.
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        return function();
    }
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }
    std::int32_t Level() const { return Get(m_instance, Talvan::mi_ChargeLevel); }
    AI_Instance* Wave() const { return AI_InstanceOfObject(ObjectOf(Get(m_instance, Talvan::mo_WaveObject))); }
    std::vector<std::int32_t> CameraIds() const
    {
        std::vector<std::int32_t> ids;
        for (const AI_Message& m : Camera::RequestLog())
        {
            ids.push_back(m.id);
        }
        return ids;
    }
    // The charge's first frame: registering its hooks runs the enter hook, which makes the wave.
    AI_Instance* Enter(std::int32_t power)
    {
        // Set before the first frame, as the power decides how far the charge can go.
        Set(m_instance, Talvan::mi_Power, power);
        Charge(true);
        return Wave();
    }

    OBJ_GameObject* m_template = nullptr;
    std::unique_ptr<TestActionKit> m_kit;
};

// A duration of -1 marks a wave without an end; it keeps that value until a release gives it a
// real one.
TEST_F(TalvanAshwaveChargeTest, TheEnterHookMakesAWaveThatExpandsAndNeverEnds)
{
    AI_Instance* wave = Enter(9);
    ASSERT_NE(wave, nullptr);
    EXPECT_NE(ObjectOf(Get(m_instance, Talvan::mo_WaveObject)), m_template) << "a copy";
    EXPECT_EQ(Get(wave, Ashwave::mi_Mode), 1) << "linked to the player: the expansion";
    EXPECT_EQ(Get(wave, Ashwave::mf_Duration), -1.0f);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 30);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1050);
    EXPECT_EQ(Action(), 662);
    EXPECT_EQ(CameraIds(), std::vector<std::int32_t>{1002});
}

// With no units the charge still reaches level 0, but the same frame goes on to the release and
// back to state 10, although the button stays held.
TEST_F(TalvanAshwaveChargeTest, WithoutPowerTheFirstStepStartsAndTheReleaseFollowsAtItsEnd)
{
    AI_Instance* wave = Enter(0);
    ASSERT_NE(wave, nullptr);
    EndActionAndCharge(true);
    EXPECT_EQ(Level(), 0) << "the first step started";
    EXPECT_EQ(Get(wave, Ashwave::mf_Duration), -1.0f) << "no charging wave without the units";
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 10) << "its release at level 0: back in the fight";
    EXPECT_EQ(Action(), 522);
}

// Traced from 9 units: the first step plays 666 and leaves 8, the second plays 667 and leaves 7,
// and the end of the second reaches level 2 and releases with 664. Each step moves on only when
// its action ends, not by the time held.
TEST_F(TalvanAshwaveChargeTest, EachStepSpendsOneUnitOnceAndLevelTwoReleasesThe664Wave)
{
    AI_Instance* wave = Enter(9);
    ASSERT_NE(wave, nullptr);
    // Kept now because the release sets the variable to kNoObject, and the end of the test still
    // needs to find the wave.
    const ObjRef waveRef = Get(m_instance, Talvan::mo_WaveObject);
    EndActionAndCharge(true);
    ASSERT_EQ(Action(), 666);
    EXPECT_EQ(Get(wave, Ashwave::mi_HitFlags), -1) << "the charging wave hurts nothing";
    EXPECT_EQ(Get(wave, Ashwave::mi_Ramp1Reverse), 1);
    // 30 frames of 1/60 s make half a second, enough for the step to spend its unit and for a
    // second spending to show if there were one.
    for (int i = 0; i < 30; ++i)
    {
        Charge(true);
    }
    EXPECT_EQ(Get(m_instance, Talvan::mi_Power), 8) << "one unit for the step, once";
    EXPECT_EQ(AI_Time_GetTimerLeft(kStepTimer), -10.0f) << "its timer stopped";
    EndActionAndCharge(true);
    ASSERT_EQ(Action(), 667);
    EXPECT_EQ(Level(), 1);
    for (int i = 0; i < 30; ++i)
    {
        Charge(true);
    }
    EXPECT_EQ(Get(m_instance, Talvan::mi_Power), 7);
    EndActionAndCharge(true);
    EXPECT_EQ(Level(), 2);
    // 7 units allow level 2: the release at the step's end.
    EXPECT_EQ(Action(), 664);
    EXPECT_EQ(Get(m_instance, Talvan::mo_WaveObject), kNoObject) << "let go";
    EXPECT_EQ(Get(wave, Ashwave::mf_Duration), 1.0f);
    EXPECT_EQ(Get(wave, Ashwave::mf_DurationFlag), 1.0f) << "handed over when it ends";
    EXPECT_EQ(Get(wave, Ashwave::mf_Ramp1Amplitude), 15.0f) << "2 x 5 + 5";
    EXPECT_EQ(Get(wave, Ashwave::mi_Ramp1Reverse), 0);
    EXPECT_EQ(Get(wave, Ashwave::mf_Ramp2Start), 0.3f);
    EXPECT_EQ(Get(wave, Ashwave::mi_HitParam), 35);
    // The flags grow by 0x4000 per level: 0x102B12 + 0x8000 = 0x10AB12 at level 2.
    EXPECT_EQ(Get(wave, Ashwave::mi_HitFlags), 0x102B12 + 2 * 0x4000);
    EXPECT_EQ(Get(wave, Ashwave::mo_Owner), m_ref);
    EXPECT_EQ(CameraIds().back(), 1004);
    EndActionAndCharge(false);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 10) << "the release's end: the fight";
    // The hook destroys what mo_WaveObject names, and the release has emptied it, so the wave
    // lives on.
    Run(Talvan::bhv_AshwaveCharge_OnLeave);
    EXPECT_NE(AI_InstanceOfObject(ObjectOf(waveRef)), nullptr) << "a released wave is not the charge's to destroy";
    EXPECT_FALSE(AI_Obj_WasDestroyed(ObjectOf(waveRef)));
}

// The button is let go while the opening action still plays, before any step has begun; the charge
// ends at once and the wave keeps its endless duration.
TEST_F(TalvanAshwaveChargeTest, LettingGoDuringTheStartReturnsToTheFightWithoutAWaveRelease)
{
    AI_Instance* wave = Enter(9);
    ASSERT_NE(wave, nullptr);
    Charge(false);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 10);
    EXPECT_EQ(Get(wave, Ashwave::mf_Duration), -1.0f) << "the wave was not released";
}

// The second round has no wave: the first round's hook has already set the variable to kNoObject.
// All the other tidying must happen just the same.
TEST_F(TalvanAshwaveChargeTest, LeavingTheChargeDestroysAWaveNeverReleasedAndTidiesUp)
{
    for (const bool withWave : {true, false})
    {
        SCOPED_TRACE(withWave);
        Camera::RecordRequests(true);
        if (withWave)
        {
            ASSERT_NE(Enter(9), nullptr);
        }
        // Taken before the hook runs, because the hook empties the variable. It is null in the
        // round without a wave.
        OBJ_GameObject* wave = ObjectOf(Get(m_instance, Talvan::mo_WaveObject));
        // Values unlike the resting ones, so that each reset by the hook can be seen.
        Set(m_instance, Talvan::mf_ChargeStartTime, 4.0f);
        Set(m_instance, Talvan::mi_SlowMotionMode, 1);
        Set(m_instance, Talvan::mf_SlowMotionTimeScale, 0.5f);
        AI_Time_SetTimeScale(0.5f);
        // Starts the log afresh: entering the charge has already recorded 1002, and the check
        // below wants only the hook's own requests.
        Camera::RecordRequests(true);
        EXPECT_EQ(Run(Talvan::bhv_AshwaveCharge_OnLeave), 1000);
        EXPECT_EQ(Get(m_instance, Talvan::mo_WaveObject), kNoObject);
        EXPECT_EQ(wave != nullptr && AI_Obj_WasDestroyed(wave), withWave);
        EXPECT_EQ(Get(m_instance, Talvan::mf_ChargeStartTime), 0.0f);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SlowMotionMode), 0) << "slow motion stopped";
        EXPECT_EQ(AI_Time_GetTimeScale(), 1.0f);
        EXPECT_EQ(CameraIds(), (std::vector<std::int32_t>{1001, 1003})) << "slow motion's end, then the charge's";
    }
}

TEST_F(TalvanAshwaveChargeTest, LeavingTheGrabAttackTellsTheCamera)
{
    EXPECT_EQ(Run(Talvan::bhv_GrabAttack_OnLeave), 1000);
    EXPECT_EQ(CameraIds(), std::vector<std::int32_t>{31});
}

// Leaving sub-state 1000 for 1123 clears the weapon flag when the weapon state is 1004; with 1005
// the flag stays at 1.
TEST_F(TalvanAshwaveChargeTest, LeavingSubState1000SwitchesTheWeaponsOffOnlyInTheirActiveState)
{
    for (const std::int32_t weaponState : {1004, 1005})
    {
        SCOPED_TRACE(weaponState);
        // Written straight into the variable, so that the only state change to run any leaving
        // code is the call below.
        Set(m_instance, Talvan::mi_SubState, 1000);
        Set(m_instance, Talvan::mi_WeaponState, weaponState);
        SetAt(m_instance, Talvan::mai_WeaponActive, 0, 1);
        Talvan::fn_SetPlayerState(m_ref, 1123);
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_WeaponActive, 0), weaponState == 1004 ? 0 : 1);
    }
}

} // namespace talvan_ashwavecharge_test
