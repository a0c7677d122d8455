/*
 * Builds a world with a static room, a floor and four walls in one mesh, and fills it with spheres
 * that start slightly inside the floor, a wall or each other, so contacts exist from the first
 * frame. The constructor makes the world current, then the room, then the bodies, and keeps each
 * body's base position in places. Place later shifts the bodies around those positions by a tiny
 * repeatable offset, which PositionOf computes without any stored state.
 */
#include "tests/support/physics_scene.h"

#include "engine/base/matrix.h"
#include "engine/collision/colcells.h"
#include "engine/collision/colset.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/intersect.h"
#include "engine/world/broadphase.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "tests/support/collision_fixture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
constexpr int kSquares = 30; // 30 x 30 floor squares: 1,800 faces, and 4 x 25 wall squares: 200 faces
constexpr float kWallHeight = 4.0f;
// Offsets repeat with this period, so frame 64 places the bodies as frame 0 does.
constexpr int kJitterFrames = 64;

// No constructor runs, so T has to be a plain type for which all zero bytes are a valid start.
template <typename T> T* Zeroed(std::size_t count = 1)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(T) * count);
    std::memset(block, 0, sizeof(T) * count);
    return static_cast<T*>(block);
}

// A fixed pseudo-random offset in [-0.005, 0.005] per axis.
float Jitter(int body, int frame, int axis)
{
    std::uint32_t x = static_cast<std::uint32_t>(body * 7919 + (frame % kJitterFrames) * 104729 + axis * 31337);
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The remainder runs from 0 to 2000, which maps to -0.005 to 0.005. Body 0, frame 0, axis 0
    // gives x = 0, which the shifts leave at 0, so its offset is -0.005.
    return (static_cast<float>(x % 2001) - 1000.0f) * 0.000005f;
}

// The element points to a primitive, which points to the sphere; each is its own zeroed
// allocation, and the use count stays 0 until a collision set takes the element.
COL_Element* SphereElement()
{
    auto* element = Zeroed<COL_Element>();
    element->kind = COL_KIND_SPHERE;
    auto* primitive = Zeroed<COL_Primitive>();
    auto* sphere = Zeroed<COL_Sphere>();
    *sphere = {{0, 0, 0}, PHYSICS_SCENE_RADIUS};
    primitive->shape = sphere;
    element->shape = primitive;
    return element;
}

void AddWall(std::vector<MATH_Vector>& vertices, std::vector<FixtureFace>& faces, const MATH_Vector& origin,
             const MATH_Vector& along)
{
    constexpr int kWallSquares = 25;
    const float step = PHYSICS_SCENE_SIDE / kWallSquares;
    // The wall's vertices follow those already in the shared list, so its faces count from here.
    // Indices are 16-bit, which limits the vertices of the whole mesh.
    const auto first = static_cast<std::uint16_t>(vertices.size());
    for (int i = 0; i <= kWallSquares; ++i)
    {
        const float t = static_cast<float>(i) * step;
        vertices.push_back({origin.x + along.x * t, origin.y + along.y * t, 0.0f});
        vertices.push_back({origin.x + along.x * t, origin.y + along.y * t, kWallHeight});
    }
    for (int i = 0; i < kWallSquares; ++i)
    {
        // Vertices come in bottom and top pairs, so a is a bottom corner, a + 1 the top above it,
        // and a + 2 and a + 3 the next pair. Both triangles wind so that their normal is along x
        // up: for along = {0, 1, 0} that is {1, 0, 0}, into the room from x = 0.
        const auto a = static_cast<std::uint16_t>(first + 2 * i);
        faces.push_back({a, static_cast<std::uint16_t>(a + 2), static_cast<std::uint16_t>(a + 3)});
        faces.push_back({a, static_cast<std::uint16_t>(a + 3), static_cast<std::uint16_t>(a + 1)});
    }
}

OBJ_GameObject* MakeRoom(WOR_World* world, std::vector<MATH_Vector>& vertices, std::vector<std::uint16_t>& indices)
{
    std::vector<FixtureFace> faces;
    MakeGrid(kSquares, PHYSICS_SCENE_SIDE, &vertices, &faces);
    // Walls facing into the room (a wall's normal is its direction x up).
    const float s = PHYSICS_SCENE_SIDE;
    AddWall(vertices, faces, {0, 0, 0}, {0, 1, 0});
    AddWall(vertices, faces, {s, s, 0}, {0, -1, 0});
    AddWall(vertices, faces, {s, 0, 0}, {-1, 0, 0});
    AddWall(vertices, faces, {0, s, 0}, {1, 0, 0});
    for (const FixtureFace& f : faces)
    {
        indices.insert(indices.end(), {f[0], f[1], f[2]});
    }
    COL_Element* mesh = MakeMeshElement(vertices, {faces});
    // The cells are built once the mesh holds the floor and all four walls.
    COL_BuildMeshCells(mesh);
    OBJ_GameObject* room = OBJ_GameObject_Create(0x2000 | 0x100);
    room->matrices[0] = MATH_IdentityMatrix;
    room->secondFlags |= 0x40000 | 0x1;
    // The box reaches one unit past the mesh on each side, so spheres that sink slightly into the
    // floor or a wall still lie within it.
    room->volume->min = room->volume->loadedMin = {-1, -1, -1};
    room->volume->max = room->volume->loadedMax = {s + 1, s + 1, kWallHeight + 1};
    OBJ_CreateCollisionMap(room);
    COL_CollisionSet* set = room->extended->collision->map;
    set->count = 1;
    set->elements = Zeroed<COL_Element*>(1);
    set->elements[0] = mesh;
    ++mesh->useCount;
    WOR_Table_Push(&world->allObjects, room);
    WOR_Table_Push(&world->active, room);
    WOR_BroadPhase_Insert(room, world->broadPhase);
    room->secondFlags |= 0x80;
    return room;
}

OBJ_GameObject* MakeBody(WOR_World* world, const MATH_Vector& place, bool dynamic)
{
    // Flag 0x4 is passed just for dynamic bodies, the ones whose base->dynamics is used below.
    OBJ_GameObject* body = OBJ_GameObject_Create(0x2000 | 0x200 | 0x100 | (dynamic ? 0x4u : 0u));
    MATH_Matrix m = MATH_IdentityMatrix;
    m.m[3][0] = place.x;
    m.m[3][1] = place.y;
    m.m[3][2] = place.z;
    // The matrix began as a copy of the identity, so its flags are updated once the translation is
    // in.
    MATH_MatrixUpdateFlags(&m);
    body->matrices[0] = m;
    body->secondFlags |= 0x40000 | 0x1 | 0x20;
    const float r = PHYSICS_SCENE_RADIUS;
    body->volume->min = body->volume->loadedMin = {-r, -r, -r};
    body->volume->max = body->volume->loadedMax = {r, r, r};
    AddOwnSphereZone(body, r);
    OBJ_CreatePairList(body);
    OBJ_CreateCollisionMap(body);
    COL_CollisionSet* geometry = body->extended->collision->map;
    geometry->count = 1;
    geometry->elements = Zeroed<COL_Element*>(1);
    geometry->elements[0] = SphereElement();
    // The zeroed element starts at 0 uses; this counts the set's own.
    ++geometry->elements[0]->useCount;
    if (dynamic)
    {
        DYN_DynamicsData* record = body->base->dynamics;
        DYN_ChangeFlags(record, 0x80000000u | 0x4 | 0x20000, record->flags);
        // Gravity points down the z axis, matching the floor at z = 0.
        record->force->vectors[0] = {0, 0, -9.81f};
        record->force->friction.x = 0.0f;
        record->factor->f[1] = 1.0f;
        WOR_Table_Push(&world->dynamic, body);
    }
    WOR_Table_Push(&world->allObjects, body);
    WOR_Table_Push(&world->active, body);
    WOR_Table_Push(&world->zoneSetA, body);
    return body;
}
} // namespace

PhysicsScene::PhysicsScene(int count, bool dynamic) : world(WOR_World_New())
{
    WOR_World_Init(world, static_cast<std::uint32_t>(count + 16), true);
    // The world becomes current before any object is created in it.
    WOR_CurrentWorld = world;
    room = MakeRoom(world, vertices, indices);
    const float r = PHYSICS_SCENE_RADIUS;
    const int half = count / 2;
    // Integer division leaves the remainder to the pairs: 10 bodies split into 5 on the floor, 2
    // at the wall and 3 in the last group, where the third has no partner.
    const int quarter = count / 4;
    for (int i = 0; i < count; ++i)
    {
        // With at least 56 bodies, body 27 is on the floor in column 2 of row 1, at x = 6.4 and y
        // = 7.2. In the last group, k = 3 is the second sphere of pair 1, at x = 40.98 and y =
        // 4.2.
        MATH_Vector place;
        if (i < half)
        {
            // Resting on the floor, 0.01 into it, in rows of 25 apart from each other.
            place = {2.0f + 2.2f * static_cast<float>(i % 25), 5.0f + 2.2f * static_cast<float>(i / 25), r - 0.01f};
        }
        else if (i < half + quarter)
        {
            // Against the wall at x = 0.
            place = {r - 0.01f, 2.0f + 1.12f * static_cast<float>(i - half), 2.0f};
        }
        else
        {
            // Pairs 0.02 into each other.
            const int k = i - half - quarter;
            place = {40.0f + 0.98f * static_cast<float>(k % 2), 2.0f + 2.2f * static_cast<float>(k / 2), 2.0f};
        }
        // places and bodies share one index, which PositionOf and Place rely on.
        places.push_back(place);
        bodies.push_back(MakeBody(world, place, dynamic));
    }
}

PhysicsScene::~PhysicsScene()
{
    WOR_World_Destroy(world);
    WOR_CurrentWorld = nullptr;
}

// The offset is added to the base position, not to the last one, so bodies do not drift over many
// frames. The body index has to be within places.
MATH_Vector PhysicsScene::PositionOf(int body, int frame) const
{
    const MATH_Vector& p = places[static_cast<std::size_t>(body)];
    return {p.x + Jitter(body, frame, 0), p.y + Jitter(body, frame, 1), p.z + Jitter(body, frame, 2)};
}

// Overwrites just the translation in each body's matrix, discarding any movement since the last
// call; rotation, and the velocity of dynamic bodies, stay as they are.
void PhysicsScene::Place(int frame)
{
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        const MATH_Vector p = PositionOf(static_cast<int>(i), frame);
        MATH_Matrix& m = bodies[i]->matrices[0];
        m.m[3][0] = p.x;
        m.m[3][1] = p.y;
        m.m[3][2] = p.z;
    }
}
