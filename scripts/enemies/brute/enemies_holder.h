// The enemies' holders: an object that keeps up to six objects in its first object variables (bytes 0,
// 4, 8, 12, 16 and 24) carries them together.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Enemies
{

// Every object the holder keeps takes the object's placement: its position and its rotation.
void fn_Holder_AttachAt(ObjRef holder, ObjRef object);

} // namespace scripts::Enemies
