/*
 * Answers point queries for scene depth from one copy of the device's depth buffer. The first
 * non-null query after a drop reads the whole buffer and later ones index that copy, so
 * PCDropSceneDepth has to run before newer depth can be seen. Window depth becomes view depth
 * through the projection cached at query time, which must match the one that produced the copy.
 */
#include "pc/render/pcscenedepth.h"

#include "engine/display/displayhooks.h"
#include "engine/display/driverinterface.h"
#include "pc/render/pcrender.h"
#include "pc/render/renderstatecache.h"
#include "platform/d3d9_depth.h"

#include <cfloat>
#include <cmath>

namespace
{
enum class CopyState
{
    Unread,
    Read,
    Unavailable,
};

PLAT_D3DDepthImage g_copy;
CopyState g_state = CopyState::Unread;
unsigned g_reads = 0;
bool g_warned = false;

} // namespace

// Back through the projection's third column: perspective d = P33 + P43 / z, orthographic d = P33 z + P43.
float PCViewDepthOfWindowDepth(float d)
{
    const D3DMATRIX& p = g_RenderStateCache.projection;
    const bool perspective = p.m[2][3] != 0.0f;
    const float divisor = perspective ? d - p.m[2][2] : p.m[2][2];
    if (divisor == 0.0f)
    {
        return FLT_MAX;
    }
    // With P33 = 1 and P43 = -1, a perspective d of 0.5 gives -1 / -0.5 = 2.
    const float z = perspective ? p.m[3][2] / divisor : (d - p.m[3][2]) / divisor;
    return std::isfinite(z) ? z : FLT_MAX;
}

std::intptr_t PCAnswerSceneDepth(DISP_DepthQuery* query)
{
    if (!query)
    {
        return 0;
    }
    if (g_state == CopyState::Unread)
    {
        ++g_reads;
        g_state = PLAT_D3D_ReadDepth(g_PCRender.device, &g_copy) ? CopyState::Read : CopyState::Unavailable;
        // The request stays unsupported on such a device; said once, as every frame would repeat it.
        if (g_state == CopyState::Unavailable && !g_warned)
        {
            DISP_DebugPrintf("\nWARNING: Xbox_l_Request(): Unsupported request id (0x%08x)\n",
                             DISP_REQUEST_SCENE_DEPTH);
            g_warned = true;
        }
    }
    // The negated comparison also turns NaN away before the unsigned casts below.
    if (g_state != CopyState::Read || !(query->x >= 0.0f && query->y >= 0.0f))
    {
        return 0;
    }
    const auto x = static_cast<std::uint64_t>(query->x);
    const auto y = static_cast<std::uint64_t>(query->y);
    if (x >= g_copy.width || y >= g_copy.height)
    {
        return 0;
    }
    query->depth = PCViewDepthOfWindowDepth(g_copy.depths[y * g_copy.width + x]);
    return 1;
}

void PCDropSceneDepth()
{
    // Also clears Unavailable, so a failed read is tried again, though its warning is not
    // repeated.
    g_state = CopyState::Unread;
}

unsigned PCSceneDepthReads()
{
    return g_reads;
}
