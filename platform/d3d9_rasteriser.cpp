/*
 * Keeps one process-wide factory pointer, atomic so that threads can set and read it without a
 * lock.
 */
#include "platform/d3d9_rasteriser.h"

#include <atomic>

namespace
{
std::atomic<PLAT_D3DRasteriserFactory> g_factory{nullptr};
} // namespace

void PLAT_D3D_SetRasteriserFactory(PLAT_D3DRasteriserFactory factory)
{
    g_factory = factory;
}

PLAT_D3DRasteriserFactory PLAT_D3D_RasteriserFactory()
{
    return g_factory;
}
