// TGA textures of 16, 24 and 32 bits read from an archive, brought to the device's 32 bits by the texture
// creation of the display layer and loaded by the renderer on real OpenGL (offscreen EGL, 64 x 64): drawn
// texel for pixel over the whole screen, each shows the colours of its source image.
#include "engine/display/displaycontext.h"
#include "engine/display/driverinterface.h"
#include "engine/display/texblock.h"
#include "engine/display/teximage.h"
#include "engine/display/texpass.h"
#include "engine/display/texture.h"
#include "engine/display/texturesettings.h"
#include "tests/engine/loading/loader_fixture.h"
#include "tests/pc/render_gl/renderer_gl_fixture.h"
#include "tools/display/texblockwriter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

namespace texturedepths_golden_test
{
constexpr int kSize = 64;
constexpr std::uint32_t kKey = 0x24000300;

using Colour = std::array<int, 3>; // red, green, blue

// The loader set up as for its own tests, over an archive of one block.
class OneBlockArchive : public LoaderTest
{
public:
    explicit OneBlockArchive(const std::vector<std::uint8_t>& block)
    {
        SetUp();
        tvm_tools::BigArchive archive;
        archive.items = {{block, false}};
        archive.fatBlocks = {{{kKey, tvm_tools::ItemTarget(0)}}};
        opened = Open(archive);
    }
    ~OneBlockArchive() override { TearDown(); }
    void TestBody() override {}

    bool opened = false;
};

struct Depth
{
    const char* name;
    std::uint8_t depth;
    std::uint8_t subFormat;
    // The stored bytes of the texel at (x, y) and the colour they show.
    std::function<std::vector<std::uint8_t>(int x, int y)> texel;
    std::function<Colour(int x, int y)> colour;
};

int Fifth(int value)
{
    return value * 255 / 31;
}

class TextureDepthsOnGl : public RendererGlTest
{
protected:
    void SetUp() override
    {
        RendererGlTest::SetUp();
        if (!available_)
        {
            return;
        }
        AttachForFrame();
        TEX_InitTables();
    }
    void TearDown() override
    {
        if (available_)
        {
            TEX_FreeTables();
        }
        RendererGlTest::TearDown();
    }

    // Creates the texture of the block as the texture pass does for a device that takes neither 16- nor
    // 24-bit textures, draws it over the screen and returns the frame (bytes blue, green, red, alpha).
    std::vector<BYTE> DrawTexture(const std::vector<std::uint8_t>& block)
    {
        OneBlockArchive archive(block);
        EXPECT_TRUE(archive.opened);
        const std::int32_t index = TEX_AddTexture(kKey, false);
        TEX_AddRef(index);
        TEX_ImageInfo info{};
        EXPECT_EQ(TEX_ReadHeader(kKey, &info, false), 1);
        info.targetWidth = info.width;
        info.targetHeight = info.height;
        const std::uint32_t settings = context_->textureSettings.flags;
        const bool raised = (info.depth == 24 && !(settings & TEX_SETTINGS_24BIT)) ||
                            (info.depth == 16 && !(settings & TEX_SETTINGS_16BIT));
        info.targetDepth = raised ? 32 : info.depth;
        TEX_CreateTexture(context_, TEX_GetTexture(index), &info, index);
        context_->driver.v_Clear(DISP_CLEAR_COLOUR | DISP_CLEAR_DEPTH_STENCIL, 0xFF000000);
        const std::uint32_t white = 0xFFFFFFFF;
        context_->driver.v_DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, white, white, white, white, 0.0f, 0,
                                    index);
        IDirect3DSurface9* target = nullptr;
        EXPECT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
        std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(target);
        target->Release();
        TEX_ReleaseTexture(index);
        return frame;
    }
};

TEST_F(TextureDepthsOnGl, EveryDepthShowsTheColoursOfItsSourceImage)
{
    const Depth depths[] = {
        {"32 bits", 32, 16,
         [](int x, int y) {
             return std::vector<std::uint8_t>{std::uint8_t((x + y) * 2), std::uint8_t(y * 4), std::uint8_t(x * 4),
                                              0xFF};
         },
         [](int x, int y) {
             return Colour{x * 4, y * 4, (x + y) * 2};
         }},
        {"24 bits", 24, 32,
         [](int x, int y) {
             return std::vector<std::uint8_t>{std::uint8_t(255 - x * 4), std::uint8_t(x + y), std::uint8_t(y * 4)};
         },
         [](int x, int y) {
             return Colour{y * 4, x + y, 255 - x * 4};
         }},
        {"16 bits", 16, 48,
         [](int x, int y)
         {
             const int pixel = 0x8000 | (x / 2) << 10 | (y / 2) << 5 | (x + y) / 4;
             return std::vector<std::uint8_t>{std::uint8_t(pixel), std::uint8_t(pixel >> 8)};
         },
         [](int x, int y) {
             return Colour{Fifth(x / 2), Fifth(y / 2), Fifth((x + y) / 4)};
         }},
    };
    for (const Depth& depth : depths)
    {
        SCOPED_TRACE(depth.name);
        // TGA rows as stored here: the first row is the top of the texture.
        tvm_tools::TgaImage image;
        image.width = image.height = kSize;
        image.depth = depth.depth;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                const std::vector<std::uint8_t> texel = depth.texel(x, y);
                image.pixels.insert(image.pixels.end(), texel.begin(), texel.end());
            }
        }
        const std::vector<BYTE> frame = DrawTexture(tvm_tools::TexBlock(
            kKey, tvm_tools::HeaderOf(1, depth.subFormat, kSize, kSize), tvm_tools::TgaPayload(image, {}), {}));
        ASSERT_EQ(frame.size(), std::size_t(kSize) * kSize * 4);
        int worst = 0;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                const BYTE* p = frame.data() + (std::size_t(y) * kSize + x) * 4;
                const Colour shown{p[2], p[1], p[0]};
                const Colour expected = depth.colour(x, y);
                for (int c = 0; c < 3; ++c)
                {
                    worst = std::max(worst, std::abs(shown[c] - expected[c]));
                }
                ASSERT_LE(worst, 2) << "(" << x << ", " << y << "): shown " << shown[0] << " " << shown[1] << " "
                                    << shown[2] << ", stored " << expected[0] << " " << expected[1] << " "
                                    << expected[2];
            }
        }
    }
}

} // namespace texturedepths_golden_test
