// A dialog set: once the dialog manager is up it uploads the level's one-liners into one of the manager's
// banks and publishes its id, then watches the manager and uploads again whenever it lost its sounds.
#pragma once

#include "scripts/enemies/coordination/dialogset_model.h"
#include "scripts/kit/objref.h"

namespace scripts::DialogSet
{

int bhv_Upload();
int bhv_Watch();

// Every variant of every actor and type up to its first empty one; bank 1 is then counted again.
void fn_Upload(ObjRef set);

} // namespace scripts::DialogSet
