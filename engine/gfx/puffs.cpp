/*
 * Runs two pools of world-space squares: puffs a script places one by one, and a stream that
 * leaves an owner. A create call gives a zeroed record with defaults, and an integer setter gives
 * it its slots; until then nothing can be spawned. Each render call moves the pool by the frame
 * time before it fills a quad batch, so hidden effects go on ageing. Live items fill the front of
 * the slot array in no fixed order, because a dead one is overwritten by the last.
 */
#include "engine/gfx/puffs.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/quadbatch.h"
#include "engine/world/gameobject.h"

namespace
{
constexpr float kSixtieth = 1.0f / 60.0f;

// The capacity rule of 6100 and 20100: above 0 and different reallocates keeping the kept slots, at or
// below 0 frees; live never exceeds the slots.
template <class Record, class Item> void SetCapacity(Record* r, Item*& items, std::int32_t value)
{
    const std::int32_t capacity = GFX_ClampItemCount(value, GFX_ITEM_CAP, "puffs", &r->capLogged);
    if (capacity != r->capacity || capacity == 0)
    {
        items = static_cast<Item*>(GFX_ResizeItems(items, capacity, sizeof(Item)));
        r->capacity = capacity;
    }
    // Shrinking cuts off the slots past the new end, so live must come down before a loop reads
    // them. Slots gained by growing hold no valid item until a spawn fills them.
    if (r->live > capacity)
    {
        r->live = capacity;
    }
}

MATH_Vector Row(const MATH_Matrix& m, int row, float sign)
{
    return {sign * m.m[row][0], sign * m.m[row][1], sign * m.m[row][2]};
}

// Whole 1/60 s steps of the frame time and the carried remainder; never more than the step bound, the
// time beyond it is dropped.
int WholeSteps(float* pending, float dt)
{
    const float time = *pending + dt;
    const float steps = time * 60.0f;
    // Written as a negated less-than so that a NaN time lands here too: it gives no steps, while
    // 256 or more give the bound. Both clear the carried time.
    if (!(steps < static_cast<float>(GFX_MAX_SUB_STEPS)))
    {
        *pending = 0.0f;
        return steps >= 0.0f ? GFX_MAX_SUB_STEPS : 0;
    }
    // With 0.01 s carried and a 0.03 s frame, 0.04 s makes 2.4 steps: 2 are returned and about
    // 0.0067 s waits for the next frame.
    const int n = steps > 0.0f ? static_cast<int>(steps) : 0;
    *pending = time - static_cast<float>(n) * kSixtieth;
    return n;
}

void UpdatePuffs(GFX_PuffEmitter* e, int n)
{
    const float aged = static_cast<float>(n) * kSixtieth;
    std::int32_t i = 0;
    while (i < e->live)
    {
        GFX_Puff* p = &e->puffs[i];
        p->age += aged;
        if (p->age >= e->life)
        {
            *p = e->puffs[--e->live];
            // i stays put because the last puff has just moved into this slot and has not been
            // aged yet.
            continue;
        }
        // Drag acts once per fixed step, after the move, so the path does not hang on the frame
        // rate: with 0.9 kept, a speed of 10 becomes 9, then 8.1.
        for (int step = 0; step < n; ++step)
        {
            MATH_Vec3AddScaled(&p->position, &p->position, &p->velocity, kSixtieth);
            MATH_Vec3ScaleInPlace(&p->velocity, e->velocityKept);
        }
        ++i;
    }
}

void EmitExhaust(GFX_ExhaustStream* s, const OBJ_GameObject* owner, float dt)
{
    if (s->interval < 0.0f || (s->stopped & 1))
    {
        return;
    }
    s->clock += dt;
    if (!(s->clock > s->interval))
    {
        return;
    }
    // The owner may be null on entry. The render call sets the stop bit when the owner or its
    // matrices are absent, and the first check above then returns before this line.
    const MATH_Matrix& m = owner->matrices[0];
    while (s->live < s->capacity)
    {
        GFX_ExhaustPuff* p = &s->puffs[s->live++];
        p->life = s->life;
        p->position = Row(m, 3, 1.0f);
        p->direction = Row(m, 1, -1.0f);
        p->up = Row(m, 2, 1.0f);
        if (s->interval == 0.0f)
        {
            // The single puff of interval 0: the stream is then over, and ends with that puff.
            s->interval = -1.0f;
            s->stopped |= 1;
            return;
        }
        // One interval is paid per puff and the rest is carried: at 0.45 s with interval 0.2, two
        // puffs leave and 0.05 s stays. While the slots are full the clock is not paid, so those
        // puffs are still owed.
        s->clock -= s->interval;
        if (!(s->clock > s->interval))
        {
            return;
        }
    }
}

void UpdateExhaust(GFX_ExhaustStream* s, float dt)
{
    std::int32_t i = 0;
    while (i < s->live)
    {
        GFX_ExhaustPuff* p = &s->puffs[i];
        p->life -= dt;
        if (p->life < 0.0f)
        {
            *p = s->puffs[--s->live];
            continue;
        }
        MATH_Vec3AddScaled(&p->position, &p->position, &p->direction, dt * s->speed);
        ++i;
    }
}
} // namespace

void* GFX_CreatePuffEmitter(OBJ_GameObject*)
{
    auto* e = static_cast<GFX_PuffEmitter*>(GFX_NewZeroed(sizeof(GFX_PuffEmitter)));
    e->life = 2.0f;
    e->velocityKept = 0.9f;
    e->birthSize = 0.5f;
    e->endSize = 2.0f;
    e->birthColour = 0xFFFFFFFF;
    return e;
}

// 6100 sets the slot count. 6103 spawns one puff from the position and velocity the record holds
// at that moment, so both must be set first; with full slots the spawn is dropped.
void GFX_PuffEmitter_SetInt(void* data, std::int32_t number, std::uint16_t, std::int32_t value)
{
    auto* e = static_cast<GFX_PuffEmitter*>(data);
    if (number == 6100)
    {
        SetCapacity(e, e->puffs, value);
    }
    else if (number == 6103 && e->live < e->capacity)
    {
        e->puffs[e->live++] = {e->position, e->velocity, 0.0f};
    }
}

int GFX_RenderPuffEmitter(GFX_Effect* effect, void* data)
{
    auto* e = static_cast<GFX_PuffEmitter*>(data);
    const int n = WholeSteps(&e->pendingTime, TIM_Clock.frameTime);
    if (n > 0)
    {
        UpdatePuffs(e, n);
    }
    if (!GFX_OwnerShown(effect) || e->live == 0)
    {
        return 1;
    }
    const GFX_CameraAxes camera = GFX_GetCameraAxes();
    const MATH_Vector& right = camera.right;
    const MATH_Vector& up = camera.up;
    const float k = e->life != 0.0f ? 1.0f / e->life : 0.0f;
    GFX_QuadBatch batch = GFX_QuadBatch_Begin(e->live, 0, true, GFX_QUAD_SPLIT);
    for (std::int32_t i = 0; i < e->live; ++i)
    {
        const GFX_Puff& p = e->puffs[i];
        const float t = p.age * k;
        MATH_Vector* v = GFX_QuadBatch_Add(&batch, DISP_ColorLerp(e->birthColour, e->endColour, t));
        if (!v)
        {
            continue;
        }
        // h is half the side: with the default sizes, age 1 of life 2 gives t 0.5, side 1.25 and h
        // 0.625.
        const float h = (e->birthSize + (e->endSize - e->birthSize) * t) / 2;
        const MATH_Vector r{h * right.x, h * right.y, h * right.z};
        const MATH_Vector u{h * up.x, h * up.y, h * up.z};
        v[0] = {p.position.x - r.x + u.x, p.position.y - r.y + u.y, p.position.z - r.z + u.z};
        v[1] = {p.position.x + r.x + u.x, p.position.y + r.y + u.y, p.position.z + r.z + u.z};
        v[2] = {p.position.x + r.x - u.x, p.position.y + r.y - u.y, p.position.z + r.z - u.z};
        v[3] = {p.position.x - r.x - u.x, p.position.y - r.y - u.y, p.position.z - r.z - u.z};
    }
    GFX_QuadBatch_End(&batch);
    return 1;
}

void GFX_FreePuffEmitter(GFX_Effect*, void* data)
{
    auto* e = static_cast<GFX_PuffEmitter*>(data);
    MEM_GetDefaultAllocator()->Free(e->puffs);
    e->puffs = nullptr;
    e->capacity = e->live = 0;
}

void* GFX_CreateExhaustStream(OBJ_GameObject* owner)
{
    auto* s = static_cast<GFX_ExhaustStream*>(GFX_NewZeroed(sizeof(GFX_ExhaustStream)));
    if (owner && owner->matrices)
    {
        const MATH_Matrix& m = owner->matrices[0];
        s->position = Row(m, 3, 1.0f);
        s->direction = Row(m, 1, -1.0f);
        s->up = Row(m, 2, 1.0f);
    }
    s->life = 5.0f;
    s->growth = 1.0f;
    s->interval = 0.2f;
    s->speed = 1.0f;
    s->birthColour = 0xFFFFFFFF;
    return s;
}

void GFX_ExhaustStream_SetInt(void* data, std::int32_t number, std::uint16_t, std::int32_t value)
{
    auto* s = static_cast<GFX_ExhaustStream*>(data);
    if (number != 20100)
    {
        return;
    }
    // -1 stops emission but keeps the slots, so puffs in flight live out their time; 0 or another
    // negative value frees the slots and ends them at once.
    if (value == -1)
    {
        s->stopped |= 1;
        return;
    }
    SetCapacity(s, s->puffs, value);
}

int GFX_RenderExhaustStream(GFX_Effect* effect, void* data)
{
    auto* s = static_cast<GFX_ExhaustStream*>(data);
    const OBJ_GameObject* owner = effect ? effect->owner : nullptr;
    // Puffs leave the owner: without one the stream stops and ends with its last puff.
    if (!owner || !owner->matrices)
    {
        s->stopped |= 1;
    }
    const float dt = TIM_Clock.frameTime;
    EmitExhaust(s, owner, dt);
    UpdateExhaust(s, dt);
    if (s->live == 0)
    {
        // A stopped stream reports its end with 0, while a running one waits for its next puff.
        return (s->stopped & 1) ? 0 : 1;
    }
    if (!GFX_OwnerShown(effect))
    {
        return 1;
    }
    const float k = s->life != 0.0f ? MATH_FastReciprocal(s->life) : 0.0f;
    GFX_QuadBatch batch = GFX_QuadBatch_Begin(s->live, 0, true, GFX_QUAD_SPLIT);
    for (std::int32_t i = 0; i < s->live; ++i)
    {
        const GFX_ExhaustPuff& p = s->puffs[i];
        MATH_Vector* v = GFX_QuadBatch_Add(&batch, DISP_ColorLerp(s->endColour, s->birthColour, p.life * k));
        if (!v)
        {
            continue;
        }
        MATH_Vector a;
        // Half the side grows from zero with age: life 5, growth 1 and 3 s left give 1. The second
        // axis is the cross product with the direction, so the square stands across the path and
        // does not turn to the camera.
        MATH_Vec3Scale(&a, &p.up, (s->life - p.life) * s->growth / 2);
        MATH_Vector c;
        MATH_Vec3Cross(&c, &p.direction, &a);
        const MATH_Vector& o = p.position;
        v[0] = {o.x - a.x + c.x, o.y - a.y + c.y, o.z - a.z + c.z};
        v[1] = {o.x + a.x + c.x, o.y + a.y + c.y, o.z + a.z + c.z};
        v[2] = {o.x + a.x - c.x, o.y + a.y - c.y, o.z + a.z - c.z};
        v[3] = {o.x - a.x - c.x, o.y - a.y - c.y, o.z - a.z - c.z};
    }
    GFX_QuadBatch_End(&batch);
    return 1;
}

void GFX_FreeExhaustStream(GFX_Effect*, void* data)
{
    auto* s = static_cast<GFX_ExhaustStream*>(data);
    MEM_GetDefaultAllocator()->Free(s->puffs);
    s->puffs = nullptr;
    s->capacity = s->live = 0;
}
