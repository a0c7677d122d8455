// Counts every refusal of the sound device's calls by call name (test control reads them back).
#pragma once

#include "platform/wintypes.h"

// Counts one refusal of `call` (a string literal) and answers `result`.
HRESULT PLAT_SoundRefuse(const char* call, HRESULT result);
