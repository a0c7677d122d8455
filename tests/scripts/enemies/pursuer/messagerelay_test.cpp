#include "scripts/enemies/pursuer/messagerelay.h"

#include "scripts/enemies/horde/horde.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace
{
class RelayTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&MessageRelay::kModel});
        relay = Actor(MessageRelay::kModel);
        target = Plain();
        sender = Plain();
    }
    std::vector<std::int32_t> Relayed() const
    {
        std::vector<std::int32_t> ids;
        for (const Horde::DispatchCall& call : Horde::DispatchLog())
        {
            EXPECT_EQ(call.actor, RefOf(target));
            ids.push_back(call.message.id);
        }
        return ids;
    }
    OBJ_GameObject* relay = nullptr;
    OBJ_GameObject* target = nullptr;
    OBJ_GameObject* sender = nullptr;
};

TEST_F(RelayTest, MessagesReachTheTargetOnePerFrameNewestFirst)
{
    setVar<std::uint32_t>(relay, "mo_Relay_Target", RefOf(target));
    for (std::int32_t id : {1, 2, 7})
    {
        Send(relay, sender, id, static_cast<float>(id));
    }
    Frame();
    EXPECT_EQ(Relayed(), std::vector<std::int32_t>{7});
    Frames(2);
    EXPECT_EQ(Relayed(), (std::vector<std::int32_t>{7, 2, 1}));
    EXPECT_EQ(Horde::DispatchLog().front().message.sender, RefOf(sender)) << "handed over whole";
    EXPECT_EQ(Horde::DispatchLog().front().message.f1, 7.0f);
    Frame();
    EXPECT_EQ(Relayed(), (std::vector<std::int32_t>{7, 2, 1, 0})) << "an empty queue hands over id 0";
}

TEST_F(RelayTest, AnIdleRelayKeepsItsBacklogUntilItHasATarget)
{
    for (std::int32_t id : {1, 5})
    {
        Send(relay, sender, id);
    }
    Frames(3);
    EXPECT_TRUE(Horde::DispatchLog().empty());
    EXPECT_EQ(AI_Msg_GetCount(relay), 2u);
    setVar<std::uint32_t>(relay, "mo_Relay_Target", RefOf(target));
    Frames(2);
    EXPECT_EQ(Relayed(), (std::vector<std::int32_t>{5, 1})) << "id 5 is taken too; the dispatcher drops it";
    EXPECT_EQ(AI_Msg_GetCount(relay), 0u);
}

} // namespace

namespace
{
constexpr std::uint32_t kTargetKey = 0x5C00E001;

class RelaySceneTest : public ScriptTest
{
};

TEST_F(RelaySceneTest, ARelayPlacedByTheLevelNamesItsTargetByKey)
{
    const SceneInstance placed{&MessageRelay::kModel, 0x5C002001, {{"mo_Relay_Target", kTargetKey}}};
    OpenScene({&MessageRelay::kModel}, {kTargetKey}, {placed});
    OBJ_GameObject* target = Plain();
    MapObject(kTargetKey, target);
    OBJ_GameObject* relay = Actor(placed);
    EXPECT_EQ(var<std::uint32_t>(relay, "mo_Relay_Target"), RefOf(target)) << "resolved by the link";
    OBJ_GameObject* idle = Actor(MessageRelay::kModel);
    EXPECT_EQ(var<std::uint32_t>(idle, "mo_Relay_Target"), 0u) << "the model's own instance keeps its start";
    Send(relay, idle, 2);
    Frame();
    ASSERT_EQ(Horde::DispatchLog().size(), 1u);
    EXPECT_EQ(Horde::DispatchLog()[0].actor, RefOf(target));
    EXPECT_EQ(Horde::DispatchLog()[0].message.id, 2);
}

} // namespace

namespace
{
constexpr std::uint32_t kRelayKey = 0x5C00E002;
constexpr std::uint32_t kDriverKey = 0x5C00D000;

class RelayDriverTest : public ScriptTest
{
protected:
    // A placed relay whose target is the word given, and a driver that sends it ids 1, 2 and 7 on its
    // first frame.
    void Open(std::uint32_t targetWord)
    {
        const SceneDriver driver{kDriverKey,
                                 {SendAt(1, kRelayKey, 1), SendAt(1, kRelayKey, 2), SendAt(1, kRelayKey, 7)}};
        OpenScene({&MessageRelay::kModel}, {kRelayKey}, {}, {driver});
        relay = Actor(MessageRelay::kModel);
        setVar<std::uint32_t>(relay, "mo_Relay_Target", targetWord);
        MapObject(kRelayKey, relay);
        sender = Driver(driver);
    }
    // The ids the stand-in was handed, with the frame of each.
    std::vector<std::pair<int, std::int32_t>> Dispatched() const
    {
        std::vector<std::pair<int, std::int32_t>> calls;
        for (std::size_t i = 0; i < Horde::DispatchLog().size(); ++i)
        {
            calls.emplace_back(frames.at(i), Horde::DispatchLog()[i].message.id);
        }
        return calls;
    }
    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Frame();
            frames.resize(Horde::DispatchLog().size(), m_frame);
        }
    }
    OBJ_GameObject* relay = nullptr;
    OBJ_GameObject* sender = nullptr;
    std::vector<int> frames;
};

TEST_F(RelayDriverTest, ThreeMessagesSentInOneFrameReachTheTargetOverThreeFramesLastSentFirst)
{
    OBJ_GameObject* target = Plain();
    Open(RefOf(target));
    RunFrames(4);
    using Calls = std::vector<std::pair<int, std::int32_t>>;
    // The driver runs after the relay: its messages arrive from frame 2; frame 1's queue was empty.
    EXPECT_EQ(Dispatched(), (Calls{{1, 0}, {2, 7}, {3, 2}, {4, 1}}));
    for (const Horde::DispatchCall& call : Horde::DispatchLog())
    {
        EXPECT_EQ(call.actor, RefOf(target));
        EXPECT_EQ(call.message.sender, call.message.id ? RefOf(sender) : 0u) << "handed on whole";
    }
}

TEST_F(RelayDriverTest, ATargetHeldAsTheMainActorWaitsForSlotZero)
{
    Open(kMainActor);
    RunFrames(3);
    EXPECT_TRUE(Horde::DispatchLog().empty()) << "slot 0 is empty: the target counts as none";
    EXPECT_EQ(AI_Msg_GetCount(relay), 3u);
    OBJ_GameObject* main = Puppet();
    RunFrames(3);
    using Calls = std::vector<std::pair<int, std::int32_t>>;
    EXPECT_EQ(Dispatched(), (Calls{{4, 7}, {5, 2}, {6, 1}}));
    EXPECT_EQ(Horde::DispatchLog().front().actor, kMainActor) << "the reference is handed on as it is held";
    EXPECT_NE(main, nullptr);
}

} // namespace
