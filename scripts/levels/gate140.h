// The gate of the four-lever angle puzzle. Procedures take the gate first.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Gate140
{

// The piece of the lever's id updated from its angle (nothing once solved), then the indicators shown.
void fn_Gate_CheckPiece(ObjRef gate, std::int32_t id, float angle);
// On a lever's release: solved once all four pieces are, and then the solved messages sent.
void fn_Gate_CheckSolved(ObjRef gate);
// The solved messages with their delays, then the four levers switched off.
void fn_Gate_OnSolved(ObjRef gate);
// Only the highest unsolved piece shows a lit set: set 1 when it is near, set 0 otherwise.
void fn_Gate_ShowPieceStates(ObjRef gate);
// Every indicator put out in the reset form.
void fn_Gate_ResetIndicators(ObjRef gate);

} // namespace scripts::Gate140
