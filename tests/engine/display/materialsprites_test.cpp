// Sprite lists drawn with a material: one render mode and one sprite draw per level, with the level's
// colours chosen as for elements except for the arrays that sprites read and the override alphas.
#include "engine/display/materialdraw.h"

#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/recording_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace materialsprites_test
{
// A copy of the work area as it stands during a sprite draw. It has to be taken inside the driver
// call, because the coordinate colour is back at 0 once MAT_DrawSprites returns.
struct SpriteDraw
{
    const DISP_SpriteList* sprites;
    const MATH_Vector* points;
    const std::uint32_t* colours;
    std::uint32_t base;
    std::uint32_t coordinateColour;
    const float* coordinates;
};
// Global because the driver callback is a plain function pointer and cannot capture the fixture;
// SetUp empties it.
std::vector<SpriteDraw> g_sprites;

class MaterialSpritesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context->currentRenderFlags = 0x1;
        m_context->currentVertices = m_points;
        // Takes the place of the recorder's sprite entry, so the journal keeps the mode changes
        // while the draws land in g_sprites.
        m_context->driver.v_DrawSprites = [](DISP_SpriteList* sprites, const MATH_Vector* points)
        {
            const DISP_FrameWorkArea* work = DISP_CurrentContext->work;
            g_sprites.push_back({sprites, points, work->coloursToDraw, work->baseColour, work->coordinateColour,
                                 work->coordinatePointer});
        };
        // Two pairs fill the four indices of m_pairs. The count must not be 0, since an empty list
        // is refused.
        m_list.pairCount = 2;
        m_list.pairs = m_pairs;
        g_sprites.clear();
        RecordingDriver_Take();
    }

    DisplayContextScope m_context;
    DISP_Geometry m_geometry{};
    MATH_Vector m_points[4]{};
    std::uint16_t m_pairs[4]{};
    DISP_SpriteList m_list{};
};

// Sources 3 and 5 read the context's colour array, where elements read vertexColourSource; sources
// 0 and 6 read the per-object colours, where elements follow currentColours. The element arrays
// are set as well, so that picking one of them by mistake shows.
TEST_F(MaterialSpritesTest, ColourSourcesReadTheSpriteArrays)
{
    std::uint32_t vertexColours[4]{};
    std::uint32_t contextColours[4]{};
    m_context->vertexColourSource = vertexColours;
    m_context->colourArray = contextColours;
    DISP_FrameWorkArea* work = m_context->work;
    work->currentColours = &work->colours[100];
    const std::uint32_t* perObject = &work->colours[DISP_WORK_OBJECT_COLOURS];
    struct Row
    {
        std::uint32_t source;
        const std::uint32_t* colours;
        std::uint32_t base;
        std::uint32_t coordinateColour;
    };
    // Source 5 alone sets the coordinate colour, to grey with alpha 0, as the level has no
    // parameter alpha.
    const Row rows[] = {
        {0, perObject, 0xFF000000, 0},      {2, nullptr, 0xFF563412, 0},
        {3, contextColours, 0xFF000000, 0}, {5, contextColours, 0xFF000000, 0x808080},
        {6, perObject, 0xFF000000, 0},      {7, nullptr, 0xFF000000, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.source);
        g_sprites.clear();
        MAT_Level level{};
        level.texture = 3;
        level.flags = row.source << 13;
        level.colourWord = 0x40000000;
        MAT_Material* material = TEST_NewMaterial(&level, 1);
        material->colour = 0xAB563412;
        MAT_DrawSprites(&m_geometry.header, &material->header, &m_list);
        char mode[64];
        std::snprintf(mode, sizeof mode, "v_SetRenderMode(3, 0x%08x, 0x40000000)", row.source << 13);
        // A single entry: one mode change for the one level, with the colour word as its third
        // argument.
        EXPECT_EQ(RecordingDriver_Take(), std::vector<std::string>{mode});
        // Stops the test here if the count is off, because the lines below index the first draw.
        ASSERT_EQ(g_sprites.size(), 1u);
        EXPECT_EQ(g_sprites[0].sprites, &m_list);
        EXPECT_EQ(g_sprites[0].points, m_points);
        EXPECT_EQ(g_sprites[0].colours, row.colours);
        EXPECT_EQ(g_sprites[0].base, row.base);
        EXPECT_EQ(g_sprites[0].coordinateColour, row.coordinateColour);
        // The geometry has no coordinates, and sprites are handed none.
        EXPECT_EQ(g_sprites[0].coordinates, nullptr);
        TEST_FreeMaterial(&material->header);
    }
}

TEST_F(MaterialSpritesTest, LevelsListsAndRefusals)
{
    MAT_Level levels[3]{};
    levels[0].texture = 1;
    levels[1].texture = 2;
    levels[1].flags = MAT_LEVEL_DISABLED;
    levels[2].texture = 3;
    levels[2].flags = MAT_LEVEL_PARAMETER_ALPHA;
    levels[2].parameter = 0x4000;
    MAT_Material* material = TEST_NewMaterial(levels, 3);
    MAT_Material* other = TEST_NewMaterial(nullptr, 0);
    MAT_MaterialList* list = TEST_NewMaterialList({&other->header, &material->header});
    MAT_ListSetCount(list, 2);
    list->subMaterials[0] = &other->header;
    list->subMaterials[1] = &material->header;
    // An override alpha is not read for sprites.
    m_context->levelFlags = DISP_LEVEL_TRANSPARENCIES;
    for (std::uint16_t& alpha : m_context->levelTransparencies)
    {
        alpha = 0x30;
    }
    m_list.materialNumber = 7; // past the list: its last sub-material
    // Sets both bits beforehand, so that their clearing can be seen.
    m_context->renderStateFlags = 0x12;
    MAT_DrawSprites(&m_geometry.header, &list->header, &m_list);
    ASSERT_EQ(g_sprites.size(), 2u) << "the disabled level is skipped";
    // The second draw belongs to level 2. With the override 0x30 it would have been 0xCF; the low
    // bytes are 0 because the level uses colour source 0, not 5.
    EXPECT_EQ(g_sprites[1].coordinateColour, 0xBF000000u) << "the parameter's alpha 0x40, inverted";
    EXPECT_EQ(m_context->renderStateFlags, 0u) << "bits 0x2 and 0x10 cleared";
    EXPECT_EQ(m_context->work->coordinateColour, 0u);
    EXPECT_EQ(m_context->currentMaterial, material);

    g_sprites.clear();
    // Picks the material without levels. An element would still be drawn with one, in mode 7;
    // sprites are left out.
    m_list.materialNumber = 0;
    MAT_DrawSprites(&m_geometry.header, &list->header, &m_list);
    EXPECT_TRUE(g_sprites.empty()) << "a material without levels draws no sprites";

    struct Refusal
    {
        const char* name;
        std::uint32_t pairs;
        std::uint32_t renderFlags;
    };
    // Each row spoils one condition and keeps the other good: no pairs with drawing allowed, then
    // two pairs with bit 0x2000000 set.
    const Refusal refusals[] = {{"empty list", 0, 0x1}, {"material drawing off", 2, 0x2000001}};
    // Back to the material with levels, so that an empty result comes from the refusal and not
    // from the material.
    m_list.materialNumber = 1;
    for (const Refusal& refusal : refusals)
    {
        m_list.pairCount = refusal.pairs;
        m_context->currentRenderFlags = refusal.renderFlags;
        MAT_DrawSprites(&m_geometry.header, &list->header, &m_list);
        EXPECT_TRUE(g_sprites.empty()) << refusal.name;
    }
    TEST_FreeMaterial(&list->header);
    TEST_FreeMaterial(&other->header);
    TEST_FreeMaterial(&material->header);
}

} // namespace materialsprites_test
