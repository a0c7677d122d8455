// The demo's two collision-native users loaded with the start list as the game loads them: Probe settles
// on the inner wall's face at its first frame and stays there; Trigger sets its user flag once the crate
// is inside its zone, never while the crate is above it.
#include "engine/base/engclock.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "engine/world/worldtables.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/demoprobes.h"

#include <gtest/gtest.h>

using namespace tvm_tools;

namespace
{
constexpr std::uint32_t kCrate = 0x0E000204; // the room's crate
constexpr std::uint32_t kUserFlag = 0x0100;

using DemoProbesTest = DemoTest;
} // namespace

TEST_F(DemoProbesTest, TheProbeStandsOnTheWallsFace)
{
    OBJ_GameObject* probe = LoadStartListAiObject(kDemoProbe);
    ASSERT_NE(probe, nullptr);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        ENG_EngineUpdate();
        SCOPED_TRACE(frame);
        const float* t = probe->matrices[0].m[3];
        EXPECT_NEAR(t[0], 0.0f, 1e-3f);
        EXPECT_NEAR(t[1], -0.5f, 1e-3f);
        EXPECT_NEAR(t[2], 1.0f, 1e-3f);
    }
}

// The room's crate rests where it was loaded, above the zone; the test lowers it step by step through
// the zone's top (z = 2) as a fall would.
TEST_F(DemoProbesTest, TheTriggerSeesTheCrateOnlyInsideItsZone)
{
    OBJ_GameObject* trigger = LoadStartListAiObject(kDemoTrigger);
    ASSERT_NE(trigger, nullptr);
    OBJ_GameObject* crate = SuperWorldObject(kCrate);
    ASSERT_NE(crate, nullptr);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    bool wasInside = false;
    for (int frame = 0; frame < 60; ++frame)
    {
        crate->matrices[0].m[3][2] = 5.0f - 0.1f * static_cast<float>(frame);
        ENG_EngineUpdate();
        SCOPED_TRACE(frame);
        const float z = crate->matrices[0].m[3][2];
        const bool flagged = (trigger->secondFlags & kUserFlag) != 0;
        if (z > 2.05f)
        {
            EXPECT_FALSE(flagged);
        }
        if (wasInside)
        {
            EXPECT_TRUE(flagged);
        }
        wasInside = wasInside || z < 1.95f;
    }
    EXPECT_TRUE(wasInside);
    EXPECT_TRUE(trigger->secondFlags & kUserFlag);
}
