// The shell's current voice sound: the handle of the last voice sound played on the voice channel by the
// menus or a script; the shell starts no voice sound of its own while that one plays.
#pragma once

#include <cstdint>

extern std::int32_t APP_CurrentVoiceSound;

void APP_SetCurrentVoiceSound(std::int32_t handle);
