/*
 * Builds by hand the objects, geometries, skins and materials that drawing tests render, and
 * collects what reaches the driver. The GeometryDrawTest constructor replaces two driver entries
 * with lambdas that capture nothing and so append to the global lists g_drawnElements and
 * g_fogEntries. Draw renders one object and returns the driver's recorded lines. Materials made
 * through Material and List belong to the fixture and are freed with it, while a geometry is given
 * back by the test through FreeGeometry.
 */
#include "tests/engine/display/geometry_draw_fixture.h"

#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/display/renderobject.h"
#include "engine/display/smalltypes.h"
#include "engine/display/sort.h"
#include "pc/render/renderstatecache.h"
#include "tests/support/hand_materials.h"
#include "tests/support/recording_driver.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <bit>
#include <cstring>

std::vector<const DISP_Element*> g_drawnElements;
std::vector<const void*> g_fogEntries;

MATH_Matrix Translation(float x, float y, float z)
{
    MATH_Matrix m;
    MATH_MatrixSetIdentity(&m);
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    // The flag describes the contents: identity apart from the translation in row 3. Code that
    // adds a rotation or scale to the matrix has to change it as well.
    m.flags = MATH_MF_TRANSLATION;
    return m;
}

// The object points at this struct's own members, so a copied or moved DrawnObject would still
// refer to the matrix, visual and parts of the first one. Keep it in place for as long as the
// object is used.
DrawnObject::DrawnObject(DISP_GraphicObject* graphic, const MATH_Vector& at)
{
    matrix = Translation(at.x, at.y, at.z);
    visual.graphicObject = graphic;
    visual.flags = OBJ_VISUAL_INITIAL_FLAGS;
    visual.flagByte = 0x08;
    base.visual = &visual;
    // The identity bits state which parts are present. The extended part is announced from the
    // start, but holds no graphic object until HoldLight adds one.
    object.identityFlags = OBJ_ID_BASE_DATA | OBJ_ID_VISUAL | OBJ_ID_EXTENDED_DATA;
    object.matrices = &matrix;
    object.base = &base;
    object.extended = &extended;
}

// Meant for one call per object: the destructor releases the single light remembered in the
// member. The returned pointer stays owned by the DrawnObject.
DISP_Light* DrawnObject::HoldLight(std::uint32_t flags, std::uint32_t colour, float nearRadius, float farRadius)
{
    light = reinterpret_cast<DISP_Light*>(DISP_Light_Create());
    light->flags = flags;
    light->colour = colour;
    light->nearRadius = nearRadius;
    light->farRadius = farRadius;
    extended.graphicObject = &light->header;
    // The pointer in the extended part and this bit belong together; one without the other would
    // describe the object wrongly.
    object.identityFlags |= OBJ_ID_GRAPHIC_OBJECT;
    return light;
}

// Releases the light that HoldLight created. The graphic object passed to the constructor remains
// the caller's to free.
DrawnObject::~DrawnObject()
{
    if (light)
    {
        DISP_ReleaseGraphicObject(&light->header);
    }
}

DISP_Geometry* MakeGeometry(std::uint32_t vertices, std::uint32_t elements, std::uint32_t colours)
{
    DISP_Geometry* g = DISP_Geometry_Create(vertices, 0, elements, colours);
    for (std::uint32_t i = 0; i < vertices; ++i)
    {
        g->positions[i] = {static_cast<float>(i), 0.0f, 0.0f};
    }
    for (std::uint32_t e = 0; e < elements; ++e)
    {
        DISP_Element& element = g->elements[e];
        element.faceCount = 1;
        element.materialNumber = e;
        // AllocFaces is given nothing but the element, so the face count has to be set before the
        // call.
        DISP_Geometry_AllocFaces(&element);
        // Needs at least three vertices when there is an element, since the face names vertices 0,
        // 1 and 2 whatever the count.
        element.faces[0] = {{0, 1, 2}, {0, 0, 0}, 0};
    }
    return g;
}

void FreeGeometry(DISP_Geometry* geometry)
{
    // The contents are reached through the geometry, so they go before the object itself.
    DISP_Geometry_FreeContents(geometry);
    DISP_FreeGraphicObject(&geometry->header);
}

std::uint32_t SkinWeight(std::uint32_t vertex, float weight)
{
    // The two share a word, so the weight must have its low 16 bits clear: 0.5 is 0x3F000000 and
    // gives 0x3F000003 for vertex 3. A weight such as 0.1 (0x3DCCCCCD) would mix its own bits into
    // the index.
    return std::bit_cast<std::uint32_t>(weight) | vertex;
}

DISP_Skin* MakeSkin(const std::vector<std::vector<std::uint32_t>>& weightsPerBone)
{
    // Comes from the default allocator because the geometry's free takes over the skin and its
    // arrays.
    Allocator* allocator = MEM_GetDefaultAllocator();
    auto* skin = static_cast<DISP_Skin*>(allocator->MallocOrThrow(sizeof(DISP_Skin)));
    const std::size_t count = weightsPerBone.size();
    skin->word = 0;
    skin->boneCount = static_cast<std::uint16_t>(count);
    skin->bones = static_cast<DISP_Bone*>(allocator->MallocOrThrow(count * sizeof(DISP_Bone)));
    std::memset(skin->bones, 0, count * sizeof(DISP_Bone));
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::vector<std::uint32_t>& weights = weightsPerBone[i];
        DISP_Bone& bone = skin->bones[i];
        bone.channel = static_cast<std::uint16_t>(i);
        MATH_MatrixSetIdentity(&bone.bind);
        bone.weightCount = static_cast<std::uint16_t>(weights.size());
        // The stored form's four closing zero words.
        bone.weights =
            static_cast<std::uint32_t*>(allocator->MallocOrThrow((weights.size() + 4) * sizeof(std::uint32_t)));
        // Zeroing the whole block before the copy leaves the last four words zero. A bone without
        // weights still gets a block of four words.
        std::fill_n(bone.weights, weights.size() + 4, 0u);
        std::copy(weights.begin(), weights.end(), bone.weights);
    }
    return skin;
}

GeometryDrawTest::GeometryDrawTest()
{
    DISP_InitColourTables();
    m_context->driver.v_DrawElement = [](DISP_Element* element, const MATH_Vector*, const float*, std::int32_t)
    {
        g_drawnElements.push_back(element);
        return std::int32_t{0};
    };
    m_context->driver.l_Request = [](std::uint32_t id, std::intptr_t parameter)
    {
        if (id == DISP_REQUEST_FOG)
        {
            g_fogEntries.push_back(reinterpret_cast<const void*>(parameter));
        }
        return std::intptr_t{0};
    };
    // These lists and the sort and render state below outlive a test, so they are emptied before
    // the next one draws.
    g_drawnElements.clear();
    g_fogEntries.clear();
    DISP_Sort_Reset();
    g_RenderStateCache.Reset();
    g_RenderStateCache.SetVertexLighting(false, true);
}

GeometryDrawTest::~GeometryDrawTest()
{
    for (DISP_GraphicObject* material : m_materials)
    {
        TEST_FreeMaterial(material);
    }
    // Fills the type table again so that types a test has replaced do not reach later tests. The
    // materials were freed before this, under the table they were used with.
    DISP_InitTypeTable();
    DISP_RegisterTypes();
    DISP_RegisterElementSetTypes();
    DISP_Sort_Reset();
}

DISP_GraphicObject* GeometryDrawTest::Material(std::uint32_t flags)
{
    MAT_Material* material = TEST_NewMaterial(nullptr, 0);
    material->elementFlags = flags;
    m_materials.push_back(&material->header);
    return &material->header;
}

DISP_GraphicObject* GeometryDrawTest::List(std::vector<DISP_GraphicObject*> children, std::uint32_t flags)
{
    MAT_MaterialList* list = TEST_NewMaterialList({});
    MAT_ListSetCount(list, static_cast<std::int32_t>(children.size()));
    // The children are written straight into the array, so the count has to be set first to give
    // it that many places.
    std::copy(children.begin(), children.end(), list->subMaterials);
    list->flags = flags;
    m_materials.push_back(&list->header);
    return &list->header;
}

std::vector<std::string> GeometryDrawTest::Draw(OBJ_GameObject* object)
{
    // Throws away lines recorded while the test was setting up, so that the result holds this draw
    // alone.
    RecordingDriver_Take();
    DISP_RenderObject(object);
    std::vector<std::string> lines;
    for (std::string& line : RecordingDriver_Take())
    {
        // A search from position 0 backwards can match at the start only, which makes this a
        // prefix test. Matrix lines would otherwise have to be listed by tests that do not care
        // about them.
        if (line.rfind("v_SetObjectMatrix", 0) != 0)
        {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}
