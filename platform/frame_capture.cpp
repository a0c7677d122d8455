/*
 * Saves chosen presented frames as PNG files, driven by one environment variable. The first
 * PLAT_FrameCapture_Take parses the variable into a list that is kept from then on; each call
 * looks its frame number up there and, when listed, copies the back buffer and writes it out. A
 * failed step on the way gives up that frame's picture without a report.
 */
#include "platform/frame_capture.h"

#include "platform/d3dx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const PLAT_FrameCaptureList& TheList()
{
    static const PLAT_FrameCaptureList list = PLAT_FrameCapture_Parse(std::getenv("TVM_CAPTURE_FRAMES"));
    return list;
}

void Save(IDirect3DDevice9* device, IDirect3DSurface9* back, const std::string& path)
{
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData needs a system-memory surface of the same size and format as its source.
    if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                   nullptr)))
    {
        return;
    }
    if (SUCCEEDED(device->GetRenderTargetData(back, copy)))
    {
        D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, copy, nullptr, nullptr);
    }
    copy->Release();
}
} // namespace

PLAT_FrameCaptureList PLAT_FrameCapture_Parse(const char* value)
{
    PLAT_FrameCaptureList list;
    // Split at the first colon, so the folder may contain colons: "1,60:/tmp/x" gives frames 1 and
    // 60.
    const char* colon = value ? std::strchr(value, ':') : nullptr;
    if (!colon || colon[1] == '\0')
    {
        return {};
    }
    for (const char* at = value; at < colon;)
    {
        char* end = nullptr;
        const unsigned long frame = std::strtoul(at, &end, 10);
        if (end == at || frame == 0 || frame > 0xFFFFFFFFul || (end != colon && *end != ','))
        {
            return {};
        }
        list.frames.insert(static_cast<unsigned>(frame));
        at = end == colon ? colon : end + 1;
    }
    // Reached with no frames when the value starts with the colon, as the loop then never runs.
    if (list.frames.empty())
    {
        return {};
    }
    list.folder = colon + 1;
    return list;
}

void PLAT_FrameCapture_Take(IDirect3DDevice9* device, unsigned frame)
{
    const PLAT_FrameCaptureList& list = TheList();
    if (list.frames.count(frame) == 0)
    {
        return;
    }
    IDirect3DSurface9* back = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)))
    {
        return;
    }
    // Room for the longest name: ten digits make 20 characters and the terminator.
    char name[32];
    std::snprintf(name, sizeof name, "/frame%04u.png", frame);
    Save(device, back, list.folder + name);
    back->Release();
}
