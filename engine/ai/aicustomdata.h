#pragma once

#include <cstdint>

// stand-in: the per-instance records and field natives are not built yet: an object's record of
// scripted fields with its initial and current flags words.
struct OBJ_CustomData
{
    std::uint32_t initialFlags;
    std::uint32_t flags;
    std::uint32_t words[14];
};
