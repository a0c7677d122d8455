// stand-in: the text blocks of the worlds are not built yet.
#pragma once

#include <cstdint>

// The text-list key of the current world; 0xFFFFFFFF when none.
extern std::uint32_t TXT_CurrentWorldListKey;

void TXT_ClearTextBlockState();
// Frees the text blocks of both sets.
void TXT_FreeTextBlocks();
