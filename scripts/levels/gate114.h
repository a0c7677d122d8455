// The gate of two puzzle signals, a switch and flags kept on the interface object. Procedures take the gate
// first; each asks IO_Manager for the objects by id and skips an id with no object.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Gate114
{

// A signal on: its objects told a tenth of a second later, the final step when the other signal is already
// on, and its bit of the interface object's flags set last.
void fn_Gate_Signal6On(ObjRef gate);
void fn_Gate_Signal5On(ObjRef gate);
// A signal off: its objects told a tenth of a second later, its bit cleared.
void fn_Gate_Signal6Off(ObjRef gate);
void fn_Gate_Signal5Off(ObjRef gate);
// Both signals on: 2/206 to 10522 after the final delay and a tenth, then 111 to 10511-10514 a tenth later.
void fn_Gate_BothSignalsOn(ObjRef gate);
// The switch engaged while the end is not reached, or released once it is: 110 to 10517 (10518), then 2/110
// to 10525.
void fn_Gate_EngageFirst(ObjRef gate);
void fn_Gate_EngageSecond(ObjRef gate);
// 207 to the switch under 10507.
void fn_Gate_ReleaseSwitch(ObjRef gate);

} // namespace scripts::Gate114
