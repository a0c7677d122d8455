/*
 * Turns a sound resource into the tool that plays it, chosen by the resource's type number, and
 * finds the data block that describes it. Creation hands over to the factory for that type, while
 * destruction goes through the helper stored in the tool itself, so a caller need not know the
 * tool's class. The start of the layer brings up memory before streams and leaves the streams
 * alone if memory fails.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndtoolfactory.h"

#include "Extern/Kelm/private/engine/common/src/options/sndsystem.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sbytesource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/ctoolmultitrack.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/ctoolsample.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/ctoolsilence.h"

namespace
{
constexpr std::int32_t kTypeSample = 1;
constexpr std::int32_t kTypeMultiTrack = 6;
constexpr std::int32_t kTypeSilence = 8;
} // namespace

const SndDataBlock& SND_DataDescriptor(const SndResource& resource)
{
    // Static because a reference to it is returned; the types without a block share this one
    // zeroed object.
    static const SndDataBlock kNone{};
    switch (resource.type)
    {
    case kTypeSample:
        return resource.sample.block;
    case kTypeMultiTrack:
        return resource.multiTrack.block;
    default:
        return kNone;
    }
}

int SND_CreateMemorySampleTool(CTool** out, const void* partDescriptor, const SndFormat& format,
                               SndResource* resource, const SndPar& params)
{
    *out = nullptr;
    if (!resource)
    {
        return -1;
    }
    switch (resource->type)
    {
    case kTypeSample:
        return partDescriptor
                   ? SND_CreateSampleTool(out, *static_cast<const SndDataBlock*>(partDescriptor), format, resource,
                                          params)
                   : -1;
    case kTypeMultiTrack:
        // With a limit of 8, counts of 1 and 9 give -1 and 8 passes; *out is still null then.
        return partDescriptor && resource->multiTrack.trackCount >= 2 &&
                       resource->multiTrack.trackCount <= static_cast<std::int32_t>(SND_C_MAX_TRACKS)
                   ? SND_CreateMultiTrackTool(out, *static_cast<const SndDataBlock*>(partDescriptor), format,
                                              resource, params)
                   : -1;
    case kTypeSilence:
        // A null descriptor is accepted here, since a silence uses neither it nor params.
        return SND_CreateSilenceTool(out, format, resource);
    default:
        return -1;
    }
}

void SND_DestroyToolVia(CTool** tool)
{
    if (tool != nullptr && *tool != nullptr)
    {
        // The cast is unchecked: the tool must derive from CToolStream.
        static_cast<CToolStream*>(*tool)->destroy(tool);
        *tool = nullptr;
    }
}

bool SND_InitToolLayer()
{
    return SND_fn_bInitMallocSnd() != 0 && SND_InitStreamLayer();
}
