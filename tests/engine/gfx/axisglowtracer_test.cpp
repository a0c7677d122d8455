/*
 * Exercises two effects through the create and render functions and compares the quads they draw
 * with corners worked out by hand. The fixture records geometry draws, so a test renders and then
 * reads the recorded positions and colours, clearing the record between cases where old draws
 * would confuse the result. The glow tests mostly fill a record directly and render it once. The
 * tracer tests render one record repeatedly, because what a frame draws depends on the point kept
 * from the frame before. In both, a return of 1 means the effect goes on, even when nothing was
 * drawn, and 0 means it has ended.
 */
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/displaycontext.h"
#include "engine/gfx/axisglow.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/motiontracer.h"
#include "engine/gfx/sharedgeometry.h"
#include "tests/support/effects_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace axisglowtracer_test
{
class AxisGlowAndTracer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test renders without
        // the shared geometry.
        ASSERT_TRUE(GFX_EnsureSharedGeometry());
        fx.RecordGeometryDraws();
        fx.display->renderStateFlags |= 0x8;
    }

    // The camera at a place, looking along +z.
    void PlaceCamera(MATH_Vector at)
    {
        fx.display->camera.placement.m[3][0] = at.x;
        fx.display->camera.placement.m[3][1] = at.y;
        fx.display->camera.placement.m[3][2] = at.z;
    }

    EffectsFixture fx;
    EffectOwner owner{{0, 0, 10}};
};

// The tolerance is absolute, 1e-5 per component, which suits the small coordinates used here.
// Failures are non-fatal, so the remaining corners are still compared.
void ExpectNear(const MATH_Vector& a, const MATH_Vector& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(AxisGlowAndTracer, TheAxisGlowTakesItsOwnersPlaceAndNeedsAnOwner)
{
    EXPECT_EQ(GFX_CreateAxisGlow(nullptr), nullptr);
    // Row 1 of the owner's matrix becomes (0, 0, -1) and the glow's axis is expected to be (0, 0,
    // 1), so the axis is that row negated.
    owner.matrix.m[1][0] = 0.0f;
    owner.matrix.m[1][1] = 0.0f;
    owner.matrix.m[1][2] = -1.0f;
    auto* glow = static_cast<GFX_AxisGlow*>(GFX_CreateAxisGlow(&owner.object));
    ExpectNear(glow->position, {0, 0, 10});
    ExpectNear(glow->axis, {0, 0, 1});
    EXPECT_EQ(glow->width, 1.0f);
    EXPECT_EQ(glow->stretchLimit, 0.8f);
    EXPECT_EQ(glow->colour, 0xFFFFFFFFu);
    // The record was created directly and belongs to no effect list, so the test has to free it.
    MEM_GetDefaultAllocator()->Free(glow);
}

// The camera at the origin looks along +z at the glow 10 units away; the axis sets v . A.
TEST_F(AxisGlowAndTracer, TheAxisGlowStretchesAsTheCameraLooksAlongIt)
{
    struct Row
    {
        const char* name;
        MATH_Vector axis;
        float g;
    };
    // With the view along +z, an axis across it has v . A = 0 and g stops at the stretch limit
    // 0.8. The axis (0, 0, -1) has v . A = -1 and g falls to 0.
    const Row rows[] = {{"across", {1, 0, 0}, 0.8f}, {"from behind", {0, 0, -1}, 0.0f}};
    GFX_AxisGlow glow{{0, 0, 10}, {}, 2.0f, 0.8f, 0.5f, 0, 0xFF00FF00, 0};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        glow.axis = row.axis;
        fx.geometryDraws().clear();
        EXPECT_EQ(GFX_RenderAxisGlow(nullptr, &glow), 1);
        if (row.g == 0.0f)
        {
            // Seen from behind the axis lies along the view: no side to spread across.
            EXPECT_TRUE(fx.geometryDraws().empty());
            continue;
        }
        ASSERT_EQ(fx.geometryDraws().size(), 1u);
        const std::vector<MATH_Vector>& p = fx.geometryDraws()[0].positions;
        // S = (A x v) w = (0, -2, 0); T = A x S = (0, 0, -2); T . v < 0.
        const MATH_Vector c{row.g * 0.5f, 0, 10};
        ExpectNear(p[0], {c.x, -2, 10});
        ExpectNear(p[1], {c.x - row.g * 0.5f, 0, 8});
        ExpectNear(p[2], {c.x, 2, 10});
        ExpectNear(p[3], {c.x + row.g * 2.0f, 0, 12});
        EXPECT_EQ(fx.geometryDraws()[0].colours, std::vector<std::uint32_t>(4, 0xFF00FF00));
    }
}

TEST_F(AxisGlowAndTracer, TheAxisGlowSeenFromBehindShrinksAlongItsAxis)
{
    GFX_AxisGlow glow{{0, 0, 10}, {0, 0.6f, -0.8f}, 1.0f, 0.8f, 0.0f, 0, 0xFFFFFFFF, 0};
    EXPECT_EQ(GFX_RenderAxisGlow(nullptr, &glow), 1);
    ASSERT_EQ(fx.geometryDraws().size(), 1u);
    for (const MATH_Vector& p : fx.geometryDraws()[0].positions)
    {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    // g = 1 - 0.8; T = A x S = (0, -0.8, -0.6) faces away, so the tips are T and -T + A g w.
    const std::vector<MATH_Vector>& p = fx.geometryDraws()[0].positions;
    ExpectNear({p[3].x - p[1].x, p[3].y - p[1].y, p[3].z - p[1].z}, {0, 1.6f + 0.12f, 1.2f - 0.16f});
    // A x v is only 0.6 long here, yet the side corners lie 2 apart at width 1, so the side is
    // brought to unit length before the width is applied.
    ExpectNear({p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z}, {-2, 0, 0});
}

TEST_F(AxisGlowAndTracer, NothingForAHiddenOwnerOrAnAxisAlongTheView)
{
    GFX_AxisGlow glow{{0, 0, 10}, {0, 0, 1}, 1.0f, 0.8f, 0.0f, 0, 0xFFFFFFFF, 0};
    EXPECT_EQ(GFX_RenderAxisGlow(nullptr, &glow), 1);
    // The axis is turned across the view, which would draw, so only the owner's fade level of 0
    // can keep the second render empty.
    glow.axis = {1, 0, 0};
    GFX_Effect effect{};
    effect.owner = &owner.object;
    owner.object.fadeLevel = 0;
    EXPECT_EQ(GFX_RenderAxisGlow(&effect, &glow), 1);
    EXPECT_TRUE(fx.geometryDraws().empty());
}

TEST_F(AxisGlowAndTracer, TheTracerStartsDrawsTheMotionAndEnds)
{
    fx.SetFrameTime(0.25f);
    auto* tracer = static_cast<GFX_MotionTracer*>(GFX_CreateMotionTracer(nullptr));
    std::uint32_t bits;
    // These bits are a NaN as a float, and a NaN never compares equal, so the marker for "no point
    // yet" is checked through its bits.
    std::memcpy(&bits, &tracer->lastViewPoint.x, 4);
    EXPECT_EQ(bits, 0xFFFFFFFFu);
    tracer->point[2] = 10;
    tracer->width = 2.0f;
    // The first frame only takes the point.
    EXPECT_EQ(GFX_RenderMotionTracer(nullptr, tracer), 1);
    EXPECT_TRUE(fx.geometryDraws().empty());
    // A still point under a still camera: no streak, nothing drawn, no NaN.
    EXPECT_EQ(GFX_RenderMotionTracer(nullptr, tracer), 1);
    EXPECT_TRUE(fx.geometryDraws().empty());
    // The point moves 3 along x: a streak from the old place to the new, 2 wide.
    tracer->point[0] = 3;
    EXPECT_EQ(GFX_RenderMotionTracer(nullptr, tracer), 1);
    ASSERT_EQ(fx.geometryDraws().size(), 1u);
    const std::vector<MATH_Vector>& p = fx.geometryDraws()[0].positions;
    // Corners 0 and 3 are at the new point and 1 and 2 at the old one, half the width of 2 to
    // either side in y.
    ExpectNear(p[0], {3, -1, 10});
    ExpectNear(p[1], {0, -1, 10});
    ExpectNear(p[2], {0, 1, 10});
    ExpectNear(p[3], {3, 1, 10});
    EXPECT_EQ(GFX_RenderMotionTracer(nullptr, tracer), 1);
    // 1 s of life at 0.25 s frames: the fifth frame ends it.
    EXPECT_EQ(GFX_RenderMotionTracer(nullptr, tracer), 0);
    MEM_GetDefaultAllocator()->Free(tracer);
}

TEST_F(AxisGlowAndTracer, ATracerBehindTheCameraEndsOnItsSecondFrame)
{
    auto* tracer = static_cast<GFX_MotionTracer*>(GFX_CreateMotionTracer(nullptr));
    // The camera looks along +z from the origin, so z = -4 is behind it. The first frame still
    // returns 1, and the end comes on the second.
    tracer->point[2] = -4;
    EXPECT_EQ(GFX_RenderMotionTracer(nullptr, tracer), 1);
    EXPECT_EQ(GFX_RenderMotionTracer(nullptr, tracer), 0);
    EXPECT_TRUE(fx.geometryDraws().empty());
    MEM_GetDefaultAllocator()->Free(tracer);
}

TEST_F(AxisGlowAndTracer, TheTracersVectorNumberCoversTheColourAndTheStoredPoint)
{
    ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 8, 1, nullptr), 1);
    const auto* tracer = static_cast<const GFX_MotionTracer*>(GFX_FindEffect(fx.fixed(), 1)->data);
    const float value[3] = {1.0f, 2.0f, 3.0f};
    // One vector parameter writes three consecutive words from the colour on: the bits of 1.0f
    // become the colour, and 2 and 3 become x and y of the stored point. Its z is not reached and
    // stays 0.
    GFX_SetEffectVectorParam(fx.fixed(), 1, 8200, value);
    std::uint32_t colour;
    std::memcpy(&colour, value, 4);
    EXPECT_EQ(tracer->colour, colour);
    EXPECT_EQ(tracer->lastViewPoint.x, 2.0f);
    EXPECT_EQ(tracer->lastViewPoint.y, 3.0f);
    EXPECT_EQ(tracer->lastViewPoint.z, 0.0f);
}

} // namespace axisglowtracer_test
