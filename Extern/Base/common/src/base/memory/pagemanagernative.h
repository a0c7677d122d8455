// The page manager's operating-system side: the address space its owner table covers, and whole
// committed regions.
#pragma once

#include <cstddef>
#include <cstdint>

class PageManagerNative
{
public:
    static PageManagerNative* GetInstance();

    virtual ~PageManagerNative() = default;
    // The application address space rounded to pages: the low arena.
    virtual void GetAddressSpace(std::uintptr_t* base, std::uintptr_t* end);
    // Reserves and commits read-write memory of size bytes; NULL when the system refuses.
    virtual void* Commit(std::size_t size);
    virtual void Release(void* address);
};
