#include "platform/gl/gl_constant_fill.h"

#include "platform/d3d9_resources.h"
#include "platform/gl/gl_draw_vertices.h"
#include "platform/shadertokens.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{
// The corners a triangle's three positions take of the rectangle {x0, x1} x {y0, y1}: bit 0 for (x0, y0), 1
// for (x1, y0), 2 for (x0, y1), 3 for (x1, y1); 0 when a position is no corner.
unsigned CornerBits(const float (*positions)[2], const UINT (&triangle)[3], float x0, float x1, float y0, float y1)
{
    unsigned corners = 0;
    for (const UINT v : triangle)
    {
        const float x = positions[v][0];
        const float y = positions[v][1];
        if ((x != x0 && x != x1) || (y != y0 && y != y1))
        {
            return 0;
        }
        corners |= 1u << ((x == x1 ? 1 : 0) + (y == y1 ? 2 : 0));
    }
    return corners;
}

// Whether the draw's two triangles make the whole rectangle their positions span, and that rectangle covers
// every pixel centre of a width x height window (pixel (x, y)'s centre lies at x, y; a centre on a left or top
// edge is drawn, one on a right or bottom edge is not).
bool CoversTheWindow(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw, UINT width, UINT height)
{
    UINT triangles[2][3];
    if (draw.type == D3DPT_TRIANGLELIST && draw.count == 6)
    {
        triangles[0][0] = 0, triangles[0][1] = 1, triangles[0][2] = 2;
        triangles[1][0] = 3, triangles[1][1] = 4, triangles[1][2] = 5;
    }
    else if (draw.type == D3DPT_TRIANGLESTRIP && draw.count == 4)
    {
        triangles[0][0] = 0, triangles[0][1] = 1, triangles[0][2] = 2;
        triangles[1][0] = 1, triangles[1][1] = 3, triangles[1][2] = 2;
    }
    else if (draw.type == D3DPT_TRIANGLEFAN && draw.count == 4)
    {
        triangles[0][0] = 0, triangles[0][1] = 1, triangles[0][2] = 2;
        triangles[1][0] = 0, triangles[1][1] = 2, triangles[1][2] = 3;
    }
    else
    {
        return false;
    }
    const D3DVERTEXELEMENT9* position = PLAT_Gl_FindElement(*state.elements, D3DDECLUSAGE_POSITIONT, 0);
    if (!position || position->Type != D3DDECLTYPE_FLOAT4)
    {
        return false;
    }
    const PLAT_GlDrawVertices vertices(state, draw);
    float positions[6][2];
    float x0 = 0.0f, x1 = 0.0f, y0 = 0.0f, y1 = 0.0f;
    for (UINT i = 0; i < draw.count; ++i)
    {
        float xyzw[4];
        // Depth outside 0..1 is clipped away; a reciprocal w of 0 or less draws nothing sound.
        if (!vertices.Read(*position, i, 4, xyzw) || !std::isfinite(xyzw[0]) || !std::isfinite(xyzw[1]) ||
            !(xyzw[2] >= 0.0f && xyzw[2] <= 1.0f) || !(xyzw[3] > 0.0f) || !std::isfinite(xyzw[3]))
        {
            return false;
        }
        positions[i][0] = xyzw[0];
        positions[i][1] = xyzw[1];
        x0 = i == 0 ? xyzw[0] : std::min(x0, xyzw[0]);
        x1 = i == 0 ? xyzw[0] : std::max(x1, xyzw[0]);
        y0 = i == 0 ? xyzw[1] : std::min(y0, xyzw[1]);
        y1 = i == 0 ? xyzw[1] : std::max(y1, xyzw[1]);
    }
    // Each triangle is three corners of the rectangle; both together are its two halves along one diagonal
    // exactly when the corners they leave out are opposite ones.
    const unsigned first = CornerBits(positions, triangles[0], x0, x1, y0, y1);
    const unsigned second = CornerBits(positions, triangles[1], x0, x1, y0, y1);
    const unsigned leftOut = (first ^ 0xF) | (second ^ 0xF);
    const bool halves = std::popcount(first) == 3 && std::popcount(second) == 3 && (leftOut == 0x9 || leftOut == 0x6);
    return halves && x0 <= 0.0f && y0 <= 0.0f && x1 > float(width - 1) && y1 > float(height - 1);
}

// Whether the draw's quad covers every pixel of its target through a viewport of the whole target, with
// nothing that tests, blends or culls on the way.
bool CoversTheTargetUntested(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw)
{
    const DWORD* rs = state.renderStates;
    const D3DSURFACE_DESC& target = state.renderTarget->Desc();
    const D3DVIEWPORT9& v = state.viewport;
    const bool tested = rs[D3DRS_STENCILENABLE] != 0 || (rs[D3DRS_ZENABLE] != 0 && state.depthStencil);
    return rs[D3DRS_ALPHABLENDENABLE] == 0 && rs[D3DRS_ALPHATESTENABLE] == 0 && !tested &&
           rs[D3DRS_CULLMODE] == D3DCULL_NONE && rs[D3DRS_FILLMODE] == D3DFILL_SOLID && v.X == 0 && v.Y == 0 &&
           v.Width == target.Width && v.Height == target.Height &&
           CoversTheWindow(state, draw, target.Width, target.Height);
}

// Whether a pixel shader may discard pixels (texkill); also for a stream it cannot walk to its end.
bool MayDiscard(const std::vector<DWORD>& tokens)
{
    for (std::size_t at = 1; at < tokens.size();)
    {
        const DWORD token = tokens[at];
        if (token == PLAT_SHADER_END)
        {
            return false;
        }
        if (PLAT_ShaderOpOf(token) == PLAT_SOP_TEXKILL)
        {
            return true;
        }
        at += 1 + PLAT_ShaderLengthOf(token);
    }
    return true;
}
} // namespace

bool PLAT_Gl_MovedConstant(const std::vector<DWORD>& tokens, PLAT_GlMovedConstant* out)
{
    if (tokens.empty() || !PLAT_ShaderIsPixel(tokens[0]))
    {
        return false;
    }
    const DWORD major = (tokens[0] >> 8) & 0xFF;
    PLAT_GlMovedConstant moved;
    moved.clampedRead = major < 2;
    float defs[32][4] = {};
    bool defined[32] = {};
    for (std::size_t at = 1; at < tokens.size();)
    {
        const DWORD token = tokens[at];
        if (token == PLAT_SHADER_END)
        {
            if (moved.reg < 0)
            {
                return false;
            }
            moved.defined = defined[moved.reg];
            std::copy(std::begin(defs[moved.reg]), std::end(defs[moved.reg]), moved.value);
            *out = moved;
            return true;
        }
        const DWORD length = PLAT_ShaderLengthOf(token);
        if (at + 1 + length > tokens.size() || (token & PLAT_SHADER_COISSUE))
        {
            return false;
        }
        const DWORD destination = length > 0 ? tokens[at + 1] : 0;
        const DWORD op = PLAT_ShaderOpOf(token);
        if (op == PLAT_SOP_DEF && length == 5 && PLAT_ShaderRegType(destination) == PLAT_SREG_CONST &&
            PLAT_ShaderRegNumber(destination) < 32)
        {
            const DWORD reg = PLAT_ShaderRegNumber(destination);
            std::memcpy(defs[reg], &tokens[at + 2], sizeof defs[reg]);
            defined[reg] = true;
        }
        else if (op == PLAT_SOP_MOV && length == 2 && moved.reg < 0)
        {
            const DWORD source = tokens[at + 2];
            const DWORD output = major >= 2 ? PLAT_SREG_PIXELOUT : PLAT_SREG_TEMP;
            // All four channels written, no shift (saturation changes nothing in a byte target); the whole
            // register read as it is, not through the address register.
            const bool plainDestination = PLAT_ShaderRegType(destination) == output &&
                                          PLAT_ShaderRegNumber(destination) == 0 &&
                                          ((destination >> 16) & 0xF) == 0xF && ((destination >> 21) & 0x7) == 0;
            const bool plainSource = PLAT_ShaderRegType(source) == PLAT_SREG_CONST &&
                                     PLAT_ShaderRegNumber(source) < 32 &&
                                     ((source >> 16) & 0xFF) == PLAT_SHADER_SWIZZLE_IDENTITY &&
                                     ((source >> 24) & 0xF) == PLAT_SMOD_NONE && (source & PLAT_SHADER_RELATIVE) == 0;
            if (!plainDestination || !plainSource)
            {
                return false;
            }
            moved.reg = int(PLAT_ShaderRegNumber(source));
        }
        else
        {
            return false;
        }
        at += 1 + length;
    }
    return false;
}

bool PLAT_Gl_ConstantFill(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw, float colour[4])
{
    const D3DFORMAT format = state.renderTarget->Desc().Format;
    if (!state.pixelShader || state.renderStates[D3DRS_FOGENABLE] != 0 ||
        (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8))
    {
        return false;
    }
    PLAT_GlMovedConstant moved;
    if (!PLAT_Gl_MovedConstant(state.pixelShader->Tokens(), &moved) || !CoversTheTargetUntested(state, draw))
    {
        return false;
    }
    for (int c = 0; c < 4; ++c)
    {
        float value = moved.defined ? moved.value[c] : state.pixelConstants[moved.reg][c];
        if (moved.clampedRead)
        {
            value = std::clamp(value, -1.0f, 1.0f);
        }
        if (std::isnan(value))
        {
            return false;
        }
        value = std::clamp(value, 0.0f, 1.0f);
        const float level = value * 255.0f;
        if (std::fabs(level - std::round(level)) > 0.25f)
        {
            return false;
        }
        colour[c] = value;
    }
    return true;
}

bool PLAT_Gl_WritesEveryPixel(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw)
{
    return (state.renderStates[D3DRS_COLORWRITEENABLE] & 0xF) == 0xF &&
           (!state.pixelShader || !MayDiscard(state.pixelShader->Tokens())) && CoversTheTargetUntested(state, draw);
}
