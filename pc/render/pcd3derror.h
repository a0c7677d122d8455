// The renderer's report of a failed Direct3D call, and the names of Direct3D formats.
#pragma once

#include "platform/d3d9types.h"

// "[D3DError] <operation>() - Call to <call>() failed [<result name>]" in the application's log.
void PCReportD3DError(const char* operation, const char* call, HRESULT result);
// The format's constant name ("D3DFMT_INDEX16"), or "<Unknown>".
const char* PCFormatName(D3DFORMAT format);
