// The one way an address goes into, and comes out of, a 32-bit field of the engine's records.
// Only engine memory (the low arena) and the executable's code and static data fit; anything else
// ends the process with a message instead of being truncated.
#pragma once

#include <cstdint>

// Ends the process: pointer does not fit in a 32-bit field.
[[noreturn]] void ADDR32_ReportWide(const void* pointer);

// Inline: the allocators' trees store every link through here.
inline std::uint32_t ADDR32_FromPtr(const void* pointer)
{
    const auto value = reinterpret_cast<std::uintptr_t>(pointer);
    // 0xFFFFFFFF is the engine's "none" word, so no real address may take it.
    if (value >= 0xFFFFFFFFu) [[unlikely]]
    {
        ADDR32_ReportWide(pointer);
    }
    return static_cast<std::uint32_t>(value);
}

inline void* ADDR32_ToPtr(std::uint32_t word)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(word));
}

template <class T> T* ADDR32_ToPtrAs(std::uint32_t word)
{
    return static_cast<T*>(ADDR32_ToPtr(word));
}
