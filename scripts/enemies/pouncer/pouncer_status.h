// The Pouncer's status word turned into the world: visibility, collision, modifiers, doubles, hurt
// visuals, held objects, the weak look, deactivation, spawner and managers, each on a change only.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Pouncer
{

void fn_Flags_Apply(ObjRef pouncer);
// Deactivated: out of its spawner's list and into the death behaviour at mode 0. Reactivated by a rewind:
// back in the list; by the spawner: full life and lurking again.
void fn_Life_Toggle(ObjRef pouncer);

} // namespace scripts::Pouncer
