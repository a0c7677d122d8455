// 32 smooth trails of two bones each, their owners' bones swept through a quarter turn, sampled and drawn
// every frame by the glow pass into the shared strip geometry (a driver that draws nothing), against a
// plain loop over flat arrays doing the same sampling (the bone's point and segment through its owner's
// placement, the ring of 8 samples), the same two smoothing passes over the 32 ring positions and the same
// strip of 64 vertices, coordinates and 56 triangles, 600 frames each. "speed_vs_plain" is the baseline's
// time over ours; the target is at least 0.77 (ours at most 1.3 times the baseline).
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/smalltypes.h"
#include "engine/modifiers/glowpass.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/trailmdf.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "fuzz/display/noopdriver.h"
#include "pc/render/pcsettings.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kTrails = 32;
constexpr int kBones = 2;
constexpr int kSamples = MDF_TRAIL_SAMPLES;
// Each of the 8 samples owns four ring positions: itself and three that the smoothing fills in, 32
// in all.
constexpr int kRing = 4 * kSamples;
// From the oldest sample to the newest there are 7 gaps of 4 steps, so 28 segments. The remaining
// steps would join the newest sample back to the oldest and are not drawn.
constexpr int kSpan = 28;
constexpr int kFrames = 600;
constexpr float kSegment = 0.5f;

// Bone b of trail t at a frame: the quarter turn about z swept forth and back, the bone 1 + b along the
// turned x axis; the owner stands at its own place.
MATH_Matrix BoneAt(int t, int b, int frame)
{
    // The factor 0.5 * (1 - cos) runs between 0 and 1, so the angle stays between 0 and a quarter
    // turn. Adding t to the frame shifts the phase, so the trails do not all move alike.
    const float angle =
        0.5f * std::numbers::pi_v<float> * 0.5f * (1.0f - std::cos(0.05f * static_cast<float>(frame + t)));
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    MATH_Matrix m = MATH_IdentityMatrix;
    // Vectors are rows here: row 0 is the turned x axis, row 2 the z axis and row 3 the
    // translation.
    m.m[0][0] = c, m.m[0][1] = s;
    m.m[1][0] = -s, m.m[1][1] = c;
    const float reach = 1.0f + static_cast<float>(b);
    m.m[3][0] = reach * c, m.m[3][1] = reach * s;
    return m;
}

// Places the owners on a grid of 8 per row, 3 units apart: trail 13 stands at x = 15, y = 3.
MATH_Matrix OwnerAt(int t)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    m.m[3][0] = static_cast<float>(t % 8) * 3.0f;
    m.m[3][1] = static_cast<float>(t / 8) * 3.0f;
    m.flags |= MATH_MF_TRANSLATION;
    return m;
}

// The entries are untyped storage, so the cast is valid only after OBJ_AllocBoneArray has run for
// the object.
MATH_Matrix* Bones(OBJ_GameObject* object)
{
    return static_cast<MATH_Matrix*>(object->base->bones->entries);
}

// Index t means the same trail in both vectors. The modifiers are borrowed pointers that
// DestroyOurs does not free itself; the material is held by one reference of its own.
struct Ours
{
    std::vector<OBJ_GameObject*> objects;
    std::vector<MDF_Modifier*> modifiers;
    DISP_GraphicObject* material = nullptr;
};

Ours BuildOurs()
{
    Ours s;
    s.material = DISP_NewGraphicObject(DISP_TYPE_MATERIAL);
    // This reference belongs to the Ours struct and is given back in DestroyOurs, so the material
    // outlasts the sharing with each trail.
    DISP_RetainGraphicObject(s.material);
    for (int t = 0; t < kTrails; ++t)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
        object->matrices[0] = OwnerAt(t);
        OBJ_AllocBoneArray(object, kBones, false);
        MDF_Modifier* modifier = MDF_CreateModifier(object, MDF_TYPE_TRAIL, nullptr);
        // The modifier is linked by hand, which needs the extended part requested by
        // OBJ_ID_EXTENDED_DATA at creation.
        object->extended->modifiers = modifier;
        auto* data = static_cast<MDF_TrailData*>(modifier->data);
        data->flags = MDF_TRAIL_SMOOTH;
        data->boneCount = kBones;
        data->bones =
            static_cast<MDF_TrailBone*>(MEM_GetDefaultAllocator()->MallocOrThrow(kBones * sizeof(MDF_TrailBone)));
        // One block holds the samples of all bones, 2 * 8 = 16 of them. It is not filled here.
        data->history = static_cast<MDF_TrailSample*>(
            MEM_GetDefaultAllocator()->MallocOrThrow(kBones * kSamples * sizeof(MDF_TrailSample)));
        for (int b = 0; b < kBones; ++b)
        {
            data->bones[b] = {static_cast<std::uint32_t>(b), kSegment};
        }
        MDF_Trail_ShareMaterial(data, s.material);
        s.objects.push_back(object);
        s.modifiers.push_back(modifier);
    }
    return s;
}

// Objects go first, because their trails share the material whose last reference held here is
// released afterwards.
void DestroyOurs(Ours& s)
{
    for (OBJ_GameObject* object : s.objects)
    {
        OBJ_GameObject_Remove(object, 0);
    }
    DISP_ReleaseGraphicObject(s.material);
}

struct Vec
{
    float x, y, z;
};

struct Sample
{
    Vec a, b;
};

// Positions and coordinates have separate indices, though the strip built below uses equal ones
// for both.
struct Face
{
    std::uint16_t v[3];
    std::uint16_t uv[3];
    std::uint32_t material;
};

// One trail over flat arrays: the owner's placement, the bones' rotations and translations, the rings of
// samples and the strip.
struct Plain
{
    // Three axis rows followed by the translation row; the matrix's fourth column is dropped.
    float owner[4][3];
    float bones[kBones][4][3];
    Sample history[kBones][kSamples];
    // The slot written next, which is also the oldest sample. It is shared by both bones, so it
    // may advance only once per frame.
    int ring = 0;
    bool started = false;
    // Two vertices for each ring position, 64 in all. The arrays hold one strip and are
    // overwritten for each bone.
    Vec vertices[2 * kRing];
    float coordinates[2 * kRing][2];
    // Two triangles for each of the 28 segments, plus one closing entry: 57.
    Face faces[2 * kSpan + 1];
};

Vec Transform(const float m[4][3], const Vec& p)
{
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
            p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
            p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
}

// Like Transform but without the translation row, because a direction must not be moved by the
// owner's position.
Vec Turn(const float m[4][3], const Vec& d)
{
    return {d.x * m[0][0] + d.y * m[1][0] + d.z * m[2][0], d.x * m[0][1] + d.y * m[1][1] + d.z * m[2][1],
            d.x * m[0][2] + d.y * m[1][2] + d.z * m[2][2]};
}

Vec Mid(const Vec& a, const Vec& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

void Copy(float to[4][3], const MATH_Matrix& from)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            to[r][c] = from.m[r][c];
        }
    }
}

void SampleBones(Plain& p)
{
    // A new sample every frame (period 0), written over the oldest.
    const int slot = p.started ? p.ring : 0;
    for (int b = kBones; b-- > 0;)
    {
        const float(&bone)[4][3] = p.bones[b];
        // The bone's translation gives the segment's start and its z axis the direction. BoneAt
        // turns only about z, so with these owners the end is the start plus (0, 0, 0.5).
        const Vec position = Transform(p.owner, {bone[3][0], bone[3][1], bone[3][2]});
        const Vec direction = Turn(p.owner, {bone[2][0], bone[2][1], bone[2][2]});
        const Sample sample{position,
                            {position.x + direction.x * kSegment, position.y + direction.y * kSegment,
                             position.z + direction.z * kSegment}};
        // On the first call the sample fills all 8 slots, so the strip starts collapsed at the
        // bone and never reads an unset slot.
        if (!p.started)
        {
            for (Sample& s : p.history[b])
            {
                s = sample;
            }
        }
        p.history[b][slot] = sample;
    }
    // Advancing waits until both bones are written, or they would land in different slots. After
    // the first call the index stays at 0: all slots are equal then, so the second call may
    // overwrite slot 0.
    p.ring = p.started ? (p.ring + 1) % kSamples : 0;
    p.started = true;
}

// One subdivision pass in place over a closed ring where every stride-th position is known. It
// first sets the positions halfway between, then pulls the known ones toward them. For
// neighbouring values 0, 8, 0 the midpoints become 4 and 4, and the centre becomes the middle of 8
// and 4, which is 6.
void Smooth(Sample* ring, int stride)
{
    const int half = stride / 2;
    for (int i = half; i < kRing; i += stride)
    {
        const Sample& l = ring[i - half];
        const Sample& r = ring[(i + half) % kRing];
        ring[i] = {Mid(l.a, r.a), Mid(l.b, r.b)};
    }
    // Must follow the loop above, since it reads the midpoints. It writes only multiples of the
    // stride and reads neighbours half a stride away, so no result feeds another. Only the left
    // index can wrap: at stride 4, position 0 takes its left neighbour from 30.
    for (int i = 0; i < kRing; i += stride)
    {
        const Sample& l = ring[(i - half + kRing) % kRing];
        const Sample& r = ring[i + half];
        ring[i] = {Mid(ring[i].a, Mid(l.a, r.a)), Mid(ring[i].b, Mid(l.b, r.b))};
    }
}

void BuildPlain(Plain& p, const Sample* history)
{
    // Ring positions are four times the slot. With ring at 3, the oldest sample sits at 12 and the
    // newest, slot 2, at 8.
    const int oldest = p.ring * 4;
    const int newest = ((p.ring + kSamples - 1) % kSamples) * 4;
    Sample ring[kRing];
    // Only every fourth position is set here. Stride 4 fills 2, 6, 10 and so on, and stride 2 then
    // fills the odd ones, so the order of the strides matters.
    for (int k = 0; k < kSamples; ++k)
    {
        ring[k * 4] = history[k];
    }
    for (const int stride : {4, 2})
    {
        Smooth(ring, stride);
        // The passes treat the ring as closed and so drag the newest and oldest samples toward
        // each other. Putting both back after each pass keeps the trail's ends on the true samples
        // and stops the error from entering the next pass.
        ring[oldest] = history[p.ring];
        ring[newest] = history[newest / 4];
    }
    const float step = 1.0f / kSpan;
    // Vertices are stored by ring position while the coordinate follows age, from 0 at the oldest
    // to 28 / 28 = 1 at the newest. Ages 29 to 31 get values above 1, but no triangle uses them.
    for (int age = 0; age < kRing; ++age)
    {
        const int i = (oldest + age) % kRing;
        p.vertices[2 * i] = ring[i].a;
        p.vertices[2 * i + 1] = ring[i].b;
        const float v = step * static_cast<float>(age);
        p.coordinates[2 * i][0] = 0.0f, p.coordinates[2 * i][1] = v;
        p.coordinates[2 * i + 1][0] = 1.0f, p.coordinates[2 * i + 1][1] = v;
    }
    int f = 0;
    // Each segment is a quad between this age and the one before, cut along the diagonal from ai
    // to bj. With the oldest at 0, age 1 gives the triangles (2, 3, 1) and (2, 1, 0). The modulo
    // lets the strip run across the end of the ring.
    for (int age = 1; age <= kSpan; ++age)
    {
        const auto i = static_cast<std::uint16_t>((oldest + age) % kRing);
        const auto j = static_cast<std::uint16_t>((oldest + age - 1) % kRing);
        const auto ai = static_cast<std::uint16_t>(2 * i), bi = static_cast<std::uint16_t>(2 * i + 1);
        const auto aj = static_cast<std::uint16_t>(2 * j), bj = static_cast<std::uint16_t>(2 * j + 1);
        p.faces[f++] = {{ai, bi, bj}, {ai, bi, bj}, 0};
        p.faces[f++] = {{ai, bj, aj}, {ai, bj, aj}, 0};
    }
    p.faces[f] = {{0, 0, 0}, {0, 0, 0}, 0xFFFFFFFF};
}

void StepPlain(Plain& p, int t, int frame)
{
    // The matrices are computed inside the timed part, as they are on the other side, so their
    // cost weighs on both.
    for (int b = 0; b < kBones; ++b)
    {
        Copy(p.bones[b], BoneAt(t, b, frame));
    }
    SampleBones(p);
    for (int b = kBones; b-- > 0;)
    {
        BuildPlain(p, p.history[b]);
        // The next bone overwrites the same arrays, so each strip has to be marked as used or the
        // compiler could drop the earlier one.
        benchmark::DoNotOptimize(p.vertices);
    }
}

void BM_TrailsVsPlain(benchmark::State& state)
{
    MATH_Init();
    DISP_InitTypeTable();
    DISP_RegisterTypes();
    DISP_RegisterElementSetTypes();
    MDF_RegisterModifierTypes();
    auto context = std::make_unique<DISP_DisplayContext>();
    auto work = std::make_unique<DISP_FrameWorkArea>();
    context->work = work.get();
    context->camera.placement = MATH_IdentityMatrix;
    context->camera.worldToView = MATH_IdentityMatrix;
    DISP_MatrixStack_Init(&context->stack);
    FUZZ_NoOpDriver(context.get());
    DISP_CurrentContext = context.get();
    // The settings are global, so a copy is kept and written back at the end; otherwise the effect
    // switches set below would leak into later benchmarks.
    const PCRenderSettings saved = PC_Settings();
    PC_Settings().capabilities2 |= PC_CAPS2_DEST_ALPHA_BLEND;
    PC_Settings().features |= PC_FEATURE_EFFECTS;
    PC_Settings().trailGlow = 1;
    TIM_Clock.frameTime = 1.0f / 60.0f;
    Clock::duration oursTime{};
    Clock::duration theirsTime{};
    int drawn = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Both sides start every iteration without history, and building them is not timed.
        Ours ours = BuildOurs();
        std::vector<Plain> plain(kTrails);
        for (int t = 0; t < kTrails; ++t)
        {
            Copy(plain[t].owner, OwnerAt(t));
        }
        state.ResumeTiming();
        const auto t0 = Clock::now();
        for (int frame = 1; frame <= kFrames; ++frame)
        {
            for (int t = 0; t < kTrails; ++t)
            {
                for (int b = 0; b < kBones; ++b)
                {
                    Bones(ours.objects[t])[b] = BoneAt(t, b, frame);
                }
                // The bones must be in place before this call, which samples them. All trails are
                // applied first and then drawn by a single pass per frame.
                ours.modifiers[t]->type->apply(ours.modifiers[t], ours.objects[t]);
            }
            drawn = MDF_GlowPass_Render();
        }
        const auto t1 = Clock::now();
        for (int frame = 1; frame <= kFrames; ++frame)
        {
            for (int t = 0; t < kTrails; ++t)
            {
                StepPlain(plain[t], t, frame);
            }
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(plain.data());
        oursTime += t1 - t0;
        theirsTime += t2 - t1;
        state.PauseTiming();
        // Outside the timing: both built strips of the same size, every trail drawn.
        state.counters["trails_drawn"] = drawn;
        // These must be read before DestroyOurs. They describe one strip, so the expected values
        // are 64 vertices and 56 triangles, whatever the number of trails.
        state.counters["vertices"] = MDF_Trail_Geometry()->vertexCount;
        state.counters["triangles"] = MDF_Trail_Geometry()->elements[0].faceCount;
        DestroyOurs(ours);
        state.ResumeTiming();
    }
    PC_Settings() = saved;
    // Cleared before the context and its work area are freed at the end of the function, so the
    // global does not dangle.
    DISP_CurrentContext = nullptr;
    // At the limit of 1.3 times the baseline the ratio is 1 / 1.3, about 0.77.
    state.counters["speed_vs_plain"] =
        static_cast<double>(theirsTime.count()) / static_cast<double>(oursTime.count() > 0 ? oursTime.count() : 1);
}
BENCHMARK(BM_TrailsVsPlain)->Unit(benchmark::kMillisecond);
} // namespace
