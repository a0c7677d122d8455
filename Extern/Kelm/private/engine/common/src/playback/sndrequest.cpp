/*
 * Shares a limited voice budget among sound requests. The list is kept sorted by priority,
 * loudness and age; Arbitrate walks it from the head, takes voices from requests that no longer
 * fit and starts waiting or new ones that do, through the callbacks given to Attach. A dropped
 * request either waits for a voice or is dead, and a dead one stays in the list until its owner
 * calls Update, IsPlaying or Stop, which frees it. Attach has to come before Add, which uses the
 * callbacks unchecked.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndrequest.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndconvert.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresquery.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"

#include <algorithm>
#include <new>

namespace
{
constexpr std::int32_t kStampLimit = 0x10000000;
constexpr std::int32_t kStampShift = 0x08000000;
constexpr SndReal kUnknown = static_cast<SndReal>(0xFFFF0000); // -1.0

bool IsQuiet(const SndRequest* request)
{
    return request->dropWhenQuiet && request->loudness <= SND_C_QUIET_LEVEL;
}

// Whether e stays ahead of r: higher priority, then louder, then newer.
bool StaysAhead(const SndRequest* e, const SndRequest* r)
{
    if (e->priority != r->priority)
    {
        return e->priority > r->priority;
    }
    if (e->loudness != r->loudness)
    {
        return e->loudness > r->loudness;
    }
    // Among equals the newer one leads, so a new sound can take the voice of an older one.
    return e->stamp > r->stamp;
}
}

void SndRequestList::Clear()
{
    *this = {};
}

bool SndRequestList::Attach(const SndVoiceCallbacks* table, std::uint32_t limit, const std::uint32_t* groupLimits,
                            std::int32_t groupTotal)
{
    if (!table || !table->start || !table->stop || !table->update || !table->pause || !table->resume ||
        !table->status || !table->isPlaying || !table->keepWhenDropped)
    {
        return false;
    }
    callbacks = table;
    ready = 1;
    return SetLimits(limit, groupLimits, groupTotal);
}

bool SndRequestList::SetLimits(std::uint32_t limit, const std::uint32_t* groupLimits, std::int32_t groupTotal)
{
    // Requests hold indexes into the group table, so it is replaced only while the list is empty.
    if (count != 0)
    {
        return false;
    }
    SND_fn_vFreeSnd(groups);
    groups = nullptr;
    groupCount = 0;
    if (groupTotal > 0 && groupLimits)
    {
        groups = static_cast<SndVoiceGroup*>(SND_fn_pvMallocSnd(sizeof(SndVoiceGroup) * std::size_t(groupTotal)));
        for (std::int32_t i = 0; i < groupTotal; ++i)
        {
            groups[i] = {groupLimits[i], 0};
        }
        groupCount = groupTotal;
    }
    voiceLimit = limit;
    return true;
}

void SndRequestList::Free()
{
    SND_fn_vFreeSnd(groups);
    groups = nullptr;
    groupCount = 0;
    ready = 0;
}

SndRequest* SndRequestList::Add(SndResource* resource, void* user, const SndPar& par, std::int32_t priority,
                                std::int32_t dropWhenQuiet)
{
    void* memory;
    try
    {
        memory = SND_fn_pvMallocSnd(sizeof(SndRequest));
    }
    catch (const cvn::MemoryException&)
    {
        return nullptr;
    }
    auto* request = new (memory) SndRequest{};
    // Linked at the tail first because SortInsert begins with Unlink. Unlinking a node that is in
    // no list would set head and tail to null and lose the other requests.
    request->prev = tail;
    request->owner = this;
    (tail ? tail->next : head) = request;
    tail = request;
    ++count;
    request->state = SND_C_REQUEST_NEW;
    request->voice = SND_C_VOICE_NEVER_STARTED;
    request->user = user;
    request->cost = static_cast<std::uint32_t>(SND_fn_lGetVoiceCostSnd(resource));
    request->loudness = SND_fn_rGetNormeSxd(&par);
    // Keeps the stamps from overflowing. At the limit a stamp of 0x0FFFFFFF becomes 0x07FFFFFF,
    // still below the new counter 0x08000000; stamps below the shift meet at 0 and lose their
    // order.
    if (stampCounter >= kStampLimit)
    {
        for (SndRequest* r = head; r; r = r->next)
        {
            r->stamp = std::max(r->stamp - kStampShift, 0);
        }
        stampCounter = kStampShift;
    }
    request->stamp = stampCounter++;
    request->priority = priority;
    request->dropWhenQuiet = dropWhenQuiet;
    request->resource = resource;
    request->parameters = par;
    request->paused = 0;
    request->group = callbacks->group ? callbacks->group(request, user) : 0;
    SortInsert(request);
    Arbitrate();
    // Of the outcomes of the arbitration only a failed start gives null. A request that was
    // dropped for lack of room is still returned, waiting or dead.
    if (request->voice == SND_C_VOICE_FAILED)
    {
        Release(request);
        return nullptr;
    }
    return request;
}

bool SndRequestList::Update(SndRequest* request, const SndPar& par)
{
    switch (request->state)
    {
    case SND_C_REQUEST_PLAYING:
        if (!callbacks->update(request->voice, request->user, &par))
        {
            Release(request);
            return false;
        }
        break;
    // A waiting request still takes the new parameters, since a later start uses them.
    case SND_C_REQUEST_WAITING:
        break;
    case SND_C_REQUEST_DEAD:
        Release(request);
        return false;
    default:
        return false;
    }
    request->parameters = par;
    request->loudness = SND_fn_rGetNormeSxd(&par);
    // Only the order changes here; voices change hands at the next Arbitrate.
    SortInsert(request);
    return true;
}

bool SndRequestList::IsPlaying(SndRequest* request)
{
    switch (request->state)
    {
    case SND_C_REQUEST_PLAYING:
        if (!callbacks->isPlaying(request->voice, request->user))
        {
            Release(request);
            return false;
        }
        return true;
    case SND_C_REQUEST_WAITING:
        return true;
    case SND_C_REQUEST_DEAD:
        Release(request);
        return false;
    default:
        return false;
    }
}

void SndRequestList::Stop(SndRequest* request)
{
    if (request->state == SND_C_REQUEST_PLAYING)
    {
        callbacks->stop(request->voice, request->user, 1);
    }
    Release(request);
}

void SndRequestList::Pause(SndRequest* request)
{
    // Arbitrate reads this flag, so a paused request that is waiting is not started until it is
    // resumed.
    request->paused = 1;
    if (request->state == SND_C_REQUEST_PLAYING)
    {
        callbacks->pause(request->voice, request->user);
    }
}

void SndRequestList::Resume(SndRequest* request)
{
    request->paused = 0;
    if (request->state == SND_C_REQUEST_PLAYING)
    {
        callbacks->resume(request->voice, request->user);
    }
}

SndReal SndRequestList::GetStatus(SndRequest* request)
{
    return request->state == SND_C_REQUEST_PLAYING ? callbacks->status(request->voice, request->user) : kUnknown;
}

// Voices are taken away in a first pass and given out in a second, so the stop calls come before
// the new starts. With a limit of 3 and costs 2, 2 and 1 in list order, the first pass keeps the
// first and third (2 + 1) and drops the second.
void SndRequestList::Arbitrate()
{
    for (std::int32_t i = 0; i < groupCount; ++i)
    {
        groups[i].used = 0;
    }
    std::uint32_t total = 0;
    for (SndRequest* r = head; r; r = r->next)
    {
        if (r->state == SND_C_REQUEST_DEAD)
        {
            continue;
        }
        SndVoiceGroup* group = GroupOf(r);
        if (Fits(r, total) && !IsQuiet(r))
        {
            total += r->cost;
            if (group)
            {
                group->used += r->cost;
            }
            continue;
        }
        const bool dead = callbacks->keepWhenDropped(r->user, r->resource) == 0;
        if (r->state != SND_C_REQUEST_WAITING)
        {
            // A new request can be dropped before it had a voice, so the stop callback must accept
            // SND_C_VOICE_NEVER_STARTED. Its last argument is 1 when the request will not start
            // again.
            callbacks->stop(r->voice, r->user, dead ? 1 : 0);
        }
        r->state = dead ? SND_C_REQUEST_DEAD : SND_C_REQUEST_WAITING;
    }

    for (std::int32_t i = 0; i < groupCount; ++i)
    {
        groups[i].used = 0;
    }
    total = 0;
    for (SndRequest* r = head; r; r = r->next)
    {
        if (r->state == SND_C_REQUEST_DEAD)
        {
            continue;
        }
        // The first living request over the overall limit ends the pass, so a cheaper one further
        // down is not started ahead of it. A full group only skips the request.
        if (std::uint64_t{total} + r->cost > voiceLimit)
        {
            break;
        }
        SndVoiceGroup* group = GroupOf(r);
        if (!Fits(r, total) || IsQuiet(r))
        {
            continue;
        }
        if (r->state != SND_C_REQUEST_PLAYING && !r->paused)
        {
            r->voice = callbacks->start(r->user, r->resource, &r->parameters, r->priority, r->dropWhenQuiet);
            r->state = r->voice == SND_C_VOICE_FAILED ? SND_C_REQUEST_DEAD : SND_C_REQUEST_PLAYING;
        }
        // Only requests that really have a voice use up the budget; a failed start or a paused
        // waiting request leaves room for those below.
        if (r->state == SND_C_REQUEST_PLAYING)
        {
            total += r->cost;
            if (group)
            {
                group->used += r->cost;
            }
        }
    }
}

// Moves an already linked request to its place, before the first entry that does not stay ahead of
// it.
void SndRequestList::SortInsert(SndRequest* request)
{
    Unlink(request);
    SndRequest* e = head;
    while (e && StaysAhead(e, request))
    {
        e = e->next;
    }
    request->owner = this;
    if (!e)
    {
        request->prev = tail;
        request->next = nullptr;
        (tail ? tail->next : head) = request;
        tail = request;
    }
    else
    {
        request->next = e;
        request->prev = e->prev;
        (e->prev ? e->prev->next : head) = request;
        e->prev = request;
    }
    ++count;
}

void SndRequestList::Unlink(SndRequest* request)
{
    (request->prev ? request->prev->next : head) = request->next;
    (request->next ? request->next->prev : tail) = request->prev;
    request->next = nullptr;
    request->prev = nullptr;
    --count;
}

void SndRequestList::Release(SndRequest* request)
{
    Unlink(request);
    SND_fn_vFreeSnd(request);
}

SndVoiceGroup* SndRequestList::GroupOf(const SndRequest* request) const
{
    // A group index from outside the table has no limit of its own.
    return request->group >= 0 && request->group < groupCount ? &groups[request->group] : nullptr;
}

bool SndRequestList::Fits(const SndRequest* request, std::uint32_t total) const
{
    const SndVoiceGroup* group = GroupOf(request);
    // Summed in 64 bits because a 32-bit sum could wrap: 0xFFFFFFFF + 1 would become 0 and seem to
    // fit.
    return std::uint64_t{total} + request->cost <= voiceLimit &&
           (!group || std::uint64_t{group->used} + request->cost <= group->limit);
}
