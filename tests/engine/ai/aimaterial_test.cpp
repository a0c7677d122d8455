// The material natives on an object whose visual holds a material or a list of them.
#include "engine/ai/natives/aimaterial.h"

#include "engine/ai/aistack.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/gameobject.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/hand_materials.h"
#include "tools/archive/bigwriter.h"

#include <gtest/gtest.h>

using namespace tvm_tools;

namespace aimaterial_test
{
// The fixture gives a test one object whose visual holds a list of three materials with two levels
// apiece. The object points to the list and the list to the materials, so a test acts through the
// object with a native and then checks m_subs and m_levels directly. The selector argument n picks
// the material: a small number is taken modulo the count, a value above 0xFFFFFF is an archive
// key.
class MaterialNativeTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        DISP_RegisterTypes();
        m_object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
        for (int i = 0; i < 3; ++i)
        {
            m_subs[i] = TEST_NewMaterial(m_levels[i], 2);
            // The colours start as 0x100, 0x101 and 0x102, so the three materials differ from the
            // outset.
            m_subs[i]->colour = 0x100u + static_cast<std::uint32_t>(i);
        }
        m_list = TEST_NewMaterialList({&m_subs[0]->header, &m_subs[1]->header, &m_subs[2]->header});
        // The pointer is assigned without a retain, so the visual holds no counted reference and
        // TearDown has to take the pointer out again.
        m_object->base->visual->material = &m_list->header;
    }
    void TearDown() override
    {
        // The list is freed by hand below, so the object must not hold it any more when it is
        // removed.
        m_object->base->visual->material = nullptr;
        OBJ_GameObject_Remove(m_object, 0);
        // The list goes before the materials it points to, so it never holds pointers to freed
        // ones.
        TEST_FreeMaterial(&m_list->header);
        for (MAT_Material* sub : m_subs)
        {
            TEST_FreeMaterial(&sub->header);
        }
        AiTest::TearDown();
    }

    OBJ_GameObject* m_object = nullptr;
    // Row i holds the two levels of m_subs[i]. They live in the fixture, so the levels a native
    // writes can be read here without going through the material.
    MAT_Level m_levels[3][2]{};
    MAT_Material* m_subs[3]{};
    MAT_MaterialList* m_list = nullptr;
};

TEST_F(MaterialNativeTest, TheSelectorTakesNModuloTheCount)
{
    // 4 modulo 3 is 1.
    EXPECT_EQ(AI_Vis_GetMaterial(m_object, 4), &m_subs[1]->header);
    EXPECT_EQ(AI_Vis_GetMaterial(m_object, 2), &m_subs[2]->header);
    // As an unsigned word -1 is 0xFFFFFFFF, which is above 0xFFFFFF, so it is looked up as a key
    // and not reduced modulo 3.
    EXPECT_EQ(AI_Vis_GetMaterial(m_object, -1), nullptr) << "an archive key that is not in the archive";
    MAT_ListSetCount(m_list, 0);
    EXPECT_EQ(AI_Vis_GetMaterial(m_object, 4), nullptr) << "an empty list: no division by 0";
    // With a single material in the visual n is not used as an index: 7 modulo 3 would be 1, yet
    // the answer is material 0.
    m_object->base->visual->material = &m_subs[0]->header;
    EXPECT_EQ(AI_Vis_GetMaterial(m_object, 7), &m_subs[0]->header) << "a material whatever n is";
    EXPECT_EQ(AI_Vis_GetMaterial(nullptr, 0), nullptr);
}

TEST_F(MaterialNativeTest, TheSelectorTakesTheLoadedItemOfAnArchiveKey)
{
    // Keys above 0xFFFFFF, one of them negative as a script integer.
    constexpr std::uint32_t kLoaded = 0x4E000010;
    constexpr std::uint32_t kNegative = 0xC1000020;
    constexpr std::uint32_t kNotLoaded = 0x4E000030;
    BigArchive archive;
    archive.items = {{{1}, false}, {{2}, false}, {{3}, false}};
    // Each key leads to its own item. The third has an entry in the archive too, but no address is
    // registered for it, which separates "not loaded" from "not in the archive".
    archive.fatBlocks = {{{kLoaded, ItemTarget(0)}, {kNegative, ItemTarget(1)}, {kNotLoaded, ItemTarget(2)}}};
    ASSERT_TRUE(Open(archive));
    // Loaded addresses are registered under the file position of the key, not under the key, so
    // the archive has to be open before these calls.
    LOA_AddLoadedAddress(BIG_GetFilePos(kLoaded), &m_subs[2]->header, DISP_LoadGraphicObject);
    LOA_AddLoadedAddress(BIG_GetFilePos(kNegative), &m_subs[1]->header, DISP_LoadGraphicObject);
    // 0x4E000010 modulo 3 is 1, so an answer of m_subs[2] shows that the key was looked up and not
    // used as an index.
    EXPECT_EQ(AI_Vis_GetMaterial(m_object, static_cast<std::int32_t>(kLoaded)), &m_subs[2]->header);
    EXPECT_EQ(AI_Vis_GetMaterial(nullptr, static_cast<std::int32_t>(kNegative)), &m_subs[1]->header)
        << "the key needs no object";
    EXPECT_EQ(AI_Vis_GetMaterial(m_object, static_cast<std::int32_t>(kNotLoaded)), nullptr);
    // The handlers find their object through these two globals. The tests here set them again
    // before each call by id.
    AI_CurObject = AI_CallObject = m_object;
    CallWithInts(15002, {0x0BADF00D, static_cast<std::int32_t>(kLoaded)});
    EXPECT_EQ(m_subs[2]->colour, 0x0BADF00Du) << "the natives act on the loaded item";
}

TEST_F(MaterialNativeTest, ColoursFlagsAndLevels)
{
    AI_CurObject = AI_CallObject = m_object;
    // The colour comes first and the selector second; 4 picks m_subs[1] as above.
    CallWithInts(15002, {0x12345678, 4});
    EXPECT_EQ(m_subs[1]->colour, 0x12345678u);
    AI_CurObject = AI_CallObject = m_object;
    EXPECT_EQ(CallWithInts(15001, {4}), 0x12345678);
    AI_CurObject = AI_CallObject = m_object;
    // Material 1 ends with the bits of 0x30 less those of 0x10, which is 0x20.
    CallWithInts(15011, {1, 0x30, 0x10});
    EXPECT_EQ(m_subs[1]->materialFlags, 0x20u);
    // The flag is stored the other way round from the argument: 0 sets MAT_LEVEL_DISABLED, and a
    // non-zero value, such as the 5 below, clears it.
    AI_Vis_SetLevelEnabled(m_object, 2, 1, 0);
    EXPECT_EQ(m_levels[2][1].flags, MAT_LEVEL_DISABLED);
    AI_Vis_SetLevelEnabled(m_object, 2, 1, 5);
    EXPECT_EQ(m_levels[2][1].flags, 0u);
    // Only the top five bits of the byte are kept, in the high byte of the word: 0xFF becomes
    // 0xF8, stored as 0xF800. The read by 15007 shifts it back down to 0xF8.
    AI_Vis_SetLevelHighBits(m_object, 0, 1, 0xFF);
    EXPECT_EQ(m_levels[0][1].parameter, 0xF800u);
    AI_CurObject = AI_CallObject = m_object;
    EXPECT_EQ(CallWithInts(15007, {0, 1}), 0xF8);
    // The value is cut to its low byte: 0x1AB is stored as 0xAB.
    AI_Vis_SetLevelByte(m_object, 1, 0, 0x1AB);
    EXPECT_EQ(MAT_LevelValue(&m_levels[1][0]), 0xABu);
    AI_CurObject = AI_CallObject = m_object;
    EXPECT_EQ(CallWithInts(15009, {1, 0}), 0xAB);
    AI_CurObject = AI_CallObject = m_object;
    EXPECT_EQ(CallWithInts(15007, {0, 5}), 0) << "no such level";
}

TEST_F(MaterialNativeTest, UVParametersRoundTrip)
{
    struct Row
    {
        std::int32_t parameter;
        float value;
        // What the getter answers after the set. It differs from value where storage loses
        // precision: parameter 6 turns 0.3 into 0.25, and parameter 7 drops the fraction of 3.9.
        float back;
    };
    const Row rows[] = {{0, 2.0f, 2.0f}, {1, 0.5f, 0.5f},  {4, 0.25f, 0.25f}, {5, -1.5f, -1.5f},
                        {6, 0.5f, 0.5f}, {6, 0.3f, 0.25f}, {7, 3.9f, 3.0f}};
    for (const Row& row : rows)
    {
        // The rows write to one level without a reset between them, so the checks after the loop
        // depend on the order of the rows, above all on parameter 7 coming last.
        AI_Vis_SetLevelUVParam(m_object, 0, 0, row.parameter, row.value);
        EXPECT_EQ(AI_Vis_GetLevelUVParam(m_object, 0, 0, row.parameter), row.back) << row.parameter;
    }
    EXPECT_EQ(m_levels[0][0].colourWord & 0x8000, 0x8000u) << "parameter 7 marks bit 15";
    EXPECT_EQ(m_levels[0][0].flags & (MAT_LEVEL_SCROLL_U | MAT_LEVEL_SCROLL_V),
              MAT_LEVEL_SCROLL_U | MAT_LEVEL_SCROLL_V);
    // Writing parameter 2 takes the U scroll flag off again, which the loop had left on.
    AI_Vis_SetLevelUVParam(m_object, 0, 0, 2, 0.25f);
    EXPECT_EQ(m_levels[0][0].flags & MAT_LEVEL_SCROLL_U, 0u);
    // Parameter 6 clears the mark that parameter 7 set, so of the two the last one written decides
    // bit 15.
    AI_Vis_SetLevelUVParam(m_object, 0, 0, 6, 0.5f);
    EXPECT_EQ(m_levels[0][0].colourWord & 0x8000, 0u);
    EXPECT_EQ(AI_Vis_GetLevelUVParam(m_object, 0, 9, 0), 0.0f);
    EXPECT_EQ(AI_Vis_GetLevelUVParam(nullptr, 0, 0, 0), 0.0f);
    EXPECT_EQ(AI_Vis_GetLevelUVParam(m_object, 0, 0, 2), 0.0f) << "no display context: no scrolled offset";
}

// Scripts set and read levels and UV parameters every frame.
TEST_F(MaterialNativeTest, PerFrameCallsAllocateNothing)
{
    // Counting starts after SetUp has built the object and its materials, so only the calls in the
    // loop matter.
    const CountingAllocator counting;
    float sink = 0.0f;
    // The remainders walk through the three materials, both levels and the eight parameter
    // numbers, while i & 4 switches the level off and on every four rounds.
    for (int i = 0; i < 3000; ++i)
    {
        const int n = i % 3;
        const int m = i % 2;
        AI_Vis_SetLevelUVParam(m_object, n, m, i % 8, 0.25f * static_cast<float>(i % 5));
        sink += AI_Vis_GetLevelUVParam(m_object, n, m, (i + 3) % 8);
        AI_Vis_SetLevelEnabled(m_object, n, m, i & 4);
        AI_Vis_SetLevelHighBits(m_object, n, m, i);
        AI_Vis_SetLevelByte(m_object, n, m, i);
        // Here the colour comes before the selector, while the level functions take the selector
        // right after the object.
        AI_Vis_SetMaterialColor(m_object, i, n);
        sink +=
            static_cast<float>((AI_Vis_GetMaterialColor(m_object, n) & 1) + (AI_Vis_GetMaterialFlags(m_object, n) & 1));
    }
    EXPECT_EQ(counting.Calls(), 0);
    // Adding up the answers keeps the reads in use, and a sum above 0 shows that the getters
    // returned real values. The odd colours alone contribute 1 each.
    EXPECT_GT(sink, 0.0f);
}

TEST_F(MaterialNativeTest, ShareThenMakeUnique)
{
    OBJ_GameObject* other = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    DISP_GraphicObject* shared = MAT_New();
    // This is the reference held by the visual of other. It is taken by hand because the pointer
    // is assigned directly on the next line.
    DISP_RetainGraphicObject(shared);
    other->base->visual->material = shared;
    OBJ_GameObject* me = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    // Sharing copies the pointer, not the material, and adds one reference for me: 1 becomes 2.
    AI_Vis_ShareFrom(me, other);
    EXPECT_EQ(me->base->visual->material, shared);
    EXPECT_EQ(shared->referenceCount, 2);
    AI_Vis_ShareFrom(me, me);
    EXPECT_EQ(shared->referenceCount, 2) << "sharing with itself keeps the material";
    // The visual of me gets a material of its own, marked private, and its reference to the shared
    // one is given back: 2 becomes 1.
    AI_Vis_MakeUnique(me);
    DISP_GraphicObject* own = me->base->visual->material;
    ASSERT_NE(own, shared);
    EXPECT_EQ(MAT_AsMaterial(own)->materialFlags & MAT_FLAG_PRIVATE, MAT_FLAG_PRIVATE);
    EXPECT_EQ(shared->referenceCount, 1);
    AI_Vis_ShareFrom(me, nullptr);
    EXPECT_EQ(me->base->visual->material, own) << "no other: no change";
    OBJ_GameObject_Remove(me, 0);
    OBJ_GameObject_Remove(other, 0);
}

TEST_F(MaterialNativeTest, SubMaterialSelectorOfAGeometry)
{
    DISP_Geometry* geometry = DISP_Geometry_Create(3, 0, 1, 0);
    // The native reads the count from the material list but writes the result into the geometry,
    // so the visual needs both.
    m_object->base->visual->graphicObject = &geometry->header;
    struct Row
    {
        std::int32_t k;
        std::int32_t count;
        std::uint32_t selector; // after the call, from 9
    };
    const Row rows[] = {
        {4, 3, 1}, // 4 modulo 3
        {2, 3, 2},
        {-1, 3, 9}, // a negative k changes nothing
        {5, 0, 9},  // an empty list: no division by 0
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.k);
        MAT_ListSetCount(m_list, row.count);
        for (std::int32_t i = 0; i < row.count; ++i)
        {
            // The entries are written again after the count changes, so the test does not depend
            // on what the change does to them.
            m_list->subMaterials[i] = &m_subs[i]->header;
        }
        // No remainder modulo 3 can be 9, so a 9 after the call means that nothing was written.
        geometry->subMaterialSelector = 9;
        AI_CurObject = AI_CallObject = m_object;
        CallWithInts(15052, {row.k});
        EXPECT_EQ(geometry->subMaterialSelector, row.selector);
    }
    // A single material, or a visual showing something other than a geometry: nothing.
    MAT_ListSetCount(m_list, 3);
    for (std::int32_t i = 0; i < 3; ++i)
    {
        m_list->subMaterials[i] = &m_subs[i]->header;
    }
    m_object->base->visual->material = &m_subs[0]->header;
    AI_CurObject = AI_CallObject = m_object;
    CallWithInts(15052, {1});
    EXPECT_EQ(geometry->subMaterialSelector, 9u);
    // The list goes back in, so that only the light can be the reason why the next call does
    // nothing.
    m_object->base->visual->material = &m_list->header;
    DISP_GraphicObject* light = DISP_NewGraphicObject(DISP_TYPE_LIGHT);
    m_object->base->visual->graphicObject = light;
    AI_CurObject = AI_CallObject = m_object;
    CallWithInts(15052, {1});
    // The visual must let go of the light before it is freed, because TearDown still removes the
    // object that owns the visual.
    m_object->base->visual->graphicObject = nullptr;
    DISP_FreeGraphicObject(light);
    DISP_Geometry_FreeContents(geometry);
    DISP_FreeGraphicObject(&geometry->header);
}

} // namespace aimaterial_test
