// The gate with the puzzle hand-over and the closing videos. Procedures take the gate first.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Gate86
{

// 2/110, every field zero, to the object under 12506 a tenth of a second later; nothing without one.
void fn_Gate_ForwardToPuzzle(ObjRef gate);
// The interface object's flag 8 set, video 1250, then video 652 and game stage 14, or 653 and stage 17 when its
// flag 4 is set.
void fn_Gate_PlayClosingVideos(ObjRef gate);

} // namespace scripts::Gate86
