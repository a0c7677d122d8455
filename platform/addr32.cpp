#include "platform/addr32.h"

#include "platform/fatal.h"

std::uint32_t ADDR32_FromPtr(const void* pointer)
{
    const auto value = reinterpret_cast<std::uintptr_t>(pointer);
    // 0xFFFFFFFF is the engine's "none" word, so no real address may take it.
    if (value >= 0xFFFFFFFFu)
    {
        PLAT_Fatal("address %p does not fit in a 32-bit field", pointer);
    }
    return static_cast<std::uint32_t>(value);
}
