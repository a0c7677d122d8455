// Sound disks: a data file "/disks/<name>.big" with its index "/disks/<name>.fat" (the named-file index
// format, each stored name followed by a NUL that its length counts). A disk finds its files by name; each
// open file reads through its own read-ahead stream, either whole reads that wait or windowed reads that
// are polled.
#pragma once

#include "engine/loading/nocase.h"

#include <cstdint>
#include <map>
#include <string>

class Win32File;
namespace cvn
{
class AsyncReadStream;
}

struct SND_DiskEntry
{
    std::uint32_t unused;
    std::uint32_t offset; // from the data base
    std::uint32_t size;
    std::uint32_t reserved;
};

struct SND_Disk
{
    SND_Disk() = default;
    // Closes the data file; the disk's open files must be closed first.
    ~SND_Disk();
    SND_Disk(const SND_Disk&) = delete;
    SND_Disk& operator=(const SND_Disk&) = delete;

    std::map<std::string, SND_DiskEntry, LOA_NoCaseLess> files;
    Win32File* data = nullptr; // NULL while the disk is not open
    std::uint32_t dataBase = 0;
};

// One open file of a disk; from the default engine allocator, freed by the caller after
// SND_DiskFile_Close.
struct SND_DiskFile
{
    Win32File* data;
    cvn::AsyncReadStream* stream;
    std::uint32_t start; // data base + the entry's offset
    std::uint32_t size;
    std::uint32_t windowSize; // bytes the current window delivers
    std::uint32_t delivered;  // bytes of the window handed out
};

// Poll results.
inline constexpr int SND_kPollPending = 0;
inline constexpr int SND_kPollWindowDone = 1;
inline constexpr int SND_kPollShortWindowDone = 2;
inline constexpr int SND_kPollNotReady = 3;
inline constexpr int SND_kPollShort = 4;

// Throws the file manager's exceptions when the data file is missing, and a cvn::FileException naming
// the index when the index is cut short or malformed; the disk then stays unset. A name that climbs out
// of the disks' root ("..", a leading slash or a drive) is refused as "Access denied".
void SND_Disk_Open(SND_Disk* disk, const char* name);
int SND_Disk_FileExists(SND_Disk* disk, const char* name);
// NULL when the name is absent, the file's range does not fit in 32-bit positions or readAhead is 0.
SND_DiskFile* SND_Disk_OpenFile(SND_Disk* disk, const char* name, std::uint32_t readAhead);
// Waits (polling every 10 ms) until n bytes of the window have come, n lowered to what the window still
// holds; returns fewer when the data ends or fails first.
std::uint32_t SND_DiskFile_Read(SND_DiskFile* file, std::uint32_t n, void* destination);
// A window of n bytes from the offset, cut at the end of the file's data.
void SND_DiskFile_StartRead(SND_DiskFile* file, std::uint32_t offset, std::uint32_t n);
int SND_DiskFile_Poll(SND_DiskFile* file, std::uint32_t n, void* destination, std::uint32_t* count, bool waitAll);
bool SND_DiskFile_IsComplete(SND_DiskFile* file);
void SND_DiskFile_Abort(SND_DiskFile* file);
// Origins 0 and 1 from the start, 2 from the end; others give 0xFFFFFFFF. Reopens the window from there
// to the end of the file.
std::uint32_t SND_DiskFile_Seek(SND_DiskFile* file, std::uint32_t offset, int origin);
// Closes and destroys the stream; the caller frees the file.
void SND_DiskFile_Close(SND_DiskFile* file);
