// The extension library's byte buffer.
#pragma once

#include "platform/d3dx.h"

#include <vector>

ID3DXBuffer* PLAT_D3DX_MakeBuffer(const void* data, std::size_t size);
