// Committed memory in the low arena for records whose links are 32-bit addresses.
#pragma once

#include "Extern/Base/common/src/base/memory/poison.h"

#include "platform/vmem.h"

#include <cstddef>

class LowMemory
{
public:
    explicit LowMemory(std::size_t bytes)
        : m_base(static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))),
          m_size(bytes)
    {
    }
    // The structures under test may have poisoned parts of it.
    ~LowMemory()
    {
        MEM_Unpoison(m_base, m_size);
        VirtualFree(m_base, 0, MEM_RELEASE);
    }
    LowMemory(const LowMemory&) = delete;
    LowMemory& operator=(const LowMemory&) = delete;

    char* Base() const { return m_base; }
    template <class T> T* As() const { return reinterpret_cast<T*>(m_base); }

private:
    char* m_base;
    std::size_t m_size;
};
