// stand-in: see textblocks.h.
#include "engine/world/textblocks.h"

void TXT_ClearTextBlockState() {}

void TXT_FreeTextBlocks() {}
