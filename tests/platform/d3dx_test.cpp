// Mip generation, surface saving and result-code names.
#include "platform/d3dx.h"
#include "platform/dxerr.h"

#include "tests/support/d3d_device.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace d3dx_test
{
using D3DX = D3DDeviceTest;

// Builds levels 1 and 2 from a 4 x 4 gradient whose averages can be worked out by hand, and checks
// that level 0 is left as it was.
TEST_F(D3DX, FilterTextureBoxChain)
{
    ASSERT_TRUE(CreateDevice());
    IDirect3DTexture9* texture = MakeTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    // Texel (x, y) = bytes (b, g, r, a) = (x * 10, y * 20, 100, 255 - x - y).
    std::vector<BYTE> top;
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            top.insert(top.end(), {BYTE(x * 10), BYTE(y * 20), 100, BYTE(255 - x - y)});
        }
    }
    FillLevel(texture, 0, top);
    ASSERT_EQ(D3DXFilterTexture(texture, nullptr, 0, D3DX_DEFAULT), D3D_OK);
    // 2 x 2: b = average of x * 10 over the block (5 or 25), g of y * 20 (10 or 50), a of 255 - x - y.
    const std::vector<BYTE> second = {5, 10, 100, 254, 25, 10, 100, 252, 5, 50, 100, 252, 25, 50, 100, 250};
    // For the first alpha, the block holds 255, 254, 254 and 253, which sum to 1016 and average
    // 254. Each step right or down lowers that by 2.
    EXPECT_EQ(LevelBytes(texture, 1), second);
    // 1 x 1: (5 + 25 + 5 + 25 + 2) / 4 = 15, (10 + 10 + 50 + 50 + 2) / 4 = 30, alpha (1008 + 2) / 4 = 252.
    EXPECT_EQ(LevelBytes(texture, 2), (std::vector<BYTE>{15, 30, 100, 252}));
    EXPECT_EQ(LevelBytes(texture, 0), top);

    // With one level there is nothing to generate; the call must still succeed and leave the
    // texels alone.
    IDirect3DTexture9* single = MakeTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    FillLevel(single, 0, top);
    ASSERT_EQ(D3DXFilterTexture(single, nullptr, 0, D3DX_DEFAULT), D3D_OK);
    EXPECT_EQ(LevelBytes(single, 0), top);
}

// Compares each level with a plain scalar average. The reference for a level is computed from the
// reference of the level above, as the chain itself is built, so rounding adds up in the same way
// on both sides.
TEST_F(D3DX, FilterTextureMatchesABoxReferenceOnEveryLevel)
{
    // 40 x 8 takes the wide vector steps, their tails, and odd sizes further down (5 -> 2).
    ASSERT_TRUE(CreateDevice());
    IDirect3DTexture9* texture = MakeTexture(40, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    std::vector<BYTE> level(40 * 8 * 4);
    // The second term changes every 32 bytes, which is 8 texels, so neighbouring groups do not
    // follow one simple progression.
    for (std::size_t i = 0; i < level.size(); ++i)
    {
        level[i] = static_cast<BYTE>((i * 97 + (i >> 5) * 31) & 0xFF);
    }
    FillLevel(texture, 0, level);
    ASSERT_EQ(D3DXFilterTexture(texture, nullptr, 0, D3DX_DEFAULT), D3D_OK);
    UINT width = 40;
    UINT height = 8;
    // The chain has six levels: 40 x 8, 20 x 4, 10 x 2, 5 x 1, 2 x 1 and 1 x 1. Level 0 is the
    // input and is skipped.
    for (UINT index = 1; index < texture->GetLevelCount(); ++index)
    {
        const UINT w = std::max(1u, width / 2);
        const UINT h = std::max(1u, height / 2);
        std::vector<BYTE> expected(std::size_t(w) * h * 4);
        for (UINT y = 0; y < h; ++y)
        {
            for (UINT x = 0; x < w; ++x)
            {
                // The clamp matters once a side has shrunk to 1: both row indices become 0 and the
                // same row is counted twice. For a width of 5 the new width is 2, the last pair is
                // columns 2 and 3, and column 4 is left out.
                const UINT x0 = std::min(2 * x, width - 1);
                const UINT x1 = std::min(2 * x + 1, width - 1);
                const UINT y0 = std::min(2 * y, height - 1);
                const UINT y1 = std::min(2 * y + 1, height - 1);
                for (UINT c = 0; c < 4; ++c)
                {
                    auto at = [&](UINT sx, UINT sy) { return level[(sy * width + sx) * 4 + c]; };
                    // Adding 2 before dividing by 4 rounds to the nearest value, with halves going
                    // up: a sum of 62 gives 16 where the sum plus 2 is 64.
                    expected[(y * w + x) * 4 + c] =
                        static_cast<BYTE>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
                }
            }
        }
        SCOPED_TRACE(index);
        // Stops at the first level that differs, since the levels below are made from it and would
        // only repeat the error.
        ASSERT_EQ(LevelBytes(texture, index), expected);
        // The reference just checked becomes the source for the next, smaller level.
        level = expected;
        width = w;
        height = h;
    }
}

// Averages have to be taken per channel in the format's own layout: signed bytes for V8U8, and
// fields of 5, 6 and 5 bits for R5G6B5. A compressed format is refused.
TEST_F(D3DX, FilterTextureOtherFormats)
{
    ASSERT_TRUE(CreateDevice());
    IDirect3DTexture9* bump = MakeTexture(2, 2, 2, 0, D3DFMT_V8U8, D3DPOOL_MANAGED);
    // Signed offsets: u = (-128, -2, 4, 6) averages to -30; v = (127, 127, 1, 1) to 64.
    FillLevel(bump, 0, {0x80, 127, 0xFE, 127, 4, 1, 6, 1});
    ASSERT_EQ(D3DXFilterTexture(bump, nullptr, 0, D3DX_DEFAULT), D3D_OK);
    // Treating u as unsigned would give (128 + 254 + 4 + 6) / 4 = 98, so the -30 shows that the
    // sign was respected.
    EXPECT_EQ(LevelBytes(bump, 1), (std::vector<BYTE>{BYTE(-30), 64}));

    IDirect3DTexture9* packed = MakeTexture(2, 1, 2, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED);
    // Red 31 and 0, green 63 and 1, blue 2 and 4: (16, 32, 3).
    const WORD a = 31 << 11 | 63 << 5 | 2;
    const WORD b = 0 << 11 | 1 << 5 | 4;
    // The low byte of each 16-bit texel comes first in memory.
    FillLevel(packed, 0, {BYTE(a), BYTE(a >> 8), BYTE(b), BYTE(b >> 8)});
    ASSERT_EQ(D3DXFilterTexture(packed, nullptr, 0, D3DX_DEFAULT), D3D_OK);
    // Red averages 15.5 and is rounded up to 16; green (63 + 1) / 2 is 32 and blue (2 + 4) / 2 is
    // 3. Averaging the raw bytes would let bits spill between the fields.
    const WORD expected = 16 << 11 | 32 << 5 | 3;
    EXPECT_EQ(LevelBytes(packed, 1), (std::vector<BYTE>{BYTE(expected), BYTE(expected >> 8)}));

    IDirect3DTexture9* compressed = MakeTexture(8, 8, 2, 0, D3DFMT_DXT1, D3DPOOL_MANAGED);
    EXPECT_EQ(D3DXFilterTexture(compressed, nullptr, 0, D3DX_DEFAULT), D3DERR_INVALIDCALL);
    // The compressed texture was turned down with an error code, but without adding to the
    // device's refusal count.
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

// Rows of red, green, blue read back from a PNG file.
std::vector<BYTE> ReadPng(const std::filesystem::path& path, UINT* width, UINT* height)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    // The buffer below is sized for three bytes per pixel, so the file has to be 8-bit RGB for the
    // rows to fit.
    EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png_get_bit_depth(png, info), 8);
    std::vector<BYTE> rgb(std::size_t(*width) * *height * 3);
    for (UINT y = 0; y < *height; ++y)
    {
        png_read_row(png, rgb.data() + std::size_t(y) * *width * 3, nullptr);
    }
    // Destroying the read structures does not close the file handed to png_init_io, so it is
    // closed separately.
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return rgb;
}

// Saves an inner rectangle in both formats and compares each pixel with the value computed from
// its place in the surface, so a wrong origin, row order or channel order is caught.
TEST_F(D3DX, SaveSurfaceWritesBmpAndPngOfTheRectangle)
{
    ASSERT_TRUE(CreateDevice());
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device_->CreateOffscreenPlainSurface(5, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 5; ++x)
        {
            BYTE* texel = static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4;
            texel[0] = BYTE(x * 40);  // blue
            texel[1] = BYTE(y * 60);  // green
            texel[2] = BYTE(200 - x); // red
            // Alpha is given a value other than opaque, yet neither output has room for it: both
            // files are read as three bytes per pixel.
            texel[3] = 0x80;
        }
    }
    surface->UnlockRect();
    const RECT rect{1, 1, 4, 3}; // 3 x 2 pixels
    // Takes surface coordinates and returns red, green, blue, the reverse of the order in memory.
    // The rectangle's first pixel (1, 1) gives 199, 60, 40.
    auto expected = [](int x, int y) { return std::vector<BYTE>{BYTE(200 - x), BYTE(y * 60), BYTE(x * 40)}; };

    TempDir dir;
    const std::filesystem::path bmp = dir.Path() / "Shot.BMP";
    ASSERT_EQ(D3DXSaveSurfaceToFileA(bmp.c_str(), D3DXIFF_BMP, surface, nullptr, &rect), D3D_OK);
    const std::string bytes = TEST_ReadFile(bmp);
    const std::vector<BYTE> file(bytes.begin(), bytes.end());
    // The headers take 14 + 40 = 54 bytes. A row of three pixels is 9 bytes, padded to 12 because
    // BMP rows end on a multiple of four, so two rows bring the file to 78.
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    EXPECT_EQ(file[0], 'B');
    // Width and height are little-endian 32-bit fields; for numbers this small the first byte
    // holds the value.
    EXPECT_EQ(file[18], 3);  // width
    EXPECT_EQ(file[22], 2);  // height
    EXPECT_EQ(file[28], 24); // bits per pixel
    for (int row = 0; row < 2; ++row)
    {
        for (int x = 0; x < 3; ++x)
        {
            // Bottom-up rows of blue, green, red.
            const BYTE* bgr = file.data() + 54 + (1 - row) * 12 + x * 3;
            const std::vector<BYTE> rgb = expected(1 + x, 1 + row);
            EXPECT_EQ((std::vector<BYTE>{bgr[2], bgr[1], bgr[0]}), rgb);
        }
    }

    const std::filesystem::path png = dir.Path() / "Shot.PNG";
    ASSERT_EQ(D3DXSaveSurfaceToFileA(png.c_str(), D3DXIFF_PNG, surface, nullptr, &rect), D3D_OK);
    UINT width = 0;
    UINT height = 0;
    const std::vector<BYTE> rgb = ReadPng(png, &width, &height);
    ASSERT_EQ(width, 3u);
    ASSERT_EQ(height, 2u);
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 3; ++x)
        {
            // PNG rows run from the top down and were read without padding, so a row is 9 bytes
            // and no flip is needed, unlike the BMP above.
            const BYTE* got = rgb.data() + (y * 3 + x) * 3;
            EXPECT_EQ((std::vector<BYTE>{got[0], got[1], got[2]}), expected(1 + x, 1 + y));
        }
    }

    // The right edge is 6 on a surface 5 wide. Such a rectangle is refused, not cut down to fit.
    const RECT outside{3, 0, 6, 2};
    EXPECT_EQ(D3DXSaveSurfaceToFileA(png.c_str(), D3DXIFF_PNG, surface, nullptr, &outside), D3DERR_INVALIDCALL);
    surface->Release();
}

TEST(DXErr, EveryCodeOfTheLayerHasItsName)
{
    // D3D_OK has the same value as S_OK, so a lookup by value can return only one name for it, and
    // that is S_OK.
    const std::pair<HRESULT, const char*> names[] = {
        {D3D_OK, "S_OK"},
        {S_FALSE, "S_FALSE"},
        {E_FAIL, "E_FAIL"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
        {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
        {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
        {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
        {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
        {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR"},
        {D3DERR_UNSUPPORTEDCOLOROPERATION, "D3DERR_UNSUPPORTEDCOLOROPERATION"},
        {D3DERR_UNSUPPORTEDCOLORARG, "D3DERR_UNSUPPORTEDCOLORARG"},
        {D3DERR_UNSUPPORTEDALPHAARG, "D3DERR_UNSUPPORTEDALPHAARG"},
        {D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA"},
    };
    for (const auto& [code, name] : names)
    {
        EXPECT_STREQ(DXGetErrorString9A(code), name);
    }
    // The table uses the constants by name and would not notice a wrong number behind one, so two
    // of them are also checked by value.
    EXPECT_EQ(D3DERR_DEVICENOTRESET, static_cast<HRESULT>(0x88760869u));
    EXPECT_EQ(E_FAIL, static_cast<HRESULT>(0x80004005u));
    // A code outside the table gives a fixed text and not a null pointer, so the result can go
    // straight into a message.
    EXPECT_STREQ(DXGetErrorString9A(0x12345678), "Unknown");
}

} // namespace d3dx_test
