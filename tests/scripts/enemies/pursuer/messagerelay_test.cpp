/*
 * Checks how a relay passes its message queue on: with a target it takes one message a frame,
 * newest first, and hands it whole to the Horde dispatcher, whose log the tests read. Without a
 * target the queue is left untouched; with a target and an empty queue, a message of id 0 is
 * handed over. The first tests set the target variable by hand, the later ones load a scene that
 * names it by key or by actor slot and let a driver send the messages. Frame numbers matter there,
 * because the driver runs after the relay.
 */
#include "scripts/enemies/pursuer/messagerelay.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/horde/horde.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace messagerelay_test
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
    // Collects the logged ids in the order of the calls and checks each call's actor on the way,
    // so a test that compares only ids still fails on a wrong target.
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
        // The float repeats the id, so the 7.0 checked below shows that the contents travelled
        // with their own message.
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
    for (std::size_t i = 0; i < 4; ++i)
    {
        // The first three calls carry 7, 2 and 1 and are handled; the fourth carries id 0 and is
        // not.
        EXPECT_EQ(Horde::DispatchLog()[i].handled, i < 3) << "id 0 is dropped";
    }
}

TEST_F(RelayTest, AnIdleRelayKeepsItsBacklogUntilItHasATarget)
{
    for (std::int32_t id : {1, 5})
    {
        Send(relay, sender, id);
    }
    // Three frames would be enough to drain two messages, so a count still at 2 shows that an idle
    // relay takes nothing.
    Frames(3);
    EXPECT_TRUE(Horde::DispatchLog().empty());
    EXPECT_EQ(AI_Msg_GetCount(relay), 2u);
    setVar<std::uint32_t>(relay, "mo_Relay_Target", RefOf(target));
    Frames(2);
    EXPECT_EQ(Relayed(), (std::vector<std::int32_t>{5, 1})) << "id 5 is taken too";
    // The relay itself filters nothing: an id the dispatcher refuses still leaves the queue and
    // costs a frame.
    EXPECT_FALSE(Horde::DispatchLog()[0].handled) << "the dispatcher drops id 5";
    EXPECT_TRUE(Horde::DispatchLog()[1].handled);
    EXPECT_EQ(AI_Msg_GetCount(relay), 0u);
}

} // namespace messagerelay_test

namespace messagerelay_test
{
// Shared by the scene tests from here on, so that a relay's data and the target's entry name the
// same object.
constexpr std::uint32_t kTargetKey = 0x5C00E001;

class RelaySceneTest : public ScriptTest
{
};

TEST_F(RelaySceneTest, ARelayPlacedByTheLevelNamesItsTargetByKey)
{
    constexpr std::uint32_t kPlacedKey = 0x5C00E011;
    constexpr std::uint32_t kIdleKey = 0x5C00E012;
    constexpr std::uint32_t kLostKey = 0x5C00E013;
    // No entry of the scene below has this key, which makes the third relay's target unresolvable.
    constexpr std::uint32_t kAbsentKey = 0x5C00E0FF;
    // The target comes last in the list, so the first relay names an object that is listed after
    // it.
    LoadScene({{.key = kPlacedKey,
                .model = &MessageRelay::kModel,
                .overrides = {{"mo_Relay_Target", kTargetKey}},
                .messageQueue = true},
               {.key = kIdleKey, .model = &MessageRelay::kModel, .messageQueue = true},
               {.key = kLostKey,
                .model = &MessageRelay::kModel,
                .overrides = {{"mo_Relay_Target", kAbsentKey}},
                .messageQueue = true},
               {.key = kTargetKey}});
    OBJ_GameObject* relay = Placed(kPlacedKey);
    OBJ_GameObject* idle = Placed(kIdleKey);
    OBJ_GameObject* lost = Placed(kLostKey);
    OBJ_GameObject* target = Placed(kTargetKey);
    EXPECT_EQ(var<std::uint32_t>(relay, "mo_Relay_Target"), RefOf(target)) << "resolved by the link";
    EXPECT_EQ(var<std::uint32_t>(idle, "mo_Relay_Target"), 0u) << "an instance without its own values keeps the start";
    EXPECT_EQ(var<std::uint32_t>(lost, "mo_Relay_Target"), 0u) << "a key that names nothing holds 0, not the key";
    Send(relay, idle, 2);
    // This relay has a message waiting but holds 0 as its target, so the single logged call has to
    // come from the other one.
    Send(lost, idle, 3);
    Frame();
    ASSERT_EQ(Horde::DispatchLog().size(), 1u) << "nothing is handed on to no object";
    EXPECT_EQ(Horde::DispatchLog()[0].actor, RefOf(target));
    EXPECT_EQ(Horde::DispatchLog()[0].message.id, 2);
}

} // namespace messagerelay_test

namespace messagerelay_test
{
constexpr std::uint32_t kRelayKey = 0x5C00E002;
constexpr std::uint32_t kDriverKey = 0x5C00E004;

class RelayDriverTest : public ScriptTest
{
protected:
    // The scene as a level holds it: a relay whose data gives it a queue and names its target by the
    // word given (an object key or an actor slot), the target, and a driver that sends the relay ids 1,
    // 2 and 7 on its first frame.
    void Open(std::uint32_t targetWord)
    {
        LoadScene({{.key = kRelayKey,
                    .model = &MessageRelay::kModel,
                    .overrides = {{"mo_Relay_Target", targetWord}},
                    .messageQueue = true},
                   {.key = kTargetKey},
                   {.key = kDriverKey,
                    .driver = {SendAt(1, kRelayKey, 1), SendAt(1, kRelayKey, 2), SendAt(1, kRelayKey, 7)}}});
        relay = Placed(kRelayKey);
        sender = Placed(kDriverKey);
    }
    // The ids the stand-in was handed, with the frame of each.
    std::vector<std::pair<int, std::int32_t>> Dispatched() const
    {
        std::vector<std::pair<int, std::int32_t>> calls;
        for (std::size_t i = 0; i < Horde::DispatchLog().size(); ++i)
        {
            // Pairs call i with the frame noted for it. Frames must be run through RunFrames:
            // after a bare Frame() that logs a call, the list is shorter than the log and at()
            // throws.
            calls.emplace_back(frames.at(i), Horde::DispatchLog()[i].message.id);
        }
        return calls;
    }
    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Frame();
            // Growing the list to the size of the log stamps only the new calls with the current
            // frame, and earlier entries keep theirs. With {1} noted and a second call logged in
            // frame 2, it becomes {1, 2}.
            frames.resize(Horde::DispatchLog().size(), m_frame);
        }
    }
    OBJ_GameObject* relay = nullptr;
    OBJ_GameObject* sender = nullptr;
    std::vector<int> frames;
};

TEST_F(RelayDriverTest, ThreeMessagesSentInOneFrameReachTheTargetOverThreeFramesLastSentFirst)
{
    Open(kTargetKey);
    OBJ_GameObject* target = Placed(kTargetKey);
    EXPECT_EQ(var<std::uint32_t>(relay, "mo_Relay_Target"), RefOf(target)) << "resolved by the link";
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
    // The missing target also keeps frame 1 from handing over id 0, unlike in the test before; the
    // driver's three messages simply wait.
    RunFrames(3);
    EXPECT_TRUE(Horde::DispatchLog().empty()) << "slot 0 is empty: the target counts as none";
    EXPECT_EQ(AI_Msg_GetCount(relay), 3u);
    OBJ_GameObject* main = Puppet();
    // The count goes on from frame 3, so the backlog leaves in frames 4, 5 and 6.
    RunFrames(3);
    using Calls = std::vector<std::pair<int, std::int32_t>>;
    EXPECT_EQ(Dispatched(), (Calls{{4, 7}, {5, 2}, {6, 1}}));
    EXPECT_EQ(Horde::DispatchLog().front().actor, kMainActor) << "the reference is handed on as it is held";
    EXPECT_NE(main, nullptr);
}

} // namespace messagerelay_test

namespace messagerelay_test
{
class RelayRemovalTest : public RelayDriverTest
{
};

// A generated main actor taken out mid-run and freed: the removal empties slot 0, so the relay's target
// (held as 1) names no object again and the queue waits, with nothing read through the freed object.
TEST_F(RelayRemovalTest, AMainActorFreedMidRunLeavesTheRelayKeepingItsQueue)
{
    Open(kMainActor);
    // A copy is made the main actor, so it can be freed while the placed object stays available to
    // take the slot later.
    OBJ_GameObject* main = AI_Obj_Duplicate(Placed(kTargetKey), {0, 0, 0}, nullptr);
    ASSERT_NE(main, nullptr);
    // Slot 0 is filled before the first frame, so frame 1 already finds a target and hands over id
    // 0 from the empty queue.
    AI_Glob_SetObject(main, 0);
    RunFrames(2);
    using Calls = std::vector<std::pair<int, std::int32_t>>;
    EXPECT_EQ(Dispatched(), (Calls{{1, 0}, {2, 7}}));
    AI_Obj_Destroy(main);
    // Clearing the list finishes the removal before the next frame, so the relay runs with the
    // object really gone.
    AI_Obj_ClearDestroyedList();
    EXPECT_EQ(AI_GetMainActor(), nullptr);
    // Frames 3 to 5 pass without a target: ids 2 and 1 stay queued, and the log stays at two
    // calls.
    RunFrames(3);
    EXPECT_EQ(Dispatched().size(), 2u);
    EXPECT_EQ(AI_Msg_GetCount(relay), 2u);
    AI_Glob_SetObject(Placed(kTargetKey), 0);
    RunFrames(2);
    EXPECT_EQ(Dispatched(), (Calls{{1, 0}, {2, 7}, {6, 2}, {7, 1}})) << "the next main actor takes the backlog";
    // The slot is global, so it is emptied here and does not go on naming an object of this scene.
    AI_Glob_ClearObject(0);
}

} // namespace messagerelay_test
