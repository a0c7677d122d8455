// stand-in: the linked figure's actions and the idle variations are not built yet; each logs its
// arguments (see talvan_calllog.h).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

void fn_PlayFigureAction(ObjRef actor, std::int32_t row, float hold);
void fn_PlayFigureIdle(ObjRef actor, std::int32_t row, std::int32_t play, float nextDelay);
void fn_UpdateIdleAction(ObjRef actor);

} // namespace scripts::Talvan
