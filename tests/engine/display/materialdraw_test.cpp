/*
 * Draws a four-vertex element with hand-built materials and checks which render modes and element
 * draws reach the driver, and in what order. Draw passes a material to MAT_DrawElement and takes
 * the recorded calls as lines of text, so a whole sequence is compared at once; colours,
 * coordinate pointers and override effects are read from the context's work area instead, after
 * the draw or inside a replaced driver callback. A second group calls MAT_LevelTransform directly
 * and steers scrolling, rotation and override offsets through the clock, the frame counter and the
 * pass counter. The clock, the particle services and the flat material are global, so they are
 * reset after use.
 */
#include "engine/display/materialdraw.h"

#include "engine/base/engclock.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/mattransform.h"
#include "engine/display/partgensim.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/recording_driver.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace materialdraw_test
{
class MaterialDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Bit 0x1 lets a material draw its levels; with flags 0 the textured material further down
        // is drawn as if it had none.
        m_context->currentRenderFlags = 0x1;
        m_geometry.vertexCount = 4;
        m_geometry.coordinates = m_coordinates;
        // Empties the journal, so that the first Draw of a test returns its own calls and nothing
        // recorded earlier.
        RecordingDriver_Take();
    }
    // The frame time is global; left at one second it would make scrolling levels in a later test
    // advance.
    void TearDown() override { TIM_Clock.frameTime = 0.0f; }

    // Taking the journal also empties it, so successive draws can be compared one by one. A test
    // that calls MAT_DrawElement itself has to take the calls too, or they turn up in the next
    // result.
    std::vector<std::string> Draw(MAT_Material* material)
    {
        MAT_DrawElement(&m_geometry.header, &material->header, &m_element);
        return RecordingDriver_Take();
    }

    // Builds the line expected for a mode change. The texture is signed because drawing without
    // one is recorded as -1; flags and colour are padded to eight hex digits, so 0x10 reads
    // 0x00000010.
    static std::string Mode(std::int32_t texture, std::uint32_t flags, std::uint32_t colour)
    {
        char line[64];
        std::snprintf(line, sizeof line, "v_SetRenderMode(%d, 0x%08x, 0x%08x)", texture, flags, colour);
        return line;
    }

    DisplayContextScope m_context;
    DISP_Geometry m_geometry{};
    DISP_Element m_element{};
    float m_coordinates[8]{};
    // The third argument is the coordinate pointer, non-null whenever a level is drawn with the
    // element's own coordinates; the 4 matches the vertex count from SetUp.
    const std::string m_draw = "v_DrawElement(ptr, null, ptr, 4)";
};

// Walks the eight values of the colour source, bits 13-15 of the level flags. Each either names an
// array in coloursToDraw or leaves it null, in which case baseColour carries the colour.
TEST_F(MaterialDrawTest, ColourSources)
{
    std::uint32_t vertexColours[4]{};
    m_context->vertexColourSource = vertexColours;
    struct Row
    {
        std::uint32_t source;
        const std::uint32_t* colours;
        std::uint32_t base;
    };
    DISP_FrameWorkArea* work = m_context->work;
    // An entry away from the start of the area, so that sources 0 and 6, which follow
    // currentColours, can be told from source 1, which reads the area from its beginning.
    work->currentColours = &work->colours[100];
    work->workFlags = 0;
    const Row rows[] = {
        {0, &work->colours[100], 0xFF000000}, {1, nullptr, 0xFF000000}, {2, nullptr, 0xFF563412},
        {3, vertexColours, 0xFF000000},       {4, nullptr, 0xFF808080}, {5, vertexColours, 0xFF000000},
        {6, &work->colours[100], 0xFF000000}, {7, nullptr, 0xFF000000},
    };
    for (const Row& row : rows)
    {
        MAT_Level level{};
        level.texture = 2;
        level.flags = row.source << 13;
        MAT_Material* material = TEST_NewMaterial(&level, 1);
        // Source 2 takes the low three bytes and forces the top one: 0xAB563412 becomes
        // 0xFF563412, so the 0xAB must not show up.
        material->colour = 0xAB563412;
        // The source bits reach the driver unchanged within the mode flags: source 5 gives 5 << 13
        // = 0xA000.
        EXPECT_EQ(Draw(material), (std::vector<std::string>{Mode(2, row.source << 13, 0), m_draw}));
        EXPECT_EQ(work->coloursToDraw, row.colours) << row.source;
        EXPECT_EQ(work->baseColour, row.base) << row.source;
        TEST_FreeMaterial(&material->header);
    }
    // The colour area is read by source 1 only while the work flags say it holds lit colours.
    work->workFlags = 0x4;
    MAT_Level level{};
    level.flags = 1u << 13;
    MAT_Material* material = TEST_NewMaterial(&level, 1);
    Draw(material);
    // The start of the area, not entry 100 that currentColours still points to.
    EXPECT_EQ(work->coloursToDraw, work->colours);
    TEST_FreeMaterial(&material->header);
}

// The third level drawn, with flag 0x400 and override alpha 0x30 for level counter 2, gets the
// coordinate-colour alpha 0xCF; without the override its parameter's bits 8-15 give the alpha.
TEST_F(MaterialDrawTest, VertexAlphaFromTheParameterOrTheOverride)
{
    // Levels 0 and 1 stay plain; they are there so that the third level is drawn with counter 2.
    MAT_Level levels[3]{};
    levels[2].flags = MAT_LEVEL_PARAMETER_ALPHA | 5u << 13;
    levels[2].parameter = 0x4000;
    MAT_Material* material = TEST_NewMaterial(levels, 3);
    std::uint32_t seen = 0;
    // A lambda stored as a plain function pointer cannot capture, so it reaches the local through
    // a static pointer. Each draw overwrites the value, which leaves that of the last level.
    static std::uint32_t* s_seen;
    s_seen = &seen;
    m_context->driver.v_DrawElement = [](DISP_Element*, const MATH_Vector*, const float*, std::int32_t)
    {
        *s_seen = DISP_CurrentContext->work->coordinateColour;
        return std::int32_t{0};
    };
    MAT_DrawElement(&m_geometry.header, &material->header, &m_element);
    // Bits 8-15 of 0x4000 are 0x40, and 0xFF - 0x40 = 0xBF. The 0x808080 below it comes with
    // colour source 5.
    EXPECT_EQ(seen, 0xBF808080u) << "0x40 inverted";
    // Gives the other counters a different value, so that 0xCF (0xFF - 0x30) can only come from
    // entry 2.
    for (std::uint16_t& alpha : m_context->levelTransparencies)
    {
        alpha = 0xFFFF;
    }
    m_context->levelTransparencies[2] = 0x30;
    m_context->levelFlags = DISP_LEVEL_TRANSPARENCIES;
    MAT_DrawElement(&m_geometry.header, &material->header, &m_element);
    EXPECT_EQ(seen, 0xCF808080u);
    // Because of this reset the colour has to be caught inside the driver callback; reading it
    // after the draw would give 0 in both cases.
    EXPECT_EQ(m_context->work->coordinateColour, 0u) << "reset after the element";
    EXPECT_EQ(m_context->materialPassCounter, 0u);
    TEST_FreeMaterial(&material->header);
}

TEST_F(MaterialDrawTest, DecalsSecondPassesAndDisabledLevels)
{
    MAT_Level levels[3]{};
    levels[0].texture = 4;
    levels[0].flags = 0x10;
    // The colour word travels to the driver as the third argument of the level's mode.
    levels[0].colourWord = 0x80000000;
    levels[1].flags = MAT_LEVEL_DISABLED;
    levels[2].texture = 6;
    levels[2].flags = MAT_LEVEL_SECOND_PASS | 0x10;
    MAT_Material* material = TEST_NewMaterial(levels, 3);
    material->materialFlags = MAT_FLAG_DECAL;
    // The decal flag adds 0x200 to the first mode of a level: 0x10 becomes 0x210 and 0x150 becomes
    // 0x350. The second pass has 0x300 with or without it, and the disabled level contributes
    // neither a mode nor a draw.
    EXPECT_EQ(Draw(material), (std::vector<std::string>{Mode(4, 0x210, 0x80000000), m_draw, Mode(6, 0x350, 0), m_draw,
                                                        Mode(6, 0x300, 0), m_draw}));
    material->materialFlags = 0;
    EXPECT_EQ(Draw(material), (std::vector<std::string>{Mode(4, 0x10, 0x80000000), m_draw, Mode(6, 0x150, 0), m_draw,
                                                        Mode(6, 0x300, 0), m_draw}));
    TEST_FreeMaterial(&material->header);
}

// A level can be taken along as the partner of the one before it and then gets no first pass of
// its own. Level 1 goes with level 0 and level 3 with level 2, so four levels give three modes:
// texture 2 appears just for its second pass and texture 4 not at all.
TEST_F(MaterialDrawTest, PartnerLevelsAreConsumed)
{
    MAT_Level levels[4]{};
    levels[0].texture = 1;
    levels[1].texture = 2;
    levels[1].flags = MAT_LEVEL_TWO_TEXTURE | MAT_LEVEL_SECOND_PASS;
    levels[2].texture = 3;
    levels[3].texture = 4;
    levels[3].parameter = MAT_PARAMETER_OPTIONAL;
    MAT_Material* material = TEST_NewMaterial(levels, 4);
    EXPECT_EQ(Draw(material),
              (std::vector<std::string>{Mode(1, 0, 0), m_draw, Mode(2, 0x200, 0), m_draw, Mode(3, 0, 0), m_draw}))
        << "the two-texture level's second pass; the optional level only as a partner";
    TEST_FreeMaterial(&material->header);
}

// Covers the ways a draw ends up without levels, and how a material number picks from a list: a
// number past the end takes the last entry, a null entry or an empty list falls back to the
// default drawing.
TEST_F(MaterialDrawTest, MaterialsWithoutLevelsAndListSelection)
{
    const std::string plainDraw = "v_DrawElement(ptr, null, null, 4)";
    MAT_Material* plain = TEST_NewMaterial(nullptr, 0);
    // Starts from no coordinates, so the null in the expected draw does not depend on what ran
    // before.
    m_context->work->coordinatePointer = nullptr;
    EXPECT_EQ(Draw(plain), (std::vector<std::string>{Mode(-1, 7, 0), plainDraw}));
    // The material's own flags replace the 7 that the level-less material above was drawn with.
    MAT_FlatMaterial.materialFlags = 0x22;
    EXPECT_EQ(Draw(&MAT_FlatMaterial), (std::vector<std::string>{Mode(-1, 0x22, 0), plainDraw}));
    EXPECT_EQ(m_context->work->baseColour, 0x40FF0000u);
    // The flat material is a global shared with other tests, so its flags go back to 0.
    MAT_FlatMaterial.materialFlags = 0;
    MAT_Level level{};
    level.texture = 9;
    MAT_Material* textured = TEST_NewMaterial(&level, 1);
    MAT_MaterialList* list = TEST_NewMaterialList({&plain->header, nullptr, &textured->header});
    // The list has three entries, so 7 is past the end and selects index 2, the textured material.
    m_element.materialNumber = 7;
    MAT_DrawElement(&m_geometry.header, &list->header, &m_element);
    EXPECT_EQ(RecordingDriver_Take(), (std::vector<std::string>{Mode(9, 0, 0), m_draw})) << "the last one";
    // Index 1 holds the null entry.
    m_element.materialNumber = 1;
    m_context->work->coordinatePointer = nullptr;
    MAT_DrawElement(&m_geometry.header, &list->header, &m_element);
    EXPECT_EQ(m_context->currentMaterial, &MAT_DefaultMaterial);
    MAT_ListSetCount(list, 0);
    MAT_DrawElement(&m_geometry.header, &list->header, &m_element);
    // Two identical pairs: one from the null entry, one from the list whose count was set to 0.
    EXPECT_EQ(RecordingDriver_Take(), (std::vector<std::string>{Mode(-1, 7, 0), plainDraw, Mode(-1, 7, 0), plainDraw}));
    // Bit 0x2000000 stops the draw altogether even though bit 0x1 is set; not even a mode change
    // is recorded.
    m_context->currentRenderFlags = 0x2000001;
    MAT_DrawElement(&m_geometry.header, &textured->header, &m_element);
    EXPECT_TRUE(RecordingDriver_Take().empty()) << "material drawing suppressed";
    m_context->currentRenderFlags = 0;
    m_context->work->coordinatePointer = nullptr;
    MAT_DrawElement(&m_geometry.header, &textured->header, &m_element);
    EXPECT_EQ(RecordingDriver_Take(), (std::vector<std::string>{Mode(-1, 7, 0), plainDraw})) << "levels off";
    for (DISP_GraphicObject* m : {&list->header, &plain->header, &textured->header})
    {
        TEST_FreeMaterial(m);
    }
}

// A textured object leaves its coordinate array as the pointer; the next element drawn without levels
// (another geometry, its coordinate indices meant for no array) must not be handed it.
TEST_F(MaterialDrawTest, DrawingWithoutLevelsHandsNoCoordinatesLeftByTheObjectBefore)
{
    MAT_Level level{};
    level.texture = 9;
    MAT_Material* textured = TEST_NewMaterial(&level, 1);
    MAT_Material* plain = TEST_NewMaterial(nullptr, 0);
    EXPECT_EQ(Draw(textured), (std::vector<std::string>{Mode(9, 0, 0), m_draw}));
    // Nothing clears the pointer by hand between the two draws, so the null has to come from the
    // drawing itself. The order matters: only a textured draw beforehand leaves a pointer to hand
    // on.
    EXPECT_EQ(Draw(plain), (std::vector<std::string>{Mode(-1, 7, 0), "v_DrawElement(ptr, null, null, 4)"}));
    EXPECT_EQ(m_context->work->coordinatePointer, nullptr);
    TEST_FreeMaterial(&plain->header);
    TEST_FreeMaterial(&textured->header);
}

// A level word packs two floats cut to their upper 16 bits: the scale in the high half, the offset
// in the low half. For example 2.0f is 0x40000000 and 0.5f is 0x3F000000, so scale 2 with offset
// 0.5 is 0x40003F00.
TEST_F(MaterialDrawTest, TransformDecoding)
{
    struct Row
    {
        std::uint32_t u;
        std::uint32_t v;
        MAT_Transform want;
    };
    const std::uint32_t two = std::bit_cast<std::uint32_t>(2.0f);
    const std::uint32_t half = std::bit_cast<std::uint32_t>(0.5f) >> 16;
    const Row rows[] = {
        {MAT_NEUTRAL_WORD, MAT_NEUTRAL_WORD, {1, 0, 0, 1, 0, 0}},
        {two | half, MAT_NEUTRAL_WORD, {2, 0, 0, 1, 0, 0}},
        // Rotation index 4 (U bit 0): 90 degrees, s = 1 and c = 0.
        {two | 1, two, {0, -2, 2, 0, 0, 0}},
    };
    // Compares the four matrix terms alone; the offset of 0.5 in the second row must not disturb
    // them, and offsets have their own check below.
    for (const Row& row : rows)
    {
        MAT_Level level{};
        level.uWord = row.u;
        level.vWord = row.v;
        MAT_Transform t{};
        MAT_LevelTransform(&level, &t);
        EXPECT_NEAR(t.m00, row.want.m00, 1e-6f) << std::hex << row.u;
        EXPECT_NEAR(t.m01, row.want.m01, 1e-6f) << std::hex << row.u;
        EXPECT_NEAR(t.m10, row.want.m10, 1e-6f) << std::hex << row.u;
        EXPECT_NEAR(t.m11, row.want.m11, 1e-6f) << std::hex << row.u;
    }
    MAT_Level offset{};
    offset.uWord = std::bit_cast<std::uint32_t>(2.0f) | std::bit_cast<std::uint32_t>(0.25f) >> 16;
    offset.vWord = MAT_NEUTRAL_WORD;
    MAT_Transform t{};
    MAT_LevelTransform(&offset, &t);
    // The offset is scaled together with the coordinates, so tu is the product of the two decoded
    // values.
    EXPECT_FLOAT_EQ(t.tu, MAT_GetOffset(offset.uWord) * MAT_GetScale(offset.uWord));
    EXPECT_FLOAT_EQ(t.tv, 0.0f);
}

// A scrolling level drawn three times in one frame advances once; a new frame advances it again.
TEST_F(MaterialDrawTest, ScrollingAndRotationAdvanceOncePerFrame)
{
    MAT_Level level{};
    level.flags = MAT_LEVEL_SCROLL_U;
    // With the scroll flag set, the low half is a speed: 0.75 a second at scale 1.
    level.uWord = std::bit_cast<std::uint32_t>(1.0f) | std::bit_cast<std::uint32_t>(0.75f) >> 16;
    level.vWord = MAT_NEUTRAL_WORD;
    // The low 15 bits are the speed in tenths of a degree, so 900 is 90 degrees. Bit 15 makes the
    // turn continuous. Bits 16-19 remember the frame of the last advance; 15 differs from frame 1,
    // so the first call moves the level.
    level.colourWord = 0x8000 | 900 | 0xF0000; // 90 degrees a second, continuous
    TIM_Clock.frameTime = 1.0f;
    m_context->frameCounter = 1;
    MAT_Transform t{};
    for (int i = 0; i < 3; ++i)
    {
        MAT_LevelTransform(&level, &t);
    }
    EXPECT_FLOAT_EQ(level.uScroll, 0.75f);
    EXPECT_FLOAT_EQ(t.tu, 0.75f);
    EXPECT_NEAR(level.angle, 1.5707963f, 1e-4f);
    EXPECT_EQ(level.colourWord >> 16 & 0xF, 1u) << "stamped";
    m_context->frameCounter = 2;
    MAT_LevelTransform(&level, &t);
    // 0.75 + 0.75 = 1.5, of which 0.5 stays.
    EXPECT_FLOAT_EQ(level.uScroll, 0.5f) << "only the fraction is kept";
    // Continuous rotation wraps at two pi.
    level.angle = 6.2f;
    // Replaces the speed and keeps the continuous bit and the frame stamp; 1000 is 100 degrees, or
    // 1.7453333 radians.
    level.colourWord = (level.colourWord & ~0x7FFFu) | 1000;
    m_context->frameCounter = 3;
    MAT_LevelTransform(&level, &t);
    EXPECT_NEAR(level.angle, 6.2f + 1.7453333f - 6.2831855f, 1e-4f);
}

// While time runs backwards a scroll and a continuous turn step back by the frame's amount.
TEST_F(MaterialDrawTest, ScrollAndRotationRunBackwardsWhileRewinding)
{
    struct Row
    {
        const char* name;
        int (*playingBack)();
        float scroll;
        float angle;
    };
    // From 0.25 and 1 radian, one second at 0.5 a second and 90 degrees a second.
    const Row rows[] = {
        {"forwards", [] { return 0; }, 0.75f, 1.0f + 1.5707963f},
        {"rewinding", [] { return 1; }, -0.25f, 1.0f - 1.5707963f},
    };
    // The services are global, so the originals are kept and put back at the end; the EXPECT
    // checks do not leave the function, so a failed row still reaches that line.
    const DISP_ParticleServices saved = DISP_GetParticleServices();
    for (const Row& row : rows)
    {
        DISP_ParticleServices services = saved;
        services.playingBack = row.playingBack;
        DISP_SetParticleServices(services);
        MAT_Level level{};
        level.flags = MAT_LEVEL_SCROLL_U;
        level.uWord = std::bit_cast<std::uint32_t>(1.0f) | std::bit_cast<std::uint32_t>(0.5f) >> 16;
        level.vWord = MAT_NEUTRAL_WORD;
        // The stamp of 15 again differs from frame 1, so the single call per row advances the
        // level.
        level.colourWord = 0x8000 | 900 | 0xF0000;
        level.uScroll = 0.25f;
        level.angle = 1.0f;
        TIM_Clock.frameTime = 1.0f;
        m_context->frameCounter = 1;
        MAT_Transform t{};
        MAT_LevelTransform(&level, &t);
        // Rewinding gives 0.25 - 0.5 = -0.25: the value stays negative and is not wrapped round to
        // 0.75.
        EXPECT_FLOAT_EQ(level.uScroll, row.scroll) << row.name;
        EXPECT_FLOAT_EQ(t.tu, row.scroll) << row.name;
        EXPECT_NEAR(level.angle, row.angle, 1e-4f) << row.name;
        EXPECT_NEAR(t.m00, std::cos(row.angle), 1e-4f) << row.name;
        EXPECT_NEAR(t.m10, std::sin(row.angle), 1e-4f) << row.name;
    }
    DISP_SetParticleServices(saved);
}

TEST_F(MaterialDrawTest, OverrideOffsetsForLevelCounters)
{
    MAT_Level level{};
    // Neutral words add no offset of their own, as the last check shows with its 0, so the values
    // seen in the loop come from the override table.
    level.uWord = level.vWord = MAT_NEUTRAL_WORD;
    m_context->levelFlags = DISP_LEVEL_OFFSETS;
    for (int counter = 0; counter < 10; ++counter)
    {
        m_context->levelOffsets[counter][0] = 0.5f + static_cast<float>(counter);
        m_context->levelOffsets[counter][1] = -1.0f;
        m_context->materialPassCounter = static_cast<std::uint16_t>(counter);
        MAT_Transform t{};
        MAT_LevelTransform(&level, &t);
        EXPECT_FLOAT_EQ(t.tu, 0.5f + static_cast<float>(counter));
        EXPECT_FLOAT_EQ(t.tv, -1.0f);
    }
    // Stored as 65535, past the ten counters tried above.
    m_context->materialPassCounter = static_cast<std::uint16_t>(-1);
    MAT_Transform t{};
    MAT_LevelTransform(&level, &t);
    EXPECT_FLOAT_EQ(t.tu, 0.0f) << "no override before the first level";
}

TEST_F(MaterialDrawTest, RotationPackingRoundTrips)
{
    for (int k = 0; k < 16; ++k)
    {
        // One word starts with its bits set and the other with them clear, so the packing has to
        // write both ones and zeros to come out right.
        std::uint32_t u = 0xFFFFFFFF;
        std::uint32_t v = 0;
        // Sixteenths of a turn are exact in a float, which allows plain equality: index 5 is
        // 0.3125.
        MAT_SetRotation(&u, &v, static_cast<float>(k) / 16.0f);
        EXPECT_EQ(MAT_GetRotation(u, v), static_cast<float>(k) / 16.0f);
        EXPECT_EQ(MAT_GetRotationIndex(u, v), static_cast<std::uint32_t>(k));
        // In the U word just bits 0 and 16 may carry rotation; the others must survive, as they
        // belong to the scale and the offset.
        EXPECT_EQ(u & ~0x10001u, 0xFFFFFFFFu & ~0x10001u);
    }
}

// The mode table serves descriptor textures and mode 10 only: an ordinary texture keeps the element's
// own coordinates whatever its mode; mode 10 leaves the coordinates to the renderer's chrome.
TEST_F(MaterialDrawTest, OnlyModeTenAndDescriptorsUseTheCoordinateModeTable)
{
    struct Row
    {
        std::uint32_t mode;
        const float* pointer;
    };
    const Row rows[] = {{0, m_coordinates}, {6, m_coordinates}, {7, m_coordinates}, {10, nullptr}};
    for (const Row& row : rows)
    {
        MAT_Level level{};
        level.texture = 2;
        // The mode sits from bit 20 up: mode 10 is 0xA00000.
        level.flags = row.mode << 20;
        MAT_Material* material = TEST_NewMaterial(&level, 1);
        Draw(material);
        EXPECT_EQ(m_context->work->coordinatePointer, row.pointer) << row.mode;
        EXPECT_EQ(m_context->renderStateFlags & 0x12, 0u) << row.mode;
        TEST_FreeMaterial(&material->header);
    }
}

} // namespace materialdraw_test
