// 128 ribbons of 32 points, each adding a point and rebuilding its strip every frame through the type's
// drawing-pass operation, against a plain loop over flat arrays doing the same ring update (the new
// point, the old points pulled onto the owner's plane, the squared-gap budget) and the same strip build
// (nodes, camera-plane tangents and sides, keyed widths and colours, the tip and tail triangles), its
// placements applied and inverted as rotation and translation in plain floats, 600 frames each. "speed_vs_plain" is the
// baseline's time over ours; the target is at least 0.77 (ours at most 1.3 times the baseline).
#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/ribbonmdf.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kRibbons = 128;
constexpr int kCapacity = MDF_RIBBON_MAX_CAPACITY;
constexpr int kMiddle = 12;
constexpr int kFrames = 600;
// Limit on the running sum of squared gaps along the trail, not on its length.
constexpr float kBudget = 0.01f;
// Compared with squared lengths: a point less than about 0.032 from the last node makes no node of
// its own.
constexpr float kStep = 0.001f;
constexpr float kFlat = 0.00001f;
constexpr MDF_RibbonKey kStart{0.2f, 0.1f, 0xFFFFFFFF};
constexpr MDF_RibbonKey kMiddleKey{0.1f, 0.06f, 0x80FF8040};
constexpr MDF_RibbonKey kEnd{0.05f, 0.01f, 0x00000000};

// Where ribbon r's owner stands at a frame: a slow wavy walk, a new point every frame.
MATH_Vector OwnerAt(int r, int frame)
{
    const float t = static_cast<float>(frame);
    return {static_cast<float>(r % 16) + 0.015f * t, static_cast<float>(r / 16) + 0.01f * std::sin(0.2f * t),
            0.005f * std::cos(0.3f * t)};
}

MATH_Matrix Placement(const MATH_Vector& at)
{
    MATH_Matrix m = MATH_IdentityMatrix;
    m.m[3][0] = at.x;
    m.m[3][1] = at.y;
    m.m[3][2] = at.z;
    // The translation row is written by hand, so the flag that announces it is set by hand as
    // well.
    m.flags |= MATH_MF_TRANSLATION;
    return m;
}

// Parallel lists: modifiers[r] belongs to objects[r].
struct Ours
{
    std::vector<OBJ_GameObject*> objects;
    std::vector<MDF_Modifier*> modifiers;
};

Ours BuildOurs()
{
    Ours s;
    for (int r = 0; r < kRibbons; ++r)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
        object->matrices[0] = Placement(OwnerAt(r, 0));
        MDF_Modifier* modifier = MDF_CreateModifier(object, MDF_TYPE_RIBBON, nullptr);
        object->extended->modifiers = modifier;
        auto* data = static_cast<MDF_RibbonData*>(modifier->data);
        data->capacity = kCapacity;
        data->middleIndex = kMiddle;
        data->start = kStart;
        data->middle = kMiddleKey;
        data->end = kEnd;
        s.objects.push_back(object);
        s.modifiers.push_back(modifier);
    }
    return s;
}

// Removes the objects only; the modifiers hang on their extended data and are not released
// separately here, so the pointers in s are not to be used afterwards.
void DestroyOurs(Ours& s)
{
    for (OBJ_GameObject* object : s.objects)
    {
        OBJ_GameObject_Remove(object, 0);
    }
}

// One ribbon over flat arrays.
struct Plain
{
    MATH_Vector points[kCapacity];
    int head = 0;
    int count = 0;
    MATH_Vector vertices[2 * kCapacity + 2];
    std::uint32_t colours[2 * kCapacity + 2];
    DISP_Face triangles[2 * kCapacity];
    int vertexCount = 0;
    int faceCount = 0;
};

// The key for a point of age a, interpolated from start to middle and then from middle to end.
// With a capacity of 32, age 6 is halfway to the middle (half width 0.08) and age 22 is halfway
// from there to the end (half width 0.035).
MDF_RibbonKey KeyAt(int a)
{
    const auto lerp = [](const MDF_RibbonKey& from, const MDF_RibbonKey& to, float f)
    {
        return MDF_RibbonKey{from.tip + (to.tip - from.tip) * f, from.halfWidth + (to.halfWidth - from.halfWidth) * f,
                             DISP_ColorLerp(from.colour, to.colour, f)};
    };
    if (a == 0)
    {
        return kStart;
    }
    if (a <= kMiddle)
    {
        return lerp(kStart, kMiddleKey, static_cast<float>(a) / kMiddle);
    }
    return a < kCapacity ? lerp(kMiddleKey, kEnd, static_cast<float>(a - kMiddle) / (kCapacity - kMiddle)) : kEnd;
}

float Dot(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

MATH_Vector Sub(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

MATH_Vector Unit(const MATH_Vector& v)
{
    const float l = std::sqrt(Dot(v, v));
    // A zero vector comes back unchanged instead of being divided by zero.
    return l > 0.0f ? MATH_Vector{v.x / l, v.y / l, v.z / l} : v;
}

MATH_Vector Along(const MATH_Vector& p, const MATH_Vector& d, float k)
{
    return {p.x + d.x * k, p.y + d.y * k, p.z + d.z * k};
}

// A placement in plain floats: rows and translation.
struct Rigid
{
    float r[3][3];
    float t[3];
};

// Vectors are rows: v is multiplied by the rotation from the left, then the translation is added.
// Inverse relies on the same convention.
MATH_Vector Apply(const Rigid& m, const MATH_Vector& v)
{
    return {v.x * m.r[0][0] + v.y * m.r[1][0] + v.z * m.r[2][0] + m.t[0],
            v.x * m.r[0][1] + v.y * m.r[1][1] + v.z * m.r[2][1] + m.t[1],
            v.x * m.r[0][2] + v.y * m.r[1][2] + v.z * m.r[2][2] + m.t[2]};
}

// The inverse of a rotation and translation: the transposed rows and the turned-back translation.
Rigid Inverse(const Rigid& m)
{
    Rigid inverse{};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            inverse.r[i][j] = m.r[j][i];
        }
    }
    for (int j = 0; j < 3; ++j)
    {
        inverse.t[j] = -(m.t[0] * inverse.r[0][j] + m.t[1] * inverse.r[1][j] + m.t[2] * inverse.r[2][j]);
    }
    return inverse;
}

// Advances one ribbon by a frame: flattens the old points, decides how many copies of the new
// point to push, then rebuilds the strip from the ring. Points are stored in world space, while
// the strip is built in the owner's space.
void StepPlain(Plain& p, const MATH_Vector& at)
{
    const Rigid owner{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {at.x, at.y, at.z}};
    const Rigid inverse = Inverse(owner);
    const MATH_Vector offset{0, 0, 0};
    const MATH_Vector newest = Apply(owner, offset);
    for (int i = 0, k = p.head; i < p.count; ++i, k = (k + 1) % kCapacity)
    {
        MATH_Vector local = Apply(inverse, p.points[k]);
        local.y = offset.y;
        p.points[k] = Apply(owner, local);
    }
    // An empty ring gets capacity + 1 copies of the newest point, which fills it on the first
    // step; a full ring gets one.
    int n = kCapacity - p.count + 1;
    float s = 0.0f;
    const MATH_Vector* previous = &newest;
    for (int i = 0, k = p.head; i < p.count; ++i, k = (k + 1) % kCapacity)
    {
        const MATH_Vector d = Sub(*previous, p.points[k]);
        s += Dot(d, d);
        // Over budget at point i, the count - i oldest points are replaced by copies of the
        // newest. Breaking at i = 10 of 32 pushes 22 copies and keeps ten old points. On this walk
        // 32 gaps sum to about 0.0072, so the budget holds.
        if (s > kBudget)
        {
            n = p.count - i;
            break;
        }
        previous = &p.points[k];
    }
    for (int i = 0; i < n; ++i)
    {
        // Head steps backwards with wrap-around, so once the ring is full each push overwrites the
        // oldest point.
        p.head = p.head == 0 ? kCapacity - 1 : p.head - 1;
        p.count = p.count + 1 < kCapacity ? p.count + 1 : kCapacity;
        p.points[p.head] = newest;
    }

    // The camera is the identity: its rows are the axes.
    const MATH_Vector r{1, 0, 0}, u{0, 1, 0}, f{0, 0, 1};
    struct Node
    {
        MATH_Vector position;
        int index;
        MATH_Vector tangent;
        MATH_Vector side;
    } nodes[kCapacity];
    int nodeCount = 0;
    for (int i = 0, k = p.head; i < p.count; ++i, k = (k + 1) % kCapacity)
    {
        const MATH_Vector q = Apply(inverse, p.points[k]);
        // The newest point is always a node, and at least one point was pushed above, so nodes[0]
        // exists for the code below.
        if (nodeCount == 0)
        {
            nodes[nodeCount++] = {q, 0, {}, {}};
            continue;
        }
        Node& last = nodes[nodeCount - 1];
        MATH_Vector d = Sub(last.position, q);
        // Measured from the last node kept, not the last point. Two steps of the walk give about
        // 0.0009 and are skipped, three give about 0.002, so a steady trail makes a node of every
        // third point.
        if (Dot(d, d) < kStep)
        {
            continue;
        }
        d = Unit(d);
        const float dr = Dot(d, r), du = Dot(d, u);
        MATH_Vector side{dr * r.x + du * u.x, dr * r.y + du * u.y, dr * r.z + du * u.z};
        // The direction loses its depth component here; a segment that points almost straight
        // along the view axis has no usable direction in the camera plane and is skipped.
        if (Dot(side, side) < kStep)
        {
            continue;
        }
        side = Unit(side);
        // The previous node also collects the direction of the segment that leaves it, so an inner
        // node ends up with the sum of its two segments, which bisects the bend once normalised.
        // The point keeps its ring index i, from which KeyAt takes its width and colour.
        last.tangent = {last.tangent.x + side.x, last.tangent.y + side.y, last.tangent.z + side.z};
        nodes[nodeCount++] = {q, i, side, {}};
    }
    for (int i = 0; i < nodeCount; ++i)
    {
        Node& node = nodes[i];
        // A lone node has no segment, and two opposite segments cancel out; both would leave no
        // direction, so the camera's axes stand in.
        if (nodeCount == 1 || Dot(node.tangent, node.tangent) <= kFlat)
        {
            node.tangent = r;
            node.side = u;
        }
        else
        {
            node.tangent = Unit(node.tangent);
            // The cross product of the view axis and the tangent: a tangent along x gives a side
            // along y, the same pair as the fallback above.
            node.side = {f.y * node.tangent.z - f.z * node.tangent.y, f.z * node.tangent.x - f.x * node.tangent.z,
                         f.x * node.tangent.y - f.y * node.tangent.x};
        }
    }
    int t = 0;
    const auto triangle = [&](int a, int b, int c, int ua, int ub, int uc)
    {
        p.triangles[t++] = {
            {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(c)},
            {static_cast<std::uint16_t>(ua), static_cast<std::uint16_t>(ub), static_cast<std::uint16_t>(uc)},
            0};
    };
    // Directions run from older to newer points, so the tip lies ahead of the first node by plus
    // its tangent and the tail behind the last by minus its tangent.
    const Node& first = nodes[0];
    p.vertices[0] = Along(first.position, first.tangent, kStart.tip);
    p.vertices[1] = Along(first.position, first.side, kStart.halfWidth);
    p.vertices[2] = Along(first.position, first.side, -kStart.halfWidth);
    p.colours[0] = p.colours[1] = p.colours[2] = kStart.colour;
    triangle(0, 1, 2, 5, 0, 2);
    // From here k is the next free vertex, and k - 2 and k - 1 are the previous node's plus and
    // minus sides. The first segment thus joins vertices 1 and 2 to 3 and 4.
    int k = 3;
    for (int i = 1; i < nodeCount; ++i)
    {
        const MDF_RibbonKey key = KeyAt(nodes[i].index);
        p.vertices[k] = Along(nodes[i].position, nodes[i].side, key.halfWidth);
        p.vertices[k + 1] = Along(nodes[i].position, nodes[i].side, -key.halfWidth);
        p.colours[k] = p.colours[k + 1] = key.colour;
        // The second index triple alternates with the parity of the node, 0 or 1 on the plus side
        // and 2 or 3 on the minus side, so neighbouring segments share the indices at their common
        // node.
        const int c0 = (i - 1) & 1, c1 = i & 1;
        triangle(k - 2, k, k - 1, c0, c1, 2 + c0);
        triangle(k, k + 1, k - 1, c1, 2 + c1, 2 + c0);
        k += 2;
    }
    const Node& last = nodes[nodeCount - 1];
    // A lone node is tip and tail at once, so the tail then takes the start key.
    const MDF_RibbonKey& tail = nodeCount >= 2 ? kEnd : kStart;
    p.vertices[k] = Along(last.position, last.tangent, -tail.tip);
    p.colours[k] = tail.colour;
    const int c = (nodeCount - 1) & 1;
    triangle(k - 1, k - 2, k, 2 + c, c, c == 0 ? 5 : 4);
    p.faceCount = t;
    // Eleven nodes, for example, give 3 + 2 x 10 + 1 = 24 vertices and 22 triangles.
    p.vertexCount = k + 1;
}

// Each iteration runs the 600 frames of one side and then those of the other, timed by separate
// clock readings; the library's own figure covers both sides together.
void BM_RibbonsVsPlain(benchmark::State& state)
{
    MATH_Init();
    MDF_RegisterModifierTypes();
    auto context = std::make_unique<DISP_DisplayContext>();
    DISP_MatrixStack_Init(&context->stack);
    // The identity on the stack matches the identity camera that StepPlain assumes.
    DISP_MatrixStack_Reset(&context->stack, &MATH_IdentityMatrix);
    DISP_CurrentContext = context.get();
    ENG_LoopRunning = 1;
    Clock::duration oursTime{};
    Clock::duration theirsTime{};
    for (auto _ : state)
    {
        state.PauseTiming();
        // Fresh ribbons on both sides for each iteration, so the trails start anew and are filled
        // inside the timing.
        Ours ours = BuildOurs();
        std::vector<Plain> plain(kRibbons);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        for (int frame = 1; frame <= kFrames; ++frame)
        {
            for (int r = 0; r < kRibbons; ++r)
            {
                // The owner moves before the ribbon's operation runs, and the draw call follows
                // once per frame after the whole set of ribbons. StepPlain gets the same position
                // for the same frame.
                ours.objects[r]->matrices[0] = Placement(OwnerAt(r, frame));
                ours.modifiers[r]->type->unapply(ours.modifiers[r], nullptr);
            }
            MDF_Ribbon_DrawAll();
        }
        const auto t1 = Clock::now();
        for (int frame = 1; frame <= kFrames; ++frame)
        {
            for (int r = 0; r < kRibbons; ++r)
            {
                StepPlain(plain[r], OwnerAt(r, frame));
            }
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(plain.data());
        oursTime += t1 - t0;
        theirsTime += t2 - t1;
        state.PauseTiming();
        // Outside the timing: both built strips of the same size.
        const auto* data = static_cast<const MDF_RibbonData*>(ours.modifiers[0]->data);
        state.counters["vertices"] = data->display.vertexCount;
        state.counters["plain_vertices"] = plain[0].vertexCount;
        DestroyOurs(ours);
        state.ResumeTiming();
    }
    ENG_LoopRunning = 0;
    // The context is owned by this function, so the global pointer is cleared before it is
    // destroyed.
    DISP_CurrentContext = nullptr;
    // A ratio of total times over the iterations: 10 ms for the plain loop against 12.5 ms for
    // ours gives 0.8. A zero total is replaced by 1 to avoid dividing by zero.
    state.counters["speed_vs_plain"] =
        static_cast<double>(theirsTime.count()) / static_cast<double>(oursTime.count() > 0 ? oursTime.count() : 1);
}
BENCHMARK(BM_RibbonsVsPlain)->Unit(benchmark::kMillisecond);
} // namespace
