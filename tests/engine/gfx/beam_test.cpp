/*
 * Creates beams through the numbered effect parameters, renders the automatic effect list and
 * checks the vertices, texture coordinates, colours and faces that reach the draw recorder. A beam
 * has to be given its ends, half-width, cap length and colour and then be switched on before
 * DrawOne renders the list. Taking the recorded draws and destroying the effects between cases
 * keeps one case out of the next. The last test calls the side computation directly, including the
 * inputs for which no cross product exists.
 */
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/quadbatch.h"
#include "tests/support/effect_draws.h"
#include "tests/support/effects_fixture.h"

#include <gtest/gtest.h>

namespace beam_test
{
class Beams : public ::testing::Test
{
protected:
    // An active beam along x at depth 10 in front of the camera at the origin, half-width 0.5.
    std::int32_t Beam(float length, float cap)
    {
        const std::int32_t id = GFX_CreateEffect(fx.automatic(), 1, nullptr);
        const float start[3] = {0, 0, 10};
        const float end[3] = {length, 0, 10};
        GFX_SetEffectVectorParam(fx.automatic(), id, 1200, start);
        GFX_SetEffectVectorParam(fx.automatic(), id, 1201, end);
        GFX_SetEffectFloatParam(fx.automatic(), id, 1000, 0.5f);
        GFX_SetEffectFloatParam(fx.automatic(), id, 1001, cap);
        GFX_SetEffectIntParam(fx.automatic(), id, 1100, 0x80FF0000);
        GFX_SetEffectFlag(fx.automatic(), id, 0, 1);
        return id;
    }
    EffectDraw DrawOne()
    {
        GFX_RenderEffects(fx.automatic(), 0);
        std::vector<EffectDraw> drawn = draws.Take();
        // A fatal assertion cannot be used in a function that returns a value, so a wrong count is
        // only noted and an empty draw may come back. Callers assert the number of positions
        // before indexing.
        EXPECT_EQ(drawn.size(), 1u);
        return drawn.empty() ? EffectDraw{} : drawn[0];
    }

    EffectsFixture fx;
    EffectDrawRecorder draws;
};

void ExpectPoint(const MATH_Vector& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST_F(Beams, APlainBeamIsOneFacingQuad)
{
    Beam(30, 0);
    const EffectDraw d = DrawOne();
    ASSERT_EQ(d.positions.size(), 4u);
    // The side is across the beam and the line of sight: (0, -0.5, 0).
    ExpectPoint(d.positions[0], 0, -0.5f, 10);
    ExpectPoint(d.positions[1], 0, 0.5f, 10);
    ExpectPoint(d.positions[2], 30, 0.5f, 10);
    ExpectPoint(d.positions[3], 30, -0.5f, 10);
    EXPECT_EQ(d.coordinates, (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 0}));
    EXPECT_EQ(d.faceVertices, (std::vector<std::uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(d.colours, (std::vector<std::uint32_t>(4, 0x80FF0000)));
}

TEST_F(Beams, CappedBeams)
{
    struct Row
    {
        float length;
        float cap;
        float capUsed;
        float middle;
    };
    // Shorter than two caps: caps of half the length, no middle.
    for (const Row row : {Row{30, 5, 5, 20}, Row{6, 5, 3, 0}})
    {
        SCOPED_TRACE(row.length);
        Beam(row.length, row.cap);
        const EffectDraw d = DrawOne();
        ASSERT_EQ(d.positions.size(), 8u);
        EXPECT_EQ(d.triangles, 6u);
        // Vertices 0 to 3 bound the middle piece and 4 to 7 the outer ends, so the caps lie
        // between the two groups.
        ExpectPoint(d.positions[0], row.capUsed, -0.5f, 10);
        ExpectPoint(d.positions[3], row.length - row.capUsed, -0.5f, 10);
        ExpectPoint(d.positions[4], 0, -0.5f, 10);
        ExpectPoint(d.positions[7], row.length, -0.5f, 10);
        EXPECT_EQ(d.colours[3], 0x80FF0000u);
        EXPECT_EQ(d.colours[4], 0x00FF0000u) << "the caps fade out";
        // The texture runs on at one tenth of the length: a middle of 20 spans 0 to 2, and caps of
        // 5 extend it to -0.5 and 2.5.
        const float w = row.middle / 10;
        const float k = row.capUsed / 10;
        EXPECT_FLOAT_EQ(d.coordinates[2 * 2], w);
        EXPECT_FLOAT_EQ(d.coordinates[2 * 4], -k);
        EXPECT_FLOAT_EQ(d.coordinates[2 * 6], k + w);
        EXPECT_EQ(d.faceVertices[6], 4);
        // Without this the first beam would still be in the list and DrawOne would see two draws
        // in the next round.
        GFX_DestroyAllEffects(fx.automatic(), 0);
    }
}

TEST_F(Beams, CoincidingEndsDrawNothing)
{
    // Both the plain and the capped path are tried, since a zero length leaves no direction to
    // take a side from.
    for (const float cap : {0.0f, 2.0f})
    {
        Beam(0, cap);
        GFX_RenderEffects(fx.automatic(), 0);
        EXPECT_TRUE(draws.Take().empty()) << cap;
        GFX_DestroyAllEffects(fx.automatic(), 0);
    }
}

TEST_F(Beams, TheFacingSideFallsBackToTheUpAxis)
{
    // Seen end-on the side is w x up; otherwise it is w long and across both lines.
    const MATH_Vector endOn = GFX_FacingSide({0, 0, 5}, {0, 0, 9}, 0.25f, {0, 1, 0});
    ExpectPoint(endOn, 0, 0.25f, 0);
    // The beam direction (1, 0, 0) crossed with the line of sight along +z gives (0, -1, 0),
    // scaled to length 2.
    const MATH_Vector beside = GFX_FacingSide({-1, 0, 5}, {1, 0, 5}, 2.0f, {0, 1, 0});
    ExpectPoint(beside, 0, -2.0f, 0);
    // Two equal points have no direction at all, so the result is again the given up axis times
    // the width.
    const MATH_Vector point = GFX_FacingSide({1, 1, 1}, {1, 1, 1}, 2.0f, {0, 0, 1});
    ExpectPoint(point, 0, 0, 2.0f);
}

} // namespace beam_test
