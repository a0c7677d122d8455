// The names of the device's result codes, as the renderer's "[D3DError]" line prints them.
#pragma once

#include "platform/wintypes.h"

// The constant's name ("D3DERR_INVALIDCALL"), or "Unknown" for a code the layer never returns.
const char* DXGetErrorString9A(HRESULT result);
