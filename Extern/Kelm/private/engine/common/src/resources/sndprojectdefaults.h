// stand-in: the project settings store is not built yet: its six default pairs keep their zero start
// values until a project sets them.
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"

#include <cstdint>

// Pair 1 to 6: the time (16.16) and the second word.
SndReal SND_GetProjectDefaultTime(std::int32_t pair);
std::int32_t SND_GetProjectDefaultWord(std::int32_t pair);
