// The boss model's copies of the enemies' set-up procedures: its claim on the slow motion checked, its
// answer to the combat manager's flag set-up, and its offline set-up.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

// The claim on the slow motion goes when the slow motion is off or owned by another.
void fn_SlowMotion_Validate(ObjRef actor);
// Keeps the flags, engages the main actor in fight mode, chooses the fight variant and runs the set-ups
// that read the flags.
void fn_Setup_Actor_Flag(ObjRef actor, std::int32_t flags);
// Out of the managers and the fight, everything held let go, no collision nor gravity, dead state, and
// only the special behaviour on track 2.
void fn_Setup_Offline(ObjRef actor);

} // namespace scripts::Sivrena
