// stand-in: see gameinterfacemanager_hints.h.
#include "scripts/enemies/coordination/gameinterfacemanager_hints.h"

#include "scripts/player/talvan_calllog.h"

namespace scripts::GameInterfaceManager
{

void fni_MayShowHints(ObjRef, std::int32_t* out)
{
    *out = static_cast<std::int32_t>(Talvan::StandInAnswer("GameInterfaceManager::fni_MayShowHints", 1.0));
}

} // namespace scripts::GameInterfaceManager
