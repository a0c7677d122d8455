#include "tests/support/animation_scene.h"
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

// The benchmark's scene, with half the objects changing action with a blend every 2 s: once every player
// and transition player exists, 600 frames allocate nothing.
TEST(AnimationSceneTest, SteadyFramesAllocateNothing)
{
    animation_scene::Scene scene;
    ASSERT_TRUE(scene.Ok());
    const auto run = [&](int frames)
    {
        for (int f = 1; f <= frames; ++f)
        {
            if (f % 120 == 0)
            {
                scene.ChangeHalf();
            }
            scene.Frame();
        }
    };
    run(360);
    const CountingAllocator counting;
    run(600);
    EXPECT_EQ(counting.Calls(), 0);
}
