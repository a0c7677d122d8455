// The flight after a jump off a swinging strand, on track 2 of the probe room's player: a wall touched puts
// the player on the wall whatever else he touches, a floor alone ends the flight in a landing.
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "engine/collision/reports.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_track2.h"

#include <gtest/gtest.h>

#include <memory>

using namespace scripts;

namespace talvan_strandflight_test
{
// The key under which the flight behaviour is installed; the tests compare track 2 with its
// function to see whether the flight goes on.
constexpr std::uint32_t kFlightKey = 0x1E00007C;

class TalvanStrandFlightTest : public TalvanTrack2Test
{
protected:
    // Set in the constructor so that the flags are in place before the base SetUp runs.
    TalvanStrandFlightTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanTrack2Test::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
        ASSERT_NE(Install(kFlightKey), nullptr);
        AI_Obj_SetSightAndUp(m_player, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    }
    void TearDown() override
    {
        // The kit was built on the player, so it goes before the base fixture takes its own things
        // down.
        m_kit.reset();
        TalvanTrack2Test::TearDown();
    }
    void Touch(std::uint32_t flags, const MATH_Vector& normal) { Report(flags).normal = normal; }
    void Run()
    {
        // The behaviour takes no arguments and finds its player through these globals, so they
        // must be set before each direct call.
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        Talvan::bhv_StrandJumpFlight();
    }

    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanStrandFlightTest, NothingTouchedFliesOn)
{
    Run();
    EXPECT_EQ(Track2(), FunctionOf(kFlightKey));
}

TEST_F(TalvanStrandFlightTest, AWallTouchedPutsThePlayerOnItAndAFloorBesideItChangesNothing)
{
    // The wall faces the player at 45 degrees; he flies along +x.
    Touch(COL_RF_GROUND, {0.0f, 0.0f, 1.0f});
    // The floor is reported first, so the wall has to win by its kind and not by coming first.
    Touch(COL_RF_WALL, {-0.707107f, -0.707107f, 0.0f});
    Run();
    EXPECT_EQ(Track2(), FunctionOf(Talvan::kWallingKey));
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 5);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1056);
    // The knock direction is the wall's own normal, pointing away from the wall.
    const MATH_Vector knock = var<MATH_Vector>(m_player, "mv_WallingKnockDir");
    EXPECT_NEAR(knock.x, -0.707107f, 1e-5f);
    EXPECT_NEAR(knock.y, -0.707107f, 1e-5f);
    const MATH_Vector run = var<MATH_Vector>(m_player, "mv_WallingVelocity");
    // The run keeps a speed of 6 however it is split: the upward part is 6 * 0.649637, about 3.9,
    // and the rest goes level along the wall.
    EXPECT_NEAR(COL_Length(run), 6.0f, 1e-4f);
    EXPECT_NEAR(COL_Dot(run, {-0.707107f, -0.707107f, 0.0f}), 0.0f, 1e-4f) << "along the wall";
    EXPECT_NEAR(run.z / 6.0f, 0.649637f, 1e-4f) << "slanted up by 0.707107 rad (sin of it)";
}

TEST_F(TalvanStrandFlightTest, AFloorAloneEndsTheFlightInALanding)
{
    Touch(COL_RF_GROUND, {0.0f, 0.0f, 1.0f});
    Run();
    // Only the end of the flight and a state other than the wall's 5 are checked; which landing
    // follows is left open.
    EXPECT_NE(Track2(), FunctionOf(kFlightKey));
    EXPECT_NE(Get(m_instance, Talvan::mi_State), 5);
}

} // namespace talvan_strandflight_test
