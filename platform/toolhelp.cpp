/*
 * Lists the files loaded into the calling process by walking the dynamic linker's records once and
 * keeping the result in a kernel object that is read with a cursor. CreateToolhelp32Snapshot has
 * AddModule called for the loaded objects, gathers the entries in a Walk and moves them into a
 * ModuleSnapshot. Module32First and Module32Next both go through NextModule, which copies out one
 * entry and advances the position stored in the snapshot, so callers using the same handle share
 * that position.
 */
#include "platform/toolhelp.h"

#include "platform/handle.h"

#include <algorithm>
#include <cstring>
#include <link.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
struct ModuleSnapshot final : KernelObject
{
    std::vector<MODULEENTRY32> modules;
    std::size_t next = 0;
};

std::string WindowsPath(const char* path)
{
    std::string result = "C:";
    for (const char* c = path; *c; ++c)
    {
        result += *c == '/' ? '\\' : *c;
    }
    return result;
}

// Keeps at most size - 1 bytes and ends them with a zero; size must be at least 1, or size - 1
// wraps round.
void CopyCut(char* target, std::size_t size, const std::string& text)
{
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

struct Walk
{
    std::vector<MODULEENTRY32> modules;
    bool first = true;
};

int AddModule(dl_phdr_info* info, std::size_t, void* data)
{
    auto& walk = *static_cast<Walk*>(data);
    std::string path;
    if (walk.first)
    {
        walk.first = false;
        // The executable comes first, and unnamed.
        char own[4096];
        // readlink writes no terminator, so the returned length marks the end; on failure the path
        // stays empty and the executable is left out.
        const ssize_t length = readlink("/proc/self/exe", own, sizeof own - 1);
        path.assign(own, length > 0 ? static_cast<std::size_t>(length) : 0);
    }
    else if (info->dlpi_name && info->dlpi_name[0] == '/')
    {
        path = info->dlpi_name;
    }
    if (path.empty())
    {
        // Not a file (the kernel's virtual library).
        return 0;
    }
    // Starting from an inverted range, segments at 0 (0x1000 bytes) and 0x2000 (0x500 bytes) give
    // low 0 and high 0x2500; without a loadable segment high stays below low and the object is
    // skipped.
    ElfW(Addr) low = ~ElfW(Addr){0};
    ElfW(Addr) high = 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD)
        {
            low = std::min(low, segment.p_vaddr);
            high = std::max(high, segment.p_vaddr + segment.p_memsz);
        }
    }
    if (high <= low)
    {
        return 0;
    }
    MODULEENTRY32 entry{};
    entry.dwSize = sizeof entry;
    entry.th32ModuleID = 1;
    entry.th32ProcessID = static_cast<DWORD>(getpid());
    entry.GlblcntUsage = 1;
    entry.ProccntUsage = 1;
    entry.modBaseAddr = reinterpret_cast<BYTE*>(info->dlpi_addr + low);
    entry.modBaseSize = static_cast<DWORD>(std::min<ElfW(Addr)>(high - low, 0xFFFFFFFFu));
    entry.hModule = entry.modBaseAddr;
    const std::string windowsPath = WindowsPath(path.c_str());
    CopyCut(entry.szExePath, sizeof entry.szExePath, windowsPath);
    CopyCut(entry.szModule, sizeof entry.szModule, windowsPath.substr(windowsPath.rfind('\\') + 1));
    walk.modules.push_back(entry);
    return 0;
}

BOOL NextModule(HANDLE handle, MODULEENTRY32* entry, bool first)
{
    ModuleSnapshot* snapshot = PLAT_HandleAs<ModuleSnapshot>(handle);
    if (!snapshot)
    {
        return FALSE;
    }
    if (!entry || entry->dwSize != sizeof(MODULEENTRY32))
    {
        SetLastError(ERROR_BAD_LENGTH);
        return FALSE;
    }
    if (first)
    {
        // Rewound only after the checks above, so a rejected call leaves the position alone.
        snapshot->next = 0;
    }
    if (snapshot->next >= snapshot->modules.size())
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *entry = snapshot->modules[snapshot->next++];
    return TRUE;
}
} // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId)
{
    if (flags != TH32CS_SNAPMODULE || (processId != 0 && processId != static_cast<DWORD>(getpid())))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    Walk walk;
    dl_iterate_phdr(AddModule, &walk);
    auto* snapshot = new ModuleSnapshot;
    snapshot->modules = std::move(walk.modules);
    return snapshot;
}

BOOL Module32First(HANDLE snapshot, MODULEENTRY32* entry)
{
    return NextModule(snapshot, entry, true);
}

BOOL Module32Next(HANDLE snapshot, MODULEENTRY32* entry)
{
    return NextModule(snapshot, entry, false);
}
