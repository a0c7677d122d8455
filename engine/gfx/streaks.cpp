#include "engine/gfx/streaks.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/quadbatch.h"
#include "engine/world/engglobals.h"

#include <cstring>

namespace
{
constexpr std::int32_t kAdd = 10102;

// The newest streak's field of `bytes` bytes at `offset`, or null without a live streak or for a field
// outside the record.
void* NewestField(GFX_StreakList* list, std::uint16_t offset, std::size_t bytes)
{
    if (list->live <= 0 || offset + bytes > sizeof(GFX_Streak))
    {
        return nullptr;
    }
    return reinterpret_cast<std::uint8_t*>(&list->streaks[list->live - 1]) + offset;
}

void Add(GFX_StreakList* list)
{
    if (!list->streaks)
    {
        const std::int32_t slots = GFX_ClampItemCount(list->capacity, GFX_ITEM_CAP, "streaks", &list->capLogged);
        if (slots == 0)
        {
            return;
        }
        list->streaks = static_cast<GFX_Streak*>(GFX_NewZeroed(static_cast<std::size_t>(slots) * sizeof(GFX_Streak)));
        list->allocated = slots;
    }
    // The capacity may have changed since the array was made: the slots bound the count.
    if (list->live < list->capacity && list->live < list->allocated)
    {
        ++list->live;
    }
    if (list->live > 0)
    {
        list->streaks[list->live - 1].age = 0.0f;
    }
}

// The streak's triangle: V0 = P - T/2 + c, V1 = V0 + T, V2 = V1 - c. A streak that does not move has no
// direction to stretch along: all three corners at its position.
void Triangle(const GFX_Streak& s, float f, MATH_Vector* v)
{
    const float speed = MATH_Vec3Length(&s.velocity);
    if (!(speed > 0.0f))
    {
        v[0] = v[1] = v[2] = s.position;
        return;
    }
    const float length = s.birthLength + (s.endLength - s.birthLength) * f;
    MATH_Vector tail;
    MATH_Vec3Scale(&tail, &s.velocity, -length / speed);
    MATH_Vector side;
    MATH_Vec3Cross(&side, &tail, &ENG_ReferenceAxisG);
    MATH_Vec3ScaleInPlace(&side, s.widthFactor);
    MATH_Vector v0;
    MATH_Vec3AddScaled(&v0, &s.position, &tail, -0.5f);
    MATH_Vec3AddTo(&v0, &side);
    v[0] = v0;
    MATH_Vec3Add(&v[1], &v0, &tail);
    MATH_Vec3Sub(&v[2], &v[1], &side);
}
} // namespace

void* GFX_CreateStreakList(OBJ_GameObject*)
{
    auto* list = static_cast<GFX_StreakList*>(GFX_NewZeroed(sizeof(GFX_StreakList)));
    return list;
}

void GFX_StreakList_SetInt(void* data, std::int32_t number, std::uint16_t low, std::int32_t value)
{
    auto* list = static_cast<GFX_StreakList*>(data);
    if (number == kAdd)
    {
        Add(list);
    }
    else if (void* field = NewestField(list, low, sizeof value))
    {
        std::memcpy(field, &value, sizeof value);
    }
}

void GFX_StreakList_SetFloat(void* data, std::int32_t, std::uint16_t low, float value)
{
    if (void* field = NewestField(static_cast<GFX_StreakList*>(data), low, sizeof value))
    {
        std::memcpy(field, &value, sizeof value);
    }
}

void GFX_StreakList_SetVector(void* data, std::int32_t, std::uint16_t low, const float* value)
{
    if (void* field = NewestField(static_cast<GFX_StreakList*>(data), low, 3 * sizeof(float)))
    {
        std::memcpy(field, value, 3 * sizeof(float));
    }
}

int GFX_RenderStreakList(GFX_Effect*, void* data)
{
    auto* list = static_cast<GFX_StreakList*>(data);
    if (list->live <= 0)
    {
        return 1;
    }
    const float dt = TIM_Clock.frameTime;
    // Every streak walked draws one triangle, the ones that expire this frame too.
    GFX_QuadBatch batch = GFX_QuadBatch_Begin(list->live, 0, true, GFX_TRIANGLE, 0);
    std::int32_t i = 0;
    while (i < list->live)
    {
        GFX_Streak& s = list->streaks[i];
        const float f = s.life > 0.0f ? s.age / s.life : 1.0f;
        const std::uint32_t colour = DISP_ColorLerp(s.birthColour, 0, f);
        s.position.x += dt * s.velocity.x;
        s.position.y += dt * s.velocity.y;
        if (MATH_Vector* v = GFX_QuadBatch_Add(&batch, colour))
        {
            Triangle(s, f, v);
        }
        s.age += dt;
        if (s.age > s.life)
        {
            s = list->streaks[--list->live];
            continue;
        }
        ++i;
    }
    GFX_QuadBatch_End(&batch);
    return 1;
}

void GFX_FreeStreakList(GFX_Effect*, void* data)
{
    auto* list = static_cast<GFX_StreakList*>(data);
    MEM_GetDefaultAllocator()->Free(list->streaks);
    list->streaks = nullptr;
    list->live = 0;
    list->allocated = 0;
}
