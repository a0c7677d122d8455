/*
 * Draws ribbons behind an object's bones from a short ring of past edge pairs per bone. Apply only
 * queues the trail with the glow pass; MDF_Trail_Draw samples the bones, widens camera-facing
 * trails, then builds and draws one strip per bone. The strips go through a single shared
 * geometry, so each must be drawn before the next is built. After sampling, the ring index names
 * the oldest slot, which is also the next one to be written, and the strip code depends on that.
 * Each trail owns its bone and history arrays.
 */
#include "engine/modifiers/trailmdf.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/material.h"
#include "engine/display/materialdraw.h"
#include "engine/display/visual.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/glowpass.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "pc/render/renderstate.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
// Bits that a loaded record cannot set; Load sets the material-requested one itself after making
// the request.
constexpr std::uint32_t kLoadCleared = MDF_TRAIL_MATERIAL_REQUESTED | MDF_TRAIL_CENTRED | MDF_TRAIL_ACROSS;
// Large enough to exceed ordinary sample periods at once, so the frame after a restart takes a
// fresh slot.
constexpr float kRestartClock = 1.0e13f;
constexpr int kRing = 32; // smooth ring positions
constexpr int kPoints = 2 * kRing;
constexpr std::uint32_t kMaterialDrawFlags = 0x60;
constexpr std::uint32_t kMaterialAcrossFlag = 0x8;

// The one strip geometry every trail is built in, one at a time.
struct SharedStrip
{
    MATH_Vector vertices[kPoints];
    float coordinates[kPoints][2];
    // The longest strip uses 28 * 2 = 56 faces plus one end marker, which fits in the 64 entries.
    DISP_Face faces[kPoints];
    DISP_Element element;
    DISP_Geometry geometry;
};
SharedStrip g_strip;
bool g_stripReady = false;

// Called from both Create and Load, whichever comes first. The pointers are wired once; later only
// the contents and counts change.
void InitGeometry()
{
    if (g_stripReady)
    {
        return;
    }
    g_strip.element = {};
    g_strip.element.faces = g_strip.faces;
    g_strip.geometry = {};
    g_strip.geometry.header.type = &DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY];
    g_strip.geometry.positions = g_strip.vertices;
    g_strip.geometry.coordinates = &g_strip.coordinates[0][0];
    g_strip.geometry.elementCount = 1;
    g_strip.geometry.elements = &g_strip.element;
    g_stripReady = true;
}

MDF_TrailData* DataOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_TrailData*>(modifier->data);
}

// No constructors run, so T has to be valid as all-zero bytes.
template <typename T> T* AllocZeroed(std::size_t count)
{
    const std::size_t bytes = count * sizeof(T);
    void* p = MEM_GetDefaultAllocator()->MallocOrThrow(bytes);
    std::memset(p, 0, bytes);
    return static_cast<T*>(p);
}

template <typename T> T* CopyArray(const T* from, std::size_t count)
{
    T* to = AllocZeroed<T>(count);
    std::memcpy(to, from, count * sizeof(T));
    return to;
}

void Create(OBJ_GameObject* owner, MDF_Modifier* modifier, const void* templateData)
{
    InitGeometry();
    auto* data = static_cast<MDF_TrailData*>(MDF_AllocData(sizeof(MDF_TrailData)));
    modifier->data = data;
    if (const auto* from = static_cast<const MDF_TrailData*>(templateData))
    {
        *data = *from;
        // The struct copy brought over the template's pointers. They are cleared before
        // allocating, so this trail never holds arrays that the template owns, even if an
        // allocation throws.
        data->bones = nullptr;
        data->history = nullptr;
        if (from->boneCount)
        {
            data->bones = CopyArray(from->bones, from->boneCount);
            data->history = CopyArray(from->history, std::size_t{from->boneCount} * MDF_TRAIL_SAMPLES);
        }
        DISP_RetainGraphicObject(data->material);
        // Records that this trail took a reference, which Destroy and ShareMaterial use to decide
        // whether to release.
        data->holdsMaterial = data->material != nullptr;
    }
    else
    {
        data->materialKey = 0xFFFFFFFF;
        modifier->flags = MDF_FLAG_DISPLAY;
    }
    data->owner = owner;
}

void Destroy(MDF_Modifier* modifier)
{
    MDF_TrailData* data = DataOf(modifier);
    if (!data)
    {
        return;
    }
    // Apply hands the glow pass a raw pointer to this data, so it is withdrawn before anything is
    // freed.
    MDF_GlowPass_ForgetTrail(data);
    MEM_Free(data->bones);
    MEM_Free(data->history);
    if (data->holdsMaterial)
    {
        DISP_ReleaseGraphicObject(data->material);
    }
    MDF_DestroyDataClear(modifier);
}

void Apply(MDF_Modifier* modifier, void*)
{
    MDF_GlowPass_AddTrail(DataOf(modifier));
}

// Returns the number of bytes read, or 0 when the data runs out. Later versions append fields, and
// those an older record lacks get 0.
std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    InitGeometry();
    MDF_TrailData* data = DataOf(modifier);
    const std::uint8_t* start = cursor->at;
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    const std::uint32_t flags = LOA_ReadInt(cursor, 0) & ~kLoadCleared;
    const std::uint32_t count = LOA_ReadInt(cursor, 0);
    // Checked before allocating, so a bad count cannot request a huge array. The 64-bit product
    // matters: 0x20000000 entries of 8 bytes would wrap to 0 in 32 bits.
    if (cursor->overrun || std::uint64_t{count} * sizeof(MDF_TrailBone) > LOA_BytesLeft(cursor))
    {
        return 0;
    }
    MEM_Free(data->bones);
    MEM_Free(data->history);
    data->bones = nullptr;
    data->history = nullptr;
    // The count is cleared along with the arrays and set again only once the new bones exist, so
    // it does not describe freed memory if an allocation throws.
    data->boneCount = 0;
    if (count)
    {
        data->bones = AllocZeroed<MDF_TrailBone>(count);
        data->boneCount = count;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            data->bones[i].boneIndex = LOA_ReadInt(cursor, 0);
            data->bones[i].segmentLength = LOA_ReadFloat(cursor, 0);
        }
    }
    data->flags = flags;
    data->materialKey = LOA_ReadInt(cursor, 0);
    data->axisMode = version >= 1 ? LOA_ReadInt(cursor, 0) : 0;
    data->samplePeriod = version >= 2 ? LOA_ReadFloat(cursor, 0) : 0.0f;
    data->trailKey = version >= 3 ? static_cast<std::int32_t>(LOA_ReadInt(cursor, 0)) : 0;
    data->offset = MATH_ZeroVector;
    if (version >= 4)
    {
        LOA_ReadVector(cursor, &data->offset, 0);
    }
    // Leaving here keeps the bones but no history, a state that MDF_Trail_Draw skips.
    if (cursor->overrun)
    {
        return 0;
    }
    MDF_RequestGraphicObject(data->materialKey, &data->material);
    data->flags |= MDF_TRAIL_MATERIAL_REQUESTED;
    if (count)
    {
        data->history = AllocZeroed<MDF_TrailSample>(std::size_t{count} * MDF_TRAIL_SAMPLES);
    }
    data->owner = modifier->owner;
    // Zero makes the next Sample restart, which fills the zeroed history with real positions.
    data->lastDrawnFrame = 0;
    data->ring = 0;
    return static_cast<std::uint32_t>(cursor->at - start);
}

void MarkTextures(MDF_Modifier* modifier, std::uint8_t* usage)
{
    const MDF_TrailData* data = DataOf(modifier);
    DISP_GraphicObject* material = data->material;
    const OBJ_GameObject* owner = data->owner;
    // Without a material of its own, the trail reports the one on its owner's visual.
    if (!material && owner && (owner->identityFlags & OBJ_ID_VISUAL) && owner->base && owner->base->visual)
    {
        material = owner->base->visual->material;
    }
    if (material)
    {
        DISP_MaterialCollectTextures(material, usage);
    }
}

// The bone's matrix in the owner's space.
MATH_Matrix BoneMatrix(const OBJ_GameObject* owner, std::uint32_t index)
{
    const OBJ_BoneArray* bones = owner->base ? owner->base->bones : nullptr;
    // A missing bone gives the identity, which places the sample at the owner's origin plus the
    // offset.
    if (!bones || index >= bones->count || !bones->entries)
    {
        return MATH_IdentityMatrix;
    }
    // This flag decides the layout of the entries: plain matrices without it, links to bones of
    // other objects with it. Reading them the wrong way would misinterpret the memory.
    if (!(owner->identityFlags & OBJ_ID_BONE_LINKS))
    {
        return static_cast<const MATH_Matrix*>(bones->entries)[index];
    }
    const OBJ_BoneLink& link = static_cast<const OBJ_BoneLink*>(bones->entries)[index];
    // A link to a real bone uses its matrix directly unless the linked object itself consists of
    // links.
    if (link.boneIndex != 0xFFFFFFFF && (!link.owner || !(link.owner->identityFlags & OBJ_ID_BONE_LINKS)))
    {
        return link.matrix ? *link.matrix : MATH_IdentityMatrix;
    }
    if (!link.owner)
    {
        return MATH_IdentityMatrix;
    }
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, &owner->matrices[0]);
    MATH_Matrix out;
    // Otherwise the linked object's own matrix stands in, brought into this owner's space through
    // the inverse of the owner's matrix.
    MATH_MatrixMul(&out, &link.owner->matrices[0], &inverse);
    return out;
}

MATH_Vector CameraAxis()
{
    const MATH_Matrix& m = DISP_CurrentContext->camera.placement;
    return {m.m[2][0], m.m[2][1], m.m[2][2]};
}

// The bone's position and the direction its segment takes, for the query point q.
void BonePoint(const MDF_TrailData* data, std::uint32_t index, const MATH_Vector& q, MATH_Vector* position,
               MATH_Vector* direction)
{
    const OBJ_GameObject* owner = data->owner;
    const MATH_Matrix bone = BoneMatrix(owner, index);
    // The offset is added along the owner's axes; the bone's rotation does not turn it.
    MATH_Vector local{bone.m[3][0] + data->offset.x, bone.m[3][1] + data->offset.y, bone.m[3][2] + data->offset.z};
    MATH_TransformPoint(position, &owner->matrices[0], &local);
    const std::uint32_t mode = data->axisMode;
    if (mode == 3)
    {
        *direction = CameraAxis();
    }
    else
    {
        // Modes 1 and 5 follow the bone's second axis, 2 and 4 its first, and the others its
        // third.
        const int row = (mode == 1 || mode == 5) ? 1 : (mode == 2 || mode == 4) ? 0 : 2;
        const MATH_Vector axis{bone.m[row][0], bone.m[row][1], bone.m[row][2]};
        MATH_TransformVector(direction, &owner->matrices[0], &axis);
    }
    // These modes replace the axis by the normal to both it and the path from q to the bone, so
    // the ribbon widens across the movement. The result has unit length, whereas the other modes
    // keep any scale in the matrices.
    if (mode >= 3 && mode <= 6)
    {
        MATH_Vector towards;
        MATH_Vec3Sub(&towards, position, &q);
        MATH_Vector side;
        MATH_Vec3Cross(&side, direction, &towards);
        MATH_Vec3Normalize(&side);
        *direction = side;
    }
}

MATH_Vector Midpoint(const MATH_Vector& a, const MATH_Vector& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

MATH_Vector Along(const MATH_Vector& p, const MATH_Vector& d, float k)
{
    return {p.x + d.x * k, p.y + d.y * k, p.z + d.z * k};
}

// Takes this frame's sample of every bone; returns whether the trail restarts.
void Sample(MDF_TrailData* data)
{
    const std::uint32_t frame = MDF_GlowPass_Frame();
    // A trail never drawn yet restarts as well: its zeroed history would stretch it to the origin.
    const bool restart = data->lastDrawnFrame == 0 || data->lastDrawnFrame != frame - 1;
    if (restart)
    {
        data->ring = 0;
        data->sampleClock = kRestartClock;
    }
    data->sampleClock += TIM_Clock.frameTime;
    // Once the period has passed, the oldest slot is written and a new sample begins. Otherwise
    // the index steps back, so the newest sample keeps following the bone. With eight slots and
    // index 3, a waiting frame rewrites slot 2 and ends at 3 again; a due one writes slot 3 and
    // ends at 4.
    if (data->samplePeriod <= data->sampleClock)
    {
        data->sampleClock = 0.0f;
    }
    else
    {
        data->ring = (data->ring + MDF_TRAIL_SAMPLES - 1) % MDF_TRAIL_SAMPLES;
    }
    const bool centred = data->flags & MDF_TRAIL_CENTRED;
    for (std::uint32_t n = data->boneCount; n-- > 0;)
    {
        MDF_TrailSample* history = &data->history[std::size_t{n} * MDF_TRAIL_SAMPLES];
        // The sample before the one being written, since the index has already been adjusted.
        const MDF_TrailSample& previous = history[(data->ring + MDF_TRAIL_SAMPLES - 1) % MDF_TRAIL_SAMPLES];
        const float length = data->bones[n].segmentLength;
        const MATH_Vector q = (data->axisMode == 3 || centred) ? Midpoint(previous.a, previous.b) : previous.a;
        MATH_Vector position;
        MATH_Vector direction;
        BonePoint(data, data->bones[n].boneIndex, q, &position, &direction);
        MDF_TrailSample& sample = history[data->ring];
        if (data->axisMode == 3)
        {
            // Only the position is stored; FaceCamera adds the width, since it depends on the
            // camera at drawing time.
            sample = {position, position};
        }
        else if (centred)
        {
            sample = {Along(position, direction, -length * 0.5f), Along(position, direction, length * 0.5f)};
        }
        else
        {
            sample = {position, Along(position, direction, length)};
        }
        // Filling all slots gives a strip of zero length, which grows as the bone moves.
        if (restart)
        {
            for (int k = 0; k < MDF_TRAIL_SAMPLES; ++k)
            {
                history[k] = sample;
            }
        }
    }
    data->ring = (data->ring + 1) % MDF_TRAIL_SAMPLES;
    if (restart)
    {
        // Index 0 with the large clock makes the next frame write slot 0 as a new sample, leaving
        // the others at the restart position.
        data->ring = 0;
        data->sampleClock = kRestartClock;
    }
}

// Camera-facing width of the samples of one bone (axis mode 3).
void FaceCamera(const MDF_TrailData* data, MDF_TrailSample* history, float length)
{
    const bool centred = data->flags & MDF_TRAIL_CENTRED;
    // Earlier draws left the two edges in the history, so the centre is recovered first; otherwise
    // the ribbon would shift by half its width on each draw.
    if (centred)
    {
        for (int k = 0; k < MDF_TRAIL_SAMPLES; ++k)
        {
            history[k].a = Midpoint(history[k].a, history[k].b);
        }
    }
    const MATH_Vector c = CameraAxis();
    // All sides are computed before any sample changes, because widening a centred trail moves the
    // points that the tangents are taken from.
    MATH_Vector sides[MDF_TRAIL_SAMPLES];
    for (int k = 0; k < MDF_TRAIL_SAMPLES; ++k)
    {
        MATH_Vector t;
        // The oldest sample has the newest as its ring neighbour, so its tangent looks forward
        // instead of across that gap.
        if (static_cast<std::uint32_t>(k) == data->ring)
        {
            MATH_Vec3Sub(&t, &history[(k + 1) % MDF_TRAIL_SAMPLES].a, &history[k].a);
        }
        else
        {
            MATH_Vec3Sub(&t, &history[k].a, &history[(k + MDF_TRAIL_SAMPLES - 1) % MDF_TRAIL_SAMPLES].a);
        }
        MATH_Vec3Cross(&sides[k], &c, &t);
        MATH_Vec3Normalize(&sides[k]);
    }
    for (int k = 0; k < MDF_TRAIL_SAMPLES; ++k)
    {
        const MATH_Vector a = history[k].a;
        if (centred)
        {
            history[k].a = Along(a, sides[k], -length * 0.5f);
            history[k].b = Along(a, sides[k], length * 0.5f);
        }
        else
        {
            history[k].b = Along(a, sides[k], length);
        }
    }
}

// One closed pass of the smoothing: midpoints at the half strides, then each old point halfway towards the
// midpoint of its new neighbours.
void Subdivide(MDF_TrailSample* ring, int stride)
{
    const int half = stride / 2;
    // With stride 4 this fills 2, 6 and so on up to 30, whose right neighbour wraps round to 0.
    for (int p = half; p < kRing; p += stride)
    {
        const MDF_TrailSample& l = ring[p - half];
        const MDF_TrailSample& r = ring[(p + half) % kRing];
        ring[p] = {Midpoint(l.a, r.a), Midpoint(l.b, r.b)};
    }
    for (int p = 0; p < kRing; p += stride)
    {
        const MDF_TrailSample& l = ring[(p - half + kRing) % kRing];
        const MDF_TrailSample& r = ring[p + half];
        const MATH_Vector ma = Midpoint(l.a, r.a);
        const MATH_Vector mb = Midpoint(l.b, r.b);
        // An old point keeps half its weight: a value of 8 between neighbours of 0 has midpoints
        // of 4 on both sides and ends at 6.
        ring[p] = {Midpoint(ring[p].a, ma), Midpoint(ring[p].b, mb)};
    }
}

// The strip of one bone's samples in the shared geometry.
void BuildStrip(const MDF_TrailData* data, const MDF_TrailSample* history)
{
    const bool smooth = data->flags & MDF_TRAIL_SMOOTH;
    const int n = smooth ? kRing : MDF_TRAIL_SAMPLES;
    const int scale = n / MDF_TRAIL_SAMPLES;
    const int oldest = static_cast<int>(data->ring) * scale;
    // The newest sample lies just before the oldest in the ring, so age runs from one to the other
    // with wrapping.
    const int newest = static_cast<int>((data->ring + MDF_TRAIL_SAMPLES - 1) % MDF_TRAIL_SAMPLES) * scale;
    MDF_TrailSample ring[kRing];
    for (int k = 0; k < MDF_TRAIL_SAMPLES; ++k)
    {
        ring[k * scale] = history[k];
    }
    if (smooth)
    {
        for (int stride : {4, 2})
        {
            Subdivide(ring, stride);
            // The smoothing treats the ring as closed and pulls the two ends towards each other.
            // Restoring both after each pass keeps the strip's ends on the real samples.
            ring[oldest] = history[data->ring];
            ring[newest] = history[newest / scale];
        }
    }
    // These spans fit a history of eight samples: 7 segments, or 7 * 4 = 28 after smoothing. The
    // smooth positions beyond 28 only bridge newest to oldest, and no face uses them.
    const int span = smooth ? 28 : 7;
    const float step = 1.0f / static_cast<float>(span);
    const bool across = data->flags & MDF_TRAIL_ACROSS;
    for (int age = 0; age < n; ++age)
    {
        const int i = (oldest + age) % n;
        g_strip.vertices[2 * i] = ring[i].a;
        g_strip.vertices[2 * i + 1] = ring[i].b;
        // Runs from 0 at the oldest sample to 1 at the newest; age 14 of 28 gives 0.5.
        const float v = step * static_cast<float>(age);
        float* ua = g_strip.coordinates[2 * i];
        float* ub = g_strip.coordinates[2 * i + 1];
        if (across)
        {
            ua[0] = v, ua[1] = 0.0f, ub[0] = v, ub[1] = 1.0f;
        }
        else
        {
            ua[0] = 0.0f, ua[1] = v, ub[0] = 1.0f, ub[1] = v;
        }
    }
    std::uint32_t faces = 0;
    for (int age = 1; age <= span; ++age)
    {
        // Vertices are numbered by ring position, not by age, so the indices wrap with the ring.
        // For positions 1 and 0 the two triangles are 2, 3, 1 and 2, 1, 0.
        const auto i = static_cast<std::uint16_t>((oldest + age) % n);
        const auto j = static_cast<std::uint16_t>((oldest + age - 1) % n);
        const auto ai = static_cast<std::uint16_t>(2 * i);
        const auto bi = static_cast<std::uint16_t>(2 * i + 1);
        const auto aj = static_cast<std::uint16_t>(2 * j);
        const auto bj = static_cast<std::uint16_t>(2 * j + 1);
        g_strip.faces[faces++] = {{ai, bi, bj}, {ai, bi, bj}, 0};
        g_strip.faces[faces++] = {{ai, bj, aj}, {ai, bj, aj}, 0};
    }
    // An end marker after the last face, not included in the face count.
    g_strip.faces[faces] = {{0, 0, 0}, {0, 0, 0}, 0xFFFFFFFF};
    g_strip.element.faceCount = faces;
    g_strip.geometry.vertexCount = static_cast<std::uint32_t>(2 * n);
    g_strip.geometry.coordinateCount = static_cast<std::uint32_t>(2 * n);
}

void DrawStrip(DISP_DisplayContext* context, MAT_Material* flagged, DISP_GraphicObject* material, bool across)
{
    if (flagged)
    {
        flagged->materialFlags |= kMaterialDrawFlags | (across ? kMaterialAcrossFlag : 0);
    }
    // The context is pointed at the shared strip only for this draw and restored afterwards, so
    // later drawing does not read trail vertices.
    MATH_Vector* savedVertices = context->currentVertices;
    DISP_GraphicObject* savedGraphic = context->currentGraphicObject;
    context->currentVertices = g_strip.vertices;
    // The strip is the geometry drawn: the renderer must not read the normals of the one drawn before it.
    context->currentGraphicObject = &g_strip.geometry.header;
    g_RenderState.AllowAlphaWrites(true);
    MAT_DrawElement(&g_strip.geometry.header, material, &g_strip.element);
    g_RenderState.AllowAlphaWrites(false);
    context->currentVertices = savedVertices;
    context->currentGraphicObject = savedGraphic;
    if (flagged && across)
    {
        // Taken off again so that the next user of the material does not inherit it; the other
        // draw flags stay set.
        flagged->materialFlags &= ~kMaterialAcrossFlag;
    }
}
} // namespace

void MDF_Trail_Draw(MDF_TrailData* data)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (!data || data->boneCount == 0 || !data->history || !data->owner || !context)
    {
        return;
    }
    context->currentObject = nullptr;
    // Sampling precedes the material check, so the history is already current when a material
    // arrives.
    Sample(data);
    if (data->axisMode == 3)
    {
        for (std::uint32_t n = 0; n < data->boneCount; ++n)
        {
            FaceCamera(data, &data->history[std::size_t{n} * MDF_TRAIL_SAMPLES], data->bones[n].segmentLength);
        }
    }
    // A trail whose material is absent or not loaded yet is not drawn.
    if (!data->material)
    {
        return;
    }
    DISP_MatrixStack_Reset(&context->stack, &context->camera.worldToView);
    // Samples are taken in world space, so with this flag the view matrix alone is enough.
    if (!(data->flags & MDF_TRAIL_WORLD))
    {
        DISP_MatrixStack_Push(&context->stack, &data->owner->matrices[0]);
    }
    context->driver.v_SetObjectMatrix(context->stack.top);
    context->driver.v_SetCamera(&context->camera);
    MAT_Material* flagged = MAT_AsMaterial(data->material);
    const bool across = data->flags & (MDF_TRAIL_CENTRED | MDF_TRAIL_ACROSS);
    for (std::uint32_t n = data->boneCount; n-- > 0;)
    {
        BuildStrip(data, &data->history[std::size_t{n} * MDF_TRAIL_SAMPLES]);
        DrawStrip(context, flagged, data->material, across);
    }
    // Removes a pushed owner matrix, leaving just the view matrix on the stack.
    DISP_MatrixStack_Reset(&context->stack, &context->camera.worldToView);
}

// The contents are those of the last strip built and change with the next one.
const DISP_Geometry* MDF_Trail_Geometry()
{
    return &g_strip.geometry;
}

void MDF_Trail_ShareMaterial(MDF_TrailData* data, DISP_GraphicObject* material)
{
    // The new reference is taken before the old one is dropped, so passing the material already
    // held cannot destroy it in between. Null simply leaves the trail without a material.
    DISP_RetainGraphicObject(material);
    if (data->holdsMaterial)
    {
        DISP_ReleaseGraphicObject(data->material);
    }
    data->material = material;
    data->holdsMaterial = material != nullptr;
}

void MDF_Trail_Register()
{
    MDF_RegisterType(
        {MDF_TYPE_TRAIL, Create, Destroy, Apply, MDF_EmptyOperation, Load, MDF_EmptyModifierOperation, MarkTextures});
}
