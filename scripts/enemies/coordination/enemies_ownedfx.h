// The owned effect: the stop message (2 with 575) puts the expiry on track 2, which destroys a generated
// effect 10.6 s later; its teardown asks the combat manager to drop the references its owner and its
// father keep to it.
#pragma once

#include "scripts/enemies/coordination/enemies_ownedfx_model.h"

namespace scripts::Enemies_OwnedFX
{

inline constexpr std::int32_t kStopCode = 575;
inline constexpr float kAfterglow = 10.6f;

int bhv_Messages();
int bhv_Release();
int bhv_Expire();

} // namespace scripts::Enemies_OwnedFX
