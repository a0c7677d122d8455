// stand-in: the boss model's procedures that other work builds (the enemies' common copies being written
// beside this model, and the model's own later behaviour). Each logs its call in the player stand-ins' log
// (talvan_calllog.h) while a test records; a question answers what the test set (0 by default).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Message;

namespace scripts::Sivrena
{

// The enemies' common copies.
void fn_SlowMotion_Update(ObjRef actor);
void fn_Clear1100(ObjRef actor, std::int32_t index);

// The model's own later procedures.
void fnb_Slot_MoveWanted(ObjRef actor, std::int32_t* out);
void fni_Slot_MoveAction(ObjRef actor, std::int32_t* out);
void fn_Spawned_Attach(ObjRef actor, ObjRef object);

} // namespace scripts::Sivrena
