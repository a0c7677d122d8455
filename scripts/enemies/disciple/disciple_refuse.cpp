/*
 * Wipes the caller's reply before naming the sender, so nothing left in it from earlier use
 * survives.
 */
#include "scripts/enemies/disciple/disciple_refuse.h"

#include "engine/ai/aistack.h"
#include "scripts/kit/procedure.h"

namespace scripts::disciple
{

void fnm_Interact_Refuse(ObjRef actor, AI_Message* reply)
{
    Procedure frame(actor);
    *reply = AI_Message{};
    reply->sender = RefOf(AI_CurObject);
}

} // namespace scripts::disciple
