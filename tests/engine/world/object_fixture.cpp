#include "tests/engine/world/object_fixture.h"

#include "engine/display/visual.h"
#include "engine/modifiers/modifiertypes.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>
#include <map>

int g_modifierDestroyed = 0;
int g_modifierReinits = 0;

CurrentWorld::CurrentWorld(bool full) : world(WOR_World_New())
{
    WOR_World_Init(world, 16, full);
    WOR_CurrentWorld = world;
    g_SuperWorld = world;
}

CurrentWorld::~CurrentWorld()
{
    WOR_World_Destroy(world);
    WOR_CurrentWorld = nullptr;
    g_SuperWorld = nullptr;
}

void GiveVisualResources(OBJ_GameObject* object, int type, std::uint32_t indexCount)
{
    OBJ_Visual* visual = object->base->visual;
    visual->graphicObject = DISP_CreateGraphicObject(type);
    visual->material = MAT_CreateMaterial(1);
    visual->resource = DISP_CreateResource();
    visual->sharedResource = DISP_CreateResource();
    visual->indexArray = static_cast<std::uint32_t*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(4 * (std::size_t{indexCount} + 1)));
    visual->indexArray[0] = indexCount;
    for (std::uint32_t i = 1; i <= indexCount; ++i)
    {
        visual->indexArray[i] = i * 7;
    }
    if (type == DISP_TYPE_PARTICLE_GENERATOR)
    {
        DISP_InitParticleEntries(visual);
    }
}

OBJ_CollisionElement* MakeMeshElement(const std::vector<MATH_Vector>& vertices,
                                      const std::vector<OBJ_MeshTriangle>& triangles)
{
    auto* element = static_cast<OBJ_CollisionElement*>(OBJ_AllocZeroed(sizeof(OBJ_CollisionElement)));
    element->type = OBJ_ELEMENT_MESH;
    element->shape = static_cast<OBJ_ShapePart*>(OBJ_AllocZeroed(sizeof(OBJ_ShapePart)));
    auto* mesh = static_cast<OBJ_MeshData*>(OBJ_AllocZeroed(sizeof(OBJ_MeshData)));
    mesh->vertexCount = static_cast<std::uint32_t>(vertices.size());
    mesh->triangleCount = static_cast<std::uint32_t>(triangles.size());
    mesh->groupCount = 1;
    mesh->vertices = static_cast<MATH_Vector*>(OBJ_AllocZeroed(sizeof(MATH_Vector) * (vertices.size() + 1)));
    std::memcpy(mesh->vertices, vertices.data(), sizeof(MATH_Vector) * vertices.size());
    mesh->savedVertices =
        static_cast<MATH_Vector*>(OBJ_AllocZeroed(sizeof(MATH_Vector) * (vertices.size() + 1)));
    std::memcpy(mesh->savedVertices, vertices.data(), sizeof(MATH_Vector) * vertices.size());
    mesh->groups = static_cast<OBJ_TriangleGroup*>(OBJ_AllocZeroed(sizeof(OBJ_TriangleGroup)));
    mesh->groups[0].count = static_cast<std::uint16_t>(triangles.size());
    mesh->groups[0].triangles =
        static_cast<OBJ_MeshTriangle*>(OBJ_AllocZeroed(sizeof(OBJ_MeshTriangle) * (triangles.size() + 1)));
    std::memcpy(mesh->groups[0].triangles, triangles.data(), sizeof(OBJ_MeshTriangle) * triangles.size());
    element->data = mesh;
    return element;
}

void AddElement(OBJ_GameObject* object, OBJ_CollisionElement* element)
{
    OBJ_CreateCollisionMap(object);
    OBJ_CollisionMap* map = object->extended->collision->map;
    map->elements = static_cast<OBJ_CollisionElement**>(MEM_GetDefaultAllocator()->ReallocOrThrow(
        map->elements, sizeof(OBJ_CollisionElement*) * (map->count + 1u)));
    map->elements[map->count++] = element;
}

void MakeGrid(int n, float size, std::vector<MATH_Vector>* vertices, std::vector<OBJ_MeshTriangle>* triangles)
{
    const float step = size / static_cast<float>(n);
    for (int y = 0; y <= n; ++y)
    {
        for (int x = 0; x <= n; ++x)
        {
            vertices->push_back({static_cast<float>(x) * step, static_cast<float>(y) * step, 0.0f});
        }
    }
    for (int y = 0; y < n; ++y)
    {
        for (int x = 0; x < n; ++x)
        {
            const auto a = static_cast<std::uint16_t>(y * (n + 1) + x);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + n + 1);
            const auto d = static_cast<std::uint16_t>(c + 1);
            triangles->push_back({{a, b, d}});
            triangles->push_back({{a, d, c}});
        }
    }
}

namespace
{
// One type record per id, each living as long as the test program.
const MDF_TypeEntry* TypeFor(int id)
{
    static std::map<int, MDF_TypeEntry> types;
    MDF_TypeEntry& type = types[id];
    type.id = id;
    type.destroy = [](MDF_Modifier*) { ++g_modifierDestroyed; };
    type.reinit = [](OBJ_GameObject*, MDF_Modifier*) { ++g_modifierReinits; };
    return &type;
}
} // namespace

MDF_Modifier* AddModifier(OBJ_GameObject* object, int type, std::uint32_t flags)
{
    OBJ_EnsureExtendedData(object);
    auto* node = static_cast<MDF_Modifier*>(OBJ_AllocZeroed(sizeof(MDF_Modifier)));
    node->type = TypeFor(type);
    node->flags = flags;
    MDF_Modifier** tail = &object->extended->modifiers;
    while (*tail)
    {
        tail = &(*tail)->next;
    }
    *tail = node;
    return node;
}
