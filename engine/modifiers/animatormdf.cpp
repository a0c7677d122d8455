/*
 * Turns channel settings into numbers and writes them over an object's first matrix, working from
 * a saved rest matrix so that one frame's result does not pile up on the last. Create or Load
 * gives each flagged channel a block whose layout depends on the channel's kind, and Reinit fills
 * in missing blocks and takes the rest matrix again. Apply evaluates the channels and builds the
 * matrix, then Unapply moves the ramps' time on for the next frame. Evaluating a channel also
 * changes state: it wraps ramp time, redraws random ramps and steps oscillators.
 */
#include "engine/modifiers/animatormdf.h"

#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/noise.h"
#include "engine/modifiers/swingmdf.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objload.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
// A kind outside the four has size 0, which the callers take as no block: the pointer stays null
// and MDF_Animator_ChannelValue gives 0 for that channel.
std::size_t BlockSize(std::int32_t kind)
{
    switch (kind)
    {
    case MDF_CHANNEL_RAMP:
        return sizeof(MDF_RampBlock);
    case MDF_CHANNEL_RANDOM_RAMP:
        return sizeof(MDF_RandomRampBlock);
    case MDF_CHANNEL_NOISE:
        return sizeof(MDF_NoiseBlock);
    case MDF_CHANNEL_OSCILLATOR:
        return sizeof(MDF_OscillatorBlock);
    default:
        return 0;
    }
}

// Start and end are both 0, so the default ramp yields 0. Its period must not be 0, since Timeline
// gives such a ramp no time at all.
MDF_RampBlock DefaultRamp()
{
    return {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0, 0.0f};
}

void* DefaultBlock(std::int32_t kind)
{
    const std::size_t size = BlockSize(kind);
    if (!size)
    {
        return nullptr;
    }
    void* block = MDF_AllocData(size);
    switch (kind)
    {
    case MDF_CHANNEL_RAMP:
        *static_cast<MDF_RampBlock*>(block) = DefaultRamp();
        break;
    case MDF_CHANNEL_RANDOM_RAMP:
        *static_cast<MDF_RandomRampBlock*>(block) = {DefaultRamp(), 0.0f, 1.0f,         0.0f,        1.0f,
                                                     0.0f,          0.0f, {1.0f, 1.0f}, {1.0f, 1.0f}};
        break;
    case MDF_CHANNEL_NOISE:
        *static_cast<MDF_NoiseBlock*>(block) = {0.0f, 1.0f, 1.0f, 1.0f};
        break;
    // Only the oscillator gets here, as unknown kinds have already returned with size 0.
    default:
        static_cast<MDF_OscillatorBlock*>(block)->period = 1.0f;
        static_cast<MDF_OscillatorBlock*>(block)->track.amplitude = 1.0f;
        break;
    }
    return block;
}

// MDF_DestroyData takes a modifier and frees its data, so the block is lent to a temporary one.
// The caller's pointer is left as it was and must be overwritten or dropped.
void FreeBlock(void* block)
{
    if (block)
    {
        MDF_Modifier holder{};
        holder.data = block;
        MDF_DestroyData(&holder);
    }
}

// The owner's current matrix: its second when it has two.
const MATH_Matrix* CurrentMatrix(OBJ_GameObject* owner)
{
    const MATH_Matrix* initial = OBJ_GetInitialMatrix(owner);
    return initial ? initial : &owner->matrices[0];
}

// The reference's matrix wins over the owner's, but only once the reference has been filled in.
// The offset is added to a freshly copied matrix, so taking the rest on every frame does not add
// it up.
void TakeRest(MDF_Modifier* modifier, MDF_AnimatorData* data)
{
    if ((data->flags & MDF_ANIMATOR_REFERENCE) && data->reference)
    {
        data->rest = data->reference->matrices[0];
    }
    else if (modifier->owner)
    {
        data->rest = *CurrentMatrix(modifier->owner);
    }
    if (data->flags & MDF_ANIMATOR_OFFSET)
    {
        data->rest.m[3][0] += data->offset.x;
        data->rest.m[3][1] += data->offset.y;
        data->rest.m[3][2] += data->offset.z;
    }
}

bool Flagged(const MDF_AnimatorData* data, int i)
{
    return data->flags & MDF_Animator_ChannelBit(i);
}

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_AnimatorData*>(MDF_AllocData(sizeof(MDF_AnimatorData)));
    modifier->data = data;
    if (const auto* from = static_cast<const MDF_AnimatorData*>(templateData))
    {
        std::memcpy(data, from, sizeof *data);
        // The copied pointers still belong to the template. They are cleared so that EnsureBlocks
        // allocates separate blocks, whose contents are then copied; otherwise both modifiers
        // would free the same memory.
        std::fill(std::begin(data->blocks), std::end(data->blocks), nullptr);
        MDF_Animator_EnsureBlocks(modifier);
        for (int i = 0; i < MDF_ANIMATOR_CHANNELS; ++i)
        {
            if (data->blocks[i] && from->blocks[i])
            {
                std::memcpy(data->blocks[i], from->blocks[i], BlockSize(data->kinds[i]));
            }
        }
    }
    if (modifier->owner)
    {
        data->rest = *CurrentMatrix(modifier->owner);
    }
    modifier->flags = MDF_FLAG_DISPLAY;
}

void Destroy(MDF_Modifier* modifier)
{
    auto* data = static_cast<MDF_AnimatorData*>(modifier->data);
    if (!data)
    {
        return;
    }
    // The object's removal frees its matrices before its modifiers.
    if (modifier->owner && modifier->owner->matrices)
    {
        modifier->owner->matrices[0] = data->rest;
    }
    // The blocks go before the record, because their pointers are stored in it.
    for (void* block : data->blocks)
    {
        FreeBlock(block);
    }
    MDF_DestroyDataClear(modifier);
}

void ReadRamp(LOA_Cursor* cursor, MDF_RampBlock* ramp)
{
    ramp->start = LOA_ReadFloat(cursor, 0);
    ramp->end = LOA_ReadFloat(cursor, 0);
    ramp->startTime = LOA_ReadFloat(cursor, 0);
    ramp->duration = LOA_ReadFloat(cursor, 0);
    ramp->period = LOA_ReadFloat(cursor, 0);
    ramp->unread = LOA_ReadFloat(cursor, 0);
    ramp->pingPong = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
}

// The ramp's start, end and start time are not in the stream: Redraw draws them from the low and
// high bounds read here.
void ReadRandomRamp(LOA_Cursor* cursor, MDF_RandomRampBlock* block)
{
    block->startLow = LOA_ReadFloat(cursor, 0);
    block->startHigh = LOA_ReadFloat(cursor, 0);
    block->endLow = LOA_ReadFloat(cursor, 0);
    block->endHigh = LOA_ReadFloat(cursor, 0);
    block->startTimeLow = LOA_ReadFloat(cursor, 0);
    block->startTimeHigh = LOA_ReadFloat(cursor, 0);
    block->ramp.duration = LOA_ReadFloat(cursor, 0);
    block->ramp.period = LOA_ReadFloat(cursor, 0);
    block->stored[0] = LOA_ReadFloat(cursor, 0);
    block->stored[1] = LOA_ReadFloat(cursor, 0);
    block->ramp.pingPong = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
}

void ReadChannel(LOA_Cursor* cursor, std::uint32_t version, std::int32_t kind, void* block)
{
    switch (kind)
    {
    case MDF_CHANNEL_RAMP:
        ReadRamp(cursor, static_cast<MDF_RampBlock*>(block));
        break;
    case MDF_CHANNEL_RANDOM_RAMP:
        ReadRandomRamp(cursor, static_cast<MDF_RandomRampBlock*>(block));
        break;
    case MDF_CHANNEL_NOISE:
    {
        auto* noise = static_cast<MDF_NoiseBlock*>(block);
        noise->minimum = LOA_ReadFloat(cursor, 0);
        noise->maximum = LOA_ReadFloat(cursor, 0);
        noise->scale = LOA_ReadFloat(cursor, 0);
        noise->rate = LOA_ReadFloat(cursor, 0);
        break;
    }
    case MDF_CHANNEL_OSCILLATOR:
    {
        auto* oscillator = static_cast<MDF_OscillatorBlock*>(block);
        oscillator->track.amplitude = LOA_ReadFloat(cursor, 0);
        oscillator->period = LOA_ReadFloat(cursor, 0);
        // Version 0 streams have no clock step. Reading one there would take the next field's
        // bytes and shift everything after it.
        if (version != 0)
        {
            oscillator->clockStep = LOA_ReadFloat(cursor, 0);
        }
        oscillator->quarterPeriod = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
        break;
    }
    default:
        break;
    }
}

// Flags come before the channels because a channel whose bit is clear has no bytes in the stream.
// The result is the number of bytes the cursor moved, which depends on the version, the flags and
// the kinds.
std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    auto* data = static_cast<MDF_AnimatorData*>(modifier->data);
    modifier->flags |= MDF_FLAG_DISPLAY;
    const std::uint8_t* begin = cursor->at;
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    data->flags = LOA_ReadInt(cursor, 0);
    if (version > 1)
    {
        const std::uint32_t key = LOA_ReadInt(cursor, 0);
        // Nothing below needs the reference at once: while it is null TakeRest uses the owner's
        // matrix, and Apply takes the rest again on each frame after it is set.
        data->reference = nullptr;
        LOA_AddLoadRequest(key, reinterpret_cast<void**>(&data->reference), OBJ_LoadGameObject, 1);
        LOA_ReadVector(cursor, &data->offset, 0);
    }
    TakeRest(modifier, data);
    for (int i = 0; i < MDF_ANIMATOR_CHANNELS; ++i)
    {
        if (!Flagged(data, i))
        {
            continue;
        }
        data->kinds[i] = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
        // The block may date from Create or an earlier load and may have another kind's size, so
        // it is replaced and not reused.
        FreeBlock(data->blocks[i]);
        const std::size_t size = BlockSize(data->kinds[i]);
        data->blocks[i] = size ? MDF_AllocData(size) : nullptr;
        ReadChannel(cursor, version, data->kinds[i], data->blocks[i]);
    }
    return static_cast<std::uint32_t>(cursor->at - begin);
}

// Maps noise of -1 to low and +1 to high. With low 2, high 6 and noise 0.5 the result is 2 + 1.5 *
// 0.5 * 4 = 5.
float FromNoise(float low, float high, float x)
{
    return low + (MATH_GradientNoise1(x) + 1.0f) * 0.5f * (high - low);
}

// Truncates toward zero, so the result has the sign of x: 7.5 modulo 2 is 7.5 - 2 * 3 = 1.5. The
// divisor must not be 0.
float Modulo(float x, float p)
{
    return x - p * std::trunc(x / p);
}

// Brings the stored time back into the period, then evaluates the ramp. With period 2, a time of
// 2.3 wraps to 0.3; with the clock flag the wrap takes game time instead, so game time 7.5 gives
// 1.5 and ramps of equal period fall into step.
float Timeline(MDF_RampBlock* ramp, bool clock, float t)
{
    // A period of 0 has no timeline.
    if (ramp->period == 0.0f)
    {
        return 0.0f;
    }
    if (ramp->time < 0.0f)
    {
        ramp->time += ramp->period;
    }
    if (ramp->time == 0.0f || ramp->time > ramp->period)
    {
        ramp->time = clock ? Modulo(t, ramp->period) : Modulo(ramp->time, ramp->period);
    }
    return MDF_Animator_Ramp(ramp, ramp->time);
}

// Must run before Timeline in the same evaluation. Both recognise a new cycle by a time of 0 or
// one past the period, and Timeline wraps that time away.
void Redraw(MDF_RandomRampBlock* block, float t)
{
    MDF_RampBlock* ramp = &block->ramp;
    if (ramp->time < 0.0f)
    {
        ramp->time += ramp->period;
    }
    if (ramp->time == 0.0f || ramp->time > ramp->period)
    {
        ramp->startTime = FromNoise(block->startTimeLow, block->startTimeHigh, t);
        // The added constants sample the noise at separate places, so the three draws made at one
        // time t do not simply follow each other.
        ramp->end = FromNoise(block->endLow, block->endHigh, t + 177.0f);
        ramp->start = FromNoise(block->startLow, block->startHigh, t + 354.0f);
    }
}

MDF_AnimatorData* Data(MDF_Modifier* modifier)
{
    return static_cast<MDF_AnimatorData*>(modifier->data);
}

// Apply and Unapply share this test, so a blocked object's ramps stand still and go on from the
// same time later.
bool Suspended(const MDF_Modifier* modifier)
{
    return !modifier->owner || (modifier->owner->secondFlags & OBJ_SF_ACTIVATION_BLOCKED);
}

void Apply(MDF_Modifier* modifier, void*)
{
    MDF_AnimatorData* data = Data(modifier);
    if (Suspended(modifier))
    {
        return;
    }
    // A reference object can move, so the rest matrix follows it on each frame.
    if ((data->flags & MDF_ANIMATOR_REFERENCE) && data->reference)
    {
        TakeRest(modifier, data);
    }
    OBJ_GameObject* object = DISP_CurrentContext && DISP_CurrentContext->currentObject
                                 ? DISP_CurrentContext->currentObject
                                 : modifier->owner;
    MATH_Matrix* r = &object->matrices[0];
    if (data->flags & MDF_ANIMATOR_ROTATION)
    {
        static void (*const kRotation[3])(MATH_Matrix*, float, bool) = {MATH_MatrixRotationX, MATH_MatrixRotationY,
                                                                        MATH_MatrixRotationZ};
        MATH_Matrix m = MATH_IdentityMatrix;
        for (int i = 0; i < 3; ++i)
        {
            if (!Flagged(data, i))
            {
                continue;
            }
            MATH_Matrix turn = MATH_IdentityMatrix;
            data->values[i] = MDF_Animator_ChannelValue(modifier, data, i);
            kRotation[i](&turn, data->values[i], true);
            // The product is written to m, so its old value is copied to keep source and
            // destination apart.
            const MATH_Matrix before = m;
            MATH_MatrixMul(&m, &turn, &before);
        }
        MATH_Matrix placed;
        MATH_MatrixMul(&placed, &m, &data->rest);
        // Only the rotation is taken over; the object's position stays as it is unless a
        // translation channel writes it below.
        MATH_MatrixCopyRotation(r, &placed);
    }
    if (data->flags & MDF_ANIMATOR_TRANSLATION)
    {
        for (int a = 0; a < 3; ++a)
        {
            // An axis without a channel keeps its current position. A flagged one is set to rest
            // plus value, so value 3 over rest 10 gives 13 on every frame.
            if (Flagged(data, 3 + a))
            {
                data->values[3 + a] = MDF_Animator_ChannelValue(modifier, data, 3 + a);
                r->m[3][a] = data->values[3 + a] + data->rest.m[3][a];
            }
        }
        r->flags |= MATH_MF_TRANSLATION;
    }
    if (data->flags & MDF_ANIMATOR_SCALE)
    {
        // Scale channels are factors on the rest scale: rest 2 and value 1.5 give 3. Axes without
        // a channel are set back to the rest scale, unlike in translation.
        MATH_Vector rest;
        MATH_MatrixGetScale(&rest, &data->rest);
        float* s = &rest.x;
        for (int a = 0; a < 3; ++a)
        {
            if (Flagged(data, 6 + a))
            {
                data->values[6 + a] = MDF_Animator_ChannelValue(modifier, data, 6 + a);
                s[a] *= data->values[6 + a];
            }
        }
        MATH_MatrixSetScale(r, &rest);
    }
    OBJ_ComputeLocalMatrix(object);
}

// Time moves on after the pose was built, so the first frame shows the ramp at its starting time.
// Noise keeps no time, and oscillators were already stepped during evaluation.
void Unapply(MDF_Modifier* modifier, void*)
{
    MDF_AnimatorData* data = Data(modifier);
    if (Suspended(modifier))
    {
        return;
    }
    const float s = MDF_GetFrameTime(modifier->owner);
    for (int i = 0; i < MDF_ANIMATOR_CHANNELS; ++i)
    {
        if (data->blocks[i] && Flagged(data, i) &&
            (data->kinds[i] == MDF_CHANNEL_RAMP || data->kinds[i] == MDF_CHANNEL_RANDOM_RAMP))
        {
            // The cast holds for random ramps too, because their ramp is the block's first member.
            static_cast<MDF_RampBlock*>(data->blocks[i])->time += s;
        }
    }
}

void Reinit(MDF_Modifier* modifier)
{
    MDF_AnimatorData* data = Data(modifier);
    MDF_Animator_EnsureBlocks(modifier);
    // Must follow EnsureBlocks, which sets the rest to the owner's second matrix when there is one
    // and would overwrite the reference and offset taken here.
    TakeRest(modifier, data);
    const float s = MDF_GetFrameTime(modifier->owner);
    for (int i = 0; i < MDF_ANIMATOR_CHANNELS; ++i)
    {
        if (data->kinds[i] != MDF_CHANNEL_OSCILLATOR || !data->blocks[i] || !Flagged(data, i))
        {
            continue;
        }
        auto* oscillator = static_cast<MDF_OscillatorBlock*>(data->blocks[i]);
        if (s <= oscillator->period)
        {
            oscillator->track.PhaseFromValue();
            // The track is given a quarter or a half of the period: for period 2 that is 0.5 or 1.
            oscillator->track.Setup(1.0f, 0.0f, 0.0f, oscillator->period * (oscillator->quarterPeriod ? 0.25f : 0.5f));
        }
    }
}
} // namespace

// The i / 3 term skips bits 0, 4 and 8, which are the rotation, translation and scale group flags.
// Channel 4 gives 1 + 4 + 1, bit 6.
std::uint32_t MDF_Animator_ChannelBit(int i)
{
    return 1u << (i / 3 + i + 1);
}

// Existing blocks keep their contents; only flagged channels without one get defaults. It also
// resets the rest matrix for owners that have a second matrix.
void MDF_Animator_EnsureBlocks(MDF_Modifier* modifier)
{
    MDF_AnimatorData* data = Data(modifier);
    for (int i = 0; i < MDF_ANIMATOR_CHANNELS; ++i)
    {
        if (Flagged(data, i) && !data->blocks[i])
        {
            data->blocks[i] = DefaultBlock(data->kinds[i]);
        }
    }
    if (const MATH_Matrix* second = modifier->owner ? OBJ_GetInitialMatrix(modifier->owner) : nullptr)
    {
        data->rest = *second;
    }
}

float MDF_Animator_Ramp(const MDF_RampBlock* ramp, float t)
{
    const float start = ramp->start;
    const float end = ramp->end;
    if (!ramp->pingPong)
    {
        if (t < ramp->startTime)
        {
            return start;
        }
        if (t > ramp->duration || ramp->duration == 0.0f)
        {
            return end;
        }
        // Progress counts from time 0, not from the start time. For 0 to 10 with start time 1 and
        // duration 4, time 0.5 gives 0, time 1 gives 2.5 and time 4 gives 10.
        return start + (end - start) * t / ramp->duration;
    }
    if (t < ramp->startTime || t > ramp->duration || ramp->duration == 0.0f)
    {
        return start;
    }
    // The way out and the way back take half the duration each: for 0 to 10 over 4, times 1, 2 and
    // 3 give 5, 10 and 5.
    const float h = ramp->duration / 2.0f;
    if (t < h)
    {
        return start + (end - start) * 2.0f * t / ramp->duration;
    }
    return end + (start - end) * (t - h) / h;
}

// For ramps and oscillators, a frame longer than the period yields 0, as the cycle is too short to
// follow. The block's type must match the channel's kind.
float MDF_Animator_ChannelValue(MDF_Modifier* modifier, MDF_AnimatorData* data, int i)
{
    void* block = data->blocks[i];
    if (!block)
    {
        return 0.0f;
    }
    const float t = AI_Time_GetGameTime();
    const float s = MDF_GetFrameTime(modifier->owner);
    const bool clock = data->flags & MDF_ANIMATOR_CLOCK;
    switch (data->kinds[i])
    {
    case MDF_CHANNEL_RAMP:
    {
        auto* ramp = static_cast<MDF_RampBlock*>(block);
        return s > ramp->period ? 0.0f : Timeline(ramp, clock, t);
    }
    case MDF_CHANNEL_RANDOM_RAMP:
    {
        auto* random = static_cast<MDF_RandomRampBlock*>(block);
        if (s > random->ramp.period)
        {
            return 0.0f;
        }
        Redraw(random, t);
        return Timeline(&random->ramp, clock, t);
    }
    case MDF_CHANNEL_NOISE:
    {
        const auto* noise = static_cast<const MDF_NoiseBlock*>(block);
        const float frame = TIM_Clock.frameTime;
        // The ratio of the owner's frame time to the global one makes noise run at the owner's
        // pace; a global frame time of 0 would divide by zero, so 1 is used.
        const float k = frame != 0.0f ? s / frame : 1.0f;
        // The multiple of i moves each channel to its own stretch of noise, so equal settings do
        // not give equal values.
        const float n = MATH_GradientNoise1(k * noise->rate * t + 6.11f * static_cast<float>(i));
        // Scale stretches the range above the minimum and the clamp cuts it off: for 0 to 10 with
        // scale 2, noise 0 gives 10, and higher noise stays at 10.
        const float v = noise->minimum + (n + 1.0f) * 0.5f * (noise->maximum - noise->minimum) * noise->scale;
        return std::max(noise->minimum, std::min(v, noise->maximum));
    }
    case MDF_CHANNEL_OSCILLATOR:
    {
        auto* oscillator = static_cast<MDF_OscillatorBlock*>(block);
        if (s > oscillator->period)
        {
            return 0.0f;
        }
        MDF_StepTrack(&oscillator->track, clock ? -std::fabs(oscillator->clockStep) : std::fabs(s), clock);
        return oscillator->track.value;
    }
    default:
        return 0.0f;
    }
}

void MDF_Animator_Register()
{
    MDF_RegisterType({MDF_TYPE_ANIMATOR, Create, Destroy, Apply, Unapply, Load, Reinit, nullptr});
}
