// Sizes of the device's pixel formats: texels, block-compressed rows, mip chains.
#pragma once

#include "platform/d3d9types.h"

// False for formats the device does not store.
bool PLAT_D3DFormatKnown(D3DFORMAT format);
// DXT1, DXT3 and DXT5 are stored in 4 x 4 blocks.
bool PLAT_D3DFormatIsBlock(D3DFORMAT format);
bool PLAT_D3DFormatIsDepth(D3DFORMAT format);
// Bytes of one row of texels (of one row of blocks for block formats): the pitch of a lock.
UINT PLAT_D3DFormatRowBytes(D3DFORMAT format, UINT width);
// Rows of a level as stored: texel rows, or block rows.
UINT PLAT_D3DFormatRows(D3DFORMAT format, UINT height);
// Levels of a full chain down to 1 x 1.
UINT PLAT_D3DFullChain(UINT width, UINT height);
