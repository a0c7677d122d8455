// stand-in: the input devices are not built yet; nothing writes the last device used, so it stays 0
// (keyboard and mouse).
#pragma once

#include <cstdint>

// The last input device used: 0 after keyboard or mouse input, 2 after the gamepad's state changed.
extern uint8_t INPUT_LastDevice;
