// The copy that an offscreen presentation makes of the frame (EGL, offscreen): every byte of the texture
// arrives as it is, the top row on top, alpha included, whatever the target held before.
#include "platform/gl/gl_copy.h"
#include "platform/gl/gl_offscreen.h"
#include "tests/platform_gl/gl_context.h"

#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <vector>

namespace gl_copy_test
{
TEST(GlCopy, EveryTexelArrivesAsItIs)
{
    PLAT_GlOffscreen* offscreen = TEST_GlContext();
    ASSERT_NE(offscreen, nullptr) << "no EGL context for OpenGL 3.3 core";
    // Three columns by two rows, R, G, B, A each, with alphas other than opaque.
    const std::vector<BYTE> rgba = {255, 0, 0, 255, 0,  255, 0,   128, 0,   0,   255, 0,
                                    1,   2, 3, 4,   64, 128, 192, 10,  250, 251, 252, 253};
    offscreen->Bind(3, 2);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL's first row is the bottom one: the texture's rows turned over are what a top-first read gives.
    const std::vector<BYTE> bottomUp(rgba.begin() + 12, rgba.end());
    std::vector<BYTE> rows = bottomUp;
    rows.insert(rows.end(), rgba.begin(), rgba.begin() + 12);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 3, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    {
        PLAT_GlCopyPass pass;
        pass.Draw(texture, 3, 2, 5);
    }
    const std::vector<BYTE> copied = offscreen->ReadPixels();
    glDeleteTextures(1, &texture);
    offscreen->Release();
    EXPECT_EQ(copied, rgba);
}

} // namespace gl_copy_test
