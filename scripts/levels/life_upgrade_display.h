// The life upgrade display's registered function.
#pragma once

#include "scripts/levels/life_upgrade_display_model.h"

namespace scripts::Life_Upgrade_Display
{

int bhv_Update();

} // namespace scripts::Life_Upgrade_Display
