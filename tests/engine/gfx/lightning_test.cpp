/*
 * Tests the lightning effect, kind 2, by running whole effect passes and inspecting the triangles
 * recorded for the bolt. SetUp makes view space equal to world space, so expected vertices follow
 * directly from the bolt's end points. Frame renders the automatic list once and returns the draws
 * of that pass. The global ENG_LoopRunning is switched off where a bolt has to stay straight and
 * on where its points may move. A test that needs a second fresh bolt destroys the effects and
 * calls SetUp again, which renews id and bolt.
 */
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/lightning.h"
#include "engine/world/engglobals.h"
#include "tests/support/effect_draws.h"
#include "tests/support/effects_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lightning_test
{
constexpr float kFrame = 1.0f / 60.0f;

class Bolts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ENG_LoopRunning = 1;
        fx.SetFrameTime(kFrame);
        // View space is world space: depth is z; no side plane culls.
        MATH_MatrixSetIdentity(&fx.display->camera.worldToView);
        for (MATH_Vector& plane : fx.display->camera.sidePlanes)
        {
            plane = {0, 0, 0};
        }
        id = GFX_CreateEffect(fx.automatic(), 2, nullptr);
        GFX_SetEffectFlag(fx.automatic(), id, 0, 1);
        bolt = static_cast<GFX_Lightning*>(GFX_FindEffect(fx.automatic(), id)->data);
        // From (0, 0, 10) to (8, 0, 10), in front of the camera.
        bolt->start = {0, 0, 10};
        bolt->end = {8, 0, 10};
        bolt->up = {0, 1, 0};
    }
    // The flag is global, so it is put back for the tests that run later.
    void TearDown() override { ENG_LoopRunning = 0; }

    std::vector<EffectDraw> Frame()
    {
        GFX_RenderEffects(fx.automatic(), 0);
        return draws.Take();
    }

    EffectsFixture fx;
    EffectDrawRecorder draws;
    std::int32_t id = -1;
    GFX_Lightning* bolt = nullptr;
};

bool Finite(const std::vector<MATH_Vector>& points)
{
    for (const MATH_Vector& v : points)
    {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        {
            return false;
        }
    }
    return true;
}

TEST_F(Bolts, PointCountsAreTwoToTheKMinusOne)
{
    struct Row
    {
        std::int32_t wanted;
        std::int32_t applied;
    };
    // Counts go to the nearest 2^k - 1, and upward from the middle: 10 is nearer to 7 than to 15,
    // while 11 lies 4 from both and becomes 15. Negative counts give 0, and the largest request
    // ends at 4095, or 2^12 - 1.
    const Row rows[] = {{10, 7}, {11, 15}, {1, 1}, {3, 3}, {0, 0}, {-5, 0}, {1000000000, 4095}, {15, 15}};
    for (const Row& row : rows)
    {
        bolt->pointsWanted = row.wanted;
        const std::vector<EffectDraw> drawn = Frame();
        EXPECT_EQ(bolt->pointsAllocated, row.applied) << row.wanted;
        EXPECT_EQ(bolt->pointsWanted, row.applied);
        if (row.applied == 0)
        {
            EXPECT_EQ(bolt->points, nullptr);
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u);
        // Each point and each of the two ends has a pair of vertices, and each segment between
        // pairs has two triangles: 7 points give 18 vertices and 16 triangles.
        EXPECT_EQ(drawn[0].positions.size(), 2u * row.applied + 4);
        EXPECT_EQ(drawn[0].triangles, 2u * row.applied + 2);
        EXPECT_TRUE(Finite(drawn[0].positions));
    }
}

TEST_F(Bolts, ANewBoltIsStraightAndAmplitudeZeroKeepsIt)
{
    ENG_LoopRunning = 0;
    std::vector<EffectDraw> drawn = Frame();
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].positions.size(), 34u) << "15 points: 2 x 15 + 4";
    for (std::size_t i = 0; i < drawn[0].positions.size(); ++i)
    {
        EXPECT_NEAR(drawn[0].positions[i].z, 10.0f, 1e-4f) << i;
    }
    EXPECT_EQ(drawn[0].colours[0], 0u) << "transparent ends";
    EXPECT_EQ(drawn[0].colours[33], 0u);
    EXPECT_EQ(drawn[0].colours[2], 0xFFFFFFFFu);
    ENG_LoopRunning = 1;
    bolt->amplitude = 0.0f;
    for (int i = 0; i < 5; ++i)
    {
        Frame();
    }
    for (int j = 0; j < bolt->pointsAllocated; ++j)
    {
        EXPECT_EQ(bolt->points[j].radius, 0.0f);
    }
    bolt->amplitude = 2.0f;
    Frame();
    float most = 0.0f;
    for (int j = 0; j < bolt->pointsAllocated; ++j)
    {
        most = std::max(most, bolt->points[j].radius);
    }
    // Only the largest radius is checked, so single points may still lie on the line.
    EXPECT_GT(most, 0.0f);
}

TEST_F(Bolts, GrowingAndRetractingWithTheDoubledClock)
{
    ENG_LoopRunning = 0; // straight: fraction j + 1 over 16
    bolt->growTime = 2.0f;
    std::vector<EffectDraw> drawn;
    for (int i = 0; i < 30; ++i)
    {
        drawn = Frame();
    }
    // The clock advances twice per frame: 30 * 2 / 60 = 1, which is half of the grow time.
    EXPECT_NEAR(bolt->clock, 1.0f, 1e-4f);
    ASSERT_EQ(drawn.size(), 1u);
    // v = 0.5 lies on point 7 (fraction 8/16): b = 7, f = 1, 2 x 7 + 2 triangles.
    EXPECT_EQ(drawn[0].triangles, 16u);
    // Pair 0 is the start and pairs 1 to 7 are points 0 to 6, so vertex 16 opens pair 8, at half
    // of the bolt's 8 units.
    EXPECT_NEAR(drawn[0].positions[16].x, 4.0f, 1e-3f) << "the last pair sits at the middle";

    GFX_DestroyAllEffects(fx.automatic(), 0);
    SetUp();
    ENG_LoopRunning = 0;
    bolt->retractStart = 2.0f;
    bolt->endOfLife = 3.0f;
    // 75 * 2 / 60 = 2.5, halfway between the retract start at 2 and the end of life at 3.
    for (int i = 0; i < 75; ++i)
    {
        drawn = Frame();
    }
    EXPECT_NEAR(bolt->clock, 2.5f, 1e-3f);
    ASSERT_EQ(drawn.size(), 1u);
    // Halfway: the first drawn pair is at x = 4.
    const std::uint16_t firstVertex = drawn[0].faceVertices[0];
    // Looked up through the first face, because a retracting bolt need not begin drawing at vertex
    // 0.
    EXPECT_NEAR(drawn[0].positions[firstVertex].x, 4.0f, 1e-2f);
    EXPECT_LT(drawn[0].triangles, 32u);
    int frames = 0;
    // About 15 frames remain until the clock reaches 3; the limit of 60 ends the loop if the bolt
    // does not finish.
    while (!(GFX_FindEffect(fx.automatic(), id)->flags & GFX_EF_FINISHED) && frames++ < 60)
    {
        Frame();
    }
    EXPECT_NEAR(bolt->clock, 3.0f, 0.05f);
    EXPECT_NE(GFX_FindEffect(fx.automatic(), id), nullptr) << "finished bolts stay until deleted";
    EXPECT_TRUE(Frame().empty());
}

TEST_F(Bolts, DegenerateTimelinesAndCountsGiveNoNaN)
{
    bolt->retractStart = 0.0f;
    bolt->endOfLife = 0.0f + 1e-9f;
    Frame();
    GFX_DestroyAllEffects(fx.automatic(), 0);
    SetUp();
    bolt->retractStart = 0.5f;
    bolt->endOfLife = 0.5f;
    // Two advances of 1/60 take the clock to 0.4867, still short of 0.5, and then to 0.5033, past
    // a retract span of zero length.
    bolt->clock = 0.47f; // drawn this frame, retracting by its second clock advance
    std::vector<EffectDraw> drawn = Frame();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(Finite(drawn[0].positions));
    // A count raised while the main loop is off, then grown: new points lie straight, no zero span.
    ENG_LoopRunning = 0;
    bolt->retractStart = bolt->endOfLife = 1e30f;
    bolt->clock = 0.0f;
    // The clock reaches 2/60 in this frame, a grown share of about 0.0033, which ends inside the
    // first of 64 segments (1/64 = 0.0156).
    bolt->growTime = 10.0f;
    bolt->pointsWanted = 63;
    drawn = Frame();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(Finite(drawn[0].positions));
    for (int j = 1; j < bolt->pointsAllocated; ++j)
    {
        // Strictly rising fractions mean that no segment between two points has zero length to
        // divide by.
        EXPECT_GT(bolt->points[j].fraction, bolt->points[j - 1].fraction) << j;
    }
}

TEST_F(Bolts, BoltsOutOfViewAreNotDrawn)
{
    struct Row
    {
        MATH_Vector start;
        MATH_Vector end;
        bool drawn;
    };
    fx.display->camera.sidePlanes[2] = {1, 0, 0}; // x >= 0 inside
    // In the first two rows both ends lie outside the same limit, the near depth and then the side
    // plane. In the last two one end is inside, so the bolt has to be drawn.
    const Row rows[] = {{{0, 0, -1}, {8, 0, 0.005f}, false},
                        {{-3, 0, 10}, {-1, 0, 10}, false},
                        {{-3, 0, 10}, {1, 0, 10}, true},
                        {{1, 0, -5}, {2, 0, 10}, true}};
    for (const Row& row : rows)
    {
        bolt->start = row.start;
        bolt->end = row.end;
        EXPECT_EQ(Frame().size(), row.drawn ? 1u : 0u) << row.start.x << " " << row.end.z;
    }
}

} // namespace lightning_test
