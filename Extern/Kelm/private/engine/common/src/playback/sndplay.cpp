/*
 * Gives callers handles to running sounds and routes later calls to the player that owns each
 * sound. Starting a resource takes an entry of g_handles, launches the resource by its type and
 * stores the returned record in the entry. Update, pause, resume, stop and status first check the
 * handle with InUse, then call through the row that Operations selects. A random calls back into
 * SND_fn_vPlaySnd for its element, so one audible sound can hold several entries.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndmultilayer.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndrandom.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndsequence.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndswitch.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndsynth.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndthememanager.h"
#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"

#include <cstdio>
#include <utility>

namespace
{
constexpr SndReal kNoStatus = static_cast<SndReal>(0xFFFF0000); // -1.0

SndPlayHandle g_handles[SND_C_PLAY_HANDLES];
bool g_ready = false;
bool g_managerStarted = false;

// One row per resource type: the sound manager's voices, or a container's player.
struct SndTypeOperations
{
    void (*pause)(std::intptr_t record);
    void (*resume)(std::intptr_t record);
    // A 0 means the sound is over: the caller then frees its entry and does not pass this record
    // again. isPlaying follows the same rule.
    std::int32_t (*update)(std::intptr_t record, const SndPar& par, const void* dynamicValues);
    std::int32_t (*stop)(std::intptr_t record);
    SndReal (*status)(std::intptr_t record);
    std::int32_t (*isPlaying)(std::intptr_t record);
};

SndToolVoice* Voice(std::intptr_t record)
{
    return reinterpret_cast<SndToolVoice*>(record);
}

// Adapts the voice functions to the row: the manager's update takes no dynamic values, and its
// stop returns nothing, so the row reports 1.
const SndTypeOperations kManagerRow{
    [](std::intptr_t record) { SND_fn_vPauseVoiceSnd(Voice(record)); },
    [](std::intptr_t record) { SND_fn_vResumeVoiceSnd(Voice(record)); },
    [](std::intptr_t record, const SndPar& par, const void*) {
        return SND_fn_bUpdateVoiceSnd(Voice(record), &par);
    },
    [](std::intptr_t record) -> std::int32_t {
        SND_fn_vStopVoiceSnd(Voice(record));
        return 1;
    },
    [](std::intptr_t record) { return SND_fn_rGetVoiceStatusSnd(Voice(record)); },
    [](std::intptr_t record) { return SND_fn_bIsVoicePlayingSnd(Voice(record)); },
};

// Rows are filled by position in the order of the struct. Pause and resume have the same
// signature, so the compiler would not notice the two being swapped.
const SndTypeOperations kSequenceRow{SND_PauseSequence, SND_ResumeSequence,    SND_UpdateSequence,
                                     SND_StopSequence,  SND_GetSequenceStatus, SND_IsSequencePlaying};
const SndTypeOperations kSwitchRow{SND_PauseSwitch, SND_ResumeSwitch,    SND_UpdateSwitch,
                                   SND_StopSwitch,  SND_GetSwitchStatus, SND_IsSwitchPlaying};
const SndTypeOperations kRandomRow{SND_PauseRandom, SND_ResumeRandom,    SND_UpdateRandom,
                                   SND_StopRandom,  SND_GetRandomStatus, SND_IsRandomPlaying};
const SndTypeOperations kThemeRow{
    SND_PauseTheme,
    SND_ResumeTheme,
    [](std::intptr_t record, const SndPar& par, const void*) { return SND_UpdateTheme(record, par); },
    SND_StopTheme,
    SND_GetThemeStatus,
    SND_IsThemePlaying};
const SndTypeOperations kMultiLayerRow{SND_PauseMultiLayer, SND_ResumeMultiLayer,    SND_UpdateMultiLayer,
                                       SND_StopMultiLayer,  SND_GetMultiLayerStatus, SND_IsMultiLayerPlaying};

// A transition's record is the manager's tool voice whatever its part's type.
const SndTypeOperations& Operations(const SndPlayHandle* handle)
{
    if (handle->kind == 1)
    {
        return kManagerRow;
    }
    switch (handle->resource->type)
    {
    case SND_C_RES_SAMPLE:
    case SND_C_RES_MULTITRACK:
    case SND_C_RES_SILENCE:
    case SND_C_RES_SYNTH:
        return kManagerRow;
    case SND_C_RES_SEQUENCE:
        return kSequenceRow;
    case SND_C_RES_SWITCH:
        return kSwitchRow;
    case SND_C_RES_RANDOM:
        return kRandomRow;
    case SND_C_RES_THEME:
        return kThemeRow;
    default:
        return kMultiLayerRow;
    }
}

// Gives back the entry only; the player's record is not touched, so a sound still running has to
// be stopped first.
void Free(SndPlayHandle* handle)
{
    handle->free = 1;
    handle->check = 0;
}

// Only entries of the table count: a handle is the address of its entry.
bool InUse(const SndPlayHandle* handle)
{
    // The range test comes first and short-circuits, so the fields of a pointer outside the table
    // are not read; SND_C_INVALID_PLAY_HANDLE fails here. The remainder test turns away an address
    // in the middle of an entry.
    const auto at = reinterpret_cast<std::uintptr_t>(handle);
    const auto first = reinterpret_cast<std::uintptr_t>(&g_handles[0]);
    const auto end = reinterpret_cast<std::uintptr_t>(&g_handles[SND_C_PLAY_HANDLES]);
    return at >= first && at < end && (at - first) % sizeof(SndPlayHandle) == 0 && !handle->free &&
           handle->check == SND_C_HANDLE_CHECK;
}

// Takes the first free entry and marks it used before the player is started. That order matters
// because starting a random calls SND_fn_vPlaySnd again for its element: a random playing a sample
// holds two of the 256 entries, and the inner call must not get the outer one's.
SndPlayHandle* Take()
{
    for (SndPlayHandle& handle : g_handles)
    {
        if (handle.free)
        {
            handle = SndPlayHandle{0, 1, 1, 0, SND_C_HANDLE_CHECK, -1, nullptr, 0};
            return &handle;
        }
    }
    SND_fn_vDisplayErrorEx(23, " Too many Voices for SNDPLAY ", 3);
    return nullptr;
}

struct HandleTableStart
{
    // Static storage starts as zero, which reads as free == 0, so without this Take would find the
    // table full before the first init.
    HandleTableStart()
    {
        for (SndPlayHandle& handle : g_handles)
        {
            Free(&handle);
        }
    }
} g_start;
}

extern "C"
{
// Reserves an entry, starts the resource by type, then fills in the entry. A record of -1 is the
// one failure signal for all types, and it sends the entry back to the table.
SndPlayHandle* SND_fn_vPlaySnd(SndResource* resource, std::int32_t link, const SndPar* par, std::int32_t priority,
                               std::int32_t drop, const void* dynamicValues)
{
    if (!resource->loaded)
    {
        char text[64];
        std::snprintf(text, sizeof text, "The sound resource 0x%x is not loaded.", resource->id);
        SND_fn_vDisplayErrorEx(8, text, 3);
        return SND_C_INVALID_PLAY_HANDLE;
    }
    SndPlayHandle* handle = Take();
    if (handle == nullptr)
    {
        return SND_C_INVALID_PLAY_HANDLE;
    }
    // Stays -1 in the branches that only report an error, so they end in the same cleanup as a
    // failed start.
    std::intptr_t record = -1;
    switch (resource->type)
    {
    case SND_C_RES_SAMPLE:
    case SND_C_RES_MULTITRACK:
    case SND_C_RES_SILENCE:
        record = reinterpret_cast<std::intptr_t>(SND_fn_hPlayVoiceSnd(resource, link, par, priority, drop));
        break;
    case SND_C_RES_SEQUENCE:
        record = SND_PlaySequence(resource, *par, priority, drop);
        break;
    case SND_C_RES_SWITCH:
        record = SND_PlaySwitch(link, resource, *par, priority, drop, dynamicValues);
        break;
    case SND_C_RES_RANDOM:
        record = SND_PlayRandom(link, resource, *par, priority, drop, dynamicValues);
        break;
    case SND_C_RES_THEME:
        record = SND_PlayTheme(link, resource, *par, priority, drop);
        break;
    case SND_C_RES_MULTILAYER:
        record = SND_PlayMultiLayer(resource, *par, priority, drop, dynamicValues);
        break;
    case SND_C_RES_SYNTH:
        SND_fn_vDisplayError(29, "Synth resource must receive excitation type at launch of request.");
        break;
    default:
        SND_fn_vDisplayError(24, "Invalid type of ressource in SND_fn_vPlaySnd");
        break;
    }
    if (record == -1)
    {
        Free(handle);
        return SND_C_INVALID_PLAY_HANDLE;
    }
    handle->record = record;
    handle->resource = resource;
    handle->filling = 0;
    return handle;
}

// Starts a voice over a first and an optional next part. The handle gets kind 1 and remembers the
// first part, not the transition resource; SND_SetNextTransition checks the following part against
// it.
SndPlayHandle* SND_fn_vPlayTransitionSnd(SndResource* transition, SndResource* first, SndResource* next,
                                         const SndPar* par, std::int32_t priority, std::int32_t drop, void* value)
{
    constexpr const char* kFirst = "Play fails, first resource 0x%x of transition voice is not loaded.";
    constexpr const char* kNext = "Play fails, next resource 0x%x of transition voice is not loaded.";
    for (const auto& [part, format] : {std::pair{first, kFirst}, std::pair{next, kNext}})
    {
        if (part != nullptr && !part->loaded)
        {
            char text[96];
            std::snprintf(text, sizeof text, format, part->id);
            SND_fn_vDisplayError(8, text);
            return SND_C_INVALID_PLAY_HANDLE;
        }
    }
    SndPlayHandle* handle = Take();
    if (handle == nullptr)
    {
        return SND_C_INVALID_PLAY_HANDLE;
    }
    std::intptr_t record = -1;
    if (first->type == SND_C_RES_SAMPLE || first->type == SND_C_RES_MULTITRACK || first->type == SND_C_RES_SILENCE)
    {
        record = reinterpret_cast<std::intptr_t>(
            SND_fn_hPlayTransitionVoiceSnd(first, next, transition, par, priority, drop, value));
    }
    else
    {
        SND_fn_vDisplayError(24, "");
    }
    if (record == -1)
    {
        Free(handle);
        return SND_C_INVALID_PLAY_HANDLE;
    }
    *handle = SndPlayHandle{0, 1, 0, 1, SND_C_HANDLE_CHECK, record, first, 0};
    return handle;
}

// Works only on a transition handle in use. handle->resource follows the parts as they are handed
// over, so each new part is checked against the one before it.
std::int32_t SND_SetNextTransition(SndPlayHandle* handle, SndResource* next)
{
    if (!InUse(handle) || handle->kind != 1 || next == nullptr)
    {
        return 0;
    }
    char text[128];
    switch (handle->resource->type)
    {
    case SND_C_RES_SAMPLE:
    case SND_C_RES_SILENCE:
        break;
    case SND_C_RES_MULTITRACK:
        if (next->type == SND_C_RES_MULTITRACK && next->multiTrack.channelId != handle->resource->multiTrack.channelId)
        {
            std::snprintf(text, sizeof text,
                          "SetNextTransition fails, next resource 0x%x does not have the same Multitrack Channel "
                          "than the current one.",
                          next->id);
            SND_fn_vDisplayError(8, text);
        }
        break;
    default:
        SND_fn_vDisplayError(24, "");
        handle->resource = next;
        return 0;
    }
    // Stored before the loaded test, so a part that turns out not to be loaded still becomes the
    // one that the next call compares with.
    handle->resource = next;
    if (!next->loaded)
    {
        std::snprintf(text, sizeof text, "SetNextTransition fails, next resource 0x%x is not loaded.", next->id);
        SND_fn_vDisplayError(8, text);
        return 0;
    }
    return SND_fn_bSetNextTransitionSnd(Voice(handle->record), next);
}

std::int32_t SND_fn_vUpdateSnd(SndPlayHandle* handle, const SndPar* par, const void* dynamicValues)
{
    if (!InUse(handle))
    {
        return 0;
    }
    // The active test has to come first: an inactive sound was already stopped by an unload, and a
    // stopped player may have deleted its record, as SND_StopRandom does. Only the entry is left
    // to free.
    if (!handle->active || !Operations(handle).update(handle->record, *par, dynamicValues))
    {
        Free(handle);
        return 0;
    }
    return 1;
}

// Not a plain query: once the sound has ended this frees the entry, so the caller must drop the
// handle after a 0.
std::int32_t SND_fn_vIsSndPlaying(SndPlayHandle* handle)
{
    if (!InUse(handle))
    {
        return 0;
    }
    if (!handle->active || !Operations(handle).isPlaying(handle->record))
    {
        Free(handle);
        return 0;
    }
    return 1;
}

std::int32_t SND_fn_vStopSnd(SndPlayHandle* handle)
{
    if (!InUse(handle))
    {
        return 0;
    }
    const std::int32_t result = handle->active ? Operations(handle).stop(handle->record) : 0;
    Free(handle);
    return result;
}

void SND_fn_vPauseSnd(SndPlayHandle* handle)
{
    if (InUse(handle) && handle->active)
    {
        handle->paused = 1;
        Operations(handle).pause(handle->record);
    }
}

void SND_fn_vResumeSnd(SndPlayHandle* handle)
{
    if (InUse(handle) && handle->active)
    {
        handle->paused = 0;
        Operations(handle).resume(handle->record);
    }
}

SndReal SND_fn_rGetSndStatus(SndPlayHandle* handle)
{
    return InUse(handle) && handle->active ? Operations(handle).status(handle->record) : kNoStatus;
}

// Matches entries by their own resource, which includes the elements of randoms. If a random's
// sample is unloaded, the sample's handle goes inactive, the random's next update gets 0 from it,
// deletes its record and returns 0, and the random's own handle is freed too.
void SND_fn_vStopBeforeUnLoadResSnd(SndResource* resource)
{
    if (!g_ready)
    {
        return;
    }
    for (SndPlayHandle& handle : g_handles)
    {
        if (!handle.free && handle.active && handle.kind == 0 && handle.resource == resource)
        {
            char text[192];
            std::snprintf(text, sizeof text,
                          "WARNING: Resource 0x%x needed to be stopped because an unload needs to be done. The "
                          "gamedata should be modified so that never happens again.",
                          resource->id);
            SND_fn_vDisplayError(8, text);
            // Stopping a random frees its element's entry through SND_fn_vStopSnd while this loop
            // runs. The loop copes because it tests each entry's free flag when it reaches it.
            Operations(&handle).stop(handle.record);
            // The entry stays taken so that Take cannot give it to another sound while the owner
            // still holds the pointer.
            handle.active = 0;
        }
    }
    SND_fn_vStopSynthsOfResourceSnd(resource);
}

// The table is emptied before anything is started. The result tells only about the manager; the
// other steps run in any case, and g_managerStarted lets the shutdown skip a manager that never
// started.
std::int32_t SND_fn_bInitPlaybackSnd(const SndRendererParams* params)
{
    for (SndPlayHandle& handle : g_handles)
    {
        Free(&handle);
    }
    g_managerStarted = SND_fn_bInitManagerSnd(params) != 0;
    SndRollOff rollOff{};
    SND_fn_vGetDefaultRollOff(&rollOff);
    SND_fn_vSetRendererDefaultRollOffSnd(&rollOff);
    SND_CreateThemeManager();
    SND_ClearSequences();
    g_ready = true;
    return g_managerStarted ? 1 : 0;
}

void SND_fn_vDesInitPlaybackSnd()
{
    // The synth requests name voices of the manager: they go first.
    SND_fn_vDesInitSynthSnd();
    SND_DestroyThemeManager();
    SND_ClearSequences();
    if (g_managerStarted)
    {
        SND_fn_vDesInitManagerSnd();
        g_managerStarted = false;
    }
    g_ready = false;
}

void SND_fn_vSynchroPlaybackSnd()
{
    SND_fn_vReArbitrateSnd();
    SND_StepThemePlayers();
}
}

// Sounds stopped by an unload still count until their owners let go, and so do the elements of
// randoms: a random playing a sample counts as 2.
std::int32_t SND_PlayHandlesInUse()
{
    std::int32_t count = 0;
    for (const SndPlayHandle& handle : g_handles)
    {
        count += handle.free ? 0 : 1;
    }
    return count;
}
