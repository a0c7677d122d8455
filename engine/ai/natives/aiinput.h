// The input natives (7000-7019): the button words the shell builds once per frame, the two sticks and a
// few words of the shell's input control block. Only pad 0 exists; every other pad reads as idle.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

// Native 7009: stores the complement of the value in that word of the control block and returns the
// complement of what it held; an index outside 0-4 changes nothing and answers 0.
std::uint32_t AI_Input_SwapControlWord(std::int32_t index, std::uint32_t value);

extern const AI_NativeRow AI_InputRows[];
extern const std::size_t AI_InputRowCount;
