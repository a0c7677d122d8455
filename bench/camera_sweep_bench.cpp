// The camera sweep: AI_Cam_SweepSphere over a full camera table (40 parsed objects of 20 mesh elements,
// about 23,000 triangles; each object's floor and ceiling carry cell boxes) for 1,000 sweeps of length 10
// with radius 0.5, against a plain loop of the same sphere-triangle tests over the same triangles taken to
// world space beforehand, with the same bounding pre-test, cell-box pruning and step positions. Before
// timing, every sweep must give the same answer and the same position on both sides (the program stops
// otherwise). Compare BM_CameraSweep / BM_PlainSweepLoop; the target is at most 1.2.
#include "engine/ai/natives/aicamera.h"
#include "engine/base/matrix.h"
#include "engine/collision/colcells.h"
#include "engine/modifiers/pointinbox.h"
#include "engine/world/gameobject.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/collision_fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int kColumns = 8;
constexpr int kRows = 5;
constexpr int kWalls = 18;
constexpr int kSweeps = 1000;
constexpr float kSpacing = 8.0f;
constexpr float kExtent = 4.5f;
constexpr float kRadius = 0.5f;
constexpr float kLength = 10.0f;
constexpr float kStepFactor = 1.5f;
constexpr float kCeiling = 4.0f;

// Every coordinate lies on a binary grid, so a point taken into an object's space and a triangle taken out
// to the world differ from each other without rounding: both sides compute the same differences.
COL_Element* Floor(float z)
{
    std::vector<MATH_Vector> vertices;
    std::vector<FixtureFace> faces;
    MakeGrid(8, 6.0f, &vertices, &faces);
    for (MATH_Vector& v : vertices)
    {
        v = {v.x - 3.0f, v.y - 3.0f, z};
    }
    COL_Element* element = MakeMeshElement(vertices, {faces});
    COL_BuildMeshCells(element);
    return element;
}

// A 1.5 m square wall standing at (x, y), along x or along y.
COL_Element* Wall(float x, float y, bool alongX)
{
    std::vector<MATH_Vector> vertices;
    std::vector<FixtureFace> faces;
    MakeGrid(3, 1.5f, &vertices, &faces);
    for (MATH_Vector& v : vertices)
    {
        v = alongX ? MATH_Vector{x + v.x, y, 0.5f + v.y} : MATH_Vector{x, y + v.x, 0.5f + v.y};
    }
    return MakeMeshElement(vertices, {faces});
}

std::vector<COL_Element*> ObjectElements()
{
    std::vector<COL_Element*> elements{Floor(0.0f), Floor(kCeiling)};
    for (int k = 0; k < kWalls; ++k)
    {
        elements.push_back(
            Wall(-3.0f + static_cast<float>(k % 6), -2.25f + 2.0f * static_cast<float>(k / 6), k % 2 == 0));
    }
    return elements;
}

struct PlainTriangle
{
    MATH_Vector v0, v1, v2, normal;
};

struct PlainCell
{
    MATH_Vector min, max;
    std::vector<std::uint32_t> faces;
};

struct PlainElement
{
    std::vector<PlainTriangle> triangles; // world space
    std::vector<PlainCell> cells;         // object space, as the pre-test reads them
};

struct PlainObject
{
    MATH_Vector position;
    MATH_Vector min, max;
    std::vector<PlainElement> elements;
};

// The parsed table's meshes, each face taken to world space once.
std::vector<PlainObject> PlainCopy()
{
    std::vector<PlainObject> plain;
    for (int o = 0; o < CAM_Table.objectCount; ++o)
    {
        const CAM_ParsedObject& parsed = CAM_Table.objects[o];
        const MATH_Matrix& m = parsed.object->matrices[0];
        PlainObject object{
            {m.m[3][0], m.m[3][1], m.m[3][2]}, parsed.object->volume->min, parsed.object->volume->max, {}};
        for (int e = 0; e < parsed.elementCount; ++e)
        {
            const auto* mesh = static_cast<const COL_Mesh*>(parsed.elements[e]->shape);
            PlainElement element;
            const COL_FaceGroup& group = mesh->groups[0];
            for (std::uint32_t f = 0; f < group.count; ++f)
            {
                PlainTriangle t{};
                MATH_Vector* corners[3] = {&t.v0, &t.v1, &t.v2};
                for (int c = 0; c < 3; ++c)
                {
                    MATH_TransformPoint(corners[c], &m, &mesh->vertices[group.faces[f].v[c]]);
                }
                t.normal = mesh->normals[f];
                element.triangles.push_back(t);
            }
            if ((parsed.elements[e]->flags & COL_EF_CELLS) && mesh->cells)
            {
                for (std::int32_t c = 0; c < mesh->cells->count; ++c)
                {
                    const COL_Cell& cell = mesh->cells->cells[c];
                    PlainCell copy{cell.min, cell.max, {}};
                    for (std::int32_t i = 0; i < cell.entryCount; ++i)
                    {
                        copy.faces.insert(copy.faces.end(), cell.entries[i].faces,
                                          cell.entries[i].faces + cell.entries[i].count);
                    }
                    element.cells.push_back(copy);
                }
            }
            object.elements.push_back(element);
        }
        plain.push_back(object);
    }
    return plain;
}

bool Touches(const PlainTriangle& t, const MATH_Vector& p, float r)
{
    return AI_Cam_SphereTouchesTriangle(&p, r, &t.v0, &t.v1, &t.v2, &t.normal) != 0;
}

bool PlainTouches(const std::vector<PlainObject>& plain, const MATH_Vector& p, float r)
{
    for (const PlainObject& object : plain)
    {
        const MATH_Vector local{p.x - object.position.x, p.y - object.position.y, p.z - object.position.z};
        if (!COL_PointInBox(&local, r, &object.min, &object.max))
        {
            continue;
        }
        for (const PlainElement& element : object.elements)
        {
            if (element.cells.empty())
            {
                for (const PlainTriangle& t : element.triangles)
                {
                    if (Touches(t, p, r))
                    {
                        return true;
                    }
                }
                continue;
            }
            for (const PlainCell& cell : element.cells)
            {
                if (!COL_PointInBox(&local, r, &cell.min, &cell.max))
                {
                    continue;
                }
                for (std::uint32_t f : cell.faces)
                {
                    if (Touches(element.triangles[f], p, r))
                    {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// The sweep's own steps: positions counted from the start, the last free one kept.
std::int32_t PlainSweep(const std::vector<PlainObject>& plain, const MATH_Vector& start, float r,
                        const MATH_Vector& move, MATH_Vector* out)
{
    const float length = std::sqrt(move.x * move.x + move.y * move.y + move.z * move.z);
    const MATH_Vector d{move.x / length, move.y / length, move.z / length};
    const float step = kStepFactor * r;
    MATH_Vector previous = start;
    for (std::uint64_t k = 1;; ++k)
    {
        const float t = std::min(static_cast<float>(static_cast<double>(k) * step), length);
        const MATH_Vector p{start.x + d.x * t, start.y + d.y * t, start.z + d.z * t};
        if (PlainTouches(plain, p, r))
        {
            *out = previous;
            return 1;
        }
        if (t >= length)
        {
            *out = p;
            return 0;
        }
        previous = p;
    }
}

struct Sweep
{
    MATH_Vector start, move;
};

struct Scene
{
    Scene()
    {
        OBJ_GameObject* probe = world.AddMover({28.0f, 16.0f, 2.0f}, 1.0f);
        for (int j = 0; j < kRows; ++j)
        {
            for (int i = 0; i < kColumns; ++i)
            {
                const MATH_Vector at{kSpacing * static_cast<float>(i), kSpacing * static_cast<float>(j), 0.0f};
                Link(probe, world.Add(ObjectElements(), Placement(at), kExtent));
            }
        }
        AI_Cam_ParseCollisionObjects(probe);
        if (AI_Cam_GetParsedObjectCount() != kColumns * kRows)
        {
            std::fprintf(stderr, "the camera table is not full\n");
            std::abort();
        }
        plain = PlainCopy();
        std::mt19937 random(2718);
        // Starts on a 1/64 grid inside the rooms' height; horizontal moves with a little climb or fall.
        std::uniform_int_distribution<int> x(-4 * 64, 60 * 64), y(-4 * 64, 36 * 64), z(48, 208);
        std::uniform_real_distribution<float> turn(0.0f, 6.2831853f), climb(-0.1f, 0.1f);
        for (int s = 0; s < kSweeps; ++s)
        {
            const MATH_Vector start{static_cast<float>(x(random)) / 64.0f, static_cast<float>(y(random)) / 64.0f,
                                    static_cast<float>(z(random)) / 64.0f};
            const float angle = turn(random);
            sweeps.push_back({start, {kLength * std::cos(angle), kLength * std::sin(angle), kLength * climb(random)}});
        }
    }

    CollisionWorld world;
    std::vector<PlainObject> plain;
    std::vector<Sweep> sweeps;
};

Scene& TheScene()
{
    static Scene* scene = new Scene;
    return *scene;
}

void CheckAgreement()
{
    Scene& s = TheScene();
    int touched = 0;
    for (const Sweep& sweep : s.sweeps)
    {
        MATH_Vector engine{}, plain{};
        const std::int32_t a = AI_Cam_SweepSphere(&sweep.start, kRadius, &sweep.move, &engine);
        const std::int32_t b = PlainSweep(s.plain, sweep.start, kRadius, sweep.move, &plain);
        if (a != b || std::memcmp(&engine, &plain, sizeof engine) != 0)
        {
            std::fprintf(stderr, "the sweep and the plain loop disagree\n");
            std::abort();
        }
        touched += a;
    }
    if (touched == 0 || touched == kSweeps)
    {
        std::fprintf(stderr, "the scene tests nothing\n");
        std::abort();
    }
}

void BM_CameraSweep(benchmark::State& state)
{
    CheckAgreement();
    Scene& s = TheScene();
    MATH_Vector out;
    for (auto _ : state)
    {
        for (const Sweep& sweep : s.sweeps)
        {
            benchmark::DoNotOptimize(AI_Cam_SweepSphere(&sweep.start, kRadius, &sweep.move, &out));
        }
    }
}
BENCHMARK(BM_CameraSweep);

void BM_PlainSweepLoop(benchmark::State& state)
{
    CheckAgreement();
    Scene& s = TheScene();
    MATH_Vector out;
    for (auto _ : state)
    {
        for (const Sweep& sweep : s.sweeps)
        {
            benchmark::DoNotOptimize(PlainSweep(s.plain, sweep.start, kRadius, sweep.move, &out));
        }
    }
}
BENCHMARK(BM_PlainSweepLoop);
} // namespace
