/*
 * Fixes everything but the rate, which comes from the options when it is usable.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndoutputformat.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/options/sndoptions.h"

#include <cstdio>

SndFormat SND_ReadOutputFormat()
{
    SndFormat format{1, 16, 2, SND_C_DEFAULT_OUTPUT_RATE};
    // Six digits, as in 192000, fit with the terminator.
    char text[8];
    if (!SND_fn_bGetOptions("Renderer options", "Output frequency", text, sizeof text))
    {
        return format;
    }
    int rate = 0;
    // Only the leading number counts: "48000Hz" is read as 48000.
    if (std::sscanf(text, "%d", &rate) == 1 && rate >= static_cast<int>(SND_C_LOWEST_OUTPUT_RATE) &&
        rate <= static_cast<int>(SND_C_HIGHEST_OUTPUT_RATE))
    {
        format.rate = static_cast<std::uint32_t>(rate);
        return format;
    }
    char report[96];
    std::snprintf(report, sizeof report, "Output frequency \"%s\" is not from 8000 to 192000: 44100 is used.", text);
    SND_fn_vDisplayErrorEx(8, report, 3);
    // The rate was not touched, so the default is still in place.
    return format;
}
