// Text drawing: the quads of letters and boxes in the shared geometry, one element per font, drawn through
// the geometry type for the host object; and the letter effects that rewrite those quads.
#include "engine/display/textrender.h"

#include "engine/base/engclock.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/effecthooks.h"
#include "engine/display/font.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/material.h"
#include "engine/display/teximage.h"
#include "engine/display/texteffects.h"
#include "engine/display/textlayout.h"
#include "engine/display/texture.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/shellhooks.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/restore_on_exit.h"
#include "tests/support/text_rig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace textrender_test
{
// What the geometry type was asked to draw.
struct GeometryDraw
{
    OBJ_GameObject* object;
    DISP_GraphicObject* material;
    std::uint32_t renderStateFlags;
    std::uint32_t renderFlags;
    // Entry i of this list and of elementFaces describe the same element. A quad is two faces, so
    // a face count of 4 stands for two letters.
    std::vector<std::uint32_t> elementFonts;
    std::vector<std::uint32_t> elementFaces;
};
// One entry per call of ProbeRender, in call order, so its size tells how often the text reached
// the geometry type. SetUp clears it; it then grows over all the frames of a test.
std::vector<GeometryDraw> g_draws;

// Takes the place of the geometry type's Render. It has to copy everything during the call,
// because the text renderer afterwards takes the geometry out of the host object and puts the
// context's flags back.
void ProbeRender(OBJ_GameObject* object)
{
    const auto* geometry = reinterpret_cast<const DISP_Geometry*>(object->base->visual->graphicObject);
    GeometryDraw draw{object,
                      object->base->visual->material,
                      DISP_CurrentContext->renderStateFlags,
                      DISP_CurrentContext->currentRenderFlags,
                      {},
                      {}};
    for (std::uint32_t e = 0; e < geometry->elementCount; ++e)
    {
        draw.elementFonts.push_back(geometry->elements[e].materialNumber);
        draw.elementFaces.push_back(geometry->elements[e].faceCount);
    }
    g_draws.push_back(draw);
}

// The hooks set in SetUp are lambdas without captures, so the answers they give have to live at
// namespace scope. SetUp resets both, which keeps one test's setting out of the next.
bool g_menuShown = false;
bool g_videoPlaying = false;

class TextRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DISP_InitTypeTable();
        DISP_RegisterTypes();
        // Replaced only after the types are registered, so that the probe is the Render left in
        // the table. typeTable puts the table back when the fixture goes.
        DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render = ProbeRender;
        GFX_InstallDisplayHooks();
        DISP_CurrentContext = context.get();
        DISP_Camera_Init(&context->camera);
        context->camera.viewWidthFraction = 1.0f;
        context->camera.viewHeightFraction = 1.0f;
        context->camera.fieldOfView = 1.0f;
        // 0.75 is 480 / 640, the shape of the view passed to the projection below. The pixel
        // numbers expected in the tests all rest on this 640 x 480 view.
        context->projection = {0, 1.0f, 0.75f, 0};
        DISP_Camera_ComputeProjection(&context->projection, &context->camera, 640, 480);
        context->frameCounter = 1;
        // The hooks are read, changed in one member and written back, so the others keep their
        // values.
        DISP_ShellHooks hooks = DISP_GetShellHooks();
        hooks.menuPageShown = [] { return g_menuShown; };
        DISP_SetShellHooks(hooks);
        m_savedShell = ENG_GetShellHooks();
        ENG_ShellHooks shell = m_savedShell;
        shell.videoPlaying = [] { return g_videoPlaying; };
        ENG_SetShellHooks(shell);
        g_draws.clear();
        g_menuShown = false;
        g_videoPlaying = false;

        // Registration empties the font records: the font comes after it.
        fonts.emplace();
        font = fonts->font;
        material = fonts->material;
        // The glyph table starts at the space, character 32, so 'A' is entry 33. The first four
        // numbers are u left, u right, v top and v bottom; the last two are side margins, zero
        // here, that narrow the drawn quad.
        font->glyphs['A' - 32] = {0.125f, 0.25f, 0.0f, 0.5f, 0.0f, 0.0f};
        font->glyphs['B' - 32] = {0.25f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f};
        rig.visual.material = material;
        // Each rendered frame moves the effects on by this half second. The frame counts and
        // colour steps in the effect tests depend on it.
        TIM_Clock.frameTime = 0.5f;
    }

    void TearDown() override
    {
        // Members are destroyed in reverse order, so fonts goes before rig. Clearing the pointer
        // keeps the visual from still holding the material taken from fonts by then.
        rig.visual.material = nullptr;
        GFX_FreeSharedGeometry();
        DISP_SetEffectHooks({});
        ENG_SetShellHooks(m_savedShell);
        TIM_Clock.frameTime = 0.0f;
        DISP_CurrentContext = nullptr;
    }

    // Gives string n its text and its place as fractions of the view. The y fraction counts from
    // the bottom: 0.25 would be pixel row 480 - 120 = 360. The default is the centre, where the
    // scaling towards the centre leaves a letter's start unmoved.
    void Set(int n, const char* text, float x = 0.5f, float y = 0.5f)
    {
        DISP_Text_SetString(&rig.object, n, text);
        const MATH_Vector at{x, y, 0.0f};
        DISP_Text_SetLetterPos(rig.text, n, &at);
    }

    // Renders a new display frame.
    void Frame()
    {
        // A text is drawn once per value of the frame counter, so without this step a second call
        // in the same test would draw nothing.
        ++context->frameCounter;
        DISP_Text_Render(&rig.object);
    }

    static DISP_Geometry* Shared() { return GFX_SharedGeometry(); }

    // Turns a pixel position into the camera space in which the shared geometry keeps its
    // vertices, so that tests can state pixels. It reads the projection computed in SetUp, so the
    // current context must be in place.
    static MATH_Vector Pixel(float x, float y)
    {
        MATH_Vector out;
        DISP_Text_ScreenToCameraPixels(&out, x, y, 0.0f);
        return out;
    }

    // Compares one vertex of the shared geometry with a pixel position. Quad q owns vertices 4q to
    // 4q + 3, in the order bottom left, top left, top right, bottom right. The depth is the fixed
    // 0.06 for letters and boxes alike.
    static void ExpectCorner(int vertex, float x, float y)
    {
        const MATH_Vector want = Pixel(x, y);
        const MATH_Vector& got = Shared()->positions[vertex];
        EXPECT_NEAR(got.x, want.x, 1e-4f) << "vertex " << vertex;
        EXPECT_NEAR(got.y, want.y, 1e-4f) << "vertex " << vertex;
        EXPECT_FLOAT_EQ(got.z, 0.06f) << "vertex " << vertex;
    }

    // Vertex colours start at entry 1 of the colour array, so vertex 7, the last corner of the
    // second quad, is read from entry 8.
    std::uint32_t Colour(int vertex) { return Shared()->colours[1 + vertex]; }

    // Declared first, so it takes its copy before SetUp refills the table and is destroyed after
    // all the other members.
    RestoreOnExit<decltype(DISP_GraphicObjectTypes)> typeTable{DISP_GraphicObjectTypes};
    DisplayContextScope context;
    TextRig rig;
    // Optional because the font must be made after the types are registered. A plain member would
    // be built before SetUp runs, and registration would then empty its record.
    std::optional<TextFont> fonts;
    TEX_Font* font = nullptr;
    DISP_GraphicObject* material = nullptr;

private:
    ENG_ShellHooks m_savedShell{};
};

TEST_F(TextRenderTest, ALetterBecomesOneQuadOfItsGlyph)
{
    Set(0, "A");
    // The flags and the stack depth are noted before the frame and compared at the end: drawing
    // may change them for the geometry, but must leave the context as it found it.
    const std::uint32_t stateFlags = context->renderStateFlags;
    const std::uint32_t renderFlags = context->currentRenderFlags;
    const std::uint16_t depth = context->stack.depth;
    Frame();
    ASSERT_EQ(g_draws.size(), 1u);
    EXPECT_EQ(g_draws[0].object, DISP_Text_HostObject());
    EXPECT_EQ(g_draws[0].material, material);
    EXPECT_EQ(g_draws[0].elementFonts, std::vector<std::uint32_t>{0});
    EXPECT_EQ(g_draws[0].elementFaces, std::vector<std::uint32_t>{2});
    EXPECT_TRUE(g_draws[0].renderStateFlags & 0x8);
    // Of the six bits in the mask only 0x800 may be set during the draw; the other five must be
    // clear.
    EXPECT_EQ(g_draws[0].renderFlags & (0x10000 | 0x100 | 0x20 | 0x1000000 | 0x4000 | 0x800), 0x800u);
    // Centre of a 640 x 480 view: left 320, right 320 + 16 x 0.65, bottom 480 - 240, top 240 - 12 x 0.65.
    ExpectCorner(0, 320.0f, 240.0f);
    ExpectCorner(1, 320.0f, 232.2f);
    ExpectCorner(2, 330.4f, 232.2f);
    ExpectCorner(3, 330.4f, 240.0f);
    // Pairs of u and v for the corners in vertex order. The bottom corners, 0 and 3, take the
    // glyph's v bottom of 0.5 and the top corners its v top of 0.
    const float uv[8] = {0.125f, 0.5f, 0.125f, 0.0f, 0.25f, 0.0f, 0.25f, 0.5f};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(Shared()->coordinates[i], uv[i]) << i;
    }
    EXPECT_EQ(Colour(0), 0xFFFFFFFFu);
    // The second triangle shares the diagonal from corner 0 to corner 2 with the first.
    const DISP_Face& second = Shared()->elements[0].faces[1];
    EXPECT_EQ(second.vertices[0], 0);
    EXPECT_EQ(second.vertices[1], 2);
    EXPECT_EQ(second.vertices[2], 3);
    EXPECT_EQ(rig.text->quadNumbers[0], 0);
    EXPECT_EQ(rig.visual.graphicObject, &rig.text->header);
    EXPECT_EQ(DISP_Text_HostObject()->base->visual->graphicObject, nullptr) << "the geometry is taken out again";
    EXPECT_TRUE(g_draws[0].renderStateFlags & 0x200);
    EXPECT_EQ(context->renderStateFlags, stateFlags);
    EXPECT_EQ(context->currentRenderFlags, renderFlags);
    EXPECT_EQ(context->stack.depth, depth);
}

TEST_F(TextRenderTest, ALetterAtTheLeftEdgeIsDrawnTowardsTheCentre)
{
    Set(0, "A", 0.0f, 0.5f);
    Frame();
    // The distance from the centre is scaled by 0.325: 320 + (0 - 320) x 0.325 = 216. The row is
    // already the middle one, so y stays at 240.
    ExpectCorner(0, 216.0f, 240.0f);
}

TEST_F(TextRenderTest, ATextIsDrawnOncePerDisplayFrame)
{
    Set(0, "AB");
    Frame();
    // Called directly instead of through Frame, so the frame counter has not moved and this second
    // call must add no draw.
    DISP_Text_Render(&rig.object);
    EXPECT_EQ(g_draws.size(), 1u);
    Frame();
    EXPECT_EQ(g_draws.size(), 2u);
}

TEST_F(TextRenderTest, NothingIsDrawnUnderAMenuPageOrAVideo)
{
    Set(0, "A");
    // The two conditions are raised one at a time, so each has to stop the drawing by itself. The
    // last frame, with both down, shows that the text was drawable all along.
    g_menuShown = true;
    Frame();
    g_menuShown = false;
    g_videoPlaying = true;
    Frame();
    EXPECT_TRUE(g_draws.empty());
    g_videoPlaying = false;
    Frame();
    EXPECT_EQ(g_draws.size(), 1u);
}

TEST_F(TextRenderTest, FontsAreCountedModuloTheSubMaterials)
{
    // Font 3 of a single material is font 0.
    Set(0, "\\p3\\AB");
    Frame();
    ASSERT_EQ(g_draws.size(), 1u);
    // Both letters fall into the one element: 3 modulo 1 is 0, and two quads make 4 faces.
    EXPECT_EQ(g_draws[0].elementFaces, std::vector<std::uint32_t>{4});
    // An empty material list draws nothing.
    MAT_MaterialList* list = TEST_NewMaterialList({});
    rig.visual.material = &list->header;
    Frame();
    EXPECT_EQ(g_draws.size(), 1u);
    // A list of two: font 2 is font 0; font 1's material, without a font texture, has a record of its own.
    MAT_Material* other = TEST_NewMaterial(nullptr, 0);
    MAT_ListSetCount(list, 2);
    list->subMaterials[0] = material;
    list->subMaterials[1] = &other->header;
    // With two sub-materials the letters ask for fonts 0, 1 and 2, and 2 modulo 2 is 0. Element 0
    // therefore gets both A's, 4 faces, and element 1 the B, 2 faces.
    Set(0, "A\\p1\\B\\p2\\A");
    Frame();
    ASSERT_EQ(g_draws.size(), 2u);
    EXPECT_EQ(g_draws[1].elementFonts, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(g_draws[1].elementFaces, (std::vector<std::uint32_t>{4, 2}));
    // The visual must let go of the list before the list is freed below.
    rig.visual.material = material;
    TEST_FreeMaterial(&other->header);
    TEST_FreeMaterial(&list->header);
}

TEST_F(TextRenderTest, HiddenStringsOrNoMaterialDrawNothingAndRestoreTheState)
{
    Set(0, "A");
    Set(1, "B");
    DISP_Text_SetStringValue(rig.text, 0, DISP_TS_HIDDEN);
    DISP_Text_SetStringValue(rig.text, 1, DISP_TS_HIDDEN);
    const std::uint32_t renderFlags = context->currentRenderFlags;
    const std::uint16_t depth = context->stack.depth;
    Frame();
    // The first frame had a material but only hidden strings; this one has a visible string but no
    // material. Each frame thus tests one reason for drawing nothing, and the state is compared
    // after both.
    rig.visual.material = nullptr;
    DISP_Text_SetStringValue(rig.text, 0, 0);
    Frame();
    EXPECT_TRUE(g_draws.empty());
    EXPECT_EQ(context->currentRenderFlags, renderFlags);
    EXPECT_EQ(context->stack.depth, depth);
}

TEST_F(TextRenderTest, ABoxedCentredStringDrawsItsBoxFirst)
{
    Set(0, "AB");
    DISP_Text_SetStringValue(rig.text, 0, DISP_TS_BOX | DISP_TS_CENTRE);
    // The box corners are offsets from the string's position in fractions of the view, not
    // absolute places.
    const float min[2] = {0.0f, 0.0f};
    const float max[2] = {0.1f, 0.05f};
    DISP_Text_SetBox(&rig.object, 0, min, max);
    DISP_Text_SetBoxGlyph(&rig.object, 0, 0, 'B');
    DISP_Text_SetBoxColour(&rig.object, 0, 0x80102030);
    Frame();
    ASSERT_EQ(g_draws.size(), 1u);
    // Two faces for the box and two for each of the two letters, all in one element because the
    // box glyph comes from font 0 as well.
    EXPECT_EQ(g_draws[0].elementFaces, std::vector<std::uint32_t>{6});
    // The box, moved left by half its width: x from 0.45 to 0.55 of the view, y 1 - 0.5 to 1 - 0.55.
    ExpectCorner(0, 0.45f * 640.0f, 0.5f * 480.0f);
    ExpectCorner(2, 0.55f * 640.0f, 0.45f * 480.0f);
    EXPECT_EQ(Colour(0), 0x80102030u);
    EXPECT_EQ(Shared()->coordinates[1], 1.0f) << "the box glyph's v bottom";
    // The line of two 32-pixel letters is centred: its first letter starts 32 pixels left of the centre.
    ExpectCorner(4, 320.0f - 32.0f * 0.325f, 240.0f);
    // The box counts as quad 0, so the letters' numbers start at 1. Whoever rewrites a letter's
    // vertices must go through quadNumbers and not assume that letter i is quad i.
    EXPECT_EQ(rig.text->quadNumbers[0], 1);
    EXPECT_EQ(rig.text->quadNumbers[1], 2);
}

TEST_F(TextRenderTest, ASelectionShowsItsLettersFromTheStringStart)
{
    Set(0, "ABAB");
    // Selects two letters from index 2 on, the second "AB". They are placed as if the string began
    // with them, so the first one shown stands at pixel 320.
    DISP_Text_SetSelection(&rig.object, 0, 2, 2);
    Frame();
    ASSERT_EQ(g_draws.size(), 1u);
    EXPECT_EQ(g_draws[0].elementFaces, std::vector<std::uint32_t>{4});
    ExpectCorner(0, 320.0f, 240.0f);
    // -1 marks a letter that has no quad this frame; the first letter shown, index 2, gets quad 0.
    EXPECT_EQ(rig.text->quadNumbers[0], -1);
    EXPECT_EQ(rig.text->quadNumbers[2], 0);
    // A selection left larger than a string that shrank shows only the string's letters.
    rig.text->strings[0].selLength = 400;
    Frame();
    EXPECT_EQ(g_draws[1].elementFaces, std::vector<std::uint32_t>{4});
}

TEST_F(TextRenderTest, AnEmptyGlyphSkipsTheWidthCorrection)
{
    // Here the divisor of the width correction is 0.25 + 0.125 + 0.125 - 0.5 = 0. The letter must
    // keep its uncorrected edges, 320 and 330.4, instead of dividing by zero.
    font->glyphs['A' - 32] = {0.5f, 0.25f, 0.0f, 1.0f, 0.125f, 0.125f};
    Set(0, "A");
    Frame();
    ExpectCorner(0, 320.0f, 240.0f);
    ExpectCorner(2, 330.4f, 232.2f);
    font->glyphs['A' - 32] = {0.0f, 0.5f, 0.0f, 1.0f, 0.25f, 0.25f};
    Frame();
    // k = 1 / (0.5 + 0.25 + 0.25 - 0) = 1: left + trunc(0.25 x 32 / 4) = 2, right - 2.
    ExpectCorner(0, 322.0f, 240.0f);
    ExpectCorner(2, 328.4f, 232.2f);
}

TEST_F(TextRenderTest, AFadeReachesBlackAfterItsDurationAndIsRemoved)
{
    Set(0, "AB");
    Set(1, "B");
    // Effect kind 1 on string 0, lasting 2 s through parameter 150. At half a second a frame, the
    // elapsed times drawn are 0, 0.5, 1 and 1.5 s, which give the k values 0 to 0.75 below.
    const std::int32_t key = DISP_Text_AddEffect(&rig.object, 1, 0, 0, -1);
    DISP_Text_SetEffectParam2(&rig.object, key, 150, 2.0f);
    // The elapsed time reaches the duration at the fourth update, which removes the effect.
    for (float k : {0.0f, 0.25f, 0.5f, 0.75f})
    {
        // The effect must still be there before each of the four frames; only the last of them may
        // remove it.
        ASSERT_EQ(rig.text->effectCount, 1);
        Frame();
        EXPECT_EQ(Colour(0), DISP_ColorLerp(0xFFFFFFFF, 0, k)) << k;
        // Vertex 7 is the last corner of the second letter, so the whole string fades. Vertex 8 is
        // the first corner of string 1.
        EXPECT_EQ(Colour(7), DISP_ColorLerp(0xFFFFFFFF, 0, k)) << k;
        EXPECT_EQ(Colour(8), 0xFFFFFFFFu) << "string 1 is not faded";
    }
    EXPECT_EQ(rig.text->effectCount, 0);
}

TEST_F(TextRenderTest, ABlinkAlternatesAndIsNeverRemoved)
{
    Set(0, "A");
    const std::int32_t key = DISP_Text_AddEffect(&rig.object, 2, 0, 0, -1);
    DISP_Text_SetEffectParam2(&rig.object, key, 250, 1.0f);
    DISP_Text_SetEffectParam(&rig.object, key, 200, 0xFF0000FF);
    DISP_Text_SetEffectParam(&rig.object, key, 201, 0xFF00FF00);
    // Each colour holds for the 1 s of parameter 250, which is two frames. The blink starts with
    // the colour of parameter 201, turns to that of 200 at 1 s and is back at 2 s.
    const std::uint32_t want[] = {0xFF00FF00, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00};
    for (std::uint32_t colour : want)
    {
        Frame();
        EXPECT_EQ(Colour(0), colour);
    }
    EXPECT_EQ(rig.text->effectCount, 1);
}

TEST_F(TextRenderTest, AnEffectOnAHiddenStringKeepsItsTime)
{
    Set(0, "A");
    // String 1 stays visible, so the frames with string 0 hidden still have something to draw.
    Set(1, "B");
    const std::int32_t key = DISP_Text_AddEffect(&rig.object, 4, 0, 0, -1);
    DISP_Text_SetEffectParam2(&rig.object, key, 450, 1.0f);
    DISP_Text_SetStringValue(rig.text, 0, DISP_TS_HIDDEN);
    Frame();
    Frame();
    // Word 1 of this effect kind is its elapsed time. Two frames would have brought it to the full
    // duration of 1 s had it run while the string was hidden.
    EXPECT_EQ(DISP_LetterEffect_Float(DISP_Text_FindEffect(rig.text, key), 1), 0.0f);
    // The string is shown again but its effects are held, so the time must still stand at 0. Only
    // the frame after the flag is cleared adds its 0.5 s.
    DISP_Text_SetStringValue(rig.text, 0, DISP_TS_EFFECTS_SUSPENDED);
    Frame();
    EXPECT_EQ(DISP_LetterEffect_Float(DISP_Text_FindEffect(rig.text, key), 1), 0.0f);
    DISP_Text_SetStringValue(rig.text, 0, 0);
    Frame();
    EXPECT_EQ(DISP_LetterEffect_Float(DISP_Text_FindEffect(rig.text, key), 1), 0.5f);
}

TEST_F(TextRenderTest, ColourChangeGradientWaveAndJitter)
{
    Set(0, "ABA");
    // Colour change from black to white over 1 s: half-way at 0.5 s.
    std::int32_t key = DISP_Text_AddEffect(&rig.object, 4, 0, 0, -1);
    DISP_Text_SetEffectParam2(&rig.object, key, 450, 1.0f);
    DISP_Text_SetEffectParam(&rig.object, key, 400, static_cast<std::int32_t>(0xFF000000));
    DISP_Text_SetEffectParam(&rig.object, key, 401, -1);
    // Sets the elapsed time by hand to the middle of the change. The frame draws with 0.5 and then
    // adds 0.5, which reaches the duration and removes the effect.
    DISP_Text_FindEffect(rig.text, key)->p[1] = std::bit_cast<std::uint32_t>(0.5f);
    Frame();
    EXPECT_EQ(Colour(11), DISP_ColorLerp(0xFF000000, 0xFFFFFFFF, 0.5f));
    EXPECT_EQ(rig.text->effectCount, 0) << "finished at its duration";
    // A gradient: the first quad's top left corner takes p0, the last quad's far corner takes p2.
    key = DISP_Text_AddEffect(&rig.object, 3, 0, 0, -1);
    DISP_Text_SetEffectParam(&rig.object, key, 300, static_cast<std::int32_t>(0xFF0000FF));
    DISP_Text_SetEffectParam(&rig.object, key, 301, static_cast<std::int32_t>(0xFF00FF00));
    DISP_Text_SetEffectParam(&rig.object, key, 302, static_cast<std::int32_t>(0xFFFF0000));
    DISP_Text_SetEffectParam(&rig.object, key, 303, static_cast<std::int32_t>(0xFF000000));
    Frame();
    EXPECT_EQ(Colour(0), 0xFF0000FFu);
    // Vertex 10 is corner 2 of the third quad, 4 x 2 + 2.
    EXPECT_EQ(Colour(10), 0xFFFF0000u);
    DISP_Text_RemoveEffect(&rig.object, -1);
    // A wave of amplitude 1 for 2 s: each letter moves down by r^2 |sin(...)|.
    key = DISP_Text_AddEffect(&rig.object, 5, 0, 0, -1);
    DISP_Text_SetEffectParam2(&rig.object, key, 550, 1.0f);
    DISP_Text_SetEffectParam2(&rig.object, key, 551, 1.0f);
    DISP_Text_SetEffectParam2(&rig.object, key, 553, 2.0f);
    Frame();
    const MATH_Vector still = Pixel(320.0f, 240.0f);
    // In the first frame r is the full 2 s, so the drop is 4 x |sin 2|, about 3.64 in camera
    // units. Down is towards smaller y there, and x must not move.
    EXPECT_NEAR(Shared()->positions[0].y, still.y - 4.0f * std::fabs(std::sin(2.0f)), 0.02f);
    EXPECT_FLOAT_EQ(Shared()->positions[0].x, still.x);
    // The wave lasts 2 s and has used only one frame of it, so it has to be removed or it would
    // shift the letters in the jitter checks.
    DISP_Text_RemoveEffect(&rig.object, key);
    // Jitter within its ranges, the movement shrinking with time.
    key = DISP_Text_AddEffect(&rig.object, 6, 0, 0, -1);
    DISP_Text_SetEffectParam2(&rig.object, key, 650, 0.01f);
    DISP_Text_SetEffectParam2(&rig.object, key, 651, 0.02f);
    DISP_Text_SetEffectParam2(&rig.object, key, 652, 1.0f);
    Frame();
    for (int q = 0; q < 3; ++q)
    {
        // Where letter q stands without jitter: 320, 330.4 and 340.8. Only the bounds around it
        // are checked, 0.01 in x and 0.02 in y, with a little room for rounding.
        const MATH_Vector rest = Pixel(320.0f + 32.0f * 0.325f * static_cast<float>(q), 240.0f);
        EXPECT_NEAR(Shared()->positions[4 * q].x, rest.x, 0.01f + 1e-5f);
        EXPECT_NEAR(Shared()->positions[4 * q].y, rest.y, 0.02f + 1e-5f);
        // Vertices 4q and 4q + 1 are the two left corners, which must have been moved by the same
        // amount.
        EXPECT_FLOAT_EQ(Shared()->positions[4 * q].x, Shared()->positions[4 * q + 1].x) << "the quad moves whole";
    }
    Frame();
    EXPECT_EQ(rig.text->effectCount, 0);
}

TEST_F(TextRenderTest, EffectSlotsKeysAndParameters)
{
    Set(0, "A");
    std::vector<std::int32_t> keys;
    // Fills all 32 slots, alternating between strings 0 and 1, so that the next effect must be
    // refused with -1.
    for (int i = 0; i < 32; ++i)
    {
        keys.push_back(DISP_Text_AddEffect(&rig.object, 3, i % 2, 0, -1));
        ASSERT_GE(keys.back(), 0);
    }
    EXPECT_EQ(DISP_Text_AddEffect(&rig.object, 3, 0, 0, -1), -1);
    EXPECT_EQ(keys[1], keys[0] + 1);
    OBJ_GameObject plain{};
    // An object without a text cannot take an effect and also gets -1.
    EXPECT_EQ(DISP_Text_AddEffect(&plain, 1, 0, 0, -1), -1);
    // Removing slot 0 moves the last effect into it.
    DISP_Text_RemoveEffect(&rig.object, keys[0]);
    // Slots are refilled from the end, so a slot index or an effect pointer does not stay with its
    // effect after a removal; the key does.
    EXPECT_EQ(rig.text->effects[0].key, static_cast<std::uint32_t>(keys[31]));
    EXPECT_EQ(rig.text->effectCount, 31);
    // Id -1 with key 1 removes the effects of a string; with key 0 all of them.
    DISP_Text_SetEffectParam(&rig.object, 1, -1, 1);
    // The effect removed above belonged to string 0, which leaves 15 there and 16 on string 1.
    // Taking out string 1's leaves 31 - 16 = 15.
    EXPECT_EQ(rig.text->effectCount, 15);
    for (int i = 0; i < rig.text->effectCount; ++i)
    {
        EXPECT_EQ(rig.text->effects[i].string, 0);
    }
    DISP_Text_SetEffectParam(&rig.object, 0, -1, 0);
    EXPECT_EQ(rig.text->effectCount, 0);
    // The parameter ids.
    const std::int32_t key = DISP_Text_AddEffect(&rig.object, 5, 0, 0, -1);
    DISP_LetterEffect* e = DISP_Text_FindEffect(rig.text, key);
    // Each row gives a parameter id and the word of p that it must set; -1 means that no word may
    // change. The effect is of kind 5 throughout, so the ids are mapped without regard to the
    // effect's kind.
    const struct
    {
        int id;
        int word;
    } floats[] = {{150, 0}, {250, 0}, {450, 0}, {550, 0}, {650, 0},  {551, 1},
                  {651, 1}, {552, 2}, {652, 2}, {553, 3}, {554, -1}, {0, -1}};
    for (const auto& row : floats)
    {
        // Cleared for every row, so the comparison below also catches a value written to a wrong
        // word.
        std::memset(e->p, 0, sizeof e->p);
        DISP_Text_SetEffectParam2(&rig.object, key, row.id, 7.0f);
        for (int w = 0; w < 5; ++w)
        {
            EXPECT_EQ(DISP_LetterEffect_Float(e, w), w == row.word ? 7.0f : 0.0f) << row.id << " " << w;
        }
    }
    const struct
    {
        int id;
        int word;
    } words[] = {{200, 2}, {302, 2}, {400, 2}, {201, 3}, {303, 3}, {401, 3}, {300, 0}, {301, 1}, {150, -1}};
    for (const auto& row : words)
    {
        std::memset(e->p, 0, sizeof e->p);
        DISP_Text_SetEffectParam(&rig.object, key, row.id, 9);
        for (int w = 0; w < 5; ++w)
        {
            EXPECT_EQ(e->p[w], w == row.word ? 9u : 0u) << row.id << " " << w;
        }
    }
    DISP_Text_SetEffectParam(&rig.object, key, 0, 0x101);
    // Id 0 changes the flags kept with the kind: the 5 stays in the low bits and 0x10000 is added.
    EXPECT_EQ(e->kind, 0x10005u);
    EXPECT_EQ(DISP_Text_FindEffect(rig.text, key + 100), nullptr);
    // An effect of a string that cannot exist is finished at once.
    rig.text->effects[0].string = 64;
    Frame();
    EXPECT_EQ(rig.text->effectCount, 0);
}

} // namespace textrender_test
