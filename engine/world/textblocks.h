// stand-in: the text blocks of the worlds are not built yet.
#pragma once

void TXT_ClearTextBlockState();
// Frees the text blocks of both sets.
void TXT_FreeTextBlocks();
