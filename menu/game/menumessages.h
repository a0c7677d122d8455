// The single entry through which the game and its scripts ask the menus to act: each message id opens one
// page through a deferred request, opens one message box, or changes a menu setting.
#pragma once

#include <cstdint>

// The level of the box opened, the page requested, or 0; 0 and nothing done before the menu manager exists.
int32_t APP_HandleMenuMessage(int32_t id, int32_t parameter);
