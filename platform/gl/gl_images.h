// The OpenGL textures that mirror the device's surfaces and textures: one GL texture per texture (its
// levels are the texture's levels) and per surface of its own (back buffer, depth-stencil surfaces). Rows
// are kept top first, as in the host copies. Needs the rasteriser's context current.
#pragma once

#include "platform/gl/gl_formats.h"

#include <unordered_map>

class HeadlessResource;
class HeadlessSurface;
class HeadlessTexture;

struct PLAT_GlImage
{
    unsigned name = 0;
    PLAT_GlTextureFormat format{};
};

class PLAT_GlImages
{
public:
    // Uploads bind on this unit, leaving the units of the stages as the draws bound them.
    static constexpr unsigned kScratchUnit = 8;

    // The GL texture holding a surface (a texture's level, or a surface of its own) and the level in it;
    // made on first use. Null for a format GL is not given.
    PLAT_GlImage* Of(HeadlessSurface* surface, int* level);
    PLAT_GlImage* OfTexture(HeadlessTexture* texture);
    // The GL texture made for a surface of its own or a texture, found by what the resource reports when
    // it goes (the object itself may be half destroyed then); null when none was made.
    PLAT_GlImage* Find(const HeadlessResource* owner);
    // Sends the host copy when it is the newer one.
    void Upload(HeadlessSurface* surface);
    // Reads a colour surface into its host copy through the given read framebuffer.
    void Download(HeadlessSurface* surface, unsigned readFramebuffer);
    // Two surfaces of their own of one size and format trade their GL textures (no texels move).
    void Swap(HeadlessSurface* a, HeadlessSurface* b);
    // True when the resource had a GL texture. It is deleted when `current` (the context is current here);
    // else only forgotten, so that a later resource at the same address never finds it.
    bool Forget(const HeadlessResource* resource, bool current);
    void Clear();

private:
    PLAT_GlImage* Make(const HeadlessResource* owner, D3DFORMAT format, UINT width, UINT height, UINT levels);

    // Keyed by the resource part of each object, which is what a resource reports when it goes.
    std::unordered_map<const HeadlessResource*, PLAT_GlImage> images_;
};
