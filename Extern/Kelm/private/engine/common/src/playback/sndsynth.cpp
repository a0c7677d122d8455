/*
 * Turns impact, rolling and scraping excitations into requests on tool voices of the sound
 * manager, where live requests of one key can share a voice. Each request sits in two lists: the
 * global one, and the group of its key, which is created with the first request and removed with
 * the last. A request that loses its voice is only marked done and stays linked until an operation
 * on it, a resource unload or the shutdown frees it, since its holder may still use the pointer.
 * Voices are therefore settled first, and the request is freed afterwards.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndsynth.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanager.h"

#include <cstdio>
#include <new>

namespace
{
// Requests are appended at the tail, so the global list runs from oldest to newest. Both counts
// follow the links and include requests that are done but not yet freed.
struct SynthRequests
{
    SndSynthRequest* head = nullptr;
    SndSynthRequest* tail = nullptr;
    std::int32_t count = 0;
    SndSynthGroup* groupHead = nullptr;
    SndSynthGroup* groupTail = nullptr;
    std::int32_t groupCount = 0;
};

SynthRequests g_synths;

constexpr SndReal kNoPosition = static_cast<SndReal>(0xFFFF0000); // -1.0

// Rejects null and the failure handle only. A pointer to a freed request passes, so holders must
// drop a request once a call has answered 0 or stopped it.
bool Valid(const SndSynthRequest* request)
{
    return request != nullptr && request != SND_C_INVALID_SYNTH_REQUEST;
}

bool HasVoice(const SndToolVoice* voice)
{
    return voice != nullptr && voice != SND_C_INVALID_TOOL_VOICE;
}

SndSynthGroup* FindGroup(std::int32_t key)
{
    for (SndSynthGroup* group = g_synths.groupHead; group != nullptr; group = group->next)
    {
        if (group->key == key)
        {
            return group;
        }
    }
    return nullptr;
}

// Expects a group without requests: any request still in it would keep a dangling group pointer.
void UnlinkGroup(SndSynthGroup* group)
{
    (group->prev != nullptr ? group->prev->next : g_synths.groupHead) = group->next;
    (group->next != nullptr ? group->next->prev : g_synths.groupTail) = group->prev;
    --g_synths.groupCount;
    SND_fn_vFreeSnd(group);
}

// Unlinks the request from its group (an emptied group goes) and from the list, and frees it.
void Free(SndSynthRequest* request)
{
    // The voice is not touched here, so callers must have ended it or marked the request done
    // beforehand.
    if (SndSynthGroup* group = request->group; group != nullptr)
    {
        (request->groupPrev != nullptr ? request->groupPrev->groupNext : group->head) = request->groupNext;
        (request->groupNext != nullptr ? request->groupNext->groupPrev : group->tail) = request->groupPrev;
        if (--group->count == 0)
        {
            UnlinkGroup(group);
        }
    }
    (request->prev != nullptr ? request->prev->next : g_synths.head) = request->next;
    (request->next != nullptr ? request->next->prev : g_synths.tail) = request->prev;
    --g_synths.count;
    SND_fn_vFreeSnd(request);
}

// Every request of the key gives up its voice.
void MarkKeyDone(std::int32_t key)
{
    for (SndSynthRequest* r = g_synths.head; r != nullptr; r = r->next)
    {
        if (r->key == key)
        {
            // The requests are not freed, because their holders still have the pointers; the done
            // flag keeps later calls away from the voice.
            r->done = 1;
            r->voice = SND_C_INVALID_TOOL_VOICE;
        }
    }
}

// A voice whose synth has ended: stopped and freed, and no request of its key keeps it.
void EndVoice(SndToolVoice* voice, std::int32_t key)
{
    // The stop is skipped while the manager is not initialised, but the requests are marked done
    // either way so that none keeps the voice.
    CSndManager& manager = SND_GetManager();
    if (manager.IsInitialised())
    {
        manager.StopSnd(voice);
    }
    MarkKeyDone(key);
}

// Callers that are giving up a request must mark it done first, or it would count as a holder of
// its own voice.
bool HeldByLiveRequest(const SndToolVoice* voice)
{
    for (const SndSynthRequest* r = g_synths.head; r != nullptr; r = r->next)
    {
        if (!r->done && r->voice == voice)
        {
            return true;
        }
    }
    return false;
}

// Whether the request is still wanted: an impact the only live request of its group, a rolling or scraping
// request the newest live one. Done requests wait in the group only until their next operation frees them:
// they do not count.
bool GroupRuleHolds(const SndSynthRequest* request)
{
    const SndSynthRequest* newest = nullptr;
    std::int32_t live = 0;
    for (const SndSynthRequest* r = request->group->head; r != nullptr; r = r->groupNext)
    {
        if (!r->done)
        {
            // Groups grow at the head, so the first live request met is the newest.
            newest = newest != nullptr ? newest : r;
            ++live;
        }
    }
    // If a scrape B joins a live roll A on the same key, the group reads B, A: B is the newest and
    // holds, A does not. An impact in that group would not hold either, since more than one
    // request is live.
    return request->kind == SND_C_SYNTH_IMPACT ? live <= 1 : newest == request;
}

// A live request that is no longer wanted gives its voice up; a voice that no live request holds any more
// is stopped, since nothing would ever stop it.
void FreeUnwanted(SndSynthRequest* request)
{
    // A request that is already done has no voice to settle and is simply freed.
    if (!request->done)
    {
        SndToolVoice* voice = request->voice;
        // Marked done before the search below, so that only other requests can keep the voice
        // alive.
        request->done = 1;
        request->voice = SND_C_INVALID_TOOL_VOICE;
        if (!HeldByLiveRequest(voice))
        {
            EndVoice(voice, request->key);
        }
    }
    Free(request);
}

// The voice a new request of the key and kind takes: that of a live request of the same kind (which then
// gives it up), else that of any live request of the key, else none. A voice whose synth has ended is
// not re-excited: the key starts over with a new one.
SndToolVoice* TakeVoice(std::int32_t key, std::int32_t kind)
{
    SndToolVoice* voice = SND_C_INVALID_TOOL_VOICE;
    bool sameKind = false;
    // Looks for the same kind before anything changes, because the second pass treats the key's
    // requests differently depending on the result.
    for (const SndSynthRequest* r = g_synths.head; r != nullptr && !sameKind; r = r->next)
    {
        sameKind = !r->done && r->key == key && r->kind == kind;
        if (sameKind)
        {
            voice = r->voice;
        }
    }
    for (SndSynthRequest* r = g_synths.head; r != nullptr; r = r->next)
    {
        if (r->done || r->key != key)
        {
            continue;
        }
        // If a roll is live on voice V, a new roll takes V and the old roll becomes done. A new
        // impact also gets V, but through the branch below, and the roll stays live, so both share
        // the voice.
        if (sameKind && r->kind == kind)
        {
            r->done = 1;
            r->voice = SND_C_INVALID_TOOL_VOICE;
        }
        else if (!sameKind && !HasVoice(voice))
        {
            voice = r->voice;
        }
    }
    // A negative answer means the synth has ended. EndVoice then marks all requests of the key
    // done, and the caller is told to start without a voice.
    if (HasVoice(voice) && SND_GetManager().IsSynthExciterPlaying(voice, SND_C_SYNTH_IMPACT) < 0)
    {
        EndVoice(voice, key);
        voice = SND_C_INVALID_TOOL_VOICE;
    }
    return voice;
}

SndSynthRequest* Play(std::int32_t kind, std::int32_t key, SndResource* resource, const SndPar* par,
                      const SndSynthExcitation* data, std::int32_t priority, std::int32_t drop)
{
    // Checked before TakeVoice, so a rejected call leaves the key's existing requests as they
    // were.
    if (resource == nullptr || par == nullptr || data == nullptr)
    {
        return SND_C_INVALID_SYNTH_REQUEST;
    }
    CSndManager& manager = SND_GetManager();
    SndToolVoice* taken = TakeVoice(key, kind);
    // The voice starts before the request is allocated, so each failure further down has to settle
    // the voice as well.
    SndToolVoice* voice = manager.PlaySynth(taken, resource, priority, *par, kind, *data, drop);
    if (voice == SND_C_INVALID_TOOL_VOICE)
    {
        // The requests that gave the voice up no longer own it: nobody would ever stop it.
        if (HasVoice(taken) && !HeldByLiveRequest(taken))
        {
            EndVoice(taken, key);
        }
        return SND_C_INVALID_SYNTH_REQUEST;
    }
    auto* request = static_cast<SndSynthRequest*>(SND_TryAllocSnd(sizeof(SndSynthRequest)));
    SndSynthGroup* group = FindGroup(key);
    // A group is created only once the request exists, so a failed request allocation cannot leave
    // an empty group behind.
    if (request != nullptr && group == nullptr)
    {
        group = static_cast<SndSynthGroup*>(SND_TryAllocSnd(sizeof(SndSynthGroup)));
        if (group != nullptr)
        {
            *group = SndSynthGroup{nullptr, nullptr, 0, key, nullptr, g_synths.groupTail};
            (g_synths.groupTail != nullptr ? g_synths.groupTail->next : g_synths.groupHead) = group;
            g_synths.groupTail = group;
            ++g_synths.groupCount;
        }
    }
    if (request == nullptr || group == nullptr)
    {
        SND_fn_vFreeSnd(request);
        // The voice may be shared, for example when an impact joined a live roll; then it goes on
        // for the roll. Otherwise it is ended here, as no request would be left to stop it.
        if (!HeldByLiveRequest(voice))
        {
            EndVoice(voice, key);
        }
        return SND_C_INVALID_SYNTH_REQUEST;
    }
    *request = SndSynthRequest{0,        0,       kind,          key,         voice,  group,
                               resource, nullptr, g_synths.tail, group->head, nullptr};
    (group->head != nullptr ? group->head->groupPrev : group->tail) = request;
    // The group takes the request at its head, which GroupRuleHolds relies on to find the newest,
    // while the global list takes it at its tail.
    group->head = request;
    ++group->count;
    (g_synths.tail != nullptr ? g_synths.tail->next : g_synths.head) = request;
    g_synths.tail = request;
    ++g_synths.count;
    return request;
}

// Answers 1 while the request lives on and 0 once it has been freed. Null data also gives the
// request up.
std::int32_t UpdateExciter(SndSynthRequest* request, std::int32_t kind, const SndSynthExcitation* data)
{
    if (!Valid(request))
    {
        return 0;
    }
    if (!request->done && data != nullptr)
    {
        CSndManager& manager = SND_GetManager();
        const std::int32_t sounding = manager.IsSynthExciterPlaying(request->voice, kind);
        if (sounding < 0)
        {
            // This marks the request done, so FreeUnwanted below only frees it and does not stop
            // the voice a second time.
            EndVoice(request->voice, request->key);
        }
        else if (sounding == 1 || GroupRuleHolds(request))
        {
            if (manager.UpdateSynthExciter(request->voice, kind, *data))
            {
                return 1;
            }
            // The voice was refused by the manager, so the requests of the key let go of it
            // without a further stop.
            MarkKeyDone(request->key);
        }
    }
    FreeUnwanted(request);
    return 0;
}

// Stops one exciter and leaves the shared voice to the other requests. An answer of 1 means the
// request is still allocated and its holder must keep operating it; 0 means it has been freed.
std::int32_t StopExciter(SndSynthRequest* request, std::int32_t kind)
{
    if (!Valid(request))
    {
        return 0;
    }
    if (!request->done)
    {
        CSndManager& manager = SND_GetManager();
        if (manager.IsSndPlaying(request->voice))
        {
            request->stopped = 1;
            if (manager.StopSynthExciter(request->voice, kind))
            {
                return 1;
            }
        }
        // Reached when the voice has ended or the manager did not accept the stop; no request of
        // the key may use the voice after that.
        MarkKeyDone(request->key);
    }
    Free(request);
    return 0;
}
} // namespace

extern "C" SndSynthRequest* SND_fn_hPlaySynthImpactSnd(std::int32_t key, SndResource* resource,
                                                       const SndPar* par, const SndSynthExcitation* data,
                                                       std::int32_t priority, std::int32_t drop)
{
    return Play(SND_C_SYNTH_IMPACT, key, resource, par, data, priority, drop);
}

extern "C" SndSynthRequest* SND_fn_hPlaySynthRollingSnd(std::int32_t key, SndResource* resource,
                                                        const SndPar* par, const SndSynthExcitation* data,
                                                        std::int32_t priority, std::int32_t drop)
{
    return Play(SND_C_SYNTH_ROLLING, key, resource, par, data, priority, drop);
}

extern "C" SndSynthRequest* SND_fn_hPlaySynthScrapingSnd(std::int32_t key, SndResource* resource,
                                                         const SndPar* par, const SndSynthExcitation* data,
                                                         std::int32_t priority, std::int32_t drop)
{
    return Play(SND_C_SYNTH_SCRAPING, key, resource, par, data, priority, drop);
}

// This poll also cleans up: a request that is done, whose synth has ended, or that is silent and
// no longer wanted by its group is freed before the answer of 0.
extern "C" std::int32_t SND_fn_bIsSynthPlayingSnd(SndSynthRequest* request)
{
    if (!Valid(request))
    {
        return 0;
    }
    if (!request->done)
    {
        const std::int32_t sounding =
            SND_GetManager().IsSynthExciterPlaying(request->voice, SND_C_SYNTH_IMPACT);
        if (sounding < 0)
        {
            EndVoice(request->voice, request->key);
        }
        else if (sounding == 1 || GroupRuleHolds(request))
        {
            return 1;
        }
    }
    FreeUnwanted(request);
    return 0;
}

extern "C" std::int32_t SND_fn_bUpdateSynthSnd(SndSynthRequest* request, const SndPar* par)
{
    if (!Valid(request))
    {
        return 0;
    }
    if (!request->done && par != nullptr)
    {
        // The parameters go to the voice, so requests that share it are all affected by an update
        // through one of them.
        if (SND_GetManager().UpdateSnd(request->voice, *par))
        {
            return 1;
        }
        // The manager freed the voice.
        MarkKeyDone(request->key);
    }
    Free(request);
    return 0;
}

extern "C" std::int32_t SND_fn_bUpdateSynthRollingSnd(SndSynthRequest* request,
                                                      const SndSynthExcitation* data)
{
    return UpdateExciter(request, SND_C_SYNTH_ROLLING, data);
}

extern "C" std::int32_t SND_fn_bUpdateSynthScrapingSnd(SndSynthRequest* request,
                                                       const SndSynthExcitation* data)
{
    return UpdateExciter(request, SND_C_SYNTH_SCRAPING, data);
}

extern "C" std::int32_t SND_fn_bStopSynthRollingSnd(SndSynthRequest* request)
{
    return StopExciter(request, SND_C_SYNTH_ROLLING);
}

extern "C" std::int32_t SND_fn_bStopSynthScrapingSnd(SndSynthRequest* request)
{
    return StopExciter(request, SND_C_SYNTH_SCRAPING);
}

// Ends the whole voice, not one exciter: if an impact and a roll share it, stopping the impact
// silences the roll too, and the roll's request becomes done.
extern "C" void SND_fn_vStopSynthSnd(SndSynthRequest* request)
{
    if (!Valid(request))
    {
        return;
    }
    if (!request->done)
    {
        CSndManager& manager = SND_GetManager();
        // A voice found ended is freed by the test itself.
        if (manager.IsSndPlaying(request->voice))
        {
            manager.StopSnd(request->voice);
        }
        MarkKeyDone(request->key);
    }
    Free(request);
}

extern "C" void SND_fn_vPauseSynthSnd(SndSynthRequest* request)
{
    if (Valid(request) && !request->done)
    {
        // Pausing acts on the voice, so other requests sharing it pause as well.
        SND_GetManager().PauseSnd(request->voice);
    }
}

extern "C" void SND_fn_vResumeSynthSnd(SndSynthRequest* request)
{
    if (Valid(request) && !request->done)
    {
        SND_GetManager().ResumeSnd(request->voice);
    }
}

extern "C" SndReal SND_fn_rGetSynthStatusSnd(SndSynthRequest* request, std::int32_t kind)
{
    if (!Valid(request) || request->done)
    {
        return kNoPosition;
    }
    SndReal position = kNoPosition;
    if (!SND_GetManager().GetSynthExciterPosition(request->voice, kind, &position))
    {
        // Only the voice is given up here. The request stays allocated and done, and its holder's
        // next stop, poll or update frees it.
        EndVoice(request->voice, request->key);
    }
    return position;
}

extern "C" void SND_fn_vStopSynthsOfResourceSnd(SndResource* resource)
{
    for (SndSynthRequest* request = g_synths.head; request != nullptr;)
    {
        // Read before the stop, which frees this request. Other requests of the key are only
        // marked done and stay linked, so the saved pointer remains valid.
        SndSynthRequest* next = request->next;
        // A synth whose grain player loops the sample being unloaded would read freed data.
        if (request->resource == resource ||
            (!request->done && SND_GetManager().SynthPlaysSample(request->voice, resource)))
        {
            char text[192];
            std::snprintf(
                text, sizeof text,
                "WARNING: Resource 0x%x needed to be stopped because an unload needs to be done. The "
                "gamedata should be modified so that never happens again.",
                resource->id);
            SND_fn_vDisplayError(8, text);
            // The stop goes through the normal path, so it ends the shared voice and frees this
            // request; its holder is not told.
            if (request->kind >= SND_C_SYNTH_IMPACT && request->kind <= SND_C_SYNTH_SCRAPING)
            {
                SND_fn_vStopSynthSnd(request);
            }
            else
            {
                request->done = 1;
            }
        }
        request = next;
    }
}

extern "C" void SND_fn_vDesInitSynthSnd()
{
    CSndManager& manager = SND_GetManager();
    // Free unlinks the head each time round, which moves the loop on.
    while (g_synths.head != nullptr)
    {
        SndSynthRequest* request = g_synths.head;
        if (!request->done)
        {
            if (manager.IsSndPlaying(request->voice))
            {
                manager.StopSnd(request->voice);
            }
            // Later requests of the same key are then done, so the loop frees them without
            // stopping the voice again.
            MarkKeyDone(request->key);
        }
        Free(request);
    }
    // Free removes a group along with its last request, so this loop normally finds nothing left.
    while (g_synths.groupHead != nullptr)
    {
        UnlinkGroup(g_synths.groupHead);
    }
}

// Includes done requests that still wait to be freed, so the number can exceed that of the
// sounding synths.
std::int32_t SND_SynthRequestCount()
{
    return g_synths.count;
}

std::int32_t SND_SynthGroupCount()
{
    return g_synths.groupCount;
}
