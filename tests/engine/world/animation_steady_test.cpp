#include "tests/support/animation_scene.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/heap_calls.h"

#include <gtest/gtest.h>

namespace animation_steady_test
{
// The benchmark's scene looping, or with half the objects changing action with a blend every 2 s.
class AnimationSceneTest : public testing::TestWithParam<bool>
{
};

// Once every player and transition player exists, 1000 frames call neither the engine allocator nor the
// C or C++ heap.
TEST_P(AnimationSceneTest, SteadyFramesAllocateNothing)
{
    const bool changes = GetParam();
    animation_scene::Scene scene;
    ASSERT_TRUE(scene.Ok());
    const auto run = [&](int frames)
    {
        for (int f = 1; f <= frames; ++f)
        {
            if (changes && f % 120 == 0)
            {
                scene.ChangeHalf();
            }
            scene.Frame();
        }
    };
    run(360);
    const CountingAllocator engine;
    const HeapCalls heap;
    run(1000);
    EXPECT_EQ(engine.Calls(), 0);
    EXPECT_EQ(heap.Calls(), 0);
    if (HeapCalls::Counts())
    {
        delete new int(1);
        EXPECT_GT(heap.Calls(), 0) << "the hook counts";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, AnimationSceneTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "HalfChangingAction" : "Looping"; });

} // namespace animation_steady_test
