// Camera-facing sprites (as quads, or as point sprites when the shader writes a point size) and the ribbon
// strips of height-field grids.
#include "pc/render/pcdriverslots.h"

#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/geometrydraw.h"
#include "engine/display/gobjtypes.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcelementdraw.h"
#include "pc/render/pcrender.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
constexpr std::uint32_t kSpriteDrawWord = 0x1000800;
constexpr std::uint32_t kSpriteStride = 24;
constexpr std::uint32_t kSpriteFvf = 0x142;
constexpr std::uint32_t kPointStride = 20;
constexpr std::uint32_t kPointFvf = 0x62;
constexpr float kPointScale = 2000.0f;
// Quad indices are 16-bit: a draw holds at most this many quads.
constexpr std::uint32_t kQuadsPerDraw = 16384;

// Member order and sizes have to match kSpriteFvf, since Direct3D reads the raw bytes through that
// format; the assertion catches only a wrong total.
struct SpriteVertex
{
    MATH_Vector position;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(SpriteVertex) == kSpriteStride);

struct PointVertex
{
    MATH_Vector position;
    float size;
    std::uint32_t colour;
};
static_assert(sizeof(PointVertex) == kPointStride);

struct RibbonVertex
{
    MATH_Vector position;
    MATH_Vector normal;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(RibbonVertex) == 36);

// Pair i of the list: its vertex index, and the whole pair read as a float, the sprite's size.
std::uint16_t PairVertex(const DISP_SpriteList* list, std::uint32_t i)
{
    return list->pairs[2 * i];
}

// The pair's index half stays in the value as the low mantissa bits: index 5 under an upper half
// of 0x3F80 reads as 0x3F800005, about 1.0000006. No index shifts a normal float by as much as one
// percent.
float PairSize(const DISP_SpriteList* list, std::uint32_t i)
{
    std::uint32_t word;
    std::memcpy(&word, &list->pairs[2 * i], sizeof word);
    return std::bit_cast<float>(word);
}

void DrawSpriteQuads(const DISP_SpriteList* list, const MATH_Vector* points, std::uint32_t from, std::uint32_t count)
{
    IDirect3DDevice9* device = g_PCRender.device;
    PCDynVertexBuffer* buffer = g_PCBufferRegistry.GetDynVertexBuffer(4 * count, kSpriteStride, kSpriteFvf);
    PCIndexBuffer* indices = g_PCBufferRegistry.GetQuadIndexBuffer(count);
    g_RenderState.Apply(kSpriteDrawWord);
    const MATH_Matrix& m = *DISP_CurrentContext->stack.top;
    // The columns of the current matrix's rotation are the camera's axes in the space of the
    // points, so quads spanned by them face the camera.
    const MATH_Vector right{m.m[0][0], m.m[1][0], m.m[2][0]};
    const MATH_Vector up{m.m[0][1], m.m[1][1], m.m[2][1]};
    const float scale = std::bit_cast<float>(list->wordA);
    const float width = std::bit_cast<float>(list->wordB);
    auto* out = reinterpret_cast<SpriteVertex*>(buffer->LockVertices(4 * count));
    // Each corner holds its sideways sign, its upward sign and its texture coordinates. With a
    // size z of 2 and a width of 0.5, corner 0 lies 1 along right and 2 against up: the quad is 2
    // * z tall, and width scales only the sideways extent.
    static constexpr float kCorners[4][4] = {{1, -1, 0, 0}, {-1, -1, 1, 0}, {-1, 1, 1, 1}, {1, 1, 0, 1}};
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint16_t k = PairVertex(list, from + i);
        const float z = PairSize(list, from + i) * scale;
        const std::uint32_t colour = PCVertexColour(k);
        for (int c = 0; c < 4; ++c)
        {
            const float r = kCorners[c][0] * width * z;
            const float u = kCorners[c][1] * z;
            SpriteVertex& v = out[4 * i + c];
            v.position = {points[k].x + r * right.x + u * up.x, points[k].y + r * right.y + u * up.y,
                          points[k].z + r * right.z + u * up.z};
            v.colour = colour;
            v.u = kCorners[c][2];
            v.v = kCorners[c][3];
        }
    }
    const UINT first = buffer->firstVertex;
    buffer->Upload();
    g_RenderState.SetStreams(10, buffer, nullptr, true);
    g_RenderState.BindStreams();
    g_RenderStateCache.Flush();
    if (indices->dirty)
    {
        indices->Upload();
    }
    device->SetIndices(indices->device);
    // The shared quad indices count from 0, so the batch's place in the dynamic buffer goes in as
    // the base vertex. Each quad takes four vertices and two triangles.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(first), 0, 4 * count, 0, 2 * count);
}
} // namespace

// Relies on the checks in PCDrawSprites. Each sprite is one vertex whose size is the pair's size
// times wordA times kPointScale; wordB isn't read, so the width factor of the quad path has no
// effect here.
void PCDrawPointSprites(DISP_SpriteList* list, const MATH_Vector* points)
{
    PCDynVertexBuffer* buffer = g_PCBufferRegistry.GetDynVertexBuffer(list->pairCount, kPointStride, kPointFvf);
    const float scale = std::bit_cast<float>(list->wordA);
    auto* out = reinterpret_cast<PointVertex*>(buffer->LockVertices(list->pairCount));
    for (std::uint32_t i = 0; i < list->pairCount; ++i)
    {
        const std::uint16_t k = PairVertex(list, i);
        out[i] = {points[k], PairSize(list, i) * scale * kPointScale, PCVertexColour(k)};
    }
    const UINT first = buffer->firstVertex;
    buffer->Upload();
    g_RenderState.SetStreams(15, buffer, nullptr, true);
    g_PCRender.DrawPrimitive(D3DPT_POINTLIST, first, list->pairCount, kSpriteDrawWord);
}

void PCDrawSprites(DISP_SpriteList* sprites, const MATH_Vector* points)
{
    if (!g_PCRender.device || !DISP_CurrentContext || !sprites || !points || sprites->pairCount == 0)
    {
        return;
    }
    g_RenderStateCache.SelectLightSet(0);
    if (g_RenderStateCache.key.word0 & VSK_POINT_SIZE)
    {
        PCDrawPointSprites(sprites, points);
        return;
    }
    // Each batch restarts its indices at 0, and 16384 quads use up the 65536 values of a 16-bit
    // index. 20000 sprites go out as 16384 and then 3616.
    for (std::uint32_t from = 0; from < sprites->pairCount; from += kQuadsPerDraw)
    {
        DrawSpriteQuads(sprites, points, from, std::min(kQuadsPerDraw, sprites->pairCount - from));
    }
}

// Draws each strip as two rows of geometry vertices joined into one triangle strip through the
// shared vertex buffer. The return value is 0 whether or not anything was drawn.
std::int32_t PCDrawRibbonStrips(const DISP_Element* element, const MATH_Vector* points)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    const DISP_StripRecord* strips = element ? element->strips : nullptr;
    auto* geometry = context ? reinterpret_cast<const DISP_Geometry*>(context->currentGraphicObject) : nullptr;
    PCDynVertexBuffer* shared = g_PCRender.sharedVertices;
    if (!g_PCRender.device || !shared || !points || !strips || !(strips->word & 1) || !geometry ||
        DISP_GraphicObjectTypeIndex(&geometry->header) != DISP_TYPE_GEOMETRY)
    {
        return 0;
    }
    const MATH_Vector* normals = DISP_CurrentNormals(context);
    // Ribbon corners carry no colour or coordinates of their own: the base colour and (0, 0).
    const std::uint32_t colour = PCBaseColour();
    for (std::uint32_t s = 0; s < strips->stripCount; ++s)
    {
        const DISP_Strip& strip = strips->strips[s];
        // An odd last corner has no partner in the other row and is dropped: 7 corners count as 6.
        // Fewer than 4 can't form a quad.
        const std::uint32_t corners = strip.pairCount & ~1u;
        if (corners < 4)
        {
            continue;
        }
        // Two rows of consecutive vertices, each row as long as half the corners.
        std::uint32_t k1 = strip.pairs[0];
        std::uint32_t k2 = strip.pairs[2];
        const std::uint32_t rows = corners / 2;
        // Only the first index of each row comes from the strip, so the ends of the rows are
        // checked here: 4 vertices from index 10 need a vertexCount of at least 14.
        if (k1 + rows > geometry->vertexCount || k2 + rows > geometry->vertexCount)
        {
            continue;
        }
        auto* out = reinterpret_cast<RibbonVertex*>(shared->LockVertices(corners));
        // The rows alternate as a triangle strip needs: starting at 10 and 20, six corners take
        // 10, 20, 11, 21, 12, 22 and give 6 - 2 = 4 triangles.
        for (std::uint32_t j = 0; j < corners; j += 2, ++k1, ++k2)
        {
            const MATH_Vector none{};
            out[j] = {points[k1], normals ? normals[k1] : none, colour, 0.0f, 0.0f};
            out[j + 1] = {points[k2], normals ? normals[k2] : none, colour, 0.0f, 0.0f};
        }
        const UINT first = shared->firstVertex;
        shared->Upload();
        g_RenderState.SetStreams(9, shared, nullptr, true);
        g_RenderStateCache.SelectLightSet(0);
        g_PCRender.DrawPrimitive(D3DPT_TRIANGLESTRIP, first, corners - 2, context->currentRenderFlags);
    }
    return 0;
}
