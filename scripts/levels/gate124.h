// The gate with world-list jumps, two stored world indices and a turning lever chosen from a turn table.
// Procedures take the gate first.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Gate124
{

// The main actor's shape; shape 0 also clears the universe's shape flag. Nothing without a main actor.
void fn_Gate_GiveShape(ObjRef gate, std::int32_t shape);
// The index moved past Q when the interface flags 4 and 8 are both set, else past P from P or Q.
void fn_Gate_JumpToNextWorld(ObjRef gate);
// Flags 4 and 8 and the stored indices set by where the current world lies against P and Q.
void fn_Gate_StoreWorldIndices(ObjRef gate);
// The lever's quarter from the map after P or Q, else from the turn table's row holding the current world, else
// the row of the latest world before it; nothing when no row gives one.
void fn_Gate_ChooseLeverQuarter(ObjRef gate);
// The lever under 5500 set to the orientation's angle: 0 and 4 none, 1 a quarter, 2 a half, 3 and 5 three.
void fn_Gate_SetLeverQuarter(ObjRef gate, std::int32_t orientation);

} // namespace scripts::Gate124
