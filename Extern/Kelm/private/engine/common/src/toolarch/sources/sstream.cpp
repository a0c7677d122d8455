/*
 * Reads a resource's bytes from its file through asynchronous streams, and picks between this
 * source and the memory one. OpenStream starts the loading stream and takes one of the library's
 * stream slots; when its read-ahead is complete, ReadFrom moves it to the draining place, gives
 * back the slot and reports the near end, so the next part can be opened while the rest of this
 * one is played. ReadBytes empties the draining stream before it touches the loading one, which
 * keeps the parts in order. The slot count is shared by all nodes.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sstream.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/directories/sndfilename.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndstreamasync.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/smemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Touched only under the tool mutex.
std::int32_t g_activeStreams = 0;
constexpr std::uint32_t kDefaultBufferSize = 65536;
} // namespace

std::int32_t SND_GetActiveStreamCount()
{
    return g_activeStreams;
}

SStream::SStream() : loadingStream(SND_kInvalidStreamAsync), drainingStream(SND_kInvalidStreamAsync)
{
}

SStream::~SStream()
{
    for (SndStreamAsync* stream : {loadingStream, drainingStream})
    {
        // A node may be destroyed in the middle of a part, so pending read-ahead is aborted before
        // its handle goes.
        if (stream != SND_kInvalidStreamAsync)
        {
            SND_fn_vAbortLastStreamAsyncSnd(stream);
            SND_fn_vDestroyStreamAsyncSnd(stream);
        }
    }
    GiveBackSlot();
}

void SStream::GiveBackSlot()
{
    // The flag makes a second call harmless: the slot returned at the hand-over to draining is not
    // counted down again by the destructor.
    if (holdsStreamSlot)
    {
        --g_activeStreams;
        holdsStreamSlot = false;
    }
}

std::int32_t SStream::GetPosByte()
{
    return state == SND_kNodeEnded ? SND_kPositionEnded : static_cast<std::int32_t>(bytesDelivered);
}

int SStream::OpenStream(const SndDataBlock& block)
{
    if (loadingStream != SND_kInvalidStreamAsync)
    {
        return 0;
    }
    if (g_activeStreams >= SND_fn_lGetMaxStreamCount())
    {
        SND_fn_vDisplayErrorEx(8, "Too Many Streaming ::SStream", 3);
        return 0;
    }
    // The name may fill its field without a terminator.
    char name[sizeof block.fileName + 1] = {};
    std::memcpy(name, block.fileName, sizeof block.fileName);
    if (!SND_IsContainedName(name))
    {
        return 0;
    }
    char path[256];
    SND_fn_vResolveFileName(name, path, 255);
    // Blocks that carry no buffer size read ahead in pieces of the default size.
    const std::uint32_t bufferSize = block.bufferSize != 0 ? block.bufferSize : kDefaultBufferSize;
    SndStreamAsync* handle = SND_fn_hCreateStreamAsyncSnd(path, static_cast<std::int32_t>(bufferSize));
    if (handle == SND_kInvalidStreamAsync)
    {
        return 0;
    }
    loadingStream = handle;
    // The copy includes the added terminator, so the block's name field plus one byte must fit the
    // 64 bytes of the member.
    std::memcpy(fileName, name, sizeof name);
    SND_fn_vStartStreamAsyncSnd(handle, block.fileOffset, block.sizeBytes);
    loadingLength = block.sizeBytes;
    loadingRemaining = block.sizeBytes;
    // Counted only once a handle exists, so the refusals above leave the count as it was;
    // holdsStreamSlot ties this increment to a single decrement.
    ++g_activeStreams;
    holdsStreamSlot = true;
    return 1;
}

// The block is not used here because OpenStream has already started its data. The call must come
// after a successful OpenStream, and answers 0 when no stream is loading.
int SStream::Attach(const SndDataBlock&, SndResource* owner)
{
    resource = owner;
    return loadingStream != SND_kInvalidStreamAsync ? 1 : 0;
}

void SStream::Close(SndStreamAsync*& stream, std::uint32_t& remaining, std::uint32_t& length)
{
    SND_fn_vDestroyStreamAsyncSnd(stream);
    stream = SND_kInvalidStreamAsync;
    remaining = 0;
    length = 0;
    // The position is not cleared here but at the next ReadBytes, so GetPosByte still gives the
    // finished part's byte count until the following part is read.
    restartPending = true;
}

// Reads from either stream; the references let it clear the caller's own members. It asks for no
// more than the part has left: with 4096 requested and 1000 remaining, 1000. Only the loading
// stream holds a slot, hence the flag.
int SStream::ReadFrom(SndStreamAsync*& stream, std::uint32_t& remaining, std::uint32_t& length,
                      SndReadRequest& request, std::uint32_t& produced, bool loading)
{
    const std::int32_t result =
        SND_fn_eSynchStreamAsyncSnd(stream, std::min(request.count, remaining), request.buffer, &produced);
    remaining -= std::min(produced, remaining);
    char text[512];
    switch (result)
    {
    case SND_kStreamMore:
        if (loading && SND_fn_bIsLastStreamAsyncDoneSnd(stream))
        {
            // The draining place is free here, since ReadBytes comes to the loading stream only
            // when nothing drains; otherwise a handle would be overwritten. Clearing the loading
            // place is what lets OpenStream accept the next part.
            drainingStream = stream;
            drainingLength = length;
            drainingRemaining = remaining;
            stream = SND_kInvalidStreamAsync;
            remaining = 0;
            length = 0;
            GiveBackSlot();
            return SND_kReadNearEnd;
        }
        return SND_kReadMore;
    case SND_kStreamNotReady:
        return SND_kReadNotReady;
    case SND_kStreamDone:
        break;
    case SND_kStreamEndedShort:
        std::snprintf(text, sizeof text, "End of file %s occured too soon (file is probably corrupted).", fileName);
        SND_fn_vDisplayErrorEx(13, text, 3);
        break;
    default:
        std::snprintf(text, sizeof text, "Unexpected error %d while streaming %s.", result, fileName);
        SND_fn_vDisplayErrorEx(13, text, 3);
        break;
    }
    // Normal end, short file and unknown error all finish the part the same way, so a damaged file
    // ends the sound instead of stalling it. A part that ends before any hand-over still holds its
    // slot, which goes back here.
    Close(stream, remaining, length);
    if (loading)
    {
        GiveBackSlot();
    }
    return SND_kReadEndNow;
}

int SStream::ReadBytes(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    produced = 0;
    if (restartPending)
    {
        restartPending = false;
        bytesDelivered = 0;
    }
    if (const int status = StateStatus(); status != SND_kReadMore)
    {
        return status;
    }
    int status = SND_kReadEndNow;
    if (drainingStream != SND_kInvalidStreamAsync)
    {
        status = ReadFrom(drainingStream, drainingRemaining, drainingLength, request, produced, false);
    }
    else if (loadingStream != SND_kInvalidStreamAsync)
    {
        status = ReadFrom(loadingStream, loadingRemaining, loadingLength, request, produced, true);
    }
    bytesDelivered += produced;
    return status;
}

int SND_CreateStreamSource(SSource** out, const SndDataBlock& block, SndResource* resource)
{
    *out = nullptr;
    SStream* node = nullptr;
    try
    {
        node = new SStream;
    }
    catch (const cvn::MemoryException&)
    {
        SND_fn_vDisplayError(0, "SStream Error: Not enough memory to create streaming source.");
        return -1;
    }
    node->resource = resource;
    SSource* made = node;
    if (!node->OpenStream(block))
    {
        SND_DestroyNode(&made);
        return -1;
    }
    *out = made;
    return 0;
}

std::int32_t SND_PrepareNextByteSource(SSource* source, SSource*& nextSource, const SndDataBlock& current,
                                       const void* descriptor, SndResource* owner)
{
    if (!source || !descriptor)
    {
        return 0;
    }
    const auto& block = *static_cast<const SndDataBlock*>(descriptor);
    if (block.streamed == current.streamed)
    {
        // The source must be an SByteSource. A memory source has nothing to prepare and answers 1;
        // a stream source answers 0 while its loading place is taken or no slot is free.
        return static_cast<SByteSource*>(source)->OpenStream(block) != 0 ? 1 : 0;
    }
    if (!nextSource)
    {
        return SND_CreateByteSource(&nextSource, block, owner) == 0 ? 1 : 0;
    }
    return 1;
}

int SND_CreateByteSource(SSource** out, const SndDataBlock& block, SndResource* resource)
{
    return block.streamed == 0 ? SND_CreateMemorySource(out, block, resource)
                               : SND_CreateStreamSource(out, block, resource);
}

bool SND_InitStreamLayer()
{
    // The stream time is 16.16 fixed point and one is added to it: 131072, which is 2.0, becomes
    // 3.0.
    const float time = static_cast<float>((SND_fn_lGetStreamTime() + 65536.0) / 65536.0);
    return SND_fn_bInitStreamAsyncSnd(SND_fn_lGetMaxStreamCount(), time) != 0;
}
