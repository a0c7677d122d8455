#include "platform/gl/gl_frame_read.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <utility>

namespace
{
// A frame whose drawing has not ended in this long never will (the drawing context is lost): it is not
// shown.
constexpr GLuint64 kLongestDrawing = 5'000'000'000ull;
} // namespace

PLAT_GlFrameRead::PLAT_GlFrameRead(unsigned texture, UINT width, UINT height)
    : texture_(texture), width_(width), height_(height), fence_(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0))
{
    // The reader's wait flushes only its own context.
    glFlush();
}

PLAT_GlFrameRead::PLAT_GlFrameRead(PLAT_GlFrameRead&& other) noexcept
    : texture_(other.texture_), width_(other.width_), height_(other.height_),
      fence_(std::exchange(other.fence_, nullptr))
{
}

PLAT_GlFrameRead& PLAT_GlFrameRead::operator=(PLAT_GlFrameRead&& other) noexcept
{
    if (this != &other)
    {
        Drop();
        texture_ = other.texture_;
        width_ = other.width_;
        height_ = other.height_;
        fence_ = std::exchange(other.fence_, nullptr);
    }
    return *this;
}

PLAT_GlFrameRead::~PLAT_GlFrameRead()
{
    Drop();
}

void PLAT_GlFrameRead::Drop()
{
    if (fence_)
    {
        glDeleteSync(static_cast<GLsync>(fence_));
        fence_ = nullptr;
    }
}

bool PLAT_GlFrameRead::Read(std::vector<BYTE>* pixels)
{
    if (!fence_)
    {
        return false;
    }
    const GLenum waited = glClientWaitSync(static_cast<GLsync>(fence_), 0, kLongestDrawing);
    Drop();
    if (waited != GL_ALREADY_SIGNALED && waited != GL_CONDITION_SATISFIED)
    {
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The texture may have gone meanwhile and its name gone to another of another size.
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    const bool same = glGetError() == GL_NO_ERROR && UINT(width) == width_ && UINT(height) == height_;
    if (same)
    {
        pixels->resize(std::size_t(width_) * height_ * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels->data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return same && glGetError() == GL_NO_ERROR;
}
