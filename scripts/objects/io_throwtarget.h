// The throw target: what the enemies and the tests call.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_throwtarget_model.h"

#include <cstdint>

namespace scripts::IO_ThrowTarget
{

int bhv_Init();
int bhv_Start();
int bhv_Messages();
int bhv_Remove();
int bhv_Save();

// Stores the status, reporting one other than 0 and 1.
void fn_SetActiveStatus(ObjRef target, std::int32_t status);
void fn_IsSingleUse(ObjRef target, std::int32_t* out);
// The status in bit 24 and the single use in bit 25 of the owner's record.
void fn_Mem_Save(ObjRef target);
void fn_Mem_Load(ObjRef target);

} // namespace scripts::IO_ThrowTarget
