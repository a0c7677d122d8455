// An OpenGL 3.3 core context without a display (EGL on Mesa's surfaceless platform) and a colour target of
// a given size to draw into: the gl backend's presentation when no window can be shown, and what the GL
// tests draw with.
#pragma once

#include "platform/d3d9types.h"

#include <memory>
#include <vector>

class PLAT_GlOffscreen
{
public:
    // Null when no such context can be made here.
    static std::unique_ptr<PLAT_GlOffscreen> Create();
    // The gl backend's drawing context, which every device's rasteriser draws in: one for the process,
    // made on first use and never destroyed (a presenting thread may outlive the statics); null when none
    // can be made here.
    static PLAT_GlOffscreen* Drawing();
    // A context sharing this one's textures, buffers and fences, for another thread to hold beside it;
    // null when none can be made.
    std::unique_ptr<PLAT_GlOffscreen> Sharing() const;
    ~PLAT_GlOffscreen();
    PLAT_GlOffscreen(const PLAT_GlOffscreen&) = delete;
    PLAT_GlOffscreen& operator=(const PLAT_GlOffscreen&) = delete;

    // Makes the context current on the calling thread (releasing it from no other thread: callers share
    // it under their own lock) and binds a colour target of that size for drawing.
    void Bind(UINT width, UINT height);
    void Release();
    // Makes the context current on the calling thread without binding a target; false when another
    // thread holds it.
    bool MakeCurrent();
    // Current on the calling thread.
    bool IsCurrent() const;
    // The target's pixels as R, G, B, A bytes, top row first.
    std::vector<BYTE> ReadPixels() const;

private:
    PLAT_GlOffscreen() = default;
    void* display_ = nullptr;
    void* config_ = nullptr;
    void* context_ = nullptr;
    // A sharing context leaves the display, which its first context holds, as it is.
    bool ownsDisplay_ = true;
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    UINT width_ = 0;
    UINT height_ = 0;
};
