// The pursuing boss's hit visuals: the glow of its attached objects.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek
{

// The slot (-1: every one) glows (1) or fades out (2).
void fn_FX_Element_SetState(ObjRef actor, std::int32_t slot, std::int32_t state);
void fn_FX_Flash_Start(ObjRef actor);
void fn_FX_Flash_Update(ObjRef actor);

} // namespace scripts::Morvek
