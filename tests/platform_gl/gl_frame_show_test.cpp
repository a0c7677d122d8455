// With a window, each present hands the window the frame's texture in the drawing context instead of the
// device reading the frame back: the texture holds the frame as drawn (top row first, without the gamma
// ramp), for the device's window and with its ramp, and a frame drawn over part of the one before keeps the
// rest of it, as the back buffer's host copy would.
#include "tests/platform_gl/gl_scene.h"

#include "platform/d3d9_resources.h"
#include "platform/gl/gl_rasteriser.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstring>

namespace gl_frame_show_test
{
// What the window was handed at the last present, read at once (the texture is the drawing context's).
struct Shown
{
    int count = 0;
    HWND window = nullptr;
    UINT width = 0;
    UINT height = 0;
    D3DGAMMARAMP gamma{};
    std::vector<BYTE> pixels;
};
Shown g_shown;

void Record(HWND window, unsigned texture, UINT width, UINT height, const D3DGAMMARAMP& gamma)
{
    ++g_shown.count;
    g_shown.window = window;
    g_shown.width = width;
    g_shown.height = height;
    g_shown.gamma = gamma;
    g_shown.pixels.assign(std::size_t(width) * height * 4, 0);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, g_shown.pixels.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

class GlFrameShow : public GlSceneTest
{
protected:
    void SetUp() override
    {
        g_shown = Shown{};
        // Read when each rasteriser is made.
        PLAT_Gl_SetFrameShow(Record);
        GlSceneTest::SetUp();
    }
    void TearDown() override
    {
        GlSceneTest::TearDown();
        PLAT_Gl_SetFrameShow(nullptr);
    }
};

TEST_F(GlFrameShow, EachPresentHandsTheWindowTheFramesTextureWithoutReadingItBack)
{
    Begin();
    D3DGAMMARAMP darker{};
    for (int i = 0; i < 256; ++i)
    {
        darker.red[i] = darker.green[i] = darker.blue[i] = WORD(i * 128);
    }
    device_->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &darker);
    Quad(0, 0, 64, 64, 0xFF336699);
    Quad(0, 56, 64, 64, 0xFFFF0000);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(g_shown.count, 1);
    EXPECT_EQ(g_shown.window, window_);
    EXPECT_EQ(g_shown.width, 64u);
    EXPECT_EQ(g_shown.height, 64u);
    EXPECT_EQ(std::memcmp(&g_shown.gamma, &darker, sizeof darker), 0);
    ExpectPixel(Pixel(g_shown.pixels, 5, 5), {0x33, 0x66, 0x99, 255}, "top");
    ExpectPixel(Pixel(g_shown.pixels, 5, 60), {255, 0, 0, 255}, "bottom");
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    EXPECT_EQ(PLAT_HeadlessCast<HeadlessSurface>(back)->Copy(), HeadlessSurface::Newer::Rasterised);

    // Drawn over a corner only: the rest is the frame before, in the window and in a capture alike.
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    Quad(0, 0, 8, 8, 0xFF00FF00);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(g_shown.count, 2);
    ExpectPixel(Pixel(g_shown.pixels, 4, 4), {0, 255, 0, 255}, "the new draw");
    ExpectPixel(Pixel(g_shown.pixels, 30, 30), {0x33, 0x66, 0x99, 255}, "the frame before under it");
    ExpectPixel(Pixel(g_shown.pixels, 30, 60), {255, 0, 0, 255}, "the frame before's bottom");
    EXPECT_EQ(PLAT_D3D_SurfaceBytes(back), g_shown.pixels);
    back->Release();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}
} // namespace gl_frame_show_test
