// Particle simulation: 15,000 particles (30 entries of 500) with gravity, velocity damping, floor bounce,
// rotation and frame animation, stepped for 600 frames by DISP_PartGen_Update, against a plain
// structure-of-arrays loop doing the same arithmetic (neither draws random numbers while stepping), in one
// run. "speed_vs_soa" is the baseline's time over ours; the target is at least 0.5. The arms take turns and
// are timed in processor time: on a loaded machine the wall clock also counts the time spent waiting for a
// core, which would fall unevenly on them.
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/partgensim.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <vector>

namespace
{
constexpr int kEntries = 30;
constexpr int kPerEntry = 500;
constexpr int kFrames = 600;
// The arms take turns by this many frames, so that a change in the machine's load falls on both.
constexpr int kChunk = 10;
constexpr float kDt = 1.0f / 60.0f;

struct Scene
{
    DISP_ParticleGenerator* generator = nullptr;
    MATH_Matrix matrix = MATH_IdentityMatrix;
    OBJ_GameObject object{};
    OBJ_BaseData base{};
    OBJ_Visual visual{};
};

void Build(Scene& s)
{
    DISP_InitTypeTable();
    DISP_RegisterTypes();
    s.generator = reinterpret_cast<DISP_ParticleGenerator*>(DISP_NewGraphicObject(DISP_TYPE_PARTICLE_GENERATOR));
    DISP_RetainGraphicObject(&s.generator->header);
    DISP_ParticleGenerator& g = *s.generator;
    g.maxParticles = kPerEntry;
    g.entryCapacity = 1;
    g.flags = 0x40 | 0x400 | 0x1000 | 0x2000;
    g.flags2 = 0x1;
    g.lifeMin = g.lifeMax = 1000.0f;
    g.widthMin = g.widthMax = g.heightMin = g.heightMax = 0.1f;
    g.speedMin = 1.0f;
    g.speedMax = 4.0f;
    g.spinMin = 0.01f;
    g.spinMax = 0.05f;
    g.acceleration = {0.0f, 0.0f, -9.8f};
    g.velocityDamping = 0.995f;
    g.floorLevel = -2.0f;
    g.floorBounce = 0.6f;
    g.frameColumns = 4;
    g.frameRows = 2;
    g.frameTicks = 6;
    g.shape = 2;
    g.extentA = 1.0f;
    s.object.identityFlags = OBJ_ID_BASE_DATA | OBJ_ID_VISUAL;
    s.object.matrices = &s.matrix;
    s.object.base = &s.base;
    s.base.visual = &s.visual;
    s.visual.graphicObject = &g.header;
    DISP_PartGen_CreateInstance(&s.visual);
    const MATH_Vector origin = MATH_ZeroVector;
    for (int i = 1; i < kEntries; ++i)
    {
        DISP_PartGen_AddEntry(&g, &s.object, &origin, nullptr, nullptr, nullptr, nullptr, 0.0f);
    }
    DISP_PartGen_EmitAll(&s.object, &g, static_cast<DISP_PartGenInstance*>(s.visual.particleEntries), 0.0f, kPerEntry,
                         0, nullptr, 0);
}

void Destroy(Scene& s)
{
    DISP_PartGen_DestroyInstance(&s.visual);
    DISP_ReleaseGraphicObject(&s.generator->header);
    DISP_ParticlePool_Clear();
}

// The same particles as plain arrays, stepped with the same arithmetic.
struct Soa
{
    std::vector<float> px, py, pz, vx, vy, vz, life, height;
    std::vector<std::uint32_t> rotation, flags;
};

Soa Copy(const Scene& s)
{
    Soa soa;
    const auto* instance = static_cast<const DISP_PartGenInstance*>(s.visual.particleEntries);
    for (int e = 0; e < instance->entryCount; ++e)
    {
        const DISP_PartGenEntry& entry = instance->entries[e];
        for (int i = 0; i < entry.liveCount; ++i)
        {
            const DISP_Particle& p = entry.particles[i];
            soa.px.push_back(p.position.x);
            soa.py.push_back(p.position.y);
            soa.pz.push_back(p.position.z);
            soa.vx.push_back(p.velocity.x);
            soa.vy.push_back(p.velocity.y);
            soa.vz.push_back(p.velocity.z);
            soa.life.push_back(p.life);
            soa.height.push_back(p.height);
            soa.rotation.push_back(p.rotation);
            soa.flags.push_back(p.pflags);
        }
    }
    return soa;
}

void StepSoa(Soa& s, const DISP_ParticleGenerator& g)
{
    const std::size_t n = s.px.size();
    const float h = DISP_PG_STEP;
    for (std::size_t i = 0; i < n; ++i)
    {
        std::uint32_t f = s.flags[i];
        const std::uint32_t ticks = (f >> 16) & 0xFF;
        if (ticks < g.frameTicks)
        {
            f = (f & ~0xFF0000u) | ((static_cast<std::uint32_t>(ticks + kDt * 120.0f) & 0xFF) << 16);
        }
        else
        {
            const std::uint32_t frame = ((f >> 8) & 0x7F) + 1;
            f = (f & ~0xFF7F00u) | ((frame >= 8 ? 0 : frame) << 8);
        }
        s.flags[i] = f;
        s.life[i] -= h;
        const std::uint32_t word = s.rotation[i];
        s.rotation[i] = (((word >> 16) + (word & 0xFFFF)) << 16) | (word & 0xFFFF);
        s.px[i] += s.vx[i] * h;
        s.py[i] += s.vy[i] * h;
        s.pz[i] += s.vz[i] * h;
        if (s.pz[i] - s.height[i] < g.floorLevel)
        {
            s.pz[i] = g.floorLevel;
            s.vz[i] = -g.floorBounce * s.vz[i];
        }
        else
        {
            s.vz[i] += g.acceleration.z * h;
        }
        s.vx[i] *= g.velocityDamping;
        s.vy[i] *= g.velocityDamping;
        s.vz[i] *= g.velocityDamping;
    }
}
} // namespace

static void BM_ParticleUpdateVsSoa(benchmark::State& state)
{
    MATH_Init();
    TIM_Clock.frameTime = kDt;
    std::clock_t oursTime = 0;
    std::clock_t theirsTime = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Scene scene;
        Build(scene);
        Soa soa = Copy(scene);
        auto* instance = static_cast<DISP_PartGenInstance*>(scene.visual.particleEntries);
        state.ResumeTiming();
        for (int first = 0; first < kFrames; first += kChunk)
        {
            const std::clock_t t0 = std::clock();
            for (int frame = first; frame < first + kChunk; ++frame)
            {
                instance->frameStamp = frame;
                DISP_PartGen_Update(&scene.object, scene.generator, instance, kDt, 0);
            }
            const std::clock_t t1 = std::clock();
            for (int frame = first; frame < first + kChunk; ++frame)
            {
                StepSoa(soa, *scene.generator);
            }
            const std::clock_t t2 = std::clock();
            oursTime += t1 - t0;
            theirsTime += t2 - t1;
        }
        benchmark::DoNotOptimize(soa.pz.data());
        state.PauseTiming();
        state.counters["particles"] = static_cast<double>(soa.px.size());
        Destroy(scene);
        state.ResumeTiming();
    }
    state.counters["speed_vs_soa"] = static_cast<double>(theirsTime) / static_cast<double>(oursTime > 0 ? oursTime : 1);
    // Each arm's processor time per run of 600 frames: the ratio alone hides which arm the machine slowed.
    const double runs = static_cast<double>(state.iterations()) * CLOCKS_PER_SEC / 1000.0;
    state.counters["ours_ms"] = static_cast<double>(oursTime) / runs;
    state.counters["soa_ms"] = static_cast<double>(theirsTime) / runs;
}
BENCHMARK(BM_ParticleUpdateVsSoa)->Unit(benchmark::kMillisecond);
