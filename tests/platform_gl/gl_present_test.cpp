// The last pass of presentation on a real OpenGL context (EGL, offscreen): the frame's top row stays on
// top, the device's B, G, R byte order becomes the right colours, and the gamma ramp is applied; drawn from
// a texture of the frame it shows the same.
#include "platform/gl/gl_offscreen.h"
#include "platform/gl/gl_present.h"
#include "tests/platform_gl/gl_context.h"

#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstdlib>

namespace gl_present_test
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

    // The same frame from a texture holding it.
    std::vector<BYTE> PresentTexture(const std::vector<BYTE>& bgra, const D3DGAMMARAMP& gamma)
    {
        offscreen_->Bind(2, 2);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        {
            PLAT_GlPresentPass pass;
            pass.Draw(texture, gamma, 2, 2);
        }
        std::vector<BYTE> pixels = offscreen_->ReadPixels();
        glDeleteTextures(1, &texture);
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
    ExpectNear(Present(kFrame, D3DGAMMARAMP{}), {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 192, 128, 64, 255});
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

TEST_F(GlPresent, FromATextureTheFrameLooksAsFromRows)
{
    for (const D3DGAMMARAMP& ramp : {D3DGAMMARAMP{}, MixedRamp()})
    {
        ExpectNear(PresentTexture(kFrame, ramp), Present(kFrame, ramp));
    }
}

} // namespace gl_present_test
