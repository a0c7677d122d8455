/*
 * Supplies the texture coordinates a material level is drawn with. MAT_RunCoordinateMode picks an
 * operation from a table; it may aim the work area's coordinate pointer at the geometry's own
 * pairs, write generated pairs into the work array, or hand a matrix to the render state cache.
 * The pointer and the indexing bit in renderStateFlags have to change together, since the pairs
 * can only be looked up correctly when both agree. MAT_TransformCoordinates reads through that
 * pointer, so a mode must have run before it. Both stay in the context after the call, which lets
 * a later Keep reuse them.
 */
#include "engine/display/matcoordmodes.h"

#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/geometry.h"
#include "engine/world/gameobject.h"
#include "pc/render/renderstatecache.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kStateIndexedCoordinates = 0x2;
constexpr std::uint32_t kStateQuadCoordinates = 0x10;
// These are 1/sqrt(2) and 1/sqrt(3), the scales of the slanted projection in Planar.
constexpr float kIsometricU = 0.70710677f;
constexpr float kIsometricV = 0.57735026f;

using Operation = bool (*)(DISP_DisplayContext*, DISP_Geometry*, std::uint32_t);

// The pairs a generator writes: one per vertex, never past the work array.
std::uint32_t VertexPairs(const DISP_Geometry* geometry)
{
    return std::min(geometry->vertexCount, static_cast<std::uint32_t>(DISP_WORK_VERTICES));
}

float* WorkCoordinates(DISP_DisplayContext* context)
{
    return &context->work->coordinates[0][0];
}

// Generated coordinates: one pair per vertex in the work array, indexed like the vertices.
void UseWorkArray(DISP_DisplayContext* context)
{
    context->work->coordinatePointer = WorkCoordinates(context);
    context->renderStateFlags |= kStateIndexedCoordinates;
}

bool Element(DISP_DisplayContext* context, DISP_Geometry* geometry, std::uint32_t)
{
    // The flag word outlives the call, so a bit left by an earlier generated mode must be cleared
    // here, or the geometry's own pairs would be indexed like vertices.
    context->renderStateFlags &= ~kStateIndexedCoordinates;
    context->work->coordinatePointer = geometry->coordinates;
    return geometry->coordinates != nullptr;
}

bool ElementCount(DISP_DisplayContext* context, DISP_Geometry* geometry, std::uint32_t)
{
    context->work->coordinatePointer = geometry->coordinates;
    // At least as many pairs as vertices is taken to mean the pairs run parallel to the vertices:
    // 8 pairs for 8 vertices set the bit, 6 pairs for 8 vertices clear it.
    if (geometry->coordinateCount >= geometry->vertexCount)
    {
        context->renderStateFlags |= kStateIndexedCoordinates;
    }
    else
    {
        context->renderStateFlags &= ~kStateIndexedCoordinates;
    }
    return geometry->coordinates != nullptr;
}

bool Keep(DISP_DisplayContext* context, DISP_Geometry* geometry, std::uint32_t parameter)
{
    // A pointer that is already set is kept with its indexing bit untouched; only a null one falls
    // back to the geometry's pairs.
    if (context->work->coordinatePointer)
    {
        return true;
    }
    return Element(context, geometry, parameter);
}

// The renderer makes these coordinates from the normals and the object's view matrix.
bool Chrome(DISP_DisplayContext* context, DISP_Geometry* geometry, std::uint32_t)
{
    if (geometry->normals)
    {
        g_RenderStateCache.SetChromeMatrix(&context->stack.top->m[0][0]);
    }
    // False even when the matrix was set: there are no pairs on the processor to transform, and
    // the coordinate pointer keeps its earlier value.
    return false;
}

bool Quad(DISP_DisplayContext* context, DISP_Geometry*, std::uint32_t)
{
    context->renderStateFlags = (context->renderStateFlags & ~kStateIndexedCoordinates) | kStateQuadCoordinates;
    // Ordered with v running fastest, so the four vertices must come as two u = 0 corners, then
    // two u = 1 corners.
    static constexpr float kCorners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    std::copy(&kCorners[0][0], &kCorners[0][0] + 8, WorkCoordinates(context));
    context->work->coordinatePointer = WorkCoordinates(context);
    return true;
}

bool Specular(DISP_DisplayContext* context, DISP_Geometry*, std::uint32_t)
{
    DISP_DebugPrintf("\nSpecular vectors no longer supported... see Orrin Talbek for details\n");
    UseWorkArray(context);
    return false;
}

MATH_Vector EyeInObjectSpace(const DISP_DisplayContext* context)
{
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, context->stack.top);
    // The eye is the origin of view space, so the inverse's translation row is its position in
    // object space.
    return {inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]};
}

float Dot(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// u from the lit colour's brightness, v from how much the vertex faces the eye (kept within 0.1..0.9).
bool Shade(DISP_DisplayContext* context, DISP_Geometry* geometry, std::uint32_t)
{
    const MATH_Vector eye = EyeInObjectSpace(context);
    const std::uint32_t* colours = context->work->currentColours;
    float* out = WorkCoordinates(context);
    const std::uint32_t n = geometry->normals && geometry->positions ? VertexPairs(geometry) : 0;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const std::uint32_t c = colours ? colours[i] : 0;
        const MATH_Vector& p = geometry->positions[i];
        const MATH_Vector d{eye.x - p.x, eye.y - p.y, eye.z - p.z};
        // d is not normalised, so the dot product is scaled by 1/|d|. With a unit normal, a vertex
        // facing the eye gives 1 - 1 = 0, raised to 0.1, and one seen edge-on gives 1, lowered to
        // 0.9.
        const float v = 1.0f - Dot(d, geometry->normals[i]) * MATH_FastInvSqrt(Dot(d, d));
        // Three full channels sum to 765, and 765 / 768 is about 0.996, so u stays below 1.
        out[2 * i] = static_cast<float>((c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF)) / 768.0f;
        out[2 * i + 1] = std::clamp(v, 0.1f, 0.9f);
    }
    UseWorkArray(context);
    return true;
}

// Entry b of the object's bone array: a plain matrix, or a link whose matrix (the identity when it has
// none) follows its owner's unless the owner is itself a plain bone holder.
MATH_Matrix BoneMatrix(const OBJ_GameObject* object, std::uint32_t b)
{
    const OBJ_BoneArray* bones = object->base ? object->base->bones : nullptr;
    // Without a usable entry the object's own matrix stands in, so the caller must have checked
    // that object->matrices is set, as PlanarSpace does.
    if (!bones || b >= bones->count || !bones->entries)
    {
        return *object->matrices;
    }
    // The entries are untyped; this flag alone decides whether they are read as matrices or as
    // links.
    if (!(object->identityFlags & OBJ_ID_BONE_LINKS))
    {
        return static_cast<const MATH_Matrix*>(bones->entries)[b];
    }
    const OBJ_BoneLink& link = static_cast<const OBJ_BoneLink*>(bones->entries)[b];
    const MATH_Matrix local = link.matrix ? *link.matrix : MATH_IdentityMatrix;
    const OBJ_GameObject* owner = link.owner;
    const bool plainOwner =
        owner && (owner->identityFlags & (OBJ_ID_BONE_ARRAY | OBJ_ID_BONE_LINKS)) == OBJ_ID_BONE_ARRAY;
    if (!owner || plainOwner || !owner->matrices)
    {
        return local;
    }
    MATH_Matrix combined;
    MATH_MatrixMul(&combined, &local, owner->matrices);
    return combined;
}

// The matrix of the planar projection's space (parameter bits 6-7; bits 8-10 name the bone of space 3).
MATH_Matrix PlanarSpace(const DISP_DisplayContext* context, std::uint32_t parameter)
{
    // For example, parameter 0x2C0 gives space 3 here (0xB & 3), and bone 2 further down (0x2C0 >>
    // 8).
    const std::uint32_t space = parameter >> 6 & 0x3;
    const OBJ_GameObject* object = context->currentObject;
    if (space == 0)
    {
        return MATH_IdentityMatrix;
    }
    if (space == 2)
    {
        MATH_Matrix m = *context->stack.top;
        // The scale covers the translation row too, so the whole transformed point is multiplied:
        // focalX 640 over centreX 320 turns view point (1, 2, 5) into (2, 4, 10). A zero centre
        // gives k = 0 instead of a division by zero.
        const float k = context->camera.centreX != 0.0f ? context->camera.focalX / context->camera.centreX : 0.0f;
        for (int row : {0, 1, 2, 3})
        {
            for (int column = 0; column < 3; ++column)
            {
                m.m[row][column] *= k;
            }
        }
        return m;
    }
    if (!object || !object->matrices)
    {
        return MATH_IdentityMatrix;
    }
    // An object without a bone array is treated in space 3 as in space 1, with its own matrix.
    if (space == 3 && (object->identityFlags & OBJ_ID_BONE_ARRAY))
    {
        return BoneMatrix(object, parameter >> 8 & 0x7);
    }
    return *object->matrices;
}

bool Planar(DISP_DisplayContext* context, DISP_Geometry* geometry, std::uint32_t parameter)
{
    const MATH_Matrix space = PlanarSpace(context, parameter);
    const std::uint32_t axes = parameter >> 4 & 0x3;
    float* out = WorkCoordinates(context);
    const std::uint32_t n = geometry->positions ? VertexPairs(geometry) : 0;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        MATH_Vector p;
        MATH_TransformPoint(&p, &space, &geometry->positions[i]);
        float u = p.x;
        // The starting u = x, v = y is the answer for axes 2, which reaches the default case; the
        // other cases replace what differs.
        float v = p.y;
        switch (axes)
        {
        case 0:
            u = p.y;
            v = p.z;
            break;
        case 1:
            v = p.z;
            break;
        case 3:
            // The point (3, 1, 5) gives u = 2 * 0.7071 = 1.414 and v = (5 - 3 - 1) * 0.5774 =
            // 0.577.
            u = (p.x - p.y) * kIsometricU;
            v = (p.z - p.x - p.y) * kIsometricV;
            break;
        default:
            break;
        }
        out[2 * i] = u;
        out[2 * i + 1] = v;
    }
    UseWorkArray(context);
    return true;
}

// u: the depth along the view axis; v: the height in the world.
bool DepthHeight(DISP_DisplayContext* context, DISP_Geometry* geometry, std::uint32_t)
{
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, context->stack.top);
    const MATH_Vector eye{inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]};
    const MATH_Vector axis{0.0f, 0.0f, 1.0f};
    MATH_Vector d;
    MATH_RotateVector(&d, &inverse, &axis);
    const float r = MATH_FastInvSqrt(Dot(d, d));
    // Dividing by the squared length makes the dot product measure depth in view units even if the
    // matrix scales uniformly. At scale 2 the inverse leaves d 0.5 long; times 4 it is 2 long, so
    // a vertex 3 object units ahead of the eye gets u = 6.
    d = {d.x * r * r, d.y * r * r, d.z * r * r};
    const float eyeDepth = Dot(d, eye);
    const OBJ_GameObject* object = context->currentObject;
    // With no world matrix the height is simply the vertex's own z.
    const MATH_Matrix& world = object && object->matrices ? *object->matrices : MATH_IdentityMatrix;
    float* out = WorkCoordinates(context);
    const std::uint32_t n = geometry->positions ? VertexPairs(geometry) : 0;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const MATH_Vector& p = geometry->positions[i];
        MATH_Vector w;
        MATH_TransformPoint(&w, &world, &p);
        out[2 * i] = Dot(d, p) - eyeDepth;
        out[2 * i + 1] = w.z;
    }
    UseWorkArray(context);
    return true;
}

// Indexed by mode. Every slot is filled, so the four-bit mask in MAT_RunCoordinateMode keeps the
// call on a valid entry.
constexpr Operation kModes[16] = {Element,     ElementCount, Chrome, Shade,   Specular, Keep,    Planar,  Quad,
                                  DepthHeight, Element,      Chrome, Element, Element,  Element, Element, Element};
} // namespace

bool MAT_RunCoordinateMode(std::uint32_t mode, DISP_DisplayContext* context, DISP_Geometry* geometry,
                           std::uint32_t parameter)
{
    return kModes[mode & 0xF](context, geometry, parameter);
}

void MAT_TransformCoordinates(DISP_DisplayContext* context, const float t[6], std::uint32_t count)
{
    const float* in = context->work->coordinatePointer;
    float* out = WorkCoordinates(context);
    if (!in)
    {
        return;
    }
    count = std::min(count, static_cast<std::uint32_t>(DISP_WORK_VERTICES));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Both values are read before either is written, because in and out are the same array
        // after a generated mode. With t = {2, 0, 0, 2, 0.5, 0} the pair (0.25, 0.5) becomes (1,
        // 1).
        const float u = in[2 * i];
        const float v = in[2 * i + 1];
        out[2 * i] = t[0] * u + t[2] * v + t[4];
        out[2 * i + 1] = t[1] * u + t[3] * v + t[5];
    }
    // Geometry pairs are thus never changed in place, and a following Keep picks up the
    // transformed ones.
    context->work->coordinatePointer = out;
}
