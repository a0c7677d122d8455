// The choice by the slope of the ground an actor stands on: the Assassin calls a 20-degree slope a slope
// and a 10-degree one flat; the CrowMaster, more tolerant, calls both flat.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/collision/reports.h"
#include "engine/world/world.h"
#include "scripts/enemies/assassin/assassin_bodypart.h"
#include "scripts/enemies/crowmaster/crowmaster_ground.h"

#include <cmath>

#include <gtest/gtest.h>

namespace ground_slope_test
{
using namespace navigation_fixture;

class GroundSlopeTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        extraModels = {&stated_models::kAssassin};
        NavigationTest::SetUp();
    }
    // The actor's ground contact until the next frame, its normal leaning by the angle.
    void Stand(OBJ_GameObject* actor, float degrees)
    {
        const float r = degrees * 3.14159265f / 180.0f;
        WOR_World* world = WOR_CurrentWorld;
        world->reportCount = 0;
        COL_Report& report = world->reports[world->reportCount++];
        report = {};
        report.object = actor;
        report.normal = {std::sin(r), 0.0f, std::cos(r)};
        report.flags = 64;
    }
};

TEST_F(GroundSlopeTest, EachCopyCallsASlopeBySteepnessAndItsOwnTolerance)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*select)(ObjRef, std::int32_t*, std::int32_t, std::int32_t);
        std::int32_t at10;
        std::int32_t at20;
    };
    const Copy copies[] = {
        {&stated_models::kAssassin, scripts::Assassin::fni_SelectByGroundNormal, 1, 2},
        {&stated_models::kCrowMaster, scripts::CrowMaster::fni_SelectByGroundNormal, 1, 1},
    };
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Animated(*c.model);
        std::int32_t out = 0;
        WOR_CurrentWorld->reportCount = 0;
        c.select(RefOf(o), &out, 1, 2);
        EXPECT_EQ(out, 1) << "no ground contact: flat";
        for (const auto& [degrees, expected] : {std::pair{0.0f, 1}, std::pair{10.0f, c.at10}, std::pair{20.0f, c.at20}})
        {
            SCOPED_TRACE(degrees);
            Stand(o, degrees);
            c.select(RefOf(o), &out, 1, 2);
            EXPECT_EQ(out, expected);
        }
        WOR_CurrentWorld->reportCount = 0;
    }
}

} // namespace ground_slope_test
