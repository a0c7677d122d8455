// The boss model's answers to the interactions other actors send it through the combat manager.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Sivrena
{

// The interaction is the low 20 bits of the request's word at byte 40; the reply comes from the boss with
// the answer as its id (0 by default).
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* reply, const AI_Message& request);
void fn_Interact_Dodge(ObjRef actor, std::int32_t* out, std::int32_t queryFlags);
void fn_Interact_SideAction(ObjRef actor, std::int32_t* out);
void fn_Interact_Knockback(ObjRef actor, std::int32_t* out);
void fni_Knockback_Action(ObjRef actor, std::int32_t* out);
void fni_SideDodge_Action(ObjRef actor, std::int32_t* out);
void fn_Interact_PushBack(ObjRef actor, AI_Message* reply);

} // namespace scripts::Sivrena
