// stand-in: the in-game menu's pages and navigation map are not built yet. Its marking of the current map sector logs the
// value in the stand-ins' log (talvan_calllog.h) while a test records and answers what the test sets (1:
// the sector was new); its game-over page logs.
#pragma once

#include "scripts/camera/menuingame_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::MenuInGame
{

void fn_CurrentSectorChange(ObjRef menu, std::int32_t* out, std::int32_t value);
// Opens the game-over page (the stand-in logs).
void fn_OpenGameOverPage(ObjRef menu);

} // namespace scripts::MenuInGame
