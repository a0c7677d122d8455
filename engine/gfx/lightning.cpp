/*
 * Builds one bolt as a strip of vertex pairs running from start to end. GFX_RenderLightning drives
 * each frame: it ages the bolt, brings the points array to the wanted size, skips a hidden or
 * culled bolt, displaces the points and hands them to Draw, which trims the strip for growth and
 * retraction. The array holds interior points only, always 2^k - 1 of them; resizing and
 * displacing both depend on that, so a new size has to come from GFX_Lightning_SetPointCount.
 */
#include "engine/gfx/lightning.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/quadbatch.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/engglobals.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kNearDepth = 0.01f;
const float kNever = std::bit_cast<float>(0x7F7FFFF8u);

Allocator* Engine()
{
    return MEM_GetDefaultAllocator();
}

// Picks the nearer of the two sizes 2^k - 1 around n. For 10, k is 3 and the choices are 7 and 15,
// at distances 3 and 5, so 7 wins; for 11 both distances are 4 and 15 is taken.
std::int32_t RoundedCount(std::int32_t wanted)
{
    const std::int32_t n = std::clamp(wanted, 0, GFX_BOLT_MAX_POINTS);
    // Zero has no highest bit: k would be -1 and the shifts undefined.
    if (n == 0)
    {
        return 0;
    }
    const int k = std::bit_width(static_cast<std::uint32_t>(n)) - 1;
    const std::int32_t lo = (1 << k) - 1;
    const std::int32_t hi = (1 << (k + 1)) - 1;
    return n - lo < hi - n ? lo : hi;
}

// Points laid straight along the line, evenly spaced.
GFX_BoltPoint* StraightPoints(std::int32_t n)
{
    auto* points =
        static_cast<GFX_BoltPoint*>(Engine()->MallocOrThrow(static_cast<std::size_t>(n) * sizeof(GFX_BoltPoint)));
    for (std::int32_t j = 0; j < n; ++j)
    {
        points[j] = {0.0f, 0.0f, static_cast<float>(j + 1) / static_cast<float>(n + 1)};
    }
    return points;
}

// Takes -1 for the start and pointsAllocated for the end, neither of which has an entry in the
// array.
float Fraction(const GFX_Lightning& b, std::int32_t interior)
{
    return interior < 0 ? 0.0f : interior >= b.pointsAllocated ? 1.0f : b.points[interior].fraction;
}

// The segment a fraction of the length falls in (0 from the start to the first point, n from the last
// point to the end) and how far into it, 0..1; a segment of no span counts as covered.
void FindSegment(const GFX_Lightning& b, float v, std::int32_t* segment, float* part)
{
    // With points at 0.25, 0.5 and 0.75, v = 0.6 stops at segment 2, which starts at 0.5 and spans
    // 0.25, so part is 0.4.
    std::int32_t s = 0;
    while (s < b.pointsAllocated && b.points[s].fraction < v)
    {
        ++s;
    }
    const float from = Fraction(b, s - 1);
    const float span = Fraction(b, s) - from;
    *segment = s;
    *part = span > 0.0f ? std::clamp((v - from) / span, 0.0f, 1.0f) : 1.0f;
}

// Moves vertex pair `moved` to pair `from` plus f of the way toward pair `toward`.
void MovePair(MATH_Vector* v, std::int32_t moved, std::int32_t from, std::int32_t toward, float f)
{
    for (int side = 0; side < 2; ++side)
    {
        // The difference is taken before the write because moved is the same pair as toward when
        // growing, and the same as from when retracting.
        MATH_Vector d;
        MATH_Vec3Sub(&d, &v[2 * toward + side], &v[2 * from + side]);
        MATH_Vec3AddScaled(&v[2 * moved + side], &v[2 * from + side], &d, f);
    }
}

// Looks only at the two ends. Both must be nearer than kNearDepth, or both outside the same side
// plane; ends outside different planes keep the bolt, since the line between them may cross the
// view.
bool Culled(const GFX_Lightning& b)
{
    const DISP_DisplayContext* context = DISP_CurrentContext;
    if (!context)
    {
        return false;
    }
    const DISP_Camera& camera = context->camera;
    MATH_Vector s;
    MATH_Vector e;
    MATH_TransformPoint(&s, &camera.worldToView, &b.start);
    MATH_TransformPoint(&e, &camera.worldToView, &b.end);
    if (s.z < kNearDepth && e.z < kNearDepth)
    {
        return true;
    }
    for (int plane = 2; plane < 4; ++plane)
    {
        const MATH_Vector& p = camera.sidePlanes[plane];
        if (MATH_Vec3Dot(&p, &s) < 0.0f && MATH_Vec3Dot(&p, &e) < 0.0f)
        {
            return true;
        }
    }
    return false;
}

void Draw(GFX_Lightning* b, float dt)
{
    const std::int32_t n = b->pointsAllocated;
    const bool textured = b->flags & 0x2;
    // Pairs 0 and n + 1 are the ends, which gives n + 1 segments of two triangles each.
    if (!GFX_ReserveSharedGeometry1(2 * n + 4, textured ? 2 * n + 4 : 4, 2 * n + 2, true))
    {
        return;
    }
    DISP_Geometry* g = GFX_SharedGeometry();
    MATH_Vector* v = g->positions;
    std::uint32_t* colours = g->colours + 1;
    MATH_Vector d;
    MATH_Vec3Sub(&d, &b->end, &b->start);
    MATH_Vector side;
    // A point's angle and radius are polar coordinates over side and up. Only side is normalised,
    // so the length of up scales the offsets along it.
    MATH_Vec3Cross(&side, &b->up, &d);
    MATH_Vec3Normalize(&side);
    const MATH_Vector across = GFX_FacingSide(b->start, b->end, b->halfWidth, b->up);
    for (std::int32_t m = 0; m < n + 2; ++m)
    {
        MATH_Vector p = m == 0 ? b->start : b->end;
        if (m > 0 && m <= n)
        {
            const GFX_BoltPoint& q = b->points[m - 1];
            MATH_Vec3AddScaled(&p, &b->start, &d, q.fraction);
            MATH_Vec3AddScaled(&p, &p, &side, q.radius * std::cos(q.angle));
            MATH_Vec3AddScaled(&p, &p, &b->up, q.radius * std::sin(q.angle));
        }
        MATH_Vec3Add(&v[2 * m], &p, &across);
        MATH_Vec3Sub(&v[2 * m + 1], &p, &across);
        const std::uint32_t colour = m == 0 || m == n + 1 ? 0 : b->colour;
        colours[2 * m] = colours[2 * m + 1] = colour;
    }
    // The clock moves a second time before growing and retracting.
    b->clock += dt;
    std::int32_t last = n; // the last segment drawn
    // While growing, segment last is cut short by pulling its far pair back to the reached
    // fraction, and later segments are left out. A growTime of 0 shows the full length at once.
    if (b->clock < b->growTime)
    {
        float f;
        FindSegment(*b, b->clock / b->growTime, &last, &f);
        MovePair(v, last + 1, last, last + 1, f);
    }
    std::int32_t first = 0;
    // Works on the pairs as growth left them: the near pair of segment first slides toward its far
    // pair.
    if (b->clock > b->retractStart)
    {
        const float span = b->endOfLife - b->retractStart;
        const float t = span > 0.0f ? std::clamp((b->clock - b->retractStart) / span, 0.0f, 1.0f) : 1.0f;
        float f;
        FindSegment(*b, t, &first, &f);
        MovePair(v, first, first, first + 1, f);
    }
    // Retraction can overtake the growing tip; first is then past last and nothing is drawn.
    const std::int32_t segments = std::max(last - first + 1, 0);
    GFX_ReserveElementTriangles(0, 2 * segments);
    float* coordinates = g->coordinates;
    if (textured)
    {
        for (std::int32_t m = 0; m < n + 2; ++m)
        {
            const float u = Fraction(*b, m - 1);
            const float pair[4] = {u, 0.0f, u, 1.0f};
            std::copy(pair, pair + 4, coordinates + 4 * m);
        }
    }
    else
    {
        // Four coordinates serve every segment, so each shows the whole 0 to 1 square, while a
        // textured bolt stretches it once along its length.
        const float fixed[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        std::copy(fixed, fixed + 8, coordinates);
    }
    DISP_Element& element = g->elements[0];
    element.materialNumber = 0;
    for (std::int32_t s = 0; s < segments; ++s)
    {
        const auto base = static_cast<std::uint16_t>(2 * (first + s));
        const std::uint16_t t0[3] = {base, std::uint16_t(base + 1), std::uint16_t(base + 3)};
        const std::uint16_t t1[3] = {std::uint16_t(base + 3), std::uint16_t(base + 2), base};
        element.faces[2 * s] = {{t0[0], t0[1], t0[2]}, {2, 0, 1}, 0};
        element.faces[2 * s + 1] = {{t1[0], t1[1], t1[2]}, {1, 3, 2}, 0};
        if (textured)
        {
            std::copy(t0, t0 + 3, element.faces[2 * s].coordinates);
            std::copy(t1, t1 + 3, element.faces[2 * s + 1].coordinates);
        }
    }
    if (segments > 0)
    {
        GFX_DrawSharedObject(GFX_DRAW_CLEAR, GFX_DRAW_SET);
    }
}
} // namespace

void* GFX_CreateLightning(OBJ_GameObject*)
{
    auto* b = static_cast<GFX_Lightning*>(GFX_NewZeroed(sizeof(GFX_Lightning)));
    b->start = {-10.0f, -10.0f, 3.0f};
    b->end = {10.0f, 10.0f, 3.0f};
    b->up = {0.0f, 0.0f, 1.0f};
    b->halfWidth = 0.1f;
    b->amplitude = 2.0f;
    b->retractStart = kNever;
    b->endOfLife = kNever;
    b->pointsWanted = 15;
    b->colour = 0xFFFFFFFF;
    return b;
}

void GFX_Lightning_SetPointCount(GFX_Lightning* b)
{
    const std::int32_t n = RoundedCount(b->pointsWanted);
    // Writing the rounded count back stops GFX_RenderLightning from calling this every frame: a
    // wanted 10 would never equal the 7 points allocated.
    b->pointsWanted = n;
    const std::int32_t m = b->pointsAllocated;
    if (n == m)
    {
        return;
    }
    GFX_BoltPoint* old = b->points;
    b->points = nullptr;
    b->pointsAllocated = 0;
    if (n > 0)
    {
        // New points start straight, so a bolt grown before its next displacement has no zero spans.
        GFX_BoltPoint* points = StraightPoints(n);
        if (m > 0 && n < m)
        {
            // Both sizes plus one are powers of two, so the step is exact. From 15 to 7 it is 2
            // and old points 1, 3, up to 13 are kept; growing from 7 to 15 puts them back at those
            // indices.
            const std::int32_t step = (m + 1) / (n + 1);
            for (std::int32_t i = 0; i < n; ++i)
            {
                points[i] = old[(i + 1) * step - 1];
            }
        }
        else if (m > 0)
        {
            const std::int32_t step = (n + 1) / (m + 1);
            for (std::int32_t i = 0; i < m; ++i)
            {
                points[(i + 1) * step - 1] = old[i];
            }
        }
        b->points = points;
        b->pointsAllocated = n;
    }
    Engine()->Free(old);
}

// Displaces midpoints from coarse to fine. With 15 points e runs 8, 4, 2, 1 and the passes visit
// index 7, then 3 and 11, then 1, 5, 9 and 13, then the even ones. Each point starts from the
// average of its neighbours e away, which are bolt ends or were set by earlier passes, so the
// order of passes matters.
void GFX_Lightning_Jitter(GFX_Lightning* b)
{
    const std::int32_t n = b->pointsAllocated;
    const int levels = std::bit_width(static_cast<std::uint32_t>(n));
    const GFX_BoltPoint startPoint{0.0f, 0.0f, 0.0f};
    const GFX_BoltPoint endPoint{0.0f, 0.0f, 1.0f};
    for (int i = 0; i < levels; ++i)
    {
        const std::int32_t e = 1 << (levels - 1 - i);
        const std::int32_t g = 1 << i;
        // The new value's share. With 15 points the middle one keeps 7/8 of its old place and
        // drifts, while the finest keep nothing and jump each frame.
        const float inverse = 1.0f / static_cast<float>(e);
        const float w = 1.0f - inverse;
        const float spread = kTwoPi / static_cast<float>(g);
        for (std::int32_t j = 0; j < g; ++j)
        {
            const std::int32_t index = e - 1 + 2 * e * j;
            const GFX_BoltPoint& left = j == 0 ? startPoint : b->points[index - e];
            const GFX_BoltPoint& right = j == g - 1 ? endPoint : b->points[index + e];
            GFX_BoltPoint& p = b->points[index];
            p.fraction = (left.fraction + right.fraction) / 2;
            const float a = MATH_RandRange(-spread, spread);
            p.angle = w * p.angle + inverse * ((left.angle + right.angle) / 2 + a);
            const float r = GFX_RandomFraction();
            p.radius =
                w * p.radius + inverse * ((left.radius + right.radius) / 2 + b->amplitude / static_cast<float>(g) * r);
        }
    }
}

int GFX_RenderLightning(GFX_Effect* effect, void* data)
{
    auto* b = static_cast<GFX_Lightning*>(data);
    const float dt = TIM_Clock.frameTime;
    // The clock runs before the visibility tests, so a bolt out of sight still ages and ends.
    b->clock += dt;
    if (b->clock > b->endOfLife)
    {
        return 0;
    }
    if (b->pointsWanted != b->pointsAllocated)
    {
        GFX_Lightning_SetPointCount(b);
    }
    if (b->pointsAllocated == 0 || !GFX_OwnerShown(effect) || Culled(*b))
    {
        return 1;
    }
    if (ENG_LoopRunning)
    {
        GFX_Lightning_Jitter(b);
    }
    Draw(b, dt);
    return 1;
}

void GFX_FreeLightning(GFX_Effect*, void* data)
{
    auto* b = static_cast<GFX_Lightning*>(data);
    if (b->pointsAllocated)
    {
        Engine()->Free(b->points);
        b->points = nullptr;
        b->pointsAllocated = 0;
    }
}
