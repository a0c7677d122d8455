/*
 * Plays a multilayer resource by starting its layers as separate sounds and steering them
 * together. A successful play returns the address of a heap record that holds one play handle per
 * layer, and the other calls take that address back. For each layer a child block is derived from
 * the caller's, then silenced by the condition or shaped by the curves. The record is freed by a
 * stop, or by an update or playing query that finds no layer left, so the handle is dead once
 * either of those returns 0.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndmultilayer.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndchildpar.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"

#include <algorithm>

namespace
{
enum CurveTarget : std::int32_t
{
    kVolume = 0,
    kPitch = 1,
    kPan = 2,
};

// The handle must come from a play that succeeded; the -1 of a failed one is not a record.
SndMultiLayerRecord* AsRecord(std::intptr_t record)
{
    return reinterpret_cast<SndMultiLayerRecord*>(record);
}

// Releases memory only. Layers that may still sound have to go through StopAll first, because
// their handles are lost here.
void Free(SndMultiLayerRecord* record)
{
    delete[] record->handles;
    delete record;
}

void StopAll(SndMultiLayerRecord* record)
{
    for (std::int32_t i = 0; i < record->resource->multiLayer.layerCount; ++i)
    {
        if (record->handles[i] != SND_C_INVALID_PLAY_HANDLE)
        {
            SND_fn_vStopSnd(record->handles[i]);
        }
    }
}

// x as 16.16, wrapping as the 32-bit arithmetic does.
SndReal Fixed(std::int64_t x)
{
    return static_cast<SndReal>(static_cast<std::uint32_t>(x * 65536));
}

// The curve's value at v (already within its x range).
std::int32_t CurveValue(const SndLayerCurve& curve, std::int32_t v)
{
    std::int32_t q = 0;
    // Stops at the first point whose x is at least v, so v lies between points q - 1 and q. Where
    // two points share an x, that x takes the earlier point's value and larger ones start from the
    // later point, which allows a step.
    while (q < curve.pointCount - 1 && curve.points[q].x < v)
    {
        ++q;
    }
    const SndLayerPoint& Q = curve.points[q];
    if (q == 0 || v == Q.x)
    {
        return Q.y;
    }
    const SndLayerPoint& R = curve.points[q - 1];
    // Two points with one x give that point's value: never a division by zero.
    if (R.y == Q.y || R.x == Q.x)
    {
        return Q.y;
    }
    // Pan points hold plain integers, so they are raised to 16.16 for the division and brought
    // back at the end; volume and pitch values are used as they are. For pan from (0, 0) to (100,
    // 127) at v = 50, the slope is 1.27, the product about 63.5 and the result 63.
    const bool pan = curve.target == kPan;
    const SndReal dy = pan ? Fixed(std::int64_t{Q.y} - R.y) : static_cast<SndReal>(Q.y - R.y);
    const SndReal base = pan ? Fixed(R.y) : R.y;
    const SndReal slope = SND_fn_rDivRealRealSnd(dy, Fixed(std::int64_t{Q.x} - R.x));
    // Base plus slope * v minus slope * R.x, summed as unsigned so that an overflow on the way
    // wraps instead of being undefined.
    const SndReal y = static_cast<SndReal>(static_cast<std::uint32_t>(base) +
                                           static_cast<std::uint32_t>(SND_fn_rMulRealRealSnd(slope, Fixed(v))) -
                                           static_cast<std::uint32_t>(SND_fn_rMulRealRealSnd(slope, Fixed(R.x))));
    return pan ? y >> 16 : y;
}
} // namespace

// A conditionSense of 0 wants the bit set, any other value wants it clear. An index outside 0 to
// 31, other than -1, reads as a clear bit. With index 3 and mask 8 the bit is set, so the
// condition holds for sense 0 and fails for sense 1.
bool SND_LayerCondition(const SndLayer& layer, const void* dynamicValues)
{
    if (layer.conditionIndex == -1 || !dynamicValues)
    {
        return true;
    }
    const auto* values = static_cast<const SndDynamicValues*>(dynamicValues);
    const bool bit = layer.conditionIndex >= 0 && layer.conditionIndex < 32 &&
                     (values->conditionMask >> layer.conditionIndex & 1) != 0;
    return bit ? layer.conditionSense == 0 : layer.conditionSense != 0;
}

// The curves act in turn on the same block: volumes are added, pitches multiply and a later pan
// replaces an earlier one, while applied keeps the last value for each target. A false return can
// leave par changed by the curves before the bad one, so the caller should not use it then.
bool fn_bModifyMultiLayerParams(const SndResource*, const SndLayer& layer, SndPar& par, const void* dynamicValues,
                                SndLayerApplied& applied)
{
    if (layer.curveCount <= 0 || !layer.curves)
    {
        return true;
    }
    if (!dynamicValues)
    {
        return false;
    }
    const auto* values = static_cast<const SndDynamicValues*>(dynamicValues);
    for (std::int32_t c = 0; c < layer.curveCount; ++c)
    {
        const SndLayerCurve& curve = layer.curves[c];
        // The parameter indexes the values array below, so this test has to come first.
        if (curve.parameter < 0 || curve.parameter > 31)
        {
            SND_fn_vDisplayError(29, "fn_bModifyMultiLayerParams: Probleme with multilayer, Parameter id is to big");
            return false;
        }
        if (curve.pointCount < 2 || !curve.points)
        {
            SND_fn_vDisplayError(30, "fn_bModifyMultiLayerParams: Number of coordinate should be 2 or greater");
            return false;
        }
        std::int32_t v = values->values[curve.parameter];
        // The points must be sorted by rising x for these two to be the limits. Clamping v to them
        // gives CurveValue the range it expects.
        const std::int32_t lowest = curve.points[0].x;
        const std::int32_t highest = curve.points[curve.pointCount - 1].x;
        if (v < lowest)
        {
            SND_fn_vDisplayErrorEx(
                29,
                "MULTILAYER : The parameter value you try to send is lower than the minimum range value setted in the "
                "multilayer.\nThe sound designer should lower the minimum range in sound editor or a programmer should "
                "fix the bug in the game.\n(Note : the current param value will be set to the minimum range value to "
                "prevent a crash)",
                3);
            v = lowest;
        }
        else if (v > highest)
        {
            SND_fn_vDisplayErrorEx(
                29,
                "MULTILAYER : The parameter value you try to send is higher than the maximum range value setted in the "
                "multilayer.\nThe sound designer should higher the maximum range in sound editor or a programmer "
                "should fix the bug in the game.\n(Note : the current param value will be set to the maximum range "
                "value to prevent a crash)",
                3);
            v = highest;
        }
        const std::int32_t y = CurveValue(curve, v);
        switch (curve.target)
        {
        case kVolume:
            applied.volume = y;
            applied.volumeSet = 1;
            par.volume = SND_AddVolume(par.volume, y);
            break;
        case kPitch:
            applied.pitch = y;
            applied.pitchSet = 1;
            par.pitch = SND_fn_rMulRealRealSnd(par.pitch, y);
            break;
        case kPan:
            applied.pan = y;
            applied.panSet = 1;
            par.pan = static_cast<std::uint8_t>(y);
            // Pan applies to 2-D sounds, so a layer with a pan curve is made one.
            par.flags |= SND_C_PAR_2D;
            break;
        default:
            return false;
        }
    }
    return true;
}

// All or nothing: a layer that fails to start stops those already running and the call returns -1.
// A layer without a resource is skipped and is no failure; if all are like that, a record still
// comes back, and the first update or playing query frees it.
std::intptr_t SND_PlayMultiLayer(SndResource* resource, const SndPar& par, std::int32_t priority, std::int32_t drop,
                                 const void* dynamicValues)
{
    const SndMultiLayer& ml = resource->multiLayer;
    if (ml.layerCount > SND_C_MAX_LAYERS)
    {
        return -1;
    }
    if (ml.layerCount <= 0 || !ml.layers)
    {
        SND_fn_vDisplayErrorEx(30, "\nMULTILAYER : Trying to play a MultiLayer with no layer.\n)", 3);
        return -1;
    }
    auto* record = new SndMultiLayerRecord{new SndPlayHandle*[ml.layerCount], resource, priority};
    // Filled before any layer starts, because StopAll reads every slot after a failure, including
    // those not reached yet.
    std::fill(record->handles, record->handles + ml.layerCount, SND_C_INVALID_PLAY_HANDLE);
    for (std::int32_t i = 0; i < ml.layerCount; ++i)
    {
        const SndLayer& layer = ml.layers[i];
        if (!layer.resource)
        {
            continue;
        }
        SndPar child = SND_ChildPar(par, resource->volume);
        SndLayerApplied applied{};
        bool ok = true;
        if (!SND_LayerCondition(layer, dynamicValues))
        {
            // Started silent, so that it is already running when a later update finds the
            // condition true.
            child.volume = SND_C_SILENCE_DB;
        }
        else
        {
            ok = fn_bModifyMultiLayerParams(resource, layer, child, dynamicValues, applied);
        }
        if (ok)
        {
            record->handles[i] = SND_fn_vPlaySnd(layer.resource, -1, &child, priority, drop, dynamicValues);
        }
        if (!ok || record->handles[i] == SND_C_INVALID_PLAY_HANDLE)
        {
            StopAll(record);
            Free(record);
            return -1;
        }
    }
    return reinterpret_cast<std::intptr_t>(record);
}

// Returns 1 while some layer is alive, and 0 once the record is freed. Each child is rebuilt from
// par, so the effects of curves do not pile up from one update to the next.
std::int32_t SND_UpdateMultiLayer(std::intptr_t handle, const SndPar& par, const void* dynamicValues)
{
    SndMultiLayerRecord* record = AsRecord(handle);
    const SndMultiLayer& ml = record->resource->multiLayer;
    bool any = false;
    for (std::int32_t i = 0; i < ml.layerCount; ++i)
    {
        if (record->handles[i] == SND_C_INVALID_PLAY_HANDLE)
        {
            continue;
        }
        const SndLayer& layer = ml.layers[i];
        SndPar child = SND_ChildPar(par, record->resource->volume);
        SndLayerApplied applied{};
        if (layer.conditionIndex != -1 && dynamicValues && !SND_LayerCondition(layer, dynamicValues))
        {
            child.volume = SND_C_SILENCE_DB;
        }
        else if (!fn_bModifyMultiLayerParams(record->resource, layer, child, dynamicValues, applied))
        {
            // A layer with curves also ends up here when there are no values. The caller's block
            // replaces the child, dropping what SND_ChildPar and any earlier curves had put in.
            child = par;
        }
        if (SND_fn_vUpdateSnd(record->handles[i], &child, dynamicValues))
        {
            any = true;
        }
        else
        {
            // Clearing the slot makes later updates and stops pass over a layer that has ended.
            record->handles[i] = SND_C_INVALID_PLAY_HANDLE;
        }
    }
    if (!any)
    {
        StopAll(record);
        Free(record);
        return 0;
    }
    return 1;
}

// More than a query: when no layer is playing it frees the record, so the handle must not be used
// again after a 0.
std::int32_t SND_IsMultiLayerPlaying(std::intptr_t handle)
{
    SndMultiLayerRecord* record = AsRecord(handle);
    bool any = false;
    for (std::int32_t i = 0; i < record->resource->multiLayer.layerCount; ++i)
    {
        if (record->handles[i] == SND_C_INVALID_PLAY_HANDLE)
        {
            continue;
        }
        if (SND_fn_vIsSndPlaying(record->handles[i]))
        {
            any = true;
        }
        else
        {
            record->handles[i] = SND_C_INVALID_PLAY_HANDLE;
        }
    }
    if (!any)
    {
        Free(record);
        return 0;
    }
    return 1;
}

// Frees the record whether or not a layer is still playing, so this must be the last call with the
// handle.
std::int32_t SND_StopMultiLayer(std::intptr_t handle)
{
    StopAll(AsRecord(handle));
    Free(AsRecord(handle));
    return 1;
}

// Neither clears handles nor frees the record, so the same handle serves for the resume.
void SND_PauseMultiLayer(std::intptr_t handle)
{
    SndMultiLayerRecord* record = AsRecord(handle);
    for (std::int32_t i = 0; i < record->resource->multiLayer.layerCount; ++i)
    {
        SND_fn_vPauseSnd(record->handles[i]);
    }
}

void SND_ResumeMultiLayer(std::intptr_t handle)
{
    SndMultiLayerRecord* record = AsRecord(handle);
    for (std::int32_t i = 0; i < record->resource->multiLayer.layerCount; ++i)
    {
        SND_fn_vResumeSnd(record->handles[i]);
    }
}

// Only a single layer has one status to pass on. Any other count returns the bits 0xFFFF0000,
// which read as -1.0 in 16.16.
SndReal SND_GetMultiLayerStatus(std::intptr_t handle)
{
    SndMultiLayerRecord* record = AsRecord(handle);
    return record->resource->multiLayer.layerCount == 1 ? SND_fn_rGetSndStatus(record->handles[0])
                                                        : static_cast<SndReal>(0xFFFF0000);
}
