// The kit's action duration in seconds, over an action kit whose items play a 60-frame list at a speed and
// repeat.
#include "scripts/kit/durations.h"

#include "tests/engine/world/anim_fixture.h"

#include <gtest/gtest.h>

namespace durations_test
{
using namespace tvm_tools;
constexpr std::uint32_t kList = kListKeyBase; // 60 frames

// An item of the list at the speed (1 plays it as it is) and the repeat count.
ActItemDesc Item(float speed, std::uint8_t repeat = 1)
{
    ActItemDesc item = ItemOf(kList, repeat);
    item.speed = speed;
    return item;
}

class DurationTest : public AnimTest
{
};

TEST_F(DurationTest, AnActionsDurationIsItsFramesInSeconds)
{
    ActActionDesc once;
    once.items = {Item(1.0f)};
    ActActionDesc twice;
    twice.items = {Item(1.0f, 2), Item(2.0f)};
    ASSERT_TRUE(OpenKit(KitOf({once, twice}, {{kList, RootTrack(60, 1.0f)}})));
    WarmUp();
    OBJ_GameObject* actor = Actor(LoadKit(false));
    EXPECT_FLOAT_EQ(scripts::ActionDurationSeconds(actor, 0), 1.0f);
    EXPECT_FLOAT_EQ(scripts::ActionDurationSeconds(actor, 1), 2.5f);
    EXPECT_EQ(scripts::ActionDurationSeconds(actor, 5), 0.0f) << "no such action";
    EXPECT_EQ(scripts::ActionDurationSeconds(nullptr, 0), 0.0f);
}

} // namespace durations_test
