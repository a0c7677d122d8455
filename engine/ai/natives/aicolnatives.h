// The families of the collision natives, one table per file, entered together into the registry.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>

struct AI_ColFamily
{
    const AI_NativeRow* rows;
    const std::size_t& count;
};

extern const AI_ColFamily AI_ColFamilies[7];
