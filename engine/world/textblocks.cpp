// stand-in: see textblocks.h.
#include "engine/world/textblocks.h"

std::uint32_t TXT_CurrentWorldListKey = 0xFFFFFFFF;

void TXT_ClearTextBlockState() {}

void TXT_FreeTextBlocks() {}
