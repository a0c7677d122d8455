// The damage zone: it has the actor manager hit the actors inside it that it does not spare, waits 2 s
// after a hit, stops on 207 and destroys itself at its next tick after 111.
#include "scripts/objects/io_damagezone.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/support/actor_manager_scene.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

using namespace scripts;

namespace io_damagezone_test
{
// A quarter of a second is exact in binary, so the 2 s wait is eight whole frames.
constexpr float kStep = 0.25f;

class DamageZoneTest : public ActorManagerScene
{
protected:
    void SetUp() override
    {
        ActorManagerScene::SetUp();
        puppetModel = &scene_models::kReceiver;
        OpenWithActorManager({&IO_DamageZone::kModel, &scene_models::kReceiver});
        // The player and the other actor both stand half a unit from the origin, inside the zone's
        // box, so only the spare setting can make their results differ.
        ListedActor(0, {0.0f, 0.5f, 0.0f}, 0, Puppet(), kMainActor);
        other = ListedActor(1, {0.5f, 0.0f, 0.0f});
        Frame(kStep);
    }
    // A zone of +-1 round the origin with strength 2.5, active from the start unless told.
    OBJ_GameObject* Zone(std::int32_t startActive = 1, std::int32_t sparePlayer = 0)
    {
        OBJ_GameObject* zone = Actor(IO_DamageZone::kModel, false);
        ActiveBox(zone, 1.0f);
        setVar<float>(zone, "mf_HitStrength", 2.5f);
        setVar<std::int32_t>(zone, "mi_StartActive", startActive);
        setVar<std::int32_t>(zone, "mi_SparePlayer", sparePlayer);
        AI_RaiseEvent(zone, kEventInit);
        return zone;
    }
    // Gives the frame of each hit instead of a count, so a test can measure the gap between two
    // hits; the strength of every hit is checked on the way.
    std::vector<int> HitFrames(OBJ_GameObject* actor) const
    {
        std::vector<int> frames;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == actor && r.message.id == objects::kMsgHurt)
            {
                EXPECT_EQ(r.message.f1, 2.5f);
                frames.push_back(r.frame);
            }
        }
        return frames;
    }
    OBJ_GameObject* other = nullptr;
};

TEST_F(DamageZoneTest, ItHitsTheActorsItDoesNotSpareAndWaitsTwoSecondsAfterAHit)
{
    Zone(1, 1);
    // 24 frames leave room for two hits 9 frames apart as long as the first comes by frame 15.
    Frames(24, kStep);
    const std::vector<int> hits = HitFrames(other);
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[1] - hits[0], 9) << "2 s of frame time, then the test";
    EXPECT_TRUE(HitFrames(Puppet()).empty()) << "the player is spared";
}

TEST_F(DamageZoneTest, ItsMessagesStartStopAndDestroyIt)
{
    OBJ_GameObject* zone = Zone(0);
    Frames(16, kStep);
    EXPECT_TRUE(HitFrames(other).empty()) << "not active from the start";
    // Here 207 is only a parameter of an event message; further down it is sent as the message id
    // itself, and that is what stops the zone.
    AI_Msg_SendFull(zone, objects::kMsgEvent, nullptr, nullptr, {}, {}, 0, 0, 207, 0);
    AI_Msg_SendId(zone, objects::kMsgSwitchOn, 0);
    Frames(16, kStep);
    EXPECT_FALSE(HitFrames(other).empty()) << "2/207 is no stop";
    EXPECT_FALSE(HitFrames(Puppet()).empty());
    AI_Msg_SendId(zone, 207, 0);
    // Two frames let the stop arrive before the hits are counted. The 16 frames after that are 4
    // s, twice the wait, so a tick still running would add a hit.
    Frames(2, kStep);
    const std::size_t hits = HitFrames(other).size();
    Frames(16, kStep);
    EXPECT_EQ(HitFrames(other).size(), hits) << "207 stops the tick";
    AI_Msg_SendId(zone, objects::kMsgSwitchOff, 0);
    Frames(2, kStep);
    EXPECT_FALSE(AI_Obj_WasDestroyed(zone)) << "no tick runs to destroy it";
    // The switch-off is still remembered while the tick is stopped; starting the tick again lets
    // it destroy the zone.
    AI_Msg_SendId(zone, objects::kMsgSwitchOn, 0);
    Frames(2, kStep);
    EXPECT_TRUE(AI_Obj_WasDestroyed(zone));
}

} // namespace io_damagezone_test
