/*
 * Stores native results in script memory, objects as 32-bit addresses and integers or vectors as
 * bytes; a variable without an address is skipped.
 */
#include "engine/ai/natives/aicolframe.h"

#include "platform/addr32.h"

#include <algorithm>
#include <cstring>

void AI_Col_PutObject(AI_ColObjects array, std::int32_t i, OBJ_GameObject* object)
{
    array.words[i] = ADDR32_FromPtr(object);
}

namespace
{
void Write(AI_ColVar var, const void* value, std::uint32_t size)
{
    if (var.address)
    {
        // Clipped to the variable: a vector written to a 4-byte variable stores only its first 4
        // bytes.
        std::memcpy(var.address, value, std::min(size, var.size));
    }
}
} // namespace

void AI_Col_WriteInt(AI_ColVar var, std::int32_t value)
{
    Write(var, &value, sizeof value);
}

void AI_Col_WriteVector(AI_ColVar var, const MATH_Vector& value)
{
    Write(var, &value, sizeof value);
}
