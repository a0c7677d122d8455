// The player's start-up as a load begins it: the registration on the init event and the start-up on track 0
// in the first frame, with the game state, the interface object and the combat manager beside the player.
// The saved record gives the stats back (a save and a reload give the new ones), or the difficulty gives
// fresh ones; the input stays off for four seconds of real time; the tracks go to the running behaviours.
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/recorder_scope.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_startup_test
{
constexpr std::int32_t kRecordKey = 7;
// The collected weapon of slot 2, which the record names as the main weapon.
constexpr std::uint32_t kSlot2CollectedKey = 0x3300E62D;
constexpr std::int32_t kMainWeaponShown = 2;
constexpr auto kGameStateBits = VarOf<std::int32_t>(Universe::kVars, "Univ_GameStateBits");

class TalvanStartUpTest : public TalvanTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_startTracks = true;
        m_playerEvents = false;
        m_otherModels = {&Universe::kModel, &Global::kModel, &Combat_Manager::kModel};
        OpenPlayerScene({Global::kObjectKey, Combat_Manager::kObjectKey, kSlot2CollectedKey});
        m_universe = AI_InstanceOfObject(QuietActor(Universe::kModel));
        ENG_UniverseInstance = m_universe;
        m_global = QuietActor(Global::kModel);
        MapObject(Global::kObjectKey, m_global);
        MapObject(Combat_Manager::kObjectKey, QuietActor(Combat_Manager::kModel));
        m_weapon = Plain();
        MapObject(kSlot2CollectedKey, m_weapon);
        AI_Time_Reset();
        TIM_Clock.realTimeSeconds = 10.0f;
        KeyCache<5> keys({{type::Function, Talvan::kInitKey},
                          {type::Function, Talvan::kUpkeepKey},
                          {type::Function, Talvan::kGroundMoveKey},
                          {type::Function, Talvan::kFrameUpdateKey},
                          {type::Function, Talvan::kAirKey}});
        keys.Refresh();
        m_air = keys.Function(4);
        for (std::size_t i = 0; i < 4; ++i)
        {
            m_functions[i] = keys.Function(i);
            ASSERT_NE(m_functions[i], nullptr);
        }
        ASSERT_EQ(m_instance->tracks[0].function, m_functions[0]) << "the model starts track 0 with the start-up";
    }
    void TearDown() override
    {
        AI_Time_Reset();
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }

    void StoreRecord(std::int32_t life, std::int32_t lifeMax, std::int32_t power, std::int32_t level, std::int32_t bits,
                     std::int32_t secondWord, std::int32_t mainSlot)
    {
        Set(m_instance, Talvan::mi_SaveRecordId, kRecordKey);
        Procedure frame(m_ref, Talvan::kModel);
        const std::int32_t words[] = {life | lifeMax << 16, power | level << 16, bits | secondWord << 16, mainSlot};
        for (int i = 0; i < 4; ++i)
        {
            AI_InstRec_AttachExtended(kRecordKey);
            AI_InstRec_SetWord(i, words[i]);
        }
    }
    // A load: the start-up on track 0 again, the init and start events raised, then the first frame.
    void Load()
    {
        m_instance->tracks[0].function = m_functions[0];
        m_instance->tracks[0].cursor = AI_Flow_StartCursor(m_functions[0]);
        AI_RaiseEvent(m_player, kEventInit);
        AI_RaiseEvent(m_player, kEventStart);
        RealFrame();
    }
    std::int32_t InputAllowed()
    {
        std::int32_t allowed = -1;
        Talvan::fn_IsInputAllowed(m_ref, &allowed);
        return allowed;
    }

    AI_Instance* m_universe = nullptr;
    OBJ_GameObject* m_global = nullptr;
    OBJ_GameObject* m_weapon = nullptr;
    AI_Function* m_functions[4] = {};
    AI_Function* m_air = nullptr;
};

TEST_F(TalvanStartUpTest, ALoadRestoresTheRecordHoldsTheInputFourSecondsAndHandsOverTheTracks)
{
    StoreRecord(180, 250, 3, 5, 0x5, 12, 2);
    Load();
    EXPECT_EQ(Get(AI_InstanceOfObject(m_global), Global::mo_Talvan), m_ref) << "registered on the init event";
    EXPECT_EQ(m_instance->tracks[0].function, m_functions[1]);
    // The ground behaviour takes track 2; with no floor in this scene it goes on to the fall in the frame.
    EXPECT_TRUE(m_instance->tracks[2].function == m_functions[2] || m_instance->tracks[2].function == m_air);
    EXPECT_EQ(m_instance->tracks[3].function, m_functions[3]);
    EXPECT_EQ(Get(m_instance, Talvan::mb_InitDone), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 180);
    EXPECT_EQ(Get(m_instance, Talvan::mi_LifeMax), 250);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Power), 3) << "not emptied: the record gave it";
    EXPECT_EQ(Get(m_instance, Talvan::mi_PowerMax), 4) << "from the upgrade level";
    EXPECT_EQ(Get(m_instance, Talvan::mi_UpgradeLevel), 5);
    EXPECT_EQ(Get(m_instance, Talvan::mi_LifeUpgradeBits), 0x5);
    EXPECT_EQ(Get(m_instance, Talvan::mo_MainWeapon), GetAt(m_instance, Talvan::mao_CollectedWeapons, 2))
        << "the record's collected slot";
    EXPECT_NE(Get(m_instance, Talvan::mo_MainWeapon), kNoObject);
    EXPECT_FLOAT_EQ(AI_Time_GetTimerLeft(Talvan::kInputDelayTimer), 4.0f) << "started in this frame";

    // The input stays off for four seconds of real time, even switched on again within them.
    Talvan::fn_SetInputOn(m_ref, 1);
    EXPECT_EQ(InputAllowed(), 0);
    for (int i = 0; i < 7; ++i)
    {
        RealFrame(0.5f);
        EXPECT_EQ(InputAllowed(), 0) << "after " << 0.5f * (i + 1) << " s more";
    }
    RealFrame(0.5f);
    EXPECT_EQ(InputAllowed(), 1);

    // The start-up ran once: a life changed since stays.
    Set(m_instance, Talvan::mi_Life, 120);
    RealFrame();
    EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 120);
    EXPECT_EQ(Get(m_instance, Talvan::mb_InitDone), 1);

    // A save, a loss, and the next load gives the saved life back.
    Talvan::fn_SavePlayerRecord(m_ref);
    Set(m_instance, Talvan::mi_Life, 1);
    Load();
    EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 120);
    EXPECT_EQ(Get(m_instance, Talvan::mi_LifeMax), 250);
    EXPECT_EQ(InputAllowed(), 0) << "every load holds the input again";
}

// The body's and the zones' upkeeps run on tracks 1 and 4 from the first frame, beside the tracks the
// start-up hands over; a rewind that is finishing ends through them: the timers of the rewind stop, the
// behaviour before the rewind comes back on track 2 and the clocks run at their own speed again.
TEST_F(TalvanStartUpTest, TheUpkeepTracksRunFromTheStartAndEndARewindThatIsFinishing)
{
    KeyCache<2> upkeeps({{type::Function, Talvan::kBodyUpkeepKey}, {type::Function, Talvan::kZoneUpkeepKey}});
    upkeeps.Refresh();
    ASSERT_NE(upkeeps.Function(0), nullptr);
    ASSERT_NE(upkeeps.Function(1), nullptr);
    EXPECT_EQ(m_instance->tracks[1].function, upkeeps.Function(0)) << "the model starts track 1 with the body";
    EXPECT_EQ(m_instance->tracks[4].function, upkeeps.Function(1)) << "and track 4 with the zones";
    Load();
    RealFrame();
    EXPECT_EQ(m_instance->tracks[1].function, upkeeps.Function(0)) << "each runs on, frame after frame";
    EXPECT_EQ(m_instance->tracks[4].function, upkeeps.Function(1));
    EXPECT_EQ(Get(m_instance, Talvan::mb_RewindEnded), 0) << "no rewind yet";

    // The body's upkeep places the feet and the hands while their placement is on: each blend moves on.
    setVar<std::int32_t>(m_player, "mb_FootPlacementOn", 1);
    setVar<std::int32_t>(m_player, "mi_FootPlacementMode", 0);
    setVar<float>(m_player, "mf_FootBlend", 0.0f);
    setVar<float>(m_player, "mf_FootBlendRate", 6.0f);
    setVar<std::int32_t>(m_player, "mb_HandPlacementOn", 1);
    setVar<float>(m_player, "mf_HangMarker", 0.0f);
    setVar<float>(m_player, "mf_HandBlend", 0.0f);
    setVar<float>(m_player, "mf_HandBlendRate", 6.0f);
    RealFrame(0.1f);
    EXPECT_NEAR(var<float>(m_player, "mf_FootBlend"), 0.6f, 1e-4f);
    EXPECT_NEAR(var<float>(m_player, "mf_HandBlend"), 0.6f, 1e-4f);

    AI_Function* rewinding = m_instance->tracks[2].function;
    Set(m_instance, Talvan::mp_RewindBehaviour, ADDR32_FromPtr(rewinding));
    Set(m_instance, VarOf<std::uint32_t>(Talvan::kVars, "mp_BehaviourBeforeRewind"), ADDR32_FromPtr(m_air));
    AI_Time_StartRealTimer(33, 5.0f);
    AI_Time_SetTimeScale(0.5f);
    {
        RecorderScope recorder(VCR_STATE_ENDING);
        RealFrame();
    }
    EXPECT_EQ(Get(m_instance, Talvan::mb_RewindEnded), 1);
    EXPECT_LT(AI_Time_GetTimerLeft(33), 0.0f) << "stopped";
    EXPECT_FLOAT_EQ(AI_Time_GetTimeScale(), 1.0f);
    EXPECT_EQ(m_instance->tracks[2].function, m_air) << "the behaviour before the rewind";
}

// Without a record the stats are fresh: life and maximum the difficulty's share of 100, the power empty, the
// main weapon the first collected one and shown by the game state's bit; with the interface object's
// counting flag the start is the cheat's, with the power emptied again.
TEST_F(TalvanStartUpTest, WithoutARecordTheStatsComeFromTheDifficultyAndTheGameState)
{
    const struct
    {
        const char* what;
        std::int32_t difficulty;
        std::int32_t bits;
        bool counting;
        std::int32_t life;
        std::int32_t lifeMax;
        std::int32_t powerMax;
        std::int32_t level;
        std::int32_t weaponShown;
    } cases[] = {
        {"normal, the weapon hidden", 1, 0, false, 100, 100, 0, 0, 0},
        {"easy, the weapon shown", 0, kMainWeaponShown, false, 150, 150, 0, 0, kMainWeaponShown},
        {"hard", 2, 0, false, 66, 66, 0, 0, 0},
        {"counting", 1, 0, true, 250, 250, 6, 9, 0},
    };
    SetAt(m_instance, Talvan::mao_CollectedWeapons, 0, kNoObject);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m_instance, Talvan::mi_SaveRecordId, -1);
        Set(m_instance, Talvan::mi_Power, 2);
        Set(m_instance, Talvan::mi_PowerMax, 0);
        Set(m_instance, Talvan::mi_UpgradeLevel, 0);
        Set(m_universe, Universe::kDifficulty, c.difficulty);
        Set(m_universe, kGameStateBits, c.bits);
        Global::fn_SetTimeAttackMode(RefOf(m_global), c.counting ? 1 : 0);
        Load();
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.life);
        EXPECT_EQ(Get(m_instance, Talvan::mi_LifeMax), c.lifeMax);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Power), 0);
        EXPECT_EQ(Get(m_instance, Talvan::mi_PowerMax), c.powerMax);
        EXPECT_EQ(Get(m_instance, Talvan::mi_UpgradeLevel), c.level);
        EXPECT_EQ(Get(m_instance, Talvan::mb_HasMainWeapon), c.weaponShown);
        EXPECT_EQ(Get(m_instance, Talvan::mb_HasSecondWeapon), 0);
        EXPECT_EQ(Get(m_instance, Talvan::mb_InitDone), 1);
    }
}

} // namespace talvan_startup_test
