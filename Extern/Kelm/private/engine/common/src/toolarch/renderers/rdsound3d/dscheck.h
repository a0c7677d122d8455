// Checks a DirectSound call: success answers 1; a failure is reported with its text and the call's text
// (code 8) and answers 0.
#pragma once

#include "platform/dsound.h"

#include <cstdint>

std::int32_t SND_CheckDS(HRESULT result, const char* call);
