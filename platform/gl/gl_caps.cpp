/*
 * Asks the current OpenGL context what it can do and cuts a Direct3D profile down to match. The
 * queries need a context current on the calling thread. The adjustment makes no GL call: it works
 * on its own copy of the profile from the features it is handed.
 */
#include "platform/gl/gl_caps.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstring>

namespace
{
bool HasExtension(const char* name)
{
    // A core context has no single extension string to search, so the names are fetched by index
    // and compared whole.
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension && std::strcmp(extension, name) == 0)
        {
            return true;
        }
    }
    return false;
}

// Asked of the driver rather than assumed: a framebuffer with an R16F attachment must be complete.
bool FloatTargetRenders()
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint texture = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The null pointer allocates storage without filling it; one texel is enough, since only
    // completeness is asked.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R16F, 1, 1, 0, GL_RED, GL_HALF_FLOAT, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    return complete;
}

void Drop(std::vector<D3DFORMAT>& formats, D3DFORMAT format)
{
    // The kept formats stay in order, and a format that is not in the list changes nothing.
    formats.erase(std::remove(formats.begin(), formats.end(), format), formats.end());
}
} // namespace

PLAT_GlContextFeatures PLAT_Gl_QueryFeatures()
{
    return {HasExtension("GL_EXT_texture_compression_s3tc"), FloatTargetRenders()};
}

bool PLAT_Gl_CopiesImages()
{
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // The image copy became core in OpenGL 4.3: a 4.2 or 3.3 context has it only through the
    // extension.
    return major > 4 || (major == 4 && minor >= 3) || HasExtension("GL_ARB_copy_image");
}

PLAT_D3DProfile PLAT_Gl_AdjustProfile(PLAT_D3DProfile profile, const PLAT_GlContextFeatures& features)
{
    if (!features.s3tc)
    {
        for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5})
        {
            Drop(profile.textureFormats, format);
        }
    }
    if (!features.floatTargets)
    {
        Drop(profile.renderTargetFormats, D3DFMT_R16F);
    }
    profile.identifier.VendorId = 0;
    profile.identifier.DeviceId = 0;
    return profile;
}
