// The kill zone: the actor manager's actors with misc flag 0x2 inside it are hit lethally every frame;
// the player's zone effect goes on when it enters and off when it leaves, and the zone follows the
// player while it is near.
#include "scripts/objects/io_killzone.h"

#include "engine/ai/airesolve.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/modifiers/effectseq.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/actor_manager_scene.h"
#include "tests/support/hand_modifiers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace io_killzone_test
{
constexpr float kStep = 1.0f / 30.0f;

class KillZoneTest : public ActorManagerScene
{
protected:
    void SetUp() override
    {
        ActorManagerScene::SetUp();
        OpenWithActorManager({&IO_KillZone::kModel, &Talvan::kModel});
        puppetModel = &Talvan::kModel;
        doomed = ListedActor(1, {0.5f, 0.0f, 0.0f}, 2);
        spared = ListedActor(1, {0.5f, 0.0f, 0.0f});
        AI_Obj_SetPosition(Puppet(), {20.0f, 0.0f, 0.0f});
        Frame(kStep);
        // After his start-up: the zone effect is sequence 0 (his normal shape) of his effects object's
        // type-47 modifier.
        m_sequences[1].key = 1;
        m_effectData.sequenceCount = 2;
        m_effectData.sequences = m_sequences;
        m_effects = Plain();
        m_handModifiers.Add(m_effects, MDF_TYPE_EFFECT_SEQUENCE, &m_effectData);
        setVar<std::uint32_t>(Puppet(), "mo_PelvisObject", RefOf(m_effects));
    }
    void TearDown() override
    {
        m_effects->extended->modifiers = nullptr;
        ActorManagerScene::TearDown();
    }
    // A zone of +-1 round the origin watching within 5 units; the data starts its set-up on track 1.
    OBJ_GameObject* Zone()
    {
        OBJ_GameObject* zone = Actor(IO_KillZone::kModel, false);
        ActiveBox(zone, 1.0f);
        setVar<float>(zone, "mf_Radius", 5.0f);
        Run(1);
        return zone;
    }
    // Frames one by one, the zone effect's switches noted: 1 when it was started (then it plays on, as
    // the effect would take the request), 0 when it was reset while on.
    void Run(int frames)
    {
        MDF_EffectSequence& effect = m_sequences[0];
        for (int i = 0; i < frames; ++i)
        {
            Frame(kStep);
            if (effect.flags & MDF_ES_START)
            {
                m_switches.push_back(1.0);
                effect.flags = MDF_ES_RUNNING;
            }
            else if (effect.flags == 0 && !m_switches.empty() && m_switches.back() == 1.0)
            {
                m_switches.push_back(0.0);
            }
        }
    }
    const std::vector<double>& ZoneEffects() const { return m_switches; }
    OBJ_GameObject* doomed = nullptr;
    OBJ_GameObject* spared = nullptr;

private:
    MDF_EffectSequence m_sequences[2] = {};
    MDF_EffectSeqData m_effectData = {};
    HandModifiers m_handModifiers;
    OBJ_GameObject* m_effects = nullptr;
    std::vector<double> m_switches;
};

TEST_F(KillZoneTest, ItKillsTheMarkedActorsInsideAndFollowsThePlayerInAndOut)
{
    OBJ_GameObject* zone = Zone();
    EXPECT_FLOAT_EQ(var<float>(zone, "mf_Radius"), 25.0f) << "squared";
    Run(2);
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
    Run(24);
    EXPECT_TRUE(ZoneEffects().empty());
    AI_Obj_SetPosition(Puppet(), {0.0f, 0.0f, 0.0f});
    Run(3);
    EXPECT_EQ(ZoneEffects(), std::vector<double>{1.0}) << "on entering, once";
    AI_Obj_SetPosition(Puppet(), {3.0f, 0.0f, 0.0f});
    Run(2);
    EXPECT_EQ(ZoneEffects(), (std::vector<double>{1.0, 0.0})) << "off on leaving";
    EXPECT_EQ(var<float>(zone, "mf_EnterTime"), 0.0f);
    AI_Obj_SetPosition(Puppet(), {0.0f, 0.0f, 0.0f});
    Run(2);
    EXPECT_EQ(ZoneEffects(), (std::vector<double>{1.0, 0.0, 1.0})) << "still followed within the radius";
    AI_Obj_SetPosition(Puppet(), {30.0f, 0.0f, 0.0f});
    Run(2);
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
        Run(1);
        effects = ZoneEffects().size();
    }
    EXPECT_EQ(effects, 5u) << "entered again once the watch looked";
}

} // namespace io_killzone_test
