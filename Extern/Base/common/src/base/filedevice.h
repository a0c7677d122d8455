// A file device: opens native files, answers existence tests, manages folders and carries out the queued
// block requests of its files.
#pragma once

#include "Extern/Base/common/src/base/defaultallocated.h"
#include "Extern/Base/common/src/base/refcounted.h"

#include <cstdint>

class BlockRequest;
class FileDescriptor;
class Win32File;

// Open flags.
inline constexpr std::uint32_t FILE_kRead = 0x1;
inline constexpr std::uint32_t FILE_kCreatePath = 0x2; // create missing folders and retry
inline constexpr std::uint32_t FILE_kCreateAlways = 0x20;
inline constexpr std::uint32_t FILE_kOpenExisting = 0x40;
inline constexpr std::uint32_t FILE_kOpenAlways = 0x80;
inline constexpr std::uint32_t FILE_kTruncateExisting = 0x100;
inline constexpr std::uint32_t FILE_kSeekToEnd = 0x200;

class FileDevice : public cvn::RefCounted, public cvn::DefaultAllocated
{
public:
    // Queued requests run in order on the device's read thread.
    virtual void Enqueue(BlockRequest* request) = 0;
    // The owner gives the request up and must not touch it again; the device deletes it.
    virtual void Cancel(BlockRequest* request) = 0;
    // Throws the file exceptions.
    virtual Win32File* Open(const FileDescriptor& descriptor, std::uint32_t flags) = 0;
    virtual void DeleteFile(const FileDescriptor& descriptor) = 0;
    virtual bool FileExists(const FileDescriptor& descriptor) = 0;
    virtual bool DirectoryExists(const FileDescriptor& descriptor) = 0;
    virtual void CreateDirectory(const FileDescriptor& descriptor) = 0;
    virtual void RemoveDirectory(const FileDescriptor& descriptor) = 0;
    virtual bool IsBusy(std::uint32_t word) = 0;
    virtual std::uint32_t GetKind() = 0;
};
