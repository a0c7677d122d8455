#include "platform/gl/gl_texel_match.h"

#include "platform/d3d9_resources.h"
#include "platform/gl/gl_draw_vertices.h"

#include <cmath>
#include <cstring>

namespace
{
// The copies are quads: a draw of more vertices is not looked at (the lens's strips, meshes).
constexpr UINT kMostVertices = 6;

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    {
        ++count;
    }
    return count;
}

bool Triangles(D3DPRIMITIVETYPE type)
{
    return type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN;
}

// Units worth looking at: sampled only at interpolated coordinate sets, filtered linearly (the nearest texel
// is taken already otherwise), and of one level or without mipmapping (a lone level is the one sampled).
unsigned Candidates(const PLAT_D3DDrawState& state, const PLAT_GlSampledSets& sampled)
{
    unsigned units = 0;
    for (unsigned unit = 0; unit < 8; ++unit)
    {
        HeadlessTexture* texture = state.textures[unit];
        const std::uint16_t sets = sampled.units[unit];
        const DWORD* ss = state.samplerStates[unit];
        const bool linear = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR || ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        if (texture && texture->Levels() > 0 && sets != 0 && !(sets & PLAT_GlSampledSets::kOther) && linear &&
            (texture->Levels() == 1 || ss[D3DSAMP_MIPFILTER] == D3DTEXF_NONE))
        {
            units |= 1u << unit;
        }
    }
    return units;
}
} // namespace

PLAT_GlSampledSets PLAT_Gl_SampledSets(const std::string& stageColour, DWORD projected)
{
    PLAT_GlSampledSets sampled;
    for (int unit = 0; unit < 8; ++unit)
    {
        const std::string n = std::to_string(unit);
        std::uint16_t& sets = sampled.units[unit];
        const std::size_t all = Occurrences(stageColour, "uSampler[" + n + "]");
        std::size_t plain = 0;
        for (int set = 0; set < 8; ++set)
        {
            const std::string k = std::to_string(set);
            const std::size_t reads = Occurrences(stageColour, "texture(uSampler[" + n + "], T[" + k + "].xy)") +
                                      Occurrences(stageColour, "texture(uSampler[" + n + "], (T[" + k + "]).xy)");
            plain += reads;
            sets |= reads ? std::uint16_t(1u << set) : 0;
        }
        if (plain != all)
        {
            sets |= PLAT_GlSampledSets::kOther;
        }
        // The frame's SampleN() reads set N, divided by its w where the stage is projected.
        if (stageColour.find("Sample" + n + "()") != std::string::npos)
        {
            sets |= (projected >> unit) & 1 ? PLAT_GlSampledSets::kOther : std::uint16_t(1u << unit);
        }
    }
    return sampled;
}

unsigned PLAT_Gl_TexelForPixelUnits(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw,
                                    const PLAT_GlSampledSets& sampled)
{
    if (!Triangles(draw.type) || draw.count == 0 || draw.count > kMostVertices || (draw.userVertices && draw.indexed) ||
        (draw.indexed && !state.indices))
    {
        return 0;
    }
    const D3DVERTEXELEMENT9* position = PLAT_Gl_FindElement(*state.elements, D3DDECLUSAGE_POSITIONT, 0);
    unsigned units = position && position->Type == D3DDECLTYPE_FLOAT4 ? Candidates(state, sampled) : 0;
    if (units == 0)
    {
        return 0;
    }
    const PLAT_GlDrawVertices vertices(state, draw);
    // Per unit and set, the texel offset (texel minus pixel, across and down) all vertices must share.
    double offsets[8][8][2] = {};
    float firstRhw = 0.0f;
    for (UINT i = 0; i < draw.count && units != 0; ++i)
    {
        float xyzw[4];
        if (!vertices.Read(*position, i, 4, xyzw))
        {
            return 0;
        }
        // One reciprocal w throughout: the coordinates then run straight across the window.
        if (i == 0)
        {
            firstRhw = xyzw[3];
        }
        else if (std::memcmp(&firstRhw, &xyzw[3], sizeof firstRhw) != 0)
        {
            return 0;
        }
        for (unsigned unit = 0; unit < 8; ++unit)
        {
            if (!(units >> unit & 1))
            {
                continue;
            }
            const D3DSURFACE_DESC& size = state.textures[unit]->Level(0)->Desc();
            for (BYTE set = 0; set < 8; ++set)
            {
                if (!(sampled.units[unit] >> set & 1))
                {
                    continue;
                }
                const D3DVERTEXELEMENT9* coordinate = PLAT_Gl_FindElement(*state.elements, D3DDECLUSAGE_TEXCOORD, set);
                float uv[2];
                const bool read = coordinate && coordinate->Type >= D3DDECLTYPE_FLOAT2 &&
                                  coordinate->Type <= D3DDECLTYPE_FLOAT4 && vertices.Read(*coordinate, i, 2, uv);
                // Pixel (x, y)'s centre lies at x, y; texel j's centre at (j + 0.5) / size.
                const double across = read ? double(uv[0]) * size.Width - (double(xyzw[0]) + 0.5) : 0.5;
                const double down = read ? double(uv[1]) * size.Height - (double(xyzw[1]) + 0.5) : 0.5;
                double* offset = offsets[unit][set];
                const bool whole = std::floor(across) == across && std::floor(down) == down;
                if (!whole || (i > 0 && (offset[0] != across || offset[1] != down)))
                {
                    units &= ~(1u << unit);
                    break;
                }
                offset[0] = across;
                offset[1] = down;
            }
        }
    }
    return units;
}
