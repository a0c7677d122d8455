#include "scripts/objects/io_countdowntimer.h"

#include "engine/ai/aiglobals.h"
#include "scripts/enemies/coordination/enemies.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <bit>

using namespace scripts;

namespace
{
constexpr float kFrame = 0.25f;

class CountdownTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_CountdownTimer::kModel}, {IO_CountdownTimer::kInterfaceObjectKey});
        timer = Actor(IO_CountdownTimer::kModel);
        controller = Receiver();
        setVar<std::uint32_t>(timer, "mo_Controller", RefOf(controller));
    }

    // The time-up messages the controller received, by frame.
    std::vector<int> TimeUpFrames() const
    {
        std::vector<int> frames;
        for (const ReceivedMessage& r : Received())
        {
            if (r.message.id == IO_CountdownTimer::kMsgTimeUp)
            {
                frames.push_back(r.frame);
            }
        }
        return frames;
    }

    OBJ_GameObject* timer = nullptr;
    OBJ_GameObject* controller = nullptr;
};

TEST_F(CountdownTest, StartedByItsControllerItCountsDownAndSendsTimeUpOnce)
{
    Send(timer, controller, IO_CountdownTimer::kMsgStart, 1.0f);
    Frame(kFrame);
    EXPECT_EQ(var<float>(timer, "mf_TimeLeft"), 1.0f) << "the starting frame only takes the time";
    EXPECT_EQ(var<std::int32_t>(timer, "mi_Halted"), 0);
    Frames(4, kFrame);
    EXPECT_EQ(var<float>(timer, "mf_TimeLeft"), 0.0f);
    EXPECT_TRUE(TimeUpFrames().empty()) << "the time-up test runs only on a frame that begins at 0.05 or less";
    Frame(kFrame);
    EXPECT_EQ(TimeUpFrames(), std::vector<int>{m_frame});
    EXPECT_EQ(var<std::int32_t>(timer, "mi_Halted"), 1);
    Frames(5, kFrame);
    ASSERT_EQ(TimeUpFrames().size(), 1u);
    const AI_Message& sent = Received().back().message;
    EXPECT_EQ(sent.sender, RefOf(timer));
    EXPECT_EQ(sent.object, RefOf(controller));
    EXPECT_EQ(sent.f1, 0.0f);
}

} // namespace
