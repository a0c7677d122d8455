// stand-in: see enemies_holder_standins.h.
#include "scripts/enemies/brute/enemies_holder_standins.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::Enemies
{

// Moves nothing: the call goes to the log with its name, the holder and the object as a number.
void fn_Holder_AttachAt(ObjRef holder, ObjRef object)
{
    Talvan::LogStandIn("Enemies::fn_Holder_AttachAt", holder, {static_cast<double>(object)});
}

} // namespace scripts::Enemies
