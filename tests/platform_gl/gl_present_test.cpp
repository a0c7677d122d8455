// The last pass of presentation on a real OpenGL context (EGL, offscreen): the frame's top row stays on
// top, the device's B, G, R byte order becomes the right colours, and the gamma ramp is applied; drawn from
// a texture of the frame it shows the same and can leave a copy of the frame without the ramp.
#include "platform/gl/gl_offscreen.h"
#include "platform/gl/gl_present.h"
#include "tests/platform_gl/gl_context.h"

#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstdlib>

namespace
{
constexpr int kTolerance = 2;

class GlPresent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        offscreen_ = TEST_GlContext();
        ASSERT_NE(offscreen_, nullptr) << "no EGL context for OpenGL 3.3 core";
    }

    // Draws a frame of 2 x 2 pixels (B, G, R, A each) and reads it back as R, G, B, A.
    std::vector<BYTE> Present(const std::vector<BYTE>& bgra, const D3DGAMMARAMP& gamma)
    {
        offscreen_->Bind(2, 2);
        PLAT_GlPresentPass pass;
        pass.Draw(bgra.data(), 2, 2, gamma, 2, 2);
        std::vector<BYTE> pixels = offscreen_->ReadPixels();
        offscreen_->Release();
        return pixels;
    }

    // The same frame from a texture holding it; `unramped` receives the pass's second output, B, G, R, A.
    std::vector<BYTE> PresentTexture(const std::vector<BYTE>& bgra, const D3DGAMMARAMP& gamma,
                                     std::vector<BYTE>* unramped)
    {
        offscreen_->Bind(2, 2);
        GLuint textures[2];
        glGenTextures(2, textures);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, textures[1], 0);
        const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        glDrawBuffers(2, both);
        {
            PLAT_GlPresentPass pass;
            pass.Draw(textures[0], gamma, 2, 2);
        }
        std::vector<BYTE> pixels = offscreen_->ReadPixels();
        unramped->assign(16, 0);
        glReadBuffer(GL_COLOR_ATTACHMENT1);
        glReadPixels(0, 0, 2, 2, GL_BGRA, GL_UNSIGNED_BYTE, unramped->data());
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, 0, 0);
        glDrawBuffers(1, both);
        glDeleteTextures(2, textures);
        offscreen_->Release();
        return pixels;
    }

    PLAT_GlOffscreen* offscreen_ = nullptr;
};

void ExpectNear(const std::vector<BYTE>& actual, const std::vector<BYTE>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_LE(std::abs(int(actual[i]) - int(expected[i])), kTolerance) << "byte " << i;
    }
}

// Top row red and green, bottom row blue and grey (B, G, R, A in memory).
const std::vector<BYTE> kFrame = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 64, 128, 192, 255};

TEST_F(GlPresent, TopRowStaysOnTopWithItsColours)
{
    ExpectNear(Present(kFrame, D3DGAMMARAMP{}),
               {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 192, 128, 64, 255});
}

D3DGAMMARAMP MixedRamp()
{
    D3DGAMMARAMP ramp{};
    for (int i = 0; i < 256; ++i)
    {
        ramp.red[i] = WORD((255 - i) * 257); // inverted
        ramp.green[i] = WORD(i * 257);       // neutral
        ramp.blue[i] = WORD((i / 2) * 257);  // halved
    }
    return ramp;
}

TEST_F(GlPresent, GammaRampIsAppliedPerChannel)
{
    ExpectNear(Present(kFrame, MixedRamp()), {0, 0, 0, 255, 255, 255, 0, 255, 255, 0, 127, 255, 63, 128, 32, 255});
}

TEST_F(GlPresent, FromATextureTheFrameLooksAsFromRowsAndItsCopyKeepsTheBytes)
{
    for (const D3DGAMMARAMP& ramp : {D3DGAMMARAMP{}, MixedRamp()})
    {
        std::vector<BYTE> unramped;
        ExpectNear(PresentTexture(kFrame, ramp, &unramped), Present(kFrame, ramp));
        EXPECT_EQ(unramped, kFrame);
    }
}
} // namespace
