/*
 * Keeps a GL texture for each device texture or standalone surface and moves texels between it and
 * the host copy. Lookups create what they miss through Make, which allocates all levels at once;
 * Upload, Download and Swap find their textures that way too. Upload sends only when the surface's
 * marker says the host copy is newer, and both transfers reset that marker. Textures are bound on
 * the scratch unit, which remains the active unit afterwards.
 */
#include "platform/gl/gl_images.h"

#include "platform/d3d9_format.h"
#include "platform/d3d9_resources.h"

// Makes glcorearb.h declare the GL functions themselves, so it has to precede that include.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <utility>
#include <vector>

PLAT_GlImage* PLAT_GlImages::Make(const HeadlessResource* owner, D3DFORMAT format, UINT width, UINT height, UINT levels)
{
    PLAT_GlImage image;
    // Checked before any GL name is generated, so an unsupported format leaves nothing behind.
    if (!PLAT_Gl_TextureFormat(format, &image.format))
    {
        return nullptr;
    }
    glGenTextures(1, &image.name);
    glActiveTexture(GL_TEXTURE0 + kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, image.name);
    // `levels` must be at least 1. Without this limit GL expects a chain down to 1x1, and a
    // shorter one is incomplete for mipmapped sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, image.format.swizzle);
    for (UINT level = 0; level < levels; ++level)
    {
        // Each side stops at 1: level 5 of a 64x16 texture is 2x1.
        const UINT w = std::max(1u, width >> level);
        const UINT h = std::max(1u, height >> level);
        if (image.format.compressed)
        {
            // GL requires the byte count to match the level's blocks, hence the format's row size
            // times its row count.
            const std::vector<BYTE> zeros(std::size_t(PLAT_D3DFormatRowBytes(format, w)) *
                                          PLAT_D3DFormatRows(format, h));
            glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), image.format.internalFormat, GLsizei(w), GLsizei(h), 0,
                                   GLsizei(zeros.size()), zeros.data());
        }
        else
        {
            glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(image.format.internalFormat), GLsizei(w), GLsizei(h), 0,
                         image.format.format, image.format.type, nullptr);
        }
    }
    // Callers look the owner up first, as an existing entry would be overwritten and its GL name
    // lost. The pointer survives later insertions, because unordered_map does not move its
    // elements, but ends with Forget or Clear.
    return &(images_[owner] = image);
}

PLAT_GlImage* PLAT_GlImages::OfTexture(HeadlessTexture* texture)
{
    const auto found = images_.find(texture);
    if (found != images_.end())
    {
        return &found->second;
    }
    const D3DSURFACE_DESC& desc = texture->Level(0)->Desc();
    return Make(texture, texture->Format(), desc.Width, desc.Height, texture->Levels());
}

PLAT_GlImage* PLAT_GlImages::Find(const HeadlessResource* owner)
{
    const auto found = images_.find(owner);
    return found == images_.end() ? nullptr : &found->second;
}

PLAT_GlImage* PLAT_GlImages::Of(HeadlessSurface* surface, int* level)
{
    *level = 0;
    // A level has no entry of its own: the image belongs to the texture, and the surface only
    // selects the level.
    if (HeadlessTexture* texture = surface->Container())
    {
        for (UINT i = 0; i < texture->Levels(); ++i)
        {
            if (texture->Level(i) == surface)
            {
                *level = int(i);
            }
        }
        return OfTexture(texture);
    }
    const auto found = images_.find(surface);
    if (found != images_.end())
    {
        return &found->second;
    }
    return Make(surface, surface->Desc().Format, surface->Desc().Width, surface->Desc().Height, 1);
}

void PLAT_GlImages::Upload(HeadlessSurface* surface)
{
    if (surface->Copy() != HeadlessSurface::Newer::Host)
    {
        return;
    }
    int level = 0;
    PLAT_GlImage* image = Of(surface, &level);
    // Reset before the format check, so a depth surface or one without an image is not tried again
    // at each call.
    surface->SetCopy(HeadlessSurface::Newer::Neither);
    // Depth is never written by the host: its copy is only cleared or drawn by GL.
    if (!image || image->format.depth)
    {
        return;
    }
    const D3DSURFACE_DESC& desc = surface->Desc();
    glActiveTexture(GL_TEXTURE0 + kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, image->name);
    if (image->format.compressed)
    {
        glCompressedTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, GLsizei(desc.Width), GLsizei(desc.Height),
                                  image->format.internalFormat, GLsizei(surface->Size()), surface->Bits());
        return;
    }
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, GLsizei(desc.Width), GLsizei(desc.Height), image->format.format,
                    image->format.type, surface->Bits());
}

// Does not ask which copy is newer: the caller decides when the host copy may be overwritten.
void PLAT_GlImages::Download(HeadlessSurface* surface, unsigned readFramebuffer)
{
    surface->SetCopy(HeadlessSurface::Newer::Neither);
    int level = 0;
    PLAT_GlImage* image = Of(surface, &level);
    if (!image || image->format.depth || image->format.compressed)
    {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image->name, level);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, GLsizei(surface->Desc().Width), GLsizei(surface->Desc().Height), image->format.format,
                 image->format.type, surface->Bits());
    // Detached so that the framebuffer does not hold on to a texture that may be deleted or drawn
    // to next. The framebuffer itself stays bound for reading.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

void PLAT_GlImages::Swap(HeadlessSurface* a, HeadlessSurface* b)
{
    int level = 0;
    PLAT_GlImage* first = Of(a, &level);
    // This may insert into the map; `first` stays valid all the same.
    PLAT_GlImage* second = Of(b, &level);
    if (first && second)
    {
        // Only the names trade places, while each entry keeps its format, which is why both
        // surfaces must match. Host copies and their markers are not exchanged.
        std::swap(first->name, second->name);
    }
}

bool PLAT_GlImages::Forget(const HeadlessResource* resource, bool current)
{
    const auto found = images_.find(resource);
    if (found == images_.end())
    {
        return false;
    }
    if (current)
    {
        glDeleteTextures(1, &found->second.name);
    }
    images_.erase(found);
    return true;
}

// The context must be current, and pointers returned earlier are invalid afterwards.
void PLAT_GlImages::Clear()
{
    for (auto& [owner, image] : images_)
    {
        glDeleteTextures(1, &image.name);
    }
    images_.clear();
}
