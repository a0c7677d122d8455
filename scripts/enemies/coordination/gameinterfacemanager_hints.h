// stand-in: whether the interface lets hints show is not built yet. It answers 1 unless a test set the
// answer (talvan_calllog.h's SetStandInAnswer under "GameInterfaceManager::fni_MayShowHints").
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::GameInterfaceManager
{

void fni_MayShowHints(ObjRef manager, std::int32_t* out);

} // namespace scripts::GameInterfaceManager
