/*
 * Translates virtual paths into a device and a native path and hands the file work to that device.
 * Resolve is the shared step: it joins a relative path to the current directory, finds the mount
 * whose name begins the result, and puts an alias's native prefix before the rest. Mounts sit in
 * one vector sorted by name and searched by halving, so a new entry must go in where LowerBound
 * says. Methods call one another while holding m_lock, which works because a critical section can
 * be entered again by the thread that owns it.
 */
#include "Extern/Base/common/src/base/filemanager.h"

#include "Extern/Base/common/src/base/diskcache.h"
#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/filedescriptor.h"
#include "Extern/Base/common/src/base/mountentry.h"
#include "Extern/Base/common/src/base/singleton.h"
#include "Extern/Base/common/src/base/text.h"
#include "Extern/Base/common/src/base/win32diskdevice.h"

#include "platform/directories.h"
#include "platform/pathmodel.h"
#include "platform/process.h"
#include "platform/sectionlock.h"

#include <algorithm>
#include <cstring>

namespace
{
// Sixteen blocks of kCacheBlockSize: 4194304 / 262144 = 16.
constexpr std::uint32_t kCacheSize = 4194304;
constexpr std::uint32_t kCacheBlockSize = 262144;
constexpr const char* kVirtualPathNotFound = "Virtual path not found";
// The disk device's root: native paths under it are relative to the process's current folder.
constexpr const char* kProcessFolder = "/disks/";

// Compares a mount's name with the start of key over the name's length.
int CompareName(const MountEntry* entry, const char* key)
{
    // A key that ends before the name does is a mismatch, because strncmp meets the key's
    // terminator: "/disk" does not match "/disks/".
    const char* name = entry->GetName();
    return std::strncmp(name, key, std::strlen(name));
}

// The strict comparison keeps one byte for the terminator: lengths 200 and 55 make 255 and fit,
// 200 and 56 do not.
bool Fits(const char* a, const char* b)
{
    return std::strlen(a) + std::strlen(b) < FileManager::kPathSize;
}

[[noreturn]] void ThrowVirtualPathNotFound(const char* path, int kind)
{
    throw cvn::FileNotFoundException(kVirtualPathNotFound, path, "", nullptr, kind, 0);
}

FileManager* CreateManager()
{
    char exeFileName[FileManager::kPathSize] = {};
    // A return value equal to the buffer size means the name was cut. An empty name is passed on
    // instead, which the constructor takes as a request to use the process's current folder.
    if (GetModuleFileNameA(nullptr, exeFileName, sizeof exeFileName) >= sizeof exeFileName)
    {
        exeFileName[0] = '\0';
    }
    char currentDirectory[FileManager::kPathSize] = {};
    // For a buffer that is too small this call returns the size it needs, so the same comparison
    // detects it.
    if (GetCurrentDirectoryA(sizeof currentDirectory, currentDirectory) >= sizeof currentDirectory)
    {
        currentDirectory[0] = '\0';
    }
    return new FileManager(exeFileName, currentDirectory);
}

void DestroyManager(FileManager* manager)
{
    delete manager;
}
} // namespace

FileManager* FileManager::GetInstance()
{
    return SingletonHolder<FileManager>::Get("FileManager", &CreateManager, &DestroyManager);
}

FileManager::FileManager(const char* exeFileName, const char* currentDirectory)
{
    // The lock has to exist before RefreshDrives and the mount calls below, which all enter it.
    // The drives come before "/exedir/", because an alias can only be added when its target
    // already lies under a mount.
    InitializeCriticalSection(&m_lock);
    cvn::DiskCache::GetInstance()->Configure(kCacheSize, kCacheBlockSize);
    RefreshDrives();

    // A folder whose path is too long for a virtual path is reached as the process's current folder, the
    // root of the disk device (the game makes its own folder the current one before anything else).
    char exeFolder[kPathSize];
    NativeToVirtual(exeFileName, exeFolder, sizeof exeFolder);
    if (char* lastSlash = std::strrchr(exeFolder, '/'))
    {
        // Cuts after the last slash, so "/c/game/game.exe" becomes "/c/game/", the trailing slash
        // being part of the mount target.
        lastSlash[1] = '\0';
        AddAliasMount("/exedir/", exeFolder);
    }
    else if (exeFileName[0] == '\0')
    {
        AddAliasMount("/exedir/", kProcessFolder);
    }

    char folder[kPathSize];
    NativeToVirtual(currentDirectory[0] ? currentDirectory : kProcessFolder, folder, sizeof folder);
    const std::size_t length = std::strlen(folder);
    // The slash is added only if it and the terminator both fit: a folder of 254 characters gets
    // one, a folder of 255 does not.
    if (length > 0 && folder[length - 1] != '/' && length + 1 < sizeof folder)
    {
        folder[length] = '/';
        folder[length + 1] = '\0';
    }
    SetCurrentDirectory(folder);
    // Must follow SetCurrentDirectory, which clears this flag when it succeeds. Resolve needs it
    // to fall back to kProcessFolder for long relative paths.
    m_currentIsProcessFolder = true;
}

FileManager::~FileManager()
{
    for (MountEntry* entry : m_mounts)
    {
        entry->Release();
    }
    DeleteCriticalSection(&m_lock);
}

void FileManager::NativeToVirtual(const char* nativePath, char* buffer, std::size_t size)
{
    cvn::CopyText(buffer, nativePath, size, size);
    // Native names are UTF-8: folded as whole characters, the way the name resolver matches them.
    const std::string folded = PLAT_FoldName(buffer);
    std::memcpy(buffer, folded.data(), folded.size());
    std::replace(buffer, buffer + folded.size(), '\\', '/');
    // Testing for lower-case letters is enough because the text is already folded. The letter
    // takes the colon's place and a slash takes the letter's, so the length stays the same:
    // "c:/game" becomes "/c/game".
    if (buffer[0] >= 'a' && buffer[0] <= 'z' && buffer[1] == ':')
    {
        buffer[1] = buffer[0];
        buffer[0] = '/';
    }
}

// Binary search over the sorted mounts; a match moves the upper bound, so the first of several
// matches wins. With "/c/", "/cdroms/", "/d/", "/disks/" and key "/d/x", the middle is 2 and
// matches (high = 2), then 1 is less (low = 2), and the result is 2. A key after all names gives
// m_mounts.size(), which callers must check before indexing.
std::size_t FileManager::LowerBound(const char* key) const
{
    std::size_t low = 0;
    std::size_t high = m_mounts.size();
    while (low < high)
    {
        const std::size_t middle = (low + high) / 2;
        if (CompareName(m_mounts[middle], key) < 0)
        {
            low = middle + 1;
        }
        else
        {
            high = middle;
        }
    }
    return low;
}

MountEntry* FileManager::FindPrefix(const char* path) const
{
    const std::size_t at = LowerBound(path);
    return at < m_mounts.size() && CompareName(m_mounts[at], path) == 0 ? m_mounts[at] : nullptr;
}

// Gives the public methods a private copy to work on, because Resolve rewrites backslashes in the
// buffer it is handed. Null and anything of 256 characters or more are refused, which keeps the
// strcpy within bounds.
bool FileManager::CopyPath(const char* path, char (&buffer)[kPathSize]) const
{
    if (!path || std::strlen(path) >= kPathSize)
    {
        return false;
    }
    std::strcpy(buffer, path);
    return true;
}

int FileManager::Resolve(char* path, FileDescriptor& descriptor)
{
    CriticalSectionLock locked(&m_lock);
    for (char* c = path; *c; ++c)
    {
        if (*c == '\\')
        {
            *c = '/';
        }
    }
    // Filled in before any check, so callers can name the path in an exception even when it does
    // not resolve. It holds the path as given, not joined to the current directory, while the
    // native path and device stay empty on failure.
    cvn::CopyText(descriptor.virtualPath, path, kPathSize, kPathSize);
    descriptor.nativePath[0] = '\0';
    descriptor.SetDevice(nullptr);

    // A path cut to fit could name another file that exists: a path that does not fit resolves nowhere.
    char full[kPathSize];
    const bool relative = path[0] != '/';
    // The length of the process's current folder (the install folder) never counts against a relative
    // path: one that does not fit after it resolves from the disk device's root, which is that folder.
    const char* base = !relative                        ? ""
                       : Fits(m_currentDirectory, path) ? m_currentDirectory
                       : m_currentIsProcessFolder       ? kProcessFolder
                                                        : m_currentDirectory;
    if (std::strlen(path) >= kPathSize || !Fits(base, path))
    {
        return kUnresolved;
    }
    cvn::FormatText(full, sizeof full, "%s%s", base, path);

    const MountEntry* entry = FindPrefix(full);
    if (!entry)
    {
        return kUnresolved;
    }
    // For example, if "/c/" is an alias with native prefix "c:/", then "/c/game/a.bf" leaves the
    // rest "game/a.bf" and gives "c:/game/a.bf". A device mount adds no prefix, so
    // "/disks/c:/game/a.bf" gives the same native path.
    const char* rest = full + std::strlen(entry->GetName());
    const char* prefix = entry->GetKind() == MountEntry::kAlias ? entry->GetNativePrefix() : "";
    if (!Fits(prefix, rest))
    {
        return kUnresolved;
    }
    cvn::FormatText(descriptor.nativePath, kPathSize, "%s%s", prefix, rest);
    descriptor.SetDevice(entry->GetDevice());
    return kDone;
}

bool FileManager::FileExists(const char* path)
{
    CriticalSectionLock locked(&m_lock);
    char buffer[kPathSize];
    FileDescriptor descriptor;
    return CopyPath(path, buffer) && Resolve(buffer, descriptor) == kDone &&
           descriptor.GetDevice()->FileExists(descriptor);
}

bool FileManager::DirectoryExists(const char* path)
{
    CriticalSectionLock locked(&m_lock);
    char buffer[kPathSize];
    FileDescriptor descriptor;
    if (!CopyPath(path, buffer) || Resolve(buffer, descriptor) != kDone)
    {
        return false;
    }
    // The device's own root (the process's current folder) always exists.
    return descriptor.nativePath[0] == '\0' || descriptor.GetDevice()->DirectoryExists(descriptor);
}

int FileManager::SetCurrentDirectory(const char* path)
{
    CriticalSectionLock locked(&m_lock);
    char folder[kPathSize];
    if (!CopyPath(path, folder))
    {
        return kUnresolved;
    }
    for (char* c = folder; *c; ++c)
    {
        if (*c == '\\')
        {
            *c = '/';
        }
    }
    char full[kPathSize];
    const bool relative = folder[0] != '/';
    const std::size_t length = std::strlen(folder);
    const char* slash = length > 0 && folder[length - 1] == '/' ? "" : "/";
    // With the current directory "/c/game/", the folder "data" gives "/c/game/data/". The closing
    // slash is required because Resolve appends relative paths directly to m_currentDirectory.
    const int written =
        cvn::FormatText(full, sizeof full, "%s%s%s", relative ? m_currentDirectory : "", folder, slash);
    // A length that reaches the buffer size means the text was cut, and a cut path could name a
    // different folder. m_currentDirectory is written only after both checks, so a failed change
    // keeps the old one.
    if (static_cast<std::size_t>(written) >= sizeof full || !DirectoryExists(full))
    {
        return kUnresolved;
    }
    std::strcpy(m_currentDirectory, full);
    m_currentIsProcessFolder = false;
    return kDone;
}

Win32File* FileManager::Open(const char* path, std::uint32_t flags)
{
    CriticalSectionLock locked(&m_lock);
    char buffer[kPathSize];
    if (!CopyPath(path, buffer))
    {
        ThrowVirtualPathNotFound(path ? path : "", 2);
    }
    return OpenResolved(buffer, flags, (flags & FILE_kCreatePath) != 0);
}

Win32File* FileManager::OpenResolved(char* path, std::uint32_t flags, bool createPath)
{
    // Declared outside the try block because lastSlash points into its virtualPath and is still
    // used after the handler has ended.
    FileDescriptor descriptor;
    if (Resolve(path, descriptor) != kDone)
    {
        ThrowVirtualPathNotFound(descriptor.virtualPath, 2);
    }
    const char* lastSlash = nullptr;
    try
    {
        return descriptor.GetDevice()->Open(descriptor, flags);
    }
    catch (const cvn::FileNotFoundException& error)
    {
        lastSlash = std::strrchr(descriptor.virtualPath, '/');
        // Only kind 2, a missing folder, is worth a retry. A missing file (kind 1), a path without
        // a slash, or a second attempt passes the exception on.
        if (!createPath || error.GetKind() != 2 || !lastSlash)
        {
            throw;
        }
    }
    // The folders on the way are missing: create them and try once more.
    char folder[kPathSize];
    // Copies up to and including the last slash, so "/c/save/a.dat" gives "/c/save/", the closing
    // slash that recursive creation expects. A relative path stays relative and resolves against
    // the same current directory.
    cvn::CopyText(folder, descriptor.virtualPath, lastSlash + 1 - descriptor.virtualPath, sizeof folder);
    CreateDirectory(folder, true);
    // Passing false limits this to one retry, even though flags may still contain
    // FILE_kCreatePath.
    return OpenResolved(path, flags, false);
}

void FileManager::CreateDirectory(const char* path, bool recursive)
{
    CriticalSectionLock locked(&m_lock);
    char buffer[kPathSize];
    if (!CopyPath(path, buffer))
    {
        ThrowVirtualPathNotFound(path ? path : "", 3);
    }
    const auto create = [this](char* level)
    {
        FileDescriptor descriptor;
        if (Resolve(level, descriptor) != kDone)
        {
            ThrowVirtualPathNotFound(descriptor.virtualPath, 3);
        }
        descriptor.GetDevice()->CreateDirectory(descriptor);
    };
    if (!recursive)
    {
        create(buffer);
        return;
    }
    for (char* c = buffer; *c; ++c)
    {
        if (*c == '\\')
        {
            *c = '/';
        }
    }
    // Each slash after the first character ends one level: "/c/a/b/" is checked as "/c/", "/c/a/"
    // and "/c/a/b/", parents first, since a folder can only be made inside an existing one. Text
    // after the last slash is not created.
    for (std::size_t end = 1; buffer[end - 1] != '\0'; ++end)
    {
        if (buffer[end - 1] == '/' && end > 1)
        {
            char level[kPathSize];
            cvn::CopyText(level, buffer, end, sizeof level);
            if (!DirectoryExists(level))
            {
                create(level);
            }
        }
    }
}

int FileManager::FindMount(const char* name, MountEntry** out)
{
    CriticalSectionLock locked(&m_lock);
    MountEntry* entry = FindPrefix(name);
    if (!entry)
    {
        return kNoSuchMount;
    }
    // The reference is taken while the lock is held, so another thread's RemoveMount cannot
    // release the entry first. The caller has to release it.
    if (out)
    {
        entry->AddRef();
        *out = entry;
    }
    return kDone;
}

int FileManager::AddDeviceMount(const char* name, FileDevice* device)
{
    CriticalSectionLock locked(&m_lock);
    // Matching by prefix refuses more than an equal name: with "/disks/" mounted, "/disks/c/" also
    // returns kMountExists.
    if (FindPrefix(name))
    {
        return kMountExists;
    }
    m_mounts.insert(m_mounts.begin() + LowerBound(name), new MountEntry(name, device));
    return kDone;
}

int FileManager::AddAliasMount(const char* name, const char* target)
{
    CriticalSectionLock locked(&m_lock);
    if (FindPrefix(name))
    {
        return kMountExists;
    }
    MountEntry* under = FindPrefix(target);
    if (!under)
    {
        return kTargetUnmounted;
    }
    // Flattens the target into a native prefix. If "/c/" has the prefix "c:/", the target
    // "/c/game/" leaves "game/" and the new alias stores "c:/game/".
    const char* rest = target + std::strlen(under->GetName());
    const bool alias = under->GetKind() == MountEntry::kAlias;
    const char* prefix = alias ? under->GetNativePrefix() : "";
    if (!Fits(prefix, rest) || std::strlen(name) >= kPathSize || std::strlen(target) >= kPathSize)
    {
        return kTargetUnmounted;
    }
    char nativePrefix[kPathSize];
    cvn::FormatText(nativePrefix, sizeof nativePrefix, "%s%s", prefix, rest);
    // An alias placed on another alias is tied to that one's root, so Resolve needs a single
    // lookup and no chain to follow.
    MountEntry* root = alias ? under->GetRoot() : under;
    m_mounts.insert(m_mounts.begin() + LowerBound(name), new MountEntry(name, target, nativePrefix, root));
    return kDone;
}

int FileManager::RemoveMount(const char* name)
{
    CriticalSectionLock locked(&m_lock);
    const std::size_t at = LowerBound(name);
    if (at == m_mounts.size() || CompareName(m_mounts[at], name) != 0)
    {
        return kNoSuchMount;
    }
    MountEntry* entry = m_mounts[at];
    m_mounts.erase(m_mounts.begin() + at);
    entry->Release();
    return kDone;
}

void FileManager::RefreshDrives()
{
    CriticalSectionLock locked(&m_lock);
    for (const char* root : {"/cdroms/", "/disks/"})
    {
        if (!FindPrefix(root))
        {
            Win32DiskDevice* device = new Win32DiskDevice;
            AddDeviceMount(root, device);
            // Drops the reference held since creation, leaving the device to its mount entry.
            device->Release();
        }
    }
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 32; ++i)
    {
        const char letter = static_cast<char>('a' + i);
        const char alias[] = {'/', letter, '/', '\0'};
        // Bit 0 stands for drive A, so a mask of 4 (bit 2) means only "/c/" is present. A drive
        // that is already mounted makes AddAliasMount return kMountExists, so repeated refreshes
        // change nothing for it, and a drive that has gone loses its alias.
        if (drives >> i & 1)
        {
            const char rootPath[] = {letter, ':', '\\', '\0'};
            if (GetDriveTypeA(rootPath) != DRIVE_NO_ROOT_DIR)
            {
                const char target[] = {'/', 'd', 'i', 's', 'k', 's', '/', letter, ':', '/', '\0'};
                AddAliasMount(alias, target);
            }
        }
        else if (FindMount(alias, nullptr) == kDone)
        {
            RemoveMount(alias);
        }
    }
}
