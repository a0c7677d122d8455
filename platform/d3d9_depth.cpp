/*
 * Fetches scene depth from the headless device behind the interface; any failure leaves the image
 * empty, with zero size.
 */
#include "platform/d3d9_depth.h"

#include "platform/d3d9_device.h"

bool PLAT_D3D_ReadDepth(IDirect3DDevice9* device, PLAT_D3DDepthImage* out)
{
    auto* headless = PLAT_HeadlessCast<HeadlessDevice>(device);
    if (!headless || !headless->ReadDepth(&out->depths, &out->width, &out->height))
    {
        out->width = out->height = 0;
        out->depths.clear();
        return false;
    }
    return true;
}
