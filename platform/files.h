// Files: open with Windows access and dispositions, read, write, seek with 64-bit positions, size, the
// read-only attribute, delete and rename. Every name goes through the path model (platform/pathmodel.h).
// The read-only attribute is the owner-write bit of the file's mode, and the layer refuses writes to such a
// file itself, so the rule holds for root too. Sharing modes are accepted and not enforced; a handle that
// only reads and shares no writing answers its size from the opening, since nobody may write the file then.
#pragma once

#include "platform/handle.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <memory>

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;

inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
// Never goes through a link found at the name: files the game keeps beside itself are opened with it, so
// a link planted under their name cannot redirect a write. A link there is refused.
inline constexpr DWORD FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000u;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
inline constexpr DWORD ERROR_NEGATIVE_SEEK = 131;

// Asynchronous calls are not offered: a non-NULL OVERLAPPED is refused.
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// INVALID_HANDLE_VALUE with the last error set on failure. On success the last error is
// ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS found the file, else ERROR_SUCCESS. A new file gets
// the read-only attribute when FILE_ATTRIBUTE_READONLY is asked; other attributes and flags change nothing.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// A read at the end of the file succeeds with fewer bytes (0 at the end).
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped);
// Without distanceHigh the distance is a signed 32-bit value and the new position must fit in 32 bits.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod);
// Ends the file at the current position.
BOOL SetEndOfFile(HANDLE file);
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* fileSize);

// FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_ARCHIVE, with FILE_ATTRIBUTE_READONLY when the owner may not
// write; INVALID_FILE_ATTRIBUTES when the path does not exist.
DWORD GetFileAttributesA(LPCSTR fileName);
// Whether the path's folder holds an entry of its last name in any case (a file, a folder, anything else, a
// link wherever it points), found from the folder's kept listing: for names that are mostly absent, whose
// search then opens nothing.
bool PLAT_NameExists(LPCSTR fileName);
// The start of a file taken in one piece by a loader: the bytes read and the file's size.
struct PLAT_FileStart
{
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t length = 0;
    std::uint64_t size = 0;
};
enum class PLAT_ReadStartResult
{
    Read,
    // As CreateFileA would fail, with its last error.
    NotOpened,
    // With the last error; length tells what was read before.
    ReadFailed,
};
// Opens the file as CreateFileA(GENERIC_READ, OPEN_EXISTING) does and reads it from its start: all of it,
// or only its first `head` bytes when it holds more than `limit`. A file shorter than expected + 1 bytes
// (and not empty) costs its opening, one positioned read and its closing: a positioned read that stops
// short has met the end of a regular file, since folders, pipes, sockets and terminals refuse one (as
// CreateFileA refuses them). An empty or full first read asks the file's kind and size.
PLAT_ReadStartResult PLAT_ReadFileStart(LPCSTR fileName, std::uint64_t expected, std::uint64_t limit,
                                        std::uint64_t head, PLAT_FileStart& file);
// Only the read-only attribute is kept: set, it clears every write bit; clear, it gives the owner write.
BOOL SetFileAttributesA(LPCSTR fileName, DWORD attributes);
// Refused (ERROR_ACCESS_DENIED) for folders and read-only files.
BOOL DeleteFileA(LPCSTR fileName);
// Fails with ERROR_ALREADY_EXISTS when the new name exists.
BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName);

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;
// With MOVEFILE_REPLACE_EXISTING the new name is replaced in one step (a read-only target is refused with
// ERROR_ACCESS_DENIED, as the system does); with MOVEFILE_WRITE_THROUGH the folder is flushed to disk
// before the call returns, and a folder that cannot be flushed fails the call (the file is renamed all the
// same).
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);
// Writes the file's data to disk.
BOOL FlushFileBuffers(HANDLE file);

// Test control: after this many more bytes, every WriteFile fails with ERROR_DISK_FULL (having written
// what fitted), until PLAT_FailWritesAfter(-1).
void PLAT_FailWritesAfter(long long bytes);
// Test control: the next replacing MoveFileExA ends the process at once (status 99) instead, as a kill
// between a write and its rename would.
void PLAT_DieBeforeNextReplace();

// Test control: the next CreateFileA (whatever its disposition), CreateDirectoryA, crt_fopen or
// WritePrivateProfileStringA fails with this Windows error and touches nothing.
void PLAT_FailNextCreate(DWORD error);
// The same for `failing` creations in a row once `letThrough` others have gone through.
void PLAT_FailCreates(DWORD error, unsigned letThrough, unsigned failing);

// Asks the system to start reading that range of the file in the background, so that later reads find it
// in memory, unless the range's start is in memory already. Only a hint: nothing is reported, and the
// file's position stays where it was.
void PLAT_PrefetchFile(HANDLE file, std::uint64_t offset, std::uint64_t length);
