/*
 * Ripples a geometry's vertices at draw time by adding sines of their coordinates and a running
 * phase. Each Apply call settles the current amplitude, frequency and speed, moves the phase on by
 * the frame time, and displaces one element's vertices, or all of them, in the display context's
 * work area. The positions are copied there once and marked by a flag on the context, so several
 * waves in one draw add up. Without the noise flag, the current values are those left by Create or
 * Reinit.
 */
#include "engine/modifiers/wavemdf.h"

#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/noise.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr float kTwoPi = 6.2831855f;
// Added to the noise input so that amplitude, frequency and speed read different places of the
// same noise at one time and do not rise and fall together.
constexpr float kFrequencyOffset = 77.33f;
constexpr float kSpeedOffset = 177.66f;

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_WaveData*>(MDF_AllocData(sizeof(MDF_WaveData)));
    modifier->data = data;
    if (templateData)
    {
        std::memcpy(data, templateData, sizeof *data);
        return;
    }
    data->amplitude = {1.0f, 1.0f, 1.0f, 1.0f};
    data->frequency = {1.0f, 1.0f, 1.0f, 1.0f};
    data->speed = {0.1f, 0.1f, 0.1f, 0.1f};
    data->elementId = -1;
    data->currentAmplitude = 1.0f;
    data->currentFrequency = 1.0f;
    data->currentSpeed = 0.1f;
}

// Puts the current values back to the range minima, which a wave without the noise flag then keeps
// using. The phase is left where it is.
void Reinit(MDF_Modifier* modifier)
{
    auto* data = static_cast<MDF_WaveData*>(modifier->data);
    data->currentAmplitude = data->amplitude.min;
    data->currentFrequency = data->frequency.min;
    data->currentSpeed = data->speed.min;
}

// Short records hold one float per range. It becomes both min and max, so a noise value computed
// from it is clamped to that same float.
void ReadRange(LOA_Cursor* cursor, MDF_WaveRange* range, bool whole)
{
    range->min = LOA_ReadFloat(cursor, 0);
    if (whole)
    {
        range->max = LOA_ReadFloat(cursor, 0);
        range->scale = LOA_ReadFloat(cursor, 0);
        range->noiseRate = LOA_ReadFloat(cursor, 0);
        return;
    }
    *range = {range->min, range->min, 1.0f, 1.0f};
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    auto* data = static_cast<MDF_WaveData*>(modifier->data);
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    const bool whole = version >= 26;
    data->flags = LOA_ReadInt(cursor, 0);
    data->phase = LOA_ReadFloat(cursor, 0);
    ReadRange(cursor, &data->amplitude, whole);
    ReadRange(cursor, &data->frequency, whole);
    ReadRange(cursor, &data->speed, whole);
    const auto element = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
    data->elementId = version >= 25 ? element : -1;
    // Bytes read: three header words, the ranges and the element word. Whole ranges give 12 + 3 x
    // 16 + 4 = 64, short ones 12 + 3 x 4 + 4 = 28.
    return whole ? 64 : 28;
}

// An element's start is taken from the first corner of its first face, so the ranges hold only if
// the elements lie in the vertex array in order.
std::uint32_t FirstVertex(const DISP_Element& element)
{
    return element.faces ? element.faces[0].vertices[0] : 0;
}

// [first, end) of the element with the id, clamped into the vertices; all of them without one.
void ElementRange(const DISP_Geometry* geometry, std::int32_t id, std::uint32_t count, std::uint32_t* first,
                  std::uint32_t* end)
{
    *first = 0;
    *end = count;
    if (id == -1 || !geometry->elements)
    {
        return;
    }
    // The first element with the id wins. With no match the whole range set above stands.
    for (std::uint32_t e = 0; e < geometry->elementCount; ++e)
    {
        if (static_cast<std::int32_t>(geometry->elements[e].materialNumber) != id)
        {
            continue;
        }
        const std::uint32_t from = std::min(FirstVertex(geometry->elements[e]), count);
        const std::uint32_t to =
            e + 1 < geometry->elementCount ? std::min(FirstVertex(geometry->elements[e + 1]), count) : count;
        *first = from;
        // A next element that starts lower leaves an empty range, not a negative one.
        *end = std::max(from, to);
        return;
    }
}

void Apply(MDF_Modifier* modifier, void* argument)
{
    auto* data = static_cast<MDF_WaveData*>(modifier->data);
    if (data->flags & MDF_WAVE_NOISE)
    {
        const float t = AI_Time_GetGameTime();
        data->currentAmplitude = MDF_Wave_NoiseValue(data->amplitude, t, 0.0f);
        data->currentFrequency = MDF_Wave_NoiseValue(data->frequency, t, kFrequencyOffset);
        data->currentSpeed = MDF_Wave_NoiseValue(data->speed, t, kSpeedOffset);
    }
    // A speed of 0.1 over a frame of 1/30 second adds 0.1 x 30 / 30 = 0.1 radians. The phase moves
    // before the geometry checks, so it runs on even when nothing is displaced.
    data->phase += data->currentSpeed * 30.0f * TIM_Clock.frameTime;
    if (data->phase > kTwoPi)
    {
        data->phase -= kTwoPi;
    }
    else if (data->phase < 0.0f)
    {
        data->phase += kTwoPi;
    }
    auto* object = static_cast<DISP_GraphicObject*>(argument);
    DISP_Geometry* geometry = DISP_GeometryOf(object);
    DISP_DisplayContext* context = DISP_CurrentContext;
    // The work area holds DISP_WORK_VERTICES vertices: a larger geometry is drawn unwaved.
    if (!geometry || !geometry->positions || !context || !context->work ||
        geometry->vertexCount > static_cast<std::uint32_t>(DISP_WORK_VERTICES))
    {
        return;
    }
    const std::uint32_t count = geometry->vertexCount;
    MATH_Vector* scratch = context->work->vertexArrays[0];
    if (!(context->currentRenderFlags & MDF_WAVE_VERTICES_COPIED))
    {
        context->currentRenderFlags |= MDF_WAVE_VERTICES_COPIED;
        std::memcpy(scratch, geometry->positions, count * sizeof(MATH_Vector));
        context->currentVertices = scratch;
    }
    std::uint32_t first = 0;
    std::uint32_t end = count;
    ElementRange(geometry, data->elementId, count, &first, &end);
    const std::uint8_t* weights = nullptr;
    std::uint32_t weightCount = 0;
    if ((data->flags & MDF_WAVE_WEIGHTS) && object->type == &DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY] &&
        geometry->colours)
    {
        // Byte 3 of colour entry v + 1: the array starts with its count word.
        const std::uint32_t colourCount = geometry->colours[0];
        if (first < colourCount)
        {
            weights = reinterpret_cast<const std::uint8_t*>(geometry->colours + 1 + first) + 3;
            weightCount = colourCount - first;
        }
    }
    MDF_Wave_Displace(data, scratch + first, end - first, weights, 4, weightCount);
}
} // namespace

// With min 2, max 4 and scale 1, noise 0 gives 2 + 0.5 x 2 = 3. With scale 2, noise 0.5 gives 2 +
// 0.75 x 2 x 2 = 5, cut to 4.
float MDF_Wave_NoiseValue(const MDF_WaveRange& range, float t, float offset)
{
    const float n = MATH_GradientNoise1(t * range.noiseRate + offset);
    const float v = range.min + (n + 1.0f) * 0.5f * (range.max - range.min) * range.scale;
    // Max below min yields min.
    return std::max(range.min, std::min(v, range.max));
}

void MDF_Wave_Displace(const MDF_WaveData* data, MATH_Vector* vertices, std::uint32_t count,
                       const std::uint8_t* weights, std::uint32_t weightStride, std::uint32_t weightCount)
{
    const std::uint32_t flags = data->flags;
    // X wins over Y and Y over Z when several bits are set.
    const int axis = (flags & MDF_WAVE_AXIS_X) ? 0 : (flags & MDF_WAVE_AXIS_Y) ? 1 : (flags & MDF_WAVE_AXIS_Z) ? 2 : -1;
    if (axis < 0)
    {
        return;
    }
    const float f = data->currentFrequency;
    const float p = data->phase;
    const float amplitude = data->currentAmplitude;
    const bool invert = flags & MDF_WAVE_INVERT_WEIGHTS;
    const std::uint32_t weighted = weights ? std::min(count, weightCount) : 0;
    const auto amplitudeOf = [&](std::uint32_t v)
    {
        if (v >= weighted)
        {
            return amplitude;
        }
        // Byte 128 gives half the amplitude. Byte 255 gives 255/256, just short of all of it, and
        // inverted leaves 1/256.
        const float c = static_cast<float>(weights[v * weightStride]) / 256.0f;
        return invert ? (1.0f - c) * amplitude : amplitude * c;
    };
    // The two coordinates that are not the axis, in x, y, z order.
    const int u = axis == 0 ? 1 : 0;
    const int w = axis == 2 ? 1 : 2;
    if (!(flags & MDF_WAVE_SUM))
    {
        // Each vertex is shifted by a point on a circle of radius a across the axis, the angle set
        // by its place along the axis. That coordinate is not written, so both terms use one
        // angle.
        for (std::uint32_t v = 0; v < count; ++v)
        {
            float* q = &vertices[v].x;
            const float a = amplitudeOf(v);
            const float arg = q[axis] * f + p;
            q[u] += a * MATH_FastSin(arg);
            q[w] += a * MATH_FastCos(arg);
        }
        return;
    }
    if (axis == 2 && !(flags & MDF_WAVE_WEIGHTS))
    {
        // A standing wave: the phase scales the whole pattern through sin(p) instead of shifting
        // it, so nothing moves while sin(p) is 0. The test above looks at the flag, not the
        // pointer: with the flag set but no colours, the travelling form below runs at full
        // amplitude.
        const float k = 2.0f * amplitude * MATH_FastSin(p);
        for (std::uint32_t v = 0; v < count; ++v)
        {
            MATH_Vector& q = vertices[v];
            q.z += k * (MATH_FastSin(q.x * f) + MATH_FastSin(q.y * f));
        }
        return;
    }
    // The second term reads the coordinate as it was before the first: the axis itself is never an input.
    for (std::uint32_t v = 0; v < count; ++v)
    {
        float* q = &vertices[v].x;
        const float a = amplitudeOf(v);
        q[axis] += a * MATH_FastSin(q[u] * f + p);
        q[axis] += a * MATH_FastSin(q[w] * f + p);
    }
}

void MDF_Wave_Register()
{
    MDF_RegisterType({MDF_TYPE_WAVE, Create, MDF_DestroyData, Apply, MDF_EmptyOperation, Load, Reinit, nullptr});
}
