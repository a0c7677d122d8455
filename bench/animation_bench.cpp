// The frame's animation work (ANI_StepWorld + ANI_PoseWorld, channels placed in the world) over 200
// animated objects of 32 channels, each playing a looping action of two 2-second items whose lists hold
// root position and rotation tracks and one rotation track a channel, keys every 5 frames; against a plain
// loop doing the same key interpolation over the same decoded keys with the same maths: per object and
// channel a time cursor, the two packed rotations unpacked and slerped, the matrix built and composed with
// the father's and with the object's. Both sides are checked to give the same channel matrices before
// timing. Counters: engine allocator calls and C heap calls (malloc and its kin, which operator new goes
// through) over 1000 steady frames, in the looping scene and with half the objects changing action with a
// blend every 2 s. Also the removal of actors with channels of their own from the running scene.
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/quaternion.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/transformkeys.h"
#include "tests/support/animation_scene.h"
#include "tests/support/counting_allocator.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
std::atomic<std::int64_t> g_heapCalls{0};
} // namespace

// The C heap's allocating entry points, counted and passed on to the C library's own (operator new and
// the C++ library's containers come through them too).
extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* block, std::size_t size);
    void* __libc_memalign(std::size_t alignment, std::size_t size);

    void* malloc(std::size_t size) noexcept
    {
        ++g_heapCalls;
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size) noexcept
    {
        ++g_heapCalls;
        return __libc_calloc(count, size);
    }

    void* realloc(void* block, std::size_t size) noexcept
    {
        ++g_heapCalls;
        return __libc_realloc(block, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
    {
        ++g_heapCalls;
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept
    {
        if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        {
            return EINVAL;
        }
        ++g_heapCalls;
        *block = __libc_memalign(alignment, size);
        return *block ? 0 : ENOMEM;
    }
}

namespace
{
using namespace animation_scene;

// The plain loop: packed keys per item and channel, a cursor per object, the channel matrices.
class Plain
{
public:
    explicit Plain(const Scene& scene) : m_world(static_cast<std::size_t>(kObjects) * kChannels), m_bones(kChannels)
    {
        for (int item = 0; item < 2; ++item)
        {
            const std::vector<MATH_Quaternion>& rotations = scene.Rotations(item);
            m_packed[item].resize(rotations.size());
            for (std::size_t k = 0; k < rotations.size(); ++k)
            {
                EVE_PackQuaternion(&m_packed[item][k], &rotations[k]);
            }
        }
    }

    void Frame()
    {
        // The cursor walks from key to key, the time within the key carried over, as a track's does.
        constexpr float kKeyTime = kStep / 60.0f;
        m_time += kDt;
        while (m_time >= kKeyTime)
        {
            m_time -= kKeyTime;
            if (++m_key == kKeys - 1)
            {
                m_key = 0;
                m_item ^= 1;
            }
        }
        const int key = m_key;
        const float s = m_time / kKeyTime;
        const MATH_Matrix offset = Offset();
        for (int o = 0; o < kObjects; ++o)
        {
            for (int c = 0; c < kChannels; ++c)
            {
                const std::uint32_t* packed = &m_packed[m_item][static_cast<std::size_t>(c) * kKeys + key];
                MATH_Quaternion a;
                MATH_Quaternion b;
                EVE_UnpackQuaternion(packed[0], &a);
                EVE_UnpackQuaternion(packed[1], &b);
                MATH_Quaternion q;
                MATH_QuatSlerpShortest(&q, &a, &b, s);
                MATH_Matrix local = offset;
                MATH_MatrixFromQuaternion(&local, &q);
                MATH_MatrixUpdateFlags(&local);
                MATH_Matrix& bone = m_bones[static_cast<std::size_t>(c)];
                if (FatherOf(c) < 0)
                {
                    bone = local;
                }
                else
                {
                    MATH_MatrixMul(&bone, &local, &m_bones[static_cast<std::size_t>(FatherOf(c))]);
                }
                // Placed in the world by the object's matrix, which the root tracks keep at the origin.
                MATH_MatrixMul(&m_world[static_cast<std::size_t>(o) * kChannels + c], &bone, &m_objectMatrix);
            }
        }
    }
    const MATH_Matrix& Channel(int object, int channel) const
    {
        return m_world[static_cast<std::size_t>(object) * kChannels + channel];
    }

private:
    std::vector<std::uint32_t> m_packed[2];
    std::vector<MATH_Matrix> m_world;
    std::vector<MATH_Matrix> m_bones;
    MATH_Matrix m_objectMatrix = MATH_IdentityMatrix;
    float m_time = 0.0f; // within the key
    int m_key = 0;
    int m_item = 0;
};

// The largest difference of the first three rows and the translation, over every channel.
float Difference(const Scene& scene, const Plain& plain)
{
    float worst = 0.0f;
    for (int o = 0; o < kObjects; ++o)
    {
        const ANI_AnimData* animation = ANI_Get(scene.Object(o));
        for (int c = 0; c < kChannels; ++c)
        {
            const MATH_Matrix& engine = *ANI_GetChannel(animation->channelList, c)->matrices;
            const MATH_Matrix& loop = plain.Channel(o, c);
            for (int r = 0; r < 4; ++r)
            {
                for (int k = 0; k < 3; ++k)
                {
                    worst = std::max(worst, std::fabs(engine.m[r][k] - loop.m[r][k]));
                }
            }
        }
    }
    return worst;
}

void BM_AnimationFrame(benchmark::State& state)
{
    Scene scene;
    if (!scene.Ok())
    {
        state.SkipWithError("the scene did not load");
        return;
    }
    Plain plain(scene);
    // Compared within the first item and again after the change to the second.
    float difference = 0.0f;
    for (int f = 1; f <= 150; ++f)
    {
        scene.Frame();
        plain.Frame();
        if (f == 30 || f == 150)
        {
            difference = std::max(difference, Difference(scene, plain));
        }
    }
    if (difference > 1e-5f)
    {
        state.SkipWithError("the engine and the plain loop place the channels differently");
        return;
    }
    for (auto _ : state)
    {
        scene.Frame();
    }
    state.counters["difference"] = difference;
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainKeyLoop(benchmark::State& state)
{
    Scene scene;
    Plain plain(scene);
    for (auto _ : state)
    {
        plain.Frame();
        benchmark::DoNotOptimize(plain.Channel(kObjects - 1, kChannels - 1));
    }
}
BENCHMARK(BM_PlainKeyLoop)->Unit(benchmark::kMicrosecond);

// Allocation calls over 1000 steady frames after a warm-up; with changes, half the objects swap action
// with a blend every 2 s.
void BM_SteadyAllocations(benchmark::State& state)
{
    const bool changes = state.range(0) != 0;
    Scene scene;
    if (!scene.Ok())
    {
        state.SkipWithError("the scene did not load");
        return;
    }
    const auto run = [&](int frames)
    {
        for (int f = 1; f <= frames; ++f)
        {
            if (changes && f % 120 == 0)
            {
                scene.ChangeHalf();
            }
            scene.Frame();
        }
    };
    run(600);
    std::int64_t engineCalls = 0;
    std::int64_t heapCalls = 0;
    for (auto _ : state)
    {
        CountingAllocator counting;
        const std::int64_t before = g_heapCalls.load();
        run(1000);
        engineCalls = counting.Calls();
        heapCalls = g_heapCalls.load() - before;
    }
    state.counters["engine_allocator_calls"] = static_cast<double>(engineCalls);
    state.counters["heap_calls"] = static_cast<double>(heapCalls);
}
BENCHMARK(BM_SteadyAllocations)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Removing 20 actors, each with a list of 32 channel objects that go with it, while the scene's actors keep
// their lists: what freeing an object costs in the lists of others.
void BM_ActorRemoval(benchmark::State& state)
{
    constexpr int kRemoved = 20;
    Scene scene;
    if (!scene.Ok())
    {
        state.SkipWithError("the scene did not load");
        return;
    }
    std::vector<OBJ_GameObject*> actors;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kRemoved; ++i)
        {
            OBJ_GameObject* actor = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA | OBJ_ID_ANIMATED);
            ANI_ChannelList* list = ANI_CreateChannelList();
            for (int c = 0; c < kChannels; ++c)
            {
                ANI_AddChannel(list, OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_CHANNEL));
            }
            ++list->useCount;
            ANI_Get(actor)->channelList = list;
            actors.push_back(actor);
        }
        state.ResumeTiming();
        for (OBJ_GameObject* actor : actors)
        {
            OBJ_GameObject_Remove(actor, 0);
        }
        actors.clear();
    }
}
BENCHMARK(BM_ActorRemoval)->Unit(benchmark::kMicrosecond);
} // namespace
