/*
 * Tests the light burst effect, kind 18, whose rays are built ahead and drawn with eight direction
 * weights that follow the visibility of samples around the centre. Make leaves one burst with id 1
 * in the fixed list, and Render draws it directly and returns the triangle count of each draw,
 * empty when nothing was drawn. Parameter 18101 stores a wanted ray count, and 18100 then rebuilds
 * the rays from it. Results are read from the burst record and the recorded vertices.
 */
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/lightburst.h"
#include "engine/gfx/sharedgeometry.h"
#include "platform/crtrand.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/recording_driver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lightburst_test
{
class LightBurst : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GFX_EnsureSharedGeometry());
        fx.RecordGeometryDraws();
        fx.SetFrameTime(0.05f);
        // Drawn outside a pass: the shared object is never deferred.
        fx.display->renderStateFlags |= 0x8;
    }

    // A burst in the fixed list, at a point in view of the fixture's camera, its colour set.
    GFX_LightBurst* Make()
    {
        // Emptying the list frees id 1 for reuse. It also ends the burst of an earlier call, so a
        // pointer from that call must not be used any more.
        GFX_DestroyAllEffects(fx.fixed(), 0);
        EXPECT_EQ(GFX_CreateEffectWithId(fx.fixed(), 18, 1, nullptr), 1);
        auto* burst = static_cast<GFX_LightBurst*>(GFX_FindEffect(fx.fixed(), 1)->data);
        burst->position = {100, 100, 5};
        burst->lastPosition = burst->position;
        burst->colour = 0xFF8040C0;
        return burst;
    }

    // The triangles of each draw of one render.
    std::vector<std::uint32_t> Render(GFX_LightBurst* burst)
    {
        fx.geometryDraws().clear();
        GFX_RenderLightBurst(nullptr, burst);
        std::vector<std::uint32_t> triangles;
        for (const GeometryDraw& draw : fx.geometryDraws())
        {
            triangles.push_back(draw.triangles);
        }
        return triangles;
    }

    EffectsFixture fx;
};

TEST_F(LightBurst, TheRayCountIsMadeEvenAndAtMost128)
{
    // Each pair is the wanted count and the built one. Odd counts drop by one, as 33 to 32 and 1
    // to 0; negative ones give 0, and the cap turns both 129 and 200 into 128.
    const std::int32_t rows[][2] = {{32, 32}, {33, 32}, {200, 128}, {129, 128}, {2, 2}, {1, 0}, {0, 0}, {-4, 0}};
    GFX_LightBurst* burst = Make();
    EXPECT_EQ(burst->builtRays, 32);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row[0]);
        GFX_SetEffectIntParam(fx.fixed(), 1, 18101, row[0]);
        GFX_SetEffectIntParam(fx.fixed(), 1, 18100, 0);
        EXPECT_EQ(burst->builtRays, row[1]);
    }
}

TEST_F(LightBurst, ACountWrittenWithoutARebuildDrawsTheBuiltRays)
{
    GFX_LightBurst* burst = Make();
    burst->burstFlags &= ~GFX_BURST_TESTED;
    std::fill(std::begin(burst->weights), std::end(burst->weights), 1.0f);
    // Drawing has to go by builtRays: the stored 200 would run past the 32 rays that were built,
    // and the -4 below would draw none.
    GFX_SetEffectIntParam(fx.fixed(), 1, 18101, 200);
    EXPECT_EQ(Render(burst), (std::vector<std::uint32_t>{32}));
    GFX_SetEffectIntParam(fx.fixed(), 1, 18101, -4);
    EXPECT_EQ(Render(burst), (std::vector<std::uint32_t>{32}));
}

TEST_F(LightBurst, WithTheTestOffEveryRayHasTheFullColour)
{
    GFX_LightBurst* burst = Make();
    burst->burstFlags &= ~GFX_BURST_TESTED;
    // Put at their targets by hand, or the weights would need several renders to climb and the
    // first colours would fall short.
    std::fill(std::begin(burst->weights), std::end(burst->weights), 1.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        ASSERT_EQ(Render(burst), (std::vector<std::uint32_t>{32})) << frame;
        const GeometryDraw& draw = fx.geometryDraws()[0];
        // 32 rays of three vertices each give 96 colours.
        EXPECT_EQ(draw.colours, std::vector<std::uint32_t>(96, burst->colour));
        EXPECT_EQ(burst->sampleMask, 0);
    }
    // The first ray of pair 0 starts `length` behind the centre along its direction and reaches out three
    // lengths ahead, `width` to each side.
    const GFX_BurstRay& ray = burst->rays[0];
    const MATH_Vector* p = fx.geometryDraws()[0].positions.data();
    EXPECT_NEAR(p[0].x, 100 - ray.length * ray.cosine, 1e-3f);
    // The far corners move along the ray's perpendicular, corner 1 by width * (-sine, cosine) and
    // corner 2 the opposite way, which is why both lines subtract.
    EXPECT_NEAR(p[1].x, 100 + 3 * ray.length * ray.cosine - ray.width * ray.sine, 1e-3f);
    EXPECT_NEAR(p[2].y, 100 + 3 * ray.length * ray.sine - ray.width * ray.cosine, 1e-3f);
}

TEST_F(LightBurst, ForcedHiddenFadesOutOverAboutTheFollowTime)
{
    GFX_LightBurst* burst = Make();
    burst->burstFlags &= ~GFX_BURST_TESTED;
    std::fill(std::begin(burst->weights), std::end(burst->weights), 1.0f);
    burst->forcedHidden = 1;
    int frames = 0;
    float previous = 1.0f;
    while (!Render(burst).empty())
    {
        EXPECT_LT(burst->weights[0], previous);
        previous = burst->weights[0];
        // Bounds the loop: at most nine renders may draw, which is 0.45 seconds of frame time.
        ASSERT_LT(++frames, 10);
    }
    EXPECT_EQ(burst->sampleMask & 0x1FF, 0x1FF);
    EXPECT_GE(frames, 2);
    EXPECT_TRUE(Render(burst).empty());
}

TEST_F(LightBurst, NothingIsDrawnBehindTheCamera)
{
    GFX_LightBurst* burst = Make();
    std::fill(std::begin(burst->weights), std::end(burst->weights), 1.0f);
    burst->position = {100, 100, -5};
    // Moved along with the position, so the change does not count as movement and only the depth
    // matters.
    burst->lastPosition = burst->position;
    EXPECT_TRUE(Render(burst).empty());
    EXPECT_TRUE(burst->burstFlags & GFX_BURST_BEHIND);
    burst->position = {100, 100, 5};
    burst->lastPosition = burst->position;
    EXPECT_FALSE(Render(burst).empty());
    EXPECT_FALSE(burst->burstFlags & GFX_BURST_BEHIND);
}

// The ring's samples 0, 1 and 7 lie right of x = 105 and are hidden there; the weights follow their
// targets by the ring radius over the distance moved, or by the follow time over the frame time.
TEST_F(LightBurst, TheWeightsFollowTheirTargets)
{
    RecordingDriver_SetDepthAnswer(
        [](float x, float, float* depth)
        {
            *depth = x > 105 ? 1.0f : 1000.0f;
            return true;
        });
    // The values match half of a direction's own sample plus a quarter of each neighbour.
    // Direction 1 is hidden, as is 0, but 2 is visible, so it gets 0.25; direction 2 is visible
    // with 1 hidden and 3 visible, so it gets 0.5 + 0.25 = 0.75.
    const float targets[8] = {0.0f, 0.25f, 0.75f, 1.0f, 1.0f, 1.0f, 0.75f, 0.25f};
    struct Row
    {
        const char* name;
        float moved;
        float divisor;
    };
    // Moving 0.5 with a ring radius of 10 gives a divisor of 20, so a target of 1 yields a weight
    // of 0.05. At rest the divisor is 2 and the same target yields 0.5.
    const Row rows[] = {{"moving", 0.5f, 10 / 0.5f}, {"still", 0.0f, 0.1f / 0.05f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        GFX_LightBurst* burst = Make();
        burst->ringRadius = 10.0f;
        burst->lastPosition.x -= row.moved;
        Render(burst);
        // Bits 0, 1 and 7 make 1 + 2 + 128 = 0x83. At radius 10 those samples sit at x = 110 and
        // about 107.1.
        EXPECT_EQ(burst->sampleMask & 0x1FF, 0x83);
        for (int k = 0; k < 8; ++k)
        {
            EXPECT_NEAR(burst->weights[k], targets[k] / row.divisor, 1e-5f) << k;
        }
        EXPECT_EQ(burst->lastPosition.x, burst->position.x);
    }
}

TEST_F(LightBurst, ZeroRingRadiusOrFrameTimeTakesTheTargets)
{
    struct Row
    {
        float ringRadius;
        float followTime;
        float frameTime;
        float moved;
    };
    // Taken literally, the divisors would be 0 / 0.5 = 0, then 0 / 0, which is NaN, then 0.1 / 0,
    // which is infinite.
    const Row rows[] = {{0.0f, 0.1f, 0.05f, 0.5f}, {1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.1f, 0.0f, 0.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.ringRadius);
        GFX_LightBurst* burst = Make();
        burst->burstFlags &= ~GFX_BURST_TESTED;
        burst->ringRadius = row.ringRadius;
        burst->followTime = row.followTime;
        burst->lastPosition.x -= row.moved;
        fx.SetFrameTime(row.frameTime);
        Render(burst);
        for (const float weight : burst->weights)
        {
            // NaN fails both comparisons, so this also catches a weight that is not a number.
            EXPECT_TRUE(weight >= 0.0f && weight <= 1.0f) << weight;
        }
    }
}

TEST_F(LightBurst, AJitterPastAFullTurnKeepsTheFractionWithinItsDirections)
{
    crt_srand(7);
    GFX_LightBurst* burst = Make();
    burst->jitterA = 40.0f;
    // At this size neighbouring floats lie far more than a full turn apart, so the angle has to be
    // brought into one turn before a direction and a fraction are taken from it.
    burst->jitterB = 1e30f;
    burst->rayCount = 128;
    GFX_LightBurst_BuildRays(burst);
    for (int i = 0; i < burst->builtRays; ++i)
    {
        const GFX_BurstRay& ray = burst->rays[i];
        EXPECT_TRUE(ray.fraction >= 0.0f && ray.fraction <= 1.0f) << i;
        EXPECT_LT(ray.direction, 8) << i;
        EXPECT_EQ(ray.nextDirection, (ray.direction + 1) % 8) << i;
        EXPECT_TRUE(std::isfinite(ray.cosine) && std::isfinite(ray.sine)) << i;
    }
}

} // namespace lightburst_test
