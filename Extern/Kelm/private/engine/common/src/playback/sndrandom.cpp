/*
 * Plays one element of a random resource, chosen by shuffle or by weight. SND_PlayRandom picks
 * once, starts the element through SND_fn_vPlaySnd and keeps the child handle in a heap record;
 * the other calls forward to that handle. The pick history is stored in the resource, so
 * simultaneous plays of one resource share it. Update, IsRandomPlaying and Stop delete the record
 * when the sound is over, and it must not be used after that.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndrandom.h"

#include "Extern/Kelm/private/engine/common/src/playback/sndchildpar.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "platform/crtrand.h"

namespace
{
constexpr std::int32_t kNoPick = -2;
constexpr std::int32_t kSilence = -1;

SndRandomRecord* AsRecord(std::intptr_t record)
{
    return reinterpret_cast<SndRandomRecord*>(record);
}

bool IsValid(const SndRandom& random, std::int32_t index)
{
    return index >= 0 && index < random.elementCount;
}

std::int32_t PickShuffled(SndRandom& random)
{
    if (random.shuffleReset)
    {
        for (std::int32_t i = 0; i < random.elementCount; ++i)
        {
            random.elements[i].played = 0;
        }
        random.picksLeft = random.elementCount;
        random.shuffleReset = 0;
    }
    if (random.picksLeft <= 0)
    {
        return kSilence;
    }
    const SndReal r = SND_RandomFraction(SND_C_ONE);
    std::int32_t k = static_cast<std::int32_t>(static_cast<double>(r) / 65536.0 * random.picksLeft);
    // A fraction of exactly 1 would give k = picksLeft, one past the last: 4 becomes 3.
    if (r == SND_C_ONE)
    {
        --k;
    }
    // A round never starts with the element that ended the previous one.
    if (random.picksLeft == random.elementCount && random.previousPick != kNoPick && k == random.previousPick)
    {
        // All elements are unplayed at this point, so k is also an element index. With 4 elements,
        // 3 wraps to 0; a single element comes back to itself and does repeat.
        k = k + 1 < random.picksLeft ? k + 1 : 0;
    }
    for (std::int32_t i = 0; i < random.elementCount; ++i)
    {
        if (random.elements[i].played)
        {
            continue;
        }
        if (k-- == 0)
        {
            random.elements[i].played = 1;
            if (--random.picksLeft == 0)
            {
                random.previousPick = i;
                random.shuffleReset = 1;
            }
            return i;
        }
    }
    return kSilence;
}

std::int32_t PickWeighted(SndRandom& random)
{
    const SndRandomEntry* elements = random.elements;
    // lastPick is the last real element and survives a silence in between, while previousPick may
    // be silence.
    const std::int32_t excluded =
        IsValid(random, random.lastPick) && elements[random.lastPick].mayRepeat == 0 ? random.lastPick : kNoPick;
    std::int32_t fallback = kNoPick;
    if (IsValid(random, random.previousPick) && elements[random.previousPick].mayRepeat == 0)
    {
        fallback = random.previousPick;
    }
    else if (random.previousPick == kSilence && random.silenceMayRepeat == 0)
    {
        fallback = kSilence;
    }
    SndReal r = SND_RandomFraction(SND_C_ONE);
    std::int32_t pick = kSilence;
    if (r < random.silenceProbability && fallback != kSilence)
    {
        pick = kSilence;
    }
    else
    {
        // Walks the weights until the rest of r is used up. With silence 0.2 and weights 0.5 and
        // 0.3, r = 0.6 leaves 0.4 and picks element 0. If element 0 is excluded, r drops to -0.1
        // and element 1 takes its share.
        r -= random.silenceProbability;
        pick = kNoPick;
        for (std::int32_t i = 0; i < random.elementCount; ++i)
        {
            if (elements[i].weight >= r && i != excluded)
            {
                pick = i;
                break;
            }
            r -= elements[i].weight;
        }
        if (pick == kNoPick)
        {
            // When no weight matched, element 0 is taken, or silence if element 0 was the previous
            // pick and may not repeat.
            pick = fallback == 0 ? kSilence : 0;
        }
    }
    random.previousPick = pick;
    if (pick >= 0)
    {
        random.lastPick = pick;
    }
    return pick;
}
} // namespace

SndReal SND_RandomFraction(SndReal maximum)
{
    return SND_fn_rMulRealRealQuickSnd(SND_fn_rDivRealRealSnd(crt_rand(), 0x7FFF), maximum);
}

std::int32_t SND_PickRandom(SndResource& resource)
{
    SndRandom& random = resource.random;
    if (!random.elements || random.elementCount <= 0)
    {
        return kSilence;
    }
    return random.shuffle ? PickShuffled(random) : PickWeighted(random);
}

std::intptr_t SND_PlayRandom(std::int32_t link, SndResource* resource, const SndPar& par, std::int32_t priority,
                             std::int32_t drop, const void* dynamicValues)
{
    auto* record = new SndRandomRecord{SND_C_INVALID_PLAY_HANDLE, resource, 0};
    const std::int32_t pick = SND_PickRandom(*resource);
    SndResource* element = pick >= 0 ? resource->random.elements[pick].resource : nullptr;
    if (!element)
    {
        // Silence still counts as a successful play: -1 would look like a failed start. The sound
        // then ends at the first update.
        record->nothingChosen = 1;
        return reinterpret_cast<std::intptr_t>(record);
    }
    const SndPar child = SND_ChildPar(par, resource->volume);
    record->handle = SND_fn_vPlaySnd(element, link, &child, priority, drop, dynamicValues);
    if (record->handle == SND_C_INVALID_PLAY_HANDLE)
    {
        delete record;
        return -1;
    }
    return reinterpret_cast<std::intptr_t>(record);
}

std::int32_t SND_UpdateRandom(std::intptr_t handle, const SndPar& par, const void* dynamicValues)
{
    SndRandomRecord* record = AsRecord(handle);
    if (!record->nothingChosen)
    {
        const SndPar child = SND_ChildPar(par, record->resource->volume);
        if (SND_fn_vUpdateSnd(record->handle, &child, dynamicValues))
        {
            return 1;
        }
    }
    // A child that ended has already had its entry freed by the call above; the 0 makes the caller
    // free the random's own entry.
    delete record;
    return 0;
}

std::int32_t SND_IsRandomPlaying(std::intptr_t handle)
{
    SndRandomRecord* record = AsRecord(handle);
    if (!record->nothingChosen && SND_fn_vIsSndPlaying(record->handle))
    {
        return 1;
    }
    delete record;
    return 0;
}

std::int32_t SND_StopRandom(std::intptr_t handle)
{
    SndRandomRecord* record = AsRecord(handle);
    if (!record->nothingChosen)
    {
        SND_fn_vStopSnd(record->handle);
    }
    delete record;
    return 1;
}

void SND_PauseRandom(std::intptr_t handle)
{
    // A silent record holds SND_C_INVALID_PLAY_HANDLE, which SND_fn_vPauseSnd turns away, so
    // nothingChosen need not be tested.
    SND_fn_vPauseSnd(AsRecord(handle)->handle);
}

void SND_ResumeRandom(std::intptr_t handle)
{
    SND_fn_vResumeSnd(AsRecord(handle)->handle);
}

SndReal SND_GetRandomStatus(std::intptr_t handle)
{
    return AsRecord(handle)->nothingChosen ? static_cast<SndReal>(0xFFFF0000)
                                           : SND_fn_rGetSndStatus(AsRecord(handle)->handle);
}
