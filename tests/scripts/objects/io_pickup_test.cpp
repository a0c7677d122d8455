// The pickup: its hover and pulse, its collection with the collect animation and its removal, its message
// table, the player's procedures and its collected state kept for good.
#include "scripts/objects/io_pickup.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/matrix.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/cam_manager_model.h"
#include "scripts/camera/cam_manager_vars.h"
#include "scripts/camera/global.h"
#include "scripts/camera/menuingame.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "tests/support/io_manager_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace scripts;

namespace io_pickup_test
{
// An eighth of a second is exact in binary, so the waits are whole frames: 2.5 s are 20 and 2 s
// are 16.
constexpr float kStep = 0.125f;
constexpr std::int32_t kTypePickup = 12;
// An id the pickup's message loop ignores, so it wakes the pickup without setting anything off.
// The table test sends the same number to check this.
constexpr std::int32_t kWake = 300;

// Adds a menu and a camera manager to the IO manager's scene, since a pickup's reward and its
// relayed events reach those two. The menu is a plain receiver that records what it is told.
class PickupTest : public IoManagerTest
{
protected:
    void SetUp() override
    {
        IoManagerTest::SetUp();
        OpenScene({&IO_Pickup::kModel, &IO_Manager::kModel, &CAM_Manager::kModel},
                  {IO_Manager::kObjectKey, MenuInGame::kObjectKey, CAM_Manager::kObjectKey});
        StartIoManager();
        menu = Receiver();
        MapObject(MenuInGame::kObjectKey, menu);
        cameraManager = QuietActor(CAM_Manager::kModel);
        MapObject(CAM_Manager::kObjectKey, cameraManager);
    }
    void TearDown() override { IoManagerTest::TearDown(); }
    // A pickup of the mode at (0, 0, 1), started as its data starts it.
    OBJ_GameObject* Pickup(std::int32_t mode, std::int32_t owner = -1, float pulseTime = 1.0f, float divisor = 4.0f)
    {
        OBJ_GameObject* pickup = Actor(IO_Pickup::kModel, false);
        // Placed before its events are raised, so that its start finds it at the rest position it
        // will hover around.
        AI_Obj_SetPosition(pickup, {0, 0, 1});
        setVar<std::int32_t>(pickup, "mi_PickupMode", mode);
        setVar<std::int32_t>(pickup, "mk_owner", owner);
        setVar<float>(pickup, "mf_PulseTime", pulseTime);
        setVar<float>(pickup, "mf_HoverDivisor", divisor);
        AI_RaiseEvent(pickup, kEventInit);
        AI_RaiseEvent(pickup, kEventStart);
        // Its reset leaves it waiting for a message; any message wakes it.
        AI_Msg_SendId(pickup, kWake, 0);
        return pickup;
    }
    static float Scale(OBJ_GameObject* object)
    {
        MATH_Vector s{};
        // Returns the x scale alone, which is enough to follow the pulse.
        MATH_MatrixGetScale(&s, &object->matrices[0]);
        return s.x;
    }
    std::int32_t Typed()
    {
        // Starts at -1 so that a failed call does not look like an empty list.
        std::int32_t count = -1;
        IO_Manager::fn_GetTypedIOCount(RefOf(manager), &count, kTypePickup);
        return count;
    }
    void Event(OBJ_GameObject* to, std::int32_t code)
    {
        AI_Msg_SendFull(to, objects::kMsgEvent, nullptr, nullptr, {}, {}, 0, 0, code, 0);
    }
    OBJ_GameObject* menu = nullptr;
    OBJ_GameObject* cameraManager = nullptr;
};

TEST_F(PickupTest, ItHoversAboutItsRestAndPulsesBetweenItsTwoScales)
{
    OBJ_GameObject* pickup = Pickup(2);
    float lowest = 10.0f;
    float highest = 0.0f;
    for (int i = 0; i < 24; ++i)
    {
        Frame(kStep);
        lowest = std::min(lowest, Scale(pickup));
        highest = std::max(highest, Scale(pickup));
        // The hover runs on the time since the pickup started, so frame i of the loop is compared
        // at (i + 1) steps.
        const float t = kStep * static_cast<float>(i + 1);
        const MATH_Vector at = PositionOf(RefOf(pickup));
        // Across the ground the pickup follows a circle with a radius of 1 / 4, and it bobs at a
        // different rate. After the first frame t is 0.125, so x is about 0.009, y about 0.25 and
        // z about 1.016. It thus moves almost the full radius along y at once.
        ASSERT_NEAR(at.x, std::sin(0.3f * t) / 4.0f, 1e-4f);
        ASSERT_NEAR(at.y, std::cos(0.3f * t) / 4.0f, 1e-4f);
        ASSERT_NEAR(at.z, 1.0f + std::sin(0.5f * t) / 4.0f, 1e-4f);
    }
    // Three seconds at a pulse time of 1 s take the scale to both of its ends, so the extremes
    // must match 0.8 and 1.2 and not just come near them.
    EXPECT_NEAR(lowest, 0.8f, 1e-4f);
    EXPECT_NEAR(highest, 1.2f, 1e-4f);

    struct Case
    {
        const char* what;
        float pulseTime, divisor;
    };
    // Zero is a valid setting for both numbers, though each would otherwise be divided by. No
    // divisor keeps the pickup exactly at its rest, and no pulse time makes the scale switch
    // between its ends without stopping in between.
    for (const Case& c :
         {Case{"no divisor: no hover", 1.0f, 0.0f}, Case{"no pulse time: each pulse ends at once", 0.0f, 4.0f}})
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* still = Pickup(2, -1, c.pulseTime, c.divisor);
        Frames(3, kStep);
        const MATH_Vector at = PositionOf(RefOf(still));
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(Scale(still)));
        if (c.divisor == 0.0f)
        {
            EXPECT_EQ(at.x, 0.0f);
            EXPECT_EQ(at.z, 1.0f);
        }
        else
        {
            EXPECT_TRUE(Scale(still) == 0.8f || Scale(still) == 1.2f) << Scale(still);
        }
    }
}

TEST_F(PickupTest, ACollectedPickupTellsItsTargetAfterItsAnimationIsGoneTwoSecondsLaterAndStaysGone)
{
    constexpr std::int32_t kOwner = 0x5C00E700;
    OBJ_GameObject* pickup = Pickup(2, kOwner);
    OBJ_GameObject* target = Receiver();
    OBJ_GameObject* glow = Plain();
    // The target and the visual are set after the start, which is early enough because they are
    // not needed until the pickup is collected.
    setVar<std::uint32_t>(pickup, "mo_CollectTarget", RefOf(target));
    setVar<std::uint32_t>(pickup, "mao_Visuals", RefOf(glow));
    Frame(kStep);
    EXPECT_EQ(Typed(), 1);
    Event(pickup, 215);
    Frame(kStep);
    // The frame in which the collection was handled, from which the animation's length is counted.
    const int collected = m_frame;
    EXPECT_EQ(Typed(), 0) << "unregistered when collected";
    EXPECT_NE(var<float>(pickup, "mf_CollectTime"), 0.0f);
    // Sent while the animation is running. It must neither start the animation again nor send the
    // target a second message.
    Event(pickup, 215);
    Frames(24, kStep);
    ASSERT_EQ(Told(target).size(), 1u) << "a second collection is ignored";
    EXPECT_EQ(Told(target)[0].second, 223);
    // 2.5 s at 0.125 s a frame are 20 frames.
    EXPECT_EQ(Told(target)[0].first, collected + 20) << "after the 2.5-s animation";
    EXPECT_FALSE(AI_Obj_WasDestroyed(glow));
    // The removal is due 2.5 + 2 = 4.5 s after the collection, which is 36 frames. The visual must
    // still be there after 24 frames and be gone after 40.
    Frames(16, kStep);
    EXPECT_TRUE(AI_Obj_WasDestroyed(glow)) << "removed 2 s later with its visuals";
    EXPECT_EQ(var<std::uint32_t>(pickup, "mao_Visuals"), kNoObject);

    // A pickup with the same owner counts as collected from its start: it is missing from the
    // typed list and has nothing running on track 2.
    OBJ_GameObject* reloaded = Pickup(2, kOwner);
    Frame(kStep);
    EXPECT_NE(var<float>(reloaded, "mf_CollectTime"), 0.0f) << "collected for good";
    EXPECT_EQ(Typed(), 0);
    EXPECT_EQ(AI_InstanceOfObject(reloaded)->tracks[2].function, nullptr);
}

TEST_F(PickupTest, TheMessageLoopTakesEachMessageAsItsTableSays)
{
    struct Case
    {
        const char* what;
        std::int32_t mode, id, code;
        bool collecting, destroyed, relayed, rewarded;
    };
    // Of the three modes, 2 is the one that can be collected and 1 the one that gives a reward.
    // The same code therefore has a different result, or none, depending on the mode.
    const Case cases[] = {
        {"2/215 collects a collectible", 2, 2, 215, true, false, false, false},
        {"2/215 leaves a reward pickup", 1, 2, 215, false, false, false, false},
        {"2/215 leaves a plain pickup", 3, 2, 215, false, false, false, false},
        {"111 destroys it at once", 2, 111, 0, false, true, false, false},
        {"2/206 goes on to the relay", 2, 2, 206, false, false, true, false},
        {"2/207 goes on to the relay", 2, 2, 207, false, false, true, false},
        {"2/20 gives a reward pickup's reward", 1, 2, 20, false, false, false, true},
        {"2/20 gives nothing in another mode", 2, 2, 20, false, false, false, false},
        {"other ids are ignored", 2, 300, 0, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* pickup = Pickup(c.mode);
        OBJ_GameObject* relay = Receiver();
        setVar<std::uint32_t>(pickup, "mo_Relay", RefOf(relay));
        // Each case gets a receiver, because a pickup in mode 1 without one does not count as a
        // reward pickup.
        setVar<std::uint32_t>(pickup, "mo_Receiver", RefOf(Plain()));
        // The relay is the zone the camera manager keeps for after an insert.
        Set(AI_InstanceOfObject(cameraManager), CAM_Manager::mo_ZoneBeforeInsert, RefOf(relay));
        Frame(kStep);
        // The record of messages keeps growing from case to case, so the search for the menu's
        // message starts from here.
        const std::size_t before = Received().size();
        AI_Msg_SendFull(pickup, c.id, nullptr, nullptr, {}, {}, 0, 0, c.code, 0);
        // The menu, listed before the pickup, takes its message in the next frame.
        Frames(2, kStep);
        EXPECT_EQ(var<float>(pickup, "mf_CollectTime") != 0.0f, c.collecting);
        EXPECT_EQ(AI_Obj_WasDestroyed(pickup), c.destroyed);
        EXPECT_EQ(Told(relay).size(), c.relayed ? 1u : 0u);
        // The zone is set to the relay beforehand. A relayed event has to clear it, and in the
        // other cases it must stay as it was.
        EXPECT_EQ(Get(AI_InstanceOfObject(cameraManager), CAM_Manager::mo_ZoneBeforeInsert),
                  c.relayed ? kNoObject : RefOf(relay))
            << "the manager is told of the relayed zone";
        const bool menuTold = std::any_of(Received().begin() + static_cast<std::ptrdiff_t>(before), Received().end(),
                                          [&](const ReceivedMessage& r)
                                          { return r.receiver == menu && r.message.id == 50 && r.message.i1 == 1031; });
        EXPECT_EQ(menuTold, c.rewarded);
    }
}

TEST_F(PickupTest, ThePlayersProceduresAnswerForRewardPickupsWithAReceiverOnly)
{
    struct Case
    {
        std::int32_t mode;
        bool receiver;
        std::int32_t reward;
    };
    OBJ_GameObject* actor = Puppet();
    // A reward needs both mode 1 and a receiver, and each of the other cases lacks one of the two.
    for (const Case& c : {Case{1, true, 1}, Case{1, false, 0}, Case{2, true, 0}, Case{3, true, 0}})
    {
        SCOPED_TRACE(c.mode);
        OBJ_GameObject* pickup = Pickup(c.mode);
        // Created even when it is not linked, so the case without a link can check that it hears
        // nothing.
        OBJ_GameObject* receiver = Receiver();
        if (c.receiver)
        {
            setVar<std::uint32_t>(pickup, "mo_Receiver", RefOf(receiver));
        }
        std::int32_t reward = -1;
        IO_Pickup::fn_IsRewardPickup(RefOf(pickup), &reward);
        EXPECT_EQ(reward, c.reward);
        // The mode is stored as an int but handed out as a float, so the comparison below converts
        // the expected number.
        float mode = 0;
        IO_Pickup::fn_GetPickupMode(RefOf(pickup), &mode);
        EXPECT_EQ(mode, static_cast<float>(c.mode));
        const std::size_t before = Received().size();
        IO_Pickup::fn_ActivateReceiver(RefOf(pickup));
        Frame(kStep);
        const auto switched =
            std::find_if(Received().begin() + static_cast<std::ptrdiff_t>(before), Received().end(),
                         [&](const ReceivedMessage& r) { return r.receiver == receiver && r.message.id == 110; });
        // An ASSERT, not an EXPECT, because the lines below read through the iterator and it must
        // not be the end of the list.
        ASSERT_EQ(switched != Received().end(), c.reward == 1);
        if (c.reward == 1)
        {
            EXPECT_EQ(switched->message.object, RefOf(actor)) << "for the main actor";
        }
    }
}

// A pickup removed while it plays its collect animation leaves the manager's lists and its visuals go with
// it; nothing reaches it afterwards.
TEST_F(PickupTest, APickupRemovedWhileCollectingLeavesNothingBehind)
{
    OBJ_GameObject* pickup = Pickup(2, 0x5C00E710);
    OBJ_GameObject* glow = Plain();
    setVar<std::uint32_t>(pickup, "mao_Visuals", RefOf(glow));
    Frame(kStep);
    Event(pickup, 215);
    // Half a second into the 2.5-s animation, so the pickup is removed while its collection is
    // still under way.
    Frames(4, kStep);
    AI_RaiseEvent(pickup, kEventRemoval);
    // The visuals go during the removal event itself, before the pickup is destroyed, so they
    // don't depend on the delayed removal that would have followed the animation.
    EXPECT_EQ(var<std::uint32_t>(pickup, "mao_Visuals"), kNoObject) << "its removal listener destroyed them";
    EXPECT_TRUE(AI_Obj_WasDestroyed(glow));
    AI_Obj_Destroy(pickup);
    AI_Obj_ClearDestroyedList();
    // More frames run with the pickup destroyed and the list of destroyed objects cleared, so a
    // leftover message or track would have a chance to act on it.
    Frames(8, kStep);
    EXPECT_EQ(Typed(), 0);
}

} // namespace io_pickup_test
