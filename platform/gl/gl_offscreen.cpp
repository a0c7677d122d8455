/*
 * Provides an OpenGL 3.3 core context without a window, through Mesa's surfaceless EGL platform,
 * with a framebuffer of its own to draw into and read back. Create sets up display and context,
 * Drawing keeps one such context for the whole process, and Sharing derives another on the same
 * display for use by another thread. Bind makes the context current and sizes the framebuffer, so
 * it comes before ReadPixels. A sharing context uses its parent's display and must be gone before
 * that display is terminated.
 */
#include "platform/gl/gl_offscreen.h"

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <cstring>

namespace
{
// Used for the first context and for sharing ones, so that both have the same version and profile.
const EGLint kContextAttributes[] = {
    EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
    EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
} // namespace

std::unique_ptr<PLAT_GlOffscreen> PLAT_GlOffscreen::Create()
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
    {
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    {
        return nullptr;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    EGLContext context = EGL_NO_CONTEXT;
    // eglChooseConfig can succeed with no match at all, so the count is checked as well.
    if (eglBindAPI(EGL_OPENGL_API) && eglChooseConfig(display, configAttributes, &config, 1, &configs) && configs == 1)
    {
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, kContextAttributes);
    }
    if (context == EGL_NO_CONTEXT)
    {
        // The display is initialised by now and has to be shut down again on failure.
        eglTerminate(display);
        return nullptr;
    }
    std::unique_ptr<PLAT_GlOffscreen> offscreen(new PLAT_GlOffscreen());
    offscreen->display_ = display;
    offscreen->config_ = config;
    offscreen->context_ = context;
    return offscreen;
}

PLAT_GlOffscreen* PLAT_GlOffscreen::Drawing()
{
    // Initialised once, even with several threads calling. Released from its owner, the context is
    // never destroyed at exit; a failed creation is remembered as null and not retried.
    static PLAT_GlOffscreen* const context = Create().release();
    return context;
}

std::unique_ptr<PLAT_GlOffscreen> PLAT_GlOffscreen::Sharing() const
{
    // EGL binds the API per thread: the caller's thread may never have bound it.
    if (!eglBindAPI(EGL_OPENGL_API))
    {
        return nullptr;
    }
    // Textures and fences are shared with `context_`, but framebuffers are not, so each object
    // creates its own.
    EGLContext context = eglCreateContext(display_, config_, context_, kContextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        return nullptr;
    }
    std::unique_ptr<PLAT_GlOffscreen> sharing(new PLAT_GlOffscreen());
    sharing->display_ = display_;
    sharing->config_ = config_;
    sharing->context_ = context;
    // Destroying the sharing object then leaves the display running for its parent.
    sharing->ownsDisplay_ = false;
    return sharing;
}

PLAT_GlOffscreen::~PLAT_GlOffscreen()
{
    if (framebuffer_)
    {
        // GL names can only be deleted with their context current.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colour_);
    }
    // A context still current would only be marked for destruction. Whatever context this thread
    // had current is no longer so after this.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    if (ownsDisplay_)
    {
        eglTerminate(display_);
    }
    // Also resets the thread's bound API, which is why later EGL work on it must bind the API
    // again.
    eglReleaseThread();
}

void PLAT_GlOffscreen::Bind(UINT width, UINT height)
{
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    if (!framebuffer_)
    {
        glGenFramebuffers(1, &framebuffer_);
        glGenTextures(1, &colour_);
    }
    // Storage is reallocated only when the size changes; the texture name stays the same.
    if (width != width_ || height != height_)
    {
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        width_ = width;
        height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

bool PLAT_GlOffscreen::MakeCurrent()
{
    return IsCurrent() || eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

bool PLAT_GlOffscreen::IsCurrent() const
{
    // Answers for the calling thread only.
    return eglGetCurrentContext() == context_;
}

// A context can be current in one thread at a time, so this one must let go before another takes
// it.
void PLAT_GlOffscreen::Release()
{
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// Needs this context current and returns R, G, B, A bytes, top row first.
std::vector<BYTE> PLAT_GlOffscreen::ReadPixels() const
{
    std::vector<BYTE> bottomUp(std::size_t(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL's rows start at the bottom.
    std::vector<BYTE> topDown(bottomUp.size());
    const std::size_t row = std::size_t(width_) * 4;
    for (UINT y = 0; y < height_; ++y)
    {
        // With a height of 3, output row 0 comes from GL row 2 and output row 2 from GL row 0.
        std::memcpy(topDown.data() + y * row, bottomUp.data() + (height_ - 1 - y) * row, row);
    }
    return topDown;
}
