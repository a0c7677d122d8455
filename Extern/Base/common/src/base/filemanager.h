// The virtual file system: a table of mounted prefixes ("/disks/", "/cdroms/", "/exedir/" and an alias
// per drive letter such as "/c/"), the current directory, and the resolution of virtual paths to a device
// and a native path. Every operation holds the manager's lock.
#pragma once

#include "Extern/Base/common/src/base/defaultallocated.h"

#include "platform/sync.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class FileDescriptor;
class FileDevice;
class MountEntry;
class Win32File;

class FileManager : public cvn::DefaultAllocated
{
public:
    static constexpr std::size_t kPathSize = 256;

    // Results of the mount and path operations.
    static constexpr int kDone = 0;
    static constexpr int kMountExists = 2;
    static constexpr int kNoSuchMount = 3;
    static constexpr int kTargetUnmounted = 4;
    static constexpr int kUnresolved = 5;

    static FileManager* GetInstance();

    // The executable's full file name and the current directory in the platform's "C:\..." form. Sets up
    // the disk cache, both disk devices and the drive aliases, "/exedir/" and the current directory.
    FileManager(const char* exeFileName, const char* currentDirectory);
    ~FileManager();
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    // Turns the backslashes of the caller's path into slashes; 0, or 5 when the path lies under no mount
    // or does not fit in 255 characters (as written, with the current directory, or as a native path).
    int Resolve(char* path, FileDescriptor& descriptor);
    bool FileExists(const char* path);
    bool DirectoryExists(const char* path);
    // 0, or 5 when the directory does not exist.
    int SetCurrentDirectory(const char* path);
    // Throws the file exceptions; "Virtual path not found" (kind 2) when the path does not resolve.
    Win32File* Open(const char* path, std::uint32_t flags);
    // With recursion the path ends with a slash and every missing level is created. Throws the file
    // exceptions; "Virtual path not found" (kind 3) when a level does not resolve.
    void CreateDirectory(const char* path, bool recursive);

    // out (when given) receives a reference to the entry.
    int FindMount(const char* name, MountEntry** out);
    int AddDeviceMount(const char* name, FileDevice* device);
    int AddAliasMount(const char* name, const char* target);
    int RemoveMount(const char* name);
    void RefreshDrives();

    // Bounded copy, lower-cased, backslashes turned into slashes and a leading drive letter with its colon
    // turned into a slash and the letter: C:\Game\Data.bf gives /c/game/data.bf.
    static void NativeToVirtual(const char* nativePath, char* buffer, std::size_t size);

private:
    // The first entry not less than the key, comparing over each entry's name length.
    std::size_t LowerBound(const char* key) const;
    // The mount whose name is a prefix of the path, or NULL.
    MountEntry* FindPrefix(const char* path) const;
    bool CopyPath(const char* path, char (&buffer)[kPathSize]) const;
    Win32File* OpenResolved(char* path, std::uint32_t flags, bool createPath);

    char m_currentDirectory[kPathSize] = "/";
    // Until the first change, the current directory is the process's current folder.
    bool m_currentIsProcessFolder = false;
    std::vector<MountEntry*> m_mounts;
    CRITICAL_SECTION m_lock;
};
