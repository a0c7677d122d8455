/*
 * Covers an effect that holds up to 64 components in numbered slots. Tests install components
 * through the public functions, set their level, flags, bytes and parameters by effect id and
 * slot, then render the effect or build a widget straight into the shared geometry. Rendering
 * advances a component's flash and then draws it only if its flags allow. Widgets write into one
 * shared geometry, so results must be read before the next build or pass. The object tests follow
 * opacity and level into material levels, and check that drawing leaves the object as it was.
 */
#include "Extern/Base/common/src/base/clock.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/visual.h"
#include "engine/gfx/component.h"
#include "engine/gfx/compound.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/gaugewidgets.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/gameobject.h"
#include "tests/engine/gfx/draw_recorder.h"
#include "tests/support/clock_measure.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/hand_materials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace compound_test
{
constexpr std::int32_t kId = 20;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A component that counts its draws.
class CountingComponent : public GFX_Component
{
public:
    using GFX_Component::GFX_Component;
    // Replacing the draw with a counter shows whether the effect called it, with no geometry or
    // materials involved.
    void Draw(const GFX_ComponentDraw&) override { ++draws; }
    int draws = 0;
};

class Compound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Measured once before the fake clock stops time.
        MeasureClockExactly();
        ASSERT_TRUE(GFX_EnsureSharedGeometry());
        fx.display->renderStateFlags |= 0x8;
        ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 24, kId, nullptr), kId);
        // Parameter 24001 is the opacity of the whole effect. At 1 the component alphas come
        // through unscaled.
        GFX_SetEffectFloatParam(fx.fixed(), kId, 24001, 1.0f);
        fx.SetFrameTime(1.0f / 30);
    }

    // The effect is looked up again on each call, so no pointer is kept across a removal.
    GFX_Effect* Effect() const { return GFX_FindEffect(fx.fixed(), kId); }
    GFX_CompoundEffect* Data() const { return static_cast<GFX_CompoundEffect*>(Effect()->data); }
    // Calls the renderer for this one effect directly, without going through the effect list.
    int Render() const { return GFX_RenderCompoundEffect(Effect(), Data()); }

    // Flag 1 makes the component draw. The last two arguments are the main material 3 and the fill
    // material 4.
    void AddQuad(GFX_QuadClass quadClass, int index, std::uint32_t flags = 1)
    {
        GFX_AddQuadComponent(quadClass, nullptr, kId, index, flags, 10, 20, 100, 50, 3, 4);
    }

    EffectsFixture fx;
};

TEST_F(Compound, InstallingReplacesAndDestroysTheOldComponent)
{
    const std::int64_t start = EffectsFixture::LiveBlocks();
    AddQuad(GFX_QuadClass::Bar, 3);
    EXPECT_EQ(EffectsFixture::LiveBlocks(), start + 1);
    GFX_Component* first = GFX_GetComponent(kId, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GFX_GetComponentParam(nullptr, kId, 3), 1.0f) << "a bar gauge's maximum starts at 1";
    AddQuad(GFX_QuadClass::Image, 3);
    // The count has not grown although a second component was allocated, so the first was freed.
    // The pointer in "first" is dangling from here on and must not be used.
    EXPECT_EQ(EffectsFixture::LiveBlocks(), start + 1);
    EXPECT_EQ(GFX_GetComponentParam(nullptr, kId, 3), 0.0f);
    GFX_RemoveEffectById(fx.fixed(), kId);
    // The count in "start" was taken when the effect's node and data already existed. Removing
    // them together with the component therefore ends two below it, not at it.
    EXPECT_EQ(EffectsFixture::LiveBlocks(), start - 2) << "the node, its data and its component are freed";
}

TEST_F(Compound, WrongIdsIndicesAndKindsDoNothing)
{
    ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 25, 21, nullptr), 21);
    AddQuad(GFX_QuadClass::Bar, 0);
    // Slot 0 acts as a witness: if a bad id or index were mapped onto it, its level would change
    // from 0.25.
    GFX_SetComponentLevel(nullptr, kId, 0, 0.25f);
    struct Row
    {
        std::int32_t id;
        std::int32_t index;
        const char* what;
    };
    const Row rows[] = {{kId, -1, "index -1"},
                        {kId, 64, "index 64"},
                        {21, 0, "a kind-25 effect"},
                        {22, 0, "a missing effect"},
                        {kId, 5, "an empty slot"}};
    for (const Row& row : rows)
    {
        const std::int64_t live = EffectsFixture::LiveBlocks();
        GFX_AddQuadComponent(GFX_QuadClass::Radial, nullptr, row.id, row.index, 1, 0, 0, 1, 1, 0, 0);
        GFX_AddObjectComponent(nullptr, row.id, row.index, 1);
        // Slot 5 is a valid place, so both installs succeed there and the second replaces the
        // first. The checks for "nothing happened" apply to the other rows only.
        if (row.index != 5)
        {
            EXPECT_EQ(EffectsFixture::LiveBlocks(), live) << row.what << ": the new component is destroyed";
            GFX_SetComponentLevel(nullptr, row.id, row.index, 0.75f);
            GFX_SetComponentFlags(nullptr, row.id, row.index, 0xFFFF, 0);
            GFX_SetComponentBytes(nullptr, row.id, row.index, 1, 2, 3);
            GFX_RestartComponent(nullptr, row.id, row.index);
            EXPECT_EQ(GFX_GetComponentLevel(nullptr, row.id, row.index), 0.0f) << row.what;
            EXPECT_EQ(GFX_GetComponentFlags(nullptr, row.id, row.index), 0u) << row.what;
            EXPECT_EQ(GFX_GetComponentParam(nullptr, row.id, row.index), 0.0f) << row.what;
            EXPECT_EQ(GFX_GetComponentValue2(nullptr, row.id, row.index), 0.0f) << row.what;
        }
    }
    // Slot 0 of the compound effect is untouched.
    EXPECT_EQ(GFX_GetComponentLevel(nullptr, kId, 0), 0.25f);
    EXPECT_EQ(GFX_GetComponentFlags(nullptr, kId, 0), 1u);
    ASSERT_NE(GFX_GetComponent(kId, 5), nullptr) << "an empty slot takes a component";
}

TEST_F(Compound, FlagsDecideWhatDraws)
{
    auto* counting = new CountingComponent(0);
    // The effect owns the component from here and frees it. The raw pointer stays usable because
    // slot 7 is not replaced before the fixture goes away.
    GFX_SetComponent(nullptr, kId, 7, counting);
    EXPECT_EQ(Render(), 1);
    EXPECT_EQ(counting->draws, 0);
    GFX_SetComponentFlags(nullptr, kId, 7, 1, 0);
    EXPECT_EQ(GFX_GetComponentFlags(nullptr, kId, 7), 1u);
    Render();
    EXPECT_EQ(counting->draws, 1);
    // The first mask is set and the second cleared, so 0x1 becomes 0x10. Without bit 0x1 the
    // component no longer draws, and the count stays at 1.
    GFX_SetComponentFlags(nullptr, kId, 7, 0x10, 0x1);
    EXPECT_EQ(GFX_GetComponentFlags(nullptr, kId, 7), 0x10u);
    Render();
    EXPECT_EQ(counting->draws, 1);
}

TEST_F(Compound, BytesSaturate)
{
    GFX_SetComponent(nullptr, kId, 1, new CountingComponent(0));
    struct Row
    {
        float flashMaterial, alpha, mainOverlay;
        int expectFlash, expectAlpha, expectMain;
    };
    // Values are cut to whole numbers, not rounded (12.7 gives 12, 99.9 gives 99), limited to 0 to
    // 255, and NaN gives 0. Each row overwrites all three bytes, so nothing carries over.
    const Row rows[] = {{1, 300, 2, 1, 255, 2},
                        {1, -5, 2, 1, 0, 2},
                        {kNaN, kNaN, kNaN, 0, 0, 0},
                        {12.7f, 99.9f, 1e20f, 12, 99, 255},
                        {-1e20f, 255, 256, 0, 255, 255}};
    for (const Row& row : rows)
    {
        GFX_SetComponentBytes(nullptr, kId, 1, row.flashMaterial, row.alpha, row.mainOverlay);
        const GFX_Component* c = GFX_GetComponent(kId, 1);
        EXPECT_EQ(c->flashMaterial, row.expectFlash) << row.alpha;
        EXPECT_EQ(c->alpha, row.expectAlpha) << row.alpha;
        EXPECT_EQ(c->mainOverlayMaterial, row.expectMain) << row.alpha;
    }
}

TEST_F(Compound, AnEmptyElementRendersAndInactiveComponentsStillFlash)
{
    EXPECT_EQ(Render(), 1);
    // Slot 63 is the last one. The component has no flags, so it is not drawn, yet its flash must
    // still rise during Render.
    GFX_SetComponent(nullptr, kId, 63, new CountingComponent(0));
    GFX_RestartComponent(nullptr, kId, 63);
    Render();
    EXPECT_GT(GFX_GetComponent(kId, 63)->flash, 0);
}

TEST_F(Compound, TheFlashRisesFallsAndStops)
{
    // Time moves only through Advance, so the phase of the flash does not depend on how fast the
    // test runs.
    FakeClockScope clock;
    CountingComponent c(GFX_CF_FLASH_WHOLE | GFX_CF_GLOW);
    const float dt = 1.0f / 30;
    // Without a flash the flash bits are cleared.
    GFX_ComponentUpdate(&c, dt);
    EXPECT_EQ(c.flags, 0u);
    c.flags = GFX_CF_FLASH_WHOLE | GFX_CF_GLOW;
    c.Restart();
    // Starting at -1 lets the first frame pass the "greater than" check even if the flash is still
    // 0.
    int previous = -1;
    bool fell = false;
    int frames = 0;
    // The limit of 60 frames, two seconds, ends the loop if the flash never stops. The first frame
    // always runs.
    for (; frames < 60 && (frames == 0 || c.FlashRunning()); ++frames)
    {
        GFX_ComponentUpdate(&c, dt);
        const double t = frames * dt;
        // Times between 0.48 and 0.52 are left out: frame 15 falls on the turn at 0.5 s, where
        // rounding decides whether it still rises or already falls.
        if (t < 0.48)
        {
            EXPECT_GT(c.flash, previous) << t;
            EXPECT_TRUE(c.flags & GFX_CF_RESTART) << t;
            EXPECT_FALSE(c.flags & GFX_CF_FALLING) << t;
        }
        else if (t > 0.52 && c.FlashRunning())
        {
            EXPECT_LT(c.flash, previous) << t;
            EXPECT_EQ(c.flags & (GFX_CF_RESTART | GFX_CF_FALLING), GFX_CF_FALLING) << t;
            fell = true;
        }
        if (t > 0.45 && t < 0.5)
        {
            // A rise of 255 in half a second is 17 per frame at 30 frames a second, and 14 such
            // steps make 238.
            EXPECT_GE(c.flash, 238) << t;
        }
        previous = c.flash;
        // The clock moves after the checks, so frame k is updated at k / 30 s from the restart.
        // The cast drops the fraction of a nanosecond.
        clock.Advance(static_cast<ULONGLONG>(dt * 1e9));
    }
    // Without this the test would pass even if no frame had gone through the falling checks.
    EXPECT_TRUE(fell);
    EXPECT_FALSE(c.FlashRunning());
    EXPECT_NEAR(frames * dt, 1.0, 0.1) << "a flash lasts about a second";
    EXPECT_EQ(c.flash, 0);
    EXPECT_EQ(c.flags, 0u) << "0x2, 0x4, 0x10000 and 0x20000 are cleared";

    // A restart every frame holds the peak.
    for (int k = 0; k < 40; ++k)
    {
        c.Restart();
        GFX_ComponentUpdate(&c, dt);
        clock.Advance(static_cast<ULONGLONG>(dt * 1e9));
    }
    EXPECT_EQ(c.flash, 255);

    // A long frame rises all the way without wrapping the byte.
    CountingComponent slow(0);
    slow.Restart();
    // At 255 per half second a step of 0.6 s would add 306, which would wrap to 50 in a byte. The
    // clock stands still between the two calls, so the second one rises again from the peak and
    // must stay at 255.
    GFX_ComponentUpdate(&slow, 0.6f);
    EXPECT_EQ(slow.flash, 255);
    GFX_ComponentUpdate(&slow, 0.6f);
    EXPECT_EQ(slow.flash, 255);
}

TEST_F(Compound, TheAlphaRule)
{
    struct Row
    {
        float opacity;
        std::uint8_t a, b;
        std::uint32_t flags;
        std::uint8_t flash;
        std::uint32_t expected;
    };
    // The rows fit a product divided by 256 and cut off: 255 x 128 / 256 gives 127 (0x7F), and a
    // second 128 gives 63 (0x3F). A component byte of 255 leaves the alpha alone, but a flash of
    // 255 still scales it, to 254 (0xFE). Opacity is limited to 0 to 1 first, with NaN as 0.
    const Row rows[] = {
        {1.0f, 255, 255, 0, 0, 0xFF000000},
        {0.5f, 255, 255, 0, 0, 0x7F000000},
        {1.0f, 128, 255, 0, 0, 0x7F000000},
        {1.0f, 128, 128, 0, 0, 0x3F000000},
        {2.0f, 255, 255, 0, 0, 0xFF000000},
        {-1.0f, 255, 255, 0, 0, 0},
        {kNaN, 255, 255, 0, 0, 0},
        // Visible only while flashing.
        {1.0f, 255, 255, 0x8000, 0, 0},
        {1.0f, 255, 255, 0x8000, 10, 0xFF000000},
        {1.0f, 255, 255, 0x8000 | 0x4, 128, 0x7F000000},
        {1.0f, 255, 255, 0x8000 | 0x4, 255, 0xFE000000},
        {1.0f, 200, 100, 0x8000 | 0x4, 255, 0x4D000000},
    };
    for (const Row& row : rows)
    {
        GFX_CompoundEffect data{};
        data.opacity = row.opacity;
        CountingComponent c(row.flags);
        c.flash = row.flash;
        EXPECT_EQ(GFX_ComponentAlpha(&data, &c, row.a, row.b), row.expected)
            << row.opacity << " " << int(row.a) << " " << int(row.b) << " " << row.flags << " " << int(row.flash);
    }
    GFX_CompoundEffect data{};
    data.opacity = 1.0f;
    CountingComponent c(0);
    c.flash = 255;
    // At the peak the flash colour is a half grey, 255 / 2 cut to 127 in each channel. The plain
    // colour below keeps its given red, green and blue and takes only the alpha from the rule.
    EXPECT_EQ(GFX_ComponentFlashColour(&data, &c), 0xFF7F7F7Fu);
    EXPECT_EQ(GFX_ComponentColour(&data, &c, 0x808080), 0xFF808080u);
}

// The bar, state icon, radial and image widgets built straight into the shared geometry.
class Widgets : public Compound
{
protected:
    void SetUp() override
    {
        Compound::SetUp();
        // This record is zeroed and separate from the effect's own data. Left at opacity 0, it
        // would make every alpha checked below 0.
        data.opacity = 1.0f;
    }
    // These read whatever the latest build or pass left in the shared geometry, so a check must
    // come before the next one.
    static MATH_Vector V(int i) { return GFX_SharedGeometry()->positions[i]; }
    static const DISP_Element& E(int e) { return GFX_SharedGeometry()->elements[e]; }

    GFX_CompoundEffect data{};
    // The place in pixels that is handed to Build. The expected coordinates come from it and not
    // from the 0, 0, 1, 1 given to the constructors.
    const GFX_QuadComponent::Rect rect{10, 20, 100, 50};
};

TEST_F(Widgets, TheBarGrowsWithItsMaximum)
{
    GFX_BarComponent bar(1, 0, 0, 1, 1, 3, 4, GFX_BAR_GAUGE_SHAPE);
    struct Row
    {
        float maximum;
        float length;
    };
    // The bar is one rect width, 100, at a maximum of 0.4 and gains three widths per unit: 1.4
    // gives 100 + 300 and 2.4 gives 100 + 600.
    for (const Row row : {Row{0.4f, 100}, Row{1.4f, 400}, Row{2.4f, 700}})
    {
        bar.param = row.maximum;
        ASSERT_EQ(bar.Build(&data, rect), 12);
        EXPECT_NEAR(V(2).x - V(0).x, row.length, 1e-3) << row.maximum;
        EXPECT_NEAR(V(3).y - V(2).y, 50, 1e-4);
    }
    // Level 0 keeps the soft edge: the fill ends at the left edge, its transparent end 0.03 further on.
    bar.level = 0.0f;
    bar.Build(&data, rect);
    EXPECT_FLOAT_EQ(V(6).x, 10.0f);
    EXPECT_FLOAT_EQ(V(4).x, 13.0f);
    // Colours are offset by one from positions, so colours[1 + i] belongs to vertex i. Vertex 4 is
    // the transparent end and vertex 6 the opaque fill end.
    EXPECT_EQ(GFX_SharedGeometry()->colours[1 + 4] >> 24, 0u);
    EXPECT_EQ(GFX_SharedGeometry()->colours[1 + 6] >> 24, 255u);
    // Pass8 reuses element 0 for the fill and its material 4, so the element has to be read after
    // the pass and before the next build.
    ASSERT_TRUE(bar.Pass8(&data));
    EXPECT_EQ(E(0).faceCount, 4u) << "the fill inside the left cap";
    EXPECT_EQ(E(0).materialNumber, 4u);
    // A NaN level counts as 0 rather than reaching the vertices.
    bar.level = kNaN;
    bar.Build(&data, rect);
    EXPECT_FLOAT_EQ(V(6).x, 10.0f);
    bar.level = 0.9f;
    bar.Build(&data, rect);
    ASSERT_TRUE(bar.Pass8(&data));
    EXPECT_EQ(E(0).faceCount, 6u) << "the fill past the left cap";
}

TEST_F(Widgets, TheBarsGlowQuadGrowsFromItsThreshold)
{
    GFX_BarComponent bar(1 | GFX_CF_GLOW, 0, 0, 1, 1, 3, 4, GFX_BAR_GAUGE_SHAPE);
    // The glow needs a flash in progress as well as its flag, so the flash is set by hand to its
    // peak.
    bar.flash = 255;
    bar.mainOverlayMaterial = 6;
    struct Row
    {
        float level;
        float width;
        bool glowElement;
    };
    // The width grows by 800 per unit of level above 0.35: 0.375 gives 20 and 0.4 gives 40. At the
    // threshold itself the width is 0 and no glow element is added.
    for (const Row row : {Row{0.3f, 0, false}, Row{0.35f, 0, false}, Row{0.375f, 20, true}, Row{0.4f, 40, true}})
    {
        bar.level = row.level;
        // The glow adds four vertices to the bar's twelve, even when its width is 0.
        ASSERT_EQ(bar.Build(&data, rect), 16);
        EXPECT_NEAR(V(14).x - V(12).x, row.width, 1e-3) << row.level;
        EXPECT_NEAR((V(12).x + V(14).x) / 2, V(6).x, 1e-3) << "about the fill end";
        ASSERT_TRUE(bar.Pass9(&data));
        EXPECT_EQ(GFX_SharedGeometry()->elementCount, row.glowElement ? 2u : 1u) << row.level;
        if (row.glowElement)
        {
            EXPECT_EQ(E(1).materialNumber, 31u);
        }
    }
}

TEST_F(Widgets, StateIcons)
{
    struct Row
    {
        float param;
        int state;
        std::uint32_t material0;
        std::uint32_t faces0;
        std::uint32_t elements;
    };
    // The parameter is rounded, so 2.8 is state 3 and takes material 3 + 3 = 6. State 10 needs two
    // elements, the base material 3 and then 3 + 10 = 13. Negative values, 16 and NaN count as
    // state 0, drawn with the base material and four faces.
    const Row rows[] = {{2.8f, 3, 3 + 3, 2, 1}, {-1, 0, 3, 4, 1}, {0, 0, 3, 4, 1},
                        {10, 10, 3, 2, 2},      {16, 0, 3, 4, 1}, {kNaN, 0, 3, 4, 1}};
    for (const Row& row : rows)
    {
        GFX_StateIconComponent icon(1, 0, 0, 1, 1, 3, GFX_NO_MATERIAL, 0);
        icon.param = row.param;
        EXPECT_EQ(icon.State(), row.state) << row.param;
        ASSERT_EQ(icon.Build(&data, rect), 6);
        EXPECT_EQ(E(0).materialNumber, row.material0) << row.param;
        EXPECT_EQ(E(0).faceCount, row.faces0) << row.param;
        ASSERT_EQ(GFX_SharedGeometry()->elementCount, row.elements) << row.param;
        if (row.elements == 2)
        {
            EXPECT_EQ(E(1).materialNumber, 3u + 10) << row.param;
        }
    }
    // The flash column: only its first two triangles at state 8.
    for (const float param : {8.0f, 7.0f})
    {
        GFX_StateIconComponent icon(1, 0, 0, 1, 1, 3, GFX_NO_MATERIAL, 0);
        icon.param = param;
        icon.flash = 100;
        icon.mainOverlayMaterial = 9;
        // A running flash with an overlay material adds three vertices for the column, which
        // starts two rect widths right of the icon, at 10 + 200.
        ASSERT_EQ(icon.Build(&data, rect), 9);
        EXPECT_FLOAT_EQ(V(6).x, 10 + 200.0f);
        ASSERT_TRUE(icon.Pass9(&data));
        EXPECT_EQ(E(0).faceCount, param == 8.0f ? 2u : 4u);
        EXPECT_EQ(E(0).materialNumber, 9u);
    }
}

TEST_F(Widgets, RadialGauges)
{
    struct Row
    {
        bool isSigned;
        float level;
        int vertices;
        float cornerX; // x of the corners passed, 0 for none
    };
    // A plain gauge takes levels from 0 up, so -0.5 gives nothing. A signed gauge fills towards
    // either side, with its corners at 10 + 50 = 60 or 10 - 50 = -40. Levels close to a full turn,
    // or past it, give the whole square of ten vertices, and NaN gives none.
    const Row rows[] = {{false, 0.5f, 7, 60},  {false, 0.975f, 10, 0}, {false, 1.5f, 10, 0},  {false, 0, 0, 0},
                        {false, kNaN, 0, 0},   {false, -0.5f, 0, 0},   {true, -0.5f, 7, -40}, {true, 0.5f, 7, 60},
                        {true, 0.999f, 10, 0}, {true, -2.0f, 10, 0},   {true, kNaN, 0, 0}};
    for (const Row& row : rows)
    {
        GFX_RadialComponent radial(1, 0, 0, 1, 1, 3, 4, row.isSigned);
        radial.level = row.level;
        ASSERT_EQ(radial.Build(&data, rect), row.vertices) << row.isSigned << " " << row.level;
        if (row.vertices == 0)
        {
            continue;
        }
        // The vertices form a fan around vertex 0, so n vertices make n - 2 triangles.
        EXPECT_EQ(E(0).faceCount, static_cast<std::uint32_t>(row.vertices - 2));
        // For this widget the rect's x and y are the centre, not the corner. The edges are
        // therefore 50 away in x and 25 in y.
        EXPECT_FLOAT_EQ(V(0).x, 10.0f);
        EXPECT_FLOAT_EQ(V(0).y, 20.0f);
        for (int i = 1; i < row.vertices; ++i)
        {
            const MATH_Vector v = V(i);
            // A vertex passes if it lies on either pair of edge lines. This does not prove that it
            // is within the square, only that it was pushed out to a border line.
            const bool onEdge =
                std::fabs(std::fabs(v.x - 10) - 50) < 1e-3 || std::fabs(std::fabs(v.y - 20) - 25) < 1e-3;
            EXPECT_TRUE(onEdge) << row.level << " vertex " << i;
        }
        const std::uint32_t* colours = GFX_SharedGeometry()->colours;
        if (row.cornerX != 0)
        {
            // Top centre, the two corners on the uncovered side, the bottom centre.
            EXPECT_NEAR(V(2).x, 10, 1e-3);
            EXPECT_NEAR(V(3).x, row.cornerX, 1e-3);
            EXPECT_NEAR(V(4).x, row.cornerX, 1e-3);
            EXPECT_NEAR(V(5).x, 10, 1e-3);
            EXPECT_NEAR(V(5).y, 45, 1e-3);
            // Vertices 1 and 6 are the first and last on the rim. They are transparent so that
            // both ends of the covered part fade out.
            EXPECT_EQ(colours[1 + 1] >> 24, 0u) << "soft edge";
            EXPECT_EQ(colours[1 + 6] >> 24, 0u) << "soft edge";
            EXPECT_EQ(colours[1 + 2] >> 24, 255u);
        }
        else
        {
            EXPECT_EQ(colours[1 + 1] >> 24, 255u) << "the whole square has no soft edge";
        }
    }
    GFX_RadialComponent tinted(1 | GFX_CF_DEPTH_A, 0, 0, 1, 1, 3, 4, false);
    tinted.level = 0.5f;
    // A flash and an overlay material are both present, so the flag alone can be the reason that
    // Pass9 declines below.
    tinted.flash = 200;
    tinted.mainOverlayMaterial = 5;
    tinted.Build(&data, rect);
    EXPECT_EQ(GFX_SharedGeometry()->colours[1], 0xFF608000u);
    EXPECT_FALSE(tinted.Pass9(&data)) << "no flash overlay with 0x1000";
}

TEST_F(Widgets, TheImageQuadTurnsItsTexture)
{
    for (const std::uint32_t flags : {1u, 1u | GFX_CF_TURN})
    {
        GFX_ImageComponent image(flags, 0, 0, 1, 1, 3, GFX_NO_MATERIAL, 0);
        const float texture[4] = {0.25f, 0.0f, 0.75f, 1.0f};
        image.SetParams4(texture);
        ASSERT_EQ(image.Build(&data, rect), 4);
        // Turning shifts the texture coordinate indices by one corner, modulo 4, while the vertex
        // indices stay. The picture turns on an unmoved quad.
        const int k = (flags & GFX_CF_TURN) ? 1 : 0;
        const DISP_Face& first = E(0).faces[0];
        const DISP_Face& second = E(0).faces[1];
        EXPECT_EQ(first.coordinates[0], k);
        EXPECT_EQ(first.coordinates[1], 1 + k);
        EXPECT_EQ(first.coordinates[2], (2 + k) % 4);
        EXPECT_EQ(second.coordinates[2], (3 + k) % 4);
        EXPECT_EQ(first.vertices[1], 1);
        const float* uv = GFX_SharedGeometry()->coordinates;
        // The first corner gets u 0.25 with v 1, and the opposite corner u 0.75 with v 0.
        EXPECT_EQ(uv[0], 0.25f);
        EXPECT_EQ(uv[1], 1.0f);
        EXPECT_EQ(uv[4], 0.75f);
        EXPECT_EQ(uv[5], 0.0f);
        EXPECT_FALSE(image.Pass8(&data)) << "no fill material";
    }
    GFX_ImageComponent tinted(1 | GFX_CF_TINT, 0, 0, 1, 1, 3, 4, 0);
    tinted.level = 0.5f;
    tinted.Build(&data, rect);
    // The tint has to be checked before Pass8, which writes its own colour into the same slot.
    EXPECT_EQ(GFX_SharedGeometry()->colours[1], 0xFF47575Fu);
    ASSERT_TRUE(tinted.Pass8(&data));
    // 255 x 127 / 256 is 126.5, cut to 126, which is the alpha 0x7E.
    EXPECT_EQ(GFX_SharedGeometry()->colours[1], 0x7E000080u) << "level 0.5 is 127 of 255";
}

TEST_F(Compound, AQuadDrawsItsWidgetThenItsPassesInOrder)
{
    DrawRecorder recorder;
    GFX_AddQuadComponent(GFX_QuadClass::Bar, nullptr, kId, 2, 1 | GFX_CF_FLASH_WHOLE, 0, 0, 100, 50, 3, 4);
    // The bytes are the flash material 5, full alpha and the overlay material 6.
    GFX_SetComponentBytes(nullptr, kId, 2, 5, 255, 6);
    // At 0.9 the fill reaches past the left cap, which is why the third draw has six faces.
    GFX_SetComponentLevel(nullptr, kId, 2, 0.9f);
    // The passes for the flash materials 5 and 6 need a running flash, so the component is
    // restarted before the render.
    GFX_RestartComponent(nullptr, kId, 2);
    const std::uint32_t drawFlags = fx.display->baseRenderFlags;
    Render();
    ASSERT_EQ(recorder.draws().size(), 4u);
    // The widget's own material 3 comes first, then pass 7 with the flash material, pass 8 with
    // the fill and pass 9 with the overlay.
    const std::uint32_t materials[] = {3, 5, 4, 6};
    const std::uint32_t faces[] = {6, 6, 6, 6};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(recorder.draws()[k].object, GFX_SharedObject());
        ASSERT_EQ(recorder.draws()[k].materials.size(), 1u);
        EXPECT_EQ(recorder.draws()[k].materials[0], materials[k]) << k;
        EXPECT_EQ(recorder.draws()[k].faces[0], faces[k]) << k;
    }
    // The passes may change the display's render flags while drawing, but the old value must be
    // back afterwards.
    EXPECT_EQ(fx.display->baseRenderFlags, drawFlags);
    // Without a main material only the passes draw; flag 0x10000 cleared with the flash keeps pass 7 out.
    recorder.draws().clear();
    // The first four values are the place and the last two the materials. With 255 as main
    // material the widget itself is not drawn, while fill 4 remains.
    GFX_SetComponentParams6(nullptr, kId, 2, 0, 0, 100, 50, 255, 4);
    GFX_SetComponentFlags(nullptr, kId, 2, 0, GFX_CF_FLASH_WHOLE);
    Render();
    ASSERT_EQ(recorder.draws().size(), 2u);
    EXPECT_EQ(recorder.draws()[0].materials[0], 4u);
    EXPECT_EQ(recorder.draws()[1].materials[0], 6u);
}

TEST_F(Compound, AQuadsPlaceIsAFractionOfTheViewFromItsTopLeftCorner)
{
    DrawRecorder recorder;
    std::vector<MATH_Vector> corners;
    // The corners are copied during the draw, because the shared geometry belongs to whichever
    // widget was built last.
    recorder.onDraw = [&corners](OBJ_GameObject*)
    {
        const DISP_Geometry* geometry = GFX_SharedGeometry();
        corners.assign(geometry->positions, geometry->positions + 4);
    };
    DISP_Camera& camera = fx.display->camera;
    // A view that does not start at 0 and is smaller than the screen shows that both the offset
    // and the size are used.
    camera.originX = 40;
    camera.originY = 30;
    camera.viewWidth = 320;
    camera.viewHeight = 240;
    const float origin[3] = {0.0625f, 0.125f, 80};
    GFX_SetEffectVectorParam(fx.fixed(), kId, 24200, origin);
    GFX_AddQuadComponent(GFX_QuadClass::Image, nullptr, kId, 0, 1, 0.25f, 0.5f, 0.125f, 0.25f, 3, 255);
    Render();
    ASSERT_EQ(recorder.draws().size(), 1u);
    // x: (0.25 + 0.0625) x 320 + 40 = 140, 40 wide; y: (0.5 + 0.125) x 240 + 30 = 180, 60 high.
    const MATH_Vector expected[4] = {{140, 180, 1}, {140, 240, 1}, {180, 240, 1}, {180, 180, 1}};
    ASSERT_EQ(corners.size(), 4u);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(corners[k].x, expected[k].x) << k;
        EXPECT_FLOAT_EQ(corners[k].y, expected[k].y) << k;
    }
}

// An object whose visual is a geometry with one element and a material of two levels.
class ObjectComponents : public Compound
{
protected:
    void SetUp() override
    {
        Compound::SetUp();
        m_material = TEST_NewMaterial(levels, 2);
        // The fixture holds its own reference on the material, the list and the geometry, and
        // TearDown gives back one for each.
        DISP_RetainGraphicObject(&m_material->header);
        m_list = MAT_ListNewEmpty();
        DISP_RetainGraphicObject(&m_list->header);
        m_geometry = DISP_Geometry_Create(0, 0, 1, 0);
        DISP_RetainGraphicObject(&m_geometry->header);
        object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
        // The visual's pointers are set without taking a reference. TearDown therefore clears them
        // before removing the object, or the removal could release references nobody took.
        object->base->visual->graphicObject = &m_geometry->header;
        object->base->visual->material = &m_material->header;
        object->matrices[0].m[3][0] = 100;
        object->matrices[0].m[3][1] = 200;
        object->matrices[0].m[3][2] = 300;
    }
    void TearDown() override
    {
        // The effect goes first, since its component still refers to the object removed below.
        GFX_RemoveEffectById(fx.fixed(), kId);
        object->base->visual->graphicObject = nullptr;
        object->base->visual->material = nullptr;
        OBJ_GameObject_Remove(object, 0);
        // The levels are an array inside the fixture, so they are detached before the release and
        // cannot be freed with the material.
        m_material->levels = nullptr;
        // The list may still name the material without holding a reference to it, so it is emptied
        // before either is released.
        MAT_ListSetCount(m_list, 0);
        DISP_ReleaseGraphicObject(&m_material->header);
        DISP_ReleaseGraphicObject(&m_list->header);
        DISP_ReleaseGraphicObject(&m_geometry->header);
    }
    // The alpha is the five bits from 11 to 15 of the word, so its largest value is 31.
    static std::uint32_t Alpha(const MAT_Level& level) { return level.parameter >> 11 & 31; }

    MAT_Level levels[2]{};
    OBJ_GameObject* object = nullptr;
    MAT_Material* m_material = nullptr;
    MAT_MaterialList* m_list = nullptr;
    DISP_Geometry* m_geometry = nullptr;
};

TEST_F(ObjectComponents, TheLevelClassWritesItsAlphaIntoTheLastLevel)
{
    struct Row
    {
        float level;
        float opacity;
        std::uint32_t flags;
        std::uint32_t first;
        std::uint32_t last;
    };
    // The alpha is opacity times 31, cut off, and the last level is also scaled by the component's
    // level: 0.5 gives 15, and 0.5 x 0.5 gives 7. Flag 0x100 applies the level to the first one
    // too. Both factors are limited to 0 to 1, with NaN as 0.
    const Row rows[] = {{0.5f, 1.0f, 1, 31, 15}, {2.0f, 1.0f, 1, 31, 31}, {-1.0f, 1.0f, 1, 31, 0},
                        {0.5f, 0.5f, 1, 15, 7},  {kNaN, 1.0f, 1, 31, 0},  {0.5f, 1.0f, 0x101, 15, 15},
                        {1.0f, 3.0f, 1, 31, 31}};
    for (const Row& row : rows)
    {
        // The alpha bits start at 0 and the others at 1, so a missing write and a write that
        // spills over both show.
        levels[0].parameter = levels[1].parameter = 0xFFFF07FF;
        GFX_AddObjectLevelComponent(object, kId, 0, row.flags);
        GFX_SetComponentLevel(nullptr, kId, 0, row.level);
        GFX_SetEffectFloatParam(fx.fixed(), kId, 24001, row.opacity);
        Render();
        EXPECT_EQ(Alpha(levels[0]), row.first) << row.level << " " << row.opacity;
        EXPECT_EQ(Alpha(levels[1]), row.last) << row.level << " " << row.opacity;
        EXPECT_EQ(levels[1].parameter & ~0xF800u, 0xFFFF07FFu & ~0xF800u) << "other bits stay";
    }
}

TEST_F(ObjectComponents, ABlendedValueGoesIntoThePackedWord)
{
    // Bit 30 is expected to be cleared by the write, and bit 0 to survive it.
    levels[1].flags = 0x40000001;
    levels[1].uWord = 0x80010001;
    // The two floats are the ends of the blend, so level 0.25 gives 0 + 0.25 x 2 = 0.5.
    GFX_AddObjectBlendComponent(object, kId, 0, 1, 0.0f, 2.0f);
    GFX_SetComponentLevel(nullptr, kId, 0, 0.25f);
    Render();
    EXPECT_EQ(levels[1].flags, 0x00000001u);
    // 0.5f is 0x3F000000: bits 17-31 go into bits 1-15, bit 0 and bits 16-31 stay.
    EXPECT_EQ(levels[1].uWord, 0x80010000u | (0x3F000000u >> 16) | 1u);
    EXPECT_EQ(levels[0].uWord, 0u) << "only the last level without 0x100";
}

TEST_F(ObjectComponents, MultiMaterialsAreWalkedThroughTheElements)
{
    object->base->visual->material = &m_list->header;
    levels[0].parameter = levels[1].parameter = 0;
    GFX_AddObjectComponent(object, kId, 0, 1);
    GFX_SetEffectFloatParam(fx.fixed(), kId, 24001, 0.5f);
    // No sub-materials: nothing is written and nothing divides by 0.
    Render();
    EXPECT_EQ(levels[1].parameter, 0u);
    // Slot 0 of the list stays empty and slot 1 names the material, so only an element that
    // resolves to 1 changes the levels.
    MAT_ListSetCount(m_list, 2);
    m_list->subMaterials[1] = &m_material->header;
    m_geometry->elements[0].materialNumber = 3; // 3 modulo 2 names the material
    Render();
    // A plain object component has no level of its own to apply, so both levels get the effect's
    // opacity, 0.5 x 31 cut to 15.
    EXPECT_EQ(Alpha(levels[0]), 15u);
    EXPECT_EQ(Alpha(levels[1]), 15u);
}

TEST_F(ObjectComponents, TheDrawPlacesTheObjectAndRestoresIt)
{
    DrawRecorder recorder;
    const MATH_Matrix matrix = object->matrices[0];
    // A flag already present shows that the draw adds 0x2 to the object's flags, giving 0x42, and
    // later restores the old value instead of clearing the word.
    object->secondFlags = 0x40;
    GFX_AddObjectComponent(object, kId, 0, 1);
    const float origin[3] = {0.25f, 0.5f, 9};
    GFX_SetEffectVectorParam(fx.fixed(), kId, 24200, origin);
    Render();
    ASSERT_EQ(recorder.draws().size(), 1u);
    EXPECT_EQ(recorder.draws()[0].object, object);
    EXPECT_EQ(recorder.draws()[0].secondFlags, 0x42u);
    // The origin is added to the object's place in x and z, 100 + 0.25 and 300 + 9, but replaces
    // the 200 in y.
    EXPECT_FLOAT_EQ(recorder.draws()[0].translation.x, 100.25f);
    EXPECT_FLOAT_EQ(recorder.draws()[0].translation.y, 0.5f) << "y is set, not moved";
    EXPECT_FLOAT_EQ(recorder.draws()[0].translation.z, 309);
    EXPECT_EQ(object->secondFlags, 0x40u);
    EXPECT_EQ(std::memcmp(&object->matrices[0], &matrix, sizeof matrix), 0);

    // On the screen: the origin is a place in fractions of the 640 x 480 view, its depth scaled by the
    // flags.
    GFX_SetEffectFlag(fx.fixed(), kId, 8, 1);
    struct Row
    {
        std::uint32_t flags;
        float factor;
    };
    // One depth flag multiplies by the square root of 2 and the other by 2. Together they give 4,
    // which is not the product of the two.
    for (const Row row :
         {Row{0, 1}, Row{GFX_CF_DEPTH_A, 1.4142135f}, Row{GFX_CF_DEPTH_B, 2}, Row{GFX_CF_DEPTH_A | GFX_CF_DEPTH_B, 4}})
    {
        recorder.draws().clear();
        // The clear mask covers all bits and the new flags still arrive, so clearing happens
        // before setting. This removes the depth flags of the previous row.
        GFX_SetComponentFlags(nullptr, kId, 0, 1 | row.flags, 0xFFFFFFFF);
        Render();
        ASSERT_EQ(recorder.draws().size(), 1u);
        // The place is 0.25 x 640 = 160 and 0.5 x 480 = 240 in pixels, at the scaled depth of 9.
        const MATH_Vector expected = GFX_ViewToWorld(160, 240, 9 * row.factor);
        EXPECT_FLOAT_EQ(recorder.draws()[0].translation.x, 100 + expected.x) << row.factor;
        EXPECT_FLOAT_EQ(recorder.draws()[0].translation.y, expected.y) << row.factor;
        EXPECT_FLOAT_EQ(recorder.draws()[0].translation.z, 300 + expected.z) << row.factor;
    }
    // A second value shifts it along the view by that fraction of its width.
    recorder.draws().clear();
    GFX_SetComponentFlags(nullptr, kId, 0, 1, 0xFFFFFFFF);
    GFX_SetComponentValue2(nullptr, kId, 0, 0.125f);
    Render();
    ASSERT_EQ(recorder.draws().size(), 1u);
    // The second value adds 0.125 x 640 = 80 pixels to 160, giving 240 across.
    EXPECT_FLOAT_EQ(recorder.draws()[0].translation.x, 100 + GFX_ViewToWorld(240, 240, 9).x);
}

TEST_F(ObjectComponents, AForgottenObjectDrawsNothingAndKeepsItsSlot)
{
    DrawRecorder recorder;
    GFX_AddObjectComponent(object, kId, 4, 1);
    GFX_RestartComponent(nullptr, kId, 4);
    // The component must drop its pointer to the object but stay installed. The render that
    // follows then skips the draw and still advances the flash.
    GFX_ForgetObject(object);
    Render();
    EXPECT_TRUE(recorder.draws().empty());
    ASSERT_NE(GFX_GetComponent(kId, 4), nullptr);
    EXPECT_GT(GFX_GetComponent(kId, 4)->flash, 0) << "it still flashes";
}

} // namespace compound_test
