/*
 * Writes particles as quads or triangles into one shared geometry and draws it a chunk at a time,
 * since a single reservation holds a limited number of vertices. Begin reserves the first chunk,
 * the inline add fills it and moves on through NextChunk, and End draws what is left. The batch
 * points into the shared arrays, so nothing else may reserve them while one is open. Small helpers
 * for item arrays, ribbon sides, owners and random numbers go with it.
 */
#include "engine/gfx/quadbatch.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/geometry.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/gameobject.h"
#include "platform/crtrand.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint16_t kOwnerRelative = 0x0100;
constexpr float kQuadCoordinates[8] = {0, 0, 1, 0, 1, 1, 0, 1};

// What the last chunk left in the shared geometry's faces and coordinates: the pattern of `shape` for
// `items` items, valid while no other reservation followed the one numbered `reservation`.
struct FacePattern
{
    std::uint32_t reservation;
    std::int32_t items;
    GFX_ItemShape shape;
};
FacePattern g_pattern{};

// Compares just the indices in use; in a triangle shape those past the first three are padding.
bool SameShape(const GFX_ItemShape& a, const GFX_ItemShape& b)
{
    return a.corners == b.corners && a.triangles == b.triangles &&
           std::equal(a.faces, a.faces + 3 * a.triangles, b.faces);
}

void WritePattern(DISP_Geometry* g, const GFX_ItemShape& shape, std::int32_t items)
{
    std::copy(kQuadCoordinates, kQuadCoordinates + 2 * shape.corners, g->coordinates);
    DISP_Face* face = g->elements[0].faces;
    for (std::int32_t item = 0; item < items; ++item)
    {
        // Vertex indices move on with the item, texture indices do not: the second split quad gets
        // vertices 4, 5, 6 and 6, 7, 4 but coordinates 0, 1, 2 and 2, 3, 0.
        const auto first = static_cast<std::uint16_t>(shape.corners * item);
        for (std::int32_t t = 0; t < shape.triangles; ++t, ++face)
        {
            const std::uint16_t* c = shape.faces + 3 * t;
            *face = {{std::uint16_t(first + c[0]), std::uint16_t(first + c[1]), std::uint16_t(first + c[2])},
                     {c[0], c[1], c[2]},
                     0};
        }
    }
}

void StartChunk(GFX_QuadBatch* batch)
{
    const GFX_ItemShape& shape = batch->shape;
    batch->chunk = std::min(batch->total - batch->done, GFX_SHARED_MAX_VERTICES / shape.corners);
    batch->inChunk = 0;
    // Taken before reserving, since the reservation itself changes the count; read later, it could
    // not match the number stored with the pattern.
    const std::uint32_t before = GFX_SharedReservations();
    batch->ready =
        GFX_ReserveSharedGeometry1(shape.corners * batch->chunk, shape.corners, shape.triangles * batch->chunk, true);
    if (!batch->ready)
    {
        // Zero items cannot pass the test below, so the next granted chunk writes its faces
        // afresh.
        g_pattern.items = 0;
        return;
    }
    DISP_Geometry* g = GFX_SharedGeometry();
    batch->positions = g->positions;
    batch->colours = g->colours + 1;
    g->elements[0].materialNumber = static_cast<std::uint32_t>(batch->subMaterial);
    // Successive particle draws ask for the same faces: they stay written while nobody else reserved.
    const bool kept =
        g_pattern.reservation == before && g_pattern.items >= batch->chunk && SameShape(g_pattern.shape, shape);
    if (!kept)
    {
        WritePattern(g, shape, batch->chunk);
        g_pattern.items = batch->chunk;
        g_pattern.shape = shape;
    }
    g_pattern.reservation = GFX_SharedReservations();
}

void FinishChunk(GFX_QuadBatch* batch)
{
    if (batch->ready && batch->draw && batch->chunk > 0)
    {
        GFX_DrawSharedObject(batch->clear, GFX_DRAW_SET);
    }
    // Counted even when the chunk was refused or not drawn, or the batch would never reach its
    // total.
    batch->done += batch->chunk;
}
} // namespace

// A total of 0 or less reserves nothing; adding then gives null and ending does nothing.
GFX_QuadBatch GFX_QuadBatch_Begin(std::int32_t total, std::int32_t subMaterial, bool draw, const GFX_ItemShape& shape,
                                  std::uint32_t clear)
{
    GFX_QuadBatch batch{std::max(total, 0), 0, 0, 0, subMaterial, draw, false, shape, clear, nullptr, nullptr};
    if (batch.total > 0)
    {
        StartChunk(&batch);
    }
    return batch;
}

bool GFX_QuadBatch_NextChunk(GFX_QuadBatch* batch)
{
    FinishChunk(batch);
    if (batch->done >= batch->total)
    {
        return false;
    }
    StartChunk(batch);
    return true;
}

// Draws the whole reserved chunk, not the number of items written into it, so callers must add as
// many items as they announced.
void GFX_QuadBatch_End(GFX_QuadBatch* batch)
{
    if (batch->total > 0 && batch->done < batch->total)
    {
        FinishChunk(batch);
    }
}

void* GFX_NewZeroed(std::size_t size)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(size);
    std::memset(block, 0, size);
    return block;
}

void* GFX_ResizeItems(void* items, std::int32_t count, std::size_t size)
{
    Allocator* engine = MEM_GetDefaultAllocator();
    if (count <= 0)
    {
        engine->Free(items);
        return nullptr;
    }
    // Widened before multiplying, so the product is not formed in 32 bits.
    const std::size_t bytes = static_cast<std::size_t>(count) * size;
    return items ? engine->ReallocOrThrow(items, bytes) : engine->MallocOrThrow(bytes);
}

std::int32_t GFX_ClampItemCount(std::int32_t value, std::int32_t cap, const char* what, bool* logged)
{
    if (value <= 0)
    {
        return 0;
    }
    if (value > cap)
    {
        if (!*logged)
        {
            DISP_LogPrintf("[Warning] Effects: %d %s asked, %d kept\n", value, what, cap);
            *logged = true;
        }
        return cap;
    }
    return value;
}

MATH_Vector GFX_FacingSide(const MATH_Vector& s, const MATH_Vector& e, float w, const MATH_Vector& up)
{
    const MATH_Vector camera = GFX_GetCameraAxes().position;
    MATH_Vector d;
    MATH_Vec3Sub(&d, &e, &s);
    MATH_Vector toCamera;
    MATH_Vec3Sub(&toCamera, &camera, &s);
    const float dd = MATH_Vec3Dot(&d, &d);
    // Where the camera projects onto the line, in segment lengths: s (0,0,0), e (10,0,0) and
    // camera (5,0,5) give 50 / 100 = 0.5, nearest point (5,0,0) and a side along y.
    const float t = dd > 0.0f ? MATH_Vec3Dot(&toCamera, &d) / dd : 0.0f;
    MATH_Vector nearest = s;
    if (t > 1.0f)
    {
        nearest = e;
    }
    else if (t >= 0.0f)
    {
        MATH_Vec3AddScaled(&nearest, &s, &d, t);
    }
    MATH_Vector view;
    MATH_Vec3Sub(&view, &nearest, &camera);
    MATH_Vector n;
    MATH_Vec3Cross(&n, &d, &view);
    if (MATH_Vec3IsZero(&n))
    {
        MATH_Vec3Scale(&n, &up, w);
        return n;
    }
    MATH_Vec3Normalize(&n);
    MATH_Vec3ScaleInPlace(&n, w);
    return n;
}

bool GFX_OwnerShown(const GFX_Effect* effect)
{
    return !effect || !effect->owner || effect->owner->fadeLevel != 0;
}

MATH_Vector GFX_OwnerOffset(const GFX_Effect* effect)
{
    if (!effect || !(effect->flags & kOwnerRelative) || !effect->owner || !effect->owner->matrices)
    {
        return {0.0f, 0.0f, 0.0f};
    }
    const float* t = effect->owner->matrices[0].m[3];
    return {t[0], t[1], t[2]};
}

float GFX_RandomFraction()
{
    // The divisor is the generator's largest value, so 1.0 itself can come up; code that scales
    // the result to an index must allow for it.
    return static_cast<float>(crt_rand()) / 32767.0f;
}
