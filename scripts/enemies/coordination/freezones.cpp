// stand-in: see freezones.h.
#include "scripts/enemies/coordination/freezones.h"

namespace scripts::Enemies_FightManager
{

void fn_FreeZone_Clear(ObjRef, std::int32_t) {}

void fn_FreeZones_Update(ObjRef) {}

} // namespace scripts::Enemies_FightManager
