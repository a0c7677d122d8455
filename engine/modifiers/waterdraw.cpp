// The water surface's drawing: every patch in view as strips whose heights are the corners' bilinear
// height plus the simulated one, or as one flat quad while it sleeps and the water path is on.
#include "engine/modifiers/watermdf.h"

#include "engine/display/displaycontext.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcwaterpass.h"
#include "pc/render/renderstatecache.h"

namespace
{
// The vectors of the patch being drawn; every patch's mesh points at it.
MATH_Vector g_vectors[MDF_WATER_MAX_POINTS];

// Takes central differences of the simulated heights alone, without the slope of the corners. The
// loops skip the outermost rows and columns, so every neighbour read lies inside the grid, and the
// output follows the row order of the mesh positions. The vectors are not unit length: neighbours
// of 0.5 and 0.25 give a component of 4 * 0.25 = 1.
void ComputeVectors(const MDF_WaterPatch* p)
{
    const int W = p->W;
    const float* h = p->heights;
    MATH_Vector* out = g_vectors;
    for (int r = 1; r < p->H - 1; ++r)
    {
        for (int c = 1; c < W - 1; ++c)
        {
            *out++ = {4.0f * (h[(r + 1) * W + c] - h[(r - 1) * W + c]), 4.0f * (h[r * W + c - 1] - h[r * W + c + 1]),
                      1.0f};
        }
    }
}

void DrawPatch(MDF_WaterPatch* p)
{
    DISP_Geometry& mesh = p->mesh;
    // The buffer holds one patch at a time, so each patch refills it before its strips are drawn.
    mesh.normals = g_vectors;
    if (DISP_CurrentContext)
    {
        DISP_CurrentContext->currentGraphicObject = &mesh.header;
        DISP_CurrentContext->currentVertices = mesh.positions;
    }
    const int w = p->W - 2;
    const int h = p->H - 2;
    const float dx = p->z10 - p->z00;
    const float slope = (p->z11 - p->z01) - dx;
    for (int l = 0; l < h; ++l)
    {
        // Dividing by h - 1 and w - 1 needs at least two inner points each way, so W and H must be
        // 4 or more.
        const float v = static_cast<float>(l) / static_cast<float>(h - 1);
        for (int j = 0; j < w; ++j)
        {
            const float u = static_cast<float>(j) / static_cast<float>(w - 1);
            // With corners z00 = 0, z01 = 2, z10 = 4 and z11 = 10, dx and slope are both 4, and
            // the middle gets 0 + 1 + 0.5 * (4 + 2) = 4, the corners' mean.
            const float base = p->z00 + v * (p->z01 - p->z00) + u * (dx + v * slope);
            mesh.positions[l * w + j].z = base + MDF_WaterAt(p->heights, p, l + 1, j + 1);
        }
    }
    ComputeVectors(p);
    if ((p->flags & MDF_WP_ASLEEP) && DISP_IsWaterPathOn())
    {
        PCWaterPass::DrawQuad({{p->x0, p->x1}, {p->y0, p->y1}, {p->z00, p->z01, p->z10, p->z11}});
        return;
    }
    g_RenderStateCache.Reset();
    DISP_DrawWaterStrips(&p->element, mesh.positions);
}
} // namespace

void MDF_Water_Draw(OBJ_GameObject* object)
{
    MDF_WaterData* water = MDF_Water_FindByObject(object);
    if (!water)
    {
        return;
    }
    if (water->modifier->flags & MDF_FLAG_DISABLED)
    {
        if (object && (object->identityFlags & OBJ_ID_VISUAL) && object->base && object->base->visual)
        {
            object->base->visual->flagByte &= static_cast<std::uint8_t>(~0x1);
        }
        // The record is not touched after its release.
        MDF_Water_Release(water);
        return;
    }
    // A second call in the same frame stops here, as does one before the simulation has run.
    if (!water->simulatedThisFrame || water->drawnThisFrame)
    {
        return;
    }
    water->drawnThisFrame = 1;
    for (int i = 0; i < water->rows * water->columns; ++i)
    {
        MDF_WaterPatch* p = water->patches[i];
        if (p && !(p->flags & MDF_WP_OUTSIDE))
        {
            DrawPatch(p);
        }
    }
}
