#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

// An object's record of scripted fields, 88 bytes as scripts address them. The four references hold keys
// after loading and 32-bit loaded addresses once the world has resolved them.
struct OBJ_CustomData
{
    std::int32_t integers[3];
    float floats[2];
    MATH_Vector vectors[2];
    std::uint32_t objects[2];
    std::uint32_t items[2];
    std::uint32_t texts[2][2];
    std::uint32_t flags;
    std::uint32_t initialFlags;
    std::int32_t integer3;
};
static_assert(sizeof(OBJ_CustomData) == 88);
