/*
 * Distorts the finished frame around heat sources. AddSource collects sources during the frame;
 * Render then builds one 6 x 6 grid per source on the CPU, projects it to pixels, draws it with
 * the offscreen frame as a texture and empties the list. Init has to run first with a device, as
 * Render does nothing without the vertex and index buffers it obtains. The index pattern is the
 * same for each grid, so one index buffer serves them all, while the vertices are rewritten for
 * each draw.
 */
#include "pc/render/pcheatdistortion.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/display/displaycontext.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"

#include <algorithm>
#include <bit>
#include <cmath>

PCHeatDistortion g_PCHeatDistortion;

namespace
{
constexpr int kGrid = 6;
constexpr std::uint32_t kVertices = kGrid * kGrid;
constexpr std::uint32_t kFvf = 0x244;
constexpr std::uint32_t kStride = 36;
constexpr float kMostDistortion = 0.018f;

// Written straight into the locked vertex buffer, so the layout has to agree with kFvf and
// kStride: 16 bytes of position, 4 of colour, 8 of noise coordinates and 8 of frame coordinates
// make 36.
struct GridVertex
{
    float x, y, z, rhw;
    std::uint32_t colour;
    float nu, nv;
    float su, sv;
};
static_assert(sizeof(GridVertex) == kStride);

bool Shimmering()
{
    return (PC_Settings().capabilities2 & PC_CAPS2_HEAT_SHIMMERING) != 0;
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    return m;
}

// SetTextureStageState takes a DWORD, so a float parameter has to travel as its bit pattern, not
// as a converted integer.
DWORD FloatBits(float value)
{
    return std::bit_cast<DWORD>(value);
}

// The grid of one source in view space, alpha fading from the centre to the border.
void BuildGrid(GridVertex* grid, const MATH_Vector& centre, const PCHeatSource& source, float phase, float strength)
{
    const float hw = source.width / 2.0f;
    const float hh = source.height / 2.0f;
    for (int r = 0; r < kGrid; ++r)
    {
        // Six vertices span five cells, hence the division by 5: a height of 10 puts the rows at
        // -5, -3, -1, 1, 3 and 5 from the centre.
        const float gy = centre.y - hh + static_cast<float>(r) * source.height / 5.0f;
        for (int c = 0; c < kGrid; ++c)
        {
            const float gx = centre.x - hw + static_cast<float>(c) * source.width / 5.0f;
            GridVertex& v = grid[r * kGrid + c];
            v.x = gx;
            v.y = gy;
            v.z = centre.z;
            v.nu = (gx - (centre.x - hw)) / source.width;
            // The phase slides the noise along v, so the coordinate can leave 0 to 1; Render sets
            // wrap addressing on that stage for this reason.
            v.nv = (gy - (centre.y - hh)) / source.height + phase;
            const float dx = gx - centre.x;
            const float dy = gy - centre.y;
            if (dx * dx + dy * dy == 0.0f)
            {
                v.colour = 0xFFFFFFFFu;
            }
            else
            {
                // The fade is a product of two linear ramps, so it is 0 along the whole border.
                // The innermost vertices lie a tenth of the extent off the centre: with strength
                // 0.8 they get 0.8 x 0.8 x 0.8 x 255 = 130.56, cut to alpha 130.
                const float a = (1.0f - std::fabs(dx) / hw) * (1.0f - std::fabs(dy) / hh) * strength * 255.0f;
                v.colour = (static_cast<std::uint32_t>(static_cast<std::int32_t>(a)) & 0xFFu) << 24;
            }
        }
    }
}

// From view space to pixels through the projection the scene was drawn with.
void ProjectGrid(GridVertex* grid, const D3DMATRIX& p, float width, float height)
{
    for (std::uint32_t i = 0; i < kVertices; ++i)
    {
        GridVertex& v = grid[i];
        const float x = v.x * p.m[0][0] + v.y * p.m[1][0] + v.z * p.m[2][0] + p.m[3][0];
        const float y = v.x * p.m[0][1] + v.y * p.m[1][1] + v.z * p.m[2][1] + p.m[3][1];
        const float z = v.x * p.m[0][2] + v.y * p.m[1][2] + v.z * p.m[2][2] + p.m[3][2];
        // Row vectors: the translation is in row 3 and w comes from column 3. A w of 0 is replaced
        // by 1 to keep the divisions below finite.
        float w = v.x * p.m[0][3] + v.y * p.m[1][3] + v.z * p.m[2][3] + p.m[3][3];
        if (w == 0.0f)
        {
            w = 1.0f;
        }
        v.x = (x / w + 1.0f) * width / 2.0f;
        v.y = (1.0f - y / w) * height / 2.0f;
        v.z = z / w;
        // The perspective division is already done here, so the device gets a neutral 1.
        v.rhw = 1.0f;
        // The vertex's own place on the screen as a texture coordinate: with no bump offset the
        // grid shows exactly the frame behind it. Pixel 320 of 640 gives 0.5.
        v.su = v.x / width;
        v.sv = v.y / height;
    }
}
} // namespace

// Vertices are numbered row by row, so c + 6 is the one in the next row. Cell 0 gives 0, 6, 7 and
// 0, 7, 1; 25 cells of 6 indices make 150, which is the room the caller must provide.
void PCHeatDistortion::FillGridIndices(std::uint16_t* out)
{
    for (int j = 0; j < kGrid - 1; ++j)
    {
        for (int k = 0; k < kGrid - 1; ++k)
        {
            const auto c = static_cast<std::uint16_t>(kGrid * j + k);
            const std::uint16_t cell[6] = {c, static_cast<std::uint16_t>(c + 6), static_cast<std::uint16_t>(c + 7),
                                           c, static_cast<std::uint16_t>(c + 7), static_cast<std::uint16_t>(c + 1)};
            std::copy(cell, cell + 6, out);
            out += 6;
        }
    }
}

void PCHeatDistortion::Init(IDirect3DDevice9* newDevice)
{
    device = newDevice;
    if (!Shimmering() || !device)
    {
        return;
    }
    // Lets go of the buffers of an earlier Init before their pointers are overwritten.
    Release();
    vertices = g_PCBufferRegistry.GetDynVertexBuffer(kVertices, kStride, kFvf);
    indices = g_PCBufferRegistry.CreateIndexBuffer(PC_HEAT_GRID_INDICES);
    FillGridIndices(indices->host);
    // Only the host copy is filled here; the flag makes Render upload it before the first draw.
    indices->dirty = 1;
}

void PCHeatDistortion::Release()
{
    if (vertices)
    {
        vertices->Release();
        vertices = nullptr;
    }
    if (indices)
    {
        indices->Release();
        indices = nullptr;
    }
}

// Sources past the 64th are dropped until Render has emptied the list.
void PCHeatDistortion::AddSource(const float position[3], float width, float height, float radius)
{
    if (!Shimmering() || sourceCount >= PC_HEAT_SOURCES)
    {
        return;
    }
    sources[sourceCount++] = {position[0], position[1], position[2], width, height, radius};
}

void PCHeatDistortion::StepPhase(float seconds)
{
    // At the default speed this is about 0.1 per second. Stepping back by a whole 1 does not show,
    // because the noise texture repeats at that distance: 1.02 becomes 0.02.
    phase += seconds * speed * 10.0f;
    if (phase < -1.0f)
    {
        phase += 1.0f;
    }
    else if (phase > 1.0f)
    {
        phase -= 1.0f;
    }
}

void PCHeatDistortion::Render()
{
    if (!sourceCount || !Shimmering() || !device || !vertices || !indices || !DISP_CurrentContext)
    {
        return;
    }
    const DISP_DisplayContext* context = DISP_CurrentContext;
    // Copied before the identity replaces it in the cache: the grids are projected on the CPU with
    // the scene's matrix, while the device must not transform them again.
    const D3DMATRIX projection = g_RenderStateCache.projection;
    const D3DMATRIX identity = Identity();
    g_RenderStateCache.SetWorld(identity);
    g_RenderStateCache.SetProjection(identity);
    g_RenderState.SetMode(0x4000, 0, -1);
    g_RenderState.Apply(context->currentRenderFlags);
    g_RenderStateCache.Flush();
    g_PCTextureManager.SetSpecialTexture(0, 9);
    device->SetTexture(1, g_PCRender.offscreenTexture);
    g_PixelShaderTable.Select(38);
    // Stage 0 holds the scrolling noise and has to repeat; stage 1 holds the frame, where an
    // offset past the screen's edge must read the edge instead of the opposite side.
    const DWORD addressing[2] = {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP};
    for (DWORD stage = 0; stage < 2; ++stage)
    {
        device->SetSamplerState(stage, D3DSAMP_ADDRESSU, addressing[stage]);
        device->SetSamplerState(stage, D3DSAMP_ADDRESSV, addressing[stage]);
        device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    const float width = static_cast<float>(g_PCRender.presentation.BackBufferWidth);
    const float height = static_cast<float>(g_PCRender.presentation.BackBufferHeight);
    const MATH_Matrix& placement = context->camera.placement;
    for (std::uint32_t i = 0; i < sourceCount; ++i)
    {
        const PCHeatSource& source = sources[i];
        // A source without extent would divide by zero in the grid's fade.
        if (!(source.width > 0.0f) || !(source.height > 0.0f) || !(source.radius > 0.0f))
        {
            continue;
        }
        const float ex = source.x - placement.m[3][0];
        const float ey = source.y - placement.m[3][1];
        const float ez = source.z - placement.m[3][2];
        const float d = std::sqrt(ex * ex + ey * ey + ez * ez);
        if (d >= source.radius)
        {
            continue;
        }
        // Full strength at the camera, nothing at the radius: a source at half its radius gives f
        // = 0.5 and an offset scale of 0.009.
        const float f = std::clamp((source.radius - d) / source.radius, 0.0f, 1.0f);
        const float D = f * kMostDistortion;
        MATH_Vector centre;
        const MATH_Vector position{source.x, source.y, source.z};
        MATH_TransformPoint(&centre, &context->camera.worldToView, &position);
        auto* grid = reinterpret_cast<GridVertex*>(vertices->LockVertices(kVertices));
        BuildGrid(grid, centre, source, phase, strength);
        ProjectGrid(grid, projection, width, height);
        // A diagonal matrix with equal entries scales the noise's two offsets alike, without
        // turning them.
        device->SetTextureStageState(1, D3DTSS_BUMPENVMAT00, FloatBits(D));
        device->SetTextureStageState(1, D3DTSS_BUMPENVMAT01, FloatBits(0.0f));
        device->SetTextureStageState(1, D3DTSS_BUMPENVMAT10, FloatBits(0.0f));
        device->SetTextureStageState(1, D3DTSS_BUMPENVMAT11, FloatBits(D));
        // Where this grid starts in the shared dynamic buffer. It is read after the lock and
        // passed as the base vertex, which lets the indices stay at 0 to 35.
        const UINT first = vertices->firstVertex;
        g_RenderState.SetStreams(13, vertices, nullptr, true);
        if (indices->dirty)
        {
            indices->Upload();
        }
        device->SetIndices(indices->device);
        g_RenderState.BindStreams();
        g_RenderStateCache.Flush();
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(first), 0, kVertices, 0, 50);
    }
    StepPhase(TIM_Clock.frameTime);
    g_RenderState.Invalidate();
    g_RenderStateCache.ForceShader(true, 0);
    g_PixelShaderTable.Select(0);
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    sourceCount = 0;
}
