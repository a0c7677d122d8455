// The Horde's displacements: the glides and slides that move the actor besides its actions.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// Ends any displacement.
void fn_Push_Reset(ObjRef actor);
// While a glide or a slide has time left.
void fni_Push_IsActive(ObjRef actor, std::int32_t* out);

} // namespace scripts::Horde
