/*
 * Stores the given mode as it comes in the manager's mi_GaugeMode, through a procedure frame that
 * supplies the manager's instance.
 */
#include "scripts/enemies/coordination/gameinterfacemanager_timedisplay.h"

#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::GameInterfaceManager
{

void fn_SetTimePowerDisplay(ObjRef manager, std::int32_t mode)
{
    Procedure frame(manager, kModel);
    Set(frame.instance(), mi_GaugeMode, mode);
}

} // namespace scripts::GameInterfaceManager
