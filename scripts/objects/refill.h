// stand-in: the refill object's model is not built yet. Whether it is armed follows its rule (its state is
// 1 and its target set) and its mode is that state as a float; reporting and finishing a use go to the
// player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Refill
{

inline constexpr std::uint32_t kModelKey = 0x320000DC;

void fnb_IsArmed(ObjRef object, std::int32_t* out);
void fn_ReportUse(ObjRef object);
void fn_FinishUse(ObjRef object);
void fn_GetPickupMode(ObjRef object, float* out);

} // namespace scripts::Refill
