/*
 * Fills a caller's message with one question; the object argument is not used.
 */
#include "scripts/enemies/pursuer/actorquery.h"

namespace scripts::pursuer
{

void fn_BuildActorQuery(ObjRef, AI_Message* out, std::int32_t id, std::int32_t parameter, std::int32_t value)
{
    // The reset comes first; run later it would wipe the three fields.
    AI_Msg_Reset(out);
    out->id = id;
    out->i1 = parameter;
    out->i2 = value;
}

} // namespace scripts::pursuer
