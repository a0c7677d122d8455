// The world update pass over a full world of 1000 objects (200 roots, each carrying a chain of four
// attached objects, listed children before fathers in a shuffled order; every object active and present,
// with no AI, animation or collision map) against a plain loop over flat arrays doing the same matrix
// work: the 800 products local x father's current in a fathers-first order, twice, and the view's camera
// copy. The roots get new translations before each update, the same values on both sides.
#include "engine/base/matrix.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
constexpr int kRoots = 200;
constexpr int kChain = 4;
constexpr int kFrames = 256;

MATH_Matrix LocalMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    MATH_Matrix m = MATH_IdentityMatrix;
    const float angle = unit(random);
    m.m[0][0] = std::cos(angle);
    m.m[0][1] = std::sin(angle);
    m.m[1][0] = -std::sin(angle);
    m.m[1][1] = std::cos(angle);
    m.m[3][0] = unit(random);
    m.m[3][1] = unit(random);
    m.m[3][2] = unit(random);
    m.flags = MATH_MF_ROTATION | MATH_MF_TRANSLATION;
    return m;
}

// The roots' translations of every frame.
std::vector<MATH_Vector> RootMotion()
{
    std::vector<MATH_Vector> motion(static_cast<std::size_t>(kFrames) * kRoots);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-100.0f, 100.0f);
    for (MATH_Vector& v : motion)
    {
        v = {unit(random), unit(random), unit(random)};
    }
    return motion;
}

void SetTranslation(MATH_Matrix* m, const MATH_Vector& v)
{
    m->m[3][0] = v.x;
    m->m[3][1] = v.y;
    m->m[3][2] = v.z;
}

void BM_WorldUpdatePass(benchmark::State& state)
{
    const std::vector<MATH_Vector> motion = RootMotion();
    WOR_World* world = WOR_World_New();
    WOR_World_Init(world, kRoots * (kChain + 1), true);
    g_SuperWorld = world;
    std::mt19937 random(3);
    std::vector<OBJ_GameObject*> roots;
    std::vector<std::vector<OBJ_GameObject*>> levels(kChain);
    for (int r = 0; r < kRoots; ++r)
    {
        OBJ_GameObject* father = OBJ_GameObject_Create(0);
        roots.push_back(father);
        for (int level = 0; level < kChain; ++level)
        {
            OBJ_GameObject* child = OBJ_GameObject_Create(OBJ_ID_ATTACHED);
            child->base->hierarchy->father = child->base->hierarchy->initialFather = father;
            child->base->hierarchy->local = LocalMatrix(random);
            father->secondFlags |= OBJ_SF_HAS_CHILDREN;
            levels[static_cast<std::size_t>(level)].push_back(child);
            father = child;
        }
    }
    // Deepest level first, each level shuffled: every child is listed before its father.
    std::vector<OBJ_GameObject*> order;
    for (int level = kChain - 1; level >= 0; --level)
    {
        std::vector<OBJ_GameObject*> shuffled = levels[static_cast<std::size_t>(level)];
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        order.insert(order.end(), shuffled.begin(), shuffled.end());
    }
    std::shuffle(roots.begin(), roots.end(), random);
    order.insert(order.end(), roots.begin(), roots.end());
    for (OBJ_GameObject* object : order)
    {
        object->world = world;
        object->secondFlags |= OBJ_SF_PRESENT;
        WOR_AddObject(world, object, object->identityFlags);
    }
    WOR_UpdatePass(world);
    int frame = 0;
    for (auto _ : state)
    {
        const MATH_Vector* translations = motion.data() + static_cast<std::size_t>(frame) * kRoots;
        for (int r = 0; r < kRoots; ++r)
        {
            SetTranslation(&roots[static_cast<std::size_t>(r)]->matrices[0], translations[r]);
        }
        WOR_UpdatePass(world);
        benchmark::DoNotOptimize(levels.back().front()->matrices[0].m[3][0]);
        frame = (frame + 1) % kFrames;
    }
    state.SetItemsProcessed(state.iterations() * kRoots * (kChain + 1));
    g_SuperWorld = nullptr;
    WOR_CurrentWorld = nullptr;
    WOR_World_Destroy(world);
}

void BM_PlainLoop(benchmark::State& state)
{
    const std::vector<MATH_Vector> motion = RootMotion();
    std::mt19937 random(3);
    const int count = kRoots * (kChain + 1);
    std::vector<MATH_Matrix> local(static_cast<std::size_t>(count), MATH_IdentityMatrix);
    std::vector<MATH_Matrix> current(static_cast<std::size_t>(count), MATH_IdentityMatrix);
    // Fathers first: the roots, then the chains level by level.
    std::vector<int> father(static_cast<std::size_t>(count), -1);
    for (int r = 0; r < kRoots; ++r)
    {
        for (int level = 0; level < kChain; ++level)
        {
            const int index = kRoots * (level + 1) + r;
            father[static_cast<std::size_t>(index)] = level == 0 ? r : kRoots * level + r;
            local[static_cast<std::size_t>(index)] = LocalMatrix(random);
        }
    }
    MATH_Matrix camera = MATH_IdentityMatrix;
    MATH_Matrix viewCamera;
    int frame = 0;
    for (auto _ : state)
    {
        const MATH_Vector* translations = motion.data() + static_cast<std::size_t>(frame) * kRoots;
        for (int r = 0; r < kRoots; ++r)
        {
            SetTranslation(&current[static_cast<std::size_t>(r)], translations[r]);
        }
        for (int pass = 0; pass < 2; ++pass)
        {
            for (int i = kRoots; i < count; ++i)
            {
                MATH_MatrixMul(&current[static_cast<std::size_t>(i)], &local[static_cast<std::size_t>(i)],
                               &current[static_cast<std::size_t>(father[static_cast<std::size_t>(i)])]);
            }
        }
        viewCamera = camera;
        benchmark::DoNotOptimize(viewCamera);
        benchmark::DoNotOptimize(current.back().m[3][0]);
        frame = (frame + 1) % kFrames;
    }
    state.SetItemsProcessed(state.iterations() * count);
}
} // namespace

BENCHMARK(BM_PlainLoop);
BENCHMARK(BM_WorldUpdatePass);
