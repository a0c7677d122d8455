// The AI's four words of persistent profile flags, as the scripts record them: cleared before a case,
// read back after it.
#pragma once

#include "engine/ai/natives/aisave.h"

#include <cstdint>
#include <vector>

inline void ClearProfileFlags()
{
    for (int word = 0; word < 4; ++word)
    {
        AI_Save_ClearFlagWord(word);
    }
}

inline std::vector<std::uint32_t> ProfileFlags()
{
    return {AI_Save_GetFlagWord(0), AI_Save_GetFlagWord(1), AI_Save_GetFlagWord(2), AI_Save_GetFlagWord(3)};
}
