// The side landing probe: the ground a metre to the stick's side and half a metre along the local -y, none behind a
// wall on the way, none on the held object, and the local +x side with the stick centred.
#include "engine/ai/natives/aivector.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_track2.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace scripts;

namespace talvan_sidelanding_test
{
// Installs the probe as a behaviour and lets it run for one frame per case in a freshly built
// room. The stick is set, a floor and perhaps a wall are added, and the landing point the probe
// leaves in the player's variables is compared with the expected spot, or with zero where the way
// is blocked.
class TalvanSideLandingTest : public TalvanTrack2Test
{
protected:
    void SetUp() override
    {
        TalvanTrack2Test::SetUp();
        ASSERT_NE(Install(Talvan::kProbeSideLandingKey), nullptr);
    }
    // The player's local direction in the world.
    MATH_Vector World(const MATH_Vector& local) const
    {
        MATH_Vector world{};
        AI_Obj_DirToWorld(m_player, &local, &world);
        return world;
    }
    MATH_Vector Probe(float stickX)
    {
        // Neither a landing point nor the zero of a failed probe, so a value the probe did not
        // write is noticed.
        Set(m_instance, Talvan::mv_SideLandingPoint, MATH_Vector{9.0f, 9.0f, 9.0f});
        Set(m_instance, Talvan::mv_Stick, MATH_Vector{stickX, 0.0f, 0.0f});
        RealFrame();
        return Get(m_instance, Talvan::mv_SideLandingPoint);
    }
};

TEST_F(TalvanSideLandingTest, TheGroundBesideAndBehindIsTheLandingPointUnlessAWallOrTheHeldObjectIsInTheWay)
{
    enum Blocker
    {
        kNone,
        kSideWall,
        kBackWall,
        kHeldGround,
    };
    struct Case
    {
        const char* what;
        float stickX;
        Blocker blocker;
        bool found;
    };
    const Case cases[] = {
        {"stick to the right", 0.8f, kNone, true},
        {"stick to the left", -0.8f, kNone, true},
        {"stick centred", 0.0f, kNone, true},
        {"a wall within a metre", 0.8f, kSideWall, false},
        {"a wall behind that point", 0.8f, kBackWall, false},
        {"the held object's ground", 0.8f, kHeldGround, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        // A centred stick counts as the right side. The side is turned into world space, because
        // the player's facing decides which sign it has there.
        const float x = World({c.stickX < 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f}).x;
        const float y = World({0.0f, -0.5f, 0.0f}).y;
        OBJ_GameObject* floor = AddFloor({-3.0f, -3.0f, -0.2f}, {3.0f, 3.0f, 0.0f});
        Set(m_instance, Talvan::mo_ContactObject, c.blocker == kHeldGround ? RefOf(floor) : kNoObject);
        const float lo = x > 0.0f ? 1.0f : -1.0f;
        if (c.blocker == kSideWall)
        {
            // The wall stands across the first metre, from 0.4 to 0.6. On the negative side those
            // ends change places, so min and max keep the low corner first.
            AddFloor({std::min(0.4f * lo, 0.6f * lo), -1.0f, 0.0f}, {std::max(0.4f * lo, 0.6f * lo), 1.0f, 3.0f});
        }
        if (c.blocker == kBackWall)
        {
            // With y at 0.5 either way, this wall covers 0.15 to 0.45 of the second stretch. The
            // first stretch, along y = 0, stays free, so only the check of the second can refuse
            // the point.
            AddFloor({std::min(0.8f * lo, 1.2f * lo), std::min(0.3f * y, 0.9f * y), 0.0f},
                     {std::max(0.8f * lo, 1.2f * lo), std::max(0.3f * y, 0.9f * y), 3.0f});
        }
        const MATH_Vector p = Probe(c.stickX);
        if (c.found)
        {
            EXPECT_NEAR(p.x, x, 1e-3f);
            EXPECT_NEAR(p.y, y, 1e-3f);
            EXPECT_NEAR(p.z, 0.0f, 1e-3f);
        }
        else
        {
            EXPECT_EQ(p.x, 0.0f);
            EXPECT_EQ(p.y, 0.0f);
            EXPECT_EQ(p.z, 0.0f);
        }
    }
}

} // namespace talvan_sidelanding_test
