// The screen-space drawing slots: flat rectangles, textured and rotated quads, and line strips.
#include "pc/render/pcdriverslots.h"

#include "engine/base/mathtypes.h"
#include "engine/display/displaycontext.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcrender.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"

#include <cmath>

namespace
{
// The same draw word goes to Apply for rectangles and quads; line strips take theirs from the
// display context instead.
constexpr std::uint32_t kScreenDrawWord = 0x800;

// Positions are final pixel coordinates with rhw 1, so the device does not transform them. The
// struct is written straight over locked buffer memory, so its field order and size are the vertex
// format.
struct ScreenVertex
{
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

// Pre-transformed like ScreenVertex but without texture coordinates, hence 20 bytes instead of 28.
struct LineVertex
{
    float x, y, z, rhw;
    std::uint32_t colour;
};
static_assert(sizeof(LineVertex) == 20);

// Engine colour to the device's order with red, green and blue halved (stage 0 doubles them again).
std::uint32_t HalvedColour(std::uint32_t colour)
{
    const std::uint32_t swapped = PCSwapRedBlue(colour);
    // The shift pushes each channel's lowest bit into the channel below; the mask drops those bits
    // and the shifted alpha. A swapped 0xFF804020 shifts to 0x7FC02010, masks to 0x402010 and
    // comes back as 0xFF402010.
    return (swapped & 0xFF000000u) | ((swapped >> 1) & 0x7F7F7Fu);
}

// Steps 4 and 5 of the rectangle: one indexed quad from the four vertices just written.
void DrawScreenQuad(PCDynVertexBuffer* buffer, ScreenVertex* vertices, const ScreenVertex (&quad)[4], bool apply)
{
    for (int i = 0; i < 4; ++i)
    {
        vertices[i] = quad[i];
    }
    const UINT first = buffer->firstVertex;
    buffer->Upload();
    g_RenderStateCache.Reset();
    g_RenderState.SetStreams(12, buffer, nullptr, true);
    g_RenderState.BindStreams();
    // PCDrawQuad applies its state before it locks the buffer; PCDrawRect leaves that to this
    // point.
    if (apply)
    {
        g_RenderState.Apply(kScreenDrawWord);
    }
    g_RenderStateCache.SelectLightSet(0);
    g_RenderStateCache.Flush();
    PCIndexBuffer* indices = g_PCBufferRegistry.GetQuadIndexBuffer(1);
    if (indices->dirty)
    {
        indices->Upload();
    }
    IDirect3DDevice9* device = g_PCRender.device;
    device->SetIndices(indices->device);
    // The quad's indices count from 0 and the base vertex moves them to where these four vertices
    // were written, so the same index buffer serves a quad at any place in the vertex buffer.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(first), 0, 4, 0, 2);
    g_RenderState.Invalidate();
}
} // namespace

// x and y are pixels, but width and height are fractions of the back buffer. On an 800 pixel wide
// buffer, x 100 with width 0.5 spans 99.5 to 499.5.
void PCDrawRect(float x, float y, float width, float height, std::uint32_t colour, std::int32_t blend)
{
    PCDynVertexBuffer* buffer = g_PCRender.screenVertices;
    if (!g_PCRender.device || !buffer)
    {
        return;
    }
    // Only the low four bits of blend count, moved to bits 16-19: blend 5 gives the mode 0x50200.
    g_RenderState.SetMode(((static_cast<std::uint32_t>(blend) & 0xF) << 16) + 0x200, 0, -1);
    const float bw = static_cast<float>(g_PCRender.presentation.BackBufferWidth);
    const float bh = static_cast<float>(g_PCRender.presentation.BackBufferHeight);
    // Direct3D 9 puts pixel centres on whole coordinates, so half a pixel is taken off to bring
    // the edges onto pixel borders.
    const float x1 = x - 0.5f;
    const float y1 = y - 0.5f;
    const float x2 = x + width * bw - 0.5f;
    const float y2 = y + height * bh - 0.5f;
    const std::uint32_t c = PCSwapRedBlue(colour);
    const ScreenVertex quad[4] = {{x1, y1, 0.0f, 1.0f, c, 0.0f, 0.0f},
                                  {x2, y1, 0.0f, 1.0f, c, 1.0f, 0.0f},
                                  {x2, y2, 0.0f, 1.0f, c, 1.0f, 1.0f},
                                  {x1, y2, 0.0f, 1.0f, c, 0.0f, 1.0f}};
    auto* vertices = reinterpret_cast<ScreenVertex*>(buffer->LockVertices(4));
    DrawScreenQuad(buffer, vertices, quad, true);
}

// Here all the corners are fractions of the back buffer and the angle is in radians. Colours and
// texture coordinates follow the corner order (x0, y0), (x1, y0), (x1, y1), (x0, y1), so vTop goes
// with y0 and colour2 with (x1, y1).
void PCDrawQuad(float x0, float y0, float x1, float y1, float uLeft, float vBottom, float uRight, float vTop,
                std::uint32_t colour0, std::uint32_t colour1, std::uint32_t colour2, std::uint32_t colour3, float angle,
                std::int32_t blend, std::int32_t texture)
{
    PCDynVertexBuffer* buffer = g_PCRender.screenVertices;
    if (!g_PCRender.device || !buffer)
    {
        return;
    }
    g_RenderState.SetMode((static_cast<std::uint32_t>(blend) & 0xF) * 0x10000 + 0x204, 0, texture);
    g_RenderState.Apply(kScreenDrawWord);
    float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // The corners turn about the quad's centre, still in fractions. With y pointing down a
    // positive angle turns clockwise: at a quarter turn the offset (-hw, -hh) becomes (hh, -hw),
    // so the top left corner moves to the right of the centre.
    if (angle != 0.0f)
    {
        const float cx = (x0 + x1) / 2.0f;
        const float cy = (y0 + y1) / 2.0f;
        const float hw = (x1 - x0) / 2.0f;
        const float hh = (y1 - y0) / 2.0f;
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        const float offsets[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
        for (int i = 0; i < 4; ++i)
        {
            corners[i][0] = cx + offsets[i][0] * c - offsets[i][1] * s;
            corners[i][1] = cy + offsets[i][0] * s + offsets[i][1] * c;
        }
    }
    const float bw = static_cast<float>(g_PCRender.presentation.BackBufferWidth);
    const float bh = static_cast<float>(g_PCRender.presentation.BackBufferHeight);
    const float uv[4][2] = {{uLeft, vTop}, {uRight, vTop}, {uRight, vBottom}, {uLeft, vBottom}};
    const std::uint32_t colours[4] = {colour0, colour1, colour2, colour3};
    ScreenVertex quad[4];
    for (int i = 0; i < 4; ++i)
    {
        quad[i] = {corners[i][0] * bw - 0.5f,
                   corners[i][1] * bh - 0.5f,
                   0.0f,
                   1.0f,
                   HalvedColour(colours[i]),
                   uv[i][0],
                   uv[i][1]};
    }
    auto* vertices = reinterpret_cast<ScreenVertex*>(buffer->LockVertices(4));
    DrawScreenQuad(buffer, vertices, quad, false);
}

// Draws count points as count - 1 joined lines, starting at ring[first] and wrapping at the end of
// the ring. A count of ringSize + 1 therefore closes the loop. The result is 0 whether or not
// something was drawn.
std::int32_t PCDrawLineStrip(const MATH_Vector* ring, std::int32_t ringSize, std::uint32_t colour, std::int32_t first,
                             std::int32_t count)
{
    PCDynVertexBuffer* buffer = g_PCRender.fillVertices;
    // One point makes no line: a draw of no primitive would be refused by the device.
    if (count < 2 || ringSize <= 0 || !ring || !g_PCRender.device || !buffer || !DISP_CurrentContext)
    {
        return 0;
    }
    // The colour travels through the work record's base colour, since the vertices below are
    // written with colour 0; without a work record it is not passed on.
    if (DISP_CurrentContext->work)
    {
        DISP_CurrentContext->work->baseColour = colour;
    }
    g_RenderState.SetMode(0x4000, 0, -1);
    g_RenderStateCache.ForceShader(true, 0);
    g_RenderStateCache.SelectLightSet(0);
    const std::uint32_t drawWord = DISP_CurrentContext->currentRenderFlags;
    g_RenderState.Apply(drawWord);
    // The vertices skip the device's transform, so each point is multiplied by the cached world
    // matrix here, as a row vector with the translation in row 3. Only x and y are kept.
    const D3DMATRIX& m = g_RenderStateCache.world;
    auto* vertices = reinterpret_cast<LineVertex*>(buffer->LockVertices(static_cast<std::uint32_t>(count)));
    // A first index past the ring wraps rather than reading beyond it.
    std::int32_t k = ((first % ringSize) + ringSize) % ringSize;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const MATH_Vector& p = ring[k];
        vertices[i] = {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                       p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1], 0.0f, 1.0f, 0};
        // With a ring of 4, first 3 and count 3 the points taken are 3, 0 and 1.
        k = k + 1 == ringSize ? 0 : k + 1;
    }
    const UINT firstVertex = buffer->firstVertex;
    buffer->Upload();
    g_RenderState.SetStreams(11, buffer, nullptr, true);
    g_PCRender.DrawPrimitive(D3DPT_LINESTRIP, firstVertex, static_cast<UINT>(count - 1), drawWord);
    return 0;
}
