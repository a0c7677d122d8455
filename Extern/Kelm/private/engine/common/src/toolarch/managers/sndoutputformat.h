// The sound manager's output format: 16-bit stereo PCM at the rate that "KELM.INI" gives (key "Output
// frequency" of "Renderer options"), 44100 Hz by default.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/sndformat.h"

inline constexpr std::uint32_t SND_C_DEFAULT_OUTPUT_RATE = 44100;
inline constexpr std::uint32_t SND_C_LOWEST_OUTPUT_RATE = 8000;
inline constexpr std::uint32_t SND_C_HIGHEST_OUTPUT_RATE = 192000;

// The file is user-editable: a rate that is not a number from 8000 to 192000 is refused with a report,
// since every ring computation of the renderer divides by it.
SndFormat SND_ReadOutputFormat();
