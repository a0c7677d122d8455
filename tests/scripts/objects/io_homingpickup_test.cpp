// The homing pickup: its delay, its window, its flight onto the main actor with its report, its while on
// the actor and its end; a cancel and a missing visual.
#include "scripts/objects/io_homingpickup.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/channelmap.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/worldtables.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace io_homingpickup_test
{
// An eighth of a second is exact in binary floating point, so the pickup's times fall on whole
// frames: a delay or flight of 0.5 s is 4 frames, a window or stay of 1 s is 8. The frame counts
// in the tests below rest on this.
constexpr float kStep = 0.125f;
constexpr std::uint32_t kGenerated = 0x20000;

class HomingTest : public ScriptTest
{
protected:
    // The pickup flies to global object 0, so the actor is entered there. It starts 10 units from
    // the pickup's place at the origin, far beyond the reach of 1, and nothing can be collected
    // until a test moves it.
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_HomingPickup::kModel});
        actor = Receiver();
        AI_Glob_SetObject(actor, 0);
        AI_Obj_SetPosition(actor, {10, 0, 0});
    }
    // The hand-made list and map are freed and the animation gets its own pointers back before the
    // fixture tears its objects down. The object table goes before the channel list that contains
    // it.
    void TearDown() override
    {
        for (auto& [animation, list, map] : m_saved)
        {
            WOR_Table_Free(&animation->channelList->objects);
            delete animation->channelList;
            delete animation->currentMap;
            animation->channelList = list;
            animation->currentMap = map;
        }
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
    // A pickup at the origin (available 0.5 s after its start for 1 s, 1 unit of reach, 0.5 s of flight, 1 s
    // on the actor), its visual on channel 1 when asked.
    OBJ_GameObject* Pickup(bool visual)
    {
        OBJ_GameObject* pickup = Actor(IO_HomingPickup::kModel, false, OBJ_ID_ANIMATED);
        if (visual)
        {
            // The animation's own list and map are noted before they are replaced, since TearDown
            // has no other way to find them. The new list holds a single plain object, and ids[0]
            // = 1 gives that entry the channel number 1.
            ANI_AnimData* animation = pickup->base->animation;
            m_saved.push_back({animation, animation->channelList, animation->currentMap});
            animation->channelList = new ANI_ChannelList{};
            WOR_Table_Init(&animation->channelList->objects, 1);
            WOR_Table_Push(&animation->channelList->objects, Plain());
            animation->currentMap = new ANI_ChannelMap{};
            animation->currentMap->count = 1;
            animation->currentMap->ids[0] = 1;
        }
        // All settings are written before the init and start events are raised, so the handlers of
        // both events already find them.
        setVar<float>(pickup, "mf_StartDelay", 0.5f);
        setVar<float>(pickup, "mf_WindowTime", 1.0f);
        setVar<float>(pickup, "mf_PickupRadius", 1.0f);
        setVar<float>(pickup, "mf_FlightTime", 0.5f);
        setVar<float>(pickup, "mf_LifeLeft", 1.0f);
        setVar<std::int32_t>(pickup, "mi_RewardValue", 7);
        AI_RaiseEvent(pickup, kEventInit);
        AI_RaiseEvent(pickup, kEventStart);
        return pickup;
    }
    // Only a generated pickup's window runs. The test's objects are the fixture's to free, so a pickup is
    // generated only while its window runs, and the destroyed list then leaves it to the fixture.
    static void Generated(OBJ_GameObject* pickup, bool on)
    {
        pickup->identityFlags = on ? pickup->identityFlags | kGenerated : pickup->identityFlags & ~kGenerated;
    }
    // The actor receives the reward as an event message with i1 = 277 and the value in i2. The
    // result keeps one entry per message, so comparing it with {7} also shows that the value was
    // reported once.
    std::vector<std::int32_t> Reports()
    {
        std::vector<std::int32_t> values;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == actor && r.message.id == objects::kMsgEvent && r.message.i1 == 277)
            {
                values.push_back(r.message.i2);
            }
        }
        return values;
    }
    OBJ_GameObject* actor = nullptr;
    struct Saved
    {
        ANI_AnimData* animation;
        ANI_ChannelList* list;
        ANI_ChannelMap* map;
    };
    std::vector<Saved> m_saved;
};

TEST_F(HomingTest, WithinItsWindowItFliesOntoTheMainActorReportsItsValueStaysAWhileAndGoes)
{
    OBJ_GameObject* pickup = Pickup(true);
    Generated(pickup, true);
    EXPECT_NE(var<std::uint32_t>(pickup, "mo_Visual"), kNoObject);
    // Six frames are 0.75 s: the delay of 0.5 s is over and about 0.25 s of the 1 s window has
    // passed. The actor has to come within reach before the rest runs out.
    Frames(6, kStep);
    EXPECT_GT(var<float>(pickup, "mf_WindowLeft"), 0.0f) << "available after its delay";
    AI_Obj_SetPosition(actor, {0.5f, 0, 0});
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(pickup, "mi_Attached"), 1) << "the actor came within reach";
    Generated(pickup, false);
    // Five frames are 0.625 s, enough for the flight of 0.5 s to end and the report to arrive.
    Frames(5, kStep);
    EXPECT_EQ(Reports(), std::vector<std::int32_t>{7});
    EXPECT_EQ(var<float>(pickup, "mf_FlightLeft"), 0.0f);
    // Nine frames after attaching make 1.125 s. That is more than the stay of 1 s but less than
    // flight and stay together, 1.5 s, so a stay counted from the moment of attaching would fail
    // here. The six frames that follow bring it to 1.875 s, past the end.
    Frames(4, kStep);
    EXPECT_FALSE(AI_Obj_WasDestroyed(pickup)) << "it stays its while";
    Frames(6, kStep);
    EXPECT_TRUE(AI_Obj_WasDestroyed(pickup));
}

TEST_F(HomingTest, ACancelledOrVisuallessPickupIsNeverCollectedAndASecondActivationDoesNothing)
{
    OBJ_GameObject* cancelled = Pickup(true);
    // The cancel goes out before the first frame, while the delay is still running. The actor then
    // waits 0.5 units away for 2.5 s, longer than delay and window together, and still must not be
    // given the pickup.
    AI_Msg_SendId(cancelled, objects::kMsgSwitchOff, 0);
    AI_Obj_SetPosition(actor, {0.5f, 0, 0});
    Frames(20, kStep);
    EXPECT_EQ(var<std::int32_t>(cancelled, "mi_Attached"), 0);
    EXPECT_TRUE(AI_Obj_WasDestroyed(cancelled)) << "gone after its while";

    OBJ_GameObject* bare = Pickup(false);
    Generated(bare, true);
    // Eight frames are 1 s, the middle of the window that a pickup with a visual would have from
    // 0.5 s to 1.5 s. A zero here therefore means that the window did not open, not that it has
    // run out. The actor still stands within reach from the part above.
    Frames(8, kStep);
    Generated(bare, false);
    EXPECT_EQ(var<float>(bare, "mf_WindowLeft"), 0.0f) << "its window never opens";
    EXPECT_EQ(var<std::int32_t>(bare, "mi_Attached"), 0);
    EXPECT_TRUE(Reports().empty());

    OBJ_GameObject* twice = Pickup(true);
    // Three frames are 0.375 s, so the delay of 0.5 s is still running when the second activation
    // arrives. Starting again would set the time left back towards 0.5 and above the value just
    // read.
    Frames(3, kStep);
    const float delay = var<float>(twice, "mf_DelayLeft");
    AI_Msg_SendId(twice, objects::kMsgSwitchOn, 0);
    Frame(kStep);
    EXPECT_LT(var<float>(twice, "mf_DelayLeft"), delay) << "a second activation does not start it again";
}

} // namespace io_homingpickup_test
