/*
 * Writes the value given to the kInterfaceTimerVisible variable of the object's instance, with a
 * ContextKeeper alive around the write.
 */
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_countdowntimer_model.h"
#include "scripts/objects/objects.h"

namespace scripts::objects
{

void fn_SetTimerVisible(ObjRef object, std::int32_t value)
{
    ContextKeeper keeper;
    SetPlain(InstanceOf(object), IO_CountdownTimer::kInterfaceTimerVisible, value);
}

} // namespace scripts::objects
