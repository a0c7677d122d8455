// The kill zone: the actor manager's actors with misc flag 0x2 inside it are hit lethally every frame;
// the player's zone effect goes on when it enters and off when it leaves, and the zone follows the
// player while it is near.
#include "scripts/objects/io_killzone.h"

#include "engine/ai/airesolve.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_calllog.h"
#include "tests/support/actor_manager_scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace
{
constexpr float kStep = 1.0f / 30.0f;

class KillZoneTest : public ActorManagerScene
{
protected:
    void SetUp() override
    {
        ActorManagerScene::SetUp();
        OpenWithActorManager({&IO_KillZone::kModel});
        doomed = ListedActor(1, {0.5f, 0.0f, 0.0f}, 2);
        spared = ListedActor(1, {0.5f, 0.0f, 0.0f});
        AI_Obj_SetPosition(Puppet(), {20.0f, 0.0f, 0.0f});
        Talvan::RecordStandIns(true);
        Frame(kStep);
    }
    void TearDown() override
    {
        Talvan::RecordStandIns(false);
        ActorManagerScene::TearDown();
    }
    // A zone of +-1 round the origin watching within 5 units; the data starts its set-up on track 1.
    OBJ_GameObject* Zone()
    {
        OBJ_GameObject* zone = Actor(IO_KillZone::kModel, false);
        ActiveBox(zone, 1.0f);
        setVar<float>(zone, "mf_Radius", 5.0f);
        Frame(kStep);
        return zone;
    }
    std::vector<double> ZoneEffects() const
    {
        std::vector<double> effects;
        for (const Talvan::StandInCall& call : Talvan::StandInLog())
        {
            if (call.name == "fn_SetPlayerZoneEffect")
            {
                effects.push_back(call.values[0]);
            }
        }
        return effects;
    }
    OBJ_GameObject* doomed = nullptr;
    OBJ_GameObject* spared = nullptr;
};

TEST_F(KillZoneTest, ItKillsTheMarkedActorsInsideAndFollowsThePlayerInAndOut)
{
    OBJ_GameObject* zone = Zone();
    EXPECT_FLOAT_EQ(var<float>(zone, "mf_Radius"), 25.0f) << "squared";
    Frames(2, kStep);
    bool killed = false;
    for (const ReceivedMessage& r : Received())
    {
        EXPECT_NE(r.receiver, spared) << "no misc flag 0x2";
        if (r.receiver == doomed && r.message.id == 1)
        {
            killed = true;
            EXPECT_EQ(r.message.sender, RefOf(zone));
            EXPECT_EQ(r.message.f1, 10000.0f);
            EXPECT_EQ(r.message.i1, 26855);
            EXPECT_NEAR(r.message.vec2.x, 1.0f, 1e-5f) << "from the zone towards the actor";
        }
    }
    EXPECT_TRUE(killed);

    AI_Obj_SetPosition(Puppet(), {3.0f, 0.0f, 0.0f}); // near, outside the volume
    Frames(24, kStep);
    EXPECT_TRUE(ZoneEffects().empty());
    AI_Obj_SetPosition(Puppet(), {0.0f, 0.0f, 0.0f});
    Frames(3, kStep);
    EXPECT_EQ(ZoneEffects(), std::vector<double>{1.0}) << "on entering, once";
    AI_Obj_SetPosition(Puppet(), {3.0f, 0.0f, 0.0f});
    Frames(2, kStep);
    EXPECT_EQ(ZoneEffects(), (std::vector<double>{1.0, 0.0})) << "off on leaving";
    EXPECT_EQ(var<float>(zone, "mf_EnterTime"), 0.0f);
    AI_Obj_SetPosition(Puppet(), {0.0f, 0.0f, 0.0f});
    Frames(2, kStep);
    EXPECT_EQ(ZoneEffects(), (std::vector<double>{1.0, 0.0, 1.0})) << "still followed within the radius";
    AI_Obj_SetPosition(Puppet(), {30.0f, 0.0f, 0.0f});
    Frames(2, kStep);
    EXPECT_EQ(ADDR32_FromPtr(AI_InstanceOfObject(zone)->tracks[1].function),
              AI_ResolveKey(type::Function, IO_KillZone::kWatchKey))
        << "back to watching beyond the radius";
    // The watch looks every eleventh frame (its phase follows the zone's address): the entry comes within
    // eleven frames.
    AI_Obj_SetPosition(Puppet(), {0.0f, 0.0f, 0.0f});
    std::size_t effects = ZoneEffects().size();
    int waited = 0;
    for (; effects == 4u && waited < 12; ++waited)
    {
        Frames(1, kStep);
        effects = ZoneEffects().size();
    }
    EXPECT_EQ(effects, 5u) << "entered again once the watch looked";
}

} // namespace
