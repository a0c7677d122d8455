// The ends of the camera's reactions to fight events: a reaction that stops (its event forgotten, its
// placement and slow motion ended) and the insert mode that some events ask for.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// mi_Fight_EventKind and mi_Fight_EventParam -3, no event object; the fight placement and its slow motion
// end.
void fn_Fight_EndReaction(ObjRef camera);
// Enters the insert mode; out 1.
void fn_Fight_EnterInsertMode(ObjRef camera, std::int32_t* out, ObjRef object);

} // namespace scripts::Camera
