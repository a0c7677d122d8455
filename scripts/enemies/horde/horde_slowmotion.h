// The Horde's own time factor: a stack of up to six timed entries, each bringing the factor to its value
// over its duration (the last pushed runs), the standard profile of the main actor's special mode, and
// the owner's speed when another actor owns the slow motion.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// A full stack ignores the push; a pending reset (-2) counts as empty.
void fn_SlowMotion_Push(ObjRef actor, float duration, float factor);
// Indices past 5 are reported and nothing is written.
void fn_SlowMotion_SetEntry(ObjRef actor, std::int32_t index, float duration, float factor);
void fn_SlowMotion_Clear(ObjRef actor);
void fn_SlowMotion_RequestReset(ObjRef actor);
// Back to normal speed in 0.1 s.
void fn_SlowMotion_End(ObjRef actor);
// 1.0 toward 0.1 in 0.1 s, held while the special mode lasts.
void fn_SlowMotion_Start(ObjRef actor);
// With an owner: the entries from first up rescaled to the speed.
void fn_SlowMotion_Sync(ObjRef actor, std::int32_t first, float speed);
void fn_SlowMotion_CheckRelease(ObjRef actor);
// Each frame on track 0: the entries counted down by the real frame time, the overshoot of one that runs
// out passed to the one below, and the factor applied.
void fn_SlowMotion_Update(ObjRef actor);

} // namespace scripts::Horde
