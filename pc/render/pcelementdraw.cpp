/*
 * Draws display elements and queues them for later passes. PCDrawElement chooses the path: an
 * element with an index list renders itself, one lit per pixel goes to its own routine, and the
 * rest are expanded on the CPU by PCDrawElementFaces into unindexed vertices, either in the shared
 * dynamic buffer for drawing now or in a heap block for a deferred list. The vertex colours come
 * from one rule built from the work area and the render state, so vertex lighting is switched off
 * in the shader key while these vertices are drawn. The current context and render state must
 * therefore be set up before the call.
 */
#include "pc/render/pcelementdraw.h"

#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/geometrydraw.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdrawlist.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcdriverslots.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pcshadowmanager.h"
#include "pc/render/pctangentframes.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kReplayGrey = 0xFF808080u;
constexpr std::uint32_t kFlagPerVertexCoordinates = 0x2;
constexpr std::uint32_t kFlagCoordinateIndices = 0x10;
constexpr std::uint32_t kFlagLaterDrawReplay = 0x2000;
constexpr int kSwitchPerPixel = 19;
constexpr int kSwitchColourDiffusion = 2;

// The vertex layout bound as format 9: 12 bytes of position, 12 of normal, 4 of colour and 8 of
// coordinates. Deferred lists replay copies with the same 36-byte stride, so the fields can't be
// moved or resized here alone.
struct ElementVertex
{
    float position[3];
    float normal[3];
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(ElementVertex) == 36);

void Fill(ElementVertex& out, const MATH_Vector* vertices, const MATH_Vector* normals, std::uint16_t vertex,
          std::uint32_t colour, float u, float v)
{
    out.position[0] = vertices[vertex].x;
    out.position[1] = vertices[vertex].y;
    out.position[2] = vertices[vertex].z;
    // Without normals the field is zero, as in a copy, not whatever the device range held.
    const MATH_Vector normal = normals ? normals[vertex] : MATH_Vector{0.0f, 0.0f, 0.0f};
    out.normal[0] = normal.x;
    out.normal[1] = normal.y;
    out.normal[2] = normal.z;
    out.colour = colour;
    out.u = u;
    out.v = v;
}

// A face corner's texture coordinates, one type per rule of the render state flags, so that the face loop
// tests no rule per vertex.
struct NoCoordinates
{
    void Of(const DISP_Face&, int, float& u, float& v) const { u = v = 0.0f; }
};

// The later-draw replay's: three pairs a face, in order.
struct ReplayCoordinates
{
    const float* next;
    void Of(const DISP_Face&, int, float& u, float& v)
    {
        // Each call moves on by one pair, so every corner must be asked for exactly once and in
        // order, as FillFacesWith does. Six floats go to a face, so face 2 starts at float 12. The
        // object is passed by value, which leaves the caller's pointer alone.
        u = next[0];
        v = next[1];
        next += 2;
    }
};

struct VertexCoordinates
{
    const float* pairs;
    void Of(const DISP_Face& face, int corner, float& u, float& v) const
    {
        // Coordinates share the position's index: vertex 5 reads floats 10 and 11.
        u = pairs[2 * face.vertices[corner]];
        v = pairs[2 * face.vertices[corner] + 1];
    }
};

struct FaceCoordinates
{
    const float* pairs;
    void Of(const DISP_Face& face, int corner, float& u, float& v) const
    {
        // Coordinates have an index of their own, so one position can carry different coordinates
        // on two faces.
        u = pairs[2 * face.coordinates[corner]];
        v = pairs[2 * face.coordinates[corner] + 1];
    }
};

// One colour for every vertex: the replay's grey, or the rule's when the work area has no vertex colours.
struct UniformColour
{
    std::uint32_t value;
    std::uint32_t Of(std::uint32_t) const { return value; }
};

// Three vertices a face, by the draw's coordinate and colour rules.
template <typename Coordinates, typename Colours>
void FillFacesWith(ElementVertex* out, const DISP_Face* faces, std::uint32_t faceCount, const MATH_Vector* vertices,
                   const MATH_Vector* normals, Coordinates coordinates, const Colours colours)
{
    for (std::uint32_t f = 0; f < faceCount; ++f)
    {
        const DISP_Face& face = faces[f];
        for (int corner = 0; corner < 3; ++corner)
        {
            const std::uint16_t vertex = face.vertices[corner];
            float u;
            float v;
            coordinates.Of(face, corner, u, v);
            // Corners are not shared between faces: corner 1 of face 2 goes to out[7], and out
            // must hold 3 * faceCount vertices. The colour is looked up by position index, not by
            // output slot.
            Fill(out[3 * f + corner], vertices, normals, vertex, colours.Of(vertex), u, v);
        }
    }
}

// The same, with one colour for all when the work area has no vertex colours.
template <typename Coordinates>
void FillFaces(ElementVertex* out, const DISP_Face* faces, std::uint32_t faceCount, const MATH_Vector* vertices,
               const MATH_Vector* normals, Coordinates coordinates, const PCVertexColours& colours)
{
    // Decided once per draw, so the loop has no test per vertex. Without vertex colours the rule
    // is worked out once, for index 0, and its result serves every vertex.
    if (colours.colours)
    {
        FillFacesWith(out, faces, faceCount, vertices, normals, coordinates, colours);
    }
    else
    {
        FillFacesWith(out, faces, faceCount, vertices, normals, coordinates, UniformColour{colours.Of(0)});
    }
}

// The key while drawing already lit colours: vertex lighting and the light slots off.
struct UnlitKey
{
    UnlitKey() : saved(g_RenderStateCache.key)
    {
        // Clears bits 3 to 15 and keeps the rest, so 0x0001FFFF becomes 0x00010007. The light
        // set's type bits are zeroed along with them, and the shader is marked dirty so that the
        // next draw takes up the changed key.
        g_RenderStateCache.key.word0 &= 0xFFFF0007u;
        g_RenderStateCache.currentSet->typeBits = 0;
        g_RenderStateCache.dirty |= RSC_SHADER;
    }
    ~UnlitKey()
    {
        // Restores the whole key, dropping key changes made in between. The light set's type bits
        // are rebuilt from the saved key, not from a saved value, so they must have matched it at
        // construction, and the same light set must still be current here.
        g_RenderStateCache.key = saved;
        g_RenderStateCache.currentSet->typeBits = saved.word0 & VSK_LIGHT_TYPES;
        g_RenderStateCache.dirty |= RSC_SHADER;
    }
    VertexShaderKey saved;
};
} // namespace

std::uint32_t PCVertexColour(std::uint32_t index)
{
    // Builds the whole rule for one lookup; a loop over vertices does better to call
    // PCCurrentVertexColours once and keep the result, as PCDrawElementFaces does.
    return PCCurrentVertexColours().Of(index);
}

std::uint32_t PCBaseColour()
{
    PCVertexColours rule = PCCurrentVertexColours();
    // Changes only the local copy, so that the rule answers as if the work area had no vertex
    // colours.
    rule.colours = nullptr;
    return rule.Of(0);
}

PCVertexColours PCCurrentVertexColours()
{
    const DISP_FrameWorkArea* work = DISP_CurrentContext ? DISP_CurrentContext->work : nullptr;
    // Without a context or work area the base and coordinate colours are 0, but the alpha setting
    // of the render state still applies.
    if (!work)
    {
        return {nullptr, 0, g_RenderState.alphaForce, 0};
    }
    // The result borrows the work area's colour array, so it is good only while that array stays
    // in place.
    return {work->coloursToDraw, work->baseColour, g_RenderState.alphaForce, work->coordinateColour};
}

std::uint8_t* PCDrawElementFaces(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates,
                                 bool copy)
{
    PCDynVertexBuffer* shared = g_PCRender.sharedVertices;
    if (!g_PCRender.device || !shared || !DISP_CurrentContext || !vertices)
    {
        return nullptr;
    }
    // Lives until the function returns, so each return path below restores the key, and the draws
    // in between run without vertex lighting.
    const UnlitKey unlit;
    const MATH_Vector* normals = DISP_CurrentNormals(DISP_CurrentContext);
    const PCVertexColours colours = PCCurrentVertexColours();
    const std::uint32_t flags = DISP_CurrentContext->renderStateFlags;
    const std::uint32_t drawWord = DISP_CurrentContext->currentRenderFlags;
    const DISP_StripRecord* strips = element->strips;
    // The later-draw replay's coordinates come three pairs a face, so its elements are drawn by their faces.
    if (strips && (strips->word & 1) && !copy && !(flags & kFlagLaterDrawReplay))
    {
        for (std::uint32_t s = 0; s < strips->stripCount; ++s)
        {
            const DISP_Strip& strip = strips->strips[s];
            // Fewer than three vertices make no triangle, and pairCount - 2 below would not be a
            // usable count.
            if (strip.pairCount < 3)
            {
                continue;
            }
            auto* out = reinterpret_cast<ElementVertex*>(shared->LockDeviceVertices(strip.pairCount));
            for (std::uint32_t k = 0; k < strip.pairCount; ++k)
            {
                // Each pair holds a position index, then a coordinate index: pair 4 is read from
                // entries 8 and 9.
                const std::uint16_t vertex = strip.pairs[2 * k];
                float u = 0.0f;
                float v = 0.0f;
                // Strips whose coordinates are named by index pairs only in the faces get (0, 0), not
                // whatever the buffer held.
                if (coordinates && (flags & kFlagPerVertexCoordinates))
                {
                    u = coordinates[2 * vertex];
                    v = coordinates[2 * vertex + 1];
                }
                else if (coordinates && !(flags & kFlagCoordinateIndices))
                {
                    const std::uint16_t uv = strip.pairs[2 * k + 1];
                    u = coordinates[2 * uv];
                    v = coordinates[2 * uv + 1];
                }
                Fill(out[k], vertices, normals, vertex, colours.Of(vertex), u, v);
            }
            // The vertices must be uploaded before the draw that reads them, and the draw starts
            // at this batch's place in the shared buffer. A strip of 6 pairs draws 4 triangles.
            const UINT first = shared->firstVertex;
            shared->Upload();
            g_RenderState.SetStreams(9, shared, nullptr, true);
            g_PCRender.DrawPrimitive(D3DPT_TRIANGLESTRIP, first, strip.pairCount - 2, drawWord);
        }
        return nullptr;
    }
    const std::uint32_t faceCount = element->faceCount;
    if (faceCount == 0)
    {
        return nullptr;
    }
    std::uint8_t* block = nullptr;
    ElementVertex* out;
    if (copy)
    {
        // The caller owns the block and must release it with delete[]. PC_FACE_COPY_BYTES has to
        // cover three vertices, 108 bytes. The count is widened before the multiplication, so that
        // the size is not cut to 32 bits where size_t is wider, and the block starts zeroed.
        block = new std::uint8_t[static_cast<std::size_t>(faceCount) * PC_FACE_COPY_BYTES]();
        out = reinterpret_cast<ElementVertex*>(block);
    }
    else
    {
        out = reinterpret_cast<ElementVertex*>(shared->LockDeviceVertices(3 * faceCount));
    }
    // The order of the tests matters: the replay flag wins over per-vertex coordinates, because
    // the replay's pairs follow the faces and not the vertex indices. With neither flag the faces'
    // own coordinate indices are used, and without coordinates no flag counts.
    if (coordinates && (flags & kFlagLaterDrawReplay))
    {
        FillFacesWith(out, element->faces, faceCount, vertices, normals, ReplayCoordinates{coordinates},
                      UniformColour{kReplayGrey});
    }
    else if (coordinates && (flags & kFlagPerVertexCoordinates))
    {
        FillFaces(out, element->faces, faceCount, vertices, normals, VertexCoordinates{coordinates}, colours);
    }
    else if (coordinates)
    {
        FillFaces(out, element->faces, faceCount, vertices, normals, FaceCoordinates{coordinates}, colours);
    }
    else
    {
        FillFaces(out, element->faces, faceCount, vertices, normals, NoCoordinates{}, colours);
    }
    if (!copy)
    {
        const UINT first = shared->firstVertex;
        shared->Upload();
        g_RenderState.SetStreams(9, shared, nullptr, true);
        g_PCRender.DrawPrimitive(D3DPT_TRIANGLELIST, first, faceCount, drawWord);
    }
    // Null after an immediate draw; only a copy returns a block.
    return block;
}

std::int32_t PCDrawElement(DISP_Element* element, const MATH_Vector* vertices, const float* coordinates, std::int32_t)
{
    if (!element || !g_PCRender.device)
    {
        return 0;
    }
    g_RenderStateCache.SelectLightSet(0);
    const std::uint32_t key = g_RenderStateCache.key.word0;
    const PCRenderSettings& settings = PC_Settings();
    // Only elements whose key has no texture mode bits are drawn as receivers.
    const bool receiver = !(key & VSK_TEXMODE_MASK) && PC_IsShadowReceiver();
    const bool alphaMask = PCAlphaMaskWanted();
    const bool caster = PC_IsShadowCaster();
    OBJ_GameObject* reference = DISP_CurrentContext->lightingReference;
    if (element->indexList)
    {
        // The receiver draw takes the place of the plain one; the element is not drawn twice. Its
        // vertices are passed as null because the index list brings its own.
        if (receiver)
        {
            g_PCShadowManager.DrawReceiver(element, nullptr, nullptr);
        }
        else
        {
            element->indexList->Render(g_PCRender.device);
        }
        if (alphaMask)
        {
            // No vertices are copied for an element that draws itself: the entry refers to the
            // index list, which must still exist when the mask is replayed.
            g_PCAlphaMaskList.Add(nullptr, element->indexList, nullptr, 0);
        }
        if (caster && g_PCShadowManager.IsActive())
        {
            g_PCShadowManager.casters.Add(reference, element->indexList, nullptr, 0);
        }
        return 0;
    }
    // Needs settings switch 19 and a key with either kind of per-pixel vector. This path returns
    // at once, so the receiver, mask and caster steps below do not run for it.
    if (settings.switches[kSwitchPerPixel] && (key & (VSK_PIXEL_LIGHT_VECTORS | VSK_PIXEL_HALF_VECTORS)))
    {
        PCDrawPerPixelElement(element, vertices, coordinates);
        return 0;
    }
    if (receiver)
    {
        g_PCShadowManager.DrawReceiver(element, vertices, coordinates);
    }
    else
    {
        PCDrawElementFaces(element, vertices, coordinates, false);
    }
    if (alphaMask)
    {
        // The copy is built before Add runs, and PCDrawElementFaces has restored the lit key by
        // then, so the entry is added under the element's own key. The list takes ownership of the
        // block, which is why the caster step below builds a separate one.
        g_PCAlphaMaskList.Add(nullptr, nullptr, PCDrawElementFaces(element, vertices, coordinates, true),
                              element->faceCount);
    }
    if (caster)
    {
        g_PCShadowManager.QueueCaster(reference, nullptr, PCDrawElementFaces(element, vertices, coordinates, true),
                                      element->faceCount);
    }
    return 0;
}

bool PCAlphaMaskWanted()
{
    const PCRenderSettings& settings = PC_Settings();
    // All four must hold: bit 3 of the render mode, settings switch 2, the device's colour
    // diffusion capability and the effects feature. PCDrawElement asks once, before drawing, and
    // uses that answer for the whole element.
    return (g_RenderState.mode & 0x8) && settings.switches[kSwitchColourDiffusion] &&
           PC_HasCapability(PC_CAPS_COLOR_DIFFUSION) && (settings.features & PC_FEATURE_EFFECTS);
}
