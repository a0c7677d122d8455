/*
 * Checks the on-screen gauge: which style its two integers select, what geometry a style writes,
 * and how the owner's material is made more transparent for the draw alone. The fixture puts one
 * gauge into the fixed effect list, owned by an object whose material selects between two
 * children. Tests change the gauge through numbered parameters, render it, and read the shared
 * geometry, the recorded draws or the driver's log. Scaled material levels exist only while the
 * draw runs, so they are read inside the recorder's onDraw callback.
 */
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/visual.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/screengauge.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/gameobject.h"
#include "tests/engine/gfx/draw_recorder.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/recording_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace screengauge_test
{
constexpr std::int32_t kId = 40;
// An eligible level: blend bits 0x4000 with the mark 0x400.
constexpr std::uint32_t kEligible = 0x4000 | 0x400;

// A gauge owned by an object whose visual material is a selector of two sub-materials of levels.
class ScreenGauge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GFX_EnsureSharedGeometry());
        fx.display->renderStateFlags |= 0x8;
        for (int k = 0; k < 2; ++k)
        {
            // The levels stay in the fixture's own array, so a test can write flags and parameters
            // there and the material sees them. The references taken here and on the selector are
            // given up in TearDown.
            children[k] = TEST_NewMaterial(levels[k], 3);
            DISP_RetainGraphicObject(&children[k]->header);
        }
        selector = TEST_NewMaterialList({&children[0]->header, &children[1]->header});
        DISP_RetainGraphicObject(&selector->header);
        owner = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
        // A plain assignment that takes no reference, which is why TearDown clears it before the
        // object is removed.
        owner->base->visual->material = &selector->header;
        ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 23, kId, owner), kId);
        // Left, top, width and height, as fractions of the view.
        Set(23000, 0.25f);
        Set(23001, 0.5f);
        Set(23002, 0.5f);
        Set(23003, 0.25f);
        RecordingDriver_Take();
    }
    void TearDown() override
    {
        // The order matters: the gauge points at the owner and the owner at the selector, so each
        // user goes before the thing it uses. The selector is emptied before its release, and the
        // children go last.
        GFX_RemoveEffectById(fx.fixed(), kId);
        owner->base->visual->material = nullptr;
        OBJ_GameObject_Remove(owner, 0);
        MAT_ListSetCount(selector, 0);
        DISP_ReleaseGraphicObject(&selector->header);
        for (MAT_Material* child : children)
        {
            // The level array is a member of the fixture and not the material's to free, so it is
            // taken away before the release.
            child->levels = nullptr;
            DISP_ReleaseGraphicObject(&child->header);
        }
    }

    void Set(std::int32_t number, float value) { GFX_SetEffectFloatParam(fx.fixed(), kId, number, value); }
    // Sets the pair that picks the style, called A and B below. Where they are not negative they
    // also serve as material numbers.
    void Styles(std::int32_t a, std::int32_t b)
    {
        GFX_SetEffectIntParam(fx.fixed(), kId, 23100, a);
        GFX_SetEffectIntParam(fx.fixed(), kId, 23101, b);
    }
    GFX_ScreenGauge* Gauge() const { return static_cast<GFX_ScreenGauge*>(GFX_FindEffect(fx.fixed(), kId)->data); }
    void Render() const { GFX_RenderScreenGauge(nullptr, Gauge()); }
    static MATH_Vector V(int i) { return GFX_SharedGeometry()->positions[i]; }
    // The colour array starts with the vertex count, so vertex i has its colour one place further
    // on.
    static std::uint32_t C(int i) { return GFX_SharedGeometry()->colours[1 + i]; }
    static float U(int i) { return GFX_SharedGeometry()->coordinates[2 * i]; }
    static float Vt(int i) { return GFX_SharedGeometry()->coordinates[2 * i + 1]; }
    // Extracts the five bits from bit 11 upwards, a value from 0 to 31, which is the part the
    // gauge's alpha scales.
    static std::uint32_t Value(const MAT_Level& level) { return level.parameter >> 11 & 31; }

    EffectsFixture fx;
    MAT_Level levels[2][3]{};
    MAT_Material* children[2] = {};
    MAT_MaterialList* selector = nullptr;
    OBJ_GameObject* owner = nullptr;
};

TEST_F(ScreenGauge, TheStyleTable)
{
    struct Row
    {
        std::int32_t a, b;
        GFX_GaugeStyle style;
        std::uint32_t vertices;
        std::vector<std::uint32_t> triangles;
    };
    // The last column counts triangles per element, so {2, 4} means two elements. The tube has six
    // rows of two vertices, giving five strips and 10 triangles. A frame is a 4 x 4 grid, giving
    // nine cells and 18 triangles. With A at 0 or above, a B below -5 gives Level just as a
    // non-negative B does.
    const Row rows[] = {{0, -1, GFX_GaugeStyle::Panel, 4, {2}},         {-1, 1, GFX_GaugeStyle::FillBar, 4, {2}},
                        {-1, -1, GFX_GaugeStyle::None, 0, {}},          {0, -2, GFX_GaugeStyle::Tube, 12, {10}},
                        {0, -3, GFX_GaugeStyle::FrameCorner, 16, {18}}, {0, -4, GFX_GaugeStyle::FrameCentre, 16, {18}},
                        {0, -5, GFX_GaugeStyle::FrameAt, 16, {18}},     {0, 1, GFX_GaugeStyle::Level, 8, {2, 4}},
                        {1, -6, GFX_GaugeStyle::Level, 8, {2, 4}}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(GFX_Gauge_Style(row.a, row.b), row.style) << row.a << " " << row.b;
        Styles(row.a, row.b);
        // A new recorder for each row, so that draws()[0] belongs to this row.
        DrawRecorder recorder;
        Render();
        // The shared geometry still holds the previous row's vertices at this point, so the
        // absence of a draw is what gets tested.
        if (row.style == GFX_GaugeStyle::None)
        {
            EXPECT_TRUE(recorder.draws().empty());
            continue;
        }
        ASSERT_EQ(recorder.draws().size(), 1u) << row.a << " " << row.b;
        EXPECT_EQ(recorder.draws()[0].faces, row.triangles) << row.a << " " << row.b;
        EXPECT_EQ(recorder.draws()[0].material, &selector->header) << "drawn with the owner's material";
        EXPECT_EQ(GFX_SharedGeometry()->vertexCount, row.vertices);
    }
}

TEST_F(ScreenGauge, PanelAndFillBarPlacesAndCoordinates)
{
    // The view is 640 x 480 at (0, 0): the gauge is at (160, 240), 320 x 120.
    Styles(2, -1);
    Render();
    EXPECT_FLOAT_EQ(V(0).x, 160);
    EXPECT_FLOAT_EQ(V(0).y, 240);
    EXPECT_FLOAT_EQ(V(3).x, 480);
    EXPECT_FLOAT_EQ(V(3).y, 360);
    EXPECT_EQ(GFX_SharedGeometry()->elements[0].materialNumber, 2u);
    EXPECT_EQ(C(0), 0xFF808080u);
    Styles(-1, 1);
    Set(23004, 0.25f);
    Render();
    // A quarter filled: 0.25 * 320 = 80 wide. The texture coordinate stops at 0.25 too, so the
    // picture is cut off at the fill and not squeezed into it.
    EXPECT_FLOAT_EQ(V(2).x, 160 + 80);
    const float expected[4][2] = {{0, 1}, {0, 0}, {0.25f, 1}, {0.25f, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(U(i), expected[i][0]) << i;
        EXPECT_FLOAT_EQ(Vt(i), expected[i][1]) << i;
    }
    // The panel took its material number from A, which was 2; the bar takes it from B.
    EXPECT_EQ(GFX_SharedGeometry()->elements[0].materialNumber, 1u);
}

TEST_F(ScreenGauge, TheLevelGaugesFillLine)
{
    Styles(0, 1);
    struct Row
    {
        float fill;
        float line;
    };
    // The line lies at 360 - 120 * fill, so 0.5 gives 300. A fill of 2 is held at 1, which keeps
    // the line from rising past the gauge's top at 240.
    for (const Row row : {Row{0, 360}, Row{1, 240}, Row{0.5f, 300}, Row{2, 240}})
    {
        Set(23004, row.fill);
        Render();
        EXPECT_FLOAT_EQ(V(4).y, row.line) << row.fill;
        EXPECT_FLOAT_EQ(V(5).y, row.line) << row.fill;
        EXPECT_NEAR(V(6).y, row.line + 12, 1e-3) << "the soft band is a tenth of the height below";
        // Alpha runs from 0 on the line to full at the band's lower edge while the grey stays the
        // same, so the surface fades in without changing colour.
        EXPECT_EQ(C(4), 0x00808080u);
        EXPECT_EQ(C(5), 0x00808080u);
        EXPECT_EQ(C(6), 0xFF808080u);
        EXPECT_EQ(GFX_SharedGeometry()->elements[1].materialNumber, 1u);
    }
}

TEST_F(ScreenGauge, TheTubesRows)
{
    Styles(0, -2);
    Set(23005, 0.5f);
    Render();
    const std::uint32_t shades[6] = {0, 0x3E3E3E, 0xFFFFFF, 0xFFFFFF, 0x3E3E3E, 0};
    // The rows lie at 0, 5, 30, 70, 95 and 100 percent of the height, for example 240 + 0.3 * 120
    // = 276. The shades mirror about the middle, and alpha 0.5 gives 127.5, cut to 0x7F.
    const float rows[6] = {240, 246, 276, 324, 354, 360};
    for (int r = 0; r < 6; ++r)
    {
        EXPECT_EQ(C(2 * r), 0x7F000000u | shades[r]) << r;
        EXPECT_EQ(C(2 * r + 1), 0x7F000000u | shades[r]) << r;
        EXPECT_NEAR(V(2 * r).y, rows[r], 1e-3) << r;
        EXPECT_FLOAT_EQ(U(2 * r), 0.2f);
        EXPECT_FLOAT_EQ(U(2 * r + 1), 0.8f);
    }
}

TEST_F(ScreenGauge, FramesAndTheDimming)
{
    Styles(0, -4);
    Set(23002, 1.0f);
    Set(23003, 1.0f);
    Render();
    // At size 1 x 1 the centred frame covers the view exactly, although parameters 23000 and 23001
    // still hold 0.25 and 0.5.
    EXPECT_FLOAT_EQ(V(0).x, 0);
    EXPECT_FLOAT_EQ(V(0).y, 0);
    EXPECT_FLOAT_EQ(V(15).x, 640);
    EXPECT_FLOAT_EQ(V(15).y, 480);
    // Vertices run row by row, four to a row: 1 is the second in the top row, 4 starts the second
    // row and 14 is the third in the last. Both borders come to 32 pixels, 0.05 * 640 and 0.066667
    // * 480.
    EXPECT_NEAR(V(1).x, 32, 1e-3) << "5% of the width";
    EXPECT_NEAR(V(4).y, 32, 1e-3) << "6.6667% of the height";
    EXPECT_NEAR(V(14).x, 640 - 32, 1e-3);
    std::vector<std::string> lines = RecordingDriver_Take();
    for (const std::string& line : lines)
    {
        EXPECT_EQ(line.find("v_DrawRect"), std::string::npos);
    }
    Styles(0, -3);
    Set(23005, 0.5f);
    Render();
    lines = RecordingDriver_Take();
    ASSERT_FALSE(lines.empty());
    // The dimming covers the whole view and is the first call this render makes. At alpha 0.5 its
    // own alpha is a quarter of 255, 63.75 cut to 0x3f.
    EXPECT_EQ(lines[0], "v_DrawRect(0, 0, 1, 1, 0x3f000000, 1)");
    // The frame is 640 wide with its middle at x = 640, so its left edge is at 320. Vertex 5 is
    // one border further in.
    EXPECT_FLOAT_EQ(V(5).x, 640 - 320 + 32) << "about the bottom-right corner";
}

TEST_F(ScreenGauge, MaterialAlphaIsScaledForTheDrawAndGivenBack)
{
    for (auto& child : levels)
    {
        for (MAT_Level& level : child)
        {
            level.flags = kEligible;
            // The full value 31, plus some low bits to show that the rest of the word comes back
            // unchanged as well.
            level.parameter = 31u << 11 | 0x7;
        }
    }
    levels[1][2].flags = 0x4000; // not marked
    Styles(0, -1);
    Set(23005, 0.5f);
    DrawRecorder recorder;
    std::vector<std::uint32_t> seen;
    recorder.onDraw = [&](OBJ_GameObject*)
    {
        for (auto& child : levels)
        {
            for (const MAT_Level& level : child)
            {
                seen.push_back(Value(level));
            }
        }
    };
    // A = 0 is not above 0: nothing is scaled.
    Render();
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{31, 31, 31, 31, 31, 31}));
    // A = 1 and B = 3 both name child 1: scaled twice, given back exactly.
    seen.clear();
    // Numbers wrap around the two children, 3 % 2 = 1. Child 1 goes from 31 to 15 and then from 15
    // to 7. The undo has to run from the last save to the first, or the saved 15 would end up over
    // the 31.
    Styles(1, 3);
    Render();
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{31, 31, 31, 7, 7, 31}));
    for (auto& child : levels)
    {
        for (const MAT_Level& level : child)
        {
            EXPECT_EQ(level.parameter, 31u << 11 | 0x7);
        }
    }
    // Only four values are saved: a fifth eligible level is untouched.
    seen.clear();
    levels[1][2].flags = kEligible;
    // Child 0 fills three of the four places and the first level of child 1 the last one. A level
    // that cannot be saved must not be scaled, as nothing could give its value back.
    GFX_GaugeAlphaUndo undo{};
    GFX_Gauge_ScaleLevels(children[0], 0.5f, &undo);
    GFX_Gauge_ScaleLevels(children[1], 0.5f, &undo);
    EXPECT_EQ(undo.count, 4);
    EXPECT_EQ(Value(levels[1][0]), 15u);
    EXPECT_EQ(Value(levels[1][1]), 31u);
    GFX_Gauge_UndoMaterialAlpha(&undo);
    EXPECT_EQ(Value(levels[0][0]), 31u);
    EXPECT_EQ(Value(levels[1][0]), 31u);
    // A selector without children: nothing scaled, nothing divided by 0.
    selector->count = 0;
    GFX_Gauge_ScaleMaterialAlpha(Gauge(), 0.5f, &undo);
    EXPECT_EQ(undo.count, 0);
    // TearDown empties the list itself and needs the true count for that.
    selector->count = 2;
}

TEST_F(ScreenGauge, AlphaIsClamped)
{
    levels[0][0].flags = kEligible;
    levels[0][0].parameter = 31u << 11;
    // The owner now has a plain material instead of a selector. Here A = 0 does not prevent the
    // scaling, as it does with a selector.
    owner->base->visual->material = &children[0]->header;
    Styles(0, -1);
    struct Row
    {
        float alpha;
        std::uint32_t top;
        std::uint32_t value;
    };
    // Without the clamp, 1.3 * 31 = 40 would not fit into five bits and would spill into the bits
    // above them.
    for (const Row row : {Row{1.3f, 0xFF, 31}, Row{-0.5f, 0, 0}, Row{0.5f, 0x7F, 15}})
    {
        Set(23005, row.alpha);
        DrawRecorder recorder;
        // Five bits cannot hold 99, so a callback that did not run would show up as a failure.
        std::uint32_t seen = 99;
        recorder.onDraw = [&](OBJ_GameObject*) { seen = Value(levels[0][0]); };
        Render();
        ASSERT_EQ(recorder.draws().size(), 1u);
        EXPECT_EQ(recorder.draws()[0].firstColour >> 24, row.top) << row.alpha;
        EXPECT_EQ(seen, row.value) << row.alpha;
        EXPECT_EQ(Value(levels[0][0]), 31u);
    }
}

TEST_F(ScreenGauge, NothingIsDrawnWithoutAnOwnersMaterial)
{
    Styles(0, -1);
    DrawRecorder recorder;
    owner->base->visual->material = nullptr;
    Render();
    owner->base->visual->material = &selector->header;
    owner->identityFlags &= ~OBJ_ID_VISUAL;
    Render();
    // The flag is put back so that the last case tests the missing owner and nothing else.
    owner->identityFlags |= OBJ_ID_VISUAL;
    EXPECT_TRUE(recorder.draws().empty());
    // Clears the gauge's pointer while the object itself lives on until TearDown.
    GFX_ForgetObject(owner);
    EXPECT_EQ(Gauge()->owner, nullptr);
    Render();
    EXPECT_TRUE(recorder.draws().empty());
}

} // namespace screengauge_test
