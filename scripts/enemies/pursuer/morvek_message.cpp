/*
 * Clears the caller's message, then writes its id and two integers; nothing is sent here.
 */
#include "scripts/enemies/pursuer/morvek_message.h"

namespace scripts::Morvek
{

void fn_ActorComm_MakeMessage(ObjRef, AI_Message* out, std::int32_t id, std::int32_t parameter, std::int32_t second)
{
    // The reset has to come first, as it would wipe the three words written below.
    AI_Msg_Reset(out);
    out->id = id;
    out->i1 = parameter;
    out->i2 = second;
}

} // namespace scripts::Morvek
