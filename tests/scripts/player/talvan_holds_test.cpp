// The player's registration, script and cinematic holds and the rewind's start.
#include "engine/ai/aiinstance.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aitime.h"
#include "platform/addr32.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/free_zones.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace talvan_holds_test
{
// Calls the hold, rewind and registration behaviours directly and checks what each leaves in the
// variables, the action, the speed, the free zones and the functions on the tracks. Each call goes
// through the fixture's Run, which makes the player the current object and instance first. Before
// and Current do nothing themselves: the rewind test only compares which of the two track 2 holds
// afterwards.
int Before()
{
    return 1000;
}
int Current()
{
    return 1000;
}

class TalvanHoldsTest : public TalvanTest
{
protected:
    TalvanHoldsTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanTest::SetUp();
        AI_Dyn_SetMass(m_player, 1.0f);
        m_kit = std::make_unique<TestActionKit>(m_player);
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanTest::TearDown();
    }
    // Returns the behaviour's own result, so a test can check the 1000 as well as the effects.
    int Run(int (*behaviour)())
    {
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        return behaviour();
    }
    std::vector<std::int32_t> ZoneIds() const { return LiveFreeZoneIds(m_freeZones); }
    std::unique_ptr<TestActionKit> m_kit;
};

// The hold stops the player and then its own track (the script hold's, registry position 986), whatever
// the flags.
TEST_F(TalvanHoldsTest, TheScriptHoldStopsThePlayerAndThenItsTrack)
{
    KeyCache<1> keys({{type::Function, 0x33000FE7}});
    keys.Refresh();
    // Without this check a null function would go onto track 2, and the test's last expectation,
    // that the track is empty, would hold without the hold doing anything.
    ASSERT_NE(keys.Function(0), nullptr);
    // The running track is a global, so its value is kept here and put back after the loop for
    // whatever runs next.
    const std::int32_t running = AI_RunningTrack;
    struct Case
    {
        const char* what;
        std::int32_t flags;
    };
    const Case cases[] = {
        {"no flags", 0},
        {"the sheathe bit", 0x10},
        {"the stop bit", 0x02},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts playing action 7, moving along x and with the hold mark at 0. The
        // action 1, speed 0 and mark 1 found afterwards therefore come from this case's call.
        Talvan::fn_SetAction(m_ref, 7);
        Talvan::fn_SetSpeed(m_ref, {1.0f, 0.0f, 0.0f});
        Set(m_instance, Talvan::mb_ScriptHold, 0);
        Set(m_instance, Talvan::mi_HoldFlags, c.flags);
        // The case before emptied the track, so it is filled again, and track 2 is named as the
        // running one for the hold to stop.
        m_instance->tracks[2].function = keys.Function(0);
        AI_RunningTrack = 2;
        EXPECT_EQ(Run(Talvan::bhv_ScriptHold), 1000);
        EXPECT_EQ(Get(m_instance, Talvan::mb_ScriptHold), 1);
        EXPECT_EQ(AI_Act_GetAction(m_player), 1);
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(m_player, &speed);
        EXPECT_EQ(speed.x, 0.0f);
        EXPECT_EQ(m_instance->tracks[2].function, nullptr) << "held once, the track runs nothing more";
    }
    AI_RunningTrack = running;
}

// Free zone 9 keeps the crowd off while the player plays nothing; zone 8 is kept always.
TEST_F(TalvanHoldsTest, TheCinematicHoldKeepsItsFreeZonesWhileThePlayerPlaysNothing)
{
    Talvan::fn_SetAction(m_ref, 0);
    EXPECT_EQ(Run(Talvan::bhv_CinematicHold), 1000);
    EXPECT_EQ(ZoneIds(), (std::vector<std::int32_t>{9, 8}));
    // The 9 and 8 of the first run are removed, so the second list holds only what the second run
    // asks for.
    Enemies_FightManager::fn_FreeZone_Clear(m_freeZones, -1);
    Talvan::fn_SetAction(m_ref, 12);
    m_kit->EndAction();
    Run(Talvan::bhv_CinematicHold);
    EXPECT_EQ(ZoneIds(), (std::vector<std::int32_t>{8}));
    EXPECT_EQ(AI_Act_GetAction(m_player), 12) << "played again";
}

// The scene has no rewind manager, which refuses every rewind.
TEST_F(TalvanHoldsTest, ARefusedRewindForcesTheEarlierBehaviourBack)
{
    struct Case
    {
        const char* what;
        bool before;
    };
    const Case cases[] = {
        {"an earlier behaviour", true},
        {"a function word of 0", false},
    };
    AI_Function* current = Compiled(Current);
    AI_Function* before = Compiled(Before);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The lock starts at 0 in each case, so neither the switch nor the rewind depends on what
        // the case before left.
        Set(m_instance, VarOf<std::int32_t>(Talvan::kVars, "mb_BehaviourLock"), 0);
        Talvan::fn_SwitchBehaviour(m_ref, current);
        // The variable holds a 32-bit address word, not a pointer, so the function is converted
        // first. A word of 0 means there is nothing to go back to, and track 2 keeps the current
        // behaviour.
        Set(m_instance, VarOf<std::uint32_t>(Talvan::kVars, "mp_BehaviourBeforeRewind"),
            c.before ? ADDR32_FromPtr(before) : 0u);
        Run(Talvan::bhv_RewindStart);
        EXPECT_EQ(m_instance->tracks[2].function, c.before ? before : current);
    }
}

TEST_F(TalvanHoldsTest, TheRegistrationStopsEveryTimerAndClearsTheStartUpMark)
{
    // Both timers start with 5 s and no frame runs before the check, so a time left below zero
    // means they were stopped, not that they ran out.
    AI_Time_StartRealTimer(0, 5.0f);
    AI_Time_StartRealTimer(39, 5.0f);
    Set(m_instance, Talvan::mb_InitDone, 1);
    EXPECT_EQ(Run(Talvan::bhv_Register), 1000);
    EXPECT_LT(AI_Time_GetTimerLeft(0), 0.0f);
    EXPECT_LT(AI_Time_GetTimerLeft(39), 0.0f);
    EXPECT_EQ(Get(m_instance, Talvan::mb_InitDone), 0);
}

} // namespace talvan_holds_test
