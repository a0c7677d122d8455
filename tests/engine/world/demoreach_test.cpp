// Gust's reach over the demo's pendulums: the chimes stand inside it and feel its force; the lantern
// stands outside and feels none.
#include "engine/base/engclock.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/demomodifiers.h"
#include "tools/demo/demomotion.h"

TEST_F(DemoTest, TheChimesFeelGustAndTheLanternDoesNot)
{
    // Stands before the load, because Gust's source is registered with the force field manager
    // while the world loads.
    const DemoForceFields fields;
    ASSERT_GT(LoadMainWorld(&WOR_World::updatePassTable, OBJ_ID_EXTENDED_DATA), 0u);
    OBJ_GameObject* gust = MainWorldObject(tvm_tools::kDemoGust);
    ASSERT_NE(gust, nullptr);
    // One frame with Gust's display phase applied runs before any force is asked for.
    Play(1, [gust] { MDF_ApplyPhase(gust, MDF_FLAG_DISPLAY); });
    struct Case
    {
        std::uint32_t key;
        bool reached;
    };
    const Case cases[] = {{tvm_tools::kDemoChimes, true}, {tvm_tools::kDemoLantern, false}};
    for (const Case& c : cases)
    {
        OBJ_GameObject* object = MainWorldObject(c.key);
        ASSERT_NE(object, nullptr) << std::hex << c.key;
        // Zeroed anew for each object, so the chimes' force cannot carry over into the lantern's
        // check.
        MATH_Vector force{};
        EXPECT_EQ(ENG_GetForceFieldManager()->ComputeForce(object, nullptr, &force) != 0, c.reached)
            << std::hex << c.key;
        // Compared exactly with zero: the lantern's x must stay 0, while the chimes' may have
        // either sign.
        EXPECT_EQ(force.x != 0.0f, c.reached) << std::hex << c.key;
    }
}
