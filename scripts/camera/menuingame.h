// stand-in: the in-game menu's model is not built yet. Its marking of the current map sector logs the
// value in the stand-ins' log (talvan_calllog.h) while a test records and answers what the test sets (1:
// the sector was new); its game-over page logs.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::MenuInGame
{

// The in-game menu's object.
inline constexpr std::uint32_t kObjectKey = 0x0e0001f6;

void fn_CurrentSectorChange(ObjRef menu, std::int32_t* out, std::int32_t value);
// Opens the game-over page (the stand-in logs).
void fn_OpenGameOverPage(ObjRef menu);

} // namespace scripts::MenuInGame
