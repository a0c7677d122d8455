// How each texture format of the device lives in OpenGL: the one place where Direct3D's byte orders and
// channel meanings become GL formats and sampling swizzles.
#pragma once

#include "platform/d3d9types.h"

struct PLAT_GlTextureFormat
{
    unsigned internalFormat;
    unsigned format; // of the host copy's rows; 0 for compressed formats
    unsigned type;   // of the host copy's rows; 0 for compressed formats
    int swizzle[4];  // what sampling returns for red, green, blue and alpha
    bool compressed;
    bool depth;
};

// False for a format the device never hands to GL (P8 and the index formats). DXT formats need S3TC.
bool PLAT_Gl_TextureFormat(D3DFORMAT format, PLAT_GlTextureFormat* out);
