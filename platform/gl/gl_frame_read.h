// A presented frame read out of the drawing context without the drawing thread waiting for it: the
// drawing thread only fences the frame's commands and goes on to its next frame; another thread, holding a
// context that shares the drawing context's objects, waits for the fence and reads the frame's texture.
// (Any copy of the texture made in the drawing context would wait there for the frame's drawing to end.)
#pragma once

#include "platform/d3d9types.h"

#include <vector>

class PLAT_GlFrameRead
{
public:
    PLAT_GlFrameRead() = default;
    PLAT_GlFrameRead(const PLAT_GlFrameRead&) = delete;
    PLAT_GlFrameRead& operator=(const PLAT_GlFrameRead&) = delete;
    PLAT_GlFrameRead(PLAT_GlFrameRead&& other) noexcept;
    PLAT_GlFrameRead& operator=(PLAT_GlFrameRead&& other) noexcept;
    // A frame never read gives its fence back (in any context sharing the drawing context's objects).
    ~PLAT_GlFrameRead();

    // In the drawing context, right after the frame's commands: the frame in level 0 of the colour texture
    // `texture` (width x height).
    PLAT_GlFrameRead(unsigned texture, UINT width, UINT height);
    bool Pending() const { return fence_ != nullptr; }
    // In a context sharing the drawing context's objects: waits for the frame's drawing and reads its
    // B, G, R, A pixels, rows in the texture's order; false when they cannot be had. Nothing may draw into
    // the texture until it returns.
    bool Read(std::vector<BYTE>* pixels);

private:
    void Drop();
    unsigned texture_ = 0;
    UINT width_ = 0;
    UINT height_ = 0;
    void* fence_ = nullptr; // GLsync of the frame's commands; null once waited for
};
