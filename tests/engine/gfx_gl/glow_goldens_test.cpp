// The glows and the screen overlays drawn through the renderer on real OpenGL, compared with committed
// pictures: a layered glow in the open (the device answers its depth samples: nothing stands before it) and
// behind a box, a light burst with its test off, a cell grid of 3 x 2 cells, a right-aligned text snapshot
// in the demo font, an object redrawn at the view centre, and an axis glow seen across its axis.
#include "engine/base/memlist.h"
#include "engine/display/font.h"
#include "engine/display/geometry.h"
#include "engine/display/textlayout.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/glow.h"
#include "engine/gfx/shapemesh.h"
#include "engine/world/world.h"
#include "tests/engine/gfx_gl/effect_scene.h"
#include "tests/pc/render_gl/loaded_texture.h"
#include "tests/pc/render_gl/shown_object.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/png_golden.h"
#include "tests/support/text_rig.h"
#include "tools/demo/demotextures.h"

#include <optional>
#include <vector>

namespace glow_goldens_test
{
// An object showing a box of one flat colour (untextured, colour source 2) centred on its place.
struct ColouredBox
{
    ColouredBox(const MATH_Vector& size, std::uint32_t colour, const MATH_Vector& at)
    {
        GFX_ShapeMesh mesh{};
        GFX_ShapeMesh_AddHexahedron(&mesh, {-size.x / 2, -size.y / 2, -size.z / 2}, {size.x, 0, 0}, {0, size.y, 0},
                                    {0, 0, size.z});
        geometry = GFX_ShapeMesh_ToGeometry(mesh, 1.0f, 0);
        DISP_RetainGraphicObject(&geometry->header);
        level.flags = 2u << 13;
        level.texture = -1;
        material = TEST_NewMaterial(&level, 1);
        material->colour = colour;
        shown.emplace(&geometry->header, &material->header, TEST_ShownObject::At(at));
    }
    ~ColouredBox()
    {
        shown.reset();
        material->levels = nullptr;
        TEST_FreeMaterial(&material->header);
        DISP_ReleaseGraphicObject(&geometry->header);
    }
    ColouredBox(const ColouredBox&) = delete;
    ColouredBox& operator=(const ColouredBox&) = delete;

    OBJ_GameObject* object() { return &shown->object; }

    DISP_Geometry* geometry = nullptr;
    MAT_Level level{};
    MAT_Material* material = nullptr;
    std::optional<TEST_ShownObject> shown;
};

class GlowGoldens : public EffectScene
{
protected:
    std::int32_t Make(int kind, OBJ_GameObject* owner = nullptr)
    {
        const std::int32_t id = GFX_CreateEffect(list(), kind, owner);
        GFX_SetEffectFlag(list(), id, 0, 1);
        GFX_SetEffectMaterial(list(), id, material_);
        return id;
    }
    void Int(std::int32_t id, std::int32_t number, std::uint32_t value)
    {
        GFX_SetEffectIntParam(list(), id, number, static_cast<std::int32_t>(value));
    }
    void Float(std::int32_t id, std::int32_t number, float value)
    {
        GFX_SetEffectFloatParam(list(), id, number, value);
    }
    void Vector(std::int32_t id, std::int32_t number, MATH_Vector v)
    {
        GFX_SetEffectVectorParam(list(), id, number, &v.x);
    }
};

TEST_F(GlowGoldens, ALayeredGlowInTheOpen)
{
    LookAt({0, -4, 0}, {0, 0, 0});
    const std::int32_t id = Make(5);
    Vector(id, 4200, {0, 0, 0});
    Float(id, 4000, 12.0f);
    // Its default flags test it against the scene; with nothing drawn every sample is visible.
    EXPECT_TRUE(MatchesGolden(FrameUntil(2), "effects/layered_glow_open.png"));
}

// The depth read answers the glow's sample with the box's depth, nearer than the glow: shown in the open,
// then hidden once the box stands before it, it fades out over its fade-out time and draws nothing after it.
TEST_F(GlowGoldens, TheSameGlowBehindABoxAfterItsFadeOutTime)
{
    LookAt({0, -4, 0}, {0, 0, 0});
    const std::int32_t id = Make(5);
    Vector(id, 4200, {0, 0, 0});
    Float(id, 4000, 12.0f);
    Float(id, 4001, 0.2f);
    FrameUntil(2);
    const auto* glow = static_cast<const GFX_Glow*>(GFX_FindEffect(list(), id)->data);
    ASSERT_EQ(glow->fade, 1.0f) << "shown in the open";
    ColouredBox box({1, 1, 1}, 0xFFC08040, {0, -2, 0});
    box.object()->secondFlags |= OBJ_SF_PRESENT;
    MEM_List_Insert(&world_->displayOrder, box.object());
    // The first frame behind the box still draws at full strength; twelve more of 1/60 s end the fade.
    const PngImage picture = FrameUntil(20);
    EXPECT_LE(glow->fade, 0.0f);
    EXPECT_TRUE(glow->glowFlags & GFX_GLOW_FADING);
    EXPECT_TRUE(MatchesGolden(picture, "effects/layered_glow_behind_box.png"));
    MEM_List_Remove(&world_->displayOrder, box.object());
}

TEST_F(GlowGoldens, ALightBurstWithItsTestOff)
{
    // Far enough that the rays (10 to 15 units long by default) end inside the view.
    LookAt({0, -60, 0}, {0, 0, 0});
    const std::int32_t id = Make(18);
    Vector(id, 18200, {0, 0, 0});
    Int(id, 18103, 0x4);
    Int(id, 18102, 0xFFFFE0A0u);
    EXPECT_TRUE(MatchesGolden(FrameUntil(2), "effects/light_burst_untested.png"));
}

TEST_F(GlowGoldens, ACellGridOfThreeRowsOfTwoCells)
{
    LookAt({0, -4, 0}, {0, 0, 0});
    const std::int32_t id = Make(7);
    Int(id, 7101, 3);
    Int(id, 7102, 2);
    Vector(id, 7200, {0.125f, 0.125f, 1.0f});
    Vector(id, 7201, {-1, 0.25f, 0});
    Vector(id, 7202, {-1, 0.25f, 0});
    // Engine colours hold red in the low byte: red, green, blue, yellow, magenta, cyan.
    const std::uint32_t palette[6] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00};
    for (int i = 0; i < 6; ++i)
    {
        Int(id, 7103 + i, palette[i]);
        Vector(id, 7203, {static_cast<float>(i / 2), static_cast<float>(i % 2), static_cast<float>(i)});
    }
    EXPECT_TRUE(MatchesGolden(FrameUntil(2), "effects/cell_grid_3x2.png"));
}

// The demo's font (white letters, their coverage in the alpha). The snapshot of a right-aligned string ends at the
// string's position; at 0.5 s it shows at full strength, white at the letters' tops, cyan at their feet.
TEST_F(GlowGoldens, ARightAlignedTextSnapshotInTheDemoFont)
{
    LookAt({0, -4, 0}, {0, 0, 0});
    TextFont font;
    const tvm_tools::DemoTexture demo = tvm_tools::FontTexture(0x7000, 0x7001);
    const std::vector<std::uint8_t> desc = tvm_tools::DemoFontDescBlock(demo, false);
    ASSERT_EQ(TEX_ReadFontDescBytes(font.font, desc.data(), static_cast<std::uint32_t>(desc.size())), 1);
    // The texels as the demo's texture block stores them: blue, green, red, alpha.
    std::vector<std::uint8_t> texels;
    for (const std::uint32_t pixel : demo.pixels)
    {
        texels.insert(texels.end(), {static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 8),
                                     static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 24)});
    }
    ASSERT_EQ(TEST_LoadRgbaTexture(font.level.texture, demo.width, demo.height, std::move(texels)), D3D_OK);
    // The glyphs under the vertex colours, blended by their alpha.
    font.level.flags = (3u << 13) | (1u << 16);
    MAT_ComputeFlags(reinterpret_cast<MAT_Material*>(font.material));
    // Held here, so that the effect's release leaves it (and the level on the stack) to the font.
    DISP_RetainGraphicObject(font.material);
    TextRig text;
    text.visual.material = font.material;
    DISP_Text_SetString(&text.object, 0, "Meravo");
    DISP_Text_SetStringValue(text.text, 0, DISP_TS_RIGHT);
    const MATH_Vector at{0.95f, 0.35f, 0.0f};
    DISP_Text_SetLetterPos(text.text, 0, &at);
    const MATH_Vector size{0.1f, 0.25f, 0.0f};
    DISP_Text_SetLettersSize(&text.object, 0, 0, -1, &size);
    const std::int32_t id = Make(19, &text.object);
    GFX_SetEffectMaterial(list(), id, font.material);
    Int(id, 19100, 0);
    EXPECT_TRUE(MatchesGolden(FrameUntil(30), "effects/text_snapshot_right.png"));
    GFX_RemoveEffectById(list(), id);
    text.visual.material = nullptr;
}

// Screen point (0.5, 0.5) at 4 deep (node flag 0x0200): the owner, a box far out of view, is drawn at the
// view centre; the camera looks down on it from the side, so its outline is a hexagon.
TEST_F(GlowGoldens, AnObjectRedrawAtTheViewCentre)
{
    LookAt({3, -4, 2.5f}, {0, 0, 0});
    ColouredBox box({1, 1, 1}, 0xFF2080F0, {50, 50, 50});
    const std::int32_t id = Make(17, box.object());
    GFX_SetEffectFlag(list(), id, 9, 1);
    Vector(id, 17200, {0.5f, 0.5f, 4.0f});
    EXPECT_TRUE(MatchesGolden(FrameUntil(2), "effects/object_redraw_centre.png"));
    EXPECT_EQ(box.shown->matrix.m[3][0], 50.0f) << "the owner's place is given back";
    GFX_RemoveEffectById(list(), id);
}

TEST_F(GlowGoldens, AnAxisGlowSeenAcrossItsAxis)
{
    // The owner's sight (its second row, negated) runs along y; the camera looks along -x.
    EffectOwner owner;
    LookAt({4, 0, 0}, {0, 0, 0});
    const std::int32_t id = Make(21, &owner.object);
    Int(id, 21101, 0xFFFFC080u);
    Float(id, 21000, 1.5f);
    EXPECT_TRUE(MatchesGolden(FrameUntil(2), "effects/axis_glow_across.png"));
    GFX_RemoveEffectById(list(), id);
}

} // namespace glow_goldens_test
