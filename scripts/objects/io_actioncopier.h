// The action copier: its registered functions and procedure.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_actioncopier_model.h"

namespace scripts::IO_ActionCopier
{

int bhv_Messages();
int bhv_Setup();
int bhv_Start();
int bhv_Reconcile();

// Actions 0 to 2 of the source into this object's kit (its non-empty ones), then action 0.
void fn_CopyActions(ObjRef copier);

} // namespace scripts::IO_ActionCopier
