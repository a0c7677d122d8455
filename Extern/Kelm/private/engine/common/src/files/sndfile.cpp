/*
 * Blocking open, read, seek and close over one handle type with two kinds of backing. An open
 * takes a loose file when the shell allows it and one exists, and otherwise an entry of the main
 * archive. The handle's own position drives both kinds: reads advance it by what arrived, and
 * seeks clamp it to the size. A loose read opens its range on the stream afresh each time, while
 * an archive entry starts reading at open.
 */
#include "Extern/Kelm/private/engine/common/src/files/sndfile.h"

#include "Extern/Base/common/src/base/asyncreader.h"
#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/filedevice.h"
#include "Extern/Base/common/src/base/filemanager.h"
#include "Extern/Base/common/src/base/win32file.h"
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndstring.h"
#include "engine/loading/snddisk.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace
{
constexpr std::uint32_t kEntryReadAhead = 0x900000;
// The reader's default read-ahead.
constexpr std::uint32_t kDefaultReadAhead = 0xFFFFFFFF;

// Both null and the failed-open value must be caught before a handle is dereferenced.
bool IsValid(const SndFileHandle* handle)
{
    return handle && handle != SND_kInvalidFileHandle;
}

// The loose file's virtual path; false when the name does not fit, rather than opening a cut name.
bool LoosePath(char (&path)[256], const char* name)
{
    // snprintf returns the length the whole name needs, so 255 characters fit and 256 are refused.
    const int written = std::snprintf(path, sizeof path, "%s", name);
    return written >= 0 && static_cast<std::size_t>(written) < sizeof path;
}

// Built in the sound allocator's memory, so it must be released with SND_fn_vFreeSnd and not with
// delete.
SndFileHandle* NewHandle(Win32File* file, SND_DiskFile* entry, cvn::AsyncReadStream* stream)
{
    return new (SND_fn_pvMallocSnd(sizeof(SndFileHandle))) SndFileHandle{file, entry, stream, 0};
}

std::uint32_t EntrySize(const SndFileHandle* handle)
{
    // Positions and counts are 32-bit, so a larger loose file is treated as ending at UINT32_MAX.
    return handle->entry ? handle->entry->size : static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                                     handle->file->GetSize(), UINT32_MAX));
}

SndFileHandle* OpenLoose(const char* path)
{
    Win32File* file;
    try
    {
        file = FileManager::GetInstance()->Open(path, FILE_kRead | FILE_kOpenExisting);
    }
    catch (const cvn::FileException&)
    {
        return SND_kInvalidFileHandle;
    }
    cvn::AsyncReader* reader = cvn::AsyncReader::Get();
    cvn::AsyncReadStream* stream = reader ? reader->CreateStream(file, kDefaultReadAhead) : nullptr;
    if (!stream)
    {
        // No handle will own the file, so it is deleted here.
        delete file;
        return SND_kInvalidFileHandle;
    }
    return NewHandle(file, nullptr, stream);
}

// Until the range has arrived or no more will come; returns what arrived.
std::uint32_t ReadLoose(SndFileHandle* handle, std::uint32_t count, void* destination)
{
    cvn::AsyncReader* reader = cvn::AsyncReader::Get();
    std::uint8_t* out = static_cast<std::uint8_t*>(destination);
    reader->OpenStream(handle->stream, handle->position, count);
    std::uint32_t got = 0;
    for (;;)
    {
        reader->Update();
        got += reader->Read(handle->stream, count - got, out + got);
        // Tested after the read, so bytes that have already arrived are collected before an ended
        // stream stops the loop. A cut or failed stream therefore returns a short count instead of
        // waiting on.
        if (got == count || reader->HasEnded(handle->stream))
        {
            break;
        }
        reader->WaitForData(handle->stream);
    }
    reader->CloseStream(handle->stream);
    return got;
}
}

extern "C" SndFileHandle* SND_fn_hOpenFileReadSnd(char* name)
{
    char path[256];
    if (!LoosePath(path, name))
    {
        return SND_kInvalidFileHandle;
    }
    // The flag is tested first, so archive-only mode does not touch the file system. A loose file
    // that exists but fails to open is not looked for in the archive.
    if (!SND_IsArchiveOnly() && FileManager::GetInstance()->FileExists(path))
    {
        return OpenLoose(path);
    }
    if (!SND_OpenSoundArchives())
    {
        return SND_kInvalidFileHandle;
    }
    SND_fn_lStrLwr(name);
    SND_DiskFile* entry = SND_Disk_OpenFile(SND_GetMainSoundArchive(), name, kEntryReadAhead);
    if (!entry)
    {
        return SND_kInvalidFileHandle;
    }
    SndFileHandle* handle = NewHandle(nullptr, entry, nullptr);
    // Requests the whole entry now, so the first read needs no separate start.
    SND_DiskFile_StartRead(entry, 0, entry->size);
    return handle;
}

extern "C" std::int32_t SND_fn_bTestFileExistSnd(char* name)
{
    std::replace(name, name + std::char_traits<char>::length(name), '\\', '/');
    SND_fn_lStrLwr(name);
    char path[256];
    // A name too long for the buffer is still looked up in the archive here, while the open
    // refuses it.
    if (!SND_IsArchiveOnly() && LoosePath(path, name) && FileManager::GetInstance()->FileExists(path))
    {
        return 1;
    }
    if (!SND_OpenSoundArchives())
    {
        return 0;
    }
    return SND_Disk_FileExists(SND_GetMainSoundArchive(), name);
}

extern "C" std::uint32_t SND_fn_ulReadFileSnd(SndFileHandle* handle, std::uint32_t count, void* destination)
{
    if (!IsValid(handle) || (!handle->entry && !handle->stream))
    {
        return 0;
    }
    const std::uint32_t size = EntrySize(handle);
    // Limits the read to what is left: size 100, position 90 and count 50 give 10. The inner min
    // keeps the subtraction from wrapping if the position lies past the size.
    count = std::min(count, size - std::min(handle->position, size));
    const std::uint32_t got = handle->entry ? SND_DiskFile_Read(handle->entry, count, destination)
                                            : ReadLoose(handle, count, destination);
    handle->position += got;
    return got;
}

extern "C" std::uint32_t SND_fn_ulSeekFileSnd(SndFileHandle* handle, std::int32_t offset, std::int32_t origin)
{
    if (!IsValid(handle) || origin < 0 || origin > 2)
    {
        return 0xFFFFFFFF;
    }
    const std::uint32_t size = EntrySize(handle);
    const std::uint32_t value = static_cast<std::uint32_t>(offset);
    std::uint32_t position = value;
    if (origin == 1)
    {
        // A step back relies on 32-bit wrap-around: from position 10, an offset of -4 gives 6.
        position = handle->position + value;
    }
    else if (origin == 2)
    {
        // The offset counts backwards as a positive number: in 100 bytes, 30 gives 70, 0 gives the
        // end, and 100 or more gives the start.
        position = value < size ? size - value : 0;
    }
    position = std::min(position, size);
    if (handle->entry)
    {
        // The entry keeps a place of its own that has to follow. A loose stream needs nothing
        // here, as its next read opens at handle->position.
        SND_DiskFile_Seek(handle->entry, position, 0);
    }
    handle->position = position;
    return position;
}

extern "C" void SND_fn_vCloseFileSnd(SndFileHandle* handle)
{
    if (!IsValid(handle))
    {
        return;
    }
    if (handle->entry)
    {
        SND_DiskFile_Close(handle->entry);
        SND_fn_vFreeSnd(handle->entry);
    }
    if (handle->stream)
    {
        // The stream goes before the file it reads from.
        cvn::AsyncReader::Get()->DestroyStream(handle->stream);
    }
    // Null for an archive handle, where delete does nothing.
    delete handle->file;
    SND_fn_vFreeSnd(handle);
}

extern "C" char SND_fn_cGetDirectorySeparator()
{
    return '/';
}
