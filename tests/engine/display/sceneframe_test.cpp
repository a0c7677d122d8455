// A scripted frame over a small world: a lit, textured, skinned geometry; a transparent geometry; a
// level-of-detail selector over three geometries; an element set over a shared geometry. The world's
// texture pass, then two identical frames through the recording driver.
#include "engine/display/colour.h"
#include "engine/display/display.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/light.h"
#include "engine/display/renderobject.h"
#include "engine/display/smalltypes.h"
#include "engine/display/sort.h"
#include "engine/display/texpass.h"
#include "engine/display/texture.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "pc/render/pcsettings.h"
#include "pc/render/renderstatecache.h"
#include "tests/engine/display/geometry_draw_fixture.h"
#include "tests/engine/loading/loader_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/recording_driver.h"
#include "tools/display/texblockwriter.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace sceneframe_test
{
using Lines = std::vector<std::string>;

constexpr std::uint32_t kTextureKey = 0x7000;
// Material element flag: blended, so drawn from the depth-sorted flush.
constexpr std::uint32_t kDefers = 0x40;
// Render flag: the object keeps its own colours and is not lit.
constexpr std::uint32_t kOwnColours = 0x40;

std::string Format(const char* format, double a, double b, double c)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// What a draw hands the renderer: the element's material number, the lights of the current light set
// (type code and colour; a set left from an earlier draw shows type 0 and is not listed) and the bone
// palette (each bone's translation).
std::string DrawDetail(const DISP_Element* element, std::int32_t)
{
    std::string text = "material " + std::to_string(element->materialNumber) + "; lights";
    const RenderStateLightSet& set = *g_RenderStateCache.currentSet;
    for (int i = 0; i < set.count; ++i)
    {
        const std::uint32_t type = VSK_LightType(set.typeBits, i);
        const float* colour = set.constants[1 + 4 * i + 2];
        if (type)
        {
            text += " " + std::to_string(type) + Format(" colour %g,%g,%g", colour[0], colour[1], colour[2]);
        }
    }
    const std::uint32_t bones = g_RenderStateCache.boneCount;
    text += "; bones " + std::to_string(bones) + ":";
    const float(*palette)[4] = PC_HasCapability(PC_CAPS_USE_BONE_SPLITTING)
                                   ? g_RenderStateCache.palette
                                   : g_RenderStateCache.constants + RSC_FIRST_BONE_REGISTER;
    for (std::uint32_t i = 0; i < bones; ++i)
    {
        // Bone i's three registers hold its transposed matrix: the translation in their last column.
        text += Format(" %g,%g,%g", palette[3 * i][3], palette[3 * i + 1][3], palette[3 * i + 2][3]);
    }
    return text;
}

class SceneFrameTest : public LoaderTest
{
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        DISP_InitTypeTable();
        DISP_RegisterTypes();
        DISP_RegisterElementSetTypes();
        DISP_InitColourTables();
        TEX_InitTables();
        m_context = std::make_unique<DisplayContextScope>();
        DISP_Sort_Reset();
        g_RenderStateCache.Reset();
        WOR_Table_Init(&m_world.allObjects, 8);
        RecordingDriver_SetDrawDetail(DrawDetail);
        OpenTexture();
        BuildWorld();
    }

    void TearDown() override
    {
        m_objects.clear();
        for (DISP_Geometry* geometry : m_geometries)
        {
            FreeGeometry(geometry);
        }
        DISP_FreeGraphicObject(&m_selector->header);
        DISP_ReleaseGraphicObject(&m_set->header);
        for (MAT_Material* material : m_materials)
        {
            TEST_FreeMaterial(&material->header);
        }
        WOR_Table_Free(&m_world.allObjects);
        m_lamp.reset();
        m_context.reset();
        DISP_CurrentContext = nullptr;
        TEX_FreeTables();
        LoaderTest::TearDown();
    }

    // A 1 x 1 32-bit TGA texture in the archive, queued by its user as loading queues it.
    void OpenTexture()
    {
        tvm_tools::TgaImage image;
        image.depth = 32;
        image.width = 1;
        image.height = 1;
        image.pixels = {0x11, 0x22, 0x33, 0x44};
        tvm_tools::BigArchive archive;
        archive.items.push_back(
            {tvm_tools::TexBlock(kTextureKey, tvm_tools::HeaderOf(1, 16, 1, 1), tvm_tools::TgaPayload(image, {}), {}),
             false});
        archive.fatBlocks = {{{kTextureKey, tvm_tools::ItemTarget(0)}}};
        ASSERT_TRUE(Open(archive));
        m_texture = TEX_AddTexture(kTextureKey, false);
        TEX_AddRef(m_texture);
    }

    MAT_Material* Material(std::uint32_t elementFlags)
    {
        m_materials.push_back(TEST_NewMaterial(nullptr, 0));
        m_materials.back()->elementFlags = elementFlags;
        return m_materials.back();
    }

    // A material of one level, its flags computed from the level as loading computes them.
    MAT_Material* Textured(MAT_Level* level)
    {
        m_materials.push_back(TEST_NewMaterial(level, 1));
        MAT_ComputeFlags(m_materials.back());
        return m_materials.back();
    }

    DISP_Geometry* Geometry(std::uint32_t vertices, std::uint32_t elements)
    {
        m_geometries.push_back(MakeGeometry(vertices, elements));
        return m_geometries.back();
    }

    DrawnObject& Place(DISP_GraphicObject* graphic, const MATH_Vector& at, MAT_Material* material)
    {
        m_objects.push_back(std::make_unique<DrawnObject>(graphic, at));
        DrawnObject& drawn = *m_objects.back();
        drawn.visual.material = &material->header;
        WOR_Table_Push(&m_world.allObjects, &drawn.object);
        return drawn;
    }

    void BuildWorld()
    {
        // Placed first, drawn last: its material defers it to the depth-sorted flush.
        Place(&Geometry(3, 1)->header, {0, 0, 10}, Material(kDefers));

        m_level.texture = static_cast<std::int16_t>(m_texture);
        DISP_Geometry* skinned = Geometry(3, 1);
        skinned->vertexFormat = 3; // skinned by the renderer
        skinned->skin =
            MakeSkin({{SkinWeight(0, 1.0f), SkinWeight(1, 0.5f)}, {SkinWeight(1, 0.5f), SkinWeight(2, 1.0f)}});
        DrawnObject& lit = Place(&skinned->header, {0, 0, 5}, Textured(&m_level));
        lit.visual.flags &= ~kOwnColours;
        (*m_context)->baseRenderFlags &= ~kOwnColours;
        m_bones[0] = Translation(10, 0, 0);
        m_bones[1] = Translation(0, 20, 0);
        m_boneArray = {2, m_bones};
        lit.object.identityFlags |= OBJ_ID_BONE_ARRAY;
        lit.base.bones = &m_boneArray;

        // Thresholds 200, 50, 0 at fade level 100: the second child, of 4 vertices.
        m_selector = reinterpret_cast<DISP_DetailSelector*>(
            DISP_AllocGraphicObject(sizeof(DISP_DetailSelector), DISP_TYPE_LEVEL_OF_DETAIL));
        m_selector->count = 3;
        const std::uint8_t thresholds[] = {200, 50, 0};
        for (int i = 0; i < 3; ++i)
        {
            m_selector->thresholds[i] = thresholds[i];
            m_selector->children[i] = &Geometry(static_cast<std::uint32_t>(5 - i), 1)->header;
        }
        Place(&m_selector->header, {0, 0, 6}, Material(0)).object.fadeLevel = 100;

        // The set's elements (material numbers 7 and 8) are drawn in place of the shared geometry's own.
        m_set =
            reinterpret_cast<DISP_ElementSet*>(DISP_AllocGraphicObject(sizeof(DISP_ElementSet), DISP_TYPE_ELEMENT_SET));
        m_set->geometry = Geometry(6, 1);
        m_set->elementCount = 2;
        m_set->elements =
            static_cast<DISP_Element*>(MEM_GetDefaultAllocator()->MallocOrThrow(2 * sizeof(DISP_Element)));
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            DISP_Element& element = m_set->elements[i];
            element = {};
            element.faceCount = 1;
            element.materialNumber = 7 + i;
            DISP_Geometry_AllocFaces(&element);
            const auto first = static_cast<std::uint16_t>(i);
            element.faces[0] = {
                {first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)}, {0, 0, 0}, 0};
        }
        DISP_RetainGraphicObject(&m_set->header);
        Place(&m_set->header, {0, 0, 7}, Material(0));

        // A red point light (engine colours hold red in the low byte) 3 units beyond the lit object.
        m_lamp = std::make_unique<DrawnObject>(nullptr, MATH_Vector{0, 0, 8});
        m_lamp->HoldLight(DISP_LIGHT_POINT, 0x0000FF, 2.0f, 10.0f);
    }

    // One frame: the lights are filed after the frame opens, the world's objects are drawn in order, and
    // the deferred ones are flushed before the frame closes.
    Lines Frame()
    {
        DISP_DisplayContext* context = m_context->get();
        RecordingDriver_Take();
        DISP_BeginFrame(context);
        DISP_LightList_Push(&context->lightsA, &m_lamp->object);
        WOR_Table_ForEach(&m_world.allObjects, DISP_RenderObject);
        DISP_Sort_FlushAll();
        DISP_EndFrame(context);
        return RecordingDriver_Take();
    }

    std::unique_ptr<DisplayContextScope> m_context;
    WOR_World m_world{};
    std::int32_t m_texture = -1;
    MAT_Level m_level{};
    MATH_Matrix m_bones[2];
    OBJ_BoneArray m_boneArray{};
    DISP_DetailSelector* m_selector = nullptr;
    DISP_ElementSet* m_set = nullptr;
    std::unique_ptr<DrawnObject> m_lamp;
    std::vector<std::unique_ptr<DrawnObject>> m_objects;
    std::vector<DISP_Geometry*> m_geometries;
    std::vector<MAT_Material*> m_materials;
};

TEST_F(SceneFrameTest, AScriptedFrameGivesTheExpectedJournalAndASecondFrameTheSameOne)
{
    // Attaching the world: the texture its lit object uses reaches the device, red and blue swapped.
    RecordingDriver_Take();
    TEX_LoadPendingTextures(m_context->get(), &m_world);
    const std::string texture = std::to_string(m_texture);
    EXPECT_EQ(RecordingDriver_Take(), (Lines{"l_LoadTexture(" + texture + ", 1x1x32, 33221144)"}));

    const Lines first = Frame();
    const std::string untextured = "v_SetRenderMode(-1, 0x00000007, 0x00000000)";
    const Lines expected = {
        "v_Clear(3, 0x00000000)",
        "l_Request(1, ptr)",
        "v_SetCamera(640 x 480)",
        // The transparent object is placed, then left to the flush.
        "v_SetObjectMatrix(t=0,-8,20)",
        // The skinned object: its texture, its point light in red, its two bones' translations.
        "v_SetObjectMatrix(t=0,-3,20)",
        "v_SetRenderMode(" + texture + ", 0x00000000, 0x00000000)",
        "v_DrawElement(ptr, ptr, null, 3) | material 0; lights 3 colour 1,0,0; bones 2: 10,0,0 0,20,0",
        // The selector's second child, of 4 vertices.
        "v_SetObjectMatrix(t=0,-4,20)",
        untextured,
        "v_DrawElement(ptr, ptr, null, 4) | material 0; lights; bones 0:",
        // The element set's two elements over the shared geometry's 6 vertices.
        "v_SetObjectMatrix(t=0,-5,20)",
        untextured,
        "v_DrawElement(ptr, ptr, null, 6) | material 7; lights; bones 0:",
        untextured,
        "v_DrawElement(ptr, ptr, null, 6) | material 8; lights; bones 0:",
        // The flush draws the transparent object last.
        "v_SetObjectMatrix(t=0,-8,20)",
        untextured,
        "v_DrawElement(ptr, ptr, null, 3) | material 0; lights; bones 0:",
        "v_Flip",
    };
    EXPECT_EQ(first, expected);

    auto joined = [](const Lines& lines)
    {
        std::string text;
        for (const std::string& line : lines)
        {
            text += line + '\n';
        }
        return text;
    };
    EXPECT_EQ(joined(Frame()), joined(first)) << "a second identical frame";
}

} // namespace sceneframe_test
