#include "engine/gfx/markershapes.h"

#include "engine/display/displaycontext.h"
#include "engine/display/fogtable.h"
#include "engine/display/geometry.h"
#include "engine/display/light.h"
#include "engine/gfx/shapemesh.h"
#include "engine/gfx/shapetables.h"
#include "engine/world/gameobject.h"

namespace
{
constexpr std::uint32_t kCompanionIdentity = OBJ_ID_EXTENDED_DATA | OBJ_ID_GRAPHIC_OBJECT;
// A point light that ignores normals and reaches everything.
constexpr std::uint32_t kCompanionLightFlags = 0x210;
constexpr float kCompanionReach = 100000.0f;
constexpr float kScale = 1.0f;
constexpr int kAtlasCells = 8;

DISP_Geometry* g_shapes[GFX_SHAPE_COUNT] = {};
bool g_built = false;
OBJ_GameObject* g_companion = nullptr;
// The companion's light is this static record, never the engine allocator's: the free step takes it off
// the object before removing it.
DISP_Light g_companionLight{};
DISP_LightList g_lights{};

void Hold(int index, DISP_Geometry* geometry)
{
    DISP_RetainGraphicObject(&geometry->header);
    g_shapes[index] = geometry;
}

DISP_Geometry* Sphere(int rings, int segments, float radius)
{
    GFX_ShapeMesh mesh{};
    GFX_ShapeMesh_AddSphere(&mesh, rings, segments, radius, {0.0f, 0.0f, 0.0f});
    return GFX_ShapeMesh_ToGeometry(mesh, 1.0f, 0);
}

// The table meshes, in table units, are spread to twice their size at the library's scale.
DISP_Geometry* Table(bool (*fill)(int, GFX_ShapeMesh*), int n, float scale)
{
    GFX_ShapeMesh mesh{};
    fill(n, &mesh);
    return GFX_ShapeMesh_ToGeometry(mesh, 2.0f * scale, 0);
}

DISP_Geometry* Cube()
{
    GFX_ShapeMesh mesh{};
    GFX_ShapeMesh_AddHexahedron(&mesh, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    return GFX_ShapeMesh_ToGeometry(mesh, 1.0f, 0);
}

DISP_Geometry* Ring(float major, float tube, int around, int aroundTube)
{
    GFX_ShapeMesh mesh{};
    GFX_ShapeMesh_AddRing(&mesh, major, tube, around, aroundTube);
    return GFX_ShapeMesh_ToGeometry(mesh, 1.0f, 0);
}

// A box of half-size 0.25 table units whose every face shows the whole of one cell of an 8 x 8 atlas,
// row 0 at the top.
DISP_Geometry* TexturedBox(int cell)
{
    constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Each face's triangles run a, b, c then c, d, a over its corners.
    constexpr std::uint16_t kFaceCorners[2][3] = {{0, 1, 2}, {2, 3, 0}};
    GFX_ShapeMesh mesh{};
    GFX_ShapeMesh_AddHexahedron(&mesh, {-0.25f, -0.25f, -0.25f}, {0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f},
                                {0.0f, 0.0f, 0.5f});
    for (int t = 0; t < mesh.triangleCount; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            mesh.coordinates[t][k] = kFaceCorners[t % 2][k];
        }
    }
    DISP_Geometry* geometry = GFX_ShapeMesh_ToGeometry(mesh, 2.0f * kScale, 4);
    const float column = static_cast<float>(cell % kAtlasCells), row = static_cast<float>(cell / kAtlasCells);
    for (int i = 0; i < 4; ++i)
    {
        geometry->coordinates[2 * i] = kCorners[i][0] / kAtlasCells + column / kAtlasCells;
        geometry->coordinates[2 * i + 1] = kCorners[i][1] / kAtlasCells + (kAtlasCells - 1 - row) / kAtlasCells;
    }
    return geometry;
}

void BuildCompanion()
{
    g_companionLight = {};
    DISP_InitObjectHeader(&g_companionLight.header, DISP_TYPE_LIGHT);
    g_companionLight.header.referenceCount = 1;
    g_companionLight.flags = kCompanionLightFlags;
    g_companionLight.colour = 0xFFFFFF;
    g_companionLight.secondColour = 0xFFFFFF;
    g_companionLight.nearRadius = kCompanionReach;
    g_companionLight.farRadius = kCompanionReach;
    g_companionLight.fogIndex = DISP_NO_FOG_INDEX;
    // Created with an identity matrix, none of the matrix's type bits set.
    g_companion = OBJ_GameObject_Create(kCompanionIdentity);
    g_companion->extended->graphicObject = &g_companionLight.header;
    DISP_LightList_Init(&g_lights, 2);
    DISP_LightList_Push(&g_lights, g_companion);
}
} // namespace

DISP_GraphicObject* GFX_GetShape(std::uint32_t index)
{
    if (index >= GFX_SHAPE_COUNT)
    {
        return nullptr;
    }
    GFX_BuildShapes();
    return &g_shapes[index]->header;
}

void GFX_BuildShapes()
{
    if (g_built)
    {
        return;
    }
    Hold(0, Sphere(8, 8, 1.0f));
    Hold(1, Cube());
    Hold(2, Sphere(3, 4, 0.5f));
    Hold(3, Table(GFX_ShapeTable, 3, kScale));
    Hold(4, Table(GFX_ShapeTable, 4, 0.5f));
    Hold(5, Table(GFX_ShapeTable, 5, kScale));
    Hold(6, Ring(1.0f, 0.02f, 20, 3));
    Hold(7, TexturedBox(0));
    for (int n : {8, 9, 10, 11, 12})
    {
        Hold(n, Table(GFX_ShapeTable, n, kScale));
    }
    Hold(29, Sphere(3, 4, 0.01f));
    Hold(28, Table(GFX_ShapeTable, 28, kScale));
    for (int glyph = 0; glyph < GFX_GLYPH_COUNT; ++glyph)
    {
        Hold(13 + glyph, Table(GFX_GlyphTable, glyph, kScale));
    }
    BuildCompanion();
    g_built = true;
}

void GFX_FreeShapes()
{
    if (!g_built)
    {
        return;
    }
    for (DISP_Geometry*& shape : g_shapes)
    {
        DISP_ReleaseGraphicObject(&shape->header);
        shape = nullptr;
    }
    g_built = false;
    // The removal would release the static light as if it were the object's own.
    g_companion->extended->graphicObject = nullptr;
    OBJ_GameObject_Remove(g_companion, 0);
    g_companion = nullptr;
    DISP_LightList_Free(&g_lights);
}

const DISP_LightList* GFX_ShapeLights()
{
    return g_built ? &g_lights : nullptr;
}
