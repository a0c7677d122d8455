// The Silhouette's own hit visuals: the double that stands in for its body while blood is off, and the
// marker and sparks where a weapon struck it.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Silhouette
{

// Shows (playing the action from the body's frame) or hides the double; nothing with blood on.
void fn_FX_Blood_Toggle(ObjRef actor, std::int32_t action, std::int32_t show);
void fn_FX_HitImpact(ObjRef actor, ObjRef weapon);

} // namespace scripts::Silhouette
