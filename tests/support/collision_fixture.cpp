/*
 * Builds collision data by hand in zeroed blocks from the engine's default allocator: triangle
 * meshes with their normals, flat grids, and sphere or box zones on objects. The vertices and
 * faces of MakeGrid can be passed on to MakeMeshElement. For zones, AddOwnSphereZone does the
 * groundwork; MakeZoneBox reshapes one of its zones, and AddQueryableZones extends its result and
 * enters the object in a world's table.
 */
#include "tests/support/collision_fixture.h"

#include "engine/collision/intersect.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cmath>
#include <cstring>

namespace
{
// A count of 0 still gets room for one element, so the result is never null. No constructor runs;
// fields that a builder does not set stay zero.
template <typename T> T* Zeroed(std::size_t count)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(T) * (count ? count : 1));
    std::memset(block, 0, sizeof(T) * (count ? count : 1));
    return static_cast<T*>(block);
}

} // namespace

// The winding decides the side: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and swapping the last two
// gives (0,0,-1).
MATH_Vector FaceNormal(const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& c)
{
    const MATH_Vector e1{b.x - a.x, b.y - a.y, b.z - a.z};
    const MATH_Vector e2{c.x - a.x, c.y - a.y, c.z - a.z};
    const MATH_Vector n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return length > 0.0f ? MATH_Vector{n.x / length, n.y / length, n.z / length} : MATH_Vector{0, 0, 0};
}

COL_Element* MakeMeshElement(const std::vector<MATH_Vector>& vertices,
                             const std::vector<std::vector<FixtureFace>>& groups)
{
    auto* element = Zeroed<COL_Element>(1);
    element->kind = COL_KIND_MESH;
    auto* mesh = Zeroed<COL_Mesh>(1);
    element->shape = mesh;
    mesh->vertexCount = static_cast<std::uint32_t>(vertices.size());
    mesh->vertices = Zeroed<MATH_Vector>(vertices.size());
    // The data pointer of an empty vector may be null, which memcpy does not allow even for zero
    // bytes.
    if (!vertices.empty())
    {
        std::memcpy(mesh->vertices, vertices.data(), sizeof(MATH_Vector) * vertices.size());
    }
    mesh->groupCount = static_cast<std::uint32_t>(groups.size());
    mesh->groups = Zeroed<COL_FaceGroup>(groups.size());
    // All groups share one array of normals, in group order: with groups of 2 and 3 faces, the
    // second group's normals start at index 2.
    std::size_t total = 0;
    for (const auto& group : groups)
    {
        total += group.size();
    }
    mesh->normalCount = static_cast<std::uint32_t>(total);
    mesh->normals = Zeroed<MATH_Vector>(total);
    std::size_t normal = 0;
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        COL_FaceGroup& group = mesh->groups[g];
        group.count = static_cast<std::uint16_t>(groups[g].size());
        // The count is 16 bits wide, so a group holds at most 65535 faces. An empty group gets
        // null here, not Zeroed's one-element block.
        group.faces = group.count ? Zeroed<COL_Face>(group.count) : nullptr;
        for (std::size_t f = 0; f < groups[g].size(); ++f)
        {
            COL_Face& face = group.faces[f];
            for (int k = 0; k < 3; ++k)
            {
                face.v[k] = groups[g][f][static_cast<std::size_t>(k)];
                face.adjacency[k] = COL_NO_NEIGHBOUR;
            }
            // A face with an index out of range is stored as given, but gets a zero normal so that
            // nothing is read past the vertices.
            const bool valid =
                face.v[0] < vertices.size() && face.v[1] < vertices.size() && face.v[2] < vertices.size();
            mesh->normals[normal++] = valid ? FaceNormal(vertices[face.v[0]], vertices[face.v[1]], vertices[face.v[2]])
                                            : MATH_Vector{0, 0, 0};
        }
    }
    return element;
}

// Appends to both vectors, yet numbers the vertices from 0, so the vertex vector must be empty on
// entry. n must be at least 1, and at most 255 for the (n + 1) x (n + 1) vertex indices to fit 16
// bits.
void MakeGrid(int n, float size, std::vector<MATH_Vector>* vertices, std::vector<FixtureFace>* faces)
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
            // Each row has n + 1 vertices. For n = 2, the square at x = 1, y = 1 has a = 4, b = 5,
            // c = 7, d = 8, giving faces 4, 5, 8 and 4, 8, 7.
            const auto a = static_cast<std::uint16_t>(y * (n + 1) + x);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + n + 1);
            const auto d = static_cast<std::uint16_t>(c + 1);
            faces->push_back({a, b, d});
            faces->push_back({a, d, c});
        }
    }
}

void AddOwnSphereZone(OBJ_GameObject* object, float radius, int count)
{
    // Must come first, as the zone set used below is read from the object's collision data.
    OBJ_CreateZoneSet(object);
    COL_ZoneSet* set = object->extended->collision->zones;
    auto* definition = Zeroed<COL_ZoneDefinition>(1);
    definition->useCount = 1;
    definition->idMap = Zeroed<std::uint8_t>(16);
    // The map has 16 entries, so count may be at most 16; ids from count upwards keep 0xFF.
    std::memset(definition->idMap, 0xFF, 16);
    set->definition = definition;
    set->slotCount = static_cast<std::uint8_t>(count);
    set->ownCount = static_cast<std::uint8_t>(count);
    set->own = Zeroed<COL_Zone>(static_cast<std::size_t>(count));
    set->slots = Zeroed<COL_Zone*>(static_cast<std::size_t>(count));
    // Slot i names own zone i, as a loaded set's indices say, so that a duplicate's copy finds its zones.
    set->slotIndices = Zeroed<std::uint8_t>(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        set->slotIndices[i] = static_cast<std::uint8_t>(i);
        definition->idMap[i] = static_cast<std::uint8_t>(i);
        // One bit for each own zone: a count of 3 gives a mask of 7.
        set->ownMask |= 1u << i;
        set->own[i].kind = COL_ZONE_SPHERE;
        set->own[i].flags = COL_ZF_ENABLED;
        set->own[i].shape = Zeroed<COL_Sphere>(1);
        *static_cast<COL_Sphere*>(set->own[i].shape) = {{0, 0, 0}, radius};
        // Slots point into the own array, so that array must stay where it is.
        set->slots[i] = &set->own[i];
    }
    set->loaded = 1;
    *set->previous = object->matrices[0];
}

void MakeZoneBox(OBJ_GameObject* object, int id, const MATH_Vector& low, const MATH_Vector& high)
{
    COL_Zone& zone = object->extended->collision->zones->own[id];
    // The old block was sized for a sphere, so it is freed and a box allocated. The flags are left
    // alone, and the zone stays enabled.
    MEM_Free(zone.shape);
    zone.kind = COL_ZONE_BOX;
    zone.shape = Zeroed<COL_AxisBox>(1);
    *static_cast<COL_AxisBox*>(zone.shape) = {low, high};
}

void AddQueryableZones(OBJ_GameObject* object, WOR_World* world, float radius, int count, std::uint8_t stateBits)
{
    AddOwnSphereZone(object, radius, count);
    COL_ZoneSet* set = object->extended->collision->zones;
    for (int i = 0; i < count; ++i)
    {
        // Added to the enabled flag that AddOwnSphereZone set, not in place of it.
        set->own[i].flags |= COL_ZF_QUERYABLE;
    }
    set->zoneMask = 0xFFFF;
    object->identityFlags |= OBJ_ID_ZONE_SET_B;
    object->secondFlags |= OBJ_SF_PRESENT | OBJ_SF_ACTIVE;
    object->stateBits = stateBits;
    WOR_Table_Push(&world->zoneSetB, object);
}
