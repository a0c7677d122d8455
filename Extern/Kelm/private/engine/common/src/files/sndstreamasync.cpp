/*
 * Creates, starts, polls, aborts and destroys streams that read ahead, each backed by either an
 * archive entry or a loose file with its read stream. After creation, a start call sets the range
 * to read. The synch call is then polled until its code says the data has ended, and the handle is
 * destroyed last. Loose streams advance only when the reader is updated, so the calls that start
 * or poll them also update it.
 */
#include "Extern/Kelm/private/engine/common/src/files/sndstreamasync.h"

#include "Extern/Base/common/src/base/asyncreader.h"
#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/filedevice.h"
#include "Extern/Base/common/src/base/filemanager.h"
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "Extern/Base/common/src/base/win32file.h"
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndstring.h"
#include "engine/loading/snddisk.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace
{
constexpr std::uint32_t kTakeWhatIsThereBuffer = 102400;

bool IsValid(const SndStreamAsync* handle)
{
    return handle && handle != SND_kInvalidStreamAsync;
}

// CreateLoose checks this for null. Later calls on a loose handle do not, since such a handle
// exists only after a reader has given it a stream.
cvn::AsyncReader* Reader()
{
    return cvn::AsyncReader::Get();
}

SndStreamAsync* CreateLoose(const char* name, std::uint32_t bufferSize, std::uint8_t waitForAll)
{
    // Slashes are changed in a copy, so the caller's name stays as it was on this path.
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    void* memory = MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(SndStreamAsync));
    SndStreamAsync* handle = new (memory) SndStreamAsync{nullptr, waitForAll, nullptr, nullptr};
    try
    {
        handle->file = FileManager::GetInstance()->Open(path.c_str(), FILE_kRead | FILE_kOpenExisting);
    }
    catch (const cvn::FileException&)
    {
        // Only the handle's memory exists at this point; no file was opened.
        MEM_Free(handle);
        return SND_kInvalidStreamAsync;
    }
    handle->stream = Reader() ? Reader()->CreateStream(handle->file, bufferSize) : nullptr;
    if (!handle->stream)
    {
        // The handle is not returned, so the file it holds must be deleted before its memory is
        // freed.
        delete handle->file;
        MEM_Free(handle);
        return SND_kInvalidStreamAsync;
    }
    return handle;
}

SndStreamAsync* CreateEntry(char* name, std::uint32_t bufferSize, std::uint8_t waitForAll)
{
    auto* handle = new (SND_fn_pvMallocSnd(sizeof(SndStreamAsync))) SndStreamAsync{nullptr, waitForAll, nullptr,
                                                                                   nullptr};
    SND_fn_lStrLwr(name);
    std::replace(name, name + std::strlen(name), '\\', '/');
    handle->entry = SND_Disk_OpenFile(SND_GetMainSoundArchive(), name, bufferSize);
    if (!handle->entry)
    {
        // The main archive wins when both hold the name.
        handle->entry = SND_Disk_OpenFile(SND_GetLocalSoundArchive(), name, bufferSize);
    }
    if (!handle->entry)
    {
        SND_fn_vFreeSnd(handle);
        return SND_kInvalidStreamAsync;
    }
    return handle;
}

// A stream whose data has ended (read whole, cut short or failed) gives nothing more: a request it cannot
// fill ends short instead of waiting for ever.
std::int32_t SynchEntry(SndStreamAsync* handle, std::uint32_t count, void* buffer, std::uint32_t* got)
{
    SND_DiskFile* entry = handle->entry;
    // The bytes of the window not yet handed out; the min keeps the subtraction from wrapping.
    const std::uint32_t left = entry->windowSize - std::min(entry->delivered, entry->windowSize);
    // A wait-for-all poll must not ask for more than can come. With a window of 1000, 900
    // delivered and a count of 256, it asks for 100 and can still be satisfied.
    const std::uint32_t asked = count != 0 && handle->waitForAll ? std::min(count, left) : count;
    const int poll = SND_DiskFile_Poll(entry, asked, buffer, got, handle->waitForAll != 0);
    switch (poll)
    {
    case SND_kPollWindowDone:
        // Compared with the caller's count, not the reduced one: 100 bytes for a request of 256 is
        // reported as ended short.
        return *got < count ? SND_kStreamEndedShort : SND_kStreamDone;
    case SND_kPollShortWindowDone:
        return SND_kStreamEndedShort;
    case SND_kPollNotReady:
        return SND_kStreamNotReady;
    case SND_kPollShort:
        // A short delivery is final only if the stream has ended; otherwise the caller can poll
        // again for the rest.
        return Reader()->HasEnded(entry->stream) ? SND_kStreamEndedShort : SND_kStreamPartial;
    default:
        return SND_kStreamMore;
    }
}

std::int32_t SynchLoose(SndStreamAsync* handle, std::uint32_t count, void* buffer, std::uint32_t* got)
{
    cvn::AsyncReader* reader = Reader();
    cvn::AsyncReadStream* stream = handle->stream;
    // A count of 0 only asks for the state: nothing is read and the buffer is not touched.
    if (count == 0)
    {
        return reader->HasEnded(stream) ? SND_kStreamDone : SND_kStreamMore;
    }
    // What the range can still give; asking more would never be available.
    const std::uint32_t asked = std::min(count, stream->remaining);
    // Holds everything back until the whole amount is there. An ended stream passes through, so
    // its remaining bytes are handed out rather than waited on.
    if (handle->waitForAll && !cvn::AsyncReadStream::HasAvailable(stream, asked) && !reader->HasEnded(stream))
    {
        // Without this update, a caller that only polls would not move the reader forward.
        reader->Update();
        return SND_kStreamNotReady;
    }
    *got = reader->Read(stream, handle->waitForAll ? asked : count, buffer);
    reader->Update();
    // Sampled after the read, so the call that hands out the last bytes can itself report the end.
    const bool ended = reader->HasEnded(stream);
    if (*got < count)
    {
        // Waiting for all, a block is counted as arrived a moment before it can be read: what came is
        // handed out and more follows.
        return ended ? SND_kStreamEndedShort : handle->waitForAll ? SND_kStreamMore : SND_kStreamPartial;
    }
    return ended ? SND_kStreamDone : SND_kStreamMore;
}
}

// Nothing needs setting up here: both arguments are ignored and the answer is success.
extern "C" std::int32_t SND_fn_bInitStreamAsyncSnd(std::int32_t, float)
{
    return 1;
}

extern "C" SndStreamAsync* SND_fn_hCreateStreamAsyncSnd(char* name, std::int32_t bufferSize)
{
    const bool takeWhatIsThere = bufferSize == SND_kStreamTakeWhatIsThere;
    const std::uint8_t waitForAll = takeWhatIsThere ? 0 : 1;
    const std::uint32_t size = takeWhatIsThere ? kTakeWhatIsThereBuffer : static_cast<std::uint32_t>(bufferSize);
    // Once a loose file is found the choice is final: if it fails to open, the archives are not
    // tried.
    if (!SND_IsArchiveOnly() && FileManager::GetInstance()->FileExists(name))
    {
        return CreateLoose(name, size, waitForAll);
    }
    if (!SND_OpenSoundArchives())
    {
        return SND_kInvalidStreamAsync;
    }
    return CreateEntry(name, size, waitForAll);
}

extern "C" void SND_fn_vStartStreamAsyncSnd(SndStreamAsync* handle, std::uint32_t offset, std::uint32_t length)
{
    if (!IsValid(handle))
    {
        return;
    }
    if (handle->entry)
    {
        SND_DiskFile_StartRead(handle->entry, offset, length);
        return;
    }
    Reader()->OpenStream(handle->stream, offset, length);
    // Gets the request moving now instead of at the first synch call.
    Reader()->Update();
}

extern "C" std::int32_t SND_fn_eSynchStreamAsyncSnd(SndStreamAsync* handle, std::uint32_t count, void* buffer,
                                                    std::uint32_t* got)
{
    *got = 0;
    if (!IsValid(handle))
    {
        // An invalid handle looks like data that is still on its way, so callers must check the
        // result of the create call before polling in a loop.
        return SND_kStreamNotReady;
    }
    return handle->entry ? SynchEntry(handle, count, buffer, got) : SynchLoose(handle, count, buffer, got);
}

extern "C" std::int32_t SND_fn_bIsLastStreamAsyncDoneSnd(SndStreamAsync* handle)
{
    if (!IsValid(handle))
    {
        return 0;
    }
    return handle->entry ? SND_DiskFile_IsComplete(handle->entry) : Reader()->IsComplete(handle->stream);
}

// Stops the current range only. The handle keeps its memory and, if loose, its file, so it must
// still be destroyed.
extern "C" void SND_fn_vAbortLastStreamAsyncSnd(SndStreamAsync* handle)
{
    if (!IsValid(handle))
    {
        return;
    }
    if (handle->entry)
    {
        SND_DiskFile_Abort(handle->entry);
        return;
    }
    Reader()->CloseStream(handle->stream);
}

extern "C" void SND_fn_vDestroyStreamAsyncSnd(SndStreamAsync* handle)
{
    if (!IsValid(handle))
    {
        return;
    }
    if (handle->entry)
    {
        SND_DiskFile_Close(handle->entry);
        MEM_Free(handle->entry);
    }
    else
    {
        // The stream reads from the file, so it is destroyed first.
        Reader()->DestroyStream(handle->stream);
        delete handle->file;
    }
    MEM_Free(handle);
}

std::uint64_t SND_GetStreamAsyncSize(const SndStreamAsync* handle)
{
    if (!IsValid(handle))
    {
        return 0;
    }
    // Returned in 64 bits, so the size of a large loose file is not cut.
    return handle->entry ? handle->entry->size : handle->file->GetSize();
}
