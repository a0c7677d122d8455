// The demo's Spikes with the main actor as a receiver: no hit beyond the reach, then a plain hit of 10
// pushing him away from the tile as soon as he stands within it, and the next one a second later.
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/demo/demospikes_model.h"
#include "tests/support/script_fixture.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace scripts;

namespace demospikes_test
{
constexpr float kStep = 0.25f;

class DemoSpikesTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        puppetModel = &scene_models::kReceiver;
        OpenScene({&DemoSpikes::kModel, &scene_models::kReceiver});
        Puppet();
        OBJ_GameObject* tile = Actor(DemoSpikes::kModel, false);
        AI_Obj_SetPosition(tile, {1.0f, 1.0f, 0.0f});
        m_tile = tile;
    }
    std::vector<ReceivedMessage> Hits() const
    {
        std::vector<ReceivedMessage> hits;
        for (const ReceivedMessage& r : Received())
        {
            if (r.message.id == 1)
            {
                hits.push_back(r);
            }
        }
        return hits;
    }
    OBJ_GameObject* m_tile = nullptr;
};

TEST_F(DemoSpikesTest, TheActorWithinReachIsHitOnceASecondAwayFromTheTile)
{
    PuppetPath({{3.0f, 1.0f, 0.0f}, {3.0f, 1.0f, 0.0f}, {1.8f, 1.0f, 5.0f}});
    Frames(2, kStep);
    EXPECT_TRUE(Hits().empty()) << "2.0 away";
    Frames(9, kStep);
    const std::vector<ReceivedMessage> hits = Hits();
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[0].message.i1, 0x3) << "a plain hit";
    EXPECT_EQ(hits[0].message.f1, 10.0f);
    EXPECT_NEAR(hits[0].message.vec2.x, 1.0f, 1e-5f) << "flat, from the tile toward the actor";
    EXPECT_NEAR(hits[0].message.vec2.z, 0.0f, 1e-5f);
    EXPECT_EQ(hits[1].frame - hits[0].frame, 4) << "a second of frames";
}

} // namespace demospikes_test
