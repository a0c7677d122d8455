/*
 * Takes a resource from its descriptor to a usable state and back again. Starting a load opens a
 * renderer transfer for a sample or finishes another type's fix-up on the spot, and a small heap
 * handle carries either outcome to the poll. The resource's loaded word records the result, and
 * unloading clears it. A handle has to be polled until the answer is no longer 2, because that
 * last poll frees it.
 */
#include "Extern/Kelm/private/engine/common/src/resources/sndload.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndfixup.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"

struct SndLoadHandle
{
    SndResource* resource;
    std::int32_t immediate;
    SndSampleTransfer* transfer;
};

extern "C"
{
SndLoadHandle* SND_fn_hStartLoadResSnd(const SndResDescriptor* descriptor, SndResource* resource, const void* data,
                                       std::uint64_t dataBytes, const std::uint8_t* blockBase,
                                       std::uint64_t blockBytes)
{
    SndLoadHandle* handle;
    try
    {
        handle = static_cast<SndLoadHandle*>(SND_fn_pvMallocSnd(sizeof(SndLoadHandle)));
    }
    catch (const cvn::MemoryException&)
    {
        SND_fn_vDisplayErrorEx(10, "Problem while Allocating memory.", 3);
        return SND_C_INVALID_LOAD_HANDLE;
    }
    *handle = SndLoadHandle{resource, 0, nullptr};
    bool started;
    if (descriptor->Type() == SND_C_RES_SAMPLE)
    {
        // A sample skips the fix-up, so its type is set here; unloading tests it to decide whether
        // there is data to release.
        resource->type = SND_C_RES_SAMPLE;
        handle->transfer =
            SND_fn_hCreateTransferSnd(descriptor, resource, static_cast<const std::uint8_t*>(data), dataBytes);
        started = handle->transfer != nullptr;
    }
    else
    {
        resource->loaded = SND_fn_lFixUpResSnd(descriptor, resource, data, blockBase, blockBytes);
        handle->immediate = 1;
        started = resource->loaded != 0;
    }
    if (!started)
    {
        SND_fn_vFreeSnd(handle);
        return SND_C_INVALID_LOAD_HANDLE;
    }
    return handle;
}

std::int32_t SND_fn_lPollLoadResSnd(SndLoadHandle* handle)
{
    if (handle == nullptr || handle == SND_C_INVALID_LOAD_HANDLE)
    {
        return 0;
    }
    // The fix-up already succeeded in the start call, so the first poll answers 3 and transfer,
    // still null, is not stepped.
    if (handle->immediate)
    {
        SND_fn_vFreeSnd(handle);
        return 3;
    }
    const std::int32_t result = SND_fn_lStepTransferSnd(handle->transfer);
    if (result == 2)
    {
        return 2;
    }
    // Only 3 makes the resource usable; any other final answer leaves loaded at 0.
    handle->resource->loaded = result == 3 ? 1 : 0;
    SND_fn_vFreeSnd(handle);
    return result;
}

std::int32_t SND_fn_bLoadResSnd(const SndResDescriptor* descriptor, SndResource* resource, const void* data,
                                std::uint64_t dataBytes, const std::uint8_t* blockBase, std::uint64_t blockBytes)
{
    SndLoadHandle* handle = SND_fn_hStartLoadResSnd(descriptor, resource, data, dataBytes, blockBase, blockBytes);
    if (handle == SND_C_INVALID_LOAD_HANDLE)
    {
        return 0;
    }
    std::int32_t result;
    // Polls without a pause, so the caller's thread is held until the transfer ends. The poll that
    // leaves the loop has freed the handle, which must not be touched below.
    while ((result = SND_fn_lPollLoadResSnd(handle)) == 2)
    {
    }
    return result == 3 ? 1 : 0;
}

void SND_fn_vUnLoadResBinarySnd(SndResource* resource)
{
    // The arrays by type first: the release of a MultiTrack's data clears its type.
    SND_ReleaseFixUp(resource);
    if (resource->type == SND_C_RES_SAMPLE || resource->type == SND_C_RES_MULTITRACK)
    {
        SND_fn_vReleaseResDataSnd(resource);
    }
    resource->loaded = 0;
    resource->type = 0;
}
}
