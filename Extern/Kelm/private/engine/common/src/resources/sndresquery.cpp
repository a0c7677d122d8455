/*
 * Answers questions about a resource by switching on its type and, for containers, by recursing
 * into the children. The play mode and the render flags share one child walker, while the duration
 * follows only a multilayer's single layer. Each recursion carries a depth that starts at 0 in the
 * public function and ends in a neutral answer when it grows too large. Nothing here changes a
 * resource; the streamed and sub-block questions read the stored descriptor instead of the record.
 */
#include "Extern/Kelm/private/engine/common/src/resources/sndresquery.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsamplequery.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The test is depth > 16, so the resource asked about (depth 0) and sixteen levels below it are
// examined; level 17 gets the fallback answer. This is what ends the recursion when children form
// a loop.
constexpr int kDeepest = 16;
// The 32-bit pattern of -65536, which is -1 times the 65536 steps that make one second in 16.16.
constexpr SndReal kNoDuration = static_cast<SndReal>(0xFFFF0000); // -1.0

// Calls visit for every child of a sequence, switch, random or theme.
template <typename Visit>
void ForChildren(const SndResource* r, Visit visit)
{
    // Multilayers are walked too, through the resource of each layer. Children are handed over as
    // they are, null included, so visit has to accept null. Types without children call nothing.
    switch (r->type)
    {
    case SND_C_RES_SEQUENCE:
        for (std::int32_t i = 0; i < r->sequence.elementCount; ++i)
        {
            visit(r->sequence.elements[i]);
        }
        break;
    case SND_C_RES_SWITCH:
        for (std::int32_t i = 0; i < r->switcher.elementCount; ++i)
        {
            visit(r->switcher.elements[i].resource);
        }
        break;
    case SND_C_RES_RANDOM:
        for (std::int32_t i = 0; i < r->random.elementCount; ++i)
        {
            visit(r->random.elements[i].resource);
        }
        break;
    case SND_C_RES_THEME:
        // Only the parts array is walked; the theme's extraPart is not looked at.
        for (std::int32_t i = 0; i < r->theme.partEntryCount; ++i)
        {
            visit(r->theme.parts[i].resource);
        }
        break;
    case SND_C_RES_MULTILAYER:
        for (std::int32_t i = 0; i < r->multiLayer.layerCount; ++i)
        {
            visit(r->multiLayer.layers[i].resource);
        }
        break;
    default:
        break;
    }
}

std::int32_t PlayMode(const SndResource* r, int depth)
{
    if (r == nullptr || depth > kDeepest)
    {
        return 0;
    }
    switch (r->type)
    {
    case SND_C_RES_SAMPLE:
        return r->sample.looping ? 2 : 1;
    case SND_C_RES_MULTITRACK:
        return r->multiTrack.looping ? 2 : 1;
    case SND_C_RES_SILENCE:
    case SND_C_RES_SYNTH:
        return 1;
    case SND_C_RES_SEQUENCE:
        // Sequences and themes answer from their own loop settings, without asking their children.
        return r->sequence.loop ? 2 : 1;
    case SND_C_RES_THEME:
        return r->theme.repeatCount == 0 ? 2 : 1;
    case SND_C_RES_SWITCH:
    case SND_C_RES_RANDOM:
    case SND_C_RES_MULTILAYER:
    {
        // Starting at 1 makes an empty container a one-shot. A looping child outweighs everything
        // else, then an undetermined one: child modes 1, 0, 2 give 2, while 1, 0 give 0.
        std::int32_t mode = 1;
        bool looping = false;
        ForChildren(r, [&](const SndResource* child) {
            const std::int32_t childMode = PlayMode(child, depth + 1);
            looping = looping || childMode == 2;
            mode = childMode == 0 ? 0 : mode;
        });
        return looping ? 2 : mode;
    }
    default:
        return 0;
    }
}

void RenderFlags(const SndResource* r, std::uint32_t* flags, int depth)
{
    if (r == nullptr || depth > kDeepest)
    {
        return;
    }
    switch (r->type)
    {
    case SND_C_RES_SEQUENCE:
    case SND_C_RES_SWITCH:
    case SND_C_RES_RANDOM:
    case SND_C_RES_THEME:
    case SND_C_RES_MULTILAYER:
        // Every child gets the same flags word, so the result gathers over the whole tree. Unlike
        // the play mode, sequences and themes descend here as well.
        ForChildren(r, [&](const SndResource* child) { RenderFlags(child, flags, depth + 1); });
        break;
    default:
        SND_fn_vGetResRenderFlagsSnd(r, flags);
        break;
    }
}
}

extern "C" std::int32_t SND_fn_lGetVoiceCostSnd(const SndResource* resource)
{
    // Children are not counted: a container costs 0 even when it holds samples.
    const std::int32_t type = resource ? resource->type : 0;
    return type == SND_C_RES_SAMPLE || type == SND_C_RES_MULTITRACK || type == SND_C_RES_SYNTH ? 1 : 0;
}

std::int32_t SND_StreamedWord(const SndResDescriptor& descriptor, std::int32_t type)
{
    // The type is passed apart from the descriptor, so the caller chooses which layout the words
    // are read with.
    switch (type)
    {
    case SND_C_RES_SAMPLE:
        return descriptor.Word(36) != 0;
    case SND_C_RES_MULTITRACK:
        return descriptor.Word(44) != 0;
    default:
        return 0;
    }
}

extern "C" std::int32_t SND_fn_bIsStreamedSnd(const SndResDescriptor* descriptor)
{
    return SND_StreamedWord(*descriptor, descriptor->Type());
}

extern "C" void* SND_fn_pGetResDataSnd(const SndResource* resource)
{
    // The loaded word itself becomes the pointer value, so a loaded word of 1 gives address 1. It
    // can be tested against null but must not be dereferenced.
    return resource != nullptr ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(resource->loaded)) : nullptr;
}

extern "C" std::int32_t SND_fn_lGetSubBlockKindSnd(const SndResDescriptor* descriptor)
{
    return SND_DescriptorSubBlockKind(*descriptor);
}

extern "C" std::int32_t SND_fn_lGetPlayModeSnd(const SndResource* resource)
{
    return PlayMode(resource, 0);
}

extern "C" void SND_fn_vGetRenderFlagsSnd(const SndResource* resource, std::uint32_t* flags)
{
    RenderFlags(resource, flags, 0);
}

namespace
{
SndReal Duration(const SndResource* resource, int depth)
{
    if (resource == nullptr || depth > kDeepest)
    {
        return kNoDuration;
    }
    switch (resource->type)
    {
    case SND_C_RES_MULTILAYER:
        // With one layer the answer is that layer's duration; with none or several there is no
        // single length to give.
        return resource->multiLayer.layerCount == 1 ? Duration(resource->multiLayer.layers[0].resource, depth + 1)
                                                    : kNoDuration;
    case SND_C_RES_SAMPLE:
        return SND_GetSampleDuration(resource->sample);
    case SND_C_RES_SEQUENCE:
        return resource->sequence.duration;
    case SND_C_RES_SILENCE:
        return resource->silence.duration;
    case SND_C_RES_THEME:
        return resource->theme.duration;
    case SND_C_RES_MULTITRACK:
    {
        const SndMultiTrack& m = resource->multiTrack;
        // The first track stands for all of them. 96000 frames at 48000 Hz give 96000 * 65536 /
        // 48000 = 131072, which is 2.0 in 16.16; the product needs 64 bits. The zero frequency
        // test has to come before the division.
        return m.trackEntryCount == 0 || m.tracks[0].frequency == 0
                   ? kNoDuration
                   : static_cast<SndReal>(static_cast<std::int64_t>(std::uint64_t{m.tracks[0].frames} * 65536 /
                                                                    m.tracks[0].frequency));
    }
    case SND_C_RES_SWITCH:
    case SND_C_RES_RANDOM:
    case SND_C_RES_SYNTH:
        return kNoDuration;
    // An unknown type is reported, whereas a null resource gets -1.0 silently.
    default:
        SND_fn_vDisplayError(24, "");
        return kNoDuration;
    }
}
}

extern "C" SndReal SND_fn_rGetDurationSnd(const SndResource* resource)
{
    return Duration(resource, 0);
}

// Synths answer with their own channel count and a MultiTrack with the largest count among its
// tracks: 1, 2 and 1 give 2. Containers, silences and null give 0.
extern "C" std::int32_t SND_fn_lGetChannelCountSnd(const SndResource* resource)
{
    if (resource == nullptr)
    {
        return 0;
    }
    if (resource->type == SND_C_RES_SAMPLE)
    {
        return static_cast<std::int32_t>(resource->sample.channels);
    }
    if (resource->type == SND_C_RES_SYNTH)
    {
        return resource->synth.channels;
    }
    std::uint32_t largest = 0;
    if (resource->type == SND_C_RES_MULTITRACK)
    {
        for (std::int32_t i = 0; i < resource->multiTrack.trackEntryCount; ++i)
        {
            largest = std::max(largest, resource->multiTrack.tracks[i].channels);
        }
    }
    // The cap keeps a stored count above INT32_MAX from turning negative in the cast.
    return static_cast<std::int32_t>(std::min<std::uint32_t>(largest, INT32_MAX));
}
