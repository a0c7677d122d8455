// The gate that wakes an object in its window and moves the world list on reports. Procedures take the gate
// first.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Gate81
{

// Report 11506: the sector under 11504 on and the world index moved to the world of the object under 11508
// (neither the interface object nor the universe told); report 11509: the sector under 11503 on.
void fn_Gate_SwitchOnByEvent(ObjRef gate, std::int32_t report);
// The world index, the world settings and the universe's current world moved to the world of the object under
// 11508 when the list holds it; then the objects under 11516 and 11517 switched off and game stage 16 set.
void fn_Gate_AdvanceToLinkedWorld(ObjRef gate);

} // namespace scripts::Gate81
