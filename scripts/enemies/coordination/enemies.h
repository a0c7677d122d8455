// stand-in: the enemy coordination procedures are not built yet; fn_SetHolder does what its callers rely
// on and logs each call for tests.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>
#include <vector>

namespace scripts::Enemies
{

// Stores the 32-bit value in the first variable (byte 0) of the object's block.
void fn_SetHolder(ObjRef object, std::uint32_t value);

struct SetHolderCall
{
    ObjRef object;
    std::uint32_t value;
};
std::vector<SetHolderCall>& SetHolderLog();

} // namespace scripts::Enemies
