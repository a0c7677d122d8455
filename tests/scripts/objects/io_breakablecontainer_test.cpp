// The breakable container: which hurts break it, its content given once, its found item reported and
// taken back, its saved broken state, and the rumble near the main actor.
#include "scripts/objects/io_breakablecontainer.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/hint_manager.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "tests/support/io_manager_fixture.h"
#include "tests/support/profile_flags.h"

#include "scripts/camera/fx_manager.h"
#include "scripts/camera/fx_manager_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace scripts;

namespace io_breakablecontainer_test
{
// Containers are built with a content kind, broken by a hurt or a switch-on message, and judged
// through the container's own query, the typed list and the values reported to the hint receiver.
// Container() raises the init event itself, so content that init must see has to be set first.
// Reports add up over a whole test, which is why later checks compare the full list. Saved state
// passes from one container to another by a shared owner key.
constexpr float kStep = 0.125f;

// Sets up the IO manager and a receiver in the hint manager's place, then offers short helpers
// that turn the scripts' out parameters and raw messages into values to compare.
class ContainerTest : public IoManagerTest
{
protected:
    void SetUp() override
    {
        IoManagerTest::SetUp();
        OpenScene({&IO_BreakableContainer::kModel, &IO_Manager::kModel, &FX_Manager::kModel},
                  {IO_Manager::kObjectKey, Hint_Manager::kObjectKey, FX_Manager::kObjectKey});
        FeedbackManager();
        StartIoManager();
        hints = Receiver();
        MapObject(Hint_Manager::kObjectKey, hints);
        Frame(kStep);
    }
    void TearDown() override { IoManagerTest::TearDown(); }
    // Kind, owner and progress flag are in place before init is raised. Unlike the breakable's
    // helper it raises no start event. The position at x = 3 is what the replacement and rumble
    // checks measure from.
    OBJ_GameObject* Container(std::int32_t kind, std::int32_t owner = -1, std::int32_t flag = 0)
    {
        OBJ_GameObject* container = Actor(IO_BreakableContainer::kModel, false);
        AI_Obj_SetPosition(container, {3, 0, 0});
        setVar<std::int32_t>(container, "mi_ContentKind", kind);
        setVar<std::int32_t>(container, "mk_owner", owner);
        setVar<std::int32_t>(container, "mi_ProgressFlag", flag);
        AI_RaiseEvent(container, kEventInit);
        return container;
    }
    // No attacker is passed, so the outcome rests on the word and the content alone. The word is
    // packed as for the breakable: kind in the low four bits, sub-kind above.
    void Hurt(OBJ_GameObject* container, std::int32_t word)
    {
        AI_Msg_SendFull(container, objects::kMsgHurt, nullptr, nullptr, {}, {}, 0, 0, word, 0);
    }
    bool Broken(OBJ_GameObject* container)
    {
        // Starting from 0 means a query that writes nothing reads as not broken.
        std::int32_t out = 0;
        IO_BreakableContainer::fn_IsBroken(RefOf(container), &out);
        return out == 1;
    }
    std::int32_t Typed()
    {
        // The start value of -1 sets a call that wrote nothing apart from an empty list, which
        // gives 0.
        std::int32_t count = -1;
        IO_Manager::fn_GetTypedIOCount(RefOf(manager), &count, objects::kTypeContainer);
        return count;
    }
    // Picks out of all received messages the events with first value 125 sent to the hint
    // receiver, and returns their second values: 1 for a found item reported, 0 for a report
    // withdrawn. Other traffic to the same receiver is skipped.
    std::vector<std::int32_t> Reports()
    {
        std::vector<std::int32_t> values;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == hints && r.message.id == objects::kMsgEvent && r.message.i1 == 125)
            {
                values.push_back(r.message.i2);
            }
        }
        return values;
    }
    OBJ_GameObject* hints = nullptr;
};

TEST_F(ContainerTest, AHurtBreaksAContainerAsItsContentAllows)
{
    struct Case
    {
        const char* what;
        // Here kind is the content (0 nothing, 2 a weapon, 3 a found item) and word is the hurt.
        // The "kind" in the row texts means the hurt's kind, not this field.
        std::int32_t kind, word;
        bool breaks;
    };
    // Kinds 2 and 3 break the empty container but fail on the filled ones tried here. Kind 4 with
    // sub-kind 1 breaks even one holding a found item, while sub-kind 2 fails on an empty one.
    const Case cases[] = {
        {"kind 3, nothing inside", 0, 3, true},
        {"kind 3, a found item inside", 3, 3, false},
        {"kind 2, a weapon inside", 2, 2, false},
        {"kind 2, nothing inside", 0, 2, true},
        {"kind 4 with sub-kind 1, a found item inside", 3, 4 | 1 << 4, true},
        {"kind 4 with sub-kind 2", 0, 4 | 2 << 4, false},
        {"kind 1", 0, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* container = Container(c.kind);
        Hurt(container, c.word);
        Frames(2, kStep);
        EXPECT_EQ(Broken(container), c.breaks);
    }
    OBJ_GameObject* container = Container(0);
    AI_Msg_SendId(container, objects::kMsgSwitchOn, 0);
    Frames(2, kStep);
    EXPECT_TRUE(Broken(container)) << "110 breaks it";
}

TEST_F(ContainerTest, AFoundItemIsReportedOnceStaysBrokenAfterAReloadAndIsTakenBackWhenTheBreakIsUndone)
{
    constexpr std::int32_t kOwner = 0x5C00E740;
    // The flags are compared later as four whole words, so bits left from before would spoil the
    // match.
    ClearProfileFlags();
    // 0x20005 holds 2 in its upper half, the range, and 5 in its lower half, the number within it.
    // That gives bit 5 + 20 - 1 = 24 of the first word.
    OBJ_GameObject* container = Container(3, kOwner, 0x20005);
    OBJ_GameObject* replacement = Plain();
    setVar<std::uint32_t>(container, "mo_Replacement", RefOf(replacement));
    EXPECT_EQ(Typed(), 1);
    // Both hurts are sent before a frame runs, so the second is already waiting when the first
    // breaks the container.
    Hurt(container, 4 | 1 << 4);
    Hurt(container, 4 | 1 << 4);
    Frames(3, kStep);
    EXPECT_TRUE(Broken(container));
    EXPECT_EQ(Typed(), 0);
    EXPECT_EQ(Reports(), std::vector<std::int32_t>{1}) << "two hurts in one frame break it once";
    EXPECT_EQ(ProfileFlags(), (std::vector<std::uint32_t>{1u << 24, 0, 0, 0})) << "the second range: 5 + 20 - 1";
    EXPECT_EQ(PositionOf(RefOf(replacement)).x, 3.0f) << "the replacement stands in its place";

    AI_Msg_SendId(container, objects::kMsgNotify, objects::kNotifyCheckpoint);
    Frames(2, kStep);
    // Same owner key, same content and flag: without the stored state this container would be
    // whole and could report its item a second time.
    OBJ_GameObject* reloaded = Container(3, kOwner, 0x20005);
    Frames(3, kStep);
    EXPECT_TRUE(Broken(reloaded));
    EXPECT_EQ(Reports(), std::vector<std::int32_t>{1}) << "its content is not given again";

    // The break time and the given mark are cleared by hand before the rewind event, so that its
    // handler finds a container whose break no longer stands. This is the first container; the
    // reloaded one stays broken, so the typed count of 1 comes from this one alone.
    setVar<float>(container, "mf_BreakTime", 0.0f);
    setVar<std::int32_t>(container, "mb_ContentGiven", 0);
    AI_RaiseEvent(container, kEventRewind);
    Frame(kStep);
    EXPECT_EQ(Reports(), (std::vector<std::int32_t>{1, 0})) << "the report is withdrawn";
    EXPECT_EQ(Typed(), 1) << "back on the typed list";
}

TEST_F(ContainerTest, AContentObjectIsGivenOnceAndAContainerOfOneIsNeverSaved)
{
    OBJ_GameObject* content = Plain();
    // Built by hand because Container() would raise init before the content object could be set.
    OBJ_GameObject* container = Actor(IO_BreakableContainer::kModel, false);
    setVar<std::int32_t>(container, "mi_ContentKind", 1);
    setVar<std::int32_t>(container, "mk_owner", 0x5C00E750);
    setVar<std::uint32_t>(container, "mo_ContentObject", RefOf(content));
    AI_RaiseEvent(container, kEventInit);
    // Init itself replaced the real key with -1, so there is no key left to store a broken state
    // under.
    EXPECT_EQ(var<std::int32_t>(container, "mk_owner"), -1) << "it comes back whole with its level";
    AI_Msg_SendId(container, objects::kMsgSwitchOn, 0);
    Frames(3, kStep);
    // Once given, the reference is cleared as well as the mark being set.
    EXPECT_EQ(var<std::uint32_t>(container, "mo_ContentObject"), kNoObject);
    EXPECT_EQ(var<std::int32_t>(container, "mb_ContentGiven"), 1);
}

TEST_F(ContainerTest, ABreakRumblesOnlyWithTheMainActorNearerThanThree)
{
    OBJ_GameObject* actor = Puppet();
    // The container stands at x = 3, so 5.9 is a distance of 2.9 and rumbles, while 6.0 is exactly
    // 3 and does not: the limit itself is excluded.
    for (const auto& [x, rumbles] : {std::pair{5.9f, true}, {6.0f, false}})
    {
        SCOPED_TRACE(x);
        AI_Obj_SetPosition(actor, {x, 0, 0});
        OBJ_GameObject* container = Container(0);
        Hurt(container, 3);
        Frames(2, kStep);
        EXPECT_TRUE(Broken(container));
        // Taking the requests also empties the count; otherwise the 1 of the first round would
        // still show in the second, which expects 0.
        EXPECT_EQ(TakeRumbleRequests(), rumbles ? 1 : 0);
    }
}

} // namespace io_breakablecontainer_test
