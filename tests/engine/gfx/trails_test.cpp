/*
 * Exercises effect kind 12, a ring of point rows whose neighbouring rows are joined into ribbons,
 * one for each strand between two points of a row. The three counts must come first, since the
 * arrays are allocated once all of them are accepted; point templates and strands are filled in
 * after that. Some tests then move the frame and render, and others set ring fields by hand and
 * call the row or layout function directly to reach a single step.
 */
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/trails.h"
#include "tests/support/effect_draws.h"
#include "tests/support/effects_fixture.h"

#include <gtest/gtest.h>

namespace trails_test
{
constexpr float kFrame = 1.0f / 60.0f;

class Trails : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fx.SetFrameTime(kFrame);
        id = GFX_CreateEffect(fx.automatic(), 12, nullptr);
        GFX_SetEffectFlag(fx.automatic(), id, 0, 1);
        trail = static_cast<GFX_RibbonTrail*>(GFX_FindEffect(fx.automatic(), id)->data);
    }

    void Int(std::int32_t number, std::int32_t value) { GFX_SetEffectIntParam(fx.automatic(), id, number, value); }
    void Float(std::int32_t number, float value) { GFX_SetEffectFloatParam(fx.automatic(), id, number, value); }
    void Vector(std::int32_t number, MATH_Vector v) { GFX_SetEffectVectorParam(fx.automatic(), id, number, &v.x); }

    // Two points a unit apart across the frame's X axis, one strand between them, `rows` rows.
    void Build(std::int32_t rows)
    {
        // The last of the three counts triggers the allocation, so everything set below relies on
        // them having been accepted.
        Int(12102, rows);
        Int(12100, 2);
        Int(12101, 1);
        ASSERT_EQ(trail->allocated, 1);
        Vector(12203, {1, 0, 0});
        Vector(12204, {0, 1, 0});
        Vector(12205, {0, 0, 1});
        for (int j = 0; j < 2; ++j)
        {
            // Selects the template that the following numbers write to; 12105 does the same for
            // strands.
            Int(12104, j);
            Vector(12200, {static_cast<float>(j), 0, 0});
            Int(12109, -1);
            Float(12003, -1000.0f);
        }
        Int(12105, 0);
        Int(12106, 0);
        Int(12107, 1);
        Float(12004, 0.1f);
    }
    std::vector<EffectDraw> Frame()
    {
        GFX_RenderEffects(fx.automatic(), 0);
        return draws.Take();
    }

    EffectsFixture fx;
    EffectDrawRecorder draws;
    std::int32_t id = -1;
    GFX_RibbonTrail* trail = nullptr;
};

TEST_F(Trails, TheCountsAllocateOnceInAnyOrder)
{
    Int(12104, 0);
    Vector(12200, {5, 5, 5});
    Int(12105, 0);
    Int(12106, 1);
    Float(12001, 0.5f);
    Int(12101, 2);
    Int(12100, 3);
    EXPECT_EQ(trail->allocated, 0);
    // The third count completes the set and allocates. The template and strand numbers sent
    // earlier had nowhere to go and are not replayed, so the new arrays hold their defaults.
    Int(12102, 8);
    ASSERT_EQ(trail->allocated, 1);
    EXPECT_EQ(trail->textureRows, 4);
    EXPECT_EQ(trail->templates[0].offset.x, 0.0f) << "template numbers before allocation change nothing";
    EXPECT_EQ(trail->strands[0].second, 0);
    EXPECT_EQ(trail->strands[0].vFirst, 0.0f);
    // Later counts are refused: the arrays keep theirs.
    Int(12100, 50);
    Int(12102, 100);
    Int(12101, 9);
    EXPECT_EQ(trail->pointsPerRow, 3);
    EXPECT_EQ(trail->rows, 8);
    EXPECT_EQ(trail->strandCount, 2);
    Frame();
}

TEST_F(Trails, OutOfRangeValuesAreRefused)
{
    struct Row
    {
        std::int32_t number;
        std::int32_t value;
    };
    // Counts below 1 or giving more than 15000 points.
    for (const Row row : {Row{12100, 0}, Row{12100, -4}, Row{12102, 1 << 30}, Row{12101, 0}})
    {
        // No count has been accepted yet, so the huge row count must be refused even while the
        // points per row are still 0.
        Int(row.number, row.value);
    }
    EXPECT_EQ(trail->pointsPerRow, 0);
    EXPECT_EQ(trail->rows, 0);
    Int(12100, 200);
    Int(12102, 76);
    EXPECT_EQ(trail->rows, 0) << "200 x 76 is above 15000";
    // 200 x 75 is exactly 15000, the largest size accepted.
    Int(12102, 75);
    Int(12101, 1);
    ASSERT_EQ(trail->allocated, 1);
    Int(12105, 0);
    // Rows have 200 points, so the indices end at 199: 200 is refused and the strand's first point
    // stays 0, while 199 is taken as its second.
    Int(12106, 200);
    Int(12107, 199);
    EXPECT_EQ(trail->strands[0].first, 0) << "an index past the row";
    EXPECT_EQ(trail->strands[0].second, 199);
    Int(12111, 0);
    EXPECT_EQ(trail->textureRows, 4);
    // Neither template 200 nor strand 1 exists. The writes that follow have no expectation of
    // their own; they only have to return.
    Int(12104, 200);
    Int(12109, 5);
    Int(12105, 1);
    Int(12106, 1);
}

TEST_F(Trails, AStillFrameKeepsOneRowAndAMovingOneLaysRibbons)
{
    Build(16);
    Int(12103, 1);
    const auto activeRows = [&]
    {
        int active = 0;
        for (int r = 0; r < trail->rows; ++r)
        {
            active += trail->rowFlags[r] != 0;
        }
        return active;
    };
    // A few frames let the ring settle before its state is taken as the baseline.
    for (int i = 0; i < 3; ++i)
    {
        Frame();
    }
    // The row is laid again on top of itself: no row is added while the frame stands still.
    const int still = activeRows();
    const std::int32_t row = trail->currentRow;
    for (int i = 0; i < 10; ++i)
    {
        Frame();
    }
    EXPECT_EQ(activeRows(), still);
    EXPECT_EQ(trail->currentRow, row);
    EXPECT_EQ(trail->tooClose, 1);
    std::vector<EffectDraw> drawn;
    // Forty steps in a ring of 16 rows go round more than twice, so the counts below are those of
    // a full ring that has wrapped.
    for (int i = 0; i < 40; ++i)
    {
        Vector(12206, {0, 0.5f * static_cast<float>(i + 1), 0});
        drawn = Frame();
    }
    ASSERT_EQ(drawn.size(), 1u);
    // 16 rows in the ring, one kept empty ahead of the newest: 15 rows, 14 ribbons of 2 triangles.
    EXPECT_EQ(drawn[0].positions.size(), 30u);
    EXPECT_EQ(drawn[0].triangles, 28u);
    EXPECT_EQ(drawn[0].coordinates.size(), 2u * 1 * 5 * 2);
    // The mask covers two bits: 0x800 must be set and 0x100 must be clear.
    EXPECT_EQ(drawn[0].drawFlags & 0x900u, 0x800u);
}

TEST_F(Trails, AZeroRowFlagLeavesAGap)
{
    Build(16);
    Int(12103, 1);
    for (int i = 0; i < 4; ++i)
    {
        Vector(12206, {0, static_cast<float>(i + 1), 0});
        Frame();
    }
    const std::int32_t before = trail->currentRow;
    Int(12103, 0);
    // Clearing the flag moves on by one row, and the modulo covers the step from row 15 to row 0.
    // The skipped row is the gap that later rows must not bridge.
    EXPECT_EQ(trail->currentRow, (before + 1) % 16);
    Int(12103, 1);
    for (int i = 4; i < 8; ++i)
    {
        Vector(12206, {0, static_cast<float>(i + 1), 0});
        Frame();
    }
    // Lays the ribbons out again, so that the totals read next belong to the ring as it stands
    // now.
    GFX_RibbonTrail_Layout(trail);
    // Two runs of rows: fewer ribbons than rows minus one.
    EXPECT_EQ(trail->lastVertices / 2 - 2, trail->lastTriangles / 2);
}

TEST_F(Trails, LaidRowsFadeTheNineRowsAhead)
{
    Build(12);
    trail->currentRow = 0;
    trail->rowFlags[0] = 1;
    for (int r = 0; r < 12; ++r)
    {
        for (int j = 0; j < 2; ++j)
        {
            // Row 5 is already transparent, which shows whether the fade stops at zero or wraps
            // round to a high alpha.
            trail->points[2 * r + j].colour = r == 5 ? 0x00FFFFFF : 0xE0FFFFFF;
        }
    }
    Vector(12206, {0, 5, 0});
    GFX_RibbonTrail_AddRow(trail);
    ASSERT_EQ(trail->currentRow, 1);
    EXPECT_EQ(trail->points[2 * 1].colour, 0xE0FFFFFFu) << "the new row: template alpha, low bits cleared";
    for (int r = 2; r <= 10; ++r)
    {
        // Laying row 1 takes 0x20 off the alpha of rows 2 to 10, from 0xE0 to 0xC0. Row 11 is the
        // tenth ahead and keeps its value.
        EXPECT_EQ(trail->points[2 * r].colour, r == 5 ? 0x00FFFFFFu : 0xC0FFFFFFu) << r;
    }
    EXPECT_EQ(trail->points[2 * 11].colour, 0xE0FFFFFFu);
    EXPECT_EQ(trail->rowFlags[2], 0) << "a break ahead of the newest row";
}

TEST_F(Trails, SteppingBackFromRowZeroWraps)
{
    Build(8);
    // The newest row is the last one and the frame has not moved, so the advance wraps to row 0
    // and the step back must then give 7, not -1.
    trail->currentRow = 7;
    trail->rowFlags[7] = 1;
    trail->tooClose = 1;
    GFX_RibbonTrail_AddRow(trail);
    EXPECT_EQ(trail->currentRow, 7) << "0 stepped back is the last row";
}

} // namespace trails_test
