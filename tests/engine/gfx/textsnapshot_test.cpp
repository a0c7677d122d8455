// Kind 19, the text snapshot: a string's letters copied into screen quads with their glyphs, aligned as the
// string is, shown with a gradient that fades in over 0.2 s and ends after 5 s.
#include "engine/gfx/textsnapshot.h"

#include "engine/display/colour.h"
#include "engine/display/font.h"
#include "engine/display/material.h"
#include "engine/display/teximage.h"
#include "engine/display/textlayout.h"
#include "engine/display/texture.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/sharedgeometry.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/text_rig.h"

#include <gtest/gtest.h>

#include <optional>

namespace textsnapshot_test
{
// Effect 1 of the fixed list is the snapshot, owned by the text object. The tests take letters
// through the effect's parameter but call the render function themselves, so its return value can
// be checked: 1 to go on, 0 when finished.
class TextSnapshot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GFX_EnsureSharedGeometry());
        fx.RecordGeometryDraws();
        fx.display->renderStateFlags |= 0x8;
        DISP_Text_RegisterType();
        // Registration empties the font records: the font comes after it.
        fonts.emplace();
        // Glyphs are indexed by character code minus 32. The four numbers are the left and right
        // u, then the two v edges; entry 0 gets different ones so that a fallback to it can be
        // recognised.
        fonts->font->glyphs['A' - 32] = {0.1f, 0.2f, 0.3f, 0.4f, 0.0f, 0.0f};
        fonts->font->glyphs[0] = {0.5f, 0.6f, 0.7f, 0.8f, 0.0f, 0.0f};
        text.visual.material = fonts->material;
        DISP_Text_SetString(&text.object, 0, "AB");
        const MATH_Vector at{0.25f, 0.5f, 0.0f};
        DISP_Text_SetLetterPos(text.text, 0, &at);
        ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 19, 1, &text.object), 1);
        snapshot = static_cast<GFX_TextSnapshot*>(GFX_FindEffect(fx.fixed(), 1)->data);
    }

    void TearDown() override
    {
        GFX_DestroyAllEffects(fx.fixed(), 0);
        // Members are destroyed in reverse order, so the font goes before the text. The visual
        // gives up the font's material here, ahead of both.
        text.visual.material = nullptr;
    }

    // The value sent with 19100 is the index of the string to copy.
    void Take(std::int32_t n) { GFX_SetEffectIntParam(fx.fixed(), 1, 19100, n); }

    EffectsFixture fx{0, 0, 640, 480};
    TextRig text;
    std::optional<TextFont> fonts;
    GFX_TextSnapshot* snapshot = nullptr;
};

TEST_F(TextSnapshot, OnlyATextObjectTakesIt)
{
    // An owner that exists but holds no text is refused in the same way as no owner at all.
    EffectOwner plain;
    EXPECT_EQ(GFX_CreateTextSnapshot(&plain.object), nullptr);
    EXPECT_EQ(GFX_CreateTextSnapshot(nullptr), nullptr);
    EXPECT_EQ(snapshot->topColour, 0xFFFFFFFFu);
    EXPECT_EQ(snapshot->bottomColour, 0xFFFFFF00u);
    EXPECT_EQ(snapshot->timeLeft, 5.0f);
    EXPECT_EQ(snapshot->letterCount, 0);
    EXPECT_EQ(GFX_RenderTextSnapshot(nullptr, snapshot), 1) << "nothing taken: nothing drawn, not finished";
    EXPECT_TRUE(fx.geometryDraws().empty());
}

TEST_F(TextSnapshot, LettersBecomeQuadsWithAFadingInGradient)
{
    Take(0);
    ASSERT_EQ(snapshot->letterCount, 2);
    // 0.1 s is half of the 0.2 s fade, hence the factor 0.5 in the colours below.
    fx.SetFrameTime(0.1f);
    EXPECT_EQ(GFX_RenderTextSnapshot(nullptr, snapshot), 1);
    ASSERT_EQ(fx.geometryDraws().size(), 1u);
    const GeometryDraw& draw = fx.geometryDraws()[0];
    EXPECT_EQ(draw.triangles, 4u);
    // A at (0.25, 0.5) of the view, 32 x 24 pixels; B follows it.
    EXPECT_FLOAT_EQ(draw.positions[0].x, 160.0f);
    EXPECT_FLOAT_EQ(draw.positions[0].y, 240.0f);
    EXPECT_FLOAT_EQ(draw.positions[2].x, 192.0f);
    EXPECT_FLOAT_EQ(draw.positions[2].y, 264.0f);
    EXPECT_FLOAT_EQ(draw.positions[4].x, 192.0f);
    EXPECT_FLOAT_EQ(draw.positions[0].z, 0.06f);
    // The fade blends from 0, so alpha rises along with the colour. Corners 0 and 3 form the top
    // edge, and corner 1 has the bottom colour.
    EXPECT_EQ(draw.colours[0], DISP_ColorLerp(0, 0xFFFFFFFF, 0.5f));
    EXPECT_EQ(draw.colours[1], DISP_ColorLerp(0, 0xFFFFFF00, 0.5f));
    EXPECT_EQ(draw.colours[3], draw.colours[0]);
    // Pairs of u and v for the corners top left, bottom left, bottom right and top right; the top
    // edge takes the larger v, 0.4.
    const float uv[8] = {0.1f, 0.4f, 0.1f, 0.3f, 0.2f, 0.3f, 0.2f, 0.4f};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(snapshot->coordinates[i], uv[i]) << i;
    }
}

TEST_F(TextSnapshot, AlignmentShiftsAndTheFirstGlyphForLowCodes)
{
    const struct
    {
        std::uint32_t flags;
        float x;
    } rows[] = {{0, 0.25f}, {DISP_TS_RIGHT, 0.15f}, {DISP_TS_CENTRE, 0.2f}};
    for (const auto& row : rows)
    {
        DISP_Text_SetStringValue(text.text, 0, row.flags);
        // Corners are worked out when the letters are taken, so each change of alignment needs a
        // new take to show.
        Take(0);
        EXPECT_FLOAT_EQ(snapshot->corners[0], row.x) << row.flags;
    }
    DISP_Text_SetString(&text.object, 1, "\\a5\\");
    // The string gives a single letter with a code below 32, for which code minus 32 would be a
    // negative index. Glyph 0 stands in, recognised by its u of 0.5.
    Take(1);
    ASSERT_EQ(snapshot->letterCount, 1);
    EXPECT_EQ(snapshot->coordinates[0], 0.5f);
    // No such string, or a text without units: no snapshot.
    Take(64);
    // A failed take also clears what was there: the one letter of string 1 does not linger.
    EXPECT_EQ(snapshot->letterCount, 0);
    text.text->viewWidth = 0;
    Take(0);
    EXPECT_EQ(snapshot->letterCount, 0);
}

TEST_F(TextSnapshot, FullStrengthAfterTheFadeInAndOverAfterFiveSeconds)
{
    Take(0);
    fx.SetFrameTime(0.25f);
    EXPECT_EQ(GFX_RenderTextSnapshot(nullptr, snapshot), 1);
    EXPECT_EQ(fx.geometryDraws().back().colours[0], 0xFFFFFFFFu);
    fx.SetFrameTime(1.0f);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(GFX_RenderTextSnapshot(nullptr, snapshot), 1) << i;
    }
    Take(0);
    // 5 s less one frame of 0.25 s and four of 1 s leaves 0.75 s. The next frame of 1 s uses that
    // up, so the render call returns 0.
    EXPECT_FLOAT_EQ(snapshot->timeLeft, 0.75f) << "a new snapshot keeps the time";
    EXPECT_EQ(GFX_RenderTextSnapshot(nullptr, snapshot), 0);
}

TEST_F(TextSnapshot, AForgottenOwnerKeepsTheSnapshotAndTakesNoNewOne)
{
    Take(0);
    GFX_ForgetObject(&text.object);
    EXPECT_EQ(snapshot->owner, nullptr);
    // The text grows to four letters after the owner is forgotten. Still having two proves that
    // the take neither read the text nor emptied the snapshot.
    DISP_Text_SetString(&text.object, 0, "ABCD");
    Take(0);
    EXPECT_EQ(snapshot->letterCount, 2);
    fx.SetFrameTime(0.1f);
    EXPECT_EQ(GFX_RenderTextSnapshot(nullptr, snapshot), 1);
    EXPECT_EQ(fx.geometryDraws().size(), 1u);
}

} // namespace textsnapshot_test
