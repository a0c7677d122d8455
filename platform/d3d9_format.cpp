/*
 * Works out how much memory a level of an image takes from its format, width and height. One table
 * gives the bytes of a unit, which is a texel or, for the DXT formats, a whole 4 x 4 block. Row
 * bytes and row count both count in those units, so their product is the size of the level.
 */
#include "platform/d3d9_format.h"

#include <algorithm>

namespace
{
// Bytes per texel, 8 or 16 per block for the block formats, 0 for formats the device does not store.
UINT UnitBytes(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_D16:
    case D3DFMT_R16F:
        return 2;
    case D3DFMT_P8:
        return 1;
    case D3DFMT_DXT1:
        return 8;
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return 16;
    default:
        return 0;
    }
}
} // namespace

bool PLAT_D3DFormatKnown(D3DFORMAT format)
{
    return UnitBytes(format) != 0;
}

bool PLAT_D3DFormatIsBlock(D3DFORMAT format)
{
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

bool PLAT_D3DFormatIsDepth(D3DFORMAT format)
{
    return format == D3DFMT_D16 || format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D32;
}

UINT PLAT_D3DFormatRowBytes(D3DFORMAT format, UINT width)
{
    if (PLAT_D3DFormatIsBlock(format))
    {
        // Partial blocks are rounded up: a DXT1 row 5 texels wide takes (5 + 3) / 4 = 2 blocks, 16
        // bytes. The lower bound matters for width 0, which still gives one block.
        return std::max(1u, (width + 3) / 4) * UnitBytes(format);
    }
    return width * UnitBytes(format);
}

UINT PLAT_D3DFormatRows(D3DFORMAT format, UINT height)
{
    return PLAT_D3DFormatIsBlock(format) ? std::max(1u, (height + 3) / 4) : height;
}

UINT PLAT_D3DFullChain(UINT width, UINT height)
{
    UINT levels = 1;
    // The larger side decides: 256 x 64 is halved 8 times before reaching 1, which makes 9 levels.
    for (UINT size = std::max(width, height); size > 1; size /= 2)
    {
        ++levels;
    }
    return levels;
}
