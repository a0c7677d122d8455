/*
 * Plays one child of a switch resource, chosen by comparing a switch value of the parameters with
 * the keys of the elements, and forwards update, poll, stop, pause and resume to that child's play
 * handle. When nothing matches, play still returns a record, marked noChild, and the next poll or
 * update frees it and answers 0. Stop frees the record as well, so a handle is dead after a stop
 * or an answer of 0.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndswitch.h"

#include "Extern/Kelm/private/engine/common/src/playback/sndchildpar.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"

#include <algorithm>

namespace
{
SndSwitchRecord* AsRecord(std::intptr_t record)
{
    return reinterpret_cast<SndSwitchRecord*>(record);
}

// The first element with the key wins when keys repeat; a missing table gives null.
SndResource* FindKey(const SndSwitch& sw, std::int32_t key)
{
    for (std::int32_t i = 0; sw.elements && i < sw.elementCount; ++i)
    {
        if (sw.elements[i].key == key)
        {
            return sw.elements[i].resource;
        }
    }
    return nullptr;
}

// Returns 0 so that callers can free the record and report the end in one statement.
std::int32_t Free(SndSwitchRecord* record)
{
    delete record;
    return 0;
}
} // namespace

SndResource* SND_ResolveSwitch(const SndResource& resource, const SndPar& par, SndReal& volume)
{
    const SndSwitch& sw = resource.switcher;
    // Set before any early return, so the caller gets a volume even when no child is found; it is
    // never below SND_C_SILENCE_DB.
    volume = std::max(resource.volume, SND_C_SILENCE_DB);
    // An index outside the parameter block's values selects nothing.
    if (sw.switchIndex < 0 || sw.switchIndex >= SND_C_SWITCH_VALUES)
    {
        return nullptr;
    }
    SndResource* child = FindKey(sw, par.switchValues[sw.switchIndex]);
    // With keys 3 and 5, defaultKey 5 and a value of 4, the first search fails and the second
    // finds key 5. A defaultKey of -1 means there is no fallback.
    if (!child && sw.defaultKey != -1)
    {
        child = FindKey(sw, sw.defaultKey);
    }
    return child;
}

std::intptr_t SND_PlaySwitch(std::int32_t link, SndResource* resource, const SndPar& par, std::int32_t priority,
                             std::int32_t drop, const void* dynamicValues)
{
    auto* record = new SndSwitchRecord{SND_C_INVALID_PLAY_HANDLE, nullptr, resource, priority, drop, 0, 0};
    record->child = SND_ResolveSwitch(*resource, par, record->volume);
    if (!record->child)
    {
        record->noChild = 1;
        return reinterpret_cast<std::intptr_t>(record);
    }
    const SndPar child = SND_ChildPar(par, record->volume);
    record->handle = SND_fn_vPlaySnd(record->child, link, &child, priority, drop, dynamicValues);
    if (record->handle == SND_C_INVALID_PLAY_HANDLE)
    {
        Free(record);
        return -1;
    }
    return reinterpret_cast<std::intptr_t>(record);
}

std::int32_t SND_UpdateSwitch(std::intptr_t handle, const SndPar& par, const void* dynamicValues)
{
    SndSwitchRecord* record = AsRecord(handle);
    if (record->noChild)
    {
        return Free(record);
    }
    // A switch that is not dynamic keeps the child and volume resolved at play time; a dynamic one
    // resolves both again on each update.
    SndReal volume = record->volume;
    SndResource* child = record->resource->switcher.dynamic ? SND_ResolveSwitch(*record->resource, par, volume)
                                                            : record->child;
    const SndPar childPar = SND_ChildPar(par, volume);
    // Resources are compared, not keys, so a value change between two keys of the same resource
    // does not restart the sound.
    if (child == record->child)
    {
        return SND_fn_vUpdateSnd(record->handle, &childPar, dynamicValues) ? 1 : Free(record);
    }
    // The old child stops before the new one starts. If the new value selects nothing, or the new
    // child fails to play, the record is freed and the switch ends.
    SND_fn_vStopSnd(record->handle);
    if (child)
    {
        record->handle = SND_fn_vPlaySnd(child, -1, &childPar, record->priority, record->drop, dynamicValues);
        record->child = child;
        record->volume = volume;
        if (record->handle != SND_C_INVALID_PLAY_HANDLE)
        {
            return 1;
        }
    }
    return Free(record);
}

std::int32_t SND_IsSwitchPlaying(std::intptr_t handle)
{
    SndSwitchRecord* record = AsRecord(handle);
    if (record->child && !record->noChild && SND_fn_vIsSndPlaying(record->handle))
    {
        return 1;
    }
    return Free(record);
}

std::int32_t SND_StopSwitch(std::intptr_t handle)
{
    SndSwitchRecord* record = AsRecord(handle);
    if (!record->noChild)
    {
        // Without a child the handle was never set to a played sound, so there is nothing to stop.
        SND_fn_vStopSnd(record->handle);
    }
    Free(record);
    return 1;
}

void SND_PauseSwitch(std::intptr_t handle)
{
    if (!AsRecord(handle)->noChild)
    {
        SND_fn_vPauseSnd(AsRecord(handle)->handle);
    }
}

void SND_ResumeSwitch(std::intptr_t handle)
{
    if (!AsRecord(handle)->noChild)
    {
        SND_fn_vResumeSnd(AsRecord(handle)->handle);
    }
}

SndReal SND_GetSwitchStatus(std::intptr_t handle)
{
    return AsRecord(handle)->noChild ? static_cast<SndReal>(0xFFFF0000) : SND_fn_rGetSndStatus(AsRecord(handle)->handle);
}
