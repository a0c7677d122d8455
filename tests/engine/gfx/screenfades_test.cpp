/*
 * Checks the full-screen effects: a fade, a blend of two colours, a window mask and an iris of
 * eight blades. Most tests fill a record by hand, call its render function and read the result
 * back, either as the text of the driver's rectangle calls or as vertices left in the shared
 * geometry. A record carries its own clock, so a test reaches a moment by setting the clock under
 * a zero frame time or by stepping the frame time. The render functions return 1 while an effect
 * runs and 0 once it is over. Taking the recorder's lines empties it, which keeps the steps apart.
 */
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/screenfades.h"
#include "engine/gfx/sharedgeometry.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/recording_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace screenfades_test
{
// Builds the text logged for a rectangle over the whole view, so that a complete call compares as
// one string. The %08x keeps leading zeros, as in 0x00102030.
std::string Rect(std::uint32_t colour, int mode)
{
    char line[64];
    std::snprintf(line, sizeof line, "v_DrawRect(0, 0, 1, 1, 0x%08x, %d)", colour, mode);
    return line;
}

class ScreenFades : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GFX_EnsureSharedGeometry());
        // The render functions are called here outside an effect pass, so the bit that gets the
        // shared object drawn at once is set by hand.
        fx.display->renderStateFlags |= 0x8;
        // Drops whatever set-up logged, because the tests compare the complete list of lines.
        RecordingDriver_Take();
    }

    MATH_Vector Vertex(int i) const { return GFX_SharedGeometry()->positions[i]; }

    EffectsFixture fx;
};

TEST_F(ScreenFades, TheFadeRisesHoldsAndFalls)
{
    GFX_ScreenFade fade{0x00102030, 0.5f, 1.0f, 0.5f, 0.0f};
    struct Row
    {
        float clock;
        int alpha; // -1: finished
    };
    // The phases end at 0.5, 1.5 and 2.0 s. At 0.25 the fade is half risen: 0.25 / 0.5 * 255 =
    // 127.5, cut to 127. At 1.75 it has half fallen and gives 127 again. Clock 1.5 is the last
    // moment of full colour.
    const Row rows[] = {{0.25f, 127}, {0.5f, 255}, {1.0f, 255}, {1.5f, 255}, {1.75f, 127}, {2.01f, -1}};
    fx.SetFrameTime(0.0f);
    for (const Row& row : rows)
    {
        fade.clock = row.clock;
        const int result = GFX_RenderScreenFade(nullptr, &fade);
        if (row.alpha < 0)
        {
            EXPECT_EQ(result, 0) << row.clock;
            EXPECT_TRUE(RecordingDriver_Take().empty());
            continue;
        }
        EXPECT_EQ(result, 1) << row.clock;
        // The record's colour has a zero top byte, and the fade puts its own alpha there.
        const std::uint32_t colour = std::uint32_t(row.alpha) << 24 | 0x102030;
        EXPECT_EQ(RecordingDriver_Take(), (std::vector<std::string>{Rect(colour, 1)})) << row.clock;
    }
    // Without fade-in the first frame is already opaque, and the clock moves on by the frame time.
    GFX_ScreenFade instant{0xFF000000, 0.0f, 0.5f, 1.0f, 0.0f};
    fx.SetFrameTime(0.25f);
    GFX_RenderScreenFade(nullptr, &instant);
    EXPECT_EQ(RecordingDriver_Take(), (std::vector<std::string>{Rect(0xFF000000, 1)}));
    EXPECT_EQ(instant.clock, 0.25f);
}

TEST_F(ScreenFades, AFadeInTheFixedListIsRemovedOnceFinished)
{
    ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 25, 1023, nullptr), 1023);
    GFX_SetEffectFloatParam(fx.fixed(), 1023, 25000, 0.5f);
    GFX_SetEffectFloatParam(fx.fixed(), 1023, 25001, 1.0f);
    GFX_SetEffectFloatParam(fx.fixed(), 1023, 25002, 0.5f);
    fx.SetFrameTime(0.25f);
    int frames = 0;
    // The bound of 20 ends the loop should the effect stay in the list. Steps of 0.25 s add up
    // exactly in floating point, so the frame count does not hang on rounding.
    while (fx.fixed()->head && frames < 20)
    {
        GFX_RenderEffects(fx.fixed(), 1);
        ++frames;
    }
    // Eight drawn frames up to 2 s, one that finishes it, one that removes it.
    EXPECT_EQ(frames, 10);
}

TEST_F(ScreenFades, TheBlendWalksItsPhases)
{
    // A phase lasts up to its end: zero durations still draw colour A at clock 0, and end just after.
    fx.SetFrameTime(0.0f);
    // After the two colours come the delay, rise, hold, fall and final hold in seconds, and then
    // the clock.
    GFX_ScreenBlend zero{0xFF000000, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0, 0.055f};
    EXPECT_EQ(GFX_RenderScreenBlend(nullptr, &zero), 1);
    EXPECT_EQ(RecordingDriver_Take().size(), 1u);
    zero.clock = 0.001f;
    EXPECT_EQ(GFX_RenderScreenBlend(nullptr, &zero), 0);
    EXPECT_TRUE(RecordingDriver_Take().empty());

    struct Row
    {
        float clock;
        std::uint32_t colour;
    };
    // Delay 1, rise 2, hold 1, fall 2, final hold 1; colour A black, colour B white.
    const Row rows[] = {{0.5f, 0xFF000000}, {2.0f, 0xFF7F7F7F}, {3.0f, 0xFFFFFFFF}, {3.5f, 0xFFFFFFFF},
                        {5.0f, 0xFF7F7F7F}, {6.5f, 0xFF000000}, {7.0f, 0xFF000000}};
    // The phases end at 1, 3, 4, 6 and 7 s. Clock 2.0 is halfway up the rise and 5.0 halfway down
    // the fall, hence 0x7F in the colour channels. 7.0 is the end itself and still draws colour A.
    for (const Row& row : rows)
    {
        GFX_ScreenBlend blend{0xFF000000, 0xFFFFFFFF, 1, 2, 1, 2, 1, row.clock, 0.055f};
        EXPECT_EQ(GFX_RenderScreenBlend(nullptr, &blend), 1);
        const std::vector<std::string> lines = RecordingDriver_Take();
        ASSERT_EQ(lines.size(), 1u);
        // If the logged text does not match up to the colour, this stays 0 and the alpha check
        // below fails.
        unsigned colour = 0;
        std::sscanf(lines[0].c_str(), "v_DrawRect(0, 0, 1, 1, 0x%x, 0)", &colour);
        // The display's lerp works in sevenths of a bit: within 8 of the exact blend.
        for (int shift = 0; shift < 32; shift += 8)
        {
            // The bytes are compared one by one, since a tolerance of 8 on the whole word would
            // reach no further than the lowest channel.
            EXPECT_NEAR(int(colour >> shift & 0xFF), int(row.colour >> shift & 0xFF), 8) << row.clock;
        }
    }
    GFX_ScreenBlend done{0, 0, 1, 2, 1, 2, 1, 7.5f, 0};
    EXPECT_EQ(GFX_RenderScreenBlend(nullptr, &done), 0);
}

TEST_F(ScreenFades, ADriverWithoutTheRectangleSlotGetsNoCall)
{
    // Both records below have a hold of 1 s and stand at clock 0. They must still report that they
    // are running, so an effect's life does not depend on what the driver can draw.
    fx.display->driver.v_DrawRect = nullptr;
    GFX_ScreenFade fade{0, 0, 1, 0, 0};
    EXPECT_EQ(GFX_RenderScreenFade(nullptr, &fade), 1);
    GFX_ScreenBlend blend{0, 0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(GFX_RenderScreenBlend(nullptr, &blend), 1);
}

// Adds nothing to the fade fixture but a suite name of its own; the set-up and Vertex are shared.
class WindowMask : public ScreenFades
{
};

TEST_F(WindowMask, ACentredWindowIsHalfTheViewOnAnyViewOffset)
{
    for (const float left : {0.0f, 100.0f})
    {
        fx.display->camera.originX = static_cast<std::int32_t>(left);
        fx.display->camera.originY = 50;
        // With both flags set, left and top give the window's size as fractions of the view: 0.5 *
        // 640 = 320 wide, leaving (640 - 320) / 2 = 160 on either side. The first render writes
        // all four edges back in pixels, view offset included, and clears the flags, so a later
        // frame does not convert them again.
        GFX_WindowMask mask{};
        mask.maskFlags = GFX_MASK_CENTRED | GFX_MASK_FRACTIONS;
        mask.left = 0.5f;
        mask.top = 0.5f;
        EXPECT_EQ(GFX_RenderWindowMask(nullptr, &mask), 1);
        EXPECT_EQ(mask.maskFlags, 0);
        EXPECT_EQ(mask.left, left + 160);
        EXPECT_EQ(mask.right, left + 480);
        EXPECT_EQ(mask.top, 50 + 120);
        EXPECT_EQ(mask.bottom, 50 + 360);
        // Vertices 4 and 6: the window's corners.
        EXPECT_EQ(Vertex(4).x, left + 160);
        EXPECT_EQ(Vertex(6).y, 50 + 360);
        EXPECT_FLOAT_EQ(Vertex(0).z, 0.1f);
    }
}

TEST_F(WindowMask, OpeningWaitsForItsDelayThenGrowsTheWindow)
{
    GFX_WindowMask mask{};
    mask.maskFlags = GFX_MASK_OPENING;
    mask.left = 100;
    mask.top = 100;
    mask.right = 300;
    mask.bottom = 200;
    mask.openingDelay = 1.0f;
    mask.openingTime = 1.0f;
    fx.SetFrameTime(0.25f);
    // Used as a marker: drawing the mask would reserve vertices and so overwrite the 0.
    GFX_SharedGeometry()->vertexCount = 0;
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_EQ(GFX_RenderWindowMask(nullptr, &mask), 1);
    }
    EXPECT_EQ(GFX_SharedGeometry()->vertexCount, 0u) << "nothing drawn during the delay";
    // The clock stood at 0.75 and is now half a second into the opening. Each edge moves from the
    // view's edge at e = 0 to the mask's own at e = 1: the left is at 0.5 * 100 = 50, the right at
    // 640 - 170 = 470 and the bottom at 480 - 140 = 340.
    fx.SetFrameTime(0.75f);
    EXPECT_EQ(GFX_RenderWindowMask(nullptr, &mask), 1); // clock 1.5: e = 0.5
    fx.SetFrameTime(0.5f);
    EXPECT_EQ(Vertex(4).x, 50.0f);
    EXPECT_EQ(Vertex(5).x, 640 + 0.5f * (300 - 640));
    EXPECT_EQ(Vertex(6).y, 480 + 0.5f * (200 - 480));
    EXPECT_EQ(GFX_RenderWindowMask(nullptr, &mask), 1); // clock 2.0: open
    EXPECT_EQ(mask.maskFlags & GFX_MASK_OPENING, 0);
    EXPECT_EQ(Vertex(4).x, 100.0f);

    // Closing does not count the 2 s already spent. Its first 0.5 s frame gives e = 0.5 and moves
    // the left edge back to 50; the second reaches closingTime and ends the mask.
    mask.maskFlags |= GFX_MASK_CLOSING;
    mask.closingTime = 1.0f;
    EXPECT_EQ(GFX_RenderWindowMask(nullptr, &mask), 1); // e = 0.5
    EXPECT_EQ(Vertex(4).x, 50.0f);
    EXPECT_EQ(GFX_RenderWindowMask(nullptr, &mask), 0);
}

TEST_F(WindowMask, ZeroTimesNeverDivide)
{
    GFX_WindowMask mask{};
    mask.maskFlags = GFX_MASK_OPENING;
    mask.right = 10;
    mask.bottom = 10;
    // With no time passed and none to wait for, a plain clock / time would be 0 / 0. The opening
    // must still draw, and the closing must end at once.
    fx.SetFrameTime(0.0f);
    EXPECT_EQ(GFX_RenderWindowMask(nullptr, &mask), 1);
    mask.maskFlags = GFX_MASK_CLOSING;
    EXPECT_EQ(GFX_RenderWindowMask(nullptr, &mask), 0);
}

TEST_F(WindowMask, CornerMarksAreFourLShapes)
{
    GFX_WindowMask mask{};
    mask.maskFlags = GFX_MASK_CORNER_MARKS;
    mask.colour = 0xFF000000;
    mask.markColour = 0xFFFFFFFF;
    mask.left = 100;
    mask.top = 100;
    mask.right = 300;
    mask.bottom = 200;
    mask.markInsetX = 5;
    mask.markInsetY = 6;
    mask.markArmX = 20;
    mask.markArmY = 10;
    mask.markThickness = 2;
    EXPECT_EQ(GFX_RenderWindowMask(nullptr, &mask), 1);
    DISP_Geometry* geometry = GFX_SharedGeometry();
    // Four marks of six vertices make 24, and a six-cornered L takes four triangles, which makes
    // 16. The second mark therefore starts at vertex 6 and triangle 4.
    ASSERT_EQ(geometry->vertexCount, 24u);
    EXPECT_EQ(geometry->elements[0].faceCount, 16u);
    struct Corner
    {
        int vertex;
        float x, y;
    };
    // Top-left (x0, y0), (x1, y0), (x1, ys), (xs, ys), (xs, y1), (x0, y1); then the primed corners.
    const Corner corners[] = {{0, 105, 106},  {1, 125, 106},  {2, 125, 108}, {3, 107, 108},
                              {4, 107, 116},  {5, 105, 116},  {6, 295, 106}, {7, 275, 106},
                              {12, 295, 194}, {18, 105, 194}, {23, 105, 184}};
    // The top-left mark starts at the window's corner plus the inset, 100 + 5 = 105 and 100 + 6 =
    // 106. Its arms reach 125 and 116 and are 2 thick, hence 107 and 108. The other marks are
    // mirrored: the top-right one starts at 300 - 5 = 295 and runs left to 275.
    for (const Corner& c : corners)
    {
        EXPECT_EQ(geometry->positions[c.vertex].x, c.x) << c.vertex;
        EXPECT_EQ(geometry->positions[c.vertex].y, c.y) << c.vertex;
    }
    // Index 0 of the colour array holds the vertex count, so the first vertex's colour is at index
    // 1.
    EXPECT_EQ(geometry->colours[1], 0xFFFFFFFFu);
    EXPECT_EQ(geometry->elements[0].faces[4].vertices[0], 6);
    EXPECT_EQ(geometry->elements[0].faces[15].vertices[2], 23);
}

TEST_F(ScreenFades, TheIrisCoversTheViewOnlyWhenClosed)
{
    const float cx = 320, cy = 240;
    // Half the view's diagonal, 800 / 2 = 400, is the distance from the centre to a corner.
    const float r = std::sqrt(640.0f * 640 + 480.0f * 480) / 2;
    struct Row
    {
        float clock;
        bool covered;
    };
    fx.SetFrameTime(0.0f);
    for (const Row row : {Row{0.0f, false}, Row{1.0f, true}})
    {
        // No delay, close 1 s: the clock gives the factor.
        GFX_Iris iris{0xFF000000, 0, 1, 1, 1, row.clock};
        EXPECT_EQ(GFX_RenderIris(nullptr, &iris), 1);
        DISP_Geometry* geometry = GFX_SharedGeometry();
        ASSERT_EQ(geometry->vertexCount, 32u);
        bool centreCovered = false;
        for (int blade = 0; blade < 8; ++blade)
        {
            const MATH_Vector* v = &geometry->positions[4 * blade];
            float nearest = 1e9f;
            for (int k = 0; k < 4; ++k)
            {
                nearest = std::fmin(nearest, std::hypot(v[k].x - cx, v[k].y - cy));
            }
            if (!row.covered)
            {
                EXPECT_GE(nearest, r * 0.99f) << "blade " << blade << " outside radius r";
            }
            // The centre lies inside the blade's square when two opposite corners straddle it.
            const float minX = std::fmin(std::fmin(v[0].x, v[1].x), std::fmin(v[2].x, v[3].x));
            const float maxX = std::fmax(std::fmax(v[0].x, v[1].x), std::fmax(v[2].x, v[3].x));
            const float minY = std::fmin(std::fmin(v[0].y, v[1].y), std::fmin(v[2].y, v[3].y));
            const float maxY = std::fmax(std::fmax(v[0].y, v[1].y), std::fmax(v[2].y, v[3].y));
            // A bounding box equals the square only when the sides run along the axes; the box of
            // a turned square reaches outside it. That is why just the even blades are counted
            // here.
            centreCovered |= blade % 2 == 0 && minX <= cx && cx <= maxX && minY <= cy && cy <= maxY;
        }
        EXPECT_EQ(centreCovered, row.covered) << row.clock;
    }
    // The total is 0 + 1 + 1 + 1 = 3 s, and that moment still draws.
    GFX_Iris last{0, 0, 1, 1, 1, 3.0f};
    EXPECT_EQ(GFX_RenderIris(nullptr, &last), 1) << "the opening lasts up to the total time";
    GFX_Iris over{0, 0, 1, 1, 1, 3.5f};
    EXPECT_EQ(GFX_RenderIris(nullptr, &over), 0);
}

} // namespace screenfades_test
