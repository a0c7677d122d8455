/*
 * Drives effect kind 10 of the automatic list through numbered parameters and checks both the
 * streak records and the triangles its render pass emits. Capacity comes first, through 10100.
 * Each accepted add then makes or restarts the newest streak, and the values sent after it land in
 * that streak. One render call moves the streaks, draws them and drops the expired ones, while the
 * recorder holds the draws until a test takes them.
 */
#include "engine/display/colour.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/quadbatch.h"
#include "tests/support/effect_draws.h"
#include "tests/support/effects_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace streaks_test
{
constexpr float kFrame = 1.0f / 60.0f;

class Streaks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fx.SetFrameTime(kFrame);
        id = GFX_CreateEffect(fx.automatic(), 10, nullptr);
        GFX_SetEffectFlag(fx.automatic(), id, 0, 1);
        // The pointer aims at the effect's own record, so a test sees parameter writes at once,
        // without rendering a frame.
        list = static_cast<GFX_StreakList*>(GFX_FindEffect(fx.automatic(), id)->data);
    }

    void Add() { GFX_SetEffectIntParam(fx.automatic(), id, 10102, 0); }
    void Set(std::int32_t number, float value) { GFX_SetEffectFloatParam(fx.automatic(), id, number, value); }
    void Set(std::int32_t number, MATH_Vector value) { GFX_SetEffectVectorParam(fx.automatic(), id, number, &value.x); }
    void Frame() { GFX_RenderEffects(fx.automatic(), 0); }

    EffectsFixture fx;
    EffectDrawRecorder draws;
    std::int32_t id = -1;
    GFX_StreakList* list = nullptr;
};

TEST_F(Streaks, AddsFillTheSlotsAndThenRestartTheNewest)
{
    Set(10000, 5.0f);
    EXPECT_EQ(list->live, 0) << "parameters before the first add change nothing";
    EXPECT_EQ(list->streaks, nullptr);
    Add();
    EXPECT_EQ(list->live, 0) << "capacity 0: nothing is added";
    EXPECT_EQ(list->streaks, nullptr);
    GFX_SetEffectIntParam(fx.automatic(), id, 10100, 2);
    Add();
    Set(10000, 5.0f);
    Add();
    Set(10000, 6.0f);
    // No frame runs in this test, so the age would be 0 anyway. The 3 is put in by hand to make
    // the restart visible, while the life of 6 must survive it.
    list->streaks[1].age = 3.0f;
    Add();
    EXPECT_EQ(list->live, 2);
    EXPECT_EQ(list->streaks[1].age, 0.0f) << "at capacity the newest restarts";
    EXPECT_EQ(list->streaks[1].life, 6.0f);
    EXPECT_EQ(list->streaks[0].life, 5.0f);
    // A capacity raised after the first add: the slots made then still bound the count.
    GFX_SetEffectIntParam(fx.automatic(), id, 10100, 100);
    // With room for 2 slots, a count that followed the new capacity would climb from 2 to 12, and
    // the vector writes would go to streaks that have no slot.
    for (int i = 0; i < 10; ++i)
    {
        Add();
        Set(10201, MATH_Vector{1, 0, 0});
    }
    EXPECT_EQ(list->live, 2);
    EXPECT_EQ(list->allocated, 2);
}

TEST_F(Streaks, ATriangleStretchedBackAlongTheVelocity)
{
    GFX_SetEffectIntParam(fx.automatic(), id, 10100, 4);
    struct Row
    {
        MATH_Vector velocity;
        bool area;
    };
    // Moving straight up keeps a width across the reference axis; a still streak collapses to a point.
    const Row rows[] = {{{0, 0, 5}, true}, {{3, 4, 0}, true}, {{0, 0, 0}, false}};
    // Three adds under a capacity of 4 never restart a streak, so row t, streak t and triangle t
    // stay matched in the checks below.
    for (const Row& row : rows)
    {
        Add();
        Set(10200, MATH_Vector{1, 1, 1});
        Set(10201, row.velocity);
        Set(10000, 1.0f);
        Set(10001, 2.0f);
        Set(10002, 2.0f);
        Set(10003, 0.5f);
        // As 32 bits, -1 is 0xFFFFFFFF, the opaque white expected at the vertices.
        GFX_SetEffectIntParam(fx.automatic(), id, 10103, -1);
    }
    Frame();
    const std::vector<EffectDraw> drawn = draws.Take();
    ASSERT_EQ(drawn.size(), 1u);
    // Three vertices for each of three streaks: the still one is emitted too, as a triangle
    // without area.
    ASSERT_EQ(drawn[0].positions.size(), 9u);
    EXPECT_EQ(drawn[0].triangles, 3u);
    EXPECT_EQ(drawn[0].drawFlags & 0x800u, 0x800u);
    for (int t = 0; t < 3; ++t)
    {
        SCOPED_TRACE(t);
        const MATH_Vector* v = &drawn[0].positions[3 * t];
        for (int k = 0; k < 3; ++k)
        {
            // Needed besides the area test: a still streak has no direction, and if dividing by
            // its zero length gave NaN, the comparison with 0 would be false, just as the still
            // row expects.
            EXPECT_TRUE(std::isfinite(v[k].x) && std::isfinite(v[k].y) && std::isfinite(v[k].z));
        }
        const MATH_Vector e1{v[1].x - v[0].x, v[1].y - v[0].y, v[1].z - v[0].z};
        const MATH_Vector e2{v[2].x - v[0].x, v[2].y - v[0].y, v[2].z - v[0].z};
        // The cross product of two edges is twice the triangle's area in length. Only zero or not
        // zero matters here, so it is not halved.
        const MATH_Vector n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        const float area = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        EXPECT_EQ(area > 0.0f, rows[t].area);
        EXPECT_EQ(drawn[0].colours[3 * t], 0xFFFFFFFFu);
    }
    // The tail of the upward streak is 2 long, straight down; z did not move.
    EXPECT_NEAR(drawn[0].positions[1].z - drawn[0].positions[0].z, -2.0f, 1e-5f);
    EXPECT_EQ(list->streaks[0].position.z, 1.0f);
    // A velocity of 3 along x for one frame of 1/60 s takes x from 1 to 1.05.
    EXPECT_NEAR(list->streaks[1].position.x, 1.0f + 3 * kFrame, 1e-6f);
}

TEST_F(Streaks, ExpiredStreaksStillDrawThisFrameAndAreSwappedOut)
{
    GFX_SetEffectIntParam(fx.automatic(), id, 10100, 3);
    // The survivor starts in the middle and the last slot is expired too. A removal that moved the
    // last streak into slot 0 and went on without looking at it would keep a dead one.
    for (const float life : {0.0f, 10.0f, 0.0f})
    {
        Add();
        Set(10000, life);
        Set(10201, MATH_Vector{0, 1, 0});
        Set(10200, MATH_Vector{life, 0, 0});
    }
    Frame();
    EXPECT_EQ(draws.Take()[0].triangles, 3u);
    ASSERT_EQ(list->live, 1);
    EXPECT_EQ(list->streaks[0].life, 10.0f);
    Frame();
    EXPECT_EQ(draws.Take()[0].triangles, 1u);
    // One streak is still alive, so the effect as a whole must not be marked finished.
    EXPECT_FALSE(GFX_FindEffect(fx.automatic(), id)->flags & GFX_EF_FINISHED);
}

TEST_F(Streaks, SixThousandStreaksDrawInTwoChunks)
{
    GFX_SetEffectIntParam(fx.automatic(), id, 10100, 6000);
    for (int i = 0; i < 6000; ++i)
    {
        Add();
        Set(10000, 10.0f);
    }
    Frame();
    const std::vector<EffectDraw> drawn = draws.Take();
    ASSERT_EQ(drawn.size(), 2u);
    // A chunk ends at 15000 vertices, which is 5000 triangles; the other 1000 triangles make the
    // 3000 vertices of the second draw.
    EXPECT_EQ(drawn[0].positions.size(), 15000u);
    EXPECT_EQ(drawn[1].positions.size(), 3000u);
    // Indices count from the start of their own chunk: the second triangle of the second draw
    // begins at vertex 3, not 15003.
    EXPECT_EQ(drawn[1].faceVertices[3], 3);
}

} // namespace streaks_test
