/*
 * Inverts the manager's suppressed state: a non-zero answer from fni_IsSuppressed gives 0, and
 * zero gives 1.
 */
#include "scripts/enemies/coordination/gameinterfacemanager_hints.h"

#include "scripts/enemies/coordination/gameinterfacemanager.h"

namespace scripts::GameInterfaceManager
{

void fni_MayShowHints(ObjRef manager, std::int32_t* out)
{
    std::int32_t suppressed = 0;
    fni_IsSuppressed(manager, &suppressed);
    *out = suppressed != 0 ? 0 : 1;
}

} // namespace scripts::GameInterfaceManager
