/*
 * Animates one material level by writing texture offsets or a transparency into the current
 * display context, and resets the context on unapply. Load sorts the stream's floats into eight
 * slots whose meaning depends on the kind, and Apply reads them back by the same kind. Kinds 0, 2
 * and 4 keep a running time in one slot and step it after each use; kinds 1 and 3 work straight
 * from the game time and keep no state.
 */
#include "engine/modifiers/levelanim.h"

#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/base/saturate.h"
#include "engine/display/displaycontext.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/noise.h"

#include <cmath>
#include <initializer_list>

namespace
{
// Slot names for the values array. One slot can serve different ends: H is the running time in
// kinds 0 and 2 but the noise range switch of the v axis in kind 1, and kind 4 keeps its time in
// E.
enum Value
{
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H
};

constexpr float kTwoPi = 6.28f;
constexpr std::uint32_t kAxisU = 0x1;
constexpr std::uint32_t kAxisV = 0x2;
// Lies outside the 0 to 255 that Apply can write, so it cannot be mistaken for an animated value.
constexpr std::uint16_t kNoTransparency = 0xFFFF;

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_LevelAnimData*>(MDF_AllocData(sizeof(MDF_LevelAnimData)));
    modifier->data = data;
    if (templateData)
    {
        *data = *static_cast<const MDF_LevelAnimData*>(templateData);
    }
    modifier->flags = 0;
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    auto* data = static_cast<MDF_LevelAnimData*>(modifier->data);
    modifier->flags &= ~MDF_FLAG_DISPLAY;
    const std::uint8_t* start = cursor->at;
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    data->axisFlags = LOA_ReadInt(cursor, 0);
    data->kind = LOA_ReadInt(cursor, 0);
    data->level = LOA_ReadInt(cursor, 0);
    float* v = data->values;
    // Reads one float for each listed slot, so the list gives the stream order: in kind 0 the
    // seventh float goes to D.
    const auto floats = [&](std::initializer_list<Value> order)
    {
        for (Value at : order)
        {
            v[at] = LOA_ReadFloat(cursor, 0);
        }
    };
    switch (data->kind)
    {
    case 0:
        // H is not in the record. It stays 0 from the allocation, which makes Wrap seed it from
        // the game time on the first apply.
        floats({A, B, C, E, F, G, D});
        break;
    case 1:
        floats({A, B, C});
        // Version 0 records stop after C. The other slots stay 0, so the v axis has amplitude 0
        // and the u noise keeps its sign.
        if (version != 0)
        {
            v[D] = LOA_ReadByte(cursor, 0);
            floats({E, F, G});
            v[H] = LOA_ReadByte(cursor, 0);
        }
        break;
    case 2:
        floats({A, B, C, D, E, F, G});
        break;
    case 3:
        floats({A, B, E, C, D});
        break;
    case 4:
        floats({A, B, C, D});
        break;
    default:
        break;
    }
    return static_cast<std::uint32_t>(cursor->at - start);
}

void Offsets(DISP_DisplayContext* context, std::uint32_t axisFlags, std::uint32_t level, float value)
{
    if (axisFlags & kAxisU)
    {
        context->levelOffsets[level][0] = value;
    }
    if (axisFlags & kAxisV)
    {
        context->levelOffsets[level][1] = value;
    }
    context->levelFlags |= DISP_LEVEL_OFFSETS;
}

void ClearOffsets(DISP_DisplayContext* context, std::uint32_t level)
{
    context->levelOffsets[level][0] = context->levelOffsets[level][1] = 0.0f;
}

void Transparency(DISP_DisplayContext* context, std::uint32_t level, std::uint32_t value)
{
    context->levelTransparencies[level] = static_cast<std::uint16_t>(value);
    context->levelFlags |= DISP_LEVEL_TRANSPARENCIES;
}

// The time within the period: kept while it runs, taken from the game time when it is 0 or has passed
// the period. False when the period cannot be stepped (0 or below, or shorter than a frame).
bool Wrap(float period, float* time, float t, float dt)
{
    // The negated comparison also rejects a NaN period.
    if (!(period > 0.0f) || period < dt)
    {
        return false;
    }
    // Taking the time afresh from the game time, rather than subtracting a period, keeps summed
    // frame times from drifting. Period 2 at game time 7.5 gives 7.5 - 2 * 3 = 1.5.
    if (*time == 0.0f || *time > period)
    {
        *time = t - period * std::trunc(t / period);
    }
    return true;
}

// Where the time lies in the window [start, end] as 0 to 1; false outside it or for an empty window.
bool InWindow(float time, float start, float end, float* at)
{
    // The last test rules out a division by zero when start equals end.
    if (time < start || time > end || !(end > start))
    {
        return false;
    }
    *at = (time - start) / (end - start);
    return true;
}

float Noise(float x, float positive)
{
    const float n = MATH_GradientNoise1(x);
    // A nonzero switch maps noise of -1 to 1 onto 0 to 1, so the offset keeps to one side of zero.
    return positive != 0.0f ? (n + 1.0f) * 0.5f : n;
}

// Rises from 0 to A until time D, goes from A to B until E and from B to C until F, then holds C.
// A segment is entered only at or after the end of the one before, so its divisor is positive.
// With A 200, B 100, D 1 and E 3, time 0.5 gives 100 and time 2 gives 150.
float Ramp(const float* v)
{
    const float time = v[H];
    if (time < v[D] && v[D] > 0.0f)
    {
        return v[A] * time / v[D];
    }
    if (time < v[E] && v[E] > 0.0f)
    {
        return v[A] + (time - v[D]) / (v[E] - v[D]) * (v[B] - v[A]);
    }
    if (time < v[F] && v[F] > 0.0f)
    {
        return v[B] + (time - v[E]) / (v[F] - v[E]) * (v[C] - v[B]);
    }
    return v[C];
}

void Apply(MDF_Modifier* modifier, void*)
{
    auto* data = static_cast<MDF_LevelAnimData*>(modifier->data);
    DISP_DisplayContext* context = DISP_CurrentContext;
    const std::uint32_t level = data->level;
    // Load stores the level as read, so it has to be checked here before it indexes the context's
    // arrays.
    if (!context || level >= DISP_MATERIAL_LEVELS)
    {
        return;
    }
    const float t = AI_Time_GetGameTime();
    const float dt = TIM_Clock.frameTime;
    float* v = data->values;
    float at = 0.0f;
    switch (data->kind)
    {
    case 0:
        if (!Wrap(v[G], &v[H], t, dt))
        {
            return;
        }
        if (InWindow(v[H], v[E], v[F], &at))
        {
            // Across the window the wave makes C turns from phase B, with amplitude A around the
            // centre D.
            Offsets(context, data->axisFlags, level, std::sin(at * v[C] * kTwoPi + v[B]) * v[A] + v[D]);
        }
        else
        {
            ClearOffsets(context, level);
        }
        v[H] += dt;
        break;
    case 1:
        if (data->axisFlags & kAxisU)
        {
            // Each axis has its own four slots, A to D for u and E to H for v, hence one call per
            // axis.
            Offsets(context, kAxisU, level, Noise(t * v[C] + v[B], v[D]) * v[A]);
        }
        if (data->axisFlags & kAxisV)
        {
            Offsets(context, kAxisV, level, Noise(t * v[G] + v[F], v[H]) * v[E]);
        }
        break;
    case 2:
        if (!Wrap(v[G], &v[H], t, dt))
        {
            return;
        }
        Transparency(context, level, static_cast<std::uint32_t>(MATH_SaturateToInt(Ramp(v))) & 0xFF);
        v[H] += dt;
        break;
    case 3:
    {
        // The noise becomes 0 to 1 and is scaled by E; only the fraction is used below, so an E
        // above 1 sweeps the range repeatedly. Noise 0.2 with E 3 gives 1.8, fraction 0.8; with A
        // 40 and B 240 that is 200, stored as 200 >> 3 = 25.
        const float m = (MATH_GradientNoise1(v[C] + t * v[D]) + 1.0f) * 0.5f * v[E];
        const float low = static_cast<float>(MATH_SaturateToInt(v[A]) & 0xFF);
        const auto value = static_cast<std::uint32_t>(MATH_SaturateToInt((v[B] - v[A]) * (m - std::trunc(m)) + low));
        Transparency(context, level, (value & 0xFF) >> 3);
        break;
    }
    case 4:
        if (!Wrap(v[D], &v[E], t, dt))
        {
            return;
        }
        if (InWindow(v[E], v[B], v[C], &at))
        {
            // Runs from 0 to A across the window: with A 1 and a window from 1 to 3, time 2 gives
            // 0.5.
            Offsets(context, data->axisFlags, level, at * v[A]);
        }
        else
        {
            ClearOffsets(context, level);
        }
        v[E] += dt;
        break;
    default:
        break;
    }
}

void Unapply(MDF_Modifier*, void*)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (!context)
    {
        return;
    }
    // Every level is reset, not just this modifier's, because the flags below are dropped for all
    // levels together.
    for (int level = 0; level < DISP_MATERIAL_LEVELS; ++level)
    {
        ClearOffsets(context, static_cast<std::uint32_t>(level));
        context->levelTransparencies[level] = kNoTransparency;
    }
    context->levelFlags = 0;
}
} // namespace

void MDF_LevelAnim_Register()
{
    MDF_RegisterType({MDF_TYPE_LEVEL_ANIM, Create, MDF_DestroyDataClear, Apply, Unapply, Load, nullptr, nullptr});
}
