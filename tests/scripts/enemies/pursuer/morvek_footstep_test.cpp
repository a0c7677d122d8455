// The pursuing boss's footsteps on the family's step body: the two shake requests graded by the camera's
// distance, and the bone that must exist for the dust.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/pursuer/morvek_fx.h"

#include <gtest/gtest.h>

namespace morvek_footstep_test
{
using namespace navigation_fixture;

class MorvekFootstepTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        extraKeys = {scripts::Camera::kObjectKey, scripts::FX_Manager::kObjectKey};
        NavigationTest::SetUp();
        camera = Plain();
        MapObject(scripts::Camera::kObjectKey, camera);
        effects = Receiver();
        MapObject(scripts::FX_Manager::kObjectKey, effects);
        morvek = Make(stated_models::kMorvek, {0.0f, 0.0f, 0.0f});
        Set(AI_InstanceOfObject(morvek), StatedVar<ObjRef>(stated_models::kMorvek, "mo_Bone_LeftFoot"), RefOf(Plain()));
    }
    // The requests' (int, float at byte 36) in the order the receiver took them (in its frame), from the
    // first'th message received on.
    std::vector<std::pair<std::int32_t, float>> Shakes(std::size_t first = 0) const
    {
        std::vector<std::pair<std::int32_t, float>> out;
        for (std::size_t i = first; i < Received().size(); ++i)
        {
            const ReceivedMessage& m = Received()[i];
            if (m.receiver == effects && m.message.id == 8)
            {
                out.emplace_back(m.message.i1, m.message.f2);
            }
        }
        return out;
    }

    OBJ_GameObject* camera = nullptr;
    OBJ_GameObject* effects = nullptr;
    OBJ_GameObject* morvek = nullptr;
};

TEST_F(MorvekFootstepTest, TheShakeIsGradedByTheCamerasDistance)
{
    struct Case
    {
        float distance;
        std::int32_t kind;
        float strength;
    };
    const Case cases[] = {{9.0f, 11, 180.0f}, {12.0f, 10, 120.0f}, {20.0f, 0, 80.0f}};
    for (const Case& c : cases)
    {
        const std::size_t before = Received().size();
        AI_Obj_SetPosition(camera, {c.distance, 0.0f, 0.0f});
        scripts::Morvek_FX::fn_FootStep(RefOf(morvek), 3, 1);
        Frame();
        const auto shakes = Shakes(before);
        ASSERT_EQ(shakes.size(), 2u) << c.distance;
        // The queue hands the receiver its last message first: the timed request, then the preset.
        EXPECT_EQ(shakes[0].first, 50);
        EXPECT_EQ(shakes[0].second, c.strength) << c.distance;
        EXPECT_EQ(shakes[1].first, c.kind) << c.distance;
    }
}

TEST_F(MorvekFootstepTest, AStepWithoutItsBoneSendsTheShakesAndNoDust)
{
    m_diagnostics.clear();
    scripts::Morvek_FX::fn_FootStep(RefOf(morvek), 4, 1);
    Frame();
    EXPECT_EQ(Shakes().size(), 2u);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"Trying to use an Invalid bone. {fn_FX_FootStep}"});
    m_diagnostics.clear();
    scripts::Morvek_FX::fn_FootStep(RefOf(morvek), 3, 0);
    EXPECT_TRUE(m_diagnostics.empty()) << "kind 0 without its generator: nothing more";
}

} // namespace morvek_footstep_test
