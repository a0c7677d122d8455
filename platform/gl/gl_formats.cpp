/*
 * Turns a Direct3D 9 texture format into the GL internal format, the layout of the host rows and
 * the swizzle that makes sampling return Direct3D's channels. The lookup picks a case by switch
 * and fills the descriptor through one of three small builders, for plain colour, block-compressed
 * and depth formats. It makes no GL call and keeps no state, so it needs no current context.
 */
#include "platform/gl/gl_formats.h"

#include <GL/glcorearb.h>

namespace
{
constexpr int kIdentity[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};

PLAT_GlTextureFormat Plain(unsigned internalFormat, unsigned format, unsigned type, const int (&swizzle)[4])
{
    // The values follow the member order of PLAT_GlTextureFormat; the last two are `compressed`
    // and `depth`.
    return {internalFormat, format, type, {swizzle[0], swizzle[1], swizzle[2], swizzle[3]}, false, false};
}

PLAT_GlTextureFormat Compressed(unsigned internalFormat)
{
    return {internalFormat, 0, 0, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false};
}

// Depth sampled as one channel, as Direct3D's depth textures are.
PLAT_GlTextureFormat Depth(unsigned internalFormat, unsigned format, unsigned type)
{
    return {internalFormat, format, type, {GL_RED, GL_RED, GL_RED, GL_ONE}, false, true};
}
} // namespace

// `out` is written only when the result is true.
bool PLAT_Gl_TextureFormat(D3DFORMAT format, PLAT_GlTextureFormat* out)
{
    switch (format)
    {
    // A8R8G8B8 is B, G, R, A in memory: GL's BGRA with bytes in order.
    case D3DFMT_A8R8G8B8:
        *out = Plain(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, kIdentity);
        return true;
    // Stored like A8R8G8B8, but the X byte is no alpha, so sampling returns one in its place.
    case D3DFMT_X8R8G8B8:
        *out = Plain(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE});
        return true;
    case D3DFMT_R5G6B5:
        *out = Plain(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, kIdentity);
        return true;
    // The _REV type puts the first component, blue, in the lowest bits and alpha in the top one:
    // 0xFC00 is opaque red.
    case D3DFMT_A1R5G5B5:
        *out = Plain(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, kIdentity);
        return true;
    case D3DFMT_X1R5G5B5:
        *out = Plain(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE});
        return true;
    case D3DFMT_A4R4G4B4:
        *out = Plain(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, kIdentity);
        return true;
    // Luminance in the first byte, alpha in the second.
    case D3DFMT_A8L8:
        *out = Plain(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN});
        return true;
    // Signed bump offsets: U in the first byte, V in the second.
    case D3DFMT_V8U8:
        *out = Plain(GL_RG8_SNORM, GL_RG, GL_BYTE, {GL_RED, GL_GREEN, GL_ONE, GL_ONE});
        return true;
    // GL alone would return zero for the missing green and blue; the swizzle makes them one.
    case D3DFMT_R16F:
        *out = Plain(GL_R16F, GL_RED, GL_HALF_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE});
        return true;
    case D3DFMT_DXT1:
        *out = Compressed(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
        return true;
    case D3DFMT_DXT3:
        *out = Compressed(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT);
        return true;
    case D3DFMT_DXT5:
        *out = Compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
        return true;
    case D3DFMT_D16:
        *out = Depth(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
        return true;
    // Both keep depth in the upper 24 bits, so D24X8 shares the packed depth-stencil layout.
    case D3DFMT_D24X8:
    case D3DFMT_D24S8:
        *out = Depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
        return true;
    case D3DFMT_D32:
        *out = Depth(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
        return true;
    default:
        return false;
    }
}
