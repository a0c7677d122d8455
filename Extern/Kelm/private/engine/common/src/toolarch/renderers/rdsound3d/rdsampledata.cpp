// The renderer's side of a sample's data: filling the resource from its descriptor, the buffer pairs made
// in advance, the transfer that makes them a step at a time, and the release.
#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/directories/sndfilename.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndrequest.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tdecoder.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/hwsamplejob.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdcache.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdglobals.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdvoice.h"

#include <algorithm>
#include <cstring>

// Progress of a sample that is prepared over several StepTransfer calls. The block is not copied:
// the sample's data pointer ends up inside it, so it must outlive the sample's use. StepTransfer
// frees this record itself once it reports success or failure.
struct SndSampleTransfer
{
    // Set only while a pair is being made, null otherwise.
    SndHwSampleJob* job;
    SndResDescriptor source;
    SndResource* target;
    const std::uint8_t* block;
    std::uint64_t blockBytes;
    std::uint32_t count; // pairs made so far
    std::int32_t state;
};

namespace
{
// Transfer states.
constexpr std::int32_t kFill = 0;
// Decides between starting another pair and finishing, so a sample that wants no pairs passes
// through here once.
constexpr std::int32_t kNextPair = 1;
constexpr std::int32_t kMakingPair = 2;
constexpr std::int32_t kFailed = 3;
constexpr std::int32_t kDone = 4;

// The buffer size of a sample in memory: its bytes over two stream buffers' durations. Its source gives
// the near-end notice half of that, one stream buffer, before the end: a theme then has its next part
// before this one ends even when a late tick mixes a long stretch at once (a notice that came with the end
// would leave a gap until the manager's next step). A sample shorter than that takes its whole size.
std::uint32_t MemoryBufferBytes(const SndSample& s)
{
    // Also keeps the division below from dividing by zero.
    if (s.block.sizeFrames == 0)
    {
        return 0;
    }
    // One factor is a 16.16 duration and the other a plain integer rate, so the product is a plain
    // frame count: 0.4 seconds at 44100 Hz is about 17640 frames, doubled to about 35280.
    const auto frames =
        2 * static_cast<std::uint64_t>(std::max(
                SND_fn_rMulRealRealSnd(SND_StreamBufferDuration(), static_cast<SndReal>(s.frequency)), 0));
    // Scales frames by the sample's own ratio of bytes to frames, in 64 bits so the product cannot
    // overflow before the division. For 16-bit mono, 35280 frames give 70560 bytes, or the whole
    // size if that is smaller.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(frames * s.block.sizeBytes / s.block.sizeFrames, s.block.sizeBytes));
}

// Copies the descriptor's words into the resource; false, with a report, when one is out of range. Data
// in memory gets no data pointer yet.
bool Fill(const SndResDescriptor& record, SndResource* resource, std::uint64_t blockBytes)
{
    const SndSampleWords w = SND_GetSampleWords(record);
    // Checked before the first write, so a refused descriptor leaves the resource as it was.
    if (!SND_CheckSampleWords(record, w, blockBytes))
    {
        return false;
    }
    resource->id = record.Id();
    resource->type = record.Type();
    resource->volume = record.VolumeOffset();
    SndSample& s = resource->sample;
    s.is3D = w.is3D;
    s.looping = w.looping;
    s.software = w.software;
    s.attackBytes = w.attackBytes;
    s.frequency = w.frequency;
    s.bits = w.bits;
    s.channels = w.channels;
    s.decoder = w.decoder;
    s.pan = w.pan;
    s.reverb = w.reverb;
    s.bytesPerSecond = w.frequency * w.channels * (w.bits / 8);
    // One kind of descriptor counts in bytes, the other brings frame counts of its own. With a
    // shift of 1, 1000 bytes become 500 frames.
    s.attackFrames = w.inKind1 ? w.attackBytes >> w.sampleShift : w.attackFrames;
    s.block.streamed = w.streamed;
    s.block.sizeBytes = w.totalBytes;
    s.block.sizeFrames = w.inKind1 ? w.totalBytes >> w.sampleShift : w.totalFrames;
    if (w.streamed)
    {
        std::memcpy(s.block.fileName, w.fileName, sizeof s.block.fileName);
        s.block.fileOffset = w.dataOffset;
    }
    else
    {
        // Has to come after the frequency and the block sizes, which it reads.
        s.block.bufferSize = MemoryBufferBytes(s);
    }
    return true;
}

// Frees the array along with the pairs in it. The count must cover only entries that were really
// made, as the array is not cleared when it is allocated.
void DestroyPairs(SndSample& s, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        SND_DestroyHwSample(s.pairs[i]);
    }
    SND_fn_vFreeSnd(s.pairs);
    s.pairs = nullptr;
    s.pairCount = 0;
}

void FreeRequests(SndSample& s)
{
    if (s.requests == nullptr)
    {
        return;
    }
    // Ends only because Stop takes the head off the list; a Stop that left it there would loop for
    // good.
    while (s.requests->head != nullptr)
    {
        s.requests->Stop(s.requests->head);
    }
    s.requests->Free();
    SND_fn_vFreeSnd(s.requests);
    s.requests = nullptr;
}

// The data pointer, the voice limit with its request list, and room for the pairs to come.
bool TakeData(const SndResDescriptor& record, SndResource* resource, const std::uint8_t* data)
{
    const SndSampleWords w = SND_GetSampleWords(record);
    SndSample& s = resource->sample;
    s.block.data = const_cast<std::uint8_t*>(data);
    s.voiceLimit = w.voiceLimit;
    // Cleared before anything is allocated, so that the handler below frees just what this call
    // got. ownsData stays 0 until the preparation has succeeded.
    s.pairCount = 0;
    s.pairs = nullptr;
    s.requests = nullptr;
    s.ownsData = 0;
    try
    {
        if (!g_legacy && w.pairs != 0)
        {
            // The entries start uninitialised; pairCount says how many of them hold a pair.
            s.pairs = static_cast<SndHwSample**>(SND_fn_pvMallocSnd(sizeof(SndHwSample*) * w.pairs));
        }
        // A limit of -1 means unlimited, and such a sample has no request list.
        if (w.voiceLimit != -1)
        {
            s.requests = static_cast<SndRequestList*>(SND_fn_pvMallocSnd(sizeof(SndRequestList)));
            // The memory comes raw, with no constructor run, so it is zeroed and cleared before
            // the callbacks are attached.
            std::memset(static_cast<void*>(s.requests), 0, sizeof(SndRequestList));
            s.requests->Clear();
            s.requests->Attach(SND_RendererVoiceCallbacks(), static_cast<std::uint32_t>(w.voiceLimit),
                               nullptr, 0);
        }
    }
    catch (const cvn::MemoryException&)
    {
        SND_fn_vDisplayErrorEx(10, "Problem while Allocating memory.", 3);
        SND_fn_vFreeSnd(s.pairs);
        SND_fn_vFreeSnd(s.requests);
        // Resets the whole sample, including what Fill wrote, so no half-prepared state is left
        // behind.
        s = SndSample{};
        return false;
    }
    return true;
}

// The pairs the descriptor asks for.
std::uint32_t PairsWanted(const SndResDescriptor& record)
{
    // Must agree with the room that TakeData reserves; in legacy mode both come to none.
    return g_legacy ? 0 : SND_GetSampleWords(record).pairs;
}

// Stops the requests before the pairs are destroyed. The data itself is not freed: the pointer is
// merely dropped, and whoever owns the memory has to have kept it.
void Forget(SndResource* resource)
{
    FreeRequests(resource->sample);
    DestroyPairs(resource->sample, resource->sample.pairCount);
    resource->sample.block.data = nullptr;
}
} // namespace

// Prepares a sample in one call, where StepTransfer spreads the same work out. A streamed sample
// needs no data; one that already has data gets its pointer swapped and keeps its pairs and
// requests; a new one also gets its request list and pairs. When this returns false, the data
// still belongs to the caller.
bool RDSound3D::PrepareSample(const SndResDescriptor& record, SndResource* resource, const std::uint8_t* data,
                             std::uint64_t room, bool owned)
{
    // Read first because it decides, after Fill, whether this is a reload.
    void* const had = resource->sample.block.data;
    if (!Fill(record, resource, room))
    {
        return false;
    }
    SndSample& s = resource->sample;
    if (s.block.streamed)
    {
        resource->loaded = 1;
        return true;
    }
    if (had != nullptr)
    {
        // Frees the old data only if the sample owned it; a pointer into somebody else's block is
        // just replaced.
        if (s.ownsData)
        {
            SND_fn_vFreeSnd(had);
        }
        s.block.data = const_cast<std::uint8_t*>(data);
        s.ownsData = owned ? 1 : 0;
        resource->loaded = 1;
        return true;
    }
    if (!TakeData(record, resource, data))
    {
        return false;
    }
    const std::uint32_t wanted = PairsWanted(record);
    // The count goes up only after a pair has been made, so on a failure Forget destroys the
    // finished pairs and never touches the null entry.
    for (; s.pairCount < wanted; ++s.pairCount)
    {
        s.pairs[s.pairCount] = SND_PrepareHwSampleNow(this, resource, 1);
        if (s.pairs[s.pairCount] == nullptr)
        {
            Forget(resource);
            return false;
        }
    }
    // Ownership passes last. On the failure paths above the flag is still 0, which lets
    // LoadResourceData free the buffer without a double free.
    s.ownsData = owned ? 1 : 0;
    resource->loaded = 1;
    return true;
}

bool RDSound3D::PrepareResource(const SndResDescriptor& record, SndResource* resource,
                                const std::uint8_t* block, std::uint64_t blockBytes)
{
    // An offset beyond the block points nowhere; the fill refuses it before the data is used.
    const std::uint32_t offset = SND_GetSampleWords(record).dataOffset;
    const std::uint8_t* data = block != nullptr && offset <= blockBytes ? block + offset : nullptr;
    // Passed as not owned: the data lies inside the caller's block, which must stay alive while
    // the sample is loaded.
    return PrepareSample(record, resource, data, blockBytes, false);
}

bool RDSound3D::LoadResourceData(const SndResDescriptor& record, SndResource* resource)
{
    const SndSampleWords w = SND_GetSampleWords(record);
    if (w.streamed)
    {
        return PrepareSample(record, resource, nullptr, 0, false);
    }
    // In memory the data begins the buffer: the range it is checked against starts at the file's offset.
    const std::uint64_t room = std::uint64_t{w.dataOffset} + w.totalBytes;
    // Fill checks the same words again, but this check has to come before their size is used to
    // allocate and read.
    if (!SND_CheckSampleWords(record, w, room))
    {
        return false;
    }
    std::uint8_t* data = nullptr;
    try
    {
        // At least one byte is requested, so an empty sample still has a buffer to point to.
        data = static_cast<std::uint8_t*>(SND_fn_pvMallocSnd(std::max<std::uint32_t>(w.totalBytes, 1)));
    }
    catch (const cvn::MemoryException&)
    {
        SND_fn_vDisplayErrorEx(10, "Problem while Allocating memory.", 3);
        return false;
    }
    char path[256];
    SND_fn_vResolveFileName(w.fileName, path, sizeof path);
    if (!SND_fn_bLoadDataInMem(data, w.totalBytes, path, w.dataOffset))
    {
        SND_fn_vDisplayError(13, path);
        SND_fn_vFreeSnd(data);
        return false;
    }
    if (!PrepareSample(record, resource, data, room, true))
    {
        SND_fn_vFreeSnd(data);
        return false;
    }
    return true;
}

void RDSound3D::ReleaseResourceData(SndResource* resource)
{
    SndSample& s = resource->sample;
    // Covers streamed samples and a repeated release, as neither has a data pointer.
    if (s.block.data == nullptr)
    {
        return;
    }
    // Both are saved because Forget clears the pointer; the memory is freed last, once the
    // requests and pairs are gone.
    void* const data = s.block.data;
    const bool owned = s.ownsData != 0;
    Forget(resource);
    s.ownsData = 0;
    if (owned)
    {
        SND_fn_vFreeSnd(data);
    }
    if (cache != nullptr)
    {
        cache->Drop(resource);
    }
}

SndSampleTransfer* RDSound3D::CreateTransfer(const SndResDescriptor& source, SndResource* target,
                                             const std::uint8_t* block, std::uint64_t blockBytes)
{
    try
    {
        auto* transfer = static_cast<SndSampleTransfer*>(SND_fn_pvMallocSnd(sizeof(SndSampleTransfer)));
        *transfer = SndSampleTransfer{nullptr, source, target, block, blockBytes, 0, kFill};
        return transfer;
    }
    catch (const cvn::MemoryException&)
    {
        SND_fn_vDisplayErrorEx(10, "Problem while Allocating memory.", 3);
        return nullptr;
    }
}

// Does one state's work per call. Returns 0 when there is no transfer, 1 on failure, 2 while work
// remains and 3 when done; after 1 or 3 the record is freed and must not be stepped again. With
// two pairs whose jobs each finish in one step, five calls return 2 and the sixth returns 3.
std::int32_t RDSound3D::StepTransfer(SndSampleTransfer* t)
{
    // A pointer with all its bits set counts as no transfer, like null.
    if (t == nullptr || t == reinterpret_cast<SndSampleTransfer*>(~std::uintptr_t{0}))
    {
        return 0;
    }
    SndSample& s = t->target->sample;
    switch (t->state)
    {
    case kFill:
        if (!Fill(t->source, t->target, t->blockBytes))
        {
            t->state = kFailed;
        }
        else if (s.block.streamed)
        {
            t->state = kDone;
        }
        else
        {
            // Fill has already checked the descriptor's words against the block's size, so the
            // offset is applied only after that.
            t->state = TakeData(t->source, t->target, t->block + SND_GetSampleWords(t->source).dataOffset)
                           ? kNextPair
                           : kFailed;
        }
        break;
    case kNextPair:
        if (s.pairCount == PairsWanted(t->source))
        {
            t->state = kDone;
            break;
        }
        t->job = SND_CreateHwSampleJob(SND_GetRenderer(), t->target, 1);
        t->state = t->job != nullptr ? kMakingPair : kFailed;
        break;
    case kMakingPair:
        SND_StepHwSampleJob(t->job);
        if (SND_HwSampleJobStatus(t->job) == SND_C_STEP_DONE)
        {
            // The result is taken before the job is destroyed below; from then on the pair belongs
            // to the sample.
            s.pairs[s.pairCount++] = t->job->result;
            t->state = kNextPair;
        }
        else if (SND_HwSampleJobStatus(t->job) == SND_C_STEP_FAILED)
        {
            t->state = kFailed;
        }
        // The job has ended, one way or the other, so it is released on success and on failure
        // alike.
        if (t->state != kMakingPair)
        {
            SND_DestroyHwSampleJob(t->job);
            t->job = nullptr;
        }
        break;
    default:
        break;
    }
    if (t->state == kFailed)
    {
        // Undoes the pairs made in earlier calls as well, so a failure midway does not leave a
        // partly prepared sample.
        Forget(t->target);
        t->target->loaded = 0;
        SND_fn_vFreeSnd(t);
        return 1;
    }
    if (t->state == kDone)
    {
        t->target->loaded = 1;
        SND_fn_vFreeSnd(t);
        return 3;
    }
    return 2;
}

std::int32_t SND_GetPlatformDigit(char* out)
{
    // Writes a single character without a terminator.
    out[0] = '0';
    return 1;
}

const char* SND_GetProjectName()
{
    RDSound3D* renderer = SND_GetRenderer();
    // Without a renderer the caller gets an empty string, not null.
    return renderer != nullptr ? renderer->projectName : "";
}
