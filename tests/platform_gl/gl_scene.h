// A device of the headless kind that also rasterises through the gl backend's OpenGL objects (offscreen,
// EGL), and the small vocabulary of the golden scenes: pre-transformed quads and reading pixels back.
#pragma once

#include "tests/support/d3d_device.h"

#include <array>
#include <vector>

// Pre-transformed, coloured, one texture coordinate set (FVF 0x144).
struct TEST_ScreenVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
inline constexpr DWORD TEST_SCREEN_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class GlSceneTest : public D3DDeviceTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A 64 x 64 device inside a scene, cleared to `clear`.
    void Begin(D3DCOLOR clear = 0xFF000000);
    // A rectangle in window pixels (edges as Direct3D 9 places them), texture coordinates 0..1 across it.
    void Quad(float left, float top, float right, float bottom, D3DCOLOR colour, float z = 0.5f, float rhw = 1.0f);
    // Ends the scene and reads the render target: B, G, R, A per pixel, top row first.
    std::vector<BYTE> Finish();
    // The pixel at (x, y) of a frame as R, G, B, A.
    static std::array<int, 4> Pixel(const std::vector<BYTE>& frame, int x, int y, int width = 64);
    // A texture of the format with the given bytes in level 0 (managed pool).
    IDirect3DTexture9* Texture(UINT width, UINT height, D3DFORMAT format, const std::vector<BYTE>& bytes);
    bool available_ = false;
};

// The samples an issued occlusion query counted, however long a loaded machine's rasteriser takes: the
// answer is awaited, not given a count of tries. Its result (S_OK when answered) goes to `answer`.
DWORD AwaitSamples(IDirect3DQuery9* query, HRESULT* answer);

// Each channel within the golden tolerance (2 of 255).
void ExpectPixel(const std::array<int, 4>& actual, const std::array<int, 4>& expected, const char* where);
