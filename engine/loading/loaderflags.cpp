/*
 * Both switches start at 0: speed mode off, fields read as stored.
 */
#include "engine/loading/loaderflags.h"

std::uint32_t LOA_SpeedModeEnabled = 0;
std::uint32_t LOA_ByteSwap = 0;
