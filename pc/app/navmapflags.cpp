/*
 * Starts the shared map values at no objective, no hold request and map not shown.
 */
#include "pc/app/navmapflags.h"

std::int32_t APP_CurrentObjective = 0;
std::int32_t APP_InGameMenuHold = 0;
std::uint8_t APP_NavMapShown = 0;
