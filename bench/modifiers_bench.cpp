// Motion modifiers against plain loops of the same arithmetic over flat arrays, in one run each:
// - 1,000 pendulums on static anchors stepped through the display pass, against MDF_Pendulum_Step over
//   arrays of records and matrices ("pendulum_ratio", target at most 1.25);
// - a vertex wave over a 10,000-vertex geometry (weights, one element, noise), against the copy and the
//   same sine displacement over a flat float array ("wave_ratio", target at most 1.15);
// - 200 chains of 20 links, against the same slerps, lengths and orientations over flat arrays
//   ("chain_ratio", target at most 1.3).
// Each ratio is the median over the frames of our time over the baseline's.
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixorient.h"
#include "engine/base/quaternion.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/modifiers/chainmdf.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/modifiers/pendulum.h"
#include "engine/modifiers/wavemdf.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "tests/support/matrix_at.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kFrames = 200;
constexpr float kDt = 1.0f / 60.0f;

// Creates an object at m under the given father. The father's matrix must be final and invertible
// by now, because the local matrix is derived from it once, here.
OBJ_GameObject* Attached(const MATH_Matrix& m, OBJ_GameObject* father)
{
    OBJ_GameObject* o = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED);
    o->matrices[0] = m;
    o->base->hierarchy->father = o->base->hierarchy->initialFather = father;
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, &father->matrices[0]);
    // local = m * inverse(father), so local * father gives m back and the object starts exactly
    // where it was placed.
    MATH_MatrixMul(&o->base->hierarchy->local, &m, &inverse);
    return o;
}

// Makes the new modifier the head of the list without linking any earlier one, so it suits only an
// object that has none yet.
MDF_Modifier* Attach(OBJ_GameObject* o, std::uint32_t type)
{
    MDF_Modifier* m = MDF_CreateModifier(o, type, nullptr);
    o->extended->modifiers = m;
    return m;
}

// Runs one frame of ours, then one of the baseline, kFrames times an iteration, and gives the counter the
// median over every frame of our time over the baseline's: on a loaded machine a frame that was preempted
// on one side moves one sample, not the figure.
template <class Ours, class Theirs> void Compare(benchmark::State& state, const char* counter, Ours ours, Theirs theirs)
{
    std::vector<double> ratios;
    for (auto _ : state)
    {
        for (int frame = 0; frame < kFrames; ++frame)
        {
            // One shared time stamp ends our side and starts the baseline's, and both run within
            // the same frame, so a slow spell of the machine tends to hit both.
            const auto t0 = Clock::now();
            ours();
            const auto t1 = Clock::now();
            theirs();
            const auto t2 = Clock::now();
            // A baseline too short for the clock counts as one tick, which avoids a division by
            // zero.
            const auto baseline = (t2 - t1).count();
            ratios.push_back(static_cast<double>((t1 - t0).count()) / static_cast<double>(baseline > 0 ? baseline : 1));
        }
    }
    // With 400 samples this is index 200, the upper of the two middle ones. With no samples it
    // equals end(), which is why it is not read in that case.
    const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
    // Only the middle element has to land in its sorted place, so a full sort is not needed.
    std::nth_element(ratios.begin(), middle, ratios.end());
    state.counters[counter] = ratios.empty() ? 0.0 : *middle;
}
} // namespace

static void BM_PendulumVsFlat(benchmark::State& state)
{
    MATH_Init();
    MDF_RegisterModifierTypes();
    // Set by hand and not advanced here, so every frame steps by the same 1/60.
    TIM_Clock.frameTime = kDt;
    constexpr int kCount = 1000;
    std::vector<OBJ_GameObject*> objects;
    // Objects are stored in pairs: the anchor of pendulum i at 2 * i, its bob at 2 * i + 1. The
    // loops below and the removal at the end rely on this order.
    for (int i = 0; i < kCount; ++i)
    {
        OBJ_GameObject* anchor = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
        anchor->matrices[0] = MatrixAt(static_cast<float>(i), 0, 10);
        OBJ_GameObject* bob = Attached(MatrixAt(static_cast<float>(i) + 0.5f, 0, 8), anchor);
        MDF_Modifier* m = Attach(bob, MDF_TYPE_PENDULUM);
        // Runs once the bob has its matrix and father. The flat records are copied from the
        // result, so both sides start from the same state.
        m->type->reinit(m);
        objects.push_back(anchor);
        objects.push_back(bob);
    }
    std::vector<MDF_PendulumData> flat(kCount);
    std::vector<MATH_Matrix> matrices(kCount);
    std::vector<MATH_Matrix> anchors(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        flat[i] = *static_cast<MDF_PendulumData*>(objects[2 * i + 1]->extended->modifiers->data);
        // Cleared in the flat copy only; the object's own record keeps its flags.
        flat[i].flags &= ~MDF_PENDULUM_SKIP;
        matrices[i] = objects[2 * i + 1]->matrices[0];
        anchors[i] = objects[2 * i]->matrices[0];
    }
    Compare(
        state, "pendulum_ratio",
        [&]
        {
            for (int i = 0; i < kCount; ++i)
            {
                MDF_ApplyPhase(objects[2 * i + 1], MDF_FLAG_DISPLAY);
            }
        },
        [&]
        {
            for (int i = 0; i < kCount; ++i)
            {
                // The records and matrices persist from frame to frame, so the baseline carries
                // its motion on as the objects do.
                MDF_Pendulum_Step(&flat[i], &matrices[i], &matrices[i], &anchors[i], nullptr, nullptr, 1);
            }
            benchmark::DoNotOptimize(matrices.data());
        });
    // Backwards, so each bob goes before the anchor its hierarchy points to.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    {
        OBJ_GameObject_Remove(*it, 0);
    }
}
BENCHMARK(BM_PendulumVsFlat)->Unit(benchmark::kMillisecond);

static void BM_WaveVsFlat(benchmark::State& state)
{
    MATH_Init();
    MDF_RegisterModifierTypes();
    DISP_InitTypeTable();
    DISP_RegisterTypes();
    TIM_Clock.frameTime = kDt;
    constexpr std::uint32_t kVertices = 10000;
    auto context = std::make_unique<DISP_DisplayContext>();
    auto work = std::make_unique<DISP_FrameWorkArea>();
    // The context only borrows the work area, and the global only borrows the context. Both stay
    // owned by this function, so they must outlive every apply.
    context->work = work.get();
    DISP_CurrentContext = context.get();
    DISP_Geometry* geometry = DISP_Geometry_Create(kVertices, 0, 1, kVertices);
    for (std::uint32_t v = 0; v < kVertices; ++v)
    {
        // A flat grid of 100 by 100 points, 0.1 apart, with z = 0: vertex 1234 lies at (3.4, 1.2,
        // 0).
        geometry->positions[v] = {static_cast<float>(v % 100) * 0.1f, static_cast<float>(v / 100) * 0.1f, 0.0f};
        // The weight sits in the top byte, and vertex v uses colour v + 1. Vertex 300 gets 300 &
        // 0xFF = 44. The baseline reads it with the same offset.
        geometry->colours[v + 1] = (v & 0xFF) << 24;
    }
    DISP_Geometry_AllocFaces(&geometry->elements[0]);
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
    MDF_Modifier* m = Attach(object, MDF_TYPE_WAVE);
    auto* data = static_cast<MDF_WaveData*>(m->data);
    data->flags = MDF_WAVE_AXIS_Z | MDF_WAVE_WEIGHTS | MDF_WAVE_NOISE;
    data->elementId = 0;
    std::vector<float> flat(kVertices * 3);
    std::vector<float> source(kVertices * 3);
    // Taken before the first apply, so it holds the undisplaced grid. The copy relies on
    // MATH_Vector being three packed floats.
    std::memcpy(source.data(), geometry->positions, kVertices * sizeof(MATH_Vector));
    Compare(
        state, "wave_ratio",
        [&]
        {
            context->currentRenderFlags = 0;
            m->type->apply(m, &geometry->header);
        },
        [&]
        {
            // Starts each frame from the undisplaced grid, so displacements do not pile up. This
            // copy is part of the timed baseline.
            std::memcpy(flat.data(), source.data(), flat.size() * sizeof(float));
            // Read afresh each frame from the modifier's own record, after our side has run, so
            // the baseline needs no noise code of its own.
            const float a = data->currentAmplitude;
            const float f = data->currentFrequency;
            const float p = data->phase;
            for (std::uint32_t v = 0; v < kVertices; ++v)
            {
                // Dividing by 256 makes 128 exactly half the amplitude and 255 slightly less than
                // all of it.
                const float w = a * static_cast<float>(geometry->colours[v + 1] >> 24) / 256.0f;
                float* q = &flat[3 * v];
                // Only x and y move. The angle depends on z, which is not written, so the sine and
                // the cosine see the same value.
                q[0] += w * MATH_FastSin(q[2] * f + p);
                q[1] += w * MATH_FastCos(q[2] * f + p);
            }
            benchmark::DoNotOptimize(flat.data());
        });
    OBJ_GameObject_Remove(object, 0);
    DISP_Geometry_FreeContents(geometry);
    DISP_FreeGraphicObject(&geometry->header);
    // The context is destroyed on return, and the global would be left pointing at it.
    DISP_CurrentContext = nullptr;
}
BENCHMARK(BM_WaveVsFlat)->Unit(benchmark::kMillisecond);

static void BM_ChainVsFlat(benchmark::State& state)
{
    MATH_Init();
    MDF_RegisterModifierTypes();
    TIM_Clock.frameTime = kDt;
    constexpr int kChains = 200;
    constexpr int kLinks = MDF_CHAIN_LINKS;
    std::vector<OBJ_GameObject*> links;
    // These three vectors get their full size at once, because the tables, the groups and the
    // chain heads keep pointers into them. Growing one later would leave those pointers dangling.
    std::vector<OBJ_GameObject*> tables(kChains * kLinks);
    std::vector<LST_ObjectTable> objectTables(kChains);
    std::vector<LST_TableRef> groups(kChains);
    std::vector<MDF_Modifier*> chains;
    for (int c = 0; c < kChains; ++c)
    {
        for (int k = 0; k < kLinks; ++k)
        {
            OBJ_GameObject* o = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
            // Links are 0.5 apart along x, with one chain per unit of y: link 4 of chain 3 is at
            // (2, 3, 0).
            o->matrices[0] = MatrixAt(static_cast<float>(k) * 0.5f, static_cast<float>(c), 0);
            tables[c * kLinks + k] = o;
            links.push_back(o);
        }
        objectTables[c] = {kLinks, &tables[c * kLinks]};
        groups[c] = {&objectTables[c], 0, 1};
        OBJ_GameObject* head = tables[c * kLinks];
        head->extended->group = &groups[c];
        MDF_Modifier* m = Attach(head, MDF_TYPE_CHAIN);
        auto* data = static_cast<MDF_ChainData*>(m->data);
        data->linkCount = kLinks;
        data->turnRate = 2.0f;
        data->turnRateStep = 0.1f;
        for (int k = 0; k < kLinks; ++k)
        {
            // Key k stands for entry k of this chain's table, so the links follow the order in
            // which they were created.
            data->keys[k] = static_cast<std::uint32_t>(k);
        }
        // Comes after the group, the link count and the keys are filled in, since these describe
        // the links to be found.
        MDF_Chain_Resolve(m);
        chains.push_back(m);
    }
    std::vector<MATH_Matrix> flat(kChains * kLinks);
    for (std::size_t i = 0; i < flat.size(); ++i)
    {
        // Copied before the first frame, with the same index as the objects: chain * kLinks +
        // link.
        flat[i] = tables[i]->matrices[0];
    }
    Compare(
        state, "chain_ratio",
        [&]
        {
            for (MDF_Modifier* m : chains)
            {
                m->type->apply(m, nullptr);
            }
        },
        [&]
        {
            for (int c = 0; c < kChains; ++c)
            {
                MATH_Matrix* row = &flat[c * kLinks];
                // Grows by 0.1 per link, so links further down turn faster: link 4 uses (0.3 +
                // 2.0) / 60, about 0.038 of the way per frame.
                float extra = 0.0f;
                // Link 0 leads and is not moved. The rest must go in order, because each reads the
                // matrix its predecessor has just been given.
                for (int i = 1; i < kLinks; ++i)
                {
                    const MATH_Vector ps{-row[i - 1].m[1][0], -row[i - 1].m[1][1], -row[i - 1].m[1][2]};
                    const MATH_Vector cs{-row[i].m[1][0], -row[i].m[1][1], -row[i].m[1][2]};
                    MATH_Vector sight;
                    // Turns this link's negated row 1 towards its predecessor's by 2 / 60, about
                    // 0.033 of the way.
                    MATH_Vec3Slerp(&cs, &ps, kDt * 2.0f, &sight, nullptr);
                    const MATH_Vector p{row[i - 1].m[3][0], row[i - 1].m[3][1], row[i - 1].m[3][2]};
                    MATH_Vector l{row[i].m[3][0] - p.x, row[i].m[3][1] - p.y, row[i].m[3][2] - p.z};
                    // The direction to aim for continues the line through the two links before.
                    // Link 1 has only one before it, so it takes row 2 of the head instead.
                    MATH_Vector u = i == 1 ? MATH_Vector{row[0].m[2][0], row[0].m[2][1], row[0].m[2][2]}
                                           : MATH_Vector{p.x - row[i - 2].m[3][0], p.y - row[i - 2].m[3][1],
                                                         p.z - row[i - 2].m[3][2]};
                    MATH_Vec3Normalize(&u);
                    MATH_Vec3ScaleInPlace(&u, 0.5f);
                    MATH_Vector d;
                    MATH_Vec3Slerp(&l, &u, (extra + 2.0f) * kDt, &d, nullptr);
                    extra += 0.1f;
                    // The slerp inputs differ in length, so the result is brought back to 1. The
                    // placement below then keeps every link exactly 0.5 from its predecessor, up
                    // to rounding.
                    MATH_Vec3Normalize(&d);
                    MATH_SetUp(&row[i], &sight, &d);
                    // Written after the orientation, so the position stands whatever MATH_SetUp
                    // does to the row.
                    row[i].m[3][0] = p.x + d.x * 0.5f;
                    row[i].m[3][1] = p.y + d.y * 0.5f;
                    row[i].m[3][2] = p.z + d.z * 0.5f;
                }
            }
            benchmark::DoNotOptimize(flat.data());
        });
    for (int c = 0; c < kChains; ++c)
    {
        // The groups belong to a local vector, so the heads let go of them before any object is
        // removed.
        tables[c * kLinks]->extended->group = nullptr;
    }
    for (OBJ_GameObject* o : links)
    {
        OBJ_GameObject_Remove(o, 0);
    }
}
BENCHMARK(BM_ChainVsFlat)->Unit(benchmark::kMillisecond);
