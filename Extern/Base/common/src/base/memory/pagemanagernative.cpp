/*
 * Wraps the system calls that report the application address range and reserve or free whole
 * regions. The functions keep no record of regions; the caller must remember each address Commit
 * returned.
 */
#include "Extern/Base/common/src/base/memory/pagemanagernative.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "Extern/Base/common/src/base/singleton.h"

#include "platform/vmem.h"

#include <new>

PageManagerNative* PageManagerNative::GetInstance()
{
    return SingletonHolder<PageManagerNative>::Get(
        "PageManagerNative",
        []
        { return new (MEM_GetCrtAllocator()->MallocOrThrow(sizeof(PageManagerNative))) PageManagerNative; },
        [](PageManagerNative* native)
        {
            native->~PageManagerNative();
            MEM_CrtFree(native);
        });
}

void PageManagerNative::GetAddressSpace(std::uintptr_t* base, std::uintptr_t* end)
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    // The highest address is the last usable byte, so a page is added before masking: 0x7FFEFFFF
    // gives the exclusive end 0x7FFF0000.
    const std::uintptr_t lowest = reinterpret_cast<std::uintptr_t>(info.lpMinimumApplicationAddress);
    const std::uintptr_t highest = reinterpret_cast<std::uintptr_t>(info.lpMaximumApplicationAddress);
    *base = lowest & ~std::uintptr_t{PLAT_PAGE_SIZE - 1};
    *end = (highest + PLAT_PAGE_SIZE) & ~std::uintptr_t{PLAT_PAGE_SIZE - 1};
}

void* PageManagerNative::Commit(std::size_t size)
{
    return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void PageManagerNative::Release(void* address)
{
    // MEM_RELEASE requires size 0 and the exact address VirtualAlloc returned, so a region can
    // only go back whole.
    VirtualFree(address, 0, MEM_RELEASE);
}
