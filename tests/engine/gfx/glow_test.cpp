/*
 * Tests glow effects of kinds 4 and 5 by running the engine's effect passes against a recording
 * driver and a fixture camera. Make puts an activated glow in the automatic list and keeps its id,
 * Pass renders that list once and counts the recorded draws, and Alive looks the kept id up again.
 * Visibility is steered in two ways: by setting the hidden-at-end flag that the end-of-frame step
 * records, or by giving the driver a depth answer for GFX_Glow_Test to sample. Fade, size, draw
 * order and removal are then read back from the glow record and the recorded geometry.
 */
#include "engine/display/camera.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/glow.h"
#include "engine/gfx/screensample.h"
#include "engine/gfx/sharedgeometry.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/recording_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace glow_test
{
// Relies on vertices 0 and 1 sharing a horizontal edge with vertex 1 at the larger x, so their
// difference is the whole width.
float HalfWidth(const GeometryDraw& draw)
{
    return (draw.positions[1].x - draw.positions[0].x) / 2;
}

class Glow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GFX_EnsureSharedGeometry());
        // Empties the driver's record, so the work of building the shared geometry does not count
        // in a test.
        RecordingDriver_Take();
        fx.RecordGeometryDraws();
        // A frame lasts one second, so a fading glow loses 1 / fadeOutTime of its fade per pass.
        fx.SetFrameTime(1.0f);
    }

    // A glow of the kind in the automatic list, active, at a point in view of the fixture's camera.
    GFX_Glow* Make(int kind, MATH_Vector at = {100, 100, 5}, OBJ_GameObject* owner = nullptr)
    {
        // The parameter hides the member of the same name, hence this->owner. The id is
        // overwritten by each call, so after several calls Alive refers to the newest glow only.
        id = GFX_CreateEffect(fx.automatic(), kind, owner ? owner : &this->owner.object);
        GFX_Effect* effect = GFX_FindEffect(fx.automatic(), id);
        effect->flags |= GFX_EF_ACTIVE;
        auto* glow = static_cast<GFX_Glow*>(effect->data);
        glow->position = at;
        // Equal positions mean no movement since the last test, so the jump check does not hide a
        // fresh glow.
        glow->lastPosition = at;
        return glow;
    }

    // Draws made by one pass over the automatic list.
    std::size_t Pass()
    {
        // Cleared first, so the count and the indices into geometryDraws() refer to this pass
        // alone.
        fx.geometryDraws().clear();
        GFX_RenderEffects(fx.automatic(), 0);
        return fx.geometryDraws().size();
    }

    bool Alive() const { return GFX_FindEffectInList(fx.automatic(), id) != nullptr; }

    EffectsFixture fx;
    EffectOwner owner;
    std::int32_t id = 0;
};

TEST_F(Glow, DefaultsOfBothKinds)
{
    const GFX_Glow* sprite = Make(4);
    EXPECT_EQ(sprite->glowFlags, 0x0100000Eu);
    EXPECT_EQ(sprite->size, 0.5f);
    EXPECT_EQ(sprite->fadeOutTime, 3.0f);
    EXPECT_EQ(sprite->colour, 0xFFFFFFFFu);
    EXPECT_EQ(GFX_FindEffect(fx.automatic(), id)->flags & GFX_EF_ACTIVE, GFX_EF_ACTIVE);
    const GFX_Glow* layered = Make(5);
    // The layered kind adds one bit, 0x02000000, to the sprite's default flags.
    EXPECT_EQ(layered->glowFlags, 0x0300000Eu);
    EXPECT_EQ(layered->layerSizes[8], 0.04f);
    EXPECT_EQ(layered->layerMaterials[0], 3);
    EXPECT_EQ(layered->layerColours[8], 0xFF003333u);
    EXPECT_EQ(layered->stored[6], 1.0f);
}

// The end-of-frame result forces the test: the fade of a hidden glow, frame by frame, then visible again.
// A new glow starts faded out (its default flags carry the fading bit), so each row starts visible.
TEST_F(Glow, FadeOverTheFadeOutTimeAndBackAtOnce)
{
    // Each vector has one entry per frame: the hidden state set before the pass, then the fade and
    // the draw count expected after it.
    struct Row
    {
        float fadeOutTime;
        std::vector<bool> hidden;
        std::vector<float> fades;
        std::vector<int> draws;
    };
    // With a fade-out time of 3, the first hidden frame still draws at 1 and the next ones lose a
    // third each: 2/3, 1/3, 0. At 0 nothing is drawn, and one visible frame restores 1. With a
    // time of 0 the first hidden frame goes straight to 0.
    const Row rows[] = {
        {0.0f, {false, true, false}, {1.0f, 0.0f, 1.0f}, {1, 0, 1}},
        {3.0f,
         {false, true, true, true, true, false},
         {1.0f, 1.0f, 2.0f / 3, 1.0f / 3, 0.0f, 1.0f},
         {1, 1, 1, 1, 0, 1}},
    };
    fx.display->displayModes |= DISP_MODE_FLUSH_EFFECTS;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.fadeOutTime);
        // A glow left over from the row before would add its own draws to the count.
        GFX_DestroyAllEffects(fx.automatic(), 0);
        GFX_Glow* glow = Make(4);
        glow->fadeOutTime = row.fadeOutTime;
        for (std::size_t f = 0; f < row.hidden.size(); ++f)
        {
            glow->glowFlags =
                row.hidden[f] ? glow->glowFlags | GFX_GLOW_HIDDEN_AT_END : glow->glowFlags & ~GFX_GLOW_HIDDEN_AT_END;
            EXPECT_EQ(Pass(), std::size_t(row.draws[f])) << f;
            EXPECT_NEAR(glow->fade, row.fades[f], 1e-5f) << f;
        }
        // Fading to 0 does not remove a glow by itself; it leaves the list only when it has also
        // been deleted.
        EXPECT_TRUE(Alive());
    }
}

TEST_F(Glow, AJumpBetweenTestsHidesAtOnceUnlessItsCheckIsOff)
{
    struct Row
    {
        float moved;
        std::uint32_t flags;
        int hidden;
    };
    // For this point, 5 units deep, the limit lies between 0.44 and 0.45 units of movement. The
    // third row repeats the larger move with the check off and stays visible.
    const Row rows[] = {{0.45f, 0, 1}, {0.44f, 0, 0}, {0.45f, GFX_GLOW_NO_JUMP_CHECK, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.moved);
        GFX_Glow* glow = Make(4);
        glow->glowFlags |= row.flags;
        // Raised by hand, so that a drop to 0 can be told from a fade that was never up.
        glow->fade = 1.0f;
        glow->position.x += row.moved;
        EXPECT_EQ(GFX_Glow_Test(GFX_FindEffect(fx.automatic(), id), glow), row.hidden);
        EXPECT_EQ(glow->fade, row.hidden ? 0.0f : 1.0f);
        if (!(row.flags & GFX_GLOW_NO_JUMP_CHECK))
        {
            // The checked glow takes its position as the new reference even when the jump hides
            // it, so the next test measures fresh movement only.
            EXPECT_EQ(glow->lastPosition.x, glow->position.x);
        }
    }
}

TEST_F(Glow, ShrinkingWithDistanceHalvesTheSizeAtTwiceTheDistance)
{
    GFX_Glow* near = Make(4, {10, -10, 5});
    near->glowFlags &= ~(GFX_GLOW_TESTED | GFX_GLOW_SHRINKS);
    ASSERT_EQ(Pass(), 1u);
    const float fixedSize = HalfWidth(fx.geometryDraws()[0]);
    EXPECT_NEAR(fixedSize, 0.2f * 0.5f, 1e-6f);
    near->glowFlags |= GFX_GLOW_SHRINKS;
    ASSERT_EQ(Pass(), 1u);
    const float nearSize = HalfWidth(fx.geometryDraws()[0]);
    // Doubling all three coordinates takes the depth from 5 to 10, so the half width falls from
    // 0.1 / 5 = 0.02 to 0.01.
    near->position = {20, -20, 10};
    ASSERT_EQ(Pass(), 1u);
    EXPECT_NEAR(HalfWidth(fx.geometryDraws()[0]), nearSize / 2, 1e-6f);
}

TEST_F(Glow, TheLayeredGlowDrawsNineLayersInOrder)
{
    GFX_Glow* glow = Make(5);
    glow->glowFlags &= ~GFX_GLOW_TESTED;
    // One draw per layer in table order, so draw i can be compared with entry i. The last layer,
    // of size 0.04, comes out 0.2 * 0.5 / 5 * 0.04 = 0.0008 to each side.
    ASSERT_EQ(Pass(), 9u);
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        const GeometryDraw& draw = fx.geometryDraws()[i];
        EXPECT_EQ(draw.material, std::uint32_t(glow->layerMaterials[i]));
        EXPECT_EQ(draw.colours, std::vector<std::uint32_t>(4, glow->layerColours[i]));
        // The default flags shrink with the distance: 5 units deep.
        EXPECT_NEAR(HalfWidth(draw), 0.2f * 0.5f / 5 * glow->layerSizes[i], 1e-6f);
    }
}

TEST_F(Glow, ADeletedGlowFadesOnlyWhileHiddenAndThenLeavesTheList)
{
    fx.display->displayModes |= DISP_MODE_FLUSH_EFFECTS;
    GFX_Glow* glow = Make(4);
    glow->glowFlags |= GFX_GLOW_FADE_ON_DELETE;
    glow->fadeOutTime = 2.0f;
    // Deletion reports success, yet the fade-on-delete flag keeps the glow in the list, and it
    // goes on being drawn while it is visible.
    EXPECT_EQ(GFX_DeleteEffect(fx.automatic(), GFX_FindEffect(fx.automatic(), id)), 1);
    for (int f = 0; f < 3; ++f)
    {
        EXPECT_EQ(Pass(), 1u) << "visible frame " << f;
    }
    glow->glowFlags |= GFX_GLOW_HIDDEN_AT_END;
    // With a fade-out time of 2 the hidden glow is drawn at 1 and at 0.5, and the third pass takes
    // it to 0.
    EXPECT_EQ(Pass(), 1u);
    EXPECT_EQ(Pass(), 1u);
    EXPECT_TRUE(Alive());
    // The frame the fade reaches 0 removes it: the pass never touches the freed node again (ASan).
    EXPECT_EQ(Pass(), 0u);
    EXPECT_FALSE(Alive());
    EXPECT_EQ(Pass(), 0u);
}

TEST_F(Glow, ADeletedGlowEndsWithItsTestOffOrItsOwnerHidden)
{
    struct Row
    {
        const char* name;
        bool tested;
        bool ownerShown;
        int framesAlive;
    };
    // framesAlive counts the passes after deletion that still draw. With the test off the glow
    // gets two more, as a hidden one does at a fade-out time of 2; a hidden owner ends it on the
    // first pass.
    const Row rows[] = {{"test off", false, true, 2}, {"owner hidden", true, false, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // This owner lives for one row only, so its glow has to leave the list before the row
        // ends, which the last check confirms.
        EffectOwner shown;
        shown.object.fadeLevel = row.ownerShown ? 255 : 0;
        GFX_Glow* glow = Make(4, {100, 100, 5}, &shown.object);
        glow->fadeOutTime = 2.0f;
        glow->glowFlags = (glow->glowFlags | GFX_GLOW_FADE_ON_DELETE) & ~(row.tested ? 0u : GFX_GLOW_TESTED);
        // Shown once, at full strength where it can be.
        Pass();
        EXPECT_EQ(GFX_DeleteEffect(fx.automatic(), GFX_FindEffect(fx.automatic(), id)), 1);
        for (int f = 0; f < row.framesAlive; ++f)
        {
            EXPECT_EQ(Pass(), 1u) << f;
            EXPECT_TRUE(Alive()) << f;
        }
        EXPECT_EQ(Pass(), 0u);
        EXPECT_FALSE(Alive());
    }
}

TEST_F(Glow, NothingIsDrawnForAPointInOrBehindTheCameraPlane)
{
    // The middle value lies in front of the camera plane and still gives no draw, so the near
    // limit is greater than zero.
    for (const float z : {0.0f, 0.005f, -5.0f})
    {
        SCOPED_TRACE(z);
        GFX_DestroyAllEffects(fx.automatic(), 0);
        GFX_Glow* glow = Make(4, {1, 1, z});
        glow->glowFlags &= ~GFX_GLOW_TESTED;
        EXPECT_EQ(Pass(), 0u);
        // The fade is at 1, so the missing draw comes from the position and not from a faded-out
        // glow.
        EXPECT_EQ(glow->fade, 1.0f);
    }
}

TEST_F(Glow, SamplePatternsCountVisibleSamplesThroughTheDepthAnswer)
{
    // The scene is nearer than the glow (depth 1 < 5) where the rule hides, far elsewhere.
    const auto answer = [](bool (*hides)(float, float))
    {
        return [hides](float x, float y, float* depth)
        {
            *depth = hides(x, y) ? 1.0f : 1000.0f;
            return true;
        };
    };
    struct Row
    {
        const char* name;
        std::uint32_t pattern;
        MATH_Vector at;
        bool answered;
        bool (*hides)(float, float);
        float fraction;
        int hidden;
    };
    // With a spacing of 10 the nine samples lie at 90, 100 and 110 in x and y. The rule hides the
    // three at x = 90, then (100, 90) and (100, 100), which leaves four visible, or 0.4444. The
    // result is hidden only in the rows where no sample is visible. A sample without a depth
    // answer counts as visible on the screen but not off it.
    const Row rows[] = {
        {"one visible", 0, {100, 100, 5}, true, [](float, float) { return false; }, 1.0f, 0},
        {"one hidden", 0, {100, 100, 5}, true, [](float, float) { return true; }, 0.0f, 1},
        {"four, left half hidden", 0x100, {100, 100, 5}, true, [](float x, float) { return x < 100; }, 0.5f, 0},
        {"nine, five hidden",
         0x200,
         {100, 100, 5},
         true,
         [](float x, float y) { return x < 95 || (x < 105 && y < 105); },
         4 * 0.1111f,
         0},
        {"nine by 0x300",
         0x300,
         {100, 100, 5},
         true,
         [](float x, float y) { return x < 95 || (x < 105 && y < 105); },
         4 * 0.1111f,
         0},
        {"unanswered counts as visible", 0x200, {100, 100, 5}, false, nullptr, 9 * 0.1111f, 0},
        {"off the screen", 0, {-50, 100, 5}, false, nullptr, 0.0f, 1},
        {"off the screen, nine", 0x200, {-500, 100, 5}, false, nullptr, 0.0f, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The type is spelled out because a lambda and nullptr have no common type. The null
        // branch also avoids wrapping a null rule that would then be called.
        RecordingDriver_SetDepthAnswer(row.answered ? std::function<bool(float, float, float*)>(answer(row.hides))
                                                    : nullptr);
        GFX_Glow* glow = Make(4, row.at);
        glow->glowFlags = (glow->glowFlags & ~GFX_GLOW_PATTERN) | row.pattern;
        glow->sampleSpacing = 10.0f;
        EXPECT_EQ(GFX_Glow_Test(GFX_FindEffect(fx.automatic(), id), glow), row.hidden);
        EXPECT_NEAR(glow->visibleFraction, row.fraction, 1e-5f);
    }
    // The sample is taken at the pixel the glow is drawn at, the one screen-to-world gives back for the
    // point: rows count downward from the centre, so a point below the centre is not read above it.
    float asked[2] = {-1.0f, -1.0f};
    RecordingDriver_SetDepthAnswer(
        [&asked](float x, float y, float* depth)
        {
            asked[0] = x;
            asked[1] = y;
            *depth = 7.5f;
            return true;
        });
    fx.display->camera.centreY = 40.0f;
    GFX_Glow* glow = Make(4, {100, 30, 5});
    GFX_Glow_Test(GFX_FindEffect(fx.automatic(), id), glow);
    EXPECT_EQ(GFX_DepthThreshold(), 7.5f);
    EXPECT_EQ(asked[0], 100.0f);
    // World y 30 is sampled at row 70, and converting row 70 back gives 30, so both directions
    // agree on the flip.
    EXPECT_EQ(asked[1], 70.0f);
    MATH_Vector back;
    const MATH_Vector screen{asked[0], asked[1], 5.0f};
    DISP_Camera_ScreenToWorld(&fx.display->camera, &back, &screen);
    EXPECT_EQ(back.y, 30.0f);
}

TEST_F(Glow, TheEndOfFrameStepRecordsTheTestResult)
{
    GFX_Glow* glow = Make(4);
    RecordingDriver_SetDepthAnswer(
        [](float, float, float* depth)
        {
            *depth = 1.0f;
            return true;
        });
    // Depth 1 is nearer than the glow's 5, so this step sets the bit. Without a depth answer the
    // sample counts as visible, and the second step clears it.
    GFX_EndFrameEffects(fx.automatic());
    EXPECT_TRUE(glow->glowFlags & GFX_GLOW_HIDDEN_AT_END);
    RecordingDriver_SetDepthAnswer(nullptr);
    GFX_EndFrameEffects(fx.automatic());
    EXPECT_FALSE(glow->glowFlags & GFX_GLOW_HIDDEN_AT_END);
    // Untested, the step leaves the bit alone.
    glow->glowFlags = (glow->glowFlags | GFX_GLOW_HIDDEN_AT_END) & ~GFX_GLOW_TESTED;
    GFX_EndFrameEffects(fx.automatic());
    EXPECT_TRUE(glow->glowFlags & GFX_GLOW_HIDDEN_AT_END);
}

} // namespace glow_test
