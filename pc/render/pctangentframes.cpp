/*
 * Builds a tangent, binormal and normal per vertex for one element of a geometry and draws the
 * element with them. The draw hands work arrays from the frame's work area to the build, which
 * adds up face directions at shared vertices, splits a vertex where the faces disagree, and
 * smooths vertices that coincide. A split renumbers the element's face corners, so the draw grows
 * the geometry by the added vertices, or the build puts the corners back when room runs out. The
 * scratch arrays are shared, so one build and its draw must finish before the next begins.
 */
#include "pc/render/pctangentframes.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/d3dxmath.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/geometry.h"
#include "engine/display/geometrydraw.h"
#include "engine/display/gobjtypes.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcelementdraw.h"
#include "pc/render/pcrender.h"
#include "pc/render/renderstate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr float kEps = 1e-12f;
constexpr float kNear = 1e-6f;
// kKeep, kFlip and kSmooth are compared with dot products of unit vectors, so they are cosines:
// about 75, 160 and 20 degrees.
constexpr float kKeep = 0.258819f;
constexpr float kFlip = -0.93969f;
constexpr float kSmooth = 0.939693f;
constexpr std::uint32_t kPerPixelFvf = 0x40012;
constexpr std::uint32_t kPerPixelStride = 44;
constexpr int kPerPixelFormat = 16;
constexpr std::size_t kColourLeadWords = 3;

struct PerPixelVertex
{
    float position[3];
    float normal[3];
    float u, v;
    float binormal[3];
};
static_assert(sizeof(PerPixelVertex) == kPerPixelStride);

// Scratch of one build: the used, fresh and done bytes per vertex, and the vertex order by x for the search
// of coincident vertices. Kept for the program's life so that steady frames allocate nothing.
std::uint8_t s_used[PC_TANGENT_VERTICES];
std::uint8_t s_fresh[PC_TANGENT_VERTICES];
std::uint8_t s_done[PC_TANGENT_VERTICES];
std::vector<std::uint32_t> s_byX;
std::vector<std::uint32_t> s_sortedAt;
std::vector<std::uint32_t> s_group;
std::vector<std::uint16_t> s_originalCorners;
// The geometry vertex each added vertex was copied from (through earlier copies).
std::uint32_t s_addedSource[PC_TANGENT_VERTICES];

MATH_Vector Normalised(const MATH_Vector& v)
{
    MATH_Vector out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

float Component(const MATH_Vector& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

void SetComponent(MATH_Vector& v, int axis, float value)
{
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

// A vertex's data below the geometry's count, an added vertex's above it.
struct VertexSource
{
    std::uint32_t n;
    const MATH_Vector* positions;
    const MATH_Vector* normals;
    const std::uint32_t* colours;
    const PCTangentWork& work;

    const MATH_Vector& Position(std::uint32_t k) const { return k < n ? positions[k] : work.addedPositions[k - n]; }
    const MATH_Vector& Normal(std::uint32_t k) const { return k < n ? normals[k] : work.addedNormals[k - n]; }
    std::uint32_t Colour(std::uint32_t k) const { return k < n ? colours[k] : work.addedColours[k - n]; }
};

// Adds the vertices coinciding with `a` (closer than kNear, normals agreeing above kSmooth) to s_group, all
// of them later in vertex order than `a`.
void CollectCoinciding(const VertexSource& source, std::uint32_t a, std::uint32_t sortedAt)
{
    s_group.clear();
    const MATH_Vector& p = source.Position(a);
    const MATH_Vector& normal = source.Normal(a);
    auto visit = [&](std::uint32_t b)
    {
        if (b > a && s_used[b] && MATH_Vec3DistanceSq(&p, &source.Position(b)) < kNear * kNear &&
            MATH_Vec3Dot(&normal, &source.Normal(b)) > kSmooth)
        {
            s_group.push_back(b);
        }
    };
    // In x order the search can stop as soon as x alone differs by kNear, since the full distance
    // is never less than the difference in x.
    for (std::size_t i = sortedAt + 1; i < s_byX.size() && source.Position(s_byX[i]).x - p.x < kNear; ++i)
    {
        visit(s_byX[i]);
    }
    // A later vertex number may stand earlier in x order, so the search goes left too. The test
    // i-- > 0 compares before it steps, so the unsigned index stops at the front instead of being
    // used after it wraps.
    for (std::size_t i = sortedAt; i-- > 0 && p.x - source.Position(s_byX[i]).x < kNear;)
    {
        visit(s_byX[i]);
    }
}

// Expects sumT and sumB at unit length already; only t and b are normalised here, so an
// unnormalised sum would falsify the comparison.
bool Agrees(const MATH_Vector& sumT, const MATH_Vector& sumB, const MATH_Vector& t, const MATH_Vector& b)
{
    const MATH_Vector nt = Normalised(t);
    const MATH_Vector nb = Normalised(b);
    return MATH_Vec3Dot(&sumT, &nt) > kSmooth && MATH_Vec3Dot(&sumB, &nb) > kSmooth;
}

// Gives coinciding vertices a common tangent and binormal, so that no lighting seam shows where
// separate vertices share a point. It reads s_used and the sums left by the last Accumulate.
void SmoothCoincidingVertices(const VertexSource& source, const PCTangentWork& work, std::uint32_t total)
{
    std::memset(s_done, 0, total);
    s_byX.clear();
    for (std::uint32_t k = 0; k < total; ++k)
    {
        if (s_used[k])
        {
            s_byX.push_back(k);
        }
    }
    std::stable_sort(s_byX.begin(), s_byX.end(),
                     [&](std::uint32_t x, std::uint32_t y) { return source.Position(x).x < source.Position(y).x; });
    s_sortedAt.resize(total);
    for (std::size_t i = 0; i < s_byX.size(); ++i)
    {
        s_sortedAt[s_byX[i]] = static_cast<std::uint32_t>(i);
    }
    for (std::uint32_t a = 0; a < total; ++a)
    {
        // s_done marks groups that were refused, so their members don't start a group again.
        // Members of an accepted group may do so: they already hold equal sums, and adding equal
        // sums changes the length but not the direction.
        if (!s_used[a] || s_done[a])
        {
            continue;
        }
        CollectCoinciding(source, a, s_sortedAt[a]);
        if (s_group.empty())
        {
            continue;
        }
        MATH_Vector sumT = work.tangents[a];
        MATH_Vector sumB = work.binormals[a];
        for (const std::uint32_t b : s_group)
        {
            MATH_Vec3AddTo(&sumT, &work.tangents[b]);
            MATH_Vec3AddTo(&sumB, &work.binormals[b]);
        }
        const MATH_Vector unitT = Normalised(sumT);
        const MATH_Vector unitB = Normalised(sumB);
        // One member more than about 20 degrees off the mean, in tangent or binormal, refuses the
        // whole group, which keeps hard edges in the mapping.
        bool all = Agrees(unitT, unitB, work.tangents[a], work.binormals[a]);
        for (std::size_t i = 0; all && i < s_group.size(); ++i)
        {
            all = Agrees(unitT, unitB, work.tangents[s_group[i]], work.binormals[s_group[i]]);
        }
        if (all)
        {
            work.tangents[a] = sumT;
            work.binormals[a] = sumB;
            for (const std::uint32_t b : s_group)
            {
                work.tangents[b] = sumT;
                work.binormals[b] = sumB;
            }
        }
        else
        {
            s_done[a] = 1;
            for (const std::uint32_t b : s_group)
            {
                s_done[b] = 1;
            }
        }
    }
}

// Copies the vertex to the added arrays and renumbers the face's corner to it.
void Split(const VertexSource& source, const PCTangentWork& work, DISP_Face& face, int corner, std::uint32_t& added)
{
    const std::uint32_t k = face.vertices[corner];
    work.addedPositions[added] = source.Position(k);
    work.addedNormals[added] = source.Normal(k);
    if (source.colours)
    {
        work.addedColours[added] = source.Colour(k);
    }
    s_addedSource[added] = k < source.n ? k : s_addedSource[k - source.n];
    face.vertices[corner] = static_cast<std::uint16_t>(source.n + added);
    ++added;
}

void RestoreCorners(DISP_Element& element)
{
    for (std::uint32_t f = 0; f < element.faceCount && 3 * f < s_originalCorners.size(); ++f)
    {
        std::memcpy(element.faces[f].vertices, &s_originalCorners[3 * f], sizeof element.faces[f].vertices);
    }
}
// Done means the faces were all gone through, Split that a corner was renumbered and the sums are
// incomplete, Full that another vertex was needed and there was no room.
enum class Pass
{
    Done,
    Split,
    Full,
};

// One pass over the element's faces, accumulating each face's tangent and binormal into its corners; the
// first corner that disagrees is split and the pass ends so that the accumulation can start again.
Pass Accumulate(const DISP_Geometry* geometry, DISP_Element& element, const VertexSource& source,
                const PCTangentWork& work, std::uint32_t& added)
{
    const std::uint32_t total = source.n + added;
    std::memset(work.tangents, 0, total * sizeof(MATH_Vector));
    std::memset(work.binormals, 0, total * sizeof(MATH_Vector));
    std::memset(s_used, 0, total);
    std::memset(s_fresh, 1, total);
    for (std::uint32_t f = 0; f < element.faceCount; ++f)
    {
        DISP_Face& face = element.faces[f];
        const std::uint16_t* c = face.vertices;
        if (c[0] >= total || c[1] >= total || c[2] >= total)
        {
            continue;
        }
        float s[3];
        float t[3];
        for (int k = 0; k < 3; ++k)
        {
            // Missing coordinates read as 0. If all are missing, the face has no texture area; it
            // then marks its vertices as used but adds no direction.
            const std::uint16_t at = face.coordinates[k];
            const bool inside = geometry->coordinates && at < geometry->coordinateCount;
            s[k] = inside ? geometry->coordinates[2 * at] : 0.0f;
            t[k] = inside ? geometry->coordinates[2 * at + 1] : 0.0f;
        }
        s_used[c[0]] = s_used[c[1]] = s_used[c[2]] = 1;
        MATH_Vector tangent{};
        MATH_Vector binormal{};
        bool valid[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            const float p0 = Component(source.Position(c[0]), axis);
            // Each axis is solved alone from edges made of (position, s, t); their cross product
            // is the normal of that plane, and -y/x and -z/x are its slopes along s and t. Edges
            // (2, 1, 0) and (0, 0, 1) give (1, -2, 0): this axis grows by 2 per unit of s and 0
            // per unit of t.
            const MATH_Vector e1{Component(source.Position(c[1]), axis) - p0, s[1] - s[0], t[1] - t[0]};
            const MATH_Vector e2{Component(source.Position(c[2]), axis) - p0, s[2] - s[0], t[2] - t[0]};
            MATH_Vector cross;
            MATH_Vec3Cross(&cross, &e1, &e2);
            // cross.x holds only s and t differences, so it is the same for all three axes: a face
            // is valid on all of them or on none. The test also guards the divisions below against
            // 0.
            valid[axis] = std::fabs(cross.x) > kEps;
            SetComponent(tangent, axis, valid[axis] ? -cross.y / cross.x : 0.0f);
            SetComponent(binormal, axis, valid[axis] ? -cross.z / cross.x : 0.0f);
        }
        tangent = Normalised(tangent);
        binormal = Normalised(binormal);
        bool flipT = false;
        bool flipB = false;
        for (int corner = 0; corner < 3; ++corner)
        {
            const std::uint32_t k = c[corner];
            if (s_fresh[k])
            {
                continue;
            }
            const MATH_Vector recordT = Normalised(work.tangents[k]);
            const MATH_Vector recordB = Normalised(work.binormals[k]);
            const float dT = MATH_Vec3Dot(&tangent, &recordT);
            const float dB = MATH_Vec3Dot(&binormal, &recordB);
            // Both directions must either agree or point nearly opposite. A dot of 0.5 is kept,
            // -0.97 is kept with the face's direction turned round, and 0.1 leads to a split.
            if ((dT >= kKeep || dT <= kFlip) && (dB >= kKeep || dB <= kFlip))
            {
                // One corner that asks for a flip turns the direction for the whole face, so it is
                // applied only after all three corners have been accepted.
                flipT = flipT || dT <= kFlip;
                flipB = flipB || dB <= kFlip;
                continue;
            }
            if (total + 1 > PC_TANGENT_VERTICES)
            {
                return Pass::Full;
            }
            // The copy belongs to this one corner, so it is still fresh when the next pass comes
            // to it and can't be split again. That bounds the passes: a face causes at most three
            // splits.
            Split(source, work, face, corner, added);
            return Pass::Split;
        }
        if (flipT)
        {
            MATH_Vec3NegInPlace(&tangent);
        }
        if (flipB)
        {
            MATH_Vec3NegInPlace(&binormal);
        }
        for (int corner = 0; corner < 3; ++corner)
        {
            const std::uint32_t k = c[corner];
            for (int axis = 0; axis < 3; ++axis)
            {
                if (valid[axis])
                {
                    SetComponent(work.tangents[k], axis, Component(work.tangents[k], axis) + Component(tangent, axis));
                    SetComponent(work.binormals[k], axis,
                                 Component(work.binormals[k], axis) + Component(binormal, axis));
                }
            }
            s_fresh[k] = 0;
        }
    }
    return Pass::Done;
}
} // namespace

// Returns the number of added vertices, or -1 when the element can't be built. On a positive
// result the element's corners already refer to vertices past vertexCount, so the caller must
// append work's added arrays to the geometry before the corners are used with it again. The frames
// in the work arrays are finished only for vertices the element uses.
int PCBuildTangentFrames(const DISP_Geometry* geometry, const MATH_Vector* normals, const std::uint32_t* colours,
                         std::uint32_t elementIndex, const PCTangentWork& work)
{
    const std::uint32_t n = geometry->vertexCount;
    if (elementIndex >= geometry->elementCount || n > PC_TANGENT_VERTICES || !geometry->positions || !normals)
    {
        return -1;
    }
    DISP_Element& element = geometry->elements[elementIndex];
    const VertexSource source{n, geometry->positions, normals, colours, work};
    // The corners as they were, to undo the renumbering of a build that runs out of room.
    s_originalCorners.resize(3 * std::size_t{element.faceCount});
    for (std::uint32_t f = 0; f < element.faceCount; ++f)
    {
        std::memcpy(&s_originalCorners[3 * f], element.faces[f].vertices, sizeof element.faces[f].vertices);
    }
    std::uint32_t added = 0;
    for (Pass pass = Accumulate(geometry, element, source, work, added); pass != Pass::Done;
         pass = Accumulate(geometry, element, source, work, added))
    {
        if (pass == Pass::Full)
        {
            // Without this the corners would keep numbers of vertices that the geometry never
            // receives.
            RestoreCorners(element);
            return -1;
        }
    }
    const std::uint32_t total = n + added;
    SmoothCoincidingVertices(source, work, total);
    for (std::uint32_t k = 0; k < total; ++k)
    {
        if (!s_used[k])
        {
            continue;
        }
        work.tangents[k] = Normalised(work.tangents[k]);
        work.binormals[k] = Normalised(work.binormals[k]);
        MATH_Vector cross;
        MATH_Vec3Cross(&cross, &work.tangents[k], &work.binormals[k]);
        work.frameNormals[k] = Normalised(cross);
        // The cross product's sign depends on whether the texture is mirrored on the face, so the
        // vertex normal decides which side the frame normal points to.
        if (MATH_Vec3Dot(&work.frameNormals[k], &source.Normal(k)) < 0.0f)
        {
            MATH_Vec3NegInPlace(&work.frameNormals[k]);
        }
    }
    return static_cast<int>(added);
}

namespace
{
// Grows an array of `count` 12-byte entries to `count + added`, the added entries copied after them.
MATH_Vector* Grow(MATH_Vector* array, std::uint32_t count, const MATH_Vector* added, std::uint32_t extra)
{
    auto* grown = static_cast<MATH_Vector*>(
        MEM_GetAllocator(2)->ReallocOrThrow(array, (std::size_t{count} + extra) * sizeof(MATH_Vector)));
    std::memcpy(grown + count, added, extra * sizeof(MATH_Vector));
    return grown;
}

// Grows the geometry by the added vertices, for good. Its positions move: the context's current vertices
// follow when they were the geometry's own.
void GrowGeometry(DISP_Geometry* geometry, bool temporaryNormals, std::uint32_t* colours, const PCTangentWork& work,
                  std::uint32_t added)
{
    const std::uint32_t n = geometry->vertexCount;
    MATH_Vector* old = geometry->positions;
    geometry->positions = Grow(old, n, work.addedPositions, added);
    if (DISP_CurrentContext->currentVertices == old)
    {
        DISP_CurrentContext->currentVertices = geometry->positions;
    }
    if (temporaryNormals)
    {
        // Temporary normals lie in the frame's work area, not in a block of their own, so they
        // can't be reallocated; the added ones go behind them in place.
        std::memcpy(geometry->normals + n, work.addedNormals, added * sizeof(MATH_Vector));
    }
    else
    {
        geometry->normals = Grow(geometry->normals, n, work.addedNormals, added);
    }
    if (colours)
    {
        // The block is kColourLeadWords words, a count word and one word per vertex, and it has to
        // be reallocated from its start, not from the colours pointer. 100 vertices and 2 added
        // ones take 3 + 1 + 100 + 2 = 106 words.
        auto* block = static_cast<std::uint32_t*>(MEM_GetAllocator(2)->ReallocOrThrow(
            geometry->colours - kColourLeadWords,
            (kColourLeadWords + 1 + std::size_t{n} + added) * sizeof(std::uint32_t)));
        geometry->colours = block + kColourLeadWords;
        geometry->colours[0] = n + added;
        std::memcpy(geometry->colours + 1 + n, work.addedColours, added * sizeof(std::uint32_t));
    }
    geometry->vertexCount = n + added;
}
} // namespace

// Returns the vertex buffer it drew from, or null when nothing was drawn or when the element went
// through PCDrawElementFaces instead.
PCDynVertexBuffer* PCDrawPerPixelElement(const DISP_Element* element, const MATH_Vector* vertices,
                                         const float* coordinates)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (!context || !g_PCRender.device)
    {
        return nullptr;
    }
    if (element->faceCount == 0)
    {
        DISP_DebugPrintf("No vertex data, skipping primitive.\n");
        return nullptr;
    }
    auto* geometry = reinterpret_cast<DISP_Geometry*>(context->currentGraphicObject);
    DISP_FrameWorkArea* area = context->work;
    if (!geometry || DISP_GraphicObjectTypeIndex(&geometry->header) != DISP_TYPE_GEOMETRY || !area ||
        geometry->vertexCount > PC_TANGENT_VERTICES)
    {
        PCDrawElementFaces(element, vertices, coordinates, false);
        return nullptr;
    }
    const bool temporaryNormals = geometry->normals == nullptr;
    if (temporaryNormals)
    {
        // Lent for this draw only: both later exits set the pointer back to null, because the work
        // area is not the geometry's to keep.
        geometry->normals = area->vertexArrays[0];
        DISP_Geometry_ComputeNormals(geometry, geometry->positions);
    }
    // An element that isn't one of the geometry's leaves index at elementCount, which the build
    // refuses with -1.
    std::uint32_t index = 0;
    while (index < geometry->elementCount && &geometry->elements[index] != element)
    {
        ++index;
    }
    const std::uint32_t n = geometry->vertexCount;
    // The geometry's own per-vertex colours travel with the split vertices.
    std::uint32_t* colours = geometry->colours && geometry->colours[0] == n ? geometry->colours : nullptr;
    const PCTangentWork work{area->vertexArrays[2], area->vertexArrays[3],
                             area->vertexArrays[4], area->vertexArrays[5],
                             area->vertexArrays[6], reinterpret_cast<std::uint32_t*>(area->vertexArrays[7])};
    const int added = PCBuildTangentFrames(geometry, geometry->normals, colours ? colours + 1 : nullptr, index, work);
    if (added < 0)
    {
        // Too many vertices for the work arrays: the element is lit the ordinary way.
        if (temporaryNormals)
        {
            geometry->normals = nullptr;
        }
        PCDrawElementFaces(element, vertices, coordinates, false);
        return nullptr;
    }
    // Taken before GrowGeometry, which may move the positions; the new pointer would no longer
    // show that the caller passed the geometry's own array.
    const MATH_Vector* oldPositions = geometry->positions;
    if (added > 0)
    {
        GrowGeometry(geometry, temporaryNormals, colours, work, static_cast<std::uint32_t>(added));
    }
    const bool ownPositions = vertices == oldPositions;
    if (ownPositions)
    {
        vertices = geometry->positions;
    }
    // Corners are written out unshared, three per face, because one vertex can carry different
    // coordinates from face to face.
    PCDynVertexBuffer* buffer =
        g_PCBufferRegistry.GetDynVertexBuffer(3 * element->faceCount, kPerPixelStride, kPerPixelFvf);
    auto* out = reinterpret_cast<PerPixelVertex*>(buffer->LockVertices(3 * element->faceCount));
    for (std::uint32_t f = 0; f < element->faceCount; ++f)
    {
        const DISP_Face& face = element->faces[f];
        for (int corner = 0; corner < 3; ++corner)
        {
            // k indexes the frame arrays, which include the added vertices, while a caller's array
            // may not. With n = 100 and vertex 101 copied from 40, the position comes from entry
            // 40 and the normal from entry 101.
            const std::uint32_t k = face.vertices[corner];
            // A caller's own vertex array (skinned, say) has no entries yet for the vertices just added.
            const std::uint32_t from = !ownPositions && k >= n ? s_addedSource[k - n] : k;
            PerPixelVertex& v = out[3 * f + corner];
            std::memcpy(v.position, &vertices[from], sizeof v.position);
            std::memcpy(v.normal, &work.frameNormals[k], sizeof v.normal);
            std::memcpy(v.binormal, &work.binormals[k], sizeof v.binormal);
            const std::uint16_t t = face.coordinates[corner];
            v.u = coordinates ? coordinates[2 * t] : 0.0f;
            v.v = coordinates ? coordinates[2 * t + 1] : 0.0f;
        }
    }
    const UINT first = buffer->firstVertex;
    buffer->Upload();
    g_RenderState.SetStreams(kPerPixelFormat, buffer, nullptr, true);
    g_PCRender.DrawPrimitive(D3DPT_TRIANGLELIST, first, element->faceCount, context->currentRenderFlags);
    if (temporaryNormals)
    {
        geometry->normals = nullptr;
    }
    return buffer;
}
