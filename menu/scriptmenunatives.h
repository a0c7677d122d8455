// The interface natives that build and drive the script menus (16100-16183, 16214-16231): each takes its
// arguments from the AI value stack, last first, and forwards to one operation of the manager or of an
// element it names by index. The shell hands the table to the AI registry before the id map is built.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>

extern const AI_NativeRow ScriptMenu_NativeRows[];
extern const std::size_t ScriptMenu_NativeRowCount;
