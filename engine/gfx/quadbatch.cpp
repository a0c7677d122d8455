#include "engine/gfx/quadbatch.h"

#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/geometry.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/gameobject.h"
#include "platform/crtrand.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr std::uint16_t kOwnerRelative = 0x0100;
constexpr float kQuadCoordinates[8] = {0, 0, 1, 0, 1, 1, 0, 1};

void StartChunk(GFX_QuadBatch* batch)
{
    batch->chunk = std::min(batch->total - batch->done, GFX_QUAD_CHUNK);
    batch->inChunk = 0;
    batch->ready = GFX_ReserveSharedGeometry1(4 * batch->chunk, 4, 2 * batch->chunk, true);
    batch->geometry = batch->ready ? GFX_SharedGeometry() : nullptr;
    if (!batch->ready)
    {
        return;
    }
    DISP_Geometry* g = batch->geometry;
    std::copy(std::begin(kQuadCoordinates), std::end(kQuadCoordinates), g->coordinates);
    DISP_Element& element = g->elements[0];
    element.materialNumber = static_cast<std::uint32_t>(batch->subMaterial);
    const std::uint16_t* c = batch->faces.corners;
    for (std::int32_t q = 0; q < batch->chunk; ++q)
    {
        const auto v = static_cast<std::uint16_t>(4 * q);
        element.faces[2 * q] = {{std::uint16_t(v + c[0]), std::uint16_t(v + c[1]), std::uint16_t(v + c[2])},
                                {c[0], c[1], c[2]},
                                0};
        element.faces[2 * q + 1] = {
            {std::uint16_t(v + c[3]), std::uint16_t(v + c[4]), std::uint16_t(v + c[5])}, {c[3], c[4], c[5]}, 0};
    }
}

void FinishChunk(GFX_QuadBatch* batch)
{
    if (batch->ready && batch->draw && batch->chunk > 0)
    {
        GFX_DrawSharedObject(GFX_DRAW_CLEAR, GFX_DRAW_SET);
    }
    batch->done += batch->chunk;
}
} // namespace

GFX_QuadBatch GFX_QuadBatch_Begin(std::int32_t total, std::int32_t subMaterial, bool draw,
                                  const GFX_QuadFaces& faces)
{
    GFX_QuadBatch batch{std::max(total, 0), 0, 0, 0, subMaterial, draw, false, faces, nullptr};
    if (batch.total > 0)
    {
        StartChunk(&batch);
    }
    return batch;
}

MATH_Vector* GFX_QuadBatch_Add(GFX_QuadBatch* batch, std::uint32_t colour)
{
    if (batch->inChunk == batch->chunk)
    {
        FinishChunk(batch);
        if (batch->done >= batch->total)
        {
            return nullptr;
        }
        StartChunk(batch);
    }
    const std::int32_t q = batch->inChunk++;
    if (!batch->ready)
    {
        return nullptr;
    }
    std::uint32_t* colours = batch->geometry->colours + 1 + 4 * q;
    colours[0] = colours[1] = colours[2] = colours[3] = colour;
    return batch->geometry->positions + 4 * q;
}

void GFX_QuadBatch_End(GFX_QuadBatch* batch)
{
    if (batch->total > 0 && batch->done < batch->total)
    {
        FinishChunk(batch);
    }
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

void GFX_CameraAxes(MATH_Vector* right, MATH_Vector* up)
{
    *right = {1.0f, 0.0f, 0.0f};
    *up = {0.0f, 1.0f, 0.0f};
    if (const DISP_DisplayContext* context = DISP_CurrentContext)
    {
        const MATH_Matrix& m = context->camera.placement;
        *right = {m.m[0][0], m.m[0][1], m.m[0][2]};
        *up = {m.m[1][0], m.m[1][1], m.m[1][2]};
    }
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
    return static_cast<float>(crt_rand()) / 32767.0f;
}
