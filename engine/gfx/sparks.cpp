#include "engine/gfx/sparks.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/display/geometry.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/quadbatch.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/engglobals.h"

#include <bit>

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kSixtieth = 1.0f / 60.0f;
constexpr float kThirtieth = 0.033333335f;
constexpr std::uint32_t kReignited = 1;

Allocator* Engine()
{
    return MEM_GetDefaultAllocator();
}

void RemoveSpark(GFX_SparkFountain* f, std::int32_t n)
{
    --f->live;
    f->sparks[n] = f->sparks[f->live];
}

// Velocity and position under the acceleration and drag for one whole 1/60 s step.
void WholeStep(GFX_Spark* s, const GFX_SparkFountain* f)
{
    MATH_Vec3AddScaled(&s->position, &s->position, &s->velocity, kSixtieth);
    MATH_Vec3AddScaled(&s->velocity, &s->velocity, &f->acceleration, kSixtieth);
    MATH_Vec3ScaleInPlace(&s->velocity, f->drag);
}

// Reserves the shared geometry for the live sparks' quads: its vertices, or null when there is nothing
// to reserve or the reservation is refused.
MATH_Vector* ReserveQuads(std::int32_t live)
{
    if (live <= 0 || !GFX_ReserveSharedGeometry1(4 * live, 4, 2 * live, true))
    {
        return nullptr;
    }
    return GFX_SharedGeometry()->positions;
}
} // namespace

void* GFX_CreateSparkFountain(OBJ_GameObject*)
{
    auto* f = static_cast<GFX_SparkFountain*>(GFX_NewZeroed(sizeof(GFX_SparkFountain)));
    f->axis = {0.0f, 0.0f, 1.0f};
    f->acceleration = {0.0f, 0.0f, -2.0f};
    f->speedMin = 2.0f;
    f->speedMax = 4.0f;
    f->drag = 0.9f;
    f->streakWidth = 2.0f;
    f->lifeMin = 1.0f;
    f->lifeMax = 2.0f;
    f->stretch = 1.0f;
    f->interval = 0.1f;
    f->colour = 0xFFFFFFFF;
    return f;
}

void GFX_SparkFountain_Slots(GFX_SparkFountain* f)
{
    // 9100 is a plain field: the count is checked here, where it is used.
    const std::int32_t wanted = GFX_ClampItemCount(f->slotsWanted, GFX_SPARK_SLOT_CAP, "sparks", &f->capLogged);
    if (wanted != f->slotsAllocated)
    {
        f->sparks = static_cast<GFX_Spark*>(GFX_ResizeItems(f->sparks, wanted, sizeof(GFX_Spark)));
        f->slotsAllocated = wanted;
    }
    if (f->live > wanted)
    {
        f->live = wanted;
    }
}

void GFX_SparkFountain_Emit(GFX_SparkFountain* f, float dt)
{
    f->timer -= dt;
    if (!(f->timer < 0.0f))
    {
        return;
    }
    MATH_Vector p1;
    MATH_Vec3Cross(&p1, &f->axis, &ENG_ReferenceAxisG);
    if (MATH_Vec3IsZero(&p1))
    {
        MATH_Vec3Cross(&p1, &f->axis, &ENG_ReferenceAxisG2);
    }
    MATH_Vector p2;
    MATH_Vec3Cross(&p2, &p1, &f->axis);
    // A zero axis (or one along both reference axes) leaves zero side axes: such sparks go nowhere.
    MATH_Vec3Normalize(&p1);
    MATH_Vec3Normalize(&p2);
    while (f->live < f->slotsAllocated)
    {
        f->timer += f->interval;
        GFX_Spark* s = &f->sparks[f->live++];
        s->position = f->position;
        const float a = MATH_RandRange(-f->coneHalfAngle, f->coneHalfAngle);
        const float e = kTwoPi * GFX_RandomFraction();
        const float speed = MATH_RandRange(f->speedMin, f->speedMax);
        const float sinA = MATH_FastSin(a);
        const float across1 = sinA * MATH_FastCos(e);
        const float across2 = sinA * MATH_FastSin(e);
        const float along = MATH_FastCos(a);
        s->velocity = {speed * (across1 * p1.x + across2 * p2.x + along * f->axis.x),
                       speed * (across1 * p1.y + across2 * p2.y + along * f->axis.y),
                       speed * (across1 * p1.z + across2 * p2.z + along * f->axis.z)};
        s->life = MATH_RandRange(f->lifeMin, f->lifeMax);
        s->flags = 0;
        s->fade = 0.0f;
        if (!(f->timer < 0.0f))
        {
            return;
        }
    }
}

GFX_StretchedStreak GFX_StretchStreak(const MATH_Vector& a, const MATH_Vector& b, float k, int mode, float maxWidth)
{
    MATH_Vector d;
    MATH_Vec3Sub(&d, &a, &b);
    float q = MATH_Vec3LengthSq(&d);
    GFX_StretchedStreak out{a, b, 0.0f};
    switch (mode & GFX_SPARK_STRETCH_MASK)
    {
    case 0:
        MATH_Vec3AddScaled(&out.b, &b, &d, 1.0f - k);
        q *= k;
        break;
    case 1:
        MATH_Vec3AddScaled(&out.a, &a, &d, (k - 1.0f) / 2);
        MATH_Vec3AddScaled(&out.b, &b, &d, -(k - 1.0f) / 2);
        q *= k;
        break;
    case 2:
        MATH_Vec3AddScaled(&out.a, &a, &d, k - 1.0f);
        q *= k;
        break;
    default:
        break;
    }
    // A negative stretch makes q negative: no width rather than the square root of a negative.
    if (q > 0.0f)
    {
        out.width = q < maxWidth * maxWidth ? MATH_FastSqrt(q) : maxWidth;
    }
    return out;
}

// Flattened: the helpers it calls run once per item and frame.
[[gnu::flatten]] void GFX_SparkFountain_Step(GFX_SparkFountain* f, float dt, MATH_Vector* vertices)
{
    const int mode = f->mode;
    std::int32_t n = 0;
    while (n < f->live)
    {
        GFX_Spark* s = &f->sparks[n];
        s->life -= dt;
        if (s->life < 0.0f)
        {
            const float l = (mode & GFX_SPARK_REIGNITION) && !(s->flags & kReignited)
                                ? MATH_RandRange(f->reignitionMin, f->reignitionMax)
                                : 0.0f;
            if (!(l > 0.0f))
            {
                RemoveSpark(f, n);
                continue;
            }
            s->life += l;
            s->fade = 1.0f / l;
            s->flags |= kReignited;
        }
        float h = dt;
        for (int steps = 0; h >= kThirtieth && steps < GFX_MAX_SUB_STEPS; ++steps)
        {
            WholeStep(s, f);
            h -= kSixtieth;
        }
        const MATH_Vector a = s->position;
        MATH_Vec3AddScaled(&s->position, &s->position, &s->velocity, h);
        const MATH_Vector b = s->position;
        MATH_Vec3AddScaled(&s->velocity, &s->velocity, &f->acceleration, h);
        MATH_Vec3ScaleInPlace(&s->velocity, f->drag);
        if (vertices)
        {
            const GFX_StretchedStreak streak = GFX_StretchStreak(a, b, f->stretch, mode, f->streakWidth);
            const std::uint32_t colour =
                (s->flags & kReignited) ? DISP_ColorScale(f->colour, s->life * s->fade) : f->colour;
            MATH_Vector* v = vertices + 4 * n;
            v[0] = streak.a;
            v[1] = {streak.width, std::bit_cast<float>(colour), 0.0f};
            v[2] = streak.b;
        }
        MATH_Vec3AddScaled(&s->velocity, &s->velocity, &f->acceleration, dt);
        MATH_Vec3ScaleInPlace(&s->velocity, f->drag);
        ++n;
    }
}

// Flattened: the helpers it calls run once per item and frame.
[[gnu::flatten]] int GFX_RenderSparkFountain(GFX_Effect* effect, void* data)
{
    auto* f = static_cast<GFX_SparkFountain*>(data);
    const float dt = TIM_Clock.frameTime;
    GFX_SparkFountain_Slots(f);
    if (f->slotsAllocated == 0)
    {
        return 1;
    }
    const bool emitting = !(f->mode & GFX_SPARK_NO_EMISSION);
    if (emitting)
    {
        GFX_SparkFountain_Emit(f, dt);
        if (f->live >= f->slotsAllocated && (f->mode & GFX_SPARK_ONE_BURST))
        {
            f->mode |= GFX_SPARK_NO_EMISSION;
        }
    }
    // The step writes the streaks straight into the shared vertices that the quads are built in.
    MATH_Vector* const streaks = ReserveQuads(f->live);
    GFX_SparkFountain_Step(f, dt, streaks);
    if (!emitting && f->live == 0)
    {
        return 0;
    }
    if (!streaks || !GFX_OwnerShown(effect))
    {
        return 1;
    }
    const MATH_Vector eye = GFX_GetCameraAxes().position;
    // The slots are capped so that every live spark's quad fits this one batch: the streak of spark n
    // is read from the vertices its quad then takes.
    GFX_QuadBatch batch = GFX_QuadBatch_Begin(f->live, 0, true, GFX_QUAD_SPLIT);
    for (std::int32_t n = 0; batch.ready && n < f->live; ++n)
    {
        const MATH_Vector* streak = batch.positions + 4 * n;
        const MATH_Vector a = streak[0];
        const MATH_Vector b = streak[2];
        const float width = streak[1].x;
        MATH_Vector* v = GFX_QuadBatch_Add(&batch, std::bit_cast<std::uint32_t>(streak[1].y));
        MATH_Vector along;
        MATH_Vector e;
        MATH_Vec3Sub(&along, &b, &a);
        MATH_Vec3Sub(&e, &b, &eye);
        // Along the view ray the side is zero and stays zero: a streak of no width.
        MATH_Vector side;
        MATH_Vec3Cross(&side, &along, &e);
        MATH_Vec3Normalize(&side);
        MATH_Vec3ScaleInPlace(&side, width / 2);
        MATH_Vec3Add(&v[0], &a, &side);
        MATH_Vec3Add(&v[1], &b, &side);
        MATH_Vec3Sub(&v[2], &b, &side);
        MATH_Vec3Sub(&v[3], &a, &side);
    }
    GFX_QuadBatch_End(&batch);
    return 1;
}

void GFX_FreeSparkFountain(GFX_Effect*, void* data)
{
    auto* f = static_cast<GFX_SparkFountain*>(data);
    if (f->slotsAllocated)
    {
        Engine()->Free(f->sparks);
        f->sparks = nullptr;
        f->slotsAllocated = 0;
    }
}
