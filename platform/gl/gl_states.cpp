/*
 * Turns Direct3D 9 state values into OpenGL enums and makes the GL calls that put them in force.
 * The small converters are pure switches or arithmetic whose default branch takes in unlisted
 * values, so none of them reports an error. PLAT_GlRenderStates::Apply feeds them from a render
 * state array and compares that array with the copy kept from its previous call, skipping groups
 * that did not change. Sampler states go through the same converters but keep no copy, so each
 * call sets the sampler object afresh.
 */
#include "platform/gl/gl_states.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>

// An unlisted value, zero included, compares as GL_ALWAYS, so a depth test using it passes every
// fragment.
unsigned PLAT_Gl_Compare(DWORD func)
{
    switch (func)
    {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

unsigned PLAT_Gl_BlendFactor(DWORD blend)
{
    switch (blend)
    {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case 11: // SRCALPHASAT
        return GL_SRC_ALPHA_SATURATE;
    case 14: // BLENDFACTOR
        return GL_CONSTANT_COLOR;
    case 15: // INVBLENDFACTOR
        return GL_ONE_MINUS_CONSTANT_COLOR;
    // D3DBLEND_ONE has no case of its own and arrives here with the values not listed.
    default:
        return GL_ONE;
    }
}

unsigned PLAT_Gl_BlendOp(DWORD op)
{
    switch (op)
    {
    case 2:
        return GL_FUNC_SUBTRACT;
    case 3:
        return GL_FUNC_REVERSE_SUBTRACT;
    case 4:
        return GL_MIN;
    case 5:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

unsigned PLAT_Gl_Address(DWORD address)
{
    switch (address)
    {
    case 2: // MIRROR
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

unsigned PLAT_Gl_Primitive(D3DPRIMITIVETYPE type)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// D3DCOLOR packs alpha, red, green and blue from the top byte down: 0x80FF0000 gives 1, 0, 0 and
// 128 / 255, about 0.502.
void PLAT_Gl_Colour(D3DCOLOR colour, float out[4])
{
    out[0] = float((colour >> 16) & 0xFF) / 255.0f;
    out[1] = float((colour >> 8) & 0xFF) / 255.0f;
    out[2] = float(colour & 0xFF) / 255.0f;
    out[3] = float(colour >> 24) / 255.0f;
}

namespace
{
void Enable(GLenum capability, bool on)
{
    if (on)
    {
        glEnable(capability);
    }
    else
    {
        glDisable(capability);
    }
}
} // namespace

// `rs` is indexed by D3DRS_ number and copied whole at the end, so it must hold
// PLAT_D3D_RENDERSTATE_COUNT entries.
void PLAT_GlRenderStates::Apply(const DWORD* rs, unsigned depthBits)
{
    // Until a first Apply, or after Forget, last_ does not describe GL's state and must not be
    // compared against. A new depth size also remakes everything, because both the depth test
    // switch and the bias scale depend on it.
    const bool all = !known_ || depthBits != lastDepthBits_;
    // One differing state is enough to make its whole group again, so each list must name every
    // state its block reads.
    auto changed = [&](std::initializer_list<DWORD> states)
    {
        for (DWORD state : states)
        {
            if (all || rs[state] != last_[state])
            {
                return true;
            }
        }
        return false;
    };
    if (changed({D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_ZFUNC}))
    {
        // Without a depth surface the test stays off even when the render states ask for it.
        Enable(GL_DEPTH_TEST, depthBits != 0 && rs[D3DRS_ZENABLE] != 0);
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
        glDepthFunc(PLAT_Gl_Compare(rs[D3DRS_ZFUNC]));
    }
    if (changed({D3DRS_ALPHABLENDENABLE, D3DRS_SEPARATEALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND,
                 D3DRS_SRCBLENDALPHA, D3DRS_DESTBLENDALPHA, D3DRS_BLENDOP, D3DRS_BLENDOPALPHA, D3DRS_BLENDFACTOR}))
    {
        Enable(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != 0);
        // With separate alpha blending off, the alpha channel takes the colour factors and
        // operation, and the ALPHA states are ignored.
        const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
        glBlendFuncSeparate(PLAT_Gl_BlendFactor(rs[D3DRS_SRCBLEND]), PLAT_Gl_BlendFactor(rs[D3DRS_DESTBLEND]),
                            PLAT_Gl_BlendFactor(separate ? rs[D3DRS_SRCBLENDALPHA] : rs[D3DRS_SRCBLEND]),
                            PLAT_Gl_BlendFactor(separate ? rs[D3DRS_DESTBLENDALPHA] : rs[D3DRS_DESTBLEND]));
        glBlendEquationSeparate(PLAT_Gl_BlendOp(rs[D3DRS_BLENDOP]),
                                PLAT_Gl_BlendOp(separate ? rs[D3DRS_BLENDOPALPHA] : rs[D3DRS_BLENDOP]));
        float factor[4];
        PLAT_Gl_Colour(rs[D3DRS_BLENDFACTOR], factor);
        glBlendColor(factor[0], factor[1], factor[2], factor[3]);
    }
    if (changed({D3DRS_CULLMODE}))
    {
        // Rows are stored top first, which turns the winding over: Direct3D's clockwise front faces are
        // counter-clockwise here.
        Enable(GL_CULL_FACE, rs[D3DRS_CULLMODE] != D3DCULL_NONE);
        glFrontFace(GL_CCW);
        glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
    if (changed({D3DRS_COLORWRITEENABLE}))
    {
        const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
        // Bits 0 to 3 are red, green, blue and alpha: a mask of 7 writes colour and leaves the
        // target's alpha alone.
        glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
    }
    if (changed({D3DRS_DEPTHBIAS, D3DRS_SLOPESCALEDEPTHBIAS}))
    {
        // Direct3D's depth bias is a fraction of the depth range; GL counts steps of the depth buffer.
        const float bias = std::bit_cast<float>(rs[D3DRS_DEPTHBIAS]);
        // Both bias states carry the bits of a float in a DWORD, so 0x3F800000 means 1.0;
        // converting the integer's value instead would give a huge number.
        const float slope = std::bit_cast<float>(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
        const bool offset = bias != 0.0f || slope != 0.0f;
        // GL has a separate offset switch for each polygon mode; setting all three keeps the bias
        // in force when the fill mode below changes to lines.
        Enable(GL_POLYGON_OFFSET_FILL, offset);
        Enable(GL_POLYGON_OFFSET_LINE, offset);
        Enable(GL_POLYGON_OFFSET_POINT, offset);
        // The scale is two to the power of the depth bits: a bias of 1/65536 becomes 1 step at 16
        // bits and 256 steps at 24. A depth size of 0 is scaled as 24.
        glPolygonOffset(slope, bias * std::ldexp(1.0f, int(depthBits == 0 ? 24 : depthBits)));
    }
    if (changed({D3DRS_FILLMODE}))
    {
        glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    }
    // This has to follow every group above: copied earlier, last_ would equal rs and later changes
    // would be missed.
    std::copy(rs, rs + PLAT_D3D_RENDERSTATE_COUNT, last_);
    lastDepthBits_ = depthBits;
    known_ = true;
}

void PLAT_Gl_ApplySamplerStates(unsigned sampler, const DWORD* ss, bool nearest)
{
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(PLAT_Gl_Address(ss[D3DSAMP_ADDRESSU])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(PLAT_Gl_Address(ss[D3DSAMP_ADDRESSV])));
    float border[4];
    PLAT_Gl_Colour(ss[D3DSAMP_BORDERCOLOR], border);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    // The comparison is >= so that the filter kinds numbered above linear, such as anisotropic,
    // also count as linear.
    const bool linearMag = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool linearMin = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag && !nearest ? GL_LINEAR : GL_NEAREST);
    // This value stands when mipmapping is off: GL's filters without a MIPMAP part read the base
    // level only.
    GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    if (ss[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
    {
        // In GL's names the first word filters within a level and the last picks between levels,
        // so linear minification with a point mip filter is LINEAR_MIPMAP_NEAREST.
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    }
    else if (ss[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
    {
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    // `nearest` also drops the mip filter, leaving the base level as the one read.
    // PLAT_Gl_TexelForPixelUnits fits this, as it selects only textures of one level or units with
    // mipmapping off.
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : minFilter);
}
