// The interface natives that reach the shell's menus and profile (16101, 16184-16186, 16318, 16319): a menu
// message with its value, the close and outcome of a message box level, whether a menu page is open, the
// packed settings word and the mirror of the AI flag set in the profile.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

// The menus' answer; 0 without a shell.
std::int32_t AI_Gui_SendMenuMessage(std::int32_t message, std::int32_t value);
// 1 while the menu framework has a page open, else 0.
std::int32_t AI_Gui_IsMenuOpen();
// The answer of a message box level: 0 while open, else the pressed button's place; 0 without a shell.
std::int32_t AI_Gui_GetMessageBoxAnswer(std::int32_t level);
// Whether the pause menu may open: a flag the game-flow scripts keep for the shell (1 at start).
void AI_Gui_SetPauseMenuAllowed(std::int32_t allowed);
std::int32_t AI_Gui_IsPauseMenuAllowed();
// The current profile's settings word over base 0; 0 without a shell.
std::int32_t AI_Gui_GetPackedSettings();

extern const AI_NativeRow AI_GuiRows[];
extern const std::size_t AI_GuiRowCount;
