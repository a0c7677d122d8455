/*
 * Finds the files of a sound disk by name and reads their bytes from the disk's data file through
 * asynchronous streams. Opening a disk loads its whole index into a map; opening a file turns the
 * map's entry into an absolute range and gives it a stream of its own. Bytes then come through a
 * window: SND_DiskFile_StartRead or SND_DiskFile_Seek sets it, and SND_DiskFile_Read or
 * SND_DiskFile_Poll hands it out, both advancing the same delivered count.
 */
#include "engine/loading/snddisk.h"

#include "Extern/Base/common/src/base/asyncreader.h"
#include "Extern/Base/common/src/base/filedescriptor.h"
#include "Extern/Base/common/src/base/filedevice.h"
#include "Extern/Base/common/src/base/fileerror.h"
#include "Extern/Base/common/src/base/filemanager.h"
#include "Extern/Base/common/src/base/filepagesource.h"
#include "Extern/Base/common/src/base/readarchive.h"
#include "Extern/Base/common/src/base/text.h"
#include "Extern/Base/common/src/base/win32file.h"

#include "platform/wintypes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

namespace
{
constexpr std::uint32_t kNameLimit = 256;

[[noreturn]] void Refuse(std::uint32_t osError, const char* path)
{
    FileDescriptor descriptor;
    cvn::CopyText(descriptor.virtualPath, path, FileDescriptor::kPathSize, FileDescriptor::kPathSize);
    cvn::ThrowFileError(osError, descriptor);
}

// Disk names come from data: they stay under the disks' root.
bool IsSafeDiskName(const char* name)
{
    const std::string_view text(name);
    if (text.empty() || text.front() == '/' || text.front() == '\\' || text.find(':') != std::string_view::npos)
    {
        return false;
    }
    std::size_t start = 0;
    while (start <= text.size())
    {
        // Each component between slashes is compared whole: "a/../b" gives "a", then ".." and is
        // refused, while "a..b" passes.
        const std::size_t stop = std::min(text.find_first_of("/\\", start), text.size());
        if (text.substr(start, stop - start) == "..")
        {
            return false;
        }
        start = stop + 1;
    }
    return true;
}

void DiskPath(char (&path)[FileDescriptor::kPathSize], const char* name, const char* extension)
{
    const int written = cvn::FormatText(path, sizeof path, "/disks/%s.%s", name, extension);
    // A negative count becomes a huge unsigned value here, so one test catches it together with a
    // path that does not fit.
    if (static_cast<std::size_t>(written) >= sizeof path)
    {
        Refuse(ERROR_PATH_NOT_FOUND, path);
    }
}

void ReadIndex(SND_Disk* disk, const char* indexPath)
{
    FilePageSource source;
    source.Open(indexPath);
    cvn::ReadArchive archive(&source);
    const std::uint64_t indexSize = source.GetSize();
    while (archive.GetStream().GetPosition() < indexSize)
    {
        SND_DiskEntry entry;
        std::uint32_t nameLength;
        archive.UInt32(&entry.unused);
        archive.UInt32(&entry.offset);
        archive.UInt32(&entry.size);
        archive.UInt32(&entry.reserved);
        archive.UInt32(&nameLength);
        // The length is checked against the limit and against what the index still holds.
        if (nameLength >= kNameLimit || nameLength > indexSize - archive.GetStream().GetPosition())
        {
            Refuse(ERROR_HANDLE_EOF, indexPath);
        }
        // Zero-filled and longer than the longest accepted name (255 bytes), so the text is
        // terminated even when the index stores no NUL.
        char name[kNameLimit + 1] = {};
        archive.ArrayByte(name, nameLength, 1);
        // The stored name ends with a NUL that its length counts; a name without one is taken whole.
        disk->files.emplace(std::string(name), entry);
    }
}

cvn::AsyncReader* Reader()
{
    return cvn::AsyncReader::Get();
}

// Starts a new window and forgets the count of the old one. The offset is relative to the file:
// with start 1000 and offset 80 the stream opens at 1080.
void OpenWindow(SND_DiskFile* file, std::uint32_t offset, std::uint32_t n)
{
    file->windowSize = n;
    file->delivered = 0;
    Reader()->OpenStream(file->stream, file->start + offset, n);
    Reader()->Update();
}
} // namespace

SND_Disk::~SND_Disk()
{
    delete data;
}

void SND_Disk_Open(SND_Disk* disk, const char* name)
{
    // The old contents go first, so that a refused name or a missing data file leaves an empty,
    // closed disk rather than the previous one.
    disk->files.clear();
    delete disk->data;
    disk->data = nullptr;
    disk->dataBase = 0;

    char dataPath[FileDescriptor::kPathSize];
    DiskPath(dataPath, name, "big");
    if (!IsSafeDiskName(name))
    {
        Refuse(ERROR_ACCESS_DENIED, dataPath);
    }
    char indexPath[FileDescriptor::kPathSize];
    DiskPath(indexPath, name, "fat");

    disk->data = FileManager::GetInstance()->Open(dataPath, FILE_kRead | FILE_kOpenExisting);
    try
    {
        ReadIndex(disk, indexPath);
    }
    catch (...)
    {
        disk->files.clear();
        delete disk->data;
        disk->data = nullptr;
        throw;
    }
}

int SND_Disk_FileExists(SND_Disk* disk, const char* name)
{
    return disk->files.count(name) ? 1 : 0;
}

SND_DiskFile* SND_Disk_OpenFile(SND_Disk* disk, const char* name, std::uint32_t readAhead)
{
    // A stream without read-ahead never brings a byte: a read of it would wait forever.
    const auto found = disk->files.find(name);
    if (readAhead == 0 || found == disk->files.end() || !disk->data || !Reader())
    {
        return nullptr;
    }
    const SND_DiskEntry& entry = found->second;
    // Summed in 64 bits so that an overflow shows: offset 0xFFFFFFF0 with size 0x20 ends at
    // 0x100000010 and is refused, where 32 bits would wrap to 0x10.
    const std::uint64_t start = std::uint64_t{disk->dataBase} + entry.offset;
    if (start + entry.size > UINT32_MAX)
    {
        return nullptr;
    }
    void* memory = MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(SND_DiskFile));
    // The window starts with 0 bytes, so a read gets nothing until SND_DiskFile_StartRead or
    // SND_DiskFile_Seek has opened one.
    SND_DiskFile* file =
        new (memory) SND_DiskFile{disk->data, nullptr, static_cast<std::uint32_t>(start), entry.size, 0, 0};
    file->stream = Reader()->CreateStream(disk->data, readAhead);
    return file;
}

std::uint32_t SND_DiskFile_Read(SND_DiskFile* file, std::uint32_t n, void* destination)
{
    n = std::min(n, file->windowSize - file->delivered);
    std::uint8_t* out = static_cast<std::uint8_t*>(destination);
    std::uint32_t got = 0;
    for (;;)
    {
        got += Reader()->Read(file->stream, n - got, out + got);
        // An entry that runs past the end of the data, or a failed block, ends the wait.
        if (got == n || Reader()->HasEnded(file->stream))
        {
            break;
        }
        Reader()->Update();
        Reader()->WaitForData(file->stream);
    }
    file->delivered += got;
    return got;
}

void SND_DiskFile_StartRead(SND_DiskFile* file, std::uint32_t offset, std::uint32_t n)
{
    // A window beyond the file's own data would hand out the next file's bytes.
    const std::uint32_t left = offset < file->size ? file->size - offset : 0;
    // With size 100, offset 80 and n 50, 20 bytes are left and the window is 20 long; an offset of
    // 100 or more gives an empty window.
    OpenWindow(file, std::min(offset, file->size), std::min(n, left));
}

int SND_DiskFile_Poll(SND_DiskFile* file, std::uint32_t n, void* destination, std::uint32_t* count, bool waitAll)
{
    *count = 0;
    if (n == 0)
    {
        return file->delivered == file->windowSize ? SND_kPollWindowDone : SND_kPollPending;
    }
    cvn::AsyncReader* reader = Reader();
    // With waitAll nothing is taken until n bytes are there; an ended stream goes on to the read,
    // so that its last bytes can still come out.
    if (waitAll && !cvn::AsyncReadStream::HasAvailable(file->stream, n) && !reader->HasEnded(file->stream))
    {
        reader->Update();
        return SND_kPollNotReady;
    }
    const std::uint32_t got = reader->Read(file->stream, n, destination);
    reader->Update();
    file->delivered += got;
    *count = got;
    const bool complete = file->delivered >= file->windowSize;
    if (got == n)
    {
        return complete ? SND_kPollWindowDone : SND_kPollPending;
    }
    // The window's tail can be shorter than n: with 10 of 100 bytes left and n 20, a read of 10
    // ends here.
    if (complete)
    {
        return SND_kPollShortWindowDone;
    }
    // Waiting for all, a short read means the data has not come yet (an arrival is counted a moment
    // before its block can be read); unless the stream has ended, when no more will come.
    return waitAll && !reader->HasEnded(file->stream) ? SND_kPollPending : SND_kPollShort;
}

bool SND_DiskFile_IsComplete(SND_DiskFile* file)
{
    // Asks the stream itself; the delivered count plays no part.
    return Reader()->IsComplete(file->stream);
}

void SND_DiskFile_Abort(SND_DiskFile* file)
{
    Reader()->CloseStream(file->stream);
}

std::uint32_t SND_DiskFile_Seek(SND_DiskFile* file, std::uint32_t offset, int origin)
{
    if (origin == 2)
    {
        // Counted back from the end: size 100 and offset 30 give 70, and an offset of 100 or more
        // gives the start.
        offset = offset >= file->size ? 0 : file->size - offset;
    }
    else if (origin != 0 && origin != 1)
    {
        return 0xFFFFFFFF;
    }
    offset = std::min(offset, file->size);
    OpenWindow(file, offset, file->size - offset);
    return offset;
}

void SND_DiskFile_Close(SND_DiskFile* file)
{
    Reader()->DestroyStream(file->stream);
    file->stream = nullptr;
}
