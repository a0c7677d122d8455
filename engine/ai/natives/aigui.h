// The interface natives that reach the shell's menus (16184-16186): a menu message with its value, and the
// close and outcome of a message box level.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

// The menus' answer; 0 without a shell.
std::int32_t AI_Gui_SendMenuMessage(std::int32_t message, std::int32_t value);

extern const AI_NativeRow AI_GuiRows[];
extern const std::size_t AI_GuiRowCount;
