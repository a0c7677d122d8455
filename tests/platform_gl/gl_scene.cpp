/*
 * Runs test scenes through the OpenGL rasteriser and reads the resulting pixels back. SetUp
 * installs the rasteriser factory, Begin then creates the device and opens a scene, Quad draws
 * into it, and Finish closes it and returns the target's bytes for Pixel and ExpectPixel to check.
 * Begin has to come before the drawing calls, since they use the device it creates.
 */
#include "tests/platform_gl/gl_scene.h"

#include "platform/gl/gl_rasteriser.h"

#include <cstdlib>

void GlSceneTest::SetUp()
{
    D3DDeviceTest::SetUp();
    // A trial rasteriser shows whether a context can be had; the skip below returns before the
    // factory is installed.
    available_ = PLAT_Gl_MakeRasteriser() != nullptr;
    if (!available_)
    {
        GTEST_SKIP() << "no EGL context for OpenGL 3.3 core here";
    }
    PLAT_D3D_SetRasteriserFactory(PLAT_Gl_MakeRasteriser);
}

void GlSceneTest::TearDown()
{
    D3DDeviceTest::TearDown();
    PLAT_D3D_SetRasteriserFactory(nullptr);
}

void GlSceneTest::Begin(D3DCOLOR clear)
{
    ASSERT_TRUE(CreateDevice());
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0), D3D_OK);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    ASSERT_EQ(device_->SetFVF(TEST_SCREEN_FVF), D3D_OK);
}

void GlSceneTest::Quad(float left, float top, float right, float bottom, D3DCOLOR colour, float z, float rhw)
{
    // Strip order is top left, top right, bottom left, bottom right, so the two triangles share a
    // diagonal.
    const TEST_ScreenVertex strip[4] = {{left, top, z, rhw, colour, 0, 0},
                                        {right, top, z, rhw, colour, 1, 0},
                                        {left, bottom, z, rhw, colour, 0, 1},
                                        {right, bottom, z, rhw, colour, 1, 1}};
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TEST_ScreenVertex)), D3D_OK);
}

std::vector<BYTE> GlSceneTest::Finish()
{
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    IDirect3DSurface9* target = nullptr;
    EXPECT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
    std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(target);
    // GetRenderTarget added a reference, which is given back once the bytes are read.
    target->Release();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
    return frame;
}

std::array<int, 4> GlSceneTest::Pixel(const std::vector<BYTE>& frame, int x, int y, int width)
{
    // With width 64, pixel (2, 1) starts at byte (1 * 64 + 2) * 4 = 264.
    const BYTE* at = frame.data() + (std::size_t(y) * width + x) * 4;
    return {at[2], at[1], at[0], at[3]};
}

IDirect3DTexture9* GlSceneTest::Texture(UINT width, UINT height, D3DFORMAT format, const std::vector<BYTE>& bytes)
{
    IDirect3DTexture9* texture = MakeTexture(width, height, 1, 0, format, D3DPOOL_MANAGED);
    if (texture)
    {
        FillLevel(texture, 0, bytes);
    }
    return texture;
}

void ExpectPixel(const std::array<int, 4>& actual, const std::array<int, 4>& expected, const char* where)
{
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_LE(std::abs(actual[c] - expected[c]), 2)
            << where << ": channel " << c << " is " << actual[c] << ", expected " << expected[c];
    }
}

DWORD AwaitSamples(IDirect3DQuery9* query, HRESULT* answer)
{
    DWORD samples = 0;
    *answer = S_FALSE;
    // Any result other than S_FALSE ends the wait, errors included, so callers must check the
    // answer before trusting the count.
    while (*answer == S_FALSE)
    {
        *answer = query->GetData(&samples, sizeof samples, D3DGETDATA_FLUSH);
    }
    return samples;
}
