// stand-in: see sndprojectdefaults.h.
#include "Extern/Kelm/private/engine/common/src/resources/sndprojectdefaults.h"

// The pair number is ignored, so one outside 1 to 6 also gives zero.
SndReal SND_GetProjectDefaultTime(std::int32_t)
{
    return 0;
}

std::int32_t SND_GetProjectDefaultWord(std::int32_t)
{
    return 0;
}
