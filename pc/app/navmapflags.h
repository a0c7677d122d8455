// The shell's values around the navigation map screen: the current objective that the map marks, the
// in-game menu's hold request that lets the map open over the menu, and whether the map is shown.
#pragma once

#include <cstdint>

// The key of the current objective; no row of the map's objective table matches 0.
extern std::int32_t APP_CurrentObjective;
// Set by the in-game menu's "Nav Map" entry before it asks for the map; taken by the next open.
extern std::int32_t APP_InGameMenuHold;
// 1 while the navigation map screen is shown.
extern std::uint8_t APP_NavMapShown;
