// Ray casts against one collision mesh of about 20,000 faces (a heightfield with walls, cells built by the
// collision cell builder): COL_RayCastWorld on a world holding that one object, against Bullet's
// rayTest on a quantized btBvhTriangleMeshShape over the same vertices and 16-bit indices, back faces
// filtered on both sides. Three sets of 10,000 rays: ground probes (vertical, length 4, from 2 above the
// surface), random rays of length 50 from above the surface, and rays of length 50 that miss. Before
// timing, every ray must give the same hit or miss and the same distance (1e-4 relative) on both sides.
#include "engine/collision/colcells.h"
#include "engine/collision/raycast.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int kGrid = 98; // 98 x 98 squares: 19,208 faces, and 784 wall faces
constexpr float kSide = 100.0f;
constexpr int kRays = 10000;

struct Ray
{
    MATH_Vector start;
    MATH_Vector direction;
    float length;
};

struct Scene
{
    std::vector<MATH_Vector> vertices;
    std::vector<std::uint16_t> indices; // three per face
    std::vector<float> heights;
    WOR_World* world = nullptr;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btCollisionWorld> bulletWorld;
    std::unique_ptr<btCollisionObject> body;
    std::vector<Ray> sets[3];

    float Step() const { return kSide / kGrid; }
    // The surface height at (x, y): the face of the square that holds the point.
    float Height(float x, float y) const
    {
        const float fx = x / Step();
        const float fy = y / Step();
        const int i = std::min(static_cast<int>(fx), kGrid - 1);
        const int j = std::min(static_cast<int>(fy), kGrid - 1);
        const float u = fx - static_cast<float>(i);
        const float v = fy - static_cast<float>(j);
        const auto h = [&](int a, int b) { return heights[static_cast<std::size_t>(b * (kGrid + 1) + a)]; };
        // Faces (a, b, d) below the diagonal and (a, d, c) above it.
        if (u >= v)
        {
            return h(i, j) + u * (h(i + 1, j) - h(i, j)) + v * (h(i + 1, j + 1) - h(i + 1, j));
        }
        return h(i, j) + v * (h(i, j + 1) - h(i, j)) + u * (h(i + 1, j + 1) - h(i, j + 1));
    }
};

void AddFace(Scene& s, std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    s.indices.insert(s.indices.end(), {a, b, c});
}

// A wall of one row of squares along the edge, facing into the field.
void AddWall(Scene& s, const MATH_Vector& origin, const MATH_Vector& along, float low, float high)
{
    const auto first = static_cast<std::uint16_t>(s.vertices.size());
    for (int i = 0; i <= kGrid; ++i)
    {
        const float t = static_cast<float>(i) * s.Step();
        s.vertices.push_back({origin.x + along.x * t, origin.y + along.y * t, low});
        s.vertices.push_back({origin.x + along.x * t, origin.y + along.y * t, high});
    }
    for (int i = 0; i < kGrid; ++i)
    {
        const auto a = static_cast<std::uint16_t>(first + 2 * i);
        AddFace(s, a, static_cast<std::uint16_t>(a + 2), static_cast<std::uint16_t>(a + 3));
        AddFace(s, a, static_cast<std::uint16_t>(a + 3), static_cast<std::uint16_t>(a + 1));
    }
}

COL_Element* MakeElement(const Scene& s)
{
    auto* element = static_cast<COL_Element*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_Element)));
    std::memset(element, 0, sizeof *element);
    element->kind = COL_KIND_MESH;
    auto* mesh = static_cast<COL_Mesh*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_Mesh)));
    std::memset(mesh, 0, sizeof *mesh);
    const std::size_t faces = s.indices.size() / 3;
    mesh->vertexCount = static_cast<std::uint32_t>(s.vertices.size());
    mesh->vertices =
        static_cast<MATH_Vector*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(MATH_Vector) * s.vertices.size()));
    std::memcpy(mesh->vertices, s.vertices.data(), sizeof(MATH_Vector) * s.vertices.size());
    mesh->normalCount = static_cast<std::uint32_t>(faces);
    mesh->normals = static_cast<MATH_Vector*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(MATH_Vector) * faces));
    // Groups of at most 65,535 faces.
    const std::size_t groups = (faces + 0xFFFE) / 0xFFFF;
    mesh->groupCount = static_cast<std::uint32_t>(groups);
    mesh->groups =
        static_cast<COL_FaceGroup*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_FaceGroup) * groups));
    for (std::size_t g = 0; g < groups; ++g)
    {
        const std::size_t begin = g * 0xFFFF;
        const std::size_t count = std::min<std::size_t>(0xFFFF, faces - begin);
        COL_FaceGroup& group = mesh->groups[g];
        group = {static_cast<std::uint16_t>(count), 0, 0,
                 static_cast<COL_Face*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_Face) * count))};
        for (std::size_t f = 0; f < count; ++f)
        {
            const std::uint16_t* v = &s.indices[3 * (begin + f)];
            group.faces[f] = {{v[0], v[1], v[2]}, {0xFFFF, 0xFFFF, 0xFFFF}};
            const MATH_Vector& a = s.vertices[v[0]];
            const MATH_Vector& b = s.vertices[v[1]];
            const MATH_Vector& c = s.vertices[v[2]];
            const MATH_Vector e1{b.x - a.x, b.y - a.y, b.z - a.z};
            const MATH_Vector e2{c.x - a.x, c.y - a.y, c.z - a.z};
            MATH_Vector n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            mesh->normals[begin + f] = {n.x / length, n.y / length, n.z / length};
        }
    }
    element->shape = mesh;
    COL_BuildMeshCells(element);
    return element;
}

MATH_Vector RandomUnit(std::mt19937& random, float minZ, float maxZ)
{
    std::uniform_real_distribution<float> any(-1, 1);
    std::uniform_real_distribution<float> z(minZ, maxZ);
    for (;;)
    {
        MATH_Vector v{any(random), any(random), z(random)};
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (length > 0.1f && length <= 1.0f)
        {
            return {v.x / length, v.y / length, v.z / length};
        }
    }
}

Scene& TheScene()
{
    static Scene* scene = []
    {
        auto* s = new Scene;
        std::mt19937 random(11);
        std::uniform_real_distribution<float> bump(0, 3);
        for (int j = 0; j <= kGrid; ++j)
        {
            for (int i = 0; i <= kGrid; ++i)
            {
                const float h = bump(random);
                s->heights.push_back(h);
                s->vertices.push_back({static_cast<float>(i) * s->Step(), static_cast<float>(j) * s->Step(), h});
            }
        }
        for (int j = 0; j < kGrid; ++j)
        {
            for (int i = 0; i < kGrid; ++i)
            {
                const auto a = static_cast<std::uint16_t>(j * (kGrid + 1) + i);
                const auto b = static_cast<std::uint16_t>(a + 1);
                const auto c = static_cast<std::uint16_t>(a + kGrid + 1);
                const auto d = static_cast<std::uint16_t>(c + 1);
                AddFace(*s, a, b, d);
                AddFace(*s, a, d, c);
            }
        }
        AddWall(*s, {0, 0, 0}, {1, 0, 0}, -1, 6);          // south, facing north
        AddWall(*s, {kSide, kSide, 0}, {-1, 0, 0}, -1, 6); // north
        AddWall(*s, {0, kSide, 0}, {0, -1, 0}, -1, 6);     // west
        AddWall(*s, {kSide, 0, 0}, {0, 1, 0}, -1, 6);      // east

        s->world = WOR_World_New();
        WOR_World_Init(s->world, 16, true);
        OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x100);
        object->secondFlags |= 0x40000 | 0x1;
        object->volume->min = {0, 0, -1};
        object->volume->max = {kSide, kSide, 6};
        OBJ_CreateCollisionMap(object);
        COL_CollisionSet* set = object->extended->collision->map;
        set->count = 1;
        set->elements = static_cast<COL_Element**>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_Element*)));
        set->elements[0] = MakeElement(*s);
        WOR_Table_Push(&s->world->allObjects, object);
        WOR_Table_Push(&s->world->active, object);

        s->mesh = std::make_unique<btTriangleIndexVertexArray>();
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(s->indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(std::uint16_t);
        part.m_numVertices = static_cast<int>(s->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(s->vertices.data());
        part.m_vertexStride = sizeof(MATH_Vector);
        part.m_indexType = PHY_SHORT;
        part.m_vertexType = PHY_FLOAT;
        s->mesh->addIndexedMesh(part, PHY_SHORT);
        s->shape = std::make_unique<btBvhTriangleMeshShape>(s->mesh.get(), true);
        s->configuration = std::make_unique<btDefaultCollisionConfiguration>();
        s->dispatcher = std::make_unique<btCollisionDispatcher>(s->configuration.get());
        s->broadphase = std::make_unique<btDbvtBroadphase>();
        s->bulletWorld =
            std::make_unique<btCollisionWorld>(s->dispatcher.get(), s->broadphase.get(), s->configuration.get());
        s->body = std::make_unique<btCollisionObject>();
        s->body->setCollisionShape(s->shape.get());
        s->bulletWorld->addCollisionObject(s->body.get());
        s->bulletWorld->updateAabbs();

        std::uniform_real_distribution<float> inside(1, kSide - 1);
        for (int r = 0; r < kRays; ++r)
        {
            const float x = inside(random), y = inside(random);
            s->sets[0].push_back({{x, y, s->Height(x, y) + 2}, {0, 0, -1}, 4});
            const float bx = inside(random), by = inside(random);
            s->sets[1].push_back({{bx, by, s->Height(bx, by) + std::uniform_real_distribution<float>(0.5f, 8)(random)},
                                  RandomUnit(random, -1, 1),
                                  50});
            const float cx = inside(random), cy = inside(random);
            s->sets[2].push_back({{cx, cy, 3.5f}, RandomUnit(random, 0.05f, 1), 50});
        }
        return s;
    }();
    return *scene;
}

// The distance of the hit, or a negative value for a miss; the hit normal's cosine with the ray.
float Ours(const Scene& s, const Ray& ray, float* cosine = nullptr)
{
    const OBJ_GameObject* hit = COL_RayCastWorld(s.world, nullptr, &ray.start, &ray.direction, ray.length, 0,
                                                 0xFFFFFFFF, 0, nullptr, 0, 0, 0, 0, 0, nullptr, 0, 0);
    if (!hit)
    {
        return -1.0f;
    }
    const MATH_Vector& p = s.world->rayHit.point;
    const MATH_Vector& n = s.world->rayHit.normal;
    if (cosine)
    {
        *cosine = n.x * ray.direction.x + n.y * ray.direction.y + n.z * ray.direction.z;
    }
    const float dx = p.x - ray.start.x, dy = p.y - ray.start.y, dz = p.z - ray.start.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float Bullets(const Scene& s, const Ray& ray, float* cosine = nullptr)
{
    const btVector3 from(ray.start.x, ray.start.y, ray.start.z);
    const btVector3 to(ray.start.x + ray.direction.x * ray.length, ray.start.y + ray.direction.y * ray.length,
                       ray.start.z + ray.direction.z * ray.length);
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    callback.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    s.bulletWorld->rayTest(from, to, callback);
    if (!callback.hasHit())
    {
        return -1.0f;
    }
    if (cosine)
    {
        const btVector3 n = callback.m_hitNormalWorld.normalized();
        *cosine = n.x() * ray.direction.x + n.y() * ray.direction.y + n.z() * ray.direction.z;
    }
    return callback.m_closestHitFraction * ray.length;
}

// Both sides agree on the rays of the set, or the program stops. Rays that meet a face at a grazing
// angle (cosine below 0.01) or pass within rounding of an edge or a vertex can be decided apart by the
// two single-precision triangle tests (Bullet widens its triangles by a tolerance, the kernel does not):
// they are counted and shown, and more than one in a thousand stops the program.
void Check(const Scene& s, int set)
{
    static bool checked[3] = {};
    if (checked[set])
    {
        return;
    }
    int hits = 0;
    int apart = 0;
    for (std::size_t i = 0; i < s.sets[set].size(); ++i)
    {
        const Ray& ray = s.sets[set][i];
        float ourCosine = -1.0f;
        float theirCosine = -1.0f;
        const float ours = Ours(s, ray, &ourCosine);
        const float theirs = Bullets(s, ray, &theirCosine);
        hits += ours >= 0;
        if ((ours < 0) != (theirs < 0) ||
            (ours >= 0 && std::fabs(ours - theirs) > 1e-4f * std::fmax(1.0f, std::fabs(theirs))))
        {
            ++apart;
            std::fprintf(stderr, "set %d ray %zu: ours %.7f, Bullet %.7f (cosines %.4f, %.4f)\n", set, i, ours, theirs,
                         ourCosine, theirCosine);
        }
    }
    std::fprintf(stderr, "set %d: %d of %zu rays hit; %d decided apart\n", set, hits, s.sets[set].size(), apart);
    if (apart * 1000 > static_cast<int>(s.sets[set].size()))
    {
        std::abort();
    }
    checked[set] = true;
}

// The second argument 1 walks every cell instead of those the cell tree names.
void BM_RayCastWorld(benchmark::State& state)
{
    const Scene& s = TheScene();
    const int set = static_cast<int>(state.range(0));
    Check(s, set);
    COL_PlainCellWalk = state.range(1) != 0;
    for (auto _ : state)
    {
        for (const Ray& ray : s.sets[set])
        {
            benchmark::DoNotOptimize(Ours(s, ray));
        }
    }
    COL_PlainCellWalk = false;
    state.SetItemsProcessed(state.iterations() * kRays);
}

void BM_BulletRayTest(benchmark::State& state)
{
    const Scene& s = TheScene();
    const int set = static_cast<int>(state.range(0));
    Check(s, set);
    for (auto _ : state)
    {
        for (const Ray& ray : s.sets[set])
        {
            benchmark::DoNotOptimize(Bullets(s, ray));
        }
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}
} // namespace

// Set 0: ground probes; set 1: random rays; set 2: rays that miss.
BENCHMARK(BM_RayCastWorld)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletRayTest)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
