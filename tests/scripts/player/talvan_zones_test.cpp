// The player's zone modes, stick levels, body-zone moves and zone pulses as its block records them.
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_zones_test
{
// The tests move the real clock by hand and read the result from the player's block and its
// collision zones, so each expected number follows from a start of 10 seconds and five equal
// zones.
class TalvanZonesTest : public TalvanTest
{
protected:
    void SetUp() override
    {
        TalvanTest::SetUp();
        // Set after the base set-up, so that nothing done to the clock there replaces it.
        TIM_Clock.realTimeSeconds = 10.0f;
        // Zones 0 to 4 of radius 0.25 around the player, who stands at the origin.
        m_player->identityFlags |= OBJ_ID_ZONE_SETS;
        AddOwnSphereZone(m_player, 0.25f, 5);
    }
    // With the player at the origin, the world centre reads directly as the zone's own offset, so
    // its z can be compared with the model's heights.
    MATH_Vector Centre(std::int32_t zone)
    {
        MATH_Vector c{};
        AI_Col_GetZoneWorldCenter(m_player, zone, &c);
        return c;
    }
    void TearDown() override
    {
        // Timers go by number alone, not by actor. Both are stopped here whatever state a test
        // leaves them in; 27 is the one the pulse test reads as the jump's timer.
        AI_Time_StopTimer(27);
        AI_Time_StopTimer(28);
        ScriptTest::TearDown();
    }
};

// The order of the rows matters, as they all act on one player. Mode 4 sets zone 2 to 0.5 at 0.9,
// and 6, -1 and 1000 after it must leave those values alone. Mode 5 comes last to show that a
// valid mode still takes effect after the refused ones.
TEST_F(TalvanZonesTest, ModesOutsideTheTableAreReportedAndStored)
{
    // Zone 2 per mode as the model gives it; a mode outside the table leaves zone 2 as the last one set.
    const struct
    {
        std::int32_t mode;
        float size;
        float height;
    } cases[] = {{0, 0.4f, 0.9f}, {1, 0.4f, 0.6f},  {2, 0.3f, -0.9f},   {3, 0.4f, 0.5f}, {4, 0.5f, 0.9f},
                 {6, 0.5f, 0.9f}, {-1, 0.5f, 0.9f}, {1000, 0.5f, 0.9f}, {5, 0.3f, 0.9f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        m_diagnostics.clear();
        Talvan::SetupZde(m_ref, c.mode);
        // The mode is stored as given, even one that was reported, so a reader of mi_ZdeMode can
        // meet 1000 or -1.
        EXPECT_EQ(Get(m_instance, Talvan::mi_ZdeMode), c.mode);
        EXPECT_FLOAT_EQ(AI_Col_GetZoneSize(m_player, 2), c.size);
        EXPECT_FLOAT_EQ(Centre(2).z, c.height);
        const bool reported = c.mode < 0 || c.mode > 5;
        // A fatal check, since the message is read from element 0 next.
        ASSERT_EQ(m_diagnostics.size(), reported ? 1u : 0u);
        if (reported)
        {
            EXPECT_EQ(m_diagnostics[0], "Talvan->SetupZde : invalid mode index.");
        }
    }
    EXPECT_FLOAT_EQ(AI_Col_GetZoneSize(m_player, 0), 0.25f) << "only zone 2 changes";
}

// A level counts as reached when the ratio equals it: 0.29 still waits and 0.3 walks. A ratio
// below every level gives action 0, and one above 1 is reported only past a small margin, as
// 1.0001 passes quietly and 1.5 does not.
TEST_F(TalvanZonesTest, TheStickRatioPicksTheHighestLevelReached)
{
    // The model's levels: 0 wait, 0.3 walk, 0.75 run.
    const struct
    {
        float ratio;
        std::int32_t action;
        bool reported;
    } cases[] = {{0.0f, 0, false}, {0.29f, 0, false},   {0.3f, 1, false}, {0.75f, 2, false},
                 {1.0f, 2, false}, {1.0001f, 2, false}, {1.5f, 2, true},  {-1.0f, 0, false}};
    for (const auto& c : cases)
    {
        m_diagnostics.clear();
        // No action is -1, so a call that left the output unwritten would fail the comparison.
        std::int32_t out = -1;
        Talvan::fn_iGetMovementActionBasedOnJoy(m_ref, &out, c.ratio);
        EXPECT_EQ(out, c.action) << c.ratio;
        EXPECT_EQ(m_diagnostics.size(), c.reported ? 1u : 0u) << c.ratio;
    }
    // Unsorted levels: the last one reached wins.
    SetAt(m_instance, Talvan::maf_StickLevels, 1, 0.9f);
    // The levels are now 0, 0.9 and 0.2, and 0.95 reaches all three. The answer is 2 by position,
    // although level 1 has the higher threshold.
    SetAt(m_instance, Talvan::maf_StickLevels, 2, 0.2f);
    std::int32_t out = -1;
    Talvan::fn_iGetMovementActionBasedOnJoy(m_ref, &out, 0.95f);
    EXPECT_EQ(out, 2);
}

TEST_F(TalvanZonesTest, BodyZonesMoveTheirReferenceLinearlyOnTheRealClock)
{
    // Sizes and centres are reset by separate calls. This one touches zones 0, 1 and 4, while zone
    // 2 keeps the 0.25 of the fixture.
    Talvan::fn_ResetBodyZoneSizes(m_ref);
    EXPECT_FLOAT_EQ(AI_Col_GetZoneSize(m_player, 0), 0.5f);
    EXPECT_FLOAT_EQ(AI_Col_GetZoneSize(m_player, 1), 0.3f);
    EXPECT_FLOAT_EQ(AI_Col_GetZoneSize(m_player, 4), 0.3f);
    EXPECT_FLOAT_EQ(AI_Col_GetZoneSize(m_player, 2), 0.25f);
    Talvan::fn_ResetBodyZones(m_ref);
    EXPECT_FLOAT_EQ(Centre(0).z, 0.5f);
    EXPECT_FLOAT_EQ(Centre(1).z, 1.5f);
    EXPECT_FLOAT_EQ(Centre(4).z, 1.1f);
    EXPECT_FLOAT_EQ(Centre(4).y, -0.05f);
    // A ratio of 1 means that no move is under way.
    EXPECT_EQ(Get(m_instance, Talvan::mf_ZoneMoveRatio), 1.0f);
    EXPECT_FLOAT_EQ(GetAt(m_instance, Talvan::mav_ZoneCentersA, 1).z, 1.5f);
    // The arrays are indexed by body zone, not by zone number: entry 2 holds the centre of zone 4.
    EXPECT_FLOAT_EQ(GetAt(m_instance, Talvan::mav_ZoneCentersB, 2).z, 1.1f);
    // Starting a move only records both ends and sets the ratio to 0. The zones themselves follow
    // at the next update.
    Talvan::fn_MoveBodyZones(m_ref, {0.0f, 0.0f, 1.0f}, 2.0f);
    EXPECT_EQ(Get(m_instance, Talvan::mf_ZoneMoveRatio), 0.0f);
    EXPECT_FLOAT_EQ(GetAt(m_instance, Talvan::mav_ZoneCentersA, 0).z, 0.5f) << "from the old reference";
    EXPECT_FLOAT_EQ(GetAt(m_instance, Talvan::mav_ZoneCentersB, 0).z, 1.5f) << "to the new one";
    // One second of two gives a ratio of 0.5, so each body zone has risen by half of the 1.0 move:
    // 1.5 becomes 2.0 and 1.1 becomes 1.6.
    TIM_Clock.realTimeSeconds += 1.0f;
    Talvan::fn_UpdateBodyZones(m_ref);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_ZoneMoveRatio), 0.5f);
    EXPECT_FLOAT_EQ(Centre(0).z, 1.0f) << "half way from 0.5 to 1.5";
    EXPECT_FLOAT_EQ(Centre(1).z, 2.0f);
    EXPECT_FLOAT_EQ(Centre(4).z, 1.6f);
    EXPECT_FLOAT_EQ(Centre(2).z, 0.0f) << "zone 2 is not a body zone";
    // Six seconds of a two-second move would be a ratio of 3; it stops at 1.
    TIM_Clock.realTimeSeconds += 5.0f;
    Talvan::fn_UpdateBodyZones(m_ref);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_ZoneMoveRatio), 1.0f);
    // No duration: the move ends on its first update.
    Talvan::fn_MoveBodyZones(m_ref, {}, 0.0f);
    // The clock has not moved since the call, so elapsed time and duration are both 0, and the
    // ratio must still come out as 1 and not as their quotient.
    Talvan::fn_UpdateBodyZones(m_ref);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_ZoneMoveRatio), 1.0f);
}

// Zone 3 grows by a factor of 2, from 0.25 to 0.5, with 0.5 seconds for the jump, 0.2 before the
// shrink and 1.0 for the ramp back. The delay runs out first, so the ramp has to set the big size
// itself.
TEST_F(TalvanZonesTest, AShrinkDelayShorterThanTheJumpStartsTheRampFirst)
{
    Talvan::fn_StartZonePulse(m_ref, 3, 2.0f, 0.5f, 0.2f, 1.0f);
    EXPECT_EQ(Get(m_instance, Talvan::mi_PulseZone), 3);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_PulseBaseSize), 0.25f);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_PulseBigSize), 0.5f);
    // A ratio of -1 means that the ramp has not begun, which keeps it apart from 0, its first
    // step.
    EXPECT_EQ(Get(m_instance, Talvan::mf_PulseRatio), -1.0f);
    const auto step = [&](float seconds)
    {
        TIM_Clock.realTimeSeconds += seconds;
        // The timers are brought up to the new time before the pulse looks at them; otherwise it
        // would see them one step late.
        AI_Time_UpdateTimers();
        Talvan::fn_UpdateZonePulse(m_ref);
    };
    step(0.1f);
    EXPECT_EQ(Get(m_instance, Talvan::mf_PulseRatio), -1.0f) << "neither timer ran out";
    step(0.15f);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_PulseRatio), 0.0f) << "the ramp starts";
    EXPECT_FLOAT_EQ(AI_Col_GetZoneSize(m_player, 3), 0.5f) << "from the big size";
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_PulseShrinkStart), AI_Time_GetRealTime());
    step(0.5f);
    // Half of the one-second ramp has passed: 0.5 - 0.5 * 0.25 = 0.375. The comparison is loose
    // because the clock is a sum of rounded floats.
    EXPECT_NEAR(Get(m_instance, Talvan::mf_PulseRatio), 0.5f, 1e-4f);
    EXPECT_NEAR(AI_Col_GetZoneSize(m_player, 3), 0.375f, 1e-4f);
    // The jump's 0.5 seconds ended only 0.25 seconds ago, so a value below -9 tells a stopped
    // timer from one that merely ran over.
    EXPECT_LT(AI_Time_GetTimerLeft(27), -9.0f) << "the jump's timer is stopped once used";
    step(0.6f);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_PulseRatio), 1.0f);
    EXPECT_FLOAT_EQ(AI_Col_GetZoneSize(m_player, 3), 0.25f) << "back to the base size";
    // The ratio reached 1 on the update before; by this one the zone number is back to -1.
    step(0.01f);
    EXPECT_EQ(Get(m_instance, Talvan::mi_PulseZone), -1) << "the pulse ends";
}

TEST_F(TalvanZonesTest, NoTouchingEnemyPushesNothing)
{
    // Starting from -1 shows that the 0 is written by the call.
    std::int32_t out = -1;
    Talvan::fn_PushOutOfEnemy(m_ref, &out, -1);
    EXPECT_EQ(out, 0);
}

} // namespace talvan_zones_test
