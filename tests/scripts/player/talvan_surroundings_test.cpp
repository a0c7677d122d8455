// The surroundings probes on small collision scenes: the ground below and its material with the probes'
// periods, room at the sides, and the jump target search.
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_surroundings_test
{
// Builds a small collision scene for a case, asks one of the player's probes about it and checks
// the answer. The ground and side probes write through an out argument, the material probes keep
// their result in a player variable until their period is over, and the jump search leaves its
// point in mv_AutoTargetPoint. A point search that finds nothing answers with this far point, a
// material probe with -1. Where the geometry changes from case to case, NewRoom comes first, then
// floors and edges, then the probe.
constexpr MATH_Vector kNull{100000.0f, 100000.0f, 100000.0f};
constexpr std::uint32_t kSplash = 53;
constexpr std::uint32_t kHangEdge = 0x402403;
constexpr std::uint32_t kGapEdge = 0x3C00C; // one-sided
constexpr MATH_Vector kAhead{0.0f, 1.0f, 0.0f};
constexpr MATH_Vector kTowardPlayer{0.0f, -1.0f, 0.0f};

using TalvanSurroundingsTest = TalvanProbeTest;

TEST_F(TalvanSurroundingsTest, GroundBelowAPointOrTheNullPoint)
{
    AddFloor({-2.0f, -2.0f, -1.0f}, {2.0f, 2.0f, 0.0f});
    AddFloor({-2.0f, 4.0f, -6.0f}, {2.0f, 6.0f, -5.0f});
    struct Case
    {
        MATH_Vector point;
        std::int32_t skipShort;
        float groundZ; // the null point's when nothing lies below
    };
    // The flag skips the short ray and leaves only the long one. The third case shows the
    // fallback: the floor 5 below is out of the short ray's reach, so the long one finds it. In
    // the fourth the long ray starts at 5 + 10 = 15 and must get down to -5, a reach of at least
    // 20. The last point lies past both floors, which end at y = 2 and y = 6.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.5f}, 0, 0.0f},     // the short filtered ray finds the floor
        {{0.0f, 0.0f, 0.5f}, 1, 0.0f},     // the long ray too
        {{0.0f, 5.0f, 0.0f}, 0, -5.0f},    // beyond the short ray's reach
        {{0.0f, 5.0f, 5.0f}, 1, -5.0f},    // the long ray starts 10 above
        {{0.0f, 20.0f, 0.0f}, 0, kNull.z}, // empty space
    };
    for (const Case& c : cases)
    {
        MATH_Vector out{};
        Talvan::fn_vFindGroundBelow(m_ref, &out, c.point, c.skipShort);
        EXPECT_FLOAT_EQ(out.z, c.groundZ) << c.point.y << ' ' << c.skipShort;
    }
    MATH_Vector below{};
    Talvan::fn_vGetGroundBelowPlayer(m_ref, &below);
    EXPECT_FLOAT_EQ(below.z, 0.0f);
}

TEST_F(TalvanSurroundingsTest, SplashGroundIsMaterialFiftyThreeUnderThePlayer)
{
    AddFloor({-2.0f, -2.0f, -1.0f}, {2.0f, 2.0f, 0.0f});
    AddFloor({4.0f, -2.0f, -1.0f}, {6.0f, 2.0f, 0.0f}, kSplash);
    for (const auto& [x, splash] : {std::pair{0.0f, 0}, std::pair{5.0f, 1}, std::pair{20.0f, 0}})
    {
        AI_Obj_SetPosition(m_player, {x, 0.0f, 0.0f});
        // -1 is neither answer, so a probe that writes nothing fails on the plain floor and in
        // empty space too, where 0 is expected.
        std::int32_t out = -1;
        Talvan::fnb_IsSplashGroundBelow(m_ref, &out);
        EXPECT_EQ(out, splash) << x;
    }
}

TEST_F(TalvanSurroundingsTest, MaterialProbesWaitForTheirPeriodUnlessForced)
{
    AddFloor({-2.0f, -2.0f, -1.0f}, {2.0f, 2.0f, 0.0f});
    struct Probe
    {
        const char* name;
        float period;
        void (*run)(ObjRef, std::int32_t);
        Var<std::int32_t> material;
    };
    // Both probes look down from x = 20, beside the floor, so a probe that really runs writes -1.
    // The cases put 7 in the variable beforehand: finding 7 afterwards means that the probe was
    // held back.
    const Probe probes[] = {
        {"foot", 3.0f,
         [](ObjRef a, std::int32_t force) {
             Talvan::fn_ProbeFootMaterial(a, {20.0f, 0.0f, 0.5f}, force);
         },
         Talvan::mi_GroundMaterial},
        {"ground", 3.5f,
         [](ObjRef a, std::int32_t force) {
             Talvan::fn_ProbeGroundMaterial(a, {20.0f, 0.0f, 0.5f}, {0.0f, 0.0f, -1.0f}, force);
         },
         Talvan::mi_ProbeMaterial},
    };
    for (const Probe& p : probes)
    {
        SCOPED_TRACE(p.name);
        // The ground probe's turn comes only 1 s after the foot probe last ran, well under its own
        // 3.5 s. That it still probes at once shows that the two do not share a time stamp.
        RealFrame(1.0f);
        Set(m_instance, p.material, 7);
        p.run(m_ref, 0);
        EXPECT_EQ(Get(m_instance, p.material), -1) << "never stamped: probes at once, nothing below";
        Set(m_instance, p.material, 7);
        // A quarter second short of the period: 2.75 s for the foot, 3.25 s for the ground.
        RealFrame(p.period - 0.25f);
        p.run(m_ref, 0);
        EXPECT_EQ(Get(m_instance, p.material), 7) << "within the period";
        p.run(m_ref, 1);
        EXPECT_EQ(Get(m_instance, p.material), -1) << "forced";
        Set(m_instance, p.material, 7);
        RealFrame(p.period);
        p.run(m_ref, 0);
        EXPECT_EQ(Get(m_instance, p.material), -1) << "the period passed";
    }
}

TEST_F(TalvanSurroundingsTest, SidesAreFreeOnlyWithoutAWallOnEitherSide)
{
    // Walls beside the way back: the rays run from 0.48 either side of the player along -0.6 d.
    struct Case
    {
        const char* what;
        float wallX; // a thin wall across the way back at this side; 0 for none
        std::int32_t free;
    };
    for (const Case& c : {Case{"open", 0.0f, 1}, Case{"left blocked", 0.48f, 0}, Case{"right blocked", -0.48f, 0}})
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        if (c.wallX != 0.0f)
        {
            // The wall reaches 0.1 to either side of the ray's x and lies between y = -0.3 and
            // -0.1. The ray from y = 0 to -0.6 crosses it, while the other side stays open, so one
            // blocked side is enough for 0.
            m_room->Add({MakeBoxElement({c.wallX - 0.1f, -0.3f, 0.0f}, {c.wallX + 0.1f, -0.1f, 2.0f})},
                        Placement({0, 0, 0}), 50.0f);
        }
        std::int32_t out = -1;
        Talvan::fnb_AreSidesFree(m_ref, &out, {0.0f, 0.0f, 0.0f}, kAhead);
        EXPECT_EQ(out, c.free);
    }
}

class TalvanJumpTargetTest : public TalvanProbeTest
{
protected:
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        // The two lengths differ so that they can be told apart: the search looks 6 ahead, and a
        // target at 4 can only be the default used when no wall top is found.
        Set(m_instance, Talvan::mf_JumpProbeLength, 6.0f);
        Set(m_instance, Talvan::mf_TargetJumpFar, 4.0f);
    }
    MATH_Vector Target() const { return Get(m_instance, Talvan::mv_AutoTargetPoint); }
};

TEST_F(TalvanJumpTargetTest, ATargetOnlyWithAGapWithinTwoMetres)
{
    struct Case
    {
        const char* what;
        float floorEnd; // the floor under the player ends here (ahead)
        float gapEdge;  // the gap edge at the floor's end; 0 for none
        float wallEdge; // the top edge of a platform beyond, facing the player; 0 for none
        MATH_Vector target;
    };
    // The gap decides whether there is a target, the wall top where it lies. A gap at 1.5 is
    // within two metres and gives the wall top at 3, or 4 without one. A gap at 2.5 gives none,
    // although a wall top follows at 4. A wall top at 1 still has the near floor under it, so it
    // is passed over for the default 4.
    const Case cases[] = {
        {"gap then a wall top", 1.5f, 1.5f, 3.0f, {0.0f, 3.0f, 0.0f}},
        {"gap without a wall: the default length", 1.5f, 1.5f, 0.0f, {0.0f, 4.0f, 0.0f}},
        {"gap beyond two metres", 2.5f, 2.5f, 4.0f, kNull},
        {"a wall but no gap", 10.0f, 0.0f, 3.0f, kNull},
        {"wall top before the gap has floor below", 1.5f, 1.5f, 1.0f, {0.0f, 4.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        AddFloor({-2.0f, -2.0f, -1.0f}, {2.0f, c.floorEnd, 0.0f});
        std::vector<tvm_tools::LineEventDesc> edges;
        if (c.gapEdge != 0.0f)
        {
            edges.push_back(Edge({-1.0f, c.gapEdge, 0.0f}, {1.0f, c.gapEdge, 0.0f}, kAhead, kGapEdge));
        }
        if (c.wallEdge != 0.0f)
        {
            edges.push_back(Edge({-1.0f, c.wallEdge, 0.0f}, {1.0f, c.wallEdge, 0.0f}, kTowardPlayer, kHangEdge));
            // A platform is added only beyond the floor's end. For the wall edge at 1.0 it would
            // run from 1 to 3 and fill the gap that starts at 1.5.
            if (c.wallEdge > c.floorEnd)
            {
                AddFloor({-2.0f, c.wallEdge, -1.0f}, {2.0f, c.wallEdge + 2.0f, 0.0f});
            }
        }
        AddEdges(edges);
        Talvan::fn_FindJumpTargetAhead(m_ref);
        EXPECT_NEAR(Target().x, c.target.x, 1e-4f);
        EXPECT_NEAR(Target().y, c.target.y, 1e-4f);
        EXPECT_NEAR(Target().z, c.target.z, 1e-4f);
    }
}

TEST_F(TalvanJumpTargetTest, TheAlongFormSearchesTheGivenDirection)
{
    // The scene lies along +x while the player faces +y.
    AddFloor({-2.0f, -2.0f, -1.0f}, {1.5f, 2.0f, 0.0f});
    AddFloor({3.0f, -2.0f, -1.0f}, {5.0f, 2.0f, 0.0f});
    AddEdges({Edge({1.5f, -1.0f, 0.0f}, {1.5f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, kGapEdge),
              Edge({3.0f, -1.0f, 0.0f}, {3.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, kHangEdge)});
    Talvan::fn_FindJumpTargetAhead(m_ref);
    EXPECT_EQ(Target().x, kNull.x) << "nothing along the sight";
    // The gap edge at 1.5 and the wall top at 3 both lie along the given direction, so the target
    // is at x = 3. Its y is 0, where the search line from the player crosses the edge.
    Talvan::fn_FindJumpTargetAlong(m_ref, {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(Target().x, 3.0f, 1e-4f);
    EXPECT_NEAR(Target().y, 0.0f, 1e-4f);
}

} // namespace talvan_surroundings_test
